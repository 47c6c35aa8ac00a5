#include "auth/ProfileViewController.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"

std::shared_ptr<ProfileViewController> ProfileViewController::initWithUser(const std::shared_ptr<QZUser>& user) {
  auto c = std::make_shared<ProfileViewController>();
  c->user_ = user;
  if (user) c->userName_ = user->username;
  return c;
}

std::shared_ptr<ProfileViewController> ProfileViewController::initWithUserName(
    const std::optional<std::string>& userName) {
  auto c = std::make_shared<ProfileViewController>();
  c->userName_ = userName;
  return c;
}
