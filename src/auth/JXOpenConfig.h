#pragma once
// Holds the object told when a sign-in finishes (weakly: the IM logic that
// sets itself here is owned by its controller).
#include "auth/OVRLoginDelegate.h"

#include <memory>

class JXOpenConfig {
 public:
  static std::shared_ptr<JXOpenConfig> sharedConfig();

  std::shared_ptr<OVRLoginDelegate> loginDelegate() const { return loginDelegate_.lock(); }
  void setLoginDelegate(std::weak_ptr<OVRLoginDelegate> delegate) { loginDelegate_ = std::move(delegate); }

 private:
  std::weak_ptr<OVRLoginDelegate> loginDelegate_;
};
