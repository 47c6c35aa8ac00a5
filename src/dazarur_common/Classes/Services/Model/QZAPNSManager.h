#pragma once
// Remote notifications of the microblog side: registers the application,
// uploads the device token to the microblog server (and removes it at
// sign-out), and keeps the addressing part of a received notification in
// the session for the tab bar.
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Data.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZAPNSManager : public QZObject, public std::enable_shared_from_this<QZAPNSManager> {
 public:
  // Badge, sound and alert.
  static constexpr unsigned kNotificationTypes = 7;
  static constexpr const char* kStoreDeviceAction = "/client/:storeDevice";
  static constexpr const char* kRemoveDeviceAction = "/client/:removeDevice";
  static constexpr const char* kUserInfoKey = "userinfo";
  static constexpr const char* kDomainNameKey = "com.marnoke.remote_notification.domain_name";
  static constexpr const char* kTypeKey = "com.marnoke.remote_notification.type";
  static constexpr const char* kIdKey = "com.marnoke.remote_notification.id";

  static std::shared_ptr<QZAPNSManager> init() { return std::make_shared<QZAPNSManager>(); }

  // The token the platform answers with is taken by `updateWithToken`.
  void registerForRemoteNotification();
  void unregisterForRemoteNotification();
  void updateWithToken(const std::optional<platform::Data>& token);
  void sendProviderDeviceToken();
  void removeProviderDeviceToken();
  bool isProductMode() const { return false; }
  void didReceiveRemoteNotification(const std::optional<platform::Value>& userInfo);
  // Outside input: each of the three entries reads as "" unless it is text.
  static platform::Value formatUserInfoInRemoteNotification(const platform::Value& userInfo);
  // "<abcd ef01>" -> "abcdef01".
  static std::string normalisedToken(const std::string& description);

  const std::optional<std::string>& token() const { return token_; }

 private:
  std::optional<std::string> token_;
};
