#pragma once
// The module controller: the one process-wide object that owns everything
// the messaging module shows over the shell. It builds the module's own
// full-screen window with its status-bar overlay, owns the IM logic (JX),
// builds the tab bar whose one tab is the conversation list, starts the
// unread counters and the IM poll after sign-in, switches the company,
// signs out, and offers the screens alerts, the bar layout of a pushed
// screen and the activity box.
//
// States: not started -> started (`start`: window, overlay and JX exist,
// the window key and visible) -> main view (`showTimelineViewController`:
// tab bar at the root, counters and poll running, islogin) -> signed out
// (`signOut`: the sign-in screen at the root). The way back to the web
// application leaves the window, the counters and the poll running.
#include "module/JXBaseLogic.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StatusBarOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CheckVersionService;
class CompanyDataModel;
class JXChatViewController;
class JXOpenSystemClient;
class JXTimelineViewController;
class OrvelTabBarController;
class PUXConnect;
class QZActivityIndicatorView;
class QZSVNLoginItem;
class TesselClient;
struct PUXConnectResult;

class DIVadovOduZedorida : public JXBaseLogicDelegate,
                           public platform::ui::AlertViewDelegate,
                           public std::enable_shared_from_this<DIVadovOduZedorida> {
 public:
  static constexpr const char* kNotShowInviteHintKey = "kNotShowInviteHint";
  static constexpr const char* kFirstEntryKey = "FRISTINTOIBRENX";
  static constexpr const char* kCompanyFlagPrefix = "QZDudiz_4.3.0_";
  static constexpr const char* kSigninHintFlagKey = "kSigninHintFlag";
  static constexpr const char* kSigninIssueShowedKey = "SigninIssueShowed";
  static constexpr const char* kCancelLocalNotificationKey = "cancleLocalNotification";
  static constexpr const char* kTokenDidExpiredNotification = "com.marnoke.notification.token_did_expired";
  static constexpr const char* kUserLogoutNotification = "user_logout";
  static constexpr const char* kAlertButton = "确定";
  static constexpr const char* kTokenExpiredTitle = "认证失败！";
  static constexpr const char* kTokenExpiredMessage = "授权已过期，请重新登录";
  static constexpr const char* kSwitchingCompany = "切换工作圈...";
  static constexpr const char* kSwitchCompanyFailed = "切换工作圈失败!";
  static constexpr const char* kMessagesTabTitle = "消息";
  static constexpr const char* kTabImageNormal = "tab_bar_message_normal";
  static constexpr const char* kTabImageHighlight = "tab_bar_message_highlight";
  static constexpr const char* kTabBarBackground = "tab_bar_bg";
  static constexpr const char* kContactTabTitle = "通讯录";
  static constexpr const char* kContactTabImageNormal = "TabBar_Contact";
  static constexpr const char* kContactTabImageHighlight = "TabBar_Contact_Highlight";
  static constexpr const char* kColleagueTabImageNormal = "TabBar_Colleague";
  static constexpr const char* kColleagueTabImageHighlight = "TabBar_Colleague_Highlight";
  static constexpr int kAlertTag = 1000;
  static constexpr int kUpgradeAlertTag = 1001;
  static constexpr int kAnyTimeAlertTag = 1002;

  // The single instance, made on first use (its window too).
  static std::shared_ptr<DIVadovOduZedorida> getAppDelegate();
  ~DIVadovOduZedorida() override;

  // From system 7 on: no layout under the bars, and an opaque navigation bar
  // for the controller's navigation controller. Nothing else happens before
  // the controller is on a stack.
  static void setExtendedLayout(const std::shared_ptr<platform::ui::ViewController>& viewController);
  // NO for nothing, else whether the microblog user has this id.
  static bool isLoginUserID(const std::optional<std::string>& userId);

  // The pictures of the entry's first screens (the sign-in screen's
  // background and, when it is due, the guide's pages) decoded on a global
  // queue into the named pictures' cache, so that the entry finds them
  // there instead of decoding them in its own turns; `done` runs on the main
  // queue after.
  static void preparePicturesOfEntry(std::function<void()> done = {});

  // Builds the module window over the shell's and lets the IM logic choose
  // between the sign-in screen and the main view.
  void start();

  // What the IM logic asks.
  std::optional<bool> shouldShowAppTutorialsViewController() override;
  bool showGuideViewController() override;
  bool showMainViewController() override;

  // After sign-in: the animated guide when it is due for this client
  // version (it then replaces the main screens), else the main screens.
  void dismissAuthViewController();
  void showAppTutorialsViewController();
  // The intro pages inside a module navigation controller, not presented.
  std::shared_ptr<platform::ui::NavigationController> showAppIntroViewController(bool hasStageAnimation);
  // The version check the user asked for (`userAsked`) or the module's own.
  void checkVersion(bool userAsked);

  // The lock: the moment the application goes inactive is kept; when it
  // becomes active again with a pattern set and more than 300 s passed (or
  // at the module's first start in a process), the unlock screen covers the
  // module's window.
  static constexpr double kLockAfterSeconds = 300.0;
  void applicationWillResignActive();
  void CheckMDMlist();
  // Presents the unlock screen when the lock is due; true when it did.
  bool checkGestureLock();

  // The main view after sign-in.
  void showTimelineViewController();
  void setupMainViewControllers();
  void postInit(bool first);

  // The company switch.
  void changeNetWorkFinished(const std::shared_ptr<CompanyDataModel>& company, std::function<void(bool)> finished);
  void changeNetWork(const std::shared_ptr<CompanyDataModel>& company) { changeNetWorkFinished(company, nullptr); }
  void changeToCompanyFinished(const std::string& eid, std::function<void(bool)> finished);
  void changeToCompany(const std::string& eid) { changeToCompanyFinished(eid, nullptr); }

  // The module sign-out: both halves emptied, the sign-in screen at the root.
  void signOut();
  void clearCacheAndCookie();

  // One alert at a time through the shared slot (tag 1000).
  void alertMessage(const std::string& title, const std::string& message);
  // The same alert whatever is on screen (tag 1002).
  void showAlertViewWithTitleMessage(const std::string& title, const std::string& message);
  void accessTokenDidExpired(const platform::Notification& notification);
  void activityViewWithVisibleInfo(bool visible, const std::optional<std::string>& info);
  // The status-bar overlay on which uploads report their progress and end.
  const std::shared_ptr<platform::ui::StatusBarOverlay>& getOverlay() const { return overlay_; }
  bool isInTeam() const;
  // A sign-in screen of that type inside a module navigation controller,
  // not presented.
  std::shared_ptr<platform::ui::NavigationController> showLoginViewController(int loginViewType);

  // The kept login hand-over; the module start clears it.
  const std::shared_ptr<QZSVNLoginItem>& svnLoginItem() const { return svnLoginItem_; }
  void setSvnLoginItem(std::shared_ptr<QZSVNLoginItem> item) { svnLoginItem_ = std::move(item); }
  // YES when a hand-over is kept, or when the launch URL (kept in the
  // session) names a user: the record is then kept, and a name with a
  // password goes to the session store and the credential store.
  bool getLoginInfo();
  // The session key of the launch URL.
  static constexpr const char* kLaunchURLSessionKey = "UIApplicationLaunchOptionsURLKey";
  // A login handed over in the launch URL (a user name in its query) that no
  // module start has taken yet, while no account is signed in: the module's
  // entry then leaves the sign-in to the module's own sign-in screen, which
  // signs in with the hand-over as soon as it is up.
  static bool hasPendingHandOver();

  void getAppConfig();
  void getAppConfigDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                     const PUXConnectResult& result);

  void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, int index) override;

  const std::shared_ptr<platform::ui::Window>& window() const { return window_; }
  void setWindow(std::shared_ptr<platform::ui::Window> w) { window_ = std::move(w); }
  const std::shared_ptr<JXBaseLogic>& JX() const { return JX_; }
  const std::shared_ptr<OrvelTabBarController>& orvelTabBarController() const { return orvelTabBarController_; }
  // The same controller as the platform's tab bar controller.
  const std::shared_ptr<platform::ui::ViewController>& tabBarController() const { return tabBarController_; }
  const std::shared_ptr<JXTimelineViewController>& timelineViewController() const { return timelineViewController_; }
  void setTimelineViewController(std::shared_ptr<JXTimelineViewController> c) { timelineViewController_ = std::move(c); }
  // The chat on display, set by the chat screen; not retained.
  std::shared_ptr<JXChatViewController> activeChatViewController() const { return activeChatViewController_.lock(); }
  void setActiveChatViewController(std::weak_ptr<JXChatViewController> c) { activeChatViewController_ = std::move(c); }
  const std::shared_ptr<platform::ui::ViewController>& contactViewController() const { return contactViewController_; }
  const std::shared_ptr<platform::ui::ViewController>& sideMenuViewController() const { return sideMenuViewController_; }
  void setSideMenuViewController(std::shared_ptr<platform::ui::ViewController> c) { sideMenuViewController_ = std::move(c); }
  const std::shared_ptr<platform::ui::ViewController>& leftVC() const { return leftVC_; }
  void setLeftVC(std::shared_ptr<platform::ui::ViewController> c) { leftVC_ = std::move(c); }
  bool isLeftPresent() const { return isLeftPresent_; }
  void setIsLeftPresent(bool present) { isLeftPresent_ = present; }
  bool islogin() const { return islogin_; }
  std::shared_ptr<platform::ui::ViewController> backViewC() const { return backViewC_.lock(); }
  void setBackViewC(std::weak_ptr<platform::ui::ViewController> c) { backViewC_ = std::move(c); }
  const std::shared_ptr<JXOpenSystemClient>& openClient() const { return openClient_; }
  // Made on first use.
  std::shared_ptr<TesselClient> tesselClient();
  const std::shared_ptr<QZActivityIndicatorView>& activityView() const { return activityView_; }

  bool initialized() const { return initialized_; }
  bool isFirstGetUnreadCount() const { return isFirstGetUnreadCount_; }
  bool checkedClientLatestVersion() const { return checkedClientLatestVersion_; }

 private:
  // The URL the process was launched with, at the module's first start:
  // kept for getLoginInfo and offered to the invite state.
  void takeLaunchURL();
  void _setupXT();
  void _setupAppPath();
  void _configureAppUI();
  void installOverlay();
  void observeOnce();
  void showFirstEntryTimeline();
  void rebuildSearchFlagOncePerCompany();
  void clearTimelinePaging();
  platform::ui::Rect activityFrame() const;

  std::shared_ptr<platform::ui::Window> window_;
  std::shared_ptr<platform::ui::StatusBarOverlay> overlay_;
  bool initialized_ = false;
  bool isFirstGetUnreadCount_ = false;
  bool checkedClientLatestVersion_ = false;
  bool didLoadTeamInvitation_ = false;
  std::shared_ptr<JXBaseLogic> JX_;
  std::shared_ptr<QZSVNLoginItem> svnLoginItem_;
  std::shared_ptr<OrvelTabBarController> orvelTabBarController_;
  std::shared_ptr<platform::ui::ViewController> tabBarController_;
  std::shared_ptr<JXTimelineViewController> timelineViewController_;
  std::shared_ptr<platform::ui::ViewController> contactViewController_;
  std::weak_ptr<JXChatViewController> activeChatViewController_;
  std::shared_ptr<platform::ui::ViewController> sideMenuViewController_;
  std::shared_ptr<platform::ui::ViewController> leftVC_;
  bool isLeftPresent_ = false;
  bool islogin_ = false;
  std::weak_ptr<platform::ui::ViewController> backViewC_;
  std::shared_ptr<JXOpenSystemClient> openClient_;
  std::shared_ptr<TesselClient> tesselClient_;
  std::shared_ptr<QZActivityIndicatorView> activityView_;
  std::shared_ptr<CheckVersionService> checkVersionService_;
  bool observing_ = false;
};

namespace DIVadovOduZedorida_testing {
// Told of every controller setExtendedLayout is called with, in order.
void setExtendedLayoutObserver(std::function<void(const platform::ui::ViewController&)> observer);
}  // namespace DIVadovOduZedorida_testing
