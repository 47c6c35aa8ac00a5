#pragma once
// The phone entry of the phone flows: type 1 sign-up, 2 password reset, 3
// binding a phone from the conversation list's prompt, 4 binding from the
// personal settings. "提交" checks the number (11 digits), then asks the
// server (phone check for a sign-up, else a confirmation and the code
// request) and pushes the SMS code step with this screen's delegate.
#include "auth/QZLoginPwdConfirmDelegate.h"
#include "lorvist_common/net/PUXConnect.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class JXOpenSystemClient;

class QZPhoneInputViewController : public platform::ui::ViewController,
                                   public platform::ui::TextFieldDelegate,
                                   public platform::ui::AlertViewDelegate {
 public:
  static constexpr int kSignUp = 1;
  static constexpr int kFindPassword = 2;
  static constexpr int kBindFromPrompt = 3;
  static constexpr int kBindFromSettings = 4;
  static constexpr int kConfirmAlertTag = 1;

  static constexpr const char* kSubmitTitle = "提交";
  static constexpr const char* kInvalidTitle = "手机号码错误";
  static constexpr const char* kInvalidMessage = "你输入的是一个无效的手机号码";
  static constexpr const char* kConfirmTitle = "确认手机号码";
  static constexpr const char* kConfirmFormat = "我们将发送验证码短信到这个号码\n%@  %@";
  static constexpr const char* kRegisteredMessage = "该手机号码已注册，请直接登录";

  static std::shared_ptr<QZPhoneInputViewController> init();

  // The field's text as shown: the digits alone, or 3-4-rest once there
  // are 9 to 11 of them.
  static std::string formattedPhoneText(const std::string& text);

  int type() const { return type_; }
  void setType(int t) { type_ = t; }
  std::shared_ptr<QZLoginPwdConfirmDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZLoginPwdConfirmDelegate> d) { delegate_ = std::move(d); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  void textFieldDidChange();
  void submit();
  void requestCode();
  void phoneCheckDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void reactiveDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  const std::shared_ptr<platform::ui::TextField>& phoneTextField() const { return phoneTextField_; }
  const std::shared_ptr<platform::ui::Button>& nextButton() const { return nextButton_; }
  const std::shared_ptr<platform::ui::Label>& countryNumLabel() const { return countryNumLabel_; }
  const std::shared_ptr<JXOpenSystemClient>& openClient() const { return openClient_; }
  const std::shared_ptr<platform::ui::ProgressHud>& hud() const { return hud_; }

 protected:
  QZPhoneInputViewController() = default;

 private:
  std::shared_ptr<QZPhoneInputViewController> self();
  void showConfirmation();

  int type_ = 0;
  std::weak_ptr<QZLoginPwdConfirmDelegate> delegate_;
  std::shared_ptr<platform::ui::Label> countryNumLabel_;
  std::shared_ptr<platform::ui::TextField> phoneTextField_;
  std::shared_ptr<platform::ui::Button> nextButton_;
  bool isFormatting_ = false;
  std::shared_ptr<JXOpenSystemClient> openClient_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;
};
