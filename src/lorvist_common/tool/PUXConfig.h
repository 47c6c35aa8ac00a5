#pragma once
// The process-wide IM connection configuration.
#include <memory>

class UserDataModel;

class PUXConfig {
 public:
  static std::shared_ptr<PUXConfig> sharedConfig();

  // The signed-in user, or none.
  const std::shared_ptr<UserDataModel>& user() const { return user_; }
  void setUser(std::shared_ptr<UserDataModel> user) { user_ = std::move(user); }

 private:
  std::shared_ptr<UserDataModel> user_;
};
