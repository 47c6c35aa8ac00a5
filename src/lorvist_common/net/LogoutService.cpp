/*
 * Sends the sign-out call through a client that is created on demand and dropped when the result
 * arrives.
 */
#include "lorvist_common/net/LogoutService.h"

#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"

// The object must be owned by a shared_ptr, since shared_from_this is used. A repeated run before
// the result reuses the same client.
void LogoutService::run() {
  if (PUXSetting::sharedSetting()->url().empty()) return;
  if (!clientServer_) {
    clientServer_ = OVRServerClient::initWithTargetAction(
        shared_from_this(),
        puxAction(shared_from_this(), &LogoutService::logoutDidReceivedResult, "logoutDidReceived:result:"));
  }
  auto user = PUXConfig::sharedConfig()->user();
  clientServer_->logoutWithToken(user ? user->token() : std::nullopt);
}

void LogoutService::logoutDidReceivedResult(const std::shared_ptr<OVRServerClient>&, const PUXConnectResult&) {
  clientServer_.reset();
}
