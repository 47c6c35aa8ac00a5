/*
 * Turns an update answer into an alert, and the alert's button into opening a URL. checkUpdate
 * sends no request itself; it sets a flag on the shared object that receiveUpdate reads later, so
 * it has to come first for the "newest version" notice to appear. The shown answer is kept in the
 * same object because the click handler needs its path.
 */
#include "module/QZVersionCheck.h"

#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

using platform::Value;

namespace {
std::string versionCheckTextOf(const Value& dict, const char* key) {
  auto it = dict.find(key);
  return it != dict.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

std::shared_ptr<QZVersionCheck> QZVersionCheck::sharedQZVersionCheck() {
  static auto* slot = new ResettableShared<QZVersionCheck>("QZVersionCheck");
  return slot->get([] { return std::make_shared<QZVersionCheck>(); });
}

void QZVersionCheck::checkUpdate(bool showUpdateInfo) { sharedQZVersionCheck()->setShowUpdateInfo(showUpdateInfo); }

void QZVersionCheck::receiveUpdate(const std::optional<Value>& answer) {
  auto shared = sharedQZVersionCheck();
  // Only a boolean true counts as an update; a missing answer, a text "true" or a number goes the
  // way of no update.
  const bool update = answer && answer->is_object() && answer->contains("update") && (*answer)["update"].is_boolean() &&
                      (*answer)["update"].get<bool>();
  if (update) {
    std::string title = kTitleFormat;
    // find cannot fail here, as kTitleFormat contains the mark. A missing version just leaves the
    // title without a number.
    title.replace(title.find("%@"), 2, versionCheckTextOf(*answer, "version"));
    auto alert = platform::ui::AlertView::initWithTitleMessage(title, versionCheckTextOf(*answer, "update_log"), shared,
                                                               std::string(kIgnoreButton), {kUpdateButton});
    alert->setTag(kUpdateAlertTag);
    shared->shownAnswer_ = answer;
    alert->show();
    return;
  }
  if (shared->showUpdateInfo())
    checkVersionInfoVisibleInfo(true, platform::Bundle::mainBundle()->localizedString(kLatestKey));
}

void QZVersionCheck::checkVersionInfoVisibleInfo(bool visible, const std::string& info) {
  if (!visible) return;
  auto windows = platform::ui::Application::sharedApplication().windows();
  if (windows.empty()) return;
  QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(windows.front(), info, 0);
}

void QZVersionCheck::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // Ignores other alerts, the ignore button and a click with no kept answer.
  if (alert.tag() != kUpdateAlertTag || index == alert.cancelButtonIndex() || !shownAnswer_) return;
  const std::string path = versionCheckTextOf(*shownAnswer_, "path");
  if (!path.empty()) platform::ui::Application::sharedApplication().openURL(path);
}
