#pragma once
// The sign-in screen the module shows while no IM account is signed in:
// type 1 signs in with a phone number, type 4 with a job number.
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

class QZAuthViewController : public platform::ui::ViewController {
 public:
  static constexpr int kPhoneNumberLogin = 1;
  static constexpr int kJobNumberLogin = 4;
  static constexpr const char* kTitle = "登录";

  static std::shared_ptr<QZAuthViewController> initWithLoginViewType(int type);

  int loginViewType() const { return loginViewType_; }
  void viewDidLoad() override;

 private:
  int loginViewType_ = kPhoneNumberLogin;
  std::shared_ptr<platform::ui::Label> hintLabel_;
};
