/*
 * Collects a mail address and password, sends them in one request and records the address when the
 * server accepts it. submit checks the fields and starts the client, and
 * bindEmailDidReceivedResult takes the answer, saves the configuration and tells the delegate. The
 * sign-in road adds a bar button that reaches the same delegate call through a confirmation alert.
 * The screen does not close itself; what follows is left to the delegate.
 */
#include "auth/QZBindEmailViewController.h"

#include "auth/QZSignInAnswers.h"
#include "auth/QZSignInStepLook.h"
#include "foundation/QZEventAnalysis.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/AlgorithmHelper.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"

namespace {
// Fills the single %@ of a text with the product name. The skip message has two and is formatted
// in enter instead.
std::string mailNamed(const char* pattern) { return qz_step_look::format(pattern, {qz_step_look::kProductName}); }
}  // namespace

std::shared_ptr<QZBindEmailViewController> QZBindEmailViewController::init() {
  return std::shared_ptr<QZBindEmailViewController>(new QZBindEmailViewController);
}

std::shared_ptr<QZBindEmailViewController> QZBindEmailViewController::self() {
  return std::static_pointer_cast<QZBindEmailViewController>(sharedController());
}

void QZBindEmailViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(mailNamed(kTitleFormat));
  // fromType_ is read while the view loads, here and for the bar button below, so it must be set
  // before the view is first used.
  if (fromType_ == kFromPrompt) QZEventAnalysis::event("settings_personal_email_open");
  view()->setBackgroundColor(qz_step_look::background());
  const double width = view()->bounds().size.width;
  userNameTextField_ = qz_step_look::field({15, 20, width - 30, qz_step_look::kFieldHeight}, mailNamed(kAccountPlaceholderFormat));
  userNameTextField_->setKeyboardType(platform::ui::KeyboardType::EmailAddress);
  userNameTextField_->setReturnKeyType(platform::ui::ReturnKeyType::Next);
  qz_step_look::setMargins(*userNameTextField_, 15);
  userNameTextField_->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(self()));
  view()->addSubview(userNameTextField_);
  // Starts 15 points below the first field: 20 for the top margin, one field height, then the gap.
  pwdTextField_ = qz_step_look::field({15, 20 + qz_step_look::kFieldHeight + 15, width - 30, qz_step_look::kFieldHeight},
                                      mailNamed(kPasswordPlaceholderFormat));
  pwdTextField_->setKeyboardType(platform::ui::KeyboardType::NumbersAndPunctuation);
  pwdTextField_->setReturnKeyType(platform::ui::ReturnKeyType::Go);
  pwdTextField_->setSecureTextEntry(true);
  qz_step_look::setMargins(*pwdTextField_, 15);
  pwdTextField_->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(self()));
  view()->addSubview(pwdTextField_);
  // Centred at a fixed width of 290; a 320 point view gives x = 15.
  nextButton_ = qz_step_look::primaryButton(kSubmitTitle, {(width - 290) / 2, pwdTextField_->frame().maxY() + 20, 290, 40});
  nextButton_->addTargetActionForControlEvents(self(), &QZBindEmailViewController::submit,
                                               platform::ui::kControlEventTouchUpInside, "submit");
  view()->addSubview(nextButton_);
  // Only the sign-in road offers a way past the binding. On the other road enterButton_ stays
  // null.
  if (fromType_ == kFromSignIn) {
    enterButton_ = platform::ui::Button::initWithFrame({0, 0, 60, 40});
    enterButton_->setTitleForState(kEnterTitle, platform::ui::kControlStateNormal);
    enterButton_->setImageForState(platform::ui::Image::imageNamed("navigationItem_title_arrow"),
                                   platform::ui::kControlStateNormal);
    enterButton_->addTargetActionForControlEvents(self(), &QZBindEmailViewController::enter,
                                                  platform::ui::kControlEventTouchUpInside, "enter");
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> items;
    if (UIDevice_Additions::isAboveiOSVersion(7.0f)) {
      auto space = platform::ui::BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
      // A negative fixed space moves the button 10 points towards the screen edge, making up for
      // the margin the bar adds there. It must come before the button in the list, as right items
      // are laid out from the edge inwards.
      space->setWidth(-10);
      items.push_back(space);
    }
    items.push_back(platform::ui::BarButtonItem::initWithCustomView(enterButton_));
    navigationItem()->setRightBarButtonItems(items);
  }
}

void QZBindEmailViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  userNameTextField_->becomeFirstResponder();
}

bool QZBindEmailViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  // Both fields share this delegate, so they are told apart by address. Return in the address
  // field moves on to the password; in the password field it closes the keyboard.
  if (&field == userNameTextField_.get()) pwdTextField_->becomeFirstResponder();
  else field.resignFirstResponder();
  return true;
}

void QZBindEmailViewController::submit() {
  const std::string account = userNameTextField_->text(), password = pwdTextField_->text();
  // The address is checked first, so with both fields empty only the address alert appears.
  // Neither text is trimmed, so a single space counts as filled in.
  if (account.empty()) {
    qz_step_look::plainAlert(mailNamed(kEnterAccountFormat));
    return;
  }
  if (password.empty()) {
    qz_step_look::plainAlert(mailNamed(kEnterPasswordFormat));
    return;
  }
  userNameTextField_->resignFirstResponder();
  pwdTextField_->resignFirstResponder();
  hud_ = qz_step_look::showHud(view());
  auto user = PUXConfig::sharedConfig()->user();
  // Kept in a member while the request runs; the answer handler passes it on together with the
  // client that answered.
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZBindEmailViewController::bindEmailDidReceivedResult, "bindEmailDidReceived:result:"));
  openClient_->bindEmailSecrectOpenId(account, AlgorithmHelper::des_EncryptKey(password, account).value_or(""),
                                      user ? user->openId() : std::nullopt);
}

void QZBindEmailViewController::bindEmailDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                          const PUXConnectResult& result) {
  auto answer = qz_step_look::finishPlainRequest(hud_, openClient_, client, result);
  // On refusal the screen stays as it is with both texts in place, so the user can correct them
  // and submit again.
  if (!answer.ok) {
    qz_step_look::plainAlert(answer.alert);
    return;
  }
  if (fromType_ == kFromPrompt) QZEventAnalysis::event("settings_personal_email_ok");
  auto config = PUXConfig::sharedConfig();
  // With no user there is nothing to update, but the configuration is still saved and the delegate
  // still told. The save comes before the delegate call, so whatever the delegate starts finds the
  // new address in place.
  if (auto user = config->user()) user->setEmail(userNameTextField_->text());
  (void)config->saveConfig();
  if (auto d = delegate()) d->finishBindEmail();
}

void QZBindEmailViewController::enter() {
  const std::string message = qz_step_look::format(kSkipFormat, {qz_step_look::kProductName, qz_step_look::kProductName});
  auto alert = platform::ui::AlertView::initWithTitleMessage(
      "", message, std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()), std::string("取消"), {"确定"});
  // The tag lets the click handler recognise this alert among those that may report to the screen.
  alert->setTag(kSkipAlertTag);
  alert->show();
}

void QZBindEmailViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  if (alert.tag() != kSkipAlertTag || index == alert.cancelButtonIndex()) return;
  // The same call as after a successful binding, so the delegate cannot tell the two apart from
  // the callback alone.
  if (auto d = delegate()) d->finishBindEmail();
}
