/*
 * Declares a PUXConnect client whose three calls differ in path and body but share one token
 * header and one way of reporting, the target's action. Instances come from the factory, because
 * the constructor is protected and the flags and base URL must be set before a call.
 */
#pragma once
// The session actions of the messaging server: token exchange, push-token
// registration and sign-out. The token goes in "openToken".
#include "lorvist_common/net/PUXConnect.h"

class OVRServerClient : public PUXConnect {
 public:
  using Text = std::optional<std::string>;
  // Each path brings its own leading slash, since the base class joins it to the base URL without
  // adding one.
  static constexpr const char* kAuthTokenPath = "/authToken.action";
  static constexpr const char* kRegisterDeviceTokenPath = "/registerDeviceToken.action";
  static constexpr const char* kLogoutPath = "/logout.action";

  static std::shared_ptr<OVRServerClient> initWithTargetAction(std::shared_ptr<void> target, PUXAction action);

  void authTokenWithTokenAppClientIdDeviceIdDeviceToken(const Text& token, const Text& appClientId,
                                                        const Text& deviceId, const Text& deviceToken);
  void registerDeviceTokenWithTokenAppClientIdDeviceIdDeviceToken(const Text& token, const Text& appClientId,
                                                                  const Text& deviceId, const Text& deviceToken);
  void logoutWithToken(const Text& token);

 protected:
  OVRServerClient() = default;
};
