// The module controller's start and its sign-out, against the fake IM,
// cloud and microblog servers.
#include "ModuleLogicFixture.h"

#include "auth/QZAuthViewController.h"
#include "contacts/QZRecentlyColleagueViewController.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "module/JXBaseLogic.h"
#include "module/JXNeedUpdateServiceHandle.h"
#include "module/JXTimelineViewController.h"
#include "module/OrvelTabBar.h"
#include "module/OrvelTabBarController.h"
#include "module/QZNavigationController2.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/CookieStore.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace modulelogic {
namespace {

using platform::testing::runFor;
using platform::testing::runUntil;
using namespace platform::ui;

// Takes the module controller from start to sign-out and checks the screens it builds, the timers
// it runs and what stays stored. The fixture connects the demo company, signs in p01 and shows a
// window of its own, so a test can tell the window made by start from the one before. Here start
// leads to the sign-in screen without a token, to a plain timeline with a token but no first-entry
// flag, and to the tab bar with both. A test therefore sets flag and token before it calls start.
// The sign-out tests share the fixture and compare the requests sent with the state left behind.
class StartTest : public ModuleLogicTest {
 protected:
  void SetUp() override {
    ModuleLogicTest::SetUp();
    connectDemoCompany();
    signInAs("p01");
    shell = Window::initWithFrame(Screen::mainScreen().bounds());
    shell->makeKeyAndVisible();
  }
  static std::shared_ptr<DIVadovOduZedorida> module() { return DIVadovOduZedorida::getAppDelegate(); }
  static std::shared_ptr<platform::UserDefaults> defaults() { return platform::UserDefaults::standardUserDefaults(); }
  // Gives null unless the root is a navigation controller with the sign-in page on top, so a true
  // result also shows that the tab bar is gone. The window is used unchecked, so the module must
  // have one by then.
  static std::shared_ptr<QZAuthViewController> signInScreen() {
    auto nav = std::dynamic_pointer_cast<QZNavigationController>(module()->window()->rootViewController());
    return nav ? std::dynamic_pointer_cast<QZAuthViewController>(nav->topViewController()) : nullptr;
  }
  // Counts the microblog's unread requests, which run on their own timer; polls() counts those of
  // the IM server.
  size_t unreadPolls() const { return requests(std::string(mbmanagers::kEid) + "/statuses/v4/unread.json"); }

  std::shared_ptr<Window> shell;
};

TEST_F(StartTest, SignedInBuildsWindowTabBarAndBothPolls) {
  // Without this flag start would build the plain list instead of the tab bar.
  defaults()->setBoolForKey(true, DIVadovOduZedorida::kFirstEntryKey);
  module()->start();
  EXPECT_NE(module()->window(), shell);
  EXPECT_TRUE(module()->window()->isKeyWindow());
  auto tabs = std::dynamic_pointer_cast<OrvelTabBarController>(module()->window()->rootViewController());
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->viewControllers().size(), 3u);
  auto nav = std::dynamic_pointer_cast<QZNavigationController2>(tabs->viewControllers()[0]);
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->viewControllers().front(), module()->timelineViewController());
  // The contacts page is the second tab, under the bar's "通讯录".
  auto contacts = std::dynamic_pointer_cast<QZNavigationController2>(tabs->viewControllers()[1]);
  ASSERT_TRUE(contacts);
  EXPECT_EQ(contacts->viewControllers().front(), module()->contactViewController());
  // The colleague address book is the third.
  auto colleagues = std::dynamic_pointer_cast<QZNavigationController2>(tabs->viewControllers()[2]);
  ASSERT_TRUE(colleagues);
  EXPECT_TRUE(std::dynamic_pointer_cast<QZRecentlyColleagueViewController>(colleagues->viewControllers().front()));
  // Its button carries the microblog inbox count.
  {
    // The counts are handed to the tab bar by a direct call, so the badge is checked without
    // waiting for a poll: an inbox total of 3 has to appear as 3 on the third button.
    auto counts = QZUnreadManager::init();
    auto unread = std::make_shared<QZUnread>();
    unread->inboxTotal = 3;
    counts->setUnread(unread);
    tabs->unreadManagerUnReadType(*counts, 1);
    ASSERT_EQ(tabs->tabBar()->buttons().size(), 3u);
    auto third = std::dynamic_pointer_cast<QZMessageButton>(tabs->tabBar()->buttons()[2]);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->bageImageView()->badgeValue(), 3);
  }
  ASSERT_TRUE(tabs->tabBar());
  EXPECT_EQ(tabs->tabBar()->frame().height(), 50);
  EXPECT_EQ(module()->orvelTabBarController(), tabs);
  EXPECT_TRUE(module()->islogin());
  // The IM poll at once and every 10 s; the unread counts at once and every 60 s.
  ASSERT_TRUE(runUntil([&] { return polls() == 1 && unreadPolls() == 1; }));
  advance(10);
  ASSERT_TRUE(runUntil([&] { return polls() == 2; }));
  // Together with the 10 s before, this reaches the 60 s at which the unread counts are due again.
  // The IM count is not compared here, since its 10 s timer comes due several times on the way.
  advance(50);
  ASSERT_TRUE(runUntil([&] { return unreadPolls() == 2; }));
}

TEST_F(StartTest, WithoutTokenShowsTheSignInScreenOfTheStoredName) {
  struct Case {
    const char* userName;
    int type;
  };
  // The stored name decides the form: "zhangsan" leads to the phone number login, an empty name to
  // the job number login. Name and token are set before each start, because start chooses by them.
  for (const Case c : {Case{"zhangsan", QZAuthViewController::kPhoneNumberLogin},
                       Case{"", QZAuthViewController::kJobNumberLogin}}) {
    SCOPED_TRACE(c.userName);
    PUXSetting::sharedSetting()->userName = c.userName;
    PUXConfig::sharedConfig()->user()->setToken(std::string());
    module()->start();
    auto screen = signInScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->loginViewType(), c.type);
    EXPECT_TRUE(module()->window()->isKeyWindow());
  }
  // One full poll period passes, which shows that a start without a token leaves no IM poll
  // running.
  advance(10);
  runFor(0.3);
  EXPECT_EQ(polls(), 0u);
}

TEST_F(StartTest, FirstEntryShowsThePlainListThenTheTabBarLater) {
  module()->start();
  // Here the navigation controller is itself the root and holds the timeline directly, with no tab
  // bar around it. The IM poll runs in this form too.
  auto nav = std::dynamic_pointer_cast<QZNavigationController2>(module()->window()->rootViewController());
  ASSERT_TRUE(nav);
  EXPECT_TRUE(std::dynamic_pointer_cast<JXTimelineViewController>(nav->viewControllers().front()));
  ASSERT_TRUE(runUntil([&] { return polls() == 1; }));
  defaults()->setBoolForKey(true, DIVadovOduZedorida::kFirstEntryKey);
  // Holding the first window keeps it alive past the second start, so that the test can still ask
  // whether it was hidden.
  auto firstWindow = module()->window();
  module()->start();
  EXPECT_TRUE(std::dynamic_pointer_cast<OrvelTabBarController>(module()->window()->rootViewController()));
  EXPECT_TRUE(firstWindow->isHidden());
  EXPECT_TRUE(module()->window()->isKeyWindow());
}

TEST_F(StartTest, SearchDataIsRebuiltOncePerCompany) {
  JXSetting::sharedSetting()->t9UpdateTime = "2024-01-01";
  module()->setupMainViewControllers();
  // The first call empties the time. A new value is then put in by hand: a second rebuild for the
  // same company would empty it again, so finding 2024-01-02 afterwards shows that none took
  // place.
  EXPECT_EQ(JXSetting::sharedSetting()->t9UpdateTime, "");
  JXSetting::sharedSetting()->t9UpdateTime = "2024-01-02";
  module()->setupMainViewControllers();
  EXPECT_EQ(JXSetting::sharedSetting()->t9UpdateTime, "2024-01-02");
}

TEST_F(StartTest, SecondAlertWaitsUntilTheFirstIsDismissed) {
  module()->alertMessage("a", "first");
  module()->alertMessage("b", "second");
  // The helper counts waiting alerts as well as the one on screen, so zero means that the second
  // is not even in the queue while the first is up. Once the first is dismissed, a new call leaves
  // exactly one.
  EXPECT_EQ(alertsWithMessage("second"), 0u);
  AlertView::visibleAlerts().front()->tapButtonAtIndex(0);
  module()->alertMessage("b", "second");
  EXPECT_EQ(alertsWithMessage("second"), 1u);
  // A missing id must not match the signed-in user.
  EXPECT_FALSE(DIVadovOduZedorida::isLoginUserID(std::nullopt));
  EXPECT_TRUE(DIVadovOduZedorida::isLoginUserID(std::string("p01")));
}

using SignOutTest = StartTest;

TEST_F(SignOutTest, EmptiesBothHalvesAndLeavesNoTokenBehind) {
  // This flag is for start, which needs it to build the tab bar. The other values set up to the
  // cookie are there to be cleared: without them the checks after the sign-out would pass on state
  // that never existed.
  defaults()->setBoolForKey(true, DIVadovOduZedorida::kFirstEntryKey);
  defaults()->setBoolForKey(true, DIVadovOduZedorida::kSigninHintFlagKey);
  defaults()->setBoolForKey(true, JXBaseLogic::kIsFirstLoginKey);
  auto settings = PUXSetting::sharedSetting();
  settings->accessToken = "cloud-access-token";
  settings->password = "secret";
  (void)settings->saveSetting();
  auto config = PUXConfig::sharedConfig();
  config->loginToken = "login-token";
  config->ssoToken = "sso-token";
  (void)config->saveConfig();
  // The microblog half keeps credentials of its own, under other services in the store, so it is
  // filled separately from the IM settings.
  managers().userManager().setVerifyCache({{"eid", mbmanagers::kEid}, {"userName", "zhangsan"}, {"password", "secret"}});
  managers().userManager().storeUserData();
  platform::net::CookieStore::sharedStore().addCookie("Set-Cookie: session=abc; Path=/");
  // Kept in a local so that request headers can still be compared with it after the sign-out.
  const std::string imToken = im.tokenOf("p01");
  module()->start();
  ASSERT_TRUE(runUntil([&] { return polls() == 1; }));
  // The database has to be open at this point, or finding no queue after the sign-out would prove
  // nothing.
  ASSERT_TRUE(QZDBManager::sharedDBManager().databaseQueue());

  module()->signOut();
  ASSERT_TRUE(runUntil([&] { return imRequests("/logout.action") == 1; }));
  // The logout needs the token that the sign-out is about to empty, so the request must take it
  // first.
  EXPECT_EQ(imRequestsTo("/logout.action")[0].header("openToken"), imToken);
  EXPECT_TRUE(signInScreen());
  EXPECT_FALSE(QZDBManager::sharedDBManager().databaseQueue());
  EXPECT_FALSE(managers().unreadManager().repeatTimer());
  EXPECT_FALSE(JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->timer());
  EXPECT_TRUE(platform::net::CookieStore::sharedStore().cookies().empty());
  EXPECT_FALSE(defaults()->objectForKey(DIVadovOduZedorida::kSigninHintFlagKey));
  EXPECT_FALSE(defaults()->objectForKey(JXBaseLogic::kIsFirstLoginKey));
  EXPECT_FALSE(managers().userManager().isSigned());

  // Nothing with a secret stays in the credential store; the user record
  // stays for the next sign-in, without its token.
  auto store = platform::CredentialStore::shared();
  for (auto [service, item] : {std::pair{PUXSetting::kCredentialService, "password"},
                               {PUXSetting::kCredentialService, "accessToken"},
                               {PUXSetting::kCredentialService, PUXConfig::kLoginTokenItem},
                               {PUXSetting::kCredentialService, PUXConfig::kSsoTokenItem},
                               {QZUserManager::kCredentialService, QZUserManager::kSignedUserAccessTokenKey},
                               {QZUserManager::kCredentialService, QZUserManager::kSignedUserInfoCacheKey},
                               {QZSession::kCredentialService, QZSession::kCurrentUserPasswordKey}}) {
    SCOPED_TRACE(item);
    // An item that was removed and one left as empty text both pass; what matters is that no
    // secret text remains.
    EXPECT_EQ(store->string(service, item).value_or(""), "");
  }
  // Fresh singletons have to take the user from storage instead of memory. A token cleared in
  // memory but still stored would come back here.
  platform::testing::resetSingletons();
  auto user = PUXConfig::sharedConfig()->user();
  EXPECT_TRUE(!user || user->token().value_or("").empty());

  // No later request carries the old token.
  const size_t imBefore = im.server().requests().size();
  // 70 s is longer than both the 10 s and the 60 s period, so a timer that outlived the sign-out
  // would fire. The loop begins at imBefore because the logout request before it rightly carries
  // the old token.
  advance(70);
  runFor(0.5);
  for (size_t i = imBefore; i < im.server().requests().size(); ++i)
    EXPECT_NE(im.server().requests()[i].header("openToken"), imToken) << im.server().requests()[i].path;
  EXPECT_EQ(polls(), 1u);
}

TEST_F(SignOutTest, WithoutServerAddressCleansUpWithoutTheServerLogout) {
  defaults()->setBoolForKey(true, DIVadovOduZedorida::kFirstEntryKey);
  module()->start();
  // The address is emptied after start, so the session is fully up and the logout alone has
  // nowhere to go. The local clean-up and the sign-in screen must not depend on an answer from the
  // server.
  PUXSetting::sharedSetting()->setUrl("");
  module()->signOut();
  runFor(0.5);
  EXPECT_EQ(imRequests("/logout.action"), 0u);
  EXPECT_TRUE(PUXConfig::sharedConfig()->user()->token().value_or("").empty());
  EXPECT_TRUE(signInScreen());
}

TEST_F(SignOutTest, UserLogoutNotificationSignsOutOnceAfterRepeatedStarts) {
  defaults()->setBoolForKey(true, DIVadovOduZedorida::kFirstEntryKey);
  module()->start();
  // If each start added another observer for the logout notification, the single post below would
  // send two logouts.
  module()->start();
  platform::NotificationCenter::defaultCenter().postNotification(DIVadovOduZedorida::kUserLogoutNotification);
  // The wait accepts one or more, and the exact count follows after a pause, so a late second
  // logout is noticed.
  ASSERT_TRUE(runUntil([&] { return imRequests("/logout.action") >= 1; }));
  runFor(0.3);
  EXPECT_EQ(imRequests("/logout.action"), 1u);
  EXPECT_TRUE(signInScreen());
}

}  // namespace
}  // namespace modulelogic
