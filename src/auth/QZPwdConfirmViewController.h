/*
 * Declares a controller that is set up through its mode, register flag and delegate before it is
 * shown. Control events, the alert's answer and the server's replies all arrive through the public
 * methods below, which work on the controls viewDidLoad creates and so need a loaded view.
 */
#pragma once
// The password step of the phone flows. Entry mode (1): the registered
// number's password, handed to the account settings and the flow's
// delegate (the sign-in screen signs in); "忘记密码 >>" starts a reset. Set
// mode (2): the last step of a sign-up or reset, sent with the SMS code to
// the server. The screen itself never keeps the password.
#include "auth/QZLoginPwdConfirmDelegate.h"
#include "lorvist_common/net/PUXConnect.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>

class JXOpenSystemClient;

class QZPwdConfirmViewController : public platform::ui::ViewController,
                                   public platform::ui::TextFieldDelegate,
                                   public platform::ui::AlertViewDelegate {
 public:
  static constexpr int kEntryMode = 1;
  static constexpr int kSetMode = 2;
  // Set on the reset confirmation and compared when an alert button is clicked.
  static constexpr int kConfirmAlertTag = 1;
  static constexpr const char* kEntryTitle = "输入密码";
  static constexpr const char* kSetTitle = "设置密码";
  static constexpr const char* kEnterPassword = "请输入密码";
  // The %@ is filled with the product name when the field is built.
  static constexpr const char* kSetPlaceholderFormat = "设置%@密码";
  static constexpr const char* kForgetTitle = "忘记密码 >>";
  static constexpr const char* kShowPasswordTitle = "显示密码";
  static constexpr const char* kNextTitle = "下一步";

  static std::shared_ptr<QZPwdConfirmViewController> init();

  int pwdType() const { return pwdType_; }
  // Must be called before the view loads, because the layout is not rebuilt when the mode changes
  // later.
  void setPwdType(int t) { pwdType_ = t; }
  bool isRegister() const { return isRegister_; }
  // Affects only which event is reported after a password has been set; the request is the same
  // either way.
  void setIsRegister(bool r) { isRegister_ = r; }
  // Null once the delegate is gone, so callers check the result before use.
  std::shared_ptr<QZLoginPwdConfirmDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZLoginPwdConfirmDelegate> d) { delegate_ = std::move(d); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  void next();
  void forgetPassword();
  void toggleShowPassword();
  void textFieldDidChange();
  void changepwdDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void reactiveDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  const std::shared_ptr<platform::ui::TextField>& pwdTextField() const { return pwdTextField_; }
  const std::shared_ptr<platform::ui::Button>& nextButton() const { return nextButton_; }
  // Null unless the view was loaded in set mode.
  const std::shared_ptr<platform::ui::Button>& showPasswordButton() const { return showButton_; }
  // Null when the view was loaded in set mode.
  const std::shared_ptr<platform::ui::Button>& forgetButton() const { return forgetButton_; }
  const std::shared_ptr<JXOpenSystemClient>& openClient() const { return openClient_; }

 protected:
  // Protected so that outside code goes through init, which puts the object under a shared_ptr.
  QZPwdConfirmViewController() = default;

 private:
  std::shared_ptr<QZPwdConfirmViewController> self();

  // Zero is neither mode: the view would take the entry layout, but next would submit nothing.
  int pwdType_ = 0;
  bool isRegister_ = false;
  // Weak, so this screen does not keep its delegate alive.
  std::weak_ptr<QZLoginPwdConfirmDelegate> delegate_;
  std::shared_ptr<platform::ui::TextField> pwdTextField_;
  std::shared_ptr<platform::ui::Button> nextButton_, showButton_, forgetButton_;
  // Serves both the password change and the code request; starting one replaces the client held
  // for the other.
  std::shared_ptr<JXOpenSystemClient> openClient_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;
};
