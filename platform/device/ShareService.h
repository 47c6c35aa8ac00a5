#pragma once
// The outside messaging service's share kit: the application registers its
// id, asks whether the service's application is installed (the device facts
// list its scheme), sends text or web-page requests to a scene (recorded as
// "share" intents) and reads the service's answer from the URL the service
// opens the application with.
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::device {

// The service's scenes, numbers kept.
enum class ShareScene { Session = 0, Timeline = 1 };

struct ShareMediaMessage {
  std::string title;
  std::string description;
  std::string thumbPath;   // a picture file, optional
  std::string webpageUrl;  // the web-page object
};

struct ShareSendRequest {
  std::string text;
  bool textOnly = false;
  std::optional<ShareMediaMessage> message;
  ShareScene scene = ShareScene::Session;

  Value toValue() const;
};

struct ShareResponse {
  int errCode = 0;  // 0 success, -2 cancelled by the user
  std::string errStr;
};

class ShareService {
 public:
  // The scheme of the service's application on the device.
  static constexpr const char* kServiceScheme = "sharekit";

  static void registerApp(const std::string& appId);
  static std::string registeredAppId();
  static bool isAppInstalled();
  // Recorded as a "share" intent; false when the service's application is
  // missing (nothing is recorded then).
  static bool sendRequest(const ShareSendRequest& request);
  // A URL with the registered id as its scheme is the service's answer:
  // the handler gets it and the answer is true.
  static bool handleOpenURLDelegate(const std::string& url, const std::function<void(const ShareResponse&)>& handler);

  // Every request handed over, oldest first.
  static std::vector<ShareSendRequest> sentRequests();
};

namespace testing {
// The URL the service opens the application with to answer `errCode`.
std::string shareResponseURL(int errCode);
}  // namespace testing

}  // namespace platform::device
