#pragma once
// Tells the messaging server that the user signs out.
#include "lorvist_common/net/OVRServerClient.h"

#include <memory>

class LogoutService : public std::enable_shared_from_this<LogoutService> {
 public:
  static std::shared_ptr<LogoutService> init() { return std::make_shared<LogoutService>(); }

  // Nothing without a server URL; otherwise one sign-out call.
  void run();
  void logoutDidReceivedResult(const std::shared_ptr<OVRServerClient>& client, const PUXConnectResult& result);
  const std::shared_ptr<OVRServerClient>& clientServer() const { return clientServer_; }

 private:
  std::shared_ptr<OVRServerClient> clientServer_;
};
