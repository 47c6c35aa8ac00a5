#pragma once
// Makes the one services implementation, with a token-less xAuth
// authorisation.
#include <memory>

class QZDudizServices;

class QZDudizServicesFactory {
 public:
  QZDudizServicesFactory();
  std::shared_ptr<QZDudizServices> getDefaultQZDudizServices() const { return defaultDudizServices_; }

 private:
  std::shared_ptr<QZDudizServices> defaultDudizServices_;
};
