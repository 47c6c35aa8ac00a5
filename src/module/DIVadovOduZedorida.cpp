/*
 * Controls the app at the top level: it owns the window, chooses its root view controller and
 * connects sign-in, company, unread polling, gesture lock and alerts. A start takes the launch
 * address, replaces the window and then lets JXBaseLogic open the first screen. The main view is
 * assembled in setupMainViewControllers, which both the normal entry and a company switch use
 * after connecting the company. Much of the state lives in shared managers, so the order of the
 * calls to them matters as much as the members here.
 */
#include "module/DIVadovOduZedorida.h"

#include "auth/QZAnimateGuidViewController.h"
#include "auth/QZAppTutorialsViewController.h"
#include "auth/QZAuthViewController.h"
#include "auth/QZGestureEnterViewController.h"
#include "auth/QZLinkInviteConfig.h"
#include "auth/QZLockControl.h"
#include "auth/QZSVNLoginItem.h"
#include "contacts/QZRecentlyColleagueViewController.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "foundation/QZLocalNotificationManager.h"
#include "foundation/QZUtility.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Function/T9/T9.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/JXLoginService.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "module/CheckVersionService.h"
#include "module/JXInitializationManager.h"
#include "module/QZVersionCheck.h"
#include "module/JXNeedUpdateServiceHandle.h"
#include "module/JXTimelineViewController.h"
#include "contacts/JXContactContentViewController.h"
#include "module/ModuleAppWideState.h"
#include "module/OrvelTabBar.h"
#include "module/OrvelTabBarController.h"
#include "module/QZNavigationController2.h"
#include "module/QZTimelineManager.h"
#include "module/QZDudizGlobals.h"
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Text.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Notifications.h"
#include "platform/net/CookieStore.h"
#include "platform/net/NetworkQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

using namespace platform::ui;
using platform::UserDefaults;
using platform::Value;

namespace {
// The module answers for app-wide state from the start of the process on.
[[maybe_unused]] const bool kModuleAppWideStateRegistered = ModuleAppWideState::registerModule();

// The hook that setExtendedLayout calls first; it is empty until one is set. A function-local
// static is built on first use, so it does not depend on the order in which globals are
// initialised.
std::function<void(const ViewController&)>& observer() {
  static std::function<void(const ViewController&)> fn;
  return fn;
}

constexpr double kActivityWidth = 120, kActivityHeight = 80;
constexpr double kSwitchFailedSeconds = 0.5;
constexpr unsigned kTempFolderCode = 110;

// The one alert shown through alert:message: until it is dismissed.
std::weak_ptr<AlertView>& singleAlert() {
  // Weak, so that the slot does not keep an alert alive; an expired slot reads as no alert shown.
  static std::weak_ptr<AlertView> slot;
  return slot;
}

std::shared_ptr<UserDefaults> vadovOduZedoridaDefaults() { return UserDefaults::standardUserDefaults(); }

// True only for a user whose token is present and not empty, so a true answer also means that
// user() is not null.
bool hasImToken() {
  auto user = PUXConfig::sharedConfig()->user();
  return user && !user->token().value_or("").empty();
}
}  // namespace

std::shared_ptr<DIVadovOduZedorida> DIVadovOduZedorida::getAppDelegate() {
  // The holder is allocated once and not deleted here, so no static destructor runs for it at
  // process exit.
  static auto* instance = new ResettableShared<DIVadovOduZedorida>("DIVadovOduZedorida");
  return instance->get([] {
    auto d = std::make_shared<DIVadovOduZedorida>();
    d->window_ = Window::initWithFrame(Screen::mainScreen().bounds());
    // Uploads may report before the module is started.
    d->installOverlay();
    return d;
  });
}

// Drops the observers that observeOnce registered under this object's address.
DIVadovOduZedorida::~DIVadovOduZedorida() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void DIVadovOduZedorida::setExtendedLayout(const std::shared_ptr<ViewController>& viewController) {
  if (!viewController) return;
  // The hook sees the controller before the layout is applied to it.
  if (auto& fn = observer()) fn(*viewController);
  AppWideState::applyExtendedLayout(viewController);
}

bool DIVadovOduZedorida::isLoginUserID(const std::optional<std::string>& userId) {
  // A missing id is never the signed-in user, so the manager is not asked.
  if (!userId) return false;
  return QZManagerContext::globalManagerContext().userManager().isCurrentUserId(userId);
}

// --- start -----------------------------------------------------------------

void DIVadovOduZedorida::start() {
  vadovOduZedoridaDefaults()->setBoolForKey(false, kNotShowInviteHintKey);
  // Without this reset, a repeated start would make getLoginInfo return early on the item of the
  // previous one.
  svnLoginItem_.reset();
  // Stores the address in the session, where getLoginInfo reads and clears it; the two have to run
  // in this order.
  takeLaunchURL();
  (void)getLoginInfo();
  auto& app = Application::sharedApplication();
  app.setStatusBarHiddenAnimated(false, false);
  app.setStatusBarStyleAnimated(StatusBarStyle::LightContent, false);
  // Read before the main view is built: its list marks the first entry as
  // soon as it appears.
  const bool firstEntry = !vadovOduZedoridaDefaults()->objectForKey(kFirstEntryKey);
  // These three calls depend on each other: _configureAppUI uses the logic object made by _setupXT
  // and draws into the window made by _setupAppPath.
  _setupXT();
  _setupAppPath();
  _configureAppUI();
  // Building the search index reads every person, and the lists' letter
  // sections need pinyin readings: both are set up off the main thread.
  platform::dispatch::globalQueue().async([] {
    T9::sharedInstance();
    platform::text::preparePinyin();
  });
  // Only over the main view: without an account the sign-in screen stays,
  // and the guide of a new version stays until it ends.
  const bool guideShown = std::dynamic_pointer_cast<QZAnimateGuidViewController>(window_->rootViewController()) != nullptr;
  // Replaces the root that _configureAppUI led to, so it has to come after it. An unfinished guide
  // keeps its place even on a first entry.
  if (firstEntry && hasImToken() && !guideShown) showFirstEntryTimeline();
  window_->setWindowLevel(0);
  window_->makeKeyAndVisible();
  observeOnce();
  // The stop time is unset in a new process: a kept pattern is asked for.
  if (hasImToken()) (void)checkGestureLock();
}

void DIVadovOduZedorida::_setupXT() {
  // A repeated start and a sign-out both come through here and keep the object that exists.
  if (JX_) return;
  JX_ = JXBaseLogic::init();
  JX_->setDelegate(std::static_pointer_cast<JXBaseLogicDelegate>(shared_from_this()));
}

void DIVadovOduZedorida::_setupAppPath() {
  initialized_ = true;
  // Makes the next postInit count as a first one, whatever its argument.
  isFirstGetUnreadCount_ = true;
  checkedClientLatestVersion_ = false;
  platform::dispatch::globalQueue().async([] {
    auto temp = QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kTempFolderCode,
                                                                                   QZUtility::kCachesArea, false);
    // The lookup may find nothing and the folder may be absent; both cases leave nothing to
    // remove. A failed removal is ignored.
    if (temp && platform::FileManager::fileExistsAtPath(*temp))
      (void)platform::FileManager::removeItemAtPath(*temp);
  });
  // A repeated start replaces the window; the old one must not stay on screen.
  if (window_) window_->setHidden(true);
  window_ = Window::initWithFrame(Screen::mainScreen().bounds());
  // The overlay is a subview of one window, so the new window needs its own.
  installOverlay();
  auto session = QZSession::globalSession();
  // The session property works as a once flag: the first start cancels the notifications, and
  // later starts skip this for as long as the session keeps the property.
  if (!session->property(kCancelLocalNotificationKey)) {
    session->setProperty(Value(true), kCancelLocalNotificationKey);
    platform::device::Notifications::shared().cancelAllLocalNotifications();
  }
}

void DIVadovOduZedorida::installOverlay() {
  // Reads the window's width, so window_ has to be set before this is called.
  overlay_ = platform::ui::StatusBarOverlay::initWithFrame(
      Rect{0, 0, window_->bounds().size.width, Screen::kStatusBarHeight});
  window_->addSubview(overlay_);
}

void DIVadovOduZedorida::_configureAppUI() {
  // The old indicator sits in the replaced window. Dropping the pointer makes the next call build
  // one in the new window, where it starts hidden.
  activityView_.reset();
  activityViewWithVisibleInfo(false, std::nullopt);
  // JX_ is used without a test, which is why _setupXT has to run earlier.
  JX_->openLoginViewController();
}

void DIVadovOduZedorida::observeOnce() {
  // start may run more than once, and a second registration would run each handler twice per
  // notification.
  if (observing_) return;
  observing_ = true;
  // The handlers hold a weak pointer, so the registrations do not keep this object alive, and a
  // late notification does nothing.
  std::weak_ptr<DIVadovOduZedorida> weak = shared_from_this();
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserverOnMainQueue(this, kTokenDidExpiredNotification, {}, [weak](const platform::Notification& n) {
    if (auto self = weak.lock()) self->accessTokenDidExpired(n);
  });
  center.addObserverOnMainQueue(this, kUserLogoutNotification, {}, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->signOut();
  });
  center.addObserverOnMainQueue(this, kApplicationWillResignActiveNotification, {},
                                [weak](const platform::Notification&) {
                                  if (auto self = weak.lock()) self->applicationWillResignActive();
                                });
  center.addObserverOnMainQueue(this, kApplicationDidBecomeActiveNotification, {}, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->CheckMDMlist();
  });
}

// --- the lock ------------------------------------------------------------------

namespace {
// Counts from the platform's reference date, not from the clock's own zero. The stop time and the
// check in checkGestureLock both use it, so their difference is a plain number of seconds.
double secondsSinceReferenceDate() { return platform::Clock::current().now() - platform::Date::kReferenceDateOffset; }
}  // namespace

void DIVadovOduZedorida::applicationWillResignActive() {
  auto signing = QZSession::globalSession()->property(QZSession::kUserIsSigningKey);
  // Polling stops only when the session property exists and is true, but the stop time below is
  // recorded in either case because the lock depends on it.
  if (signing && platform::boolOf(*signing)) QZManagerContext::globalManagerContext().unreadManager().stop();
  QZLockControl::shared()->setStopTime(secondsSinceReferenceDate());
}

void DIVadovOduZedorida::CheckMDMlist() {
  auto& app = Application::sharedApplication();
  // Starts the unread polling again after applicationWillResignActive may have stopped it; without
  // a token there is no one to poll for.
  if (hasImToken()) {
    QZManagerContext::globalManagerContext().unreadManager().start(false);
    // As long as the device token is empty, each activation with a signed-in user asks for
    // registration again.
    if (PUXConfig::sharedConfig()->deviceToken.empty()) app.registerForRemoteNotifications();
  }
  // The badge is cleared on each activation, with or without a signed-in user.
  app.setApplicationIconBadgeNumber(0);
  // Only while a user is signed in; the logic checks that itself.
  if (JX_) JX_->command();
  (void)checkGestureLock();
}

bool DIVadovOduZedorida::checkGestureLock() {
  auto lock = QZLockControl::shared();
  // Without a finished pattern there is nothing to ask for, so the times are not compared.
  if (!lock->isSetDone()) return false;
  // The limit itself does not lock yet. If kLockAfterSeconds were 60, a stop at 1000 and a return
  // at 1060 would give 60 <= 60 and no lock; a return at 1061 would lock.
  if (secondsSinceReferenceDate() - lock->stopTime() <= kLockAfterSeconds) return false;
  // Presenting needs a root controller to begin the walk from.
  if (!window_ || !window_->rootViewController()) return false;
  // Over whatever the window presents; one unlock screen at a time.
  auto top = window_->rootViewController();
  while (auto presented = top->presentedViewController()) top = presented;
  // Tested on the topmost controller, because start and a later activation can both get here while
  // the unlock screen is still up.
  if (std::dynamic_pointer_cast<QZGestureEnterViewController>(top)) return false;
  top->presentViewControllerAnimatedCompletion(QZGestureEnterViewController::init(), true, nullptr);
  return true;
}

// --- the main view -----------------------------------------------------------

void DIVadovOduZedorida::preparePicturesOfEntry(std::function<void()> done) {
  // The names are gathered on the calling thread, and the pictures are loaded on the low-priority
  // queue. done may be empty; otherwise it runs on the main queue after the loop has gone through
  // the names.
  std::vector<std::string> names{QZAuthViewController::kBackgroundImageName};
  if (QZAnimateGuidViewController::guideIsDue())
    for (auto& name : QZAnimateGuidViewController::pictureNames(UIDevice_Additions::isRunningOveriPhone5()))
      names.push_back(std::move(name));
  platform::dispatch::globalQueue(platform::dispatch::Priority::Low).async([names, done = std::move(done)] {
    for (const auto& name : names) (void)Image::imageNamed(name);
    if (done) platform::dispatch::mainQueue().async(done);
  });
}

std::optional<bool> DIVadovOduZedorida::shouldShowAppTutorialsViewController() {
  // The answer is false or true, never an empty optional; true means that the guide has already
  // become the window's root.
  if (!QZAnimateGuidViewController::shouldShowGuideView()) return false;
  showAppTutorialsViewController();
  return true;
}

void DIVadovOduZedorida::dismissAuthViewController() {
  // A due guide goes before the main view, which is then not built here but has to be brought up
  // when the guide ends.
  if (QZAnimateGuidViewController::shouldShowGuideView()) showAppTutorialsViewController();
  else showTimelineViewController();
}

void DIVadovOduZedorida::showAppTutorialsViewController() {
  window_->setRootViewController(QZAnimateGuidViewController::initWithInApp(false));
}

std::shared_ptr<NavigationController> DIVadovOduZedorida::showAppIntroViewController(bool hasStageAnimation) {
  // Only builds the controller; putting it on screen is left to the caller, as in
  // showGuideViewController.
  return QZNavigationController2::initWithRootViewController(
      QZAppTutorialsViewController::initWithHasStageAnimation(hasStageAnimation));
}

bool DIVadovOduZedorida::showGuideViewController() {
  window_->setRootViewController(showAppIntroViewController(false));
  return true;
}

void DIVadovOduZedorida::checkVersion(bool userAsked) {
  QZVersionCheck::checkUpdate(userAsked);
  // Kept between calls, so that the service's client is reused and its newversion stays readable
  // after the answer.
  if (!checkVersionService_) checkVersionService_ = CheckVersionService::init();
  checkVersionService_->run();
  // Says that the check was started, not that an answer has come.
  checkedClientLatestVersion_ = true;
}

bool DIVadovOduZedorida::showMainViewController() {
  showTimelineViewController();
  return true;
}

void DIVadovOduZedorida::showTimelineViewController() {
  auto& managers = QZManagerContext::globalManagerContext();
  auto company = managers.communityManager().companyByDomainName(PUXSetting::sharedSetting()->cust3gNo);
  // An unknown domain still gives connectToCompany an object: a stand-alone company with the
  // user's two ids, or with neither id set when there is no user.
  if (!company) {
    company = CompanyDataModel::init();
    if (auto user = PUXConfig::sharedConfig()->user()) {
      company->setEid(user->eid());
      company->setWbNetworkId(user->wbNetworkId());
    }
  }
  // The company is connected first, then the user data is updated, and the view controllers are
  // built last, so that they are created with the new company in place. changeNetWorkFinished
  // connects, updates and builds in the same sequence.
  managers.communityManager().connectToCompany(company);
  managers.userManager().updateAuthorizationForServicesContext();
  managers.userManager().updateCurrentUser();
  setupMainViewControllers();
  // Passing true selects the first-run form of polling, also when this main view is not the first
  // of the process.
  postInit(true);
  if (hasImToken()) getAppConfig();
  // The work after sign-in (the IM poll among it) goes with every main view,
  // whichever screen brought it: the sign-in, the first-run guide or the
  // tutorials all end here.
  if (JX_) JX_->handleEventAfterLogin();
}

void DIVadovOduZedorida::setupMainViewControllers() {
  timelineViewController_ = JXTimelineViewController::init();
  auto nav = QZNavigationController2::initWithRootViewController(timelineViewController_);
  // Highlighted and selected share one picture here, as they do for the other two tabs.
  const Value images = {{"Default", kTabImageNormal}, {"Highlighted", kTabImageHighlight}, {"Seleted", kTabImageHighlight}};
  // The contacts page is the second tab; with two tabs the bar shows.
  contactViewController_ = JXContactContentViewController::init();
  auto contactNav = QZNavigationController2::initWithRootViewController(contactViewController_);
  const Value contactImages = {
      {"Default", kContactTabImageNormal}, {"Highlighted", kContactTabImageHighlight}, {"Seleted", kContactTabImageHighlight}};
  // The colleague address book is the third tab, where the microblog's inbox count shows.
  auto colleagues = QZRecentlyColleagueViewController::initWithNibNameBundle();
  auto colleagueNav = QZNavigationController2::initWithRootViewController(colleagues);
  const Value colleagueImages = {{"Default", kColleagueTabImageNormal},
                                 {"Highlighted", kColleagueTabImageHighlight},
                                 {"Seleted", kColleagueTabImageHighlight}};
  const std::string colleagueTitle = colleagues->title();
  // Controllers, pictures and titles are matched by position: 0 messages, 1 contacts, 2
  // colleagues. The bar below gets the same pictures and titles, so a new tab has to go in at the
  // same index in every list.
  auto tabs = OrvelTabBarController::initWithViewControllersImageArrayTiltesArray(
      {nav, contactNav, colleagueNav}, {images, contactImages, colleagueImages},
      {kMessagesTabTitle, kContactTabTitle, colleagueTitle});
  const Rect screen = Screen::mainScreen().bounds();
  // Placed against the bottom edge: with a bar height of 50, a screen 568 high would give y = 568
  // - 50 = 518.
  auto bar = OrvelTabBar::initWithFrameButtonImagesTitles(
      {0, screen.height() - OrvelTabBar::kBarHeight, screen.width(), OrvelTabBar::kBarHeight},
      {images, contactImages, colleagueImages}, {kMessagesTabTitle, kContactTabTitle, colleagueTitle});
  // The flexible top margin keeps the bar at the bottom when its container changes height, and the
  // flexible width lets it stretch with it.
  bar->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
  tabs->setTabBar(bar);
  tabs->containerView()->addSubview(bar);
  bar->setBackgroundImage(Image::imageNamed(kTabBarBackground));
  // The transition view runs under the bar, so that a pushed screen, with
  // the bar slid away, takes touches down to the window's bottom; the
  // tabs' content itself stops 2 points under the bar's top edge.
  tabs->setTabBarTransparent(true);
  // Both members refer to the same controller, so a rebuild has to replace them together.
  orvelTabBarController_ = tabs;
  tabBarController_ = tabs;
  // Installed after the bar is attached, so the window does not get a half-built tab view. The
  // previous root is replaced here.
  window_->setRootViewController(tabs);
  rebuildSearchFlagOncePerCompany();
  islogin_ = true;
}

// Puts a fresh list in its own navigation controller, without the tab bar, in place of the current
// root.
void DIVadovOduZedorida::showFirstEntryTimeline() {
  // This list sets the first-entry key and opens the chat the shell asked for.
  window_->setRootViewController(QZNavigationController2::initWithRootViewController(JXTimelineViewController::init()));
}

void DIVadovOduZedorida::clearTimelinePaging() { QZTimelineManager::shareManager()->deleteCompanyInfoForPageRequest(); }

void DIVadovOduZedorida::rebuildSearchFlagOncePerCompany() {
  // Also protects the user() access below, since a token implies a user.
  if (!hasImToken()) return;
  // The key contains the company id, so the flag counts per company: entering A, then B, then A
  // again clears the initialization flag twice, not three times.
  const std::string key = kCompanyFlagPrefix + PUXConfig::sharedConfig()->user()->eid().value_or("");
  if (vadovOduZedoridaDefaults()->boolForKey(key)) return;
  JXInitializationManager::sharedInitializationManager()->clearInitializationFlag();
  vadovOduZedoridaDefaults()->setBoolForKey(true, key);
  vadovOduZedoridaDefaults()->synchronize();
}

void DIVadovOduZedorida::postInit(bool first) {
  auto& unread = QZManagerContext::globalManagerContext().unreadManager();
  // The old counts are reset before polling starts in either form.
  unread.reset();
  // After _setupAppPath has set the flag, postInit(false) takes this branch once; the next
  // postInit(false) takes the other one. A true argument takes this branch each time.
  if (isFirstGetUnreadCount_ || first) {
    isFirstGetUnreadCount_ = false;
    unread.start(false);
  } else {
    unread.start(true);
  }
}

void DIVadovOduZedorida::getAppConfig() {
  // Created on first use and then reused, with the answer going to getAppConfigDidReceivedResult.
  if (!openClient_)
    openClient_ = JXOpenSystemClient::initWithTargetAction(
        shared_from_this(), puxAction(shared_from_this(), &DIVadovOduZedorida::getAppConfigDidReceivedResult,
                                      "getAppConfigDidReceived:result:"));
  openClient_->getAppConfig();
}

void DIVadovOduZedorida::getAppConfigDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                                       const PUXConnectResult& result) {
  // An error, a refused request or data that is not an object leaves the stored configuration as
  // it was.
  if (!client || client->hasError() || !result.envelope || !result.envelope->success()) return;
  const Value& data = result.envelope->data();
  if (!data.is_object()) return;
  auto setting = PUXSetting::sharedSetting();
  // Replaces the whole configuration; keys missing from the answer are not carried over from the
  // old one.
  setting->appConfigs = data;
  (void)setting->saveSetting();
}

// --- the company switch --------------------------------------------------------

void DIVadovOduZedorida::changeNetWorkFinished(const std::shared_ptr<CompanyDataModel>& company,
                                               std::function<void(bool)> finished) {
  auto& unread = QZManagerContext::globalManagerContext().unreadManager();
  // Polling, the update timer, queued requests and network operations of the old company are ended
  // before the login begins. Cancelling after that point could hit the login request itself.
  unread.stop();
  JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->cancelTimer();
  QZRequestDispatcher::globalRequestDispatcher()->removeAllRequestsInReceiveQueue();
  platform::net::NetworkQueue::queue()->cancelAllOperations();

  // A separate box, not activityView_. The login block holds it, so it is still there to show the
  // result.
  auto box = QZActivityIndicatorView::initWithFrame(activityFrame());
  window_->addSubview(box);
  box->showInfo(true, std::string(kSwitchingCompany));
  std::weak_ptr<DIVadovOduZedorida> weak = shared_from_this();
  // A null company, or one without an id, logs in with an empty id.
  const std::string eid = company ? company->eid().value_or("") : "";
  JXLoginService::jxLoginInEIdFinishBlock(eid, [weak, company, box, finished](bool ok) {
    auto self = weak.lock();
    if (!self) return;
    auto& managers = QZManagerContext::globalManagerContext();
    if (ok) {
      // Clears the counts of the old company before the new one is connected.
      managers.unreadManager().reset();
      managers.communityManager().connectToCompany(company);
      managers.userManager().updateCurrentUser();
      // Replaces only the root controller; the window stays, and with it the box that was added to
      // it.
      self->setupMainViewControllers();
      // The new company's persons: read and indexed off the main thread.
      platform::dispatch::globalQueue().async([] { T9::sharedInstance()->reloadData(); });
      // Queued for a later turn of the main queue, so the box goes away after the new root has
      // been set.
      platform::dispatch::mainQueue().async([box] {
        box->hide(true);
        box->removeFromSuperview();
      });
    } else {
      // The current company and its views stay. The message remains for kSwitchFailedSeconds, half
      // a second, before the box is removed.
      box->showInfo(false, std::string(kSwitchCompanyFailed));
      managers.unreadManager().start(false);
      platform::dispatch::mainQueue().after(kSwitchFailedSeconds, [box] {
        box->hide(true);
        box->removeFromSuperview();
      });
    }
    // The caller hears the result after the views have been replaced, but before the timer is
    // started again. An empty callback is allowed.
    if (finished) finished(ok);
    // The counterpart of cancelTimer above; it runs after success and after failure.
    JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->startTimer();
    managers.unreadManager().start(false);
  });
}

void DIVadovOduZedorida::changeToCompanyFinished(const std::string& eid, std::function<void(bool)> finished) {
  // The company made here carries nothing but the id, which is what the login call uses; the same
  // object is what gets connected afterwards.
  auto company = CompanyDataModel::init();
  company->setEid(eid);
  changeNetWorkFinished(company, std::move(finished));
}

// --- sign-out --------------------------------------------------------------------

void DIVadovOduZedorida::signOut() {
  leftVC_.reset();
  sideMenuViewController_.reset();
  // The removals are written out by the synchronize call in clearCacheAndCookie, so they belong
  // before it.
  vadovOduZedoridaDefaults()->removeObjectForKey(kSigninHintFlagKey);
  vadovOduZedoridaDefaults()->removeObjectForKey(kSigninIssueShowedKey);
  QZLocalNotificationManager::globalManager()->removeLocalNotification();
  clearCacheAndCookie();
  QZDudizGlobals::defaultDudizGlobals()->signOut();
  QZManagerContext::globalManagerContext().communityManager().reset();
  // A sign-out may come before any start, so this makes sure that JX_ exists for the next call.
  _setupXT();
  JX_->jxLogout();
  // With the pattern marked as not set, checkGestureLock returns at once and does not cover the
  // sign-in screen.
  QZLockControl::shared()->setIsSetDone(false);
  clearTimelinePaging();
}

void DIVadovOduZedorida::clearCacheAndCookie() {
  // The platform keeps no shared response cache: the cookies are the
  // whole of it.
  auto& cookies = platform::net::CookieStore::sharedStore();
  cookies.deleteAllCookies();
  (void)cookies.save();
  vadovOduZedoridaDefaults()->synchronize();
}

// --- small services -------------------------------------------------------------

void DIVadovOduZedorida::alertMessage(const std::string& title, const std::string& message) {
  // While the alert in the slot is visible, a further message is dropped, not queued.
  if (auto shown = singleAlert().lock(); shown && shown->isVisible()) return;
  auto alert = AlertView::initWithTitleMessage(title, message, weak_from_this(), std::string(kAlertButton), {});
  alert->setTag(kAlertTag);
  // The slot is filled before the alert is shown, so a second message arriving from then on can
  // find it.
  singleAlert() = alert;
  alert->show();
}

void DIVadovOduZedorida::showAlertViewWithTitleMessage(const std::string& title, const std::string& message) {
  // Unlike alertMessage, this shows even over a visible alert. It also takes the slot, so
  // alertMessage calls are held back while this alert is up.
  auto alert = AlertView::initWithTitleMessage(title, message, weak_from_this(), std::string(kAlertButton), {});
  alert->setTag(kAnyTimeAlertTag);
  singleAlert() = alert;
  alert->show();
}

void DIVadovOduZedorida::alertViewDidDismissWithButtonIndex(AlertView& alert, int) {
  // Only the alert in the slot may clear it: if B took the slot from A, dismissing A leaves B
  // registered.
  if (singleAlert().lock().get() == &alert) singleAlert().reset();
}

void DIVadovOduZedorida::accessTokenDidExpired(const platform::Notification&) {
  // Uses the form that is shown at any time, so an alert already on screen cannot hide the expiry.
  // The user is not signed out here.
  showAlertViewWithTitleMessage(kTokenExpiredTitle, kTokenExpiredMessage);
}

Rect DIVadovOduZedorida::activityFrame() const {
  const Rect bounds = window_->bounds();
  // Centred in the window: 320 by 568 gives x = (320 - 120) / 2 = 100 and y = (568 - 80) / 2 =
  // 244.
  return Rect{(bounds.size.width - kActivityWidth) / 2, (bounds.size.height - kActivityHeight) / 2, kActivityWidth,
              kActivityHeight};
}

void DIVadovOduZedorida::activityViewWithVisibleInfo(bool visible, const std::optional<std::string>& info) {
  // Built on first use, in the window of that moment, and reused until _configureAppUI drops it.
  if (!activityView_) {
    activityView_ = QZActivityIndicatorView::initWithFrame(activityFrame());
    activityView_->setBackgroundColor(Color::clearColor());
    activityView_->setHidden(true);
    window_->addSubview(activityView_);
  }
  // info matters only when showing; hiding ignores it.
  if (visible)
    activityView_->showInfo(true, info);
  else
    activityView_->hide(true);
}

bool DIVadovOduZedorida::isInTeam() const {
  return QZManagerContext::globalManagerContext().communityManager().isTeamDomain();
}

namespace {
// Kept outside the object, so that a newly made instance in the same process does not take the
// launch address again.
bool moduleLaunchURLTaken = false;
[[maybe_unused]] const bool moduleLaunchURLResets = [] {
  // Lets a test run begin with the launch address not yet taken.
  platform::testing::registerSingletonReset("DIVadovOduZedorida.launchURL", [] { moduleLaunchURLTaken = false; });
  return true;
}();
}  // namespace

std::shared_ptr<platform::ui::NavigationController> DIVadovOduZedorida::showLoginViewController(int loginViewType) {
  return QZNavigationController2::initWithRootViewController(QZAuthViewController::initWithLoginViewType(loginViewType));
}

bool DIVadovOduZedorida::hasPendingHandOver() {
  // Looks without taking: neither the flag nor the session changes here, so takeLaunchURL can
  // still use the address. Once it has been taken, or with a user signed in, the answer is false.
  if (moduleLaunchURLTaken || hasImToken()) return false;
  const Value* url = platform::find(Application::sharedApplication().launchOptions(), kApplicationLaunchOptionsURLKey);
  if (!url || !url->is_string() || url->get<std::string>().rfind("file:", 0) == 0) return false;
  auto item = QZSVNLoginItem::initWithUrlString(url->get<std::string>());
  return item && item->userName && !item->userName->empty();
}

void DIVadovOduZedorida::takeLaunchURL() {
  // Only the first start of the process: a module entered again must not
  // take the same link or hand-over once more.
  if (moduleLaunchURLTaken) return;
  // Set before the address is examined, so a first start without a link uses up the one chance
  // too.
  moduleLaunchURLTaken = true;
  const Value* url = platform::find(Application::sharedApplication().launchOptions(), kApplicationLaunchOptionsURLKey);
  if (!url || !url->is_string() || url->get<std::string>().empty()) return;
  const std::string text = url->get<std::string>();
  if (text.rfind("file:", 0) == 0) return;
  // Handed to getLoginInfo through the session, which start calls right after this.
  QZSession::globalSession()->setProperty(Value(text), kLaunchURLSessionKey);
  (void)QZLinkInviteConfig::sharedInstance()->isAvailableInviteFromUrl(text);
}

bool DIVadovOduZedorida::getLoginInfo() {
  if (svnLoginItem_) return true;
  auto session = QZSession::globalSession();
  auto url = session->property(kLaunchURLSessionKey);
  if (!url || !url->is_string()) return false;
  std::shared_ptr<QZSVNLoginItem> item;
  if (url->get<std::string>().rfind("file:", 0) != 0) item = QZSVNLoginItem::initWithUrlString(url->get<std::string>());
  // Cleared whether or not the text gave an item, so that one address is handled once.
  session->setProperty(std::nullopt, kLaunchURLSessionKey);
  svnLoginItem_ = item;
  if (!item) return false;
  // Name and password are stored only as a pair. A name without a password changes nothing in the
  // session, yet the method still returns true for it.
  if (item->userName && !item->userName->empty() && item->password && !item->password->empty()) {
    session->savePropertyForKeyStoreToMemoryCache(Value(*item->userName), QZSession::kCurrentUserNameKey, true);
    session->savePropertyForKeyStoreToMemoryCache(Value(*item->password), QZSession::kCurrentUserPasswordKey, true);
  }
  return item->userName && !item->userName->empty();
}

std::shared_ptr<TesselClient> DIVadovOduZedorida::tesselClient() {
  // Made on first use with no target and an empty action; later calls return the same client.
  if (!tesselClient_) tesselClient_ = TesselClient::initWithTargetAction(nullptr, {});
  return tesselClient_;
}

namespace DIVadovOduZedorida_testing {
// An empty function turns the hook off, since setExtendedLayout tests it before calling.
void setExtendedLayoutObserver(std::function<void(const ViewController&)> fn) { observer() = std::move(fn); }
}  // namespace DIVadovOduZedorida_testing
