/*
 * Confirms a phone number, either by a code the user types or by an SMS the user sends to the
 * service. The typed code goes through next and activeDidReceivedResult; the sent SMS goes through
 * a sheet, the message composer and a poll that repeats until the message has arrived. Both roads
 * end in successStep, which pushes the password step or stores the phone and tells the delegate.
 * JXOpenConfig carries number, code and token between the steps, fromType_ picks the requests, and
 * two timers drive the resend countdown and the poll.
 */
#include "auth/QZCodeConfirmViewController.h"

#include "auth/JXOpenConfig.h"
#include "auth/QZPwdConfirmViewController.h"
#include "auth/QZSignInAnswers.h"
#include "auth/QZSignInStepLook.h"
#include "foundation/QZEventAnalysis.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/AlgorithmHelper.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "web/QZWebViewController.h"

using platform::ui::Color;
using platform::ui::Font;

namespace {

std::string codeCountText(int seconds) {
  std::string s = QZCodeConfirmViewController::kCountFormat;
  // The format must contain %d. If it did not, find would return npos and replace would throw
  // out_of_range.
  s.replace(s.find("%d"), 2, std::to_string(seconds));
  return s;
}

// Gives an empty string both when there is no user and when the user has no open id, so callers
// need no check of their own.
std::string codeOpenIdOfUser() {
  auto user = PUXConfig::sharedConfig()->user();
  return user ? user->openId().value_or("") : "";
}

std::shared_ptr<platform::ui::Label> codeGreyLabel(const std::string& text, const platform::ui::Rect& frame) {
  auto l = platform::ui::Label::initWithFrame(frame);
  l->setText(text);
  l->setTextColor(qz_step_look::grey(128));
  l->setFont(Font::systemFontOfSize(16));
  l->setTextAlignment(platform::ui::TextAlignment::Center);
  l->setBackgroundColor(Color::clearColor());
  return l;
}

}  // namespace

std::shared_ptr<QZCodeConfirmViewController> QZCodeConfirmViewController::init() {
  return std::shared_ptr<QZCodeConfirmViewController>(new QZCodeConfirmViewController);
}

std::shared_ptr<QZCodeConfirmViewController> QZCodeConfirmViewController::self() {
  return std::static_pointer_cast<QZCodeConfirmViewController>(sharedController());
}

std::string QZCodeConfirmViewController::termsURL() {
  const platform::Value* v = platform::find(platform::Bundle::mainBundle()->infoDictionary(), kTermsURLInfoKey);
  // An entry that is absent, not a string or empty falls back to the default address.
  return v && v->is_string() && !v->get<std::string>().empty() ? v->get<std::string>() : std::string(kDefaultTermsURL);
}

void QZCodeConfirmViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  DIVadovOduZedorida::setExtendedLayout(sharedController());
  setTitle(kTitle);
  view()->setBackgroundColor(qz_step_look::background());
  // Leaves 65 points free on each side; a 320 point view gives a column of 190. y runs down the
  // page and each block adds its own height plus gap: 20, 44, 70, 100, 153, 187.
  const double width = view()->bounds().size.width, column = width - 130;
  double y = 20;
  view()->addSubview(codeGreyLabel(kSentTo, {65, y, column, 22}));
  y += 24;
  view()->addSubview(codeGreyLabel(phoneNumber_, {65, y, column, 22}));
  y += 26;
  countLabel_ = platform::ui::Label::initWithFrame({65, y, column, 22});
  countLabel_->setTextColor(qz_step_look::blue());
  countLabel_->setFont(Font::systemFontOfSize(14));
  countLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  countLabel_->setBackgroundColor(Color::clearColor());
  countLabel_->setText(codeCountText(kCountdownSeconds));
  view()->addSubview(countLabel_);
  // Takes the same frame as the countdown label, so only one of the two may be visible at a time.
  // tick and reactiveDidReceivedResult switch them as a pair.
  resendCodeButton_ = qz_step_look::linkButton(kResendTitle, 15, {65, y, column, 22});
  resendCodeButton_->setHidden(true);
  resendCodeButton_->addTargetActionForControlEvents(self(), &QZCodeConfirmViewController::resendCode,
                                                     platform::ui::kControlEventTouchUpInside, "resendCode");
  view()->addSubview(resendCodeButton_);
  y += 30;
  codeTextField_ = qz_step_look::field({65, y, column, 45}, kEnterCode);
  codeTextField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  codeTextField_->setTextAlignment(platform::ui::TextAlignment::Center);
  codeTextField_->setFont(Font::systemFontOfSize(16));
  codeTextField_->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(self()));
  codeTextField_->addTargetActionForControlEvents(self(), &QZCodeConfirmViewController::textFieldDidChange,
                                                  platform::ui::kControlEventEditingChanged, "textFieldDidChange:");
  view()->addSubview(codeTextField_);
  y += 53;
  buttonSMS_ = qz_step_look::linkButton(kNoCodeTitle, 14, {(width - 140) / 2, y, 140, 24});
  buttonSMS_->addTargetActionForControlEvents(self(), &QZCodeConfirmViewController::showReverseSmsSheet,
                                              platform::ui::kControlEventTouchUpInside, "showReverseSmsSheet");
  // The reverse SMS is not offered when the number is changed from the settings, though its row
  // keeps its space.
  buttonSMS_->setHidden(fromType_ == kFromSettings);
  view()->addSubview(buttonSMS_);
  y += 34;
  // When this check holds, the button sits in the page and is made once. Otherwise viewWillAppear
  // puts it in the navigation bar, and the agreement row moves up by 50 points.
  if (UIDevice_Additions::isRunningOveriPhone5()) {
    nextButton_ = qz_step_look::primaryButton(kNextTitle, {65, y, column, 40});
    nextButton_->setEnabled(false);
    nextButton_->addTargetActionForControlEvents(self(), &QZCodeConfirmViewController::next,
                                                 platform::ui::kControlEventTouchUpInside, "next");
    view()->addSubview(nextButton_);
    y += 50;
  }
  // agreeButton_ exists only when registering. updateNextButton reads a null button as consent not
  // being needed.
  if (isRegister_) {
    agreeButton_ = platform::ui::Button::initWithFrame({65, y, 16, 16});
    agreeButton_->setImageForState(platform::ui::Image::imageNamed("checkbox_unchecked"), platform::ui::kControlStateNormal);
    agreeButton_->setImageForState(platform::ui::Image::imageNamed("checkbox_checked"), platform::ui::kControlStateSelected);
    agreeButton_->setSelected(true);
    agreeButton_->addTargetActionForControlEvents(self(), &QZCodeConfirmViewController::toggleAgreement,
                                                  platform::ui::kControlEventTouchUpInside, "toggleAgreement");
    view()->addSubview(agreeButton_);
    // Two points higher than the box but four points taller, so both share the middle line: y + 8
    // for the 16 point box and y - 2 + 10 for the label.
    auto agree = platform::ui::Label::initWithFrame({85, y - 2, 100, 20});
    agree->setText(kAgreeText);
    agree->setFont(Font::systemFontOfSize(14));
    agree->setTextColor(qz_step_look::grey(62));
    agree->setBackgroundColor(Color::clearColor());
    view()->addSubview(agree);
    auto terms = qz_step_look::linkButton(kTermsTitle, 13, {185, y - 2, 120, 20});
    terms->addTargetActionForControlEvents(self(), &QZCodeConfirmViewController::openTerms,
                                           platform::ui::kControlEventTouchUpInside, "openTerms");
    view()->addSubview(terms);
  }
}

void QZCodeConfirmViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
  if (!UIDevice_Additions::isRunningOveriPhone5()) {
    // Made anew, disabled, each time the screen comes back.
    nextButton_ = platform::ui::Button::initWithFrame({0, 0, 60, 40});
    nextButton_->setTitleForState(kNextTitle, platform::ui::kControlStateNormal);
    nextButton_->titleLabel()->setFont(Font::systemFontOfSize(14));
    nextButton_->layer()->setCornerRadius(5);
    nextButton_->setEnabled(false);
    nextButton_->addTargetActionForControlEvents(self(), &QZCodeConfirmViewController::next,
                                                 platform::ui::kControlEventTouchUpInside, "next");
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> items;
    if (UIDevice_Additions::isAboveiOSVersion(7.0f)) {
      auto space = platform::ui::BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
      // The negative space shifts the button 10 points towards the screen edge.
      space->setWidth(-10);
      items.push_back(space);
    }
    items.push_back(platform::ui::BarButtonItem::initWithCustomView(nextButton_));
    navigationItem()->setRightBarButtonItems(items);
  }
  // viewWillDisappear has ended the old timer, so with the flag set a return to the screen begins
  // a full count again.
  if (shouldResetTimer_) restartCountdown();
}

void QZCodeConfirmViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // When registering, the keyboard stays closed until the user taps the field.
  if (!isRegister_) codeTextField_->becomeFirstResponder();
}

void QZCodeConfirmViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Also ends the poll. An answer still on its way then finds pollTimer_ null and is dropped, so
  // no arrival alert appears for a screen that was left.
  stopTimers();
}

void QZCodeConfirmViewController::restartCountdown() {
  sendTime_ = kCountdownSeconds;
  // Without this a second timer would run beside the first and sendTime_ would fall by two each
  // second.
  if (timer_) timer_->invalidate();
  // The repeating timer holds its block, so a strong pointer there would keep the screen alive
  // until the timer is invalidated.
  std::weak_ptr<QZCodeConfirmViewController> weak = self();
  timer_ = platform::Timer::scheduledTimerWithTimeInterval(1, true, [weak] {
    if (auto s = weak.lock()) s->tick();
  });
}

void QZCodeConfirmViewController::stopTimers() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (pollTimer_) pollTimer_->invalidate();
  pollTimer_.reset();
}

void QZCodeConfirmViewController::tick() {
  const int before = sendTime_;
  --sendTime_;
  // The test uses the value from before the decrement, so the label does not reach 0. From 3 the
  // ticks show 2, then 1, and the third brings up the resend link; a count of n therefore lasts n
  // seconds.
  if (before >= 2) {
    countLabel_->setText(codeCountText(sendTime_));
    countLabel_->setHidden(false);
    resendCodeButton_->setHidden(true);
    return;
  }
  resendCodeButton_->setHidden(false);
  countLabel_->setHidden(true);
  if (timer_) timer_->invalidate();
  timer_.reset();
  countLabel_->setText(kResendHint);
}

void QZCodeConfirmViewController::resendCode() {
  codeTextField_->resignFirstResponder();
  hud_ = qz_step_look::showHud(view());
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZCodeConfirmViewController::reactiveDidReceivedResult, "reactiveDidReceived:result:"));
  // The number comes from the shared configuration. phoneNumber_ is only the text shown on this
  // page.
  const std::string phone = JXOpenConfig::sharedConfig()->longPhoneNumber();
  // The prompt and settings roads also send the user's open id; otherwise the phone number alone
  // is sent.
  if (fromType_ == kFromPrompt || fromType_ == kFromSettings) openClient_->fetchCodeWithPhoneOpenId(phone, codeOpenIdOfUser());
  else openClient_->getCodeWithPhone(phone);
}

void QZCodeConfirmViewController::reactiveDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                           const PUXConnectResult& result) {
  auto answer = qz_step_look::finishPlainRequest(hud_, openClient_, client, result);
  // resendCode closed the keyboard, so it is opened again whether the request succeeded or not.
  codeTextField_->becomeFirstResponder();
  if (answer.ok) {
    restartCountdown();
    // The timer first fires after a second. Setting label and link here shows the full count at
    // once instead of leaving the resend link up until then.
    countLabel_->setText(codeCountText(kCountdownSeconds));
    countLabel_->setHidden(false);
    resendCodeButton_->setHidden(true);
    return;
  }
  qz_step_look::plainAlert(answer.alert);
}

// Called after each edit and each tap on the checkbox, since both conditions must hold.
// nextButton_ may still be null, because in the navigation bar variant it is first made in
// viewWillAppear.
void QZCodeConfirmViewController::updateNextButton() {
  const bool agreed = !agreeButton_ || agreeButton_->isSelected();
  if (nextButton_) nextButton_->setEnabled(agreed && !codeTextField_->text().empty());
}

void QZCodeConfirmViewController::textFieldDidChange() { updateNextButton(); }

void QZCodeConfirmViewController::toggleAgreement() {
  agreeButton_->setSelected(!agreeButton_->isSelected());
  updateNextButton();
}

// The title is set here from the product name, and without a navigation controller nothing opens.
void QZCodeConfirmViewController::openTerms() {
  auto page = QZWebViewController::initWithUrlString(termsURL());
  page->setTitle(qz_step_look::format(kTermsPageTitleFormat, {qz_step_look::kProductName}));
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(page, true);
}

void QZCodeConfirmViewController::next() {
  if (codeTextField_->text().empty()) {
    qz_step_look::plainAlert(kEnterCode);
    return;
  }
  auto config = JXOpenConfig::sharedConfig();
  // Stored before the request, so the code is in the shared configuration for the steps that
  // follow. The reverse SMS road fills the same field when its message arrives.
  config->code = codeTextField_->text();
  codeTextField_->resignFirstResponder();
  hud_ = qz_step_look::showHud(view());
  const std::string phone = config->longPhoneNumber();
  // The phone number serves as the key, so the number sent along must be the very string used
  // here.
  const std::string cipher = AlgorithmHelper::des_EncryptKey(*config->code, phone).value_or("");
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZCodeConfirmViewController::activeDidReceivedResult, "activeDidReceived:result:"));
  // Three different requests, but one answer handler. The prompt road verifies the number for an
  // existing open id, the settings road updates the account's phone, and the default activates a
  // number without an open id.
  switch (fromType_) {
    case kFromPrompt:
      openClient_->verifyCodeWithPhoneCheckCodeOpenId(phone, cipher, codeOpenIdOfUser());
      return;
    case kFromSettings:
      openClient_->updatePhoneAccountWithOpenIdPhoneCheckCode(codeOpenIdOfUser(), phone, cipher);
      return;
    default:
      openClient_->activeWithPhoneCheckCode(phone, cipher);
      return;
  }
}

void QZCodeConfirmViewController::activeDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                         const PUXConnectResult& result) {
  auto answer = qz_step_look::finishPlainRequest(hud_, openClient_, client, result);
  // Success goes on to the next step; a refusal is logged and shown, and the field takes the
  // keyboard again with the typed code still in it.
  if (answer.ok) {
    successStep();
    return;
  }
  // Each refused code is told in the terminal too (never the code itself).
  platform::log::info("QZCodeConfirmViewController", "the verification code for the phone number was refused: " + answer.alert);
  qz_step_look::plainAlert(answer.alert);
  codeTextField_->becomeFirstResponder();
}

void QZCodeConfirmViewController::successStep() {
  if (fromType_ == kSignUpOrReset) {
    auto step = QZPwdConfirmViewController::init();
    // The delegate is passed on rather than told here, because on this road a password still has
    // to be set.
    step->setDelegate(delegate_);
    step->setIsRegister(isRegister_);
    step->setPwdType(QZPwdConfirmViewController::kSetMode);
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(step, true);
    return;
  }
  if (fromType_ == kFromSettings) QZEventAnalysis::event("settings_personal_mobile_ok");
  auto d = delegate();
  // The phone is written to the user only while a delegate is there to go on with it. The save
  // comes before the call, so the delegate finds the new number in the configuration.
  if (!d) return;
  auto config = PUXConfig::sharedConfig();
  if (auto user = config->user()) user->setPhone(JXOpenConfig::sharedConfig()->longPhoneNumber());
  (void)config->saveConfig();
  d->authViewConfirmPwd();
}

// ---- the reverse SMS ---------------------------------------------------------------

void QZCodeConfirmViewController::showReverseSmsSheet() {
  auto sheet = platform::ui::ActionSheet::initWithTitle(
      "", std::static_pointer_cast<platform::ui::ActionSheetDelegate>(self()), std::string("取消"),
      qz_step_look::format(kSendSmsFormat, {qz_step_look::kProductName}), {});
  sheet->showInView(view());
}

void QZCodeConfirmViewController::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) {
  // Any other choice sends nothing and only gives the link its blue colour back.
  if (index != sheet.destructiveButtonIndex()) {
    buttonSMS_->setTitleColorForState(qz_step_look::blue(), platform::ui::kControlStateNormal);
    return;
  }
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZCodeConfirmViewController::smsGetCodeWithPhoneResult, "smsGetCodeWithPhone:result:"));
  openClient_->smsGetCodeWithPhone(JXOpenConfig::sharedConfig()->longPhoneNumber());
}

void QZCodeConfirmViewController::actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet&, int) {
  // The app's own window is made key again once the sheet is gone, whichever button was used.
  if (auto window = DIVadovOduZedorida::getAppDelegate()->window()) window->makeKeyAndVisible();
}

void QZCodeConfirmViewController::smsGetCodeWithPhoneResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                           const PUXConnectResult& result) {
  openClient_.reset();
  // A missing client counts as an error, just like one that reports an error.
  auto answer = qz_sign_in::readReverseSmsAnswer(!client || client->hasError(), result);
  if (!answer.successful) {
    qz_step_look::plainAlert(answer.alert);
    return;
  }
  auto config = JXOpenConfig::sharedConfig();
  // Both values are needed later: pollOnce sends the token, and smsCode becomes the confirmed code
  // once the message has arrived. They are stored before the alert check below.
  config->smsCode = answer.code;
  config->smsToken = answer.token;
  config->smsCMNumber = answer.cm;
  config->smsCUNumber = answer.cu;
  config->smsCTNumber = answer.ct;
  // Even a successful answer can carry a text for the user. It is then shown in place of the
  // composer.
  if (!answer.alert.empty()) {
    qz_step_look::plainAlert(answer.alert);
    return;
  }
  if (!platform::device::MessageComposeViewController::canSendText()) return;
  auto composer = platform::device::MessageComposeViewController::init();
  // The user sends the code the server just gave, unchanged, to the recipients worked out from the
  // same answer.
  composer->setBody(answer.code);
  composer->setRecipients(answer.recipients());
  composer->setMessageComposeDelegate(
      std::static_pointer_cast<platform::device::MessageComposeViewControllerDelegate>(self()));
  presentViewControllerAnimatedCompletion(composer, true, {});
}

void QZCodeConfirmViewController::messageComposeViewControllerDidFinishWithResult(
    platform::device::MessageComposeViewController& controller, platform::device::MessageComposeResult result) {
  controller.dismissViewControllerAnimatedCompletion(true, {});
  // Closing the composer happens for each result, but only a message reported as sent starts the
  // poll.
  if (result != platform::device::MessageComposeResult::Sent) return;
  // Built once and kept. hideVerifyingHud takes it out of the view, so a later round adds the same
  // object again.
  if (!hub_) {
    hub_ = platform::ui::ProgressHud::initWithView(view());
    hub_->setLabelText(kVerifying);
    hub_->setYOffset(-100);
  }
  if (!hub_->superview()) view()->addSubview(hub_);
  hub_->show(true);
  // A poll that is already running is left alone, so sending a second message does not start a
  // second timer.
  if (pollTimer_) return;
  std::weak_ptr<QZCodeConfirmViewController> weak = self();
  pollTimer_ = platform::Timer::scheduledTimerWithTimeInterval(kPollSeconds, true, [weak] {
    if (auto s = weak.lock()) s->pollOnce();
  });
  // The timer waits kPollSeconds before its first call, so the first question is asked directly.
  pollOnce();
}

void QZCodeConfirmViewController::pollOnce() {
  auto config = JXOpenConfig::sharedConfig();
  // Each round makes a new client and replaces the one held from the round before.
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZCodeConfirmViewController::smsValiCheckCodeWithPhoneResult,
                        "smsValiCheckCodeWithPhone:result:"));
  openClient_->smsValiCheckCodeWithPhoneToken(config->longPhoneNumber(), config->smsToken.value_or(""));
}

void QZCodeConfirmViewController::hideVerifyingHud() {
  if (!hub_) return;
  hub_->hide(true);
  hub_->removeFromSuperview();
}

void QZCodeConfirmViewController::smsValiCheckCodeWithPhoneResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                                 const PUXConnectResult& result) {
  openClient_.reset();
  // No timer means the poll is over, because the screen was left or an earlier answer already
  // confirmed the message. This makes the success part below run once even when two answers
  // overlap.
  if (!pollTimer_) return;
  // Not arrived yet: the timer keeps running and the next round asks again. This method sets no
  // limit on the number of rounds.
  if (!qz_sign_in::readReverseSmsArrived(!client || client->hasError(), result)) return;
  pollTimer_->invalidate();
  pollTimer_.reset();
  if (fromType_ == kFromSettings) QZEventAnalysis::event("settings_personal_mobile_ok");
  // The confirmed reverse SMS stands for the code the user would have typed.
  auto config = JXOpenConfig::sharedConfig();
  config->code = config->smsCode;
  auto alert = platform::ui::AlertView::initWithTitleMessage(
      "", kArrived, std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()), std::string("确定"), {});
  // successStep waits until the user closes this alert, and the tag is what links the two.
  alert->setTag(kArrivedAlertTag);
  alert->show();
  hideVerifyingHud();
}

void QZCodeConfirmViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
  // The index is not looked at, because the alert's one button is its cancel button and closing it
  // means going on.
  if (alert.tag() == kArrivedAlertTag) successStep();
}
