/*
 * Declares one controller that acts as its own delegate for the text field, alerts, action sheet
 * and message composer, so their events all come back to the same object. A caller builds it with
 * init(), fills in the number, the flow kind and the delegate through setters that only store, and
 * then shows it. Button and timer handlers are public methods beside the lifecycle overrides,
 * while the helpers that start and stop the timers are private. Results of network calls arrive
 * later through the four methods that take a client and a PUXConnectResult.
 */
#pragma once
// The SMS code step of the phone flows. A 60-second countdown guards the
// resend; "下一步" sends the typed code (enciphered with the long number as
// key) by the flow's kind; "收不到验证码?" offers the reverse SMS, which the
// user sends from the SMS composer and the screen polls for every 10 s
// while it is on screen.
//
// States: counting (timer on) -> resend offered (timer off); polling off ->
// polling on (composer sent) -> arrived ("短信验证成功") -> the success step.
// Leaving the screen stops both timers; coming back restarts the count.
#include "auth/QZLoginPwdConfirmDelegate.h"
#include "lorvist_common/net/PUXConnect.h"
#include "platform/device/MessageComposeViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// A forward declaration is enough, as the header only names this type inside shared_ptr and
// references. Code that calls into the client needs its full header.
class JXOpenSystemClient;

namespace platform {
// Declared, not included, for the same reason: shared_ptr can hold an incomplete type, but
// starting or stopping a timer needs the complete one.
class Timer;
}

class QZCodeConfirmViewController : public platform::ui::ViewController,
                                    public platform::ui::TextFieldDelegate,
                                    public platform::ui::AlertViewDelegate,
                                    public platform::ui::ActionSheetDelegate,
                                    public platform::device::MessageComposeViewControllerDelegate {
 public:
  // The three flow kinds that fromType_ holds. setFromType takes a plain int and checks nothing,
  // so pass one of these; 0 is also what a new controller starts with.
  static constexpr int kSignUpOrReset = 0;
  static constexpr int kFromPrompt = 1;
  static constexpr int kFromSettings = 2;
  static constexpr int kCountdownSeconds = 60;
  static constexpr double kPollSeconds = 10;
  // A single callback receives the clicks of this screen's alerts, so a tag is what can tell one
  // alert from another there. Keep the value distinct from other tags and from 0, the usual
  // default.
  static constexpr int kArrivedAlertTag = 7;

  static constexpr const char* kTitle = "输入验证码";
  static constexpr const char* kSentTo = "我们已发送验证码到";
  // A printf pattern that takes one int: 42 gives "42秒".
  static constexpr const char* kCountFormat = "%d秒";
  static constexpr const char* kResendTitle = "重新发送 >>";
  static constexpr const char* kResendHint = "点击重新发送重发验证码";
  static constexpr const char* kNoCodeTitle = "收不到验证码?";
  static constexpr const char* kNextTitle = "下一步";
  static constexpr const char* kEnterCode = "请输入验证码";
  static constexpr const char* kVerifying = "验证中";
  static constexpr const char* kArrived = "短信验证成功";
  // The %@ here and in kTermsPageTitleFormat is an Objective-C style placeholder for a string. The
  // printf family does not know it, so unlike kCountFormat these two can't go through snprintf.
  static constexpr const char* kSendSmsFormat = "发短信给%@验证";
  static constexpr const char* kAgreeText = "我已阅读并同意";
  static constexpr const char* kTermsTitle = "使用条款和隐私政策";
  static constexpr const char* kTermsPageTitleFormat = "%@使用协议";
  // Info.plist key of the terms page's address, and its value when absent.
  static constexpr const char* kTermsURLInfoKey = "QZTermsOfUseURL";
  static constexpr const char* kDefaultTermsURL = "http://www.ibrenx.example.cn/terms.html";

  static std::shared_ptr<QZCodeConfirmViewController> init();
  static std::string termsURL();

  const std::string& phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(std::string n) { phoneNumber_ = std::move(n); }
  bool shouldResetTimer() const { return shouldResetTimer_; }
  // Only sets the flag. No timer is touched at this point, so the flag matters when other code
  // reads it.
  void setShouldResetTimer(bool r) { shouldResetTimer_ = r; }
  // Gives null once the delegate has been destroyed or when none was set, so test the result.
  // Holding the returned pointer keeps the delegate alive during the call.
  std::shared_ptr<QZLoginPwdConfirmDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZLoginPwdConfirmDelegate> d) { delegate_ = std::move(d); }
  int fromType() const { return fromType_; }
  void setFromType(int t) { fromType_ = t; }
  bool isRegister() const { return isRegister_; }
  void setIsRegister(bool r) { isRegister_ = r; }
  int sendTime() const { return sendTime_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void tick();
  void resendCode();
  void next();
  void toggleAgreement();
  void openTerms();
  void showReverseSmsSheet();
  void activeDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void reactiveDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void smsGetCodeWithPhoneResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void smsValiCheckCodeWithPhoneResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                       const PUXConnectResult& result);
  void successStep();
  // Judged by the pointer alone: whoever ends polling has to clear pollTimer_ as well as stop it,
  // or this goes on saying true.
  bool isPolling() const { return pollTimer_ != nullptr; }

  void textFieldDidChange();
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet& sheet, int index) override;
  void messageComposeViewControllerDidFinishWithResult(platform::device::MessageComposeViewController& controller,
                                                       platform::device::MessageComposeResult result) override;

  const std::shared_ptr<platform::ui::TextField>& codeTextField() const { return codeTextField_; }
  // The screen's "下一步": in the view on tall phones, in the navigation bar on short ones.
  const std::shared_ptr<platform::ui::Button>& nextButton() const { return nextButton_; }
  const std::shared_ptr<platform::ui::Button>& resendCodeButton() const { return resendCodeButton_; }
  const std::shared_ptr<platform::ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<platform::ui::Button>& buttonSMS() const { return buttonSMS_; }
  const std::shared_ptr<platform::ui::Button>& agreeButton() const { return agreeButton_; }
  // Returns hub_, not the similarly named hud_. They are two separate fields, and hud_ has no
  // getter.
  const std::shared_ptr<platform::ui::ProgressHud>& hub() const { return hub_; }
  const std::shared_ptr<JXOpenSystemClient>& openClient() const { return openClient_; }

 protected:
  // Protected, so outside code has to use init() and gets an object already owned by a shared_ptr.
  QZCodeConfirmViewController() = default;

 private:
  std::shared_ptr<QZCodeConfirmViewController> self();
  void restartCountdown();
  void stopTimers();
  void pollOnce();
  void updateNextButton();
  void hideVerifyingHud();

  std::string phoneNumber_;
  bool shouldResetTimer_ = false;
  // Weak, so this screen does not keep its delegate alive and the two can't own each other in a
  // cycle.
  std::weak_ptr<QZLoginPwdConfirmDelegate> delegate_;
  int fromType_ = kSignUpOrReset;
  bool isRegister_ = false;
  std::shared_ptr<platform::ui::TextField> codeTextField_;
  std::shared_ptr<platform::ui::Button> nextButton_, resendCodeButton_, buttonSMS_, agreeButton_;
  std::shared_ptr<platform::ui::Label> countLabel_;
  // Starts at the full 60, so sendTime() gives a sensible value even before a countdown has begun.
  int sendTime_ = kCountdownSeconds;
  // Two independent timers, both null at first: one for the one-minute count, the other for the
  // 10-second poll.
  std::shared_ptr<platform::Timer> timer_, pollTimer_;
  std::shared_ptr<JXOpenSystemClient> openClient_;
  std::shared_ptr<platform::ui::ProgressHud> hud_, hub_;
  std::shared_ptr<platform::ui::View> contentCover_;
};
