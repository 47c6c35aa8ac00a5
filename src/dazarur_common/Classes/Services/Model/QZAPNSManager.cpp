/*
 * Takes a device token from the platform to the microblog server and a received notification into
 * the session. Registration asks the platform for a token; the answer goes through
 * `updateWithToken`, which normalises it, keeps it and uploads it through the service action
 * invoker. Removal sends no token and leaves the kept one in place. A received notification is cut
 * down to three text entries and stored as one session property.
 */
#include "dazarur_common/Classes/Services/Model/QZAPNSManager.h"

#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "foundation/QZCommon.h"
#include "foundation/QZConfiguration.h"
#include "foundation/QZConfigurationContext.h"
#include "platform/core/Format.h"
#include "platform/device/Notifications.h"
#include "platform/ui/Application.h"

namespace {

// The kind is checked before the text is taken, so a missing key and, say, the number 5 both end
// in the fallback.
std::string textOr(const platform::Value& map, const char* key, const char* fallback) {
  const platform::Value* v = platform::find(map, key);
  return v && v->is_string() ? v->get<std::string>() : fallback;
}

const char* flagText(bool flag) { return flag ? "true" : "false"; }

}  // namespace

void QZAPNSManager::registerForRemoteNotification() {
  // The answer may come after the manager is gone; the callback then does nothing. The weak
  // reference is empty unless a shared_ptr owns the manager, as it does after `init`.
  std::weak_ptr<QZAPNSManager> weak = weak_from_this();
  auto& notifications = platform::device::Notifications::shared();
  notifications.registerUserNotificationSettings(kNotificationTypes, [](unsigned) {});
  platform::ui::Application::sharedApplication().registerForRemoteNotifications();
  notifications.registerForRemoteNotifications(
      [weak](std::optional<platform::Data> token, std::optional<platform::Error>) {
        // An answer without a token changes nothing: the token kept earlier stays.
        if (auto self = weak.lock(); self && token) self->updateWithToken(token);
      });
}

void QZAPNSManager::unregisterForRemoteNotification() {
  platform::ui::Application::sharedApplication().unregisterForRemoteNotifications();
}

std::string QZAPNSManager::normalisedToken(const std::string& description) {
  // Only brackets at the two ends are cut, then spaces are dropped. For "<abcd ef01>" begin is 1
  // and end is 9, so nine characters are taken and eight remain.
  size_t begin = description.find_first_not_of("<>");
  size_t end = description.find_last_not_of("<>");
  // Empty text or brackets alone leave nothing to cut out, and npos must not reach the subtraction
  // below.
  if (begin == std::string::npos) return "";
  std::string out;
  for (char c : description.substr(begin, end - begin + 1))
    if (c != ' ') out += c;
  return out;
}

void QZAPNSManager::updateWithToken(const std::optional<platform::Data>& token) {
  if (!token) return;
  token_ = normalisedToken(token->description());
  sendProviderDeviceToken();
}

void QZAPNSManager::sendProviderDeviceToken() {
  if (!token_) return;
  // Stays 0, and is sent as "0", when there is no context or no default plist.
  unsigned build = 0;
  if (auto context = QZConfigurationContext::getCurrentConfigurationContext())
    if (auto conf = context->getDefaultPlistInstance()) build = conf->getLastBuildDate();
  auto query = QZQuery::query();
  query->setParameterStringValue("app_version", QZCommon::clientVersion());
  query->setParameterStringValue("app_buildno", platform::format("%u", {build}));
  query->setParameterStringValue("device_token", token_);
  query->setParameterStringValue("product", std::string(flagText(isProductMode())));
  // Without a completion block the server's answer is not looked at here.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(kStoreDeviceAction), query, nullptr, nullptr);
}

void QZAPNSManager::removeProviderDeviceToken() {
  auto query = QZQuery::query();
  query->setParameterStringValue("product", std::string(flagText(isProductMode())));
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(kRemoveDeviceAction), query, nullptr,
      [](const std::any&, const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>&) {});
}

void QZAPNSManager::didReceiveRemoteNotification(const std::optional<platform::Value>& userInfo) {
  if (!userInfo) return;
  const platform::Value* nested = platform::find(*userInfo, kUserInfoKey);
  if (!nested || !nested->is_object()) return;
  QZSession::globalSession()->setProperty(formatUserInfoInRemoteNotification(*nested),
                                          QZSession::kRemoteNotificationUserInfoKey);
}

platform::Value QZAPNSManager::formatUserInfoInRemoteNotification(const platform::Value& userInfo) {
  return platform::Value{{kDomainNameKey, textOr(userInfo, "n", "")},
                         {kTypeKey, textOr(userInfo, "t", "")},
                         {kIdKey, textOr(userInfo, "i", "")}};
}
