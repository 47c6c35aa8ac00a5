#pragma once
// A number typed into an invite-by-phone list, and whether it is chosen.
#include <memory>
#include <string>

class JXInvitePhoneContactModel {
 public:
  static std::shared_ptr<JXInvitePhoneContactModel> init() { return std::make_shared<JXInvitePhoneContactModel>(); }
  std::string phoneNumber;
  bool selected = false;
};
