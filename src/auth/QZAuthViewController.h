/*
 * Declares a screen that is at once a view controller, the delegate of its own fields, alerts,
 * table and gestures, and the party the presented flows report back to. A server step is split
 * into a function that starts the request and a DidReceivedResult handler that takes the answer.
 * These functions return void, so whatever a later step needs has to travel in a parameter or stay
 * in a member, as the repeat counter does. The object is made by a static factory and lives in a
 * shared_ptr, while its own delegate is held weakly. Several readers hand out pointers that are
 * null until something sets them.
 */
#pragma once
// The module's own sign-in screen, shown while no IM token is held. Its
// type fixes the fields: 1 a phone number ("+86"), 2 the current user's
// password again, 3 a pushed password page, 4 an 8-digit job number with
// the portal password. Whatever the way in, one road of four server steps
// follows, always in this order:
//
//   way in -> getTokenWithEId (1. open-system sign-in)
//          -> getTokenDidReceivedResult -> loginWithResultData
//             (2024: the company chooser, or at once the one company;
//              a pending invite with an "openId": the invite decides)
//          -> 2. microblog token sign-in (its failure does not stop the road)
//          -> auth (3. cloud authentication) -> authDidReceivedResult
//             (the built-in host unreachable: straight to step 4; a
//              user-set host unreachable: at most kMaxAuthRepeats repeats)
//          -> login (4. IM token login) -> loginDidReceivedResult
//          -> the delegate's loginFinished.
//
// Each failure switches the progress display off and ends in one alert
// (empty title, "确定"); the fields keep their text. The phone, company,
// mail and invite flows are presented over the screen (verifyNav) and hand
// back through their delegate operations. Main thread only.
#include "auth/JXCompanyDelegate.h"
#include "auth/OVRLoginDelegate.h"
#include "auth/QZBindEmailViewControllerDelegate.h"
#include "auth/QZLinkInviteConfig.h"
#include "auth/QZLoginPwdConfirmDelegate.h"
#include "dazarur_common/Classes/Model/V2/QZLoggedInUser.h"
#include "lorvist_common/net/PUXConnect.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Forward declarations are enough because these types appear here behind shared_ptr, which can be
// declared, copied and destroyed while the type is incomplete. A member held by value, or an
// inline body that calls into one of them, would need the real header.
class JXOpenCompanyDataModel;
class JXOpenSystemClient;
class OVRServerClient;
class QZActivityIndicatorView;
class QZAnimationAvatarView;
class QZSVNLoginItem;
class TesselClient;
class UserDataModel;

// Readers get these flags through a const reference from authViewControllerFlags(), so they see
// the current values and cannot change them from outside. A new screen starts with every flag
// false.
struct QZAuthViewControllerFlags {
  bool initialized = false;
  bool navigationBarHidden = false;
  bool disableInputFieldsAnimation = false;
  bool signedUsersPickerVisible = false;
  bool shouldShowKeyBoard = false;
};

// The delegate interfaces are bases of the screen itself, so one object can be handed to fields,
// alerts, tables and presented flows alike. A new flow that reports back needs its interface added
// here and its operations overridden below.
class QZAuthViewController : public platform::ui::ViewController,
                             public platform::ui::TextFieldDelegate,
                             public platform::ui::AlertViewDelegate,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public platform::ui::GestureRecognizerDelegate,
                             public JXCompanyDelegate,
                             public QZLoginPwdConfirmDelegate,
                             public QZBindEmailViewControllerDelegate,
                             public QZLinkInviteDelegate {
 public:
  // The screen's background picture.
  static constexpr const char* kBackgroundImageName = "login_bg_v3";
  // These are plain ints, not an enum: the factory and setLoginType accept whatever int they are
  // given, and the compiler does not catch a wrong one. isKindOfPhone() counts a number outside
  // these four as a phone type.
  static constexpr int kPhoneNumberLogin = 1;
  static constexpr int kReLogin = 2;
  static constexpr int kPushedPasswordLogin = 3;
  static constexpr int kJobNumberLogin = 4;

  // This counts repeats, not the first try: a user-set host that stays out of reach gets at most 1
  // + 3 = 4 requests.
  static constexpr int kMaxAuthRepeats = 3;
  static constexpr int kShownAccounts = 3;
  // tableViewHeightForRowAtIndexPath returns this for the account rows, so kShownAccounts of them
  // take 3 x 36 = 108.
  static constexpr double kAccountRowHeight = 36;

  // Alert tags: the upgrade alert (its buttons open the download page), the
  // screen's own alerts (their buttons do nothing), the SMS confirmation.
  static constexpr int kUpgradeAlertTag = 1;
  static constexpr int kScreenAlertTag = 4;
  // One alertViewClickedButtonAtIndex serves the alerts of this screen and the tag tells them
  // apart, so a new alert needs a number other than 1, 2, 4, 10 and 153.
  static constexpr int kNoCompanyAlertTag = 10;
  static constexpr int kPromptAlertTag = 2;
  static constexpr int kSmsConfirmAlertTag = 153;
  // This is the same number as kSmsConfirmAlertTag. One belongs to a label and the other to an
  // alert, so a lookup must keep to one kind and not search by number alone.
  static constexpr int kInviterLabelTag = 153;
  static constexpr int kInviteCompanyLabelTag = 152;

  static constexpr const char* kAppClientId = "10200";
  static constexpr const char* kSvnLoginSuccessNotification = "SVNLoginSuccess";
  static constexpr const char* kLastOpenIdKey = "dazarur_last_openid";
  static constexpr const char* kIsOpenMDMKey = "isOpenMDM";
  static constexpr const char* kOkTitle = "确定";
  static constexpr const char* kNextTitle = "下一步";
  static constexpr const char* kSignInTitle = "登录";
  // The leading spaces are part of the text that is shown; trimming them would shift the hint.
  static constexpr const char* kPhoneHint = "        请使用手机号码注册或登录";
  static constexpr const char* kJobNumberHint = "8位工号";
  static constexpr const char* kPasswordHint = "Portal密码";
  static constexpr const char* kCountryLabel = "+86";
  static constexpr const char* kForgetPasswordTitle = "忘记密码";
  static constexpr const char* kSwitchAccountTitle = "切换账号 >>";
  static constexpr const char* kOtherWayTitle = "使用其他方式登录 >>";
  static constexpr const char* kPhoneWayTitle = "使用手机号码登录 >>";
  static constexpr const char* kEnterPhone = "请输入手机号码";
  static constexpr const char* kEnterPassword = "请输入密码";
  static constexpr const char* kUpgradeTitle = "升级";
  static constexpr const char* kConfirmPhoneTitle = "确认手机号码";
  static constexpr const char* kSmsConfirmIntro = "我们将发送验证码短信到这个号码：";
  // The prefix and the suffix are two halves of one sentence, with the phone number between them.
  // A change to the wording has to keep both halves readable together.
  static constexpr const char* kNotImportedPrefix = "该手机号";
  static constexpr const char* kNotImportedSuffix = "未导入系统,请联系系统管理员或重新输入。";
  static constexpr const char* kInvitedSuffix = "邀请你加入";
  static constexpr const char* kCompanyEmpty = "企业不能为空";
  static constexpr const char* kNoCompanyPrompt = "未加入任何工作圈，是否要创建一个工作圈？";

  // The way for other code to make the screen, since the constructor is protected. The result is
  // owned by a shared_ptr from the start.
  static std::shared_ptr<QZAuthViewController> initWithLoginViewType(int type);
  static std::shared_ptr<QZAuthViewController> init() { return initWithLoginViewType(kPhoneNumberLogin); }
  ~QZAuthViewController() override;

  // ---- view ----
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int loginType() const { return loginType_; }
  // Stores the number and nothing else: fields, titles and buttons already on screen are not
  // rebuilt here, and loginViewType() keeps its old value.
  void setLoginType(int type) { loginType_ = type; }
  // The type the screen was made with (opClick changes loginType only).
  int loginViewType() const { return loginViewType_; }

  // ---- buttons and ways in ----
  void signIn();
  void opClick();
  void findPassword();
  void signUp();
  void startCheckLoginPhoneNumber();
  void startCheckLoginPwd();
  void startCheckPwdInput();
  void startCheckEmailInput();
  bool validate();
  void loginButtonPressed();
  void hasReveicedSVNLoginInfo();
  void startGetPhoneCode();

  // ---- the road ----
  void getTokenWithEId(const std::optional<std::string>& eid);
  void getTokenDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  // It takes the envelope without a client, so a flow that already holds a sign-in result can join
  // the road here without sending the request of step 1.
  void loginWithResultData(const std::shared_ptr<PUXResultDataModel>& envelope);
  // Like startAuth(), this is another name for auth(). A caller enters at step 3 and skips steps 1
  // and 2, so whatever those steps provide must already be in place.
  void authOrLoginBtn() { auth(); }
  void startAuth() { auth(); }
  void auth();
  void authDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result);
  void login();
  void loginDidReceivedResult(const std::shared_ptr<OVRServerClient>& client, const PUXConnectResult& result);
  // This handler, getTokenDidReceivedResult and getCodeDidReceivedResult have the same signature,
  // because the same kind of client answers all three. Connecting a request to the wrong one still
  // compiles, so check the pairing by hand.
  void phoneCheckDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void getCodeDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client, const PUXConnectResult& result);
  void showGetTokenError(const std::string& text);
  void showAuthError(const std::string& text);
  void showLoginError(const std::string& text);
  bool hasChangedAccount() const;
  void saveLastAccount();
  bool shouldBindEmail() const;
  void gotoCompanyChoseViewWithData(const platform::Value& data);
  void gotoCompanyCreateView() {}
  void gotoJoinCompanyViewWithCompanys(const std::vector<std::shared_ptr<JXOpenCompanyDataModel>>&) {}
  // Unlike companyDidSelectCompany it needs no chooser, so it also fits the case of a single
  // company, where no chooser was presented.
  void companyDidSelectWithCompany(const std::shared_ptr<JXOpenCompanyDataModel>& company);
  void signedTOS(bool signedTerms);
  void alertNotFoundCompany();

  // ---- hand-backs ----
  void companyDidSelectCompany(QZCompanyChoseViewController& chooser,
                               const std::shared_ptr<JXOpenCompanyDataModel>& company) override;
  void companyDidCreateCompany(QZCompanyChoseViewController& chooser,
                               const std::shared_ptr<JXOpenCompanyDataModel>& company) override;
  // The answer is fixed: it depends neither on the login type nor on the company at hand.
  bool companyNeedInvitePerson() override { return true; }
  void authViewConfirmPwd() override;
  void finishBindEmail() override;
  // The company id can be missing, so the implementation has to cope with an invite that ends
  // without naming a company.
  void inviteFinishedBecauseOfAlreadyInCompany(const std::optional<std::string>& companyId) override;

  // ---- presented flows ----
  void gotoPasswordInputView();
  void gotoRegisterView();
  void gotoFindPasswordView();
  void gotoCodeConfirmView();
  void gotoBindEmailView();
  void setUpNavigationItemForViewController(const std::shared_ptr<platform::ui::ViewController>& controller);
  void goBack();

  // ---- display ----
  void activityViewWithVisibleBlockIsForThirdParty(bool visible, bool block, bool thirdParty);
  // The alert is handed back so that the caller can go on working with it, for example to give it
  // one of the tags above.
  std::shared_ptr<platform::ui::AlertView> showAlertWithTitleMessage(const std::string& title,
                                                                     const std::string& message);
  void showPromptWithTitleMessageRetry(const std::string& title, const std::string& message, bool retry);
  void invitedByPersonChannelWithTokenToCompany(const std::string& token, const std::string& companyId);
  void startLoadingInvitedInfo();
  void endLoadingInvitedInfo();

  // ---- signed-in accounts ----
  void retrieveLoggedInUsers();
  // A list that was not read yet (null) and a list without entries both count as no users, so
  // callers need no null check of their own before asking.
  bool hasLoggedInUsers() const { return userList_ && !userList_->empty(); }
  // Nothing as a result does not tell an unknown name from an account without a picture, because
  // storeToLoggedInUserAndAvatarURL accepts a missing URL.
  std::optional<std::string> fetchLoggedInUserAvatarURLWithUserName(const std::string& name) const;
  void storeToLoggedInUserAndAvatarURL(const std::string& name, const std::optional<std::string>& avatarURL);
  void storeToLoggedInUserList(const std::string& name);
  void removeLoggedInUser(platform::ui::Control& button);
  void showLoggedInUsernameList();
  void loggedInUserPickerAnchorRect(bool open, const platform::ui::Rect& anchor);
  void dismissLoggedInUserPicker();
  void _loadAvatar();

  // ---- delegates ----
  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool textFieldShouldChangeCharactersInRangeReplacementString(platform::ui::TextField& field,
                                                               platform::ui::Range16 range,
                                                               const std::string& text) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  // Table and index path are ignored, so the rows are equally high. A second table that used this
  // screen as its delegate would get the same height.
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override {
    return kAccountRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                        const platform::ui::IndexPath& indexPath) override;
  bool gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer&, const platform::ui::Touch&) override;

  // ---- state, for the flows and the tests ----
  std::shared_ptr<OVRLoginDelegate> delegate() const { return delegate_.lock(); }
  // The screen does not keep its delegate alive. Whoever sets it must own it elsewhere, or the end
  // of the road finds nobody to tell.
  void setDelegate(std::weak_ptr<OVRLoginDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<platform::ui::NavigationController>& verifyNav() const { return verifyNav_; }
  // This reference is a strong one: the navigation controller lives at least as long as it is
  // stored here. Setting null gives up the screen's share.
  void setVerifyNav(std::shared_ptr<platform::ui::NavigationController> nav) { verifyNav_ = std::move(nav); }
  const std::shared_ptr<PUXResultDataModel>& finishResultModel() const { return finishResultModel_; }
  void setFinishResultModel(std::shared_ptr<PUXResultDataModel> m) { finishResultModel_ = std::move(m); }
  const std::optional<std::string>& iosURL() const { return iosURL_; }
  void setIosURL(const std::optional<std::string>& url) { iosURL_ = url; }
  const std::shared_ptr<JXOpenSystemClient>& openClient() const { return openClient_; }
  bool activityVisible() const { return activityVisible_; }
  const QZAuthViewControllerFlags& authViewControllerFlags() const { return flags_; }
  // Hands out the shared list itself, not a copy: a change made through this pointer shows up in
  // the screen's own list. The pointer can be null.
  const std::shared_ptr<QZLoggedInUser::Users>& userList() const { return userList_; }
  bool isPickedUser() const { return isPickedUser_; }
  int authRepeats() const { return authRepeats_; }

  // This reader and those below it return references to the members. The pointers are null until
  // the screen has built its views, so code that runs earlier has to check them.
  const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::ui::TextField>& userNameTextField() const { return userNameTextField_; }
  const std::shared_ptr<platform::ui::TextField>& passwordTextField() const { return passwordTextField_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& phoneLable() const { return phoneLable_; }
  const std::shared_ptr<platform::ui::Button>& signInBtn() const { return signInBtn_; }
  const std::shared_ptr<platform::ui::Button>& forgetPasswordBtn() const { return forgetPasswordBtn_; }
  const std::shared_ptr<platform::ui::Button>& signUpBtn() const { return signUpBtn_; }
  const std::shared_ptr<platform::ui::Button>& opBtn() const { return opBtn_; }
  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<QZAnimationAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::View>& invitedView() const { return invitedView_; }
  const std::shared_ptr<platform::ui::View>& blockView() const { return blockView_; }

 protected:
  // Keeps outside code from putting the screen on the stack or calling make_shared on it, while a
  // derived class can still be built.
  QZAuthViewController() = default;

 private:
  std::shared_ptr<QZAuthViewController> self();
  void _setupContentView();
  std::shared_ptr<platform::ui::TextField> _textFieldWithTitleAndPlaceHolder(const std::string& title);
  std::shared_ptr<platform::ui::Label> hintLabel(const std::string& hint, bool shrunk);
  void _resignInputFieldFirstResponder();
  void _didTapOnTemplateView();
  void giveUserNameFieldClearButton();
  void presentFlow(const std::shared_ptr<platform::ui::ViewController>& page, bool mailPage);
  // After the microblog token sign-in, YES or NO: the road goes on.
  void tokenSignInFinished(const std::shared_ptr<UserDataModel>& user, bool succeeded);
  void keyboardWillShow(const platform::Value& info);
  void keyboardWillHide(const platform::Value& info);
  // Types 1, 2 and 3 give true and 4 gives false. The test looks at loginType_, not at
  // loginViewType_, so the answer can change while the screen is open.
  bool isKindOfPhone() const { return loginType_ != kJobNumberLogin; }

  int loginType_ = kPhoneNumberLogin;
  // Kept apart from loginType_ to remember the starting point: for a screen made with 1,
  // setLoginType(4) makes loginType() give 4 while loginViewType() still gives 1.
  int loginViewType_ = kPhoneNumberLogin;
  QZAuthViewControllerFlags flags_;

  std::shared_ptr<QZAnimationAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, phoneLable_;
  std::shared_ptr<platform::ui::TextField> userNameTextField_, passwordTextField_;
  std::shared_ptr<platform::ui::Button> signInBtn_, forgetPasswordBtn_, signUpBtn_, opBtn_;
  std::shared_ptr<platform::ui::View> contentView_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tapGestureRecognizer_;
  std::shared_ptr<QZLoggedInUser::Users> userList_;
  std::shared_ptr<platform::ui::View> userListMaskView_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  bool isPickedUser_ = false;
  std::shared_ptr<QZActivityIndicatorView> activityView_;
  std::shared_ptr<platform::ui::View> blockView_;
  bool activityVisible_ = false;
  std::shared_ptr<platform::ui::View> invitedView_;
  std::shared_ptr<QZSVNLoginItem> svnLoginItem_;
  double contentOffsetY_ = 0;

  // The types of the three clients match the result handlers: openClient_ goes with the token,
  // phone check and SMS code answers, cloudClient_ with authDidReceivedResult, and tokenClient_
  // with loginDidReceivedResult.
  std::shared_ptr<JXOpenSystemClient> openClient_;
  std::shared_ptr<TesselClient> cloudClient_;
  std::shared_ptr<OVRServerClient> tokenClient_;
  std::optional<std::string> iosURL_;
  // Weak because the delegate may itself own this screen; two strong pointers would then keep both
  // alive for good.
  std::weak_ptr<OVRLoginDelegate> delegate_;
  std::shared_ptr<platform::ui::NavigationController> verifyNav_;
  std::shared_ptr<PUXResultDataModel> finishResultModel_;
  // As a member it outlives a single sign-in. Unless it is set back to 0, a later attempt starts
  // with part of its repeats already used up.
  int authRepeats_ = 0;
};
