/*
 * Holds the registered id and the list of sent requests in one mutex-guarded state, and matches
 * incoming URLs against that id. A send is checked against the installed schemes, listed and then
 * recorded as an intent. An answer comes back separately through handleOpenURLDelegate, which
 * works only after registerApp.
 */
#include "platform/device/ShareService.h"

#include "platform/core/Intents.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/core/Url.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace platform::device {
namespace {

struct ShareState {
  std::mutex mutex;
  std::string appId;
  std::vector<ShareSendRequest> sent;
};

ShareState& shareServiceState() {
  // Created on first use and kept for the life of the process. The reset hook calls this function
  // again, so it may run only once the static is initialised.
  static ShareState* s = [] {
    platform::testing::registerSingletonReset("platform.device.share", [] {
      std::lock_guard lock(shareServiceState().mutex);
      shareServiceState().appId.clear();
      shareServiceState().sent.clear();
    });
    return new ShareState;
  }();
  return *s;
}

}  // namespace

Value ShareSendRequest::toValue() const {
  Value v{{"text", text}, {"textOnly", textOnly}, {"scene", static_cast<int>(scene)}};
  // The "message" key is left out when there is no media message.
  if (message)
    v["message"] = Value{{"title", message->title},
                         {"description", message->description},
                         {"thumb", message->thumbPath},
                         {"webpageUrl", message->webpageUrl}};
  return v;
}

void ShareService::registerApp(const std::string& appId) {
  std::lock_guard lock(shareServiceState().mutex);
  shareServiceState().appId = appId;
}

std::string ShareService::registeredAppId() {
  std::lock_guard lock(shareServiceState().mutex);
  return shareServiceState().appId;
}

bool ShareService::isAppInstalled() {
  auto schemes = Device::currentDevice().facts().installedApplicationSchemes;
  return std::find(schemes.begin(), schemes.end(), kServiceScheme) != schemes.end();
}

bool ShareService::sendRequest(const ShareSendRequest& request) {
  if (!isAppInstalled()) {
    log::info("ShareService", "the service's application is not installed");
    return false;
  }
  {
    // The lock covers only the list and is released before the intent is recorded.
    std::lock_guard lock(shareServiceState().mutex);
    shareServiceState().sent.push_back(request);
  }
  recordIntent("share", "sharekit:sendreq", request.toValue());
  return true;
}

bool ShareService::handleOpenURLDelegate(const std::string& url,
                                         const std::function<void(const ShareResponse&)>& handler) {
  std::string appId = registeredAppId();
  auto parsed = URL::URLWithString(url);
  if (appId.empty() || !parsed || parsed->scheme() != appId) return false;
  ShareResponse response;
  for (const auto& item : parsed->queryItems()) {
    if (item.name == "errCode" && item.value) response.errCode = std::atoi(item.value->c_str());
    if (item.name == "errStr" && item.value) response.errStr = *item.value;
  }
  // No lock is held here, so the handler may send another request.
  if (handler) handler(response);
  return true;
}

std::string testing::shareResponseURL(int errCode) {
  // Register an id first: without one the URL has no scheme and handleOpenURLDelegate refuses it.
  return ShareService::registeredAppId() + "://platformId=sharekit?errCode=" + std::to_string(errCode);
}

std::vector<ShareSendRequest> ShareService::sentRequests() {
  std::lock_guard lock(shareServiceState().mutex);
  return shareServiceState().sent;
}

}  // namespace platform::device
