/*
 * Requests the newest version and keeps its text only if the answer passes a series of tests. The
 * client is created on the first run and reused, and its answer returns to
 * checkVersionDidReceivedResult. The alert handler later stores the kept text as a user-defaults
 * key, which following answers are tested against.
 */
#include "module/CheckVersionService.h"

#include "lorvist_common/net/CheckVersionDataModel.h"
#include "lorvist_common/net/TesselClient.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"

void CheckVersionService::run() {
  if (!clientCloud_)
    clientCloud_ = TesselClient::initWithTargetAction(
        shared_from_this(),
        puxAction(shared_from_this(), &CheckVersionService::checkVersionDidReceivedResult, "checkVersionDidReceived:result:"));
  clientCloud_->checkVersion();
}

void CheckVersionService::checkVersionDidReceivedResult(const std::shared_ptr<TesselClient>& client,
                                                        const PUXConnectResult& result) {
  // Each early return leaves an earlier newversion_ as it was.
  if (!client || client->hasError() || !result.envelope || !result.envelope->success()) return;
  const platform::Value& data = result.envelope->data();
  if (!data.is_object()) return;
  auto version = CheckVersionDataModel::initWithDictionary(data);
  if (version->updateFlag() != 1 || version->newversion().empty()) return;
  // The user dismissed the prompt of this version before.
  if (platform::UserDefaults::standardUserDefaults()->boolForKey(version->newversion())) return;
  newversion_ = version->newversion();
}

void CheckVersionService::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  if (index != alert.cancelButtonIndex() && !updateURL_.empty())
    platform::ui::Application::sharedApplication().openURL(updateURL_);
  if (newversion_.empty()) return;
  auto defaults = platform::UserDefaults::standardUserDefaults();
  // Every button counts as a dismissal: with newversion_ "4.2" the key "4.2" becomes true, and a
  // later answer offering "4.2" is dropped.
  defaults->setBoolForKey(true, newversion_);
  defaults->synchronize();
}
