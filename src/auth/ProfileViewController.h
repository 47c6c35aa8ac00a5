#pragma once
// A user's profile screen, opened with the user's record or only a name.
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class QZUser;

class ProfileViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<ProfileViewController> initWithUser(const std::shared_ptr<QZUser>& user);
  static std::shared_ptr<ProfileViewController> initWithUserName(const std::optional<std::string>& userName);

  const std::shared_ptr<QZUser>& user() const { return user_; }
  const std::optional<std::string>& userName() const { return userName_; }

 private:
  std::shared_ptr<QZUser> user_;
  std::optional<std::string> userName_;
};
