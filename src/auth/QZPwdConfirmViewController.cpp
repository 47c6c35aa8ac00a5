/*
 * Builds a password screen in one of two layouts and carries out what its button asks for. In
 * entry mode the typed text goes straight to the settings and the delegate; in set mode it goes to
 * the server first, and the settings and delegate follow only after a good reply. The
 * forgotten-password path asks for confirmation, requests a code and pushes the code screen. Both
 * requests share one client member and one progress display, which their reply handlers hand to
 * the same finishing helper.
 */
#include "auth/QZPwdConfirmViewController.h"

#include "auth/JXOpenConfig.h"
#include "auth/QZCodeConfirmViewController.h"
#include "auth/QZLinkInviteConfig.h"
#include "auth/QZSignInAnswers.h"
#include "auth/QZSignInStepLook.h"
#include "foundation/QZEventAnalysis.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/tool/AlgorithmHelper.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<QZPwdConfirmViewController> QZPwdConfirmViewController::init() {
  // The constructor is protected, so std::make_shared could not call it.
  return std::shared_ptr<QZPwdConfirmViewController>(new QZPwdConfirmViewController);
}

std::shared_ptr<QZPwdConfirmViewController> QZPwdConfirmViewController::self() {
  return std::static_pointer_cast<QZPwdConfirmViewController>(sharedController());
}

// The mode is read here to choose the controls, so setPwdType has to come before the view loads.
// Anything but kSetMode gets the entry layout, and only one of showButton_ and forgetButton_ is
// created.
void QZPwdConfirmViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  const bool setMode = pwdType_ == kSetMode;
  setTitle(setMode ? kSetTitle : kEntryTitle);
  view()->setBackgroundColor(qz_step_look::background());
  const double width = view()->bounds().size.width;
  pwdTextField_ = qz_step_look::field({15, 20, width - 30, qz_step_look::kFieldHeight},
                                      setMode ? qz_step_look::format(kSetPlaceholderFormat, {qz_step_look::kProductName})
                                              : std::string(kEnterPassword));
  qz_step_look::setMargins(*pwdTextField_, 15);
  // A new password starts out readable, which matches the selected state given to the checkbox
  // below; an existing one starts out masked.
  pwdTextField_->setSecureTextEntry(!setMode);
  pwdTextField_->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(self()));
  pwdTextField_->addTargetActionForControlEvents(self(), &QZPwdConfirmViewController::textFieldDidChange,
                                                 platform::ui::kControlEventEditingChanged, "textFieldDidChange:");
  view()->addSubview(pwdTextField_);
  if (setMode) {
    showButton_ = platform::ui::Button::initWithFrame({15, 78, 20, 20});
    showButton_->setImageForState(platform::ui::Image::imageNamed("task_checkbox_unselected"),
                                  platform::ui::kControlStateNormal);
    showButton_->setImageForState(platform::ui::Image::imageNamed("task_checkbox_selected"),
                                  platform::ui::kControlStateSelected);
    showButton_->setSelected(true);
    showButton_->addTargetActionForControlEvents(self(), &QZPwdConfirmViewController::toggleShowPassword,
                                                 platform::ui::kControlEventTouchUpInside, "toggleShowPassword");
    view()->addSubview(showButton_);
    auto label = platform::ui::Label::initWithFrame({40, 78, 100, 20});
    label->setText(kShowPasswordTitle);
    label->setFont(platform::ui::Font::systemFontOfSize(14));
    label->setBackgroundColor(platform::ui::Color::clearColor());
    view()->addSubview(label);
  } else {
    forgetButton_ = qz_step_look::linkButton(kForgetTitle, 14, {width - 15 - 100, 74, 100, 24});
    forgetButton_->addTargetActionForControlEvents(self(), &QZPwdConfirmViewController::forgetPassword,
                                                   platform::ui::kControlEventTouchUpInside, "forgetPassword");
    view()->addSubview(forgetButton_);
  }
  nextButton_ = qz_step_look::primaryButton(kNextTitle, {15, 110, width - 30, 40});
  // The field starts empty, so the button waits for the first edit; textFieldDidChange then keeps
  // it in step with the text.
  nextButton_->setEnabled(false);
  nextButton_->addTargetActionForControlEvents(self(), &QZPwdConfirmViewController::next,
                                               platform::ui::kControlEventTouchUpInside, "next");
  view()->addSubview(nextButton_);
}

void QZPwdConfirmViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
}

void QZPwdConfirmViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  pwdTextField_->becomeFirstResponder();
}

void QZPwdConfirmViewController::textFieldDidChange() { nextButton_->setEnabled(!pwdTextField_->text().empty()); }

bool QZPwdConfirmViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void QZPwdConfirmViewController::toggleShowPassword() {
  // Selected means readable. The new state is worked out once and applied to both the checkbox and
  // the field, so the two cannot drift apart.
  const bool show = !showButton_->isSelected();
  showButton_->setSelected(show);
  pwdTextField_->setSecureTextEntry(!show);
}

void QZPwdConfirmViewController::next() {
  // The button is disabled while the field is empty, but this method is public and can be called
  // without it.
  if (pwdTextField_->text().empty()) {
    qz_step_look::plainAlert(kEnterPassword);
    return;
  }
  pwdTextField_->resignFirstResponder();
  auto config = JXOpenConfig::sharedConfig();
  const std::string phone = config->longPhoneNumber();
  if (pwdType_ == kEntryMode) {
    // The delegate is checked before the settings are touched, so with nobody to go on with the
    // flow the stored account stays as it was. The settings are filled before the call, so they
    // are ready when the delegate runs.
    auto d = delegate();
    if (!d) return;
    auto settings = PUXSetting::sharedSetting();
    settings->userName = phone;
    settings->password = pwdTextField_->text();
    d->authViewConfirmPwd();
    return;
  }
  if (pwdType_ != kSetMode) return;
  hud_ = qz_step_look::showHud(view());
  // The code and the password are both encrypted with the full phone number as the key, so they
  // must use the same number that is sent beside them.
  const std::string code = AlgorithmHelper::des_EncryptKey(config->code.value_or(""), phone).value_or("");
  const std::string password = AlgorithmHelper::des_EncryptKey(pwdTextField_->text(), phone).value_or("");
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZPwdConfirmViewController::changepwdDidReceivedResult, "changepwdDidReceived:result:"));
  // The screen has a single password field, so the same encrypted text serves as the password and
  // as its repetition.
  openClient_->changepwdWithPhoneCheckCodePasswordPasswordack(phone, code, password, password);
}

// A failed reply only shows its alert: the settings stay unchanged and the typed text remains for
// another try. After a good one the password is read from the field again, since the request held
// only its encrypted form.
void QZPwdConfirmViewController::changepwdDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                           const PUXConnectResult& result) {
  auto answer = qz_step_look::finishPlainRequest(hud_, openClient_, client, result);
  if (!answer.ok) {
    qz_step_look::plainAlert(answer.alert);
    return;
  }
  auto d = delegate();
  if (!d) return;
  auto settings = PUXSetting::sharedSetting();
  settings->userName = JXOpenConfig::sharedConfig()->longPhoneNumber();
  settings->password = pwdTextField_->text();
  d->authViewConfirmPwd();
  // Reached only after a successful change with a live delegate. A sign-up is reported with
  // whether an invitation exists, a reset as a plain event.
  if (isRegister_)
    QZEventAnalysis::eventAttributes(
        "register_mobile_ok",
        platform::Value{{"registerType", QZLinkInviteConfig::sharedInstance()->isExistInvite() ? "受邀注册" : "自主注册"}});
  else
    QZEventAnalysis::event("login_resetpassword_ok");
}

// Sends nothing itself: it shows the number the code would go to, and the request waits for the
// answer in alertViewClickedButtonAtIndex.
void QZPwdConfirmViewController::forgetPassword() {
  pwdTextField_->resignFirstResponder();
  auto config = JXOpenConfig::sharedConfig();
  const std::string message = qz_step_look::format("我们将发送验证码短信到这个号码\n%@  %@",
                                                   {config->countryCode.value_or(""), config->phoneNumber.value_or("")});
  auto alert = platform::ui::AlertView::initWithTitleMessage(
      "确认手机号码", message, std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()), std::string("取消"), {"好"});
  alert->setTag(kConfirmAlertTag);
  alert->show();
}

void QZPwdConfirmViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // The tag ties the answer to the alert shown by forgetPassword; any other alert, or the cancel
  // button, starts no request.
  if (alert.tag() != kConfirmAlertTag || index == alert.cancelButtonIndex()) return;
  hud_ = qz_step_look::showHud(view());
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZPwdConfirmViewController::reactiveDidReceivedResult, "reactiveDidReceived:result:"));
  openClient_->getCodeWithPhone(JXOpenConfig::sharedConfig()->longPhoneNumber());
}

void QZPwdConfirmViewController::reactiveDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                          const PUXConnectResult& result) {
  auto answer = qz_step_look::finishPlainRequest(hud_, openClient_, client, result);
  if (!answer.ok) {
    qz_step_look::plainAlert(answer.alert);
    return;
  }
  auto step = QZCodeConfirmViewController::init();
  step->setShouldResetTimer(true);
  step->setPhoneNumber(JXOpenConfig::sharedConfig()->phoneNumber.value_or(""));
  // The code screen reports to the same delegate as this one. The weak pointer is passed on as it
  // is, so this adds no ownership.
  step->setDelegate(delegate_);
  step->setFromType(QZCodeConfirmViewController::kSignUpOrReset);
  // Getting here means the user forgot an existing password, so the next step is marked as a reset
  // and not a sign-up.
  step->setIsRegister(false);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(step, true);
}
