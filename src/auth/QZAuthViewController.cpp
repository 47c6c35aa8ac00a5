/*
 * Runs the sign-in screen. signIn picks a way in by login type, and the sign-in then moves through
 * a chain of server calls, each started by one method and continued in its result callback: the
 * open-platform token, the cloud authentication and the IM token. A phone check, a company choice,
 * an SMS code or an invitation can put a presented page in between, whose delegate call brings
 * control back. The steps share their data through PUXSetting and PUXConfig, so the user name and
 * password must be in the settings before getTokenWithEId runs. A list of stored accounts feeds
 * the drop-down and the avatar.
 */
#include "auth/QZAuthViewController.h"

#include "auth/JXOpenConfig.h"
#include "auth/QZBindEmailViewController.h"
#include "auth/QZCodeConfirmViewController.h"
#include "auth/QZCompanyChoseViewController.h"
#include "auth/QZPhoneInputViewController.h"
#include "auth/QZPwdConfirmViewController.h"
#include "auth/QZSVNLoginItem.h"
#include "auth/QZSignInAnswers.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizLoginService.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "dazarur_common/Classes/Views/QZAnimationAvatarView.h"
#include "foundation/QZEventAnalysis.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/AuthDataModel.h"
#include "lorvist_common/net/JXOpenCompanyListDataModel.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/LoginDataModel.h"
#include "lorvist_common/net/OVRServerClient.h"
#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/AlgorithmHelper.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "module/iBrenxLogin.h"
#include "module/QZNavigationController2.h"
#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

#include <any>
#include <atomic>

using platform::Value;
using platform::ui::Button;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TextField;
using platform::ui::View;

namespace {

constexpr const char* kAuthTag = "QZAuthViewController";
constexpr double kAuthViewControllerFieldHeight = 43;

// Takes one level from 0 to 255 for all three channels, but an alpha already between 0 and 1:
// level 221 becomes about 0.867 per channel.
Color authGrey(int v, double a = 1) { return Color::colorWithRedGreenBlueAlpha(v / 255.0, v / 255.0, v / 255.0, a); }
const Color kAuthBlue = Color::colorWithRedGreenBlueAlpha(23 / 255.0, 131 / 255.0, 253 / 255.0, 1);

std::string authLocalized(const std::string& key) { return platform::Bundle::mainBundle()->localizedString(key); }

// After this an absent value and an empty one look the same, so callers need to test for emptiness
// alone.
std::string authText(const std::optional<std::string>& s) { return s.value_or(""); }

QZUserManager& authUserManager() { return QZManagerContext::globalManagerContext().userManager(); }

std::shared_ptr<Button> authTextButton(const std::string& title, const Rect& frame) {
  auto b = Button::initWithFrame(frame);
  b->setTitleForState(title, platform::ui::kControlStateNormal);
  b->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
  b->titleLabel()->setFont(Font::systemFontOfSize(15));
  return b;
}

}  // namespace

// ---- creation --------------------------------------------------------------------

std::shared_ptr<QZAuthViewController> QZAuthViewController::initWithLoginViewType(int type) {
  auto c = std::shared_ptr<QZAuthViewController>(new QZAuthViewController);
  // Zero becomes kPhoneNumberLogin. Other values are kept as given, and signIn does nothing for a
  // value it has no case for.
  c->loginType_ = type == 0 ? kPhoneNumberLogin : type;
  // Remembers the type the screen was built for. opClick later overwrites loginType_, so from then
  // on the two can differ.
  c->loginViewType_ = c->loginType_;
  PUXConfig::sharedConfig()->TopPeople = false;
  c->delegate_ = JXOpenConfig::sharedConfig()->loginDelegate();
  c->setTitle(authLocalized("DAZARUR"));
  // Has to follow the assignment of loginType_, because the type selects which stored account list
  // is read, and has to come before the view is built, because _setupContentView asks whether
  // there are accounts.
  c->retrieveLoggedInUsers();
  // The blocks capture a weak pointer. A strong one held by the notification centre would keep the
  // controller alive, and the destructor that removes the observers would not run.
  std::weak_ptr<QZAuthViewController> weak = c;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(c.get(), platform::ui::kKeyboardWillShowNotification, {}, [weak](const platform::Notification& n) {
    if (auto self = weak.lock()) self->keyboardWillShow(n.userInfo);
  });
  center.addObserver(c.get(), platform::ui::kKeyboardWillHideNotification, {}, [weak](const platform::Notification& n) {
    if (auto self = weak.lock()) self->keyboardWillHide(n.userInfo);
  });
  return c;
}

// The observers from the factory and from viewDidLoad are registered under this same pointer, so
// one removal covers them.
QZAuthViewController::~QZAuthViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Narrows the base class's shared pointer to the concrete type, which the target, action and
// delegate registrations below need.
std::shared_ptr<QZAuthViewController> QZAuthViewController::self() {
  return std::static_pointer_cast<QZAuthViewController>(sharedController());
}

// ---- view ------------------------------------------------------------------------

void QZAuthViewController::loadView() {
  // The root carries just the background. The controls go into a separate contentView_, so
  // keyboardWillShow can slide them up while the background stays in place.
  auto root = View::initWithFrame(platform::ui::Screen::mainScreen().bounds());
  root->setBackgroundColor(Color::colorWithPatternImage(platform::ui::Image::imageNamed(kBackgroundImageName)));
  setView(root);
}

void QZAuthViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
  // Must come before the recognizer is attached further down, since it creates contentView_.
  _setupContentView();
  // The handler starts a sign-in and shows the activity view, so it is delivered on the main queue
  // whichever thread posts the notification.
  std::weak_ptr<QZAuthViewController> weak = self();
  platform::NotificationCenter::defaultCenter().addObserverOnMainQueue(
      this, kSvnLoginSuccessNotification, {}, [weak](const platform::Notification&) {
        if (auto s = weak.lock()) s->hasReveicedSVNLoginInfo();
      });
  tapGestureRecognizer_ = platform::ui::TapGestureRecognizer::init();
  tapGestureRecognizer_->addTargetAction(self(), &QZAuthViewController::_didTapOnTemplateView, "_didTapOnTemplateView:");
  tapGestureRecognizer_->setDelegate(std::static_pointer_cast<platform::ui::GestureRecognizerDelegate>(self()));
  // Starts disabled so that ordinary taps are left alone. keyboardWillShow enables it once the
  // content has been shifted and keyboardWillHide disables it; the account picker also switches it
  // off while open and on again when it closes.
  tapGestureRecognizer_->setEnabled(false);
  contentView_->addGestureRecognizer(tapGestureRecognizer_);
  // A waiting invitation opens its form at once, with type 1. The same check comes again in
  // getTokenDidReceivedResult, there with type 2 and a known openId.
  auto invite = QZLinkInviteConfig::sharedInstance();
  if (invite->isExistInvite()) invite->goToInviteFormType(1);
}

// Makes the label that serves as a field's left view: 15 wide and empty when shrunk, 45 for a hint
// under three characters, otherwise 255. The length is counted in UTF-16 units, because in UTF-8 a
// two-character Chinese hint would already count as six.
std::shared_ptr<Label> QZAuthViewController::hintLabel(const std::string& hint, bool shrunk) {
  const bool shortHint = platform::text::toUtf16(hint).size() < 3;
  auto label = Label::initWithFrame({0, 0, shrunk ? 15.0 : (shortHint ? 45.0 : 255.0), kAuthViewControllerFieldHeight});
  label->setText(shrunk ? "" : hint);
  label->setFont(Font::systemFontOfSize(15));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setTextColor(shortHint ? Color::whiteColor() : authGrey(221));
  label->setBackgroundColor(Color::clearColor());
  return label;
}

// The title does the work of a placeholder: it is shown by the left view, which
// textFieldShouldBeginEditing empties and textFieldShouldEndEditing rebuilds if nothing was typed.
// The view must exist already, since its width sets the frame; _setupContentView then replaces
// that frame with the final one.
std::shared_ptr<TextField> QZAuthViewController::_textFieldWithTitleAndPlaceHolder(const std::string& title) {
  auto f = TextField::initWithFrame({11, 0, view()->bounds().size.width - 22, kAuthViewControllerFieldHeight});
  f->setBorderStyle(platform::ui::TextBorderStyle::None);
  f->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
  f->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(1, 1, 1, 0.3));
  f->setFont(Font::systemFontOfSize(15));
  f->layer()->setCornerRadius(5);
  f->setTextColor(Color::whiteColor());
  f->setAutocapitalizationType(platform::ui::TextAutocapitalizationType::None);
  f->setAutocorrectionType(platform::ui::TextAutocorrectionType::No);
  f->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  f->setKeyboardType(platform::ui::KeyboardType::ASCIICapable);
  f->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth);
  f->setLeftView(hintLabel(title, false));
  f->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
  f->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(self()));
  return f;
}

// A right view and the clear button share the right end of the field, so the drop-down has to go
// before the clear button can show. Used when there are no stored accounts and again when the last
// one is removed.
void QZAuthViewController::giveUserNameFieldClearButton() {
  userNameTextField_->setRightView(nullptr);
  userNameTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
}

// Places the controls from top to bottom with a running y. Fields a login type does not use are
// created all the same and only hidden, so later methods can use both fields without null checks.
void QZAuthViewController::_setupContentView() {
  const Rect bounds = view()->bounds();
  const double width = bounds.size.width;
  contentView_ = View::initWithFrame(bounds);
  contentView_->setBackgroundColor(Color::clearColor());
  contentView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  view()->addSubview(contentView_);

  // Screens up to 480 points high start the avatar at 42 instead of 80. The controls positioned
  // from avatarBottom then move up by the same 38 points.
  const double avatarTop = bounds.size.height > 480 ? 80 : 42;
  avatarView_ = QZAnimationAvatarView::initWithFrameAndNeedHighLight({(width - 113) / 2, avatarTop, 113, 113}, true);
  contentView_->addSubview(avatarView_);
  const double avatarBottom = avatarTop + 113;

  nameLabel_ = Label::initWithFrame({0, avatarBottom + 20, width, 30});
  nameLabel_->setTextColor(Color::whiteColor());
  nameLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  nameLabel_->setBackgroundColor(Color::clearColor());
  if (auto user = PUXConfig::sharedConfig()->user()) nameLabel_->setText(authText(user->name()));
  nameLabel_->setHidden(loginType_ != kReLogin);
  contentView_->addSubview(nameLabel_);

  const bool showsUserName = loginType_ == kPhoneNumberLogin || loginType_ == kJobNumberLogin;
  // On a screen 568 high the avatar ends at 193 and y starts at 256.5. The phone login puts its
  // button at 256.5 + 45 + 32 = 333.5, the job-number login with both fields at 376.5, and the
  // re-login with the password alone at 331.5.
  double y = avatarBottom + 63.5;
  userNameTextField_ = _textFieldWithTitleAndPlaceHolder(loginType_ == kJobNumberLogin ? kJobNumberHint : kPhoneHint);
  userNameTextField_->setFrame({11, y, width - 22, kAuthViewControllerFieldHeight});
  if (loginType_ == kPhoneNumberLogin) {
    userNameTextField_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    // Created for the phone login alone, so other code checks it for null. It stays hidden while
    // the hint is visible, because it lies over the same left part of the field, and appears when
    // editing begins.
    phoneLable_ = Label::initWithFrame({0, 0, 55, kAuthViewControllerFieldHeight});
    phoneLable_->setText(kCountryLabel);
    phoneLable_->setTextColor(Color::whiteColor());
    phoneLable_->setFont(Font::systemFontOfSize(15));
    phoneLable_->setTextAlignment(platform::ui::TextAlignment::Center);
    phoneLable_->setBackgroundColor(Color::clearColor());
    phoneLable_->setHidden(true);
    userNameTextField_->addSubview(phoneLable_);
  } else if (loginType_ == kJobNumberLogin) {
    userNameTextField_->setKeyboardType(platform::ui::KeyboardType::EmailAddress);
    userNameTextField_->setReturnKeyType(platform::ui::ReturnKeyType::Next);
  }
  if (hasLoggedInUsers()) {
    auto dropDown = Button::initWithFrame({0, 0, 30, kAuthViewControllerFieldHeight});
    dropDown->setImageForState(platform::ui::Image::imageNamed("login_input_drop_down_v3"), platform::ui::kControlStateNormal);
    dropDown->setImageEdgeInsets({0, 0, 0, 7});
    dropDown->addTargetActionForControlEvents(self(), &QZAuthViewController::showLoggedInUsernameList,
                                              platform::ui::kControlEventTouchUpInside, "showLoggedInUsernameList:");
    userNameTextField_->setRightView(dropDown);
    userNameTextField_->setRightViewMode(platform::ui::TextFieldViewMode::Always);
  } else {
    giveUserNameFieldClearButton();
  }
  userNameTextField_->setHidden(!showsUserName);
  contentView_->addSubview(userNameTextField_);
  // y moves on only for a visible field, so the password field takes the user name's place when
  // that one is hidden.
  if (showsUserName) y += kAuthViewControllerFieldHeight + 2;

  passwordTextField_ = _textFieldWithTitleAndPlaceHolder(kPasswordHint);
  passwordTextField_->setFrame({11, y, width - 22, kAuthViewControllerFieldHeight});
  passwordTextField_->setSecureTextEntry(true);
  // The phone login asks for the password later on a presented page; authViewConfirmPwd then
  // continues with the one in PUXSetting.
  passwordTextField_->setHidden(loginType_ == kPhoneNumberLogin);
  contentView_->addSubview(passwordTextField_);
  if (loginType_ != kPhoneNumberLogin) y += kAuthViewControllerFieldHeight;

  signInBtn_ = authTextButton(loginType_ == kPhoneNumberLogin ? kNextTitle : kSignInTitle, {11, y + 32, width - 22, kAuthViewControllerFieldHeight});
  signInBtn_->setBackgroundColor(kAuthBlue);
  signInBtn_->layer()->setCornerRadius(5);
  signInBtn_->addTargetActionForControlEvents(self(), &QZAuthViewController::signIn,
                                              platform::ui::kControlEventTouchUpInside, "signIn");
  contentView_->addSubview(signInBtn_);
  const double linksY = signInBtn_->frame().maxY() + 14;

  forgetPasswordBtn_ = authTextButton(kForgetPasswordTitle, {15, linksY, 100, 25});
  forgetPasswordBtn_->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
  forgetPasswordBtn_->addTargetActionForControlEvents(self(), &QZAuthViewController::findPassword,
                                                      platform::ui::kControlEventTouchUpInside, "findPassword");
  forgetPasswordBtn_->setHidden(loginType_ != kReLogin);
  contentView_->addSubview(forgetPasswordBtn_);
  // Wired to opClick like opBtn_ below. The two are set up so that they do not show together: this
  // one appears for the re-login, the other is hidden for it.
  signUpBtn_ = authTextButton(kSwitchAccountTitle, {width - 15 - 120, linksY, 120, 25});
  signUpBtn_->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Right);
  signUpBtn_->addTargetActionForControlEvents(self(), &QZAuthViewController::opClick,
                                              platform::ui::kControlEventTouchUpInside, "opClick");
  signUpBtn_->setHidden(loginType_ != kReLogin);
  contentView_->addSubview(signUpBtn_);

  // The top at height - 57.5 and the height of 25 put the centre 45 points above the bottom edge,
  // and half the width of 150 subtracted from the sign-in button's centre lines the two up.
  opBtn_ = authTextButton(loginType_ == kJobNumberLogin ? kPhoneWayTitle : kOtherWayTitle,
                          {signInBtn_->center().x - 75, bounds.size.height - 45 - 12.5, 150, 25});
  opBtn_->addTargetActionForControlEvents(self(), &QZAuthViewController::opClick,
                                          platform::ui::kControlEventTouchUpInside, "opClick");
  opBtn_->setHidden(loginType_ == kReLogin || loginType_ == kPushedPasswordLogin);
  contentView_->addSubview(opBtn_);
}

void QZAuthViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) {
    // Has to be read before the next line hides the bar; viewWillDisappear puts this value back.
    flags_.navigationBarHidden = nav->isNavigationBarHidden();
    nav->setNavigationBarHidden(true);
  }
}

void QZAuthViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(flags_.navigationBarHidden);
}

void QZAuthViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // This method runs again when a presented page closes. The flag keeps a handed-over login from
  // being posted a second time, while the avatar below is refreshed on each appearance. The
  // notification comes back to this controller through the observer set in viewDidLoad.
  const bool first = !flags_.initialized;
  flags_.initialized = true;
  if (loginType_ == kReLogin) {
    // Looks up by the name in the settings, because the re-login hides the user name field and
    // leaves it empty.
    auto url = fetchLoggedInUserAvatarURLWithUserName(PUXSetting::sharedSetting()->userName);
    if (url && !url->empty()) avatarView_->setAvatarImageURL(url);
  }
  // A login handed over by another application signs in as soon as the
  // screen is up, once.
  if (first && DIVadovOduZedorida::getAppDelegate()->svnLoginItem())
    platform::NotificationCenter::defaultCenter().postNotification(kSvnLoginSuccessNotification);
}

// ---- buttons ---------------------------------------------------------------------

void QZAuthViewController::signIn() {
  PUXSetting::sharedSetting()->MDMhasFinishLogin = false;
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value(""), kIsOpenMDMKey);
  // The phone login first asks the server about the number. The other three already have a
  // password on screen and go to getTokenWithEId; they differ in where the name comes from and
  // whether a company id is known.
  switch (loginType_) {
    case kPhoneNumberLogin:
      startCheckLoginPhoneNumber();
      return;
    case kReLogin:
      startCheckLoginPwd();
      return;
    case kPushedPasswordLogin:
      startCheckPwdInput();
      return;
    case kJobNumberLogin:
      startCheckEmailInput();
      return;
    default:
      return;
  }
}

void QZAuthViewController::opClick() {
  // This type was opened on top of other pages, so leaving it means going back to the first of
  // them and not building another screen.
  if (loginType_ == kPushedPasswordLogin) {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
    return;
  }
  loginType_ = kJobNumberLogin;
  // The module controller builds the other way's screen; shown here as the
  // window's root, so the switch is seen.
  auto module = DIVadovOduZedorida::getAppDelegate();
  // Worked out from loginViewType_, since loginType_ has just been overwritten. On a phone screen
  // loginType_ now says job number and would lead back to the phone login; loginViewType_ still
  // says phone, so the job-number screen is opened.
  const int other = loginViewType_ == kJobNumberLogin ? kPhoneNumberLogin : kJobNumberLogin;
  auto nav = module->showLoginViewController(other);
  // The root is replaced only if this view is in the application's window, so a controller that is
  // off screen does not push away what is being shown.
  if (auto window = module->window(); window && nav && view()->window() == window)
    window->setRootViewController(nav);
}

// Both fields are asked because resigning has no effect on a field that is not being edited, so
// callers need not know which one is active.
void QZAuthViewController::_resignInputFieldFirstResponder() {
  userNameTextField_->resignFirstResponder();
  passwordTextField_->resignFirstResponder();
}

void QZAuthViewController::findPassword() {
  _resignInputFieldFirstResponder();
  gotoFindPasswordView();
}

void QZAuthViewController::signUp() {
  _resignInputFieldFirstResponder();
  gotoRegisterView();
}

void QZAuthViewController::_didTapOnTemplateView() {
  if (tapGestureRecognizer_->state() == platform::ui::GestureRecognizerState::Ended) _resignInputFieldFirstResponder();
}

// Buttons lie inside the content view that carries the recognizer. Refusing touches on them leaves
// the tap to the button.
bool QZAuthViewController::gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer&,
                                                               const platform::ui::Touch& touch) {
  return !std::dynamic_pointer_cast<Button>(touch.view());
}

// ---- ways in ---------------------------------------------------------------------

void QZAuthViewController::startCheckLoginPhoneNumber() {
  if (userNameTextField_->text().empty()) {
    showAlertWithTitleMessage("", kEnterPhone);
    return;
  }
  _resignInputFieldFirstResponder();
  auto config = JXOpenConfig::sharedConfig();
  // Country code and number are stored apart. The later requests and the code page read
  // longPhoneNumber() from this shared config and not the text field, so both must be set before
  // the request below.
  config->countryCode = JXOpenConfig::kChinaCountryCode;
  config->phoneNumber = userNameTextField_->text();
  activityViewWithVisibleBlockIsForThirdParty(true, true, false);
  // Target and callback are fixed when the client is created, so each kind of request needs its
  // own client; one left from another request would answer to the wrong method.
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZAuthViewController::phoneCheckDidReceivedResult, "phoneCheckDidReceived:result:"));
  openClient_->phoneCheckWithPhone(config->longPhoneNumber());
}

void QZAuthViewController::phoneCheckDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                      const PUXConnectResult& result) {
  activityViewWithVisibleBlockIsForThirdParty(false, true, false);
  // A null client is read as a failed connection with an empty message, which lets one reader
  // cover that case too.
  auto answer = qz_sign_in::readPlainAnswer(!client || client->hasError(), client ? client->errorMessage() : "", result);
  // Released only after its error state has been read into answer. startGetPhoneCode also depends
  // on this, as it creates a client just when there is none.
  openClient_.reset();
  // Without an envelope there is no code to choose by, so this ends like a transport failure and
  // puts the cursor back into the number field.
  if (answer.transportFailure || !result.envelope) {
    showAlertWithTitleMessage("", answer.alert);
    userNameTextField_->becomeFirstResponder();
    return;
  }
  auto config = JXOpenConfig::sharedConfig();
  switch (answer.errorCode) {
    case qz_sign_in::kPhoneHasAccountCode:
      gotoPasswordInputView();
      return;
    // No message is sent yet. The alert's tag brings the answer to alertViewClickedButtonAtIndex,
    // and only a confirmation there calls startGetPhoneCode.
    case qz_sign_in::kPhoneWithoutAccountCode: {
      std::string message = std::string(kSmsConfirmIntro) + "\n" + authText(config->countryCode) + " " +
                            authText(config->phoneNumber);
      auto alert = platform::ui::AlertView::initWithTitleMessage(
          kConfirmPhoneTitle, message, std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()),
          std::string("取消"), {"好"});
      alert->setTag(kSmsConfirmAlertTag);
      alert->show();
      return;
    }
    // The alert has neither a delegate nor a tag, because nothing follows it: the number cannot go
    // on from here.
    case qz_sign_in::kPhoneNotImportedCode:
      platform::ui::AlertView::initWithTitleMessage(
          kConfirmPhoneTitle, std::string(kNotImportedPrefix) + authText(config->phoneNumber) + kNotImportedSuffix, {},
          std::string(kOkTitle), {})
          ->show();
      return;
    default:
      showAlertWithTitleMessage("", answer.alert);
      userNameTextField_->becomeFirstResponder();
      return;
  }
}

void QZAuthViewController::startGetPhoneCode() {
  activityViewWithVisibleBlockIsForThirdParty(true, true, false);
  // Counts on phoneCheckDidReceivedResult having released its client. The new one is bound to
  // getCodeDidReceivedResult; with the earlier client still set, the answer would go to the phone
  // check's callback.
  if (!openClient_)
    openClient_ = JXOpenSystemClient::initWithTargetAction(
        self(), puxAction(self(), &QZAuthViewController::getCodeDidReceivedResult, "getCodeDidReceived:result:"));
  openClient_->getCodeWithPhone(JXOpenConfig::sharedConfig()->longPhoneNumber());
}

void QZAuthViewController::getCodeDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                   const PUXConnectResult& result) {
  activityViewWithVisibleBlockIsForThirdParty(false, true, false);
  auto answer = qz_sign_in::readPlainAnswer(!client || client->hasError(), client ? client->errorMessage() : "", result);
  openClient_.reset();
  // Success opens the code page. A refusal returns the cursor to the number field, so the number
  // can be corrected and checked again.
  if (answer.ok) {
    gotoCodeConfirmView();
    return;
  }
  showAlertWithTitleMessage("", answer.alert);
  userNameTextField_->becomeFirstResponder();
}

// Only the password is typed for a re-login. The user name and the company id are those already in
// PUXSetting, and validate() is not used because it would insist on the hidden name field.
void QZAuthViewController::startCheckLoginPwd() {
  if (passwordTextField_->text().empty()) {
    showAlertWithTitleMessage("", kEnterPassword);
    return;
  }
  _resignInputFieldFirstResponder();
  auto settings = PUXSetting::sharedSetting();
  settings->password = passwordTextField_->text();
  PUXConfig::sharedConfig()->isLoginWithOpenAccount = true;
  getTokenWithEId(settings->cust3gNo);
}

void QZAuthViewController::startCheckPwdInput() {
  if (passwordTextField_->text().empty()) {
    showAlertWithTitleMessage("", kEnterPassword);
    return;
  }
  _resignInputFieldFirstResponder();
  auto settings = PUXSetting::sharedSetting();
  // The name field is hidden for this type, so the full phone number from the shared config
  // becomes the user name. No company id is passed, which leaves room for an answer that asks for
  // a choice.
  settings->userName = JXOpenConfig::sharedConfig()->longPhoneNumber();
  settings->password = passwordTextField_->text();
  PUXConfig::sharedConfig()->isLoginWithOpenAccount = true;
  getTokenWithEId(std::nullopt);
}

void QZAuthViewController::startCheckEmailInput() {
  if (!validate()) return;
  auto settings = PUXSetting::sharedSetting();
  settings->userName = userNameTextField_->text();
  settings->password = passwordTextField_->text();
  // False marks the job-number way and the handed-over login; the phone, pushed-password and
  // re-login ways set it to true.
  PUXConfig::sharedConfig()->isLoginWithOpenAccount = false;
  getTokenWithEId(std::nullopt);
}

// Fits the job-number way, as the other types hide one of the two fields. The keyboard is put away
// only when both are filled, so after an alert the user can go on typing.
bool QZAuthViewController::validate() {
  if (userNameTextField_->text().empty()) {
    showAlertWithTitleMessage("", authLocalized("USERNAME_CAN_NOT_BLANK"));
    return false;
  }
  if (passwordTextField_->text().empty()) {
    showAlertWithTitleMessage("", authLocalized("PASSWORD_CAN_NOT_BLANK"));
    return false;
  }
  _resignInputFieldFirstResponder();
  return true;
}

// Unlike the other ways in, this one needs a company id in the settings beforehand. The delegate
// hears of the button press after name and password are stored and before the request leaves.
void QZAuthViewController::loginButtonPressed() {
  PUXConfig::sharedConfig()->bDemoLogin = false;
  auto settings = PUXSetting::sharedSetting();
  if (settings->cust3gNo.empty()) {
    showAlertWithTitleMessage("", kCompanyEmpty);
    return;
  }
  if (userNameTextField_->text().empty()) {
    showAlertWithTitleMessage("", authLocalized("USERNAME_CAN_NOT_BLANK"));
    return;
  }
  settings->userName = userNameTextField_->text();
  settings->password = passwordTextField_->text();
  if (auto d = delegate()) d->loginWithLoginButton();
  getTokenWithEId(settings->cust3gNo);
}

void QZAuthViewController::hasReveicedSVNLoginInfo() {
  auto module = DIVadovOduZedorida::getAppDelegate();
  svnLoginItem_ = module->svnLoginItem();
  // Taken once: a refused hand-over must not sign in again by itself.
  module->setSvnLoginItem(nullptr);
  // Without an item the settings stay untouched, and the request below runs with the name and
  // password they already hold. With one, both must be written first, because getTokenWithEId
  // reads them at once.
  if (svnLoginItem_) {
    auto settings = PUXSetting::sharedSetting();
    settings->userName = authText(svnLoginItem_->userName);
    settings->password = authText(svnLoginItem_->password);
  }
  getTokenWithEId(std::nullopt);
  PUXConfig::sharedConfig()->isLoginWithOpenAccount = false;
}

// ---- step 1 ----------------------------------------------------------------------

void QZAuthViewController::getTokenWithEId(const std::optional<std::string>& eid) {
  activityViewWithVisibleBlockIsForThirdParty(true, true, false);
  // Each new sign-in gets a fresh count of host retries. The reset belongs here and not in auth(),
  // which runs again for every retry and would otherwise repeat without end.
  authRepeats_ = 0;
  openClient_ = JXOpenSystemClient::initWithTargetAction(
      self(), puxAction(self(), &QZAuthViewController::getTokenDidReceivedResult, "getTokenDidReceived:result:"));
  auto settings = PUXSetting::sharedSetting();
  // The cipher is made from password and user name together, so both settings must belong to the
  // same account at this moment. If no cipher results, an empty string is sent.
  const std::string cipher = AlgorithmHelper::des_EncryptKey(settings->password, settings->userName).value_or("");
  // A missing company id goes out as an empty string. The answer can then be a list of companies,
  // and companyDidSelectWithCompany runs this step again with the chosen id.
  openClient_->loginWithCust3gNoUserNamePasswordAppClientIdDeviceIdDeviceType(
      eid.value_or(""), settings->userName, cipher, std::string(kAppClientId),
      UIDevice_Additions::uniqueDeviceIdentifier(), platform::device::Device::currentDevice().model());
}

void QZAuthViewController::getTokenDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                    const PUXConnectResult& result) {
  // Both early exits leave openClient_ in place; the next getTokenWithEId replaces it.
  // showGetTokenError takes down the activity view.
  if (!client || client->hasError()) {
    showGetTokenError(client ? client->errorMessage() : std::string(qz_sign_in::kFormatError));
    return;
  }
  if (!result.envelope) {
    showGetTokenError(qz_sign_in::kFormatError);
    return;
  }
  openClient_.reset();
  auto invite = QZLinkInviteConfig::sharedInstance();
  const Value& data = result.envelope->data();
  const Value* openId = data.is_object() ? platform::find(data, "openId") : nullptr;
  // The invitation takes over here: it receives the openId and the whole answer, and this
  // controller as delegate, so that inviteFinishedBecauseOfAlreadyInCompany can start the sign-in
  // again with a company id. Nothing else runs in the meantime, so the activity view has to come
  // down first.
  if (invite->isExistInvite() && openId && openId->is_string() && !openId->get<std::string>().empty()) {
    invite->setOpenId(openId->get<std::string>());
    invite->setExtraInfo(result.envelope);
    invite->setDelegate(std::static_pointer_cast<QZLinkInviteDelegate>(self()));
    activityViewWithVisibleBlockIsForThirdParty(false, true, false);
    invite->goToInviteFormType(2);
    return;
  }
  loginWithResultData(result.envelope);
}

// Takes an envelope that has already arrived. It is wrapped as a result without a connection
// error, so that the ordinary answer reader can be used on it.
void QZAuthViewController::loginWithResultData(const std::shared_ptr<PUXResultDataModel>& envelope) {
  PUXConnectResult wrapped;
  wrapped.envelope = envelope;
  auto answer = qz_sign_in::readOpenLoginAnswer(false, "", wrapped);
  if (answer.kind == qz_sign_in::OpenLoginAnswer::kUser) {
    auto user = answer.user;
    auto token = QZAuthToken::initWithKeySecret(user->oauthToken(), user->oauthTokenSecret());
    // The block holds the user strongly, since no other member keeps it yet, and the controller
    // weakly, so a screen closed in the meantime is not kept alive.
    std::weak_ptr<QZAuthViewController> weak = self();
    QZDudizLoginService::signInTokenFinishBlock(token, [weak, user](bool succeeded, const std::optional<std::string>&) {
      if (auto s = weak.lock()) s->tokenSignInFinished(user, succeeded);
    });
    return;
  }
  // Reached only when no user came back. In the user case the activity view stays up, because the
  // sign-in carries on in tokenSignInFinished.
  activityViewWithVisibleBlockIsForThirdParty(false, true, false);
  if (answer.kind == qz_sign_in::OpenLoginAnswer::kChooseCompany) {
    gotoCompanyChoseViewWithData(envelope->data());
    return;
  }
  showGetTokenError(answer.alert);
}

// The flag speaks for the microblog side alone. When it is false the community database, the
// account list and the avatar are left out, and the rest of the sign-in runs as usual.
void QZAuthViewController::tokenSignInFinished(const std::shared_ptr<UserDataModel>& user, bool succeeded) {
  if (!succeeded) platform::log::warning(kAuthTag, "the microblog sign-in failed; the IM sign-in goes on");
  // Opening (and on first use setting up) the company's microblog database
  // and the user's IM database takes longer than a turn of the main loop
  // may: both open on a background queue, the road goes on on main.
  std::weak_ptr<QZAuthViewController> weak = self();
  // The two stores are apart: they open side by side, and the road goes on
  // when the later of them is open.
  auto continueRoad = [weak, user, succeeded] {
    // The store that finishes last calls this from a background queue, but the code below touches
    // views and the shared settings, so it moves to the main queue.
    platform::dispatch::mainQueue().async([weak, user, succeeded] {
      auto s = weak.lock();
      if (!s) return;
      if (succeeded) {
        auto& users = authUserManager();
        // Must be taken before the next line clears the manager's user; otherwise there would be
        // nothing to set again or to read the avatar from.
        auto current = users.currentUser();
        users.setCurrentUser(nullptr);
        users.setCurrentUser(current);
        // Stored under the name used for the request, which is also the key viewDidAppear searches
        // by for a re-login.
        s->storeToLoggedInUserAndAvatarURL(PUXSetting::sharedSetting()->userName,
                                           current ? current->profileImageUrl : std::nullopt);
        s->_loadAvatar();
      }
      // The user and the company id are stored before authOrLoginBtn moves on, because auth()
      // sends cust3gNo and login() takes its token from this user.
      PUXConfig::sharedConfig()->setUser(user);
      PUXSetting::sharedSetting()->cust3gNo = authText(user->eid());
      s->authOrLoginBtn();
      JXSetting::sharedSetting()->setOpenIdEId(authText(user->openId()), authText(user->eid()));
    });
  };
  // Holds the number of stores still to open. fetch_sub returns the value before subtracting:
  // starting from 2, the first store sees 2 and stops, the second sees 1 and goes on, in whichever
  // order they finish. The start value must match the number of blocks queued below, or the
  // sign-in would go on too early or not at all. It is shared because the blocks outlive this
  // method.
  auto opening = std::make_shared<std::atomic<int>>(succeeded ? 2 : 1);
  auto opened = [opening, continueRoad] {
    if (opening->fetch_sub(1) == 1) continueRoad();
  };
  if (succeeded)
    platform::dispatch::globalQueue().async([user, opened] {
      QZDBManager::sharedDBManager().tryConnectToCommunity(user->eid());
      opened();
    });
  platform::dispatch::globalQueue().async([user, opened] {
    JXDataBaseDao::sharedDatabaseDaoInstance()->setOpenIdEId(authText(user->openId()), authText(user->eid()));
    opened();
  });
}

void QZAuthViewController::gotoCompanyChoseViewWithData(const Value& data) {
  // Null data ends the step without a message. Other data that is not an object is read as an
  // empty dictionary, which leaves the company list to decide below.
  if (data.is_null()) return;
  auto list = JXOpenCompanyListDataModel::initWithDictionary(data.is_object() ? data : Value::object());
  const auto& companies = list->companys();
  const size_t count = companies ? companies->size() : 0;
  // Two or more companies need a choice, a single one is taken without asking, and none leads to
  // creating one.
  if (count >= 2) {
    auto chooser = QZCompanyChoseViewController::init();
    chooser->setDataModel(list);
    chooser->setDelegate(std::static_pointer_cast<JXCompanyDelegate>(self()));
    presentFlow(chooser, false);
    return;
  }
  if (count == 1) {
    companyDidSelectWithCompany(companies->front());
    return;
  }
  gotoCompanyCreateView();
}

// Runs step 1 a second time, now with a company id; the name and password are still in the
// settings from the first round. A null company clears the id and the name, and the request goes
// out without a company.
void QZAuthViewController::companyDidSelectWithCompany(const std::shared_ptr<JXOpenCompanyDataModel>& company) {
  auto settings = PUXSetting::sharedSetting();
  settings->cust3gNo = company ? company->companyId() : "";
  settings->customerName = company ? company->companyName() : "";
  getTokenWithEId(settings->cust3gNo);
  PUXConfig::sharedConfig()->isLoginWithOpenAccount = loginType_ != kJobNumberLogin;
}

// ---- step 3 ----------------------------------------------------------------------

void QZAuthViewController::auth() {
  activityViewWithVisibleBlockIsForThirdParty(true, true, false);
  // The client is kept between calls, so a retry from authDidReceivedResult goes through the same
  // object. The activity call above has no effect then, as the view is already showing.
  if (!cloudClient_)
    cloudClient_ = TesselClient::initWithTargetAction(
        self(), puxAction(self(), &QZAuthViewController::authDidReceivedResult, "authDidReceived:result:"));
  auto settings = PUXSetting::sharedSetting();
  cloudClient_->authWithCust3gNoUserName(settings->cust3gNo, settings->userName);
}

void QZAuthViewController::authDidReceivedResult(const std::shared_ptr<TesselClient>& client,
                                                const PUXConnectResult& result) {
  // Host errors are dealt with before the answer is read, since there is none to read.
  if (client && client->connectedHostError()) {
    if (client->connectedByDomain()) {
      // The built-in host: go on with the server address of an earlier sign-in.
      login();
      return;
    }
    // The counter limits the repeats, not the attempts: with a limit of 2 there would be three
    // requests, the first one and two repeats. After that the client's own message is shown.
    if (authRepeats_ < kMaxAuthRepeats) {
      ++authRepeats_;
      auth();
      return;
    }
    showAuthError(client->errorMessage());
    return;
  }
  auto answer = qz_sign_in::readCloudAuthAnswer(!client || client->hasError(), client ? client->errorMessage() : "", result);
  switch (answer.kind) {
    case qz_sign_in::CloudAuthAnswer::kAlert:
      showAuthError(answer.alert);
      return;
    case qz_sign_in::CloudAuthAnswer::kUpgrade: {
      activityViewWithVisibleBlockIsForThirdParty(false, true, false);
      // Kept in a member because the alert reports back only its tag and a button index. The alert
      // has no cancel button, so whichever button is pressed leads to this address.
      setIosURL(answer.iosURL);
      auto alert = platform::ui::AlertView::initWithTitleMessage(
          "", answer.alert, std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()), std::nullopt,
          {kUpgradeTitle});
      alert->setTag(kUpgradeAlertTag);
      alert->show();
      return;
    }
    // What the user is told is left to the delegate, so without one the sign-in just stops here.
    case qz_sign_in::CloudAuthAnswer::kInstructions:
      activityViewWithVisibleBlockIsForThirdParty(false, true, false);
      if (auto d = delegate()) d->instructionsWhenDeviceStateError(answer.instructions);
      return;
    case qz_sign_in::CloudAuthAnswer::kProceed:
      break;
  }
  // Of the four kinds only kProceed leaves the switch, and it is the one for which auth has to be
  // filled in.
  const auto& a = *answer.auth;
  auto settings = PUXSetting::sharedSetting();
  auto config = PUXConfig::sharedConfig();
  if (auto user = config->user()) settings->customerName = authText(user->companyName());
  settings->setParams(a.params());
  // login() refuses to start with an empty url, so the address from this answer must be stored
  // before that call.
  settings->setUrl(a.url());
  settings->jxOpen = a.jxOpen();
  config->loginUser = a.loginUser();
  config->appId = a.appId();
  config->instanceName = a.instanceName();
  config->updateConfig4Param();
  (void)config->saveConfig();
  PUXConnect::setUAWithAppIdName(a.appId(), a.instanceName());
  // The answer comes back through loginDidReceivedResult, so the caching below does not wait for
  // it and takes place even if step 4 fails afterwards.
  login();
  // What the microblog side keeps for its silent re-sign-in, and the
  // remembered name and password (the password only in the credential store).
  authUserManager().setVerifyCache({{"eid", config->user() ? authText(config->user()->eid()) : ""},
                                    {"userName", settings->userName},
                                    {"password", settings->password}});
  auto session = QZSession::globalSession();
  session->savePropertyForKeyStoreToMemoryCache(Value(userNameTextField_->text()), QZSession::kCurrentUserNameKey, true);
  session->savePropertyForKeyStoreToMemoryCache(Value(passwordTextField_->text()), QZSession::kCurrentUserPasswordKey,
                                                true);
  authUserManager().storeUserData();
}

void QZAuthViewController::signedTOS(bool signedTerms) {
  if (signedTerms) startAuth();
}

// ---- step 4 ----------------------------------------------------------------------

void QZAuthViewController::login() {
  auto settings = PUXSetting::sharedSetting();
  // login() also runs after a host error, counting on the address of an earlier sign-in. If there
  // has been none, the address is empty and the step ends here with an alert.
  if (settings->url().empty()) {
    showAlertWithTitleMessage("", authLocalized("LOGIN_FAIL_SERVER_EXCEPTION"));
    activityViewWithVisibleBlockIsForThirdParty(false, true, false);
    return;
  }
  tokenClient_ = OVRServerClient::initWithTargetAction(
      self(), puxAction(self(), &QZAuthViewController::loginDidReceivedResult, "loginDidReceived:result:"));
  auto config = PUXConfig::sharedConfig();
  // Uses the token of the user that tokenSignInFinished put into the config; without a user an
  // absent token is passed.
  tokenClient_->authTokenWithTokenAppClientIdDeviceIdDeviceToken(config->user() ? config->user()->token() : std::nullopt,
                                                                 std::string(kAppClientId),
                                                                 UIDevice_Additions::uniqueDeviceIdentifier(),
                                                                 config->deviceToken);
}

void QZAuthViewController::loginDidReceivedResult(const std::shared_ptr<OVRServerClient>& client,
                                                 const PUXConnectResult& result) {
  auto answer = qz_sign_in::readTokenAnswer(!client || client->hasError(), client ? client->errorMessage() : "", result);
  if (!answer.ok) {
    // The delegate hears of the failure before the alert appears, and gets the envelope only if
    // the reader says the refusal came with one, otherwise null.
    if (auto d = delegate()) d->loginFailed(answer.failedWithEnvelope ? result.envelope : nullptr);
    showLoginError(answer.alert);
    return;
  }
  activityViewWithVisibleBlockIsForThirdParty(false, true, false);
  auto settings = PUXSetting::sharedSetting();
  settings->accessToken = answer.login->accessToken();
  auto d = delegate();
  // Must run before saveLastAccount, which overwrites the stored openId that hasChangedAccount
  // compares with. The other way round the account would be compared with itself and the change
  // would be missed.
  if (hasChangedAccount() && d) d->loginByChangeAccount();
  saveLastAccount();
  settings->hasFinishLogin = true;
  (void)settings->saveSetting();
  auto config = PUXConfig::sharedConfig();
  // The tokens and the home page are stored and saved before loginFinished, so that the delegate
  // finds them in the shared config when it takes over.
  config->ssoToken = answer.login->ssoToken();
  config->loginToken = answer.login->loginToken();
  config->homePage = answer.login->homePage();
  (void)config->saveConfig();
  platform::log::info(kAuthTag, iBrenxLogin::signedInLogLine());
  // The sign-in is already saved at this point. Without a delegate only the hand-over and the
  // usage event are left out.
  if (!d) return;
  d->loginFinished(result.envelope);
  if (loginType_ == kPushedPasswordLogin) return;
  QZEventAnalysis::eventAttributes("login_ok", Value{{"type", loginType_ == kJobNumberLogin ? "邮箱" : "手机号"}});
}

// A missing stored id or a missing user counts as a change, so the first sign-in on a device
// reports one as well.
bool QZAuthViewController::hasChangedAccount() const {
  auto stored = platform::UserDefaults::standardUserDefaults()->stringForKey(kLastOpenIdKey);
  auto user = PUXConfig::sharedConfig()->user();
  return !stored || !user || *stored != authText(user->openId());
}

void QZAuthViewController::saveLastAccount() {
  auto user = PUXConfig::sharedConfig()->user();
  auto defaults = platform::UserDefaults::standardUserDefaults();
  // Without a user an empty id is stored, and the next sign-in that has an openId then counts as a
  // change.
  defaults->setObjectForKey(Value(user ? authText(user->openId()) : ""), kLastOpenIdKey);
  defaults->synchronize();
}

// True only while the flag set by finishBindEmail is absent or zero and no address is known. A
// missing user counts as having no address.
bool QZAuthViewController::shouldBindEmail() const {
  if (PUXSetting::sharedSetting()->bindEmailFlag) return false;
  auto user = PUXConfig::sharedConfig()->user();
  return !user || authText(user->email()).empty();
}

namespace {
// The alert of a failed step goes with the screen; its line, naming the
// step, stays in the terminal.
void signInFailureAlert(QZAuthViewController& screen, const std::string& step, const std::string& text) {
  platform::log::warning(kAuthTag, step + text);
  // Comes before the alert, so that the screen is usable again once the alert is closed.
  screen.activityViewWithVisibleBlockIsForThirdParty(false, true, false);
  platform::ui::AlertView::initWithTitleMessage("", text, {}, std::string(QZAuthViewController::kOkTitle), {})->show();
}
}  // namespace

void QZAuthViewController::showGetTokenError(const std::string& text) {
  signInFailureAlert(*this, "the sign-in was refused: ", text);
}
void QZAuthViewController::showAuthError(const std::string& text) {
  signInFailureAlert(*this, "the cloud authentication failed: ", text);
}
void QZAuthViewController::showLoginError(const std::string& text) {
  signInFailureAlert(*this, "the IM sign-in failed: ", text);
}

void QZAuthViewController::alertNotFoundCompany() {
  auto alert = platform::ui::AlertView::initWithTitleMessage(
      "", kNoCompanyPrompt, std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()), std::string("取消"),
      {kOkTitle});
  // By this tag alertViewClickedButtonAtIndex knows that the confirming button leads to
  // gotoCompanyCreateView, while cancelling leaves the screen as it is.
  alert->setTag(kNoCompanyAlertTag);
  alert->show();
}

// ---- hand-backs ------------------------------------------------------------------

void QZAuthViewController::companyDidSelectCompany(QZCompanyChoseViewController&,
                                                  const std::shared_ptr<JXOpenCompanyDataModel>& company) {
  // Without a presented page there is nothing to close, and the report is ignored.
  if (!verifyNav_) return;
  std::weak_ptr<QZAuthViewController> weak = self();
  // The sign-in goes on in the completion, when the chooser is gone, because the next step may
  // present an alert or another page from this controller, which does not work in the middle of a
  // dismissal.
  verifyNav_->dismissViewControllerAnimatedCompletion(true, [weak, company] {
    auto s = weak.lock();
    if (!s) return;
    s->companyDidSelectWithCompany(company);
    s->verifyNav_.reset();
  });
}

void QZAuthViewController::companyDidCreateCompany(QZCompanyChoseViewController& chooser,
                                                  const std::shared_ptr<JXOpenCompanyDataModel>& company) {
  // A company just created is signed in to in the same way as one picked from the list.
  companyDidSelectCompany(chooser, company);
}

void QZAuthViewController::authViewConfirmPwd() {
  if (!verifyNav_) return;
  std::weak_ptr<QZAuthViewController> weak = self();
  verifyNav_->dismissViewControllerAnimatedCompletion(true, [weak] {
    auto s = weak.lock();
    if (!s) return;
    // The presented page must have left the name and password in PUXSetting, as getTokenWithEId
    // below reads them from there. The visible fields are filled only to match; the name is put
    // into its field for the phone login alone.
    auto settings = PUXSetting::sharedSetting();
    if (!s->passwordTextField_->isHidden()) s->passwordTextField_->setText(settings->password);
    if (!s->userNameTextField_->isHidden() && s->loginType_ == kPhoneNumberLogin)
      s->userNameTextField_->setText(settings->userName);
    s->getTokenWithEId(std::nullopt);
    PUXConfig::sharedConfig()->isLoginWithOpenAccount = true;
    s->verifyNav_.reset();
  });
}

void QZAuthViewController::finishBindEmail() {
  if (!verifyNav_) return;
  std::weak_ptr<QZAuthViewController> weak = self();
  verifyNav_->dismissViewControllerAnimatedCompletion(true, [weak] {
    auto s = weak.lock();
    if (!s) return;
    // Dropped before the delegate is called, so the controller no longer refers to the closed page
    // while the delegate takes over.
    s->verifyNav_.reset();
    if (auto d = s->delegate()) d->loginFinished(s->finishResultModel_);
    auto settings = PUXSetting::sharedSetting();
    // With the flag set, shouldBindEmail answers false from now on, also after a restart, because
    // the settings are saved.
    settings->bindEmailFlag = 1;
    (void)settings->saveSetting();
  });
}

void QZAuthViewController::inviteFinishedBecauseOfAlreadyInCompany(const std::optional<std::string>& companyId) {
  getTokenWithEId(companyId);
  // The invite config is a shared instance that outlives this screen, so it is detached as soon as
  // its report has been used.
  QZLinkInviteConfig::sharedInstance()->setDelegate({});
}

// ---- presented flows -------------------------------------------------------------

void QZAuthViewController::presentFlow(const std::shared_ptr<platform::ui::ViewController>& page, bool mailPage) {
  // verifyNav_ is the handle by which goBack and the hand-backs close the page, so at most one
  // flow is tracked at a time. The old one is released before the new one is built.
  verifyNav_.reset();
  std::shared_ptr<platform::ui::NavigationController> nav;
  // The mail page gets its own kind of navigation controller and no back button from here. The
  // other pages get a button wired to goBack.
  if (mailPage) nav = QZNavigationController::initWithRootViewController(page);
  else nav = QZNavigationController2::initWithRootViewController(page);
  if (!mailPage) setUpNavigationItemForViewController(page);
  presentViewControllerAnimatedCompletion(nav, true, {});
  verifyNav_ = nav;
}

void QZAuthViewController::setUpNavigationItemForViewController(const std::shared_ptr<platform::ui::ViewController>& c) {
  if (!c) return;
  auto back = Button::initWithFrame({0, 0, QZNavigationController2::kLeftButtonWidth, QZNavigationController2::kLeftButtonHeight});
  back->setImageForState(platform::ui::Image::imageNamed(QZNavigationController2::kBackImageName),
                         platform::ui::kControlStateNormal);
  back->setImageForState(platform::ui::Image::imageNamed(QZNavigationController2::kBackHighlightedImageName),
                         platform::ui::kControlStateHighlighted);
  // The target is this controller and not the page, because the page is closed through verifyNav_,
  // which is kept here.
  back->addTargetActionForControlEvents(self(), &QZAuthViewController::goBack, platform::ui::kControlEventTouchUpInside,
                                        "goBack");
  auto space = platform::ui::BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
  // A fixed space of negative width pulls the button towards the left edge. From iOS 7 on the bar
  // keeps a wider margin there, hence -15 instead of -5.
  space->setWidth(UIDevice_Additions::isAboveiOSVersion(7.0f) ? -15 : -5);
  c->navigationItem()->setLeftBarButtonItems({space, platform::ui::BarButtonItem::initWithCustomView(back)});
}

void QZAuthViewController::goBack() {
  if (!verifyNav_) return;
  std::weak_ptr<QZAuthViewController> weak = self();
  verifyNav_->dismissViewControllerAnimatedCompletion(true, [weak] {
    if (auto s = weak.lock()) s->verifyNav_.reset();
  });
}

void QZAuthViewController::gotoPasswordInputView() {
  auto page = QZPwdConfirmViewController::init();
  page->setPwdType(QZPwdConfirmViewController::kEntryMode);
  // With this controller as delegate, the page's authViewConfirmPwd call arrives here, closes the
  // page and starts step 1.
  page->setDelegate(std::static_pointer_cast<QZLoginPwdConfirmDelegate>(self()));
  presentFlow(page, false);
}

void QZAuthViewController::gotoRegisterView() {
  auto page = QZPhoneInputViewController::init();
  page->setType(QZPhoneInputViewController::kSignUp);
  page->setDelegate(std::static_pointer_cast<QZLoginPwdConfirmDelegate>(self()));
  presentFlow(page, false);
}

void QZAuthViewController::gotoFindPasswordView() {
  auto page = QZPhoneInputViewController::init();
  // The same page serves registration and a forgotten password; the type set here is what tells
  // the two apart.
  page->setType(QZPhoneInputViewController::kFindPassword);
  page->setDelegate(std::static_pointer_cast<QZLoginPwdConfirmDelegate>(self()));
  presentFlow(page, false);
}

void QZAuthViewController::gotoCodeConfirmView() {
  auto page = QZCodeConfirmViewController::init();
  page->setIsRegister(true);
  page->setShouldResetTimer(true);
  // The same full number that startGetPhoneCode sent, so the page deals with the number the code
  // went to.
  page->setPhoneNumber(JXOpenConfig::sharedConfig()->longPhoneNumber());
  page->setDelegate(std::static_pointer_cast<QZLoginPwdConfirmDelegate>(self()));
  presentFlow(page, false);
}

void QZAuthViewController::gotoBindEmailView() {
  auto page = QZBindEmailViewController::init();
  page->setDelegate(std::static_pointer_cast<QZBindEmailViewControllerDelegate>(self()));
  presentFlow(page, true);
}

// ---- display ---------------------------------------------------------------------

void QZAuthViewController::activityViewWithVisibleBlockIsForThirdParty(bool visible, bool block, bool thirdParty) {
  // Asking for the state already shown does nothing. So getTokenWithEId and auth() can both switch
  // the view on without stacking a second blocking view, and a single switch-off ends it.
  if (visible == activityVisible_) return;
  if (!view()) return;
  if (!activityView_) {
    const Rect b = view()->bounds();
    activityView_ = QZActivityIndicatorView::initWithFrame({(b.size.width - 160) / 2, (b.size.height - 100) / 2 - 50, 160, 100});
    activityView_->setAlpha(0);
    view()->addSubview(activityView_);
  }
  activityVisible_ = visible;
  if (visible) {
    // The blocking view covers the whole screen and catches touches while a request runs. It is
    // inserted directly below the indicator, which therefore stays visible on top of it.
    if (block) {
      blockView_ = View::initWithFrame(view()->bounds());
      blockView_->setBackgroundColor(authGrey(145, 0.35));
      blockView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
      view()->insertSubviewBelowSubview(blockView_, activityView_);
    }
    // Only a third-party sign-in gets a text. For the others the shade and the turning avatar are
    // the sign of activity.
    if (thirdParty) activityView_->showInfo(true, authLocalized("SIGNINING..."));
    if (avatarView_) avatarView_->rotate();
  } else {
    // Null when the view was shown without blocking, hence the check.
    if (blockView_) blockView_->removeFromSuperview();
    blockView_.reset();
    activityView_->hide(true);
    if (avatarView_) avatarView_->stopRotate();
  }
}

std::shared_ptr<platform::ui::AlertView> QZAuthViewController::showAlertWithTitleMessage(const std::string& title,
                                                                                         const std::string& message) {
  // The message itself decides on the second button: only the exact localized text of this key
  // adds the one for resetting the password, so a caller has to pass that string unchanged.
  const bool failDetails = message == authLocalized("SIGN_IN_DID_FAIL_DETAILS");
  auto alert = platform::ui::AlertView::initWithTitleMessage(
      title, message, std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()),
      failDetails ? authLocalized("CANCEL") : authLocalized("OKAY"),
      failDetails ? std::vector<std::string>{authLocalized("SIGN_IN_RESET_PASSWORD")} : std::vector<std::string>{});
  // Not the upgrade alert's tag: closing one of these never opens the
  // download page kept from an earlier answer.
  alert->setTag(kScreenAlertTag);
  alert->show();
  return alert;
}

void QZAuthViewController::showPromptWithTitleMessageRetry(const std::string& title, const std::string& message,
                                                          bool retry) {
  auto alert = platform::ui::AlertView::initWithTitleMessage(
      title, message, {}, authLocalized("OKAY"), retry ? std::vector<std::string>{authLocalized("RETRY")} : std::vector<std::string>{});
  alert->setTag(kPromptAlertTag);
  alert->show();
}

void QZAuthViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // Many alerts share this delegate, so the tag tells which one has answered. An alert that needs
  // a follow-up must have both a tag and a case here. The upgrade case ignores the index, since
  // that alert has no cancel button.
  switch (alert.tag()) {
    case kUpgradeAlertTag:
      if (iosURL_ && !iosURL_->empty()) platform::ui::Application::sharedApplication().openURL(*iosURL_);
      return;
    case kNoCompanyAlertTag:
      if (index != alert.cancelButtonIndex()) gotoCompanyCreateView();
      return;
    case kSmsConfirmAlertTag:
      if (index != alert.cancelButtonIndex()) startGetPhoneCode();
      return;
    default:
      return;
  }
}

void QZAuthViewController::startLoadingInvitedInfo() {
  // Built once. On later calls only the animation starts again, which also keeps the avatar from
  // being shrunk a second time.
  if (!invitedView_) {
    // The invitation covers the area from the top of the content down to the user name field,
    // leaving the fields below usable.
    const double bottom = userNameTextField_->frame().y();
    invitedView_ = View::initWithFrame({0, 0, contentView_->bounds().size.width, bottom});
    invitedView_->setBackgroundColor(Color::clearColor());
    auto letter = platform::ui::ImageView::initWithImage(platform::ui::Image::imageNamed("invite_img_letterpic"));
    letter->setCenter(avatarView_->center());
    invitedView_->addSubview(letter);
    const double underImage = letter->frame().maxY() + 5;
    auto inviter = Label::initWithFrame({0, underImage, invitedView_->bounds().size.width, 21});
    // The tags are how the answer's block finds the two labels again, as no members are kept for
    // them.
    inviter->setTag(kInviterLabelTag);
    inviter->setTextColor(Color::whiteColor());
    inviter->setFont(Font::systemFontOfSize(14));
    inviter->setTextAlignment(platform::ui::TextAlignment::Center);
    inviter->setBackgroundColor(Color::clearColor());
    invitedView_->addSubview(inviter);
    auto company = Label::initWithFrame({0, underImage + 21, invitedView_->bounds().size.width, 30});
    company->setTag(kInviteCompanyLabelTag);
    company->setTextColor(Color::whiteColor());
    company->setFont(Font::boldSystemFontOfSize(15));
    company->setTextAlignment(platform::ui::TextAlignment::Center);
    company->setBackgroundColor(Color::clearColor());
    invitedView_->addSubview(company);
    contentView_->addSubview(invitedView_);
    const Rect a = avatarView_->frame();
    // Shrinks the avatar to three quarters around its own centre: 113 becomes 84.75, and the
    // origin moves by 14.125 in each direction.
    avatarView_->setFrame({a.x() + a.width() * 0.125, a.y() + a.height() * 0.125, a.width() * 0.75, a.height() * 0.75});
  }
  // The invitation was added on top of the avatar, and its letter image has the same centre, so
  // the avatar has to be raised above it.
  contentView_->bringSubviewToFront(avatarView_);
  avatarView_->setAvatarImageURL(std::nullopt);
  avatarView_->rotate();
  nameLabel_->setHidden(true);
}

void QZAuthViewController::endLoadingInvitedInfo() { avatarView_->stopRotate(); }

void QZAuthViewController::invitedByPersonChannelWithTokenToCompany(const std::string& token,
                                                                    const std::string& companyId) {
  // Comes before the request because the completion block writes into the labels this call
  // creates.
  startLoadingInvitedInfo();
  auto query = QZQuery::query();
  query->setParameterStringValue("token", token);
  query->setParameterStringValue("marnoke_invite_eid", companyId);
  const std::string url = QZDudizServicesContext::defaultContext()->serverBaseURL() + "/invite/c/getUserByToken";
  std::weak_ptr<QZAuthViewController> weak = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string("/network/:getInvitePersonInfo"), query,
      [url](const QZServiceActionInvoker::Ptr& invoker) { invoker->resetRequestURL(url); },
      [weak](const std::any& results, const std::shared_ptr<QZRequestWrapper>&, const std::shared_ptr<QZResponseWrapper>&) {
        auto s = weak.lock();
        if (!s) return;
        // The pointer form of any_cast yields null for a result of another type instead of
        // throwing, so an unexpected answer ends up in the failure path.
        const auto* value = std::any_cast<Value>(&results);
        const Value* success = value && value->is_object() ? platform::find(*value, "success") : nullptr;
        const Value* data = value && value->is_object() ? platform::find(*value, "data") : nullptr;
        if (success && success->is_boolean() && success->get<bool>() && data && data->is_object() && s->invitedView_) {
          // A missing key or a value that is not a string is read as an empty text, so incomplete
          // data still fills the labels.
          auto text = [&](const char* key) {
            const Value* v = platform::find(*data, key);
            return v && v->is_string() ? v->get<std::string>() : std::string();
          };
          if (auto l = std::dynamic_pointer_cast<Label>(s->invitedView_->viewWithTag(kInviterLabelTag)))
            l->setText(text("username") + kInvitedSuffix);
          if (auto l = std::dynamic_pointer_cast<Label>(s->invitedView_->viewWithTag(kInviteCompanyLabelTag)))
            l->setText(text("companyName"));
          if (!text("photoPath").empty()) s->avatarView_->setAvatarImageURL(text("photoPath"));
        }
        // Runs after a failure as well; otherwise the avatar would go on turning.
        s->endLoadingInvitedInfo();
      });
}

// ---- keyboard --------------------------------------------------------------------

void QZAuthViewController::keyboardWillShow(const Value& info) {
  // The observers are registered in the factory, so a keyboard can be announced before the view is
  // loaded or while it is in no window.
  if (!isViewLoaded() || !view()->window()) return;
  const Rect begin = platform::ui::rectValue(platform::find(info, platform::ui::kKeyboardFrameBeginUserInfoKey)
                                                 ? info[platform::ui::kKeyboardFrameBeginUserInfoKey]
                                                 : Value());
  const Rect end = platform::ui::rectValue(platform::find(info, platform::ui::kKeyboardFrameEndUserInfoKey)
                                               ? info[platform::ui::kKeyboardFrameEndUserInfoKey]
                                               : Value());
  const double windowBottom = view()->window()->bounds().size.height;
  // A start above the window's bottom edge means the keyboard was already up and is only changing
  // its size or kind. The content keeps the shift it has.
  if (begin.y() < windowBottom) return;
  // Nothing moves if the keyboard fits below the sign-in button. In a view 568 high the phone
  // login's button ends at 376.5, which leaves 191.5, so a keyboard 216 high needs a shift.
  const double room = view()->bounds().size.height - signInBtn_->frame().maxY();
  if (end.height() <= room) return;
  // The target is the lower edge of the link row, not of the button. In the same example it lies
  // at 415.5 and the keyboard begins at 352, which gives 63.5 before the correction below.
  double shift = forgetPasswordBtn_->frame().maxY() - (view()->bounds().size.height - end.height());
  if (!UIDevice_Additions::isRunningOveriPhone5()) {
    // When isRunningOveriPhone5() is false the shift changes by -10 for the job-number login and
    // by +27 for the others. iOS 7 adds 19, which makes 9 and 46, so the example's 63.5 ends at
    // 109.5.
    shift += loginType_ == kJobNumberLogin ? 27 - 37 : 27;
    if (UIDevice_Additions::isAboveiOSVersion(7.0f)) shift += 19;
  }
  // A negative shift would push the content down instead of up.
  if (shift <= 0) return;
  contentOffsetY_ = shift;
  Rect f = contentView_->frame();
  // The offset is absolute and not added to the present one, so a repeated notification does not
  // move the content further.
  contentView_->setFrame({f.x(), -shift, f.width(), f.height()});
  tapGestureRecognizer_->setEnabled(true);
}

void QZAuthViewController::keyboardWillHide(const Value&) {
  // Can be null because the observer exists before viewDidLoad has built the content; the
  // recognizer below is checked for the same reason.
  if (!contentView_) return;
  Rect f = contentView_->frame();
  contentView_->setFrame({f.x(), 0, f.width(), f.height()});
  contentOffsetY_ = 0;
  if (tapGestureRecognizer_) tapGestureRecognizer_->setEnabled(false);
}

// ---- text fields -----------------------------------------------------------------

bool QZAuthViewController::textFieldShouldBeginEditing(TextField& field) {
  // The hint lives in the left view. It is emptied and narrowed to 15 points so that the text
  // starts near the edge; the phone field keeps 55 points, the width of phoneLable_, which then
  // appears in that gap.
  auto left = std::dynamic_pointer_cast<Label>(field.leftView());
  if (left) {
    const bool phoneField = &field == userNameTextField_.get() && loginType_ == kPhoneNumberLogin;
    left->setFrame({0, 0, phoneField ? 55.0 : 15.0, kAuthViewControllerFieldHeight});
    left->setText("");
    field.setLeftView(left);
    if (phoneField && phoneLable_) {
      phoneLable_->setHidden(false);
      field.bringSubviewToFront(phoneLable_);
    }
  }
  return true;
}

bool QZAuthViewController::textFieldShouldEndEditing(TextField& field) {
  // A filled field keeps its narrow left view. An empty one gets a newly built hint, because the
  // old label lost its text when editing began, and the country label is hidden again so that it
  // does not cover the hint.
  if (!field.text().empty()) return true;
  if (&field == userNameTextField_.get()) {
    field.setLeftView(hintLabel(loginType_ == kJobNumberLogin ? kJobNumberHint : kPhoneHint, false));
    if (phoneLable_) phoneLable_->setHidden(true);
  } else {
    field.setLeftView(hintLabel(kPasswordHint, false));
  }
  return true;
}

bool QZAuthViewController::textFieldShouldReturn(TextField& field) {
  // The key leads on to the password only if that field is visible. Otherwise, as in the phone
  // login, it closes the keyboard.
  if (&field == userNameTextField_.get() && !passwordTextField_->isHidden()) passwordTextField_->becomeFirstResponder();
  else field.resignFirstResponder();
  return true;
}

bool QZAuthViewController::textFieldShouldChangeCharactersInRangeReplacementString(TextField& field,
                                                                                  platform::ui::Range16 range,
                                                                                  const std::string& text) {
  if (&field != userNameTextField_.get()) return true;
  // The platform's range counts UTF-16 units, while the field's text is UTF-8, so the edit is
  // worked out in UTF-16. Position and length are clamped: with 5 units, a location of 4 and a
  // length of 3 replace just the last unit.
  std::u16string current = platform::text::toUtf16(field.text());
  const size_t at = std::min<size_t>(range.location, current.size());
  const size_t len = std::min<size_t>(range.length, current.size() - at);
  current.replace(at, len, platform::text::toUtf16(text));
  if (!current.empty()) {
    // Read the avatar of the name as it will be.
    const std::string before = field.text();
    // _loadAvatar reads the field, which does not contain the edit yet, so the new text is put in
    // for the lookup alone. It has to be taken out again, because returning true makes the
    // platform apply the edit itself, and the typed character would otherwise appear twice.
    field.setText(platform::text::fromUtf16(current));
    _loadAvatar();
    field.setText(before);
  }
  return true;
}

// ---- signed-in accounts ----------------------------------------------------------

void QZAuthViewController::retrieveLoggedInUsers() {
  // Read once per controller. From then on the list in memory is the one that is changed and
  // written back.
  if (userList_) return;
  // The re-login has a list of its own; the other types read either the phone accounts or the
  // job-number accounts.
  auto all = loginType_ == kReLogin ? QZLoggedInUser::retrieveLoggedInUsers()
                                    : QZLoggedInUser::getLoggedInUsersIsPhone(loginType_ != kJobNumberLogin);
  // Created before the null check, so a store without data leaves an empty list and not a null
  // one.
  userList_ = std::make_shared<QZLoggedInUser::Users>();
  if (!all) return;
  for (const auto& u : *all) {
    if (static_cast<int>(userList_->size()) >= kShownAccounts) break;
    // Null entries are dropped here, which is why the loops over userList_ can dereference each
    // account without a check.
    if (u) userList_->push_back(u);
  }
}

// No value can mean either an unknown name or a known account without a picture. Callers treat
// both alike and keep the avatar they have.
std::optional<std::string> QZAuthViewController::fetchLoggedInUserAvatarURLWithUserName(const std::string& name) const {
  if (!userList_) return std::nullopt;
  for (const auto& u : *userList_)
    if (u->identifier == name) return u->avatarURL;
  return std::nullopt;
}

namespace {
// Chooses the store by the same rule as retrieveLoggedInUsers, so a list goes back to where it was
// read from. The list is copied, but the account objects in it are shared.
void authStoreAccounts(const std::shared_ptr<QZLoggedInUser::Users>& list, int loginType) {
  auto copy = std::make_shared<QZLoggedInUser::Users>(*list);
  if (loginType == QZAuthViewController::kReLogin) QZLoggedInUser::storeLoggedInUsers(copy);
  else QZLoggedInUser::storeLoggedInUsersIsIphone(copy, loginType != QZAuthViewController::kJobNumberLogin);
}
}  // namespace

void QZAuthViewController::storeToLoggedInUserAndAvatarURL(const std::string& name,
                                                           const std::optional<std::string>& avatarURL) {
  if (name.empty()) return;
  if (!userList_) userList_ = std::make_shared<QZLoggedInUser::Users>();
  bool found = false;
  // The loop does not stop at the first match, so double entries of a name get the same picture.
  // An absent URL also replaces an older one.
  for (const auto& u : *userList_)
    if (u->identifier == name) {
      u->avatarURL = avatarURL;
      found = true;
    }
  if (!found) {
    auto u = QZLoggedInUser::initWithIdentifierLoggedInTimeAndAvatarURL(
        name, static_cast<unsigned>(platform::Clock::current().now()), avatarURL);
    u->isPhone = loginType_ != kJobNumberLogin;
    // A new account goes to the end here and the list is not trimmed, unlike in
    // storeToLoggedInUserList.
    userList_->push_back(u);
  }
  authStoreAccounts(userList_, loginType_);
}

void QZAuthViewController::storeToLoggedInUserList(const std::string& name) {
  if (name.empty()) return;
  if (!userList_) userList_ = std::make_shared<QZLoggedInUser::Users>();
  // A known name leaves the list and its order as they are; using it again does not move it to the
  // front.
  for (const auto& u : *userList_)
    if (u->identifier == name) return;
  auto u = QZLoggedInUser::initWithIdentifierLoggedInTime(
      name, static_cast<unsigned>(platform::Clock::current().now()));
  u->isPhone = loginType_ == kPhoneNumberLogin;
  userList_->insert(userList_->begin(), u);
  // New names go in at the front and five are kept: with five stored, the new one makes six and
  // the last entry drops out.
  if (userList_->size() > 5) userList_->pop_back();
  authStoreAccounts(userList_, loginType_);
}

void QZAuthViewController::removeLoggedInUser(platform::ui::Control& button) {
  if (!userList_ || !tableView_) return;
  int row = -1;
  // The button does not carry its row, so it is looked up among the visible cells by their
  // accessory view. Rows move up after a deletion, so a row number fixed when the cell was made
  // would soon be wrong.
  for (const auto& cell : tableView_->visibleCells())
    if (cell->accessoryView().get() == &button) row = tableView_->indexPathForCell(cell.get()).value_or(platform::ui::IndexPath{0, -1}).row;
  // The row stays -1 if no visible cell owns the button or its cell has no index path.
  if (row < 0 || row >= static_cast<int>(userList_->size())) return;
  // The list has to shrink before the table is told, because the table asks for the new row count
  // during the deletion and expects one row fewer.
  userList_->erase(userList_->begin() + row);
  if (!userList_->empty()) {
    tableView_->deleteRowsAtIndexPathsWithRowAnimation({platform::ui::IndexPath{0, row}},
                                                       platform::ui::TableViewRowAnimation::Fade);
    Rect f = tableView_->frame();
    tableView_->setFrame({f.x(), f.y(), f.width(), kAccountRowHeight * static_cast<double>(userList_->size())});
  } else {
    // With the last account gone there is nothing left to choose from, so the picker closes and
    // the drop-down gives way to the clear button.
    dismissLoggedInUserPicker();
    giveUserNameFieldClearButton();
  }
  authStoreAccounts(userList_, loginType_);
}

void QZAuthViewController::showLoggedInUsernameList() {
  flags_.disableInputFieldsAnimation = true;
  const Rect f = userNameTextField_->frame();
  // The anchor is a strip of zero height directly under the name field; the picker works out its
  // own height from it.
  loggedInUserPickerAnchorRect(true, {f.x(), f.maxY(), f.width(), 0});
}

void QZAuthViewController::dismissLoggedInUserPicker() { loggedInUserPickerAnchorRect(false, {}); }

void QZAuthViewController::loggedInUserPickerAnchorRect(bool open, const Rect& anchor) {
  if (open) {
    // The mask fills the content behind the table, so a tap beside the list closes it. Mask and
    // table are kept after closing and used again the next time.
    if (!userListMaskView_) {
      userListMaskView_ = View::initWithFrame(contentView_->bounds());
      userListMaskView_->setBackgroundColor(Color::clearColor());
      userListMaskView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth |
                                             platform::ui::kAutoresizingFlexibleHeight);
    }
    if (!tableView_) {
      tableView_ = platform::ui::TableView::initWithFrameStyle(anchor, platform::ui::TableViewStyle::Plain);
      tableView_->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(1, 1, 1, 0.5));
      tableView_->layer()->setBorderColor(authGrey(202));
      tableView_->layer()->setBorderWidth(1);
      tableView_->layer()->setCornerRadius(5);
      tableView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth);
      tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self()));
      tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self()));
    }
    // A new recognizer is needed for each opening, because closing removes those on the mask.
    auto tap = platform::ui::TapGestureRecognizer::init();
    tap->addTargetAction(self(), &QZAuthViewController::dismissLoggedInUserPicker, "dismissLoggedInUserPicker:");
    userListMaskView_->addGestureRecognizer(tap);
    // The mask has to go in before the table; the other way round it would lie on top and catch
    // the taps meant for the rows.
    contentView_->addSubview(userListMaskView_);
    contentView_->addSubview(tableView_);
    // Cleared on each opening, so that closing without a choice is not mistaken for one made
    // earlier.
    isPickedUser_ = false;
    tapGestureRecognizer_->setEnabled(false);
    const double wanted = kAccountRowHeight * static_cast<double>(userList_ ? userList_->size() : 0);
    // The table is as high as its rows need, but no higher than the space from the anchor to the
    // bottom of the view. Scrolling is switched on only when the list is cut off.
    const double room = view()->bounds().size.height - anchor.y();
    tableView_->setScrollEnabled(wanted > room);
    tableView_->setFrame({anchor.x(), anchor.y(), anchor.width(), std::min(wanted, room)});
    tableView_->reloadData();
    flags_.signedUsersPickerVisible = true;
    return;
  }
  // Closing a picker that is not open does nothing; otherwise the lines below would move the focus
  // for no reason.
  if (!flags_.signedUsersPickerVisible) return;
  if (userListMaskView_) {
    for (auto& g : userListMaskView_->gestureRecognizers()) userListMaskView_->removeGestureRecognizer(g);
    userListMaskView_->removeFromSuperview();
  }
  if (tableView_) tableView_->removeFromSuperview();
  tapGestureRecognizer_->setEnabled(true);
  flags_.signedUsersPickerVisible = false;
  // Without a choice the focus returns to the name field. After a choice it moves to the password,
  // except in the phone login, where that field is hidden and the keyboard is simply closed.
  if (loginType_ == kPhoneNumberLogin) {
    if (!isPickedUser_) userNameTextField_->becomeFirstResponder();
    else userNameTextField_->resignFirstResponder();
  } else {
    if (!isPickedUser_) userNameTextField_->becomeFirstResponder();
    else passwordTextField_->becomeFirstResponder();
  }
}

// An unknown name or an account without a picture leaves the present avatar in place, so it does
// not flicker away while a name is being typed.
void QZAuthViewController::_loadAvatar() {
  if (!userNameTextField_ || userNameTextField_->text().empty()) return;
  auto url = fetchLoggedInUserAvatarURLWithUserName(userNameTextField_->text());
  if (url && !url->empty()) avatarView_->setAvatarImageURL(url);
}

int QZAuthViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
  return userList_ ? static_cast<int>(userList_->size()) : 0;
}

std::shared_ptr<platform::ui::TableViewCell> QZAuthViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
  auto cell = table.dequeueReusableCellWithIdentifier("Cell");
  // The look and the remove button are set up once per cell. A reused cell already has both, so
  // only the text is set for each row.
  if (!cell) {
    cell = platform::ui::TableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "Cell");
    cell->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(1, 1, 1, 0.5));
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setTextColor(Color::grayColor());
    cell->textLabel()->setFont(Font::systemFontOfSize(15));
    auto image = platform::ui::Image::imageNamed("gray_circle_remove.png");
    const platform::ui::Size size = image ? image->size() : platform::ui::Size{16, 16};
    // The margins match the insets below: 11 + 4 across and 7 + 7 down. An image of 16 by 16 gets
    // a button of 31 by 30, so it keeps its size while the area to tap is larger.
    auto remove = Button::initWithFrame({0, 0, size.width + 15, size.height + 14});
    remove->setImageForState(image, platform::ui::kControlStateNormal);
    remove->setImageEdgeInsets({7, 11, 7, 4});
    remove->addTargetActionForControlEvents(self(), &QZAuthViewController::removeLoggedInUser,
                                            platform::ui::kControlEventTouchUpInside, "removeLoggedInUser:");
    cell->setAccessoryView(remove);
  }
  const size_t row = static_cast<size_t>(indexPath.row);
  if (userList_ && row < userList_->size()) cell->textLabel()->setText(authText((*userList_)[row]->identifier));
  return cell;
}

void QZAuthViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                           const platform::ui::IndexPath& indexPath) {
  if (!userList_ || userList_->empty()) return;
  // A negative row turns into a very large number here, so the one comparison below rejects it
  // too.
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= userList_->size()) return;
  // Must be set before the picker is dismissed, as that call reads it to decide where the focus
  // goes.
  isPickedUser_ = true;
  // Text set from code does not trigger the editing callbacks, so they are called by hand around
  // it. The first clears the hint, and the second finds the field filled and leaves it so, or
  // restores the hint if the account has no identifier.
  textFieldShouldBeginEditing(*userNameTextField_);
  userNameTextField_->setText(authText((*userList_)[row]->identifier));
  textFieldShouldEndEditing(*userNameTextField_);
  _loadAvatar();
  table.deselectRowAtIndexPathAnimated(indexPath, false);
  dismissLoggedInUserPicker();
}
