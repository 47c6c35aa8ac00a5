/*
 * Takes a phone number, checks its length, and leads to the code entry step once a code request
 * has succeeded. submit stores the number in the shared JXOpenConfig, from which the confirmation,
 * the requests and the next step read it back. A sign-up first asks the server about the number;
 * password reset and binding go straight to the confirmation. Agreeing there sends the code
 * request, whose successful answer pushes the next screen. The type has to be set before the view
 * loads, since the title, the placeholder and later branches depend on it.
 */
#include "auth/QZPhoneInputViewController.h"

#include "auth/JXOpenConfig.h"
#include "auth/QZCodeConfirmViewController.h"
#include "auth/QZSignInAnswers.h"
#include "auth/QZSignInStepLook.h"
#include "foundation/QZEventAnalysis.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/NavigationController.h"

namespace {

// Takes out the dashes that formattedPhoneText puts in; other characters stay.
std::string phoneDigitsOf(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '-') out += c;
  return out;
}

// Empty when the config holds no user or the user has no open id.
std::string phoneOpenIdOfUser() {
  auto user = PUXConfig::sharedConfig()->user();
  return user ? user->openId().value_or("") : "";
}

}  // namespace

std::shared_ptr<QZPhoneInputViewController> QZPhoneInputViewController::init() {
  // The constructor is protected, so std::make_shared cannot reach it; hence the plain new.
  return std::shared_ptr<QZPhoneInputViewController>(new QZPhoneInputViewController);
}

std::shared_ptr<QZPhoneInputViewController> QZPhoneInputViewController::self() {
  return std::static_pointer_cast<QZPhoneInputViewController>(sharedController());
}

std::string QZPhoneInputViewController::formattedPhoneText(const std::string& text) {
  const std::string digits = phoneDigitsOf(text);
  // Old dashes are already gone here, so formatting a formatted text gives the same result.
  // "123456789" becomes "123-4567-89" and "12345678901" becomes "123-4567-8901"; deleting back to
  // 8 digits, or going past 11, shows the digits without dashes.
  if (digits.size() < 9 || digits.size() > 11) return digits;
  return digits.substr(0, 3) + "-" + digits.substr(3, 4) + "-" + digits.substr(7);
}

void QZPhoneInputViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  DIVadovOduZedorida::setExtendedLayout(sharedController());
  switch (type_) {
    case kSignUp: setTitle("注册"); break;
    case kFindPassword: setTitle("找回密码"); break;
    case kBindFromPrompt:
    case kBindFromSettings: setTitle("绑定手机号"); break;
    default: break;
  }
  if (type_ == kBindFromSettings) QZEventAnalysis::event("settings_personal_mobile_open");
  view()->setBackgroundColor(qz_step_look::background());
  const double width = view()->bounds().size.width;
  const bool binding = type_ == kBindFromPrompt || type_ == kBindFromSettings;
  phoneTextField_ = qz_step_look::field({15, 20, width - 30, qz_step_look::kFieldHeight},
                                        binding ? "请输入绑定的手机号码" : "请输入注册的手机号码");
  phoneTextField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  countryNumLabel_ = platform::ui::Label::initWithFrame({0, 0, 60, qz_step_look::kFieldHeight});
  countryNumLabel_->setText(JXOpenConfig::kChinaCountryCode);
  countryNumLabel_->setFont(phoneTextField_->font());
  countryNumLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  countryNumLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  // The country code is a label inside the field and not part of its text, so the formatting and
  // the length check do not see it.
  phoneTextField_->setLeftView(countryNumLabel_);
  phoneTextField_->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
  phoneTextField_->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(self()));
  phoneTextField_->addTargetActionForControlEvents(self(), &QZPhoneInputViewController::textFieldDidChange,
                                                   platform::ui::kControlEventEditingChanged, "textFieldDidChange:");
  view()->addSubview(phoneTextField_);
  nextButton_ = qz_step_look::primaryButton(kSubmitTitle, {(width - 290) / 2, 88, 290, 40});
  nextButton_->setEnabled(false);
  nextButton_->addTargetActionForControlEvents(self(), &QZPhoneInputViewController::submit,
                                               platform::ui::kControlEventTouchUpInside, "submit");
  view()->addSubview(nextButton_);
}

void QZPhoneInputViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Asked for on each appearance, so the title shows even if another screen has hidden the bar.
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
}

void QZPhoneInputViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  phoneTextField_->becomeFirstResponder();
}

void QZPhoneInputViewController::textFieldDidChange() {
  // Setting the text may raise the editing event again; the flag makes such a nested call skip the
  // formatting.
  if (!isFormatting_) {
    isFormatting_ = true;
    const std::string shown = formattedPhoneText(phoneTextField_->text());
    if (shown != phoneTextField_->text()) phoneTextField_->setText(shown);
    isFormatting_ = false;
  }
  // One character is enough to enable the button; the length is checked in submit.
  nextButton_->setEnabled(!phoneTextField_->text().empty());
}

void QZPhoneInputViewController::submit() {
  const std::string digits = phoneDigitsOf(phoneTextField_->text());
  // Counts without the dashes: "123-4567-8901" is 13 characters long but passes as 11.
  if (digits.size() != 11) {
    platform::ui::AlertView::initWithTitleMessage(kInvalidTitle, kInvalidMessage, {}, std::string("确定"), {})->show();
    return;
  }
  phoneTextField_->resignFirstResponder();
  auto config = JXOpenConfig::sharedConfig();
  // Stored before the branches below, because showConfirmation and requestCode take the number
  // from the config and not from the field.
  config->countryCode = JXOpenConfig::kChinaCountryCode;
  config->phoneNumber = digits;
  if (type_ == kFindPassword || type_ == kBindFromPrompt || type_ == kBindFromSettings) {
    showConfirmation();
    return;
  }
  // A type that was left at 0 ends here, with the number stored but no request sent.
  if (type_ != kSignUp) return;
  hud_ = qz_step_look::showHud(view());
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZPhoneInputViewController::phoneCheckDidReceivedResult, "phoneCheckDidReceived:result:"));
  openClient_->phoneCheckWithPhone(config->longPhoneNumber());
}

void QZPhoneInputViewController::showConfirmation() {
  phoneTextField_->resignFirstResponder();
  const std::string message = qz_step_look::format(kConfirmFormat, {countryNumLabel_->text(),
                                                                    JXOpenConfig::sharedConfig()->phoneNumber.value_or("")});
  auto alert = platform::ui::AlertView::initWithTitleMessage(
      kConfirmTitle, message, std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()), std::string("取消"), {"好"});
  alert->setTag(kConfirmAlertTag);
  alert->show();
}

void QZPhoneInputViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // The tag ties the answer to the confirmation alert; the other alerts built in this class are
  // given no delegate. Cancelling sends nothing and leaves the user on this screen.
  if (alert.tag() == kConfirmAlertTag && index != alert.cancelButtonIndex()) requestCode();
}

void QZPhoneInputViewController::phoneCheckDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                            const PUXConnectResult& result) {
  auto answer = qz_step_look::finishPlainRequest(hud_, openClient_, client, result);
  // Without an envelope there is no server code to switch on, so this case is handled first and
  // the keyboard comes back for another try.
  if (answer.transportFailure || !result.envelope) {
    qz_step_look::plainAlert(answer.alert);
    phoneTextField_->becomeFirstResponder();
    return;
  }
  auto config = JXOpenConfig::sharedConfig();
  switch (answer.errorCode) {
    case qz_sign_in::kPhoneHasAccountCode:
      platform::ui::AlertView::initWithTitleMessage("提示", kRegisteredMessage, {}, std::string("好"), {})->show();
      return;
    // For a sign-up this error code is the good answer: the number has no account yet. It is the
    // one case of the switch that carries the flow on.
    case qz_sign_in::kPhoneWithoutAccountCode:
      showConfirmation();
      return;
    case qz_sign_in::kPhoneNotImportedCode:
      platform::ui::AlertView::initWithTitleMessage(
          kConfirmTitle, "该手机号" + config->phoneNumber.value_or("") + "未导入系统,请联系系统管理员或重新输入。", {},
          std::string("确定"), {})
          ->show();
      return;
    default:
      // An answer without a text of its own gets the general message, so the alert is not blank.
      qz_step_look::plainAlert(answer.alert.empty() ? std::string(qz_sign_in::kFormatError) : answer.alert);
      phoneTextField_->becomeFirstResponder();
      return;
  }
}

void QZPhoneInputViewController::requestCode() {
  // Keeps a progress display that is still held instead of putting a second one on top.
  if (!hud_) hud_ = qz_step_look::showHud(view());
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZPhoneInputViewController::reactiveDidReceivedResult, "reactiveDidReceived:result:"));
  const std::string phone = JXOpenConfig::sharedConfig()->longPhoneNumber();
  // Binding sends the user's open id along with the number; the other types send the number alone.
  if (type_ == kBindFromPrompt || type_ == kBindFromSettings) openClient_->fetchCodeWithPhoneOpenId(phone, phoneOpenIdOfUser());
  else openClient_->getCodeWithPhone(phone);
}

void QZPhoneInputViewController::reactiveDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                          const PUXConnectResult& result) {
  auto answer = qz_step_look::finishPlainRequest(hud_, openClient_, client, result);
  if (!answer.ok) {
    qz_step_look::plainAlert(answer.alert);
    return;
  }
  auto step = QZCodeConfirmViewController::init();
  step->setShouldResetTimer(true);
  step->setPhoneNumber(JXOpenConfig::sharedConfig()->phoneNumber.value_or(""));
  // The weak pointer itself is passed on, so this screen does not keep the one that opened the
  // flow alive.
  step->setDelegate(delegate_);
  // The two bindings each have a value of their own, while sign-up and reset share one. The step
  // gets its settings before the push, so they are in place when its view loads.
  step->setFromType(type_ == kBindFromSettings ? QZCodeConfirmViewController::kFromSettings
                    : type_ == kBindFromPrompt ? QZCodeConfirmViewController::kFromPrompt
                                               : QZCodeConfirmViewController::kSignUpOrReset);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(step, true);
}
