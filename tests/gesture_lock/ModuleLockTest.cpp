// The module controller and the lock: the moment of going inactive kept,
// the unlock screen over the window after more than 300 s away or at the
// module's first start in a process, never two at once; sign-out turns the
// lock off. With the guide due, the module shows it in place of the main
// screens.
#include "LockFixture.h"

#include "auth/QZAnimateGuidViewController.h"
#include "auth/QZAppTutorialsViewController.h"
#include "auth/QZGestureEnterViewController.h"
#include "auth/QZLockControl.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "module/OrvelTabBarController.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "support/GuideSeen.h"

using namespace gesture_lock;

namespace {

class ModuleLockTest : public LockTest {
 protected:
  static std::shared_ptr<DIVadovOduZedorida> module() { return DIVadovOduZedorida::getAppDelegate(); }
  static std::shared_ptr<platform::ui::ViewController> topPresented() {
    auto top = module()->window()->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
  }
  void signInIm() {
    auto user = UserDataModel::init();
    user->setUserId("p01");
    user->setOpenId("open-p01");
    user->setEid("10109");
    user->setWbNetworkId("10109");
    user->setName("林晓明");
    user->setToken(im->tokenOf("p01"));
    PUXConfig::sharedConfig()->setUser(user);
    JXSetting::sharedSetting()->setOpenIdEId("open-p01", "10109");
  }
  // Moves the manual clock along while the loop runs, up to `condition`.
  bool pump(const std::function<bool()>& condition, double timeout = 5) {
    return runUntil([&] {
      advance(0.05);
      return condition();
    }, timeout);
  }
};

TEST_F(ModuleLockTest, MoreThanThreeHundredSecondsAwayBringsTheUnlockScreenOnce) {
  useManualClock(platform::Date(1800000000.0));
  module()->start();
  auto& app = platform::ui::Application::sharedApplication();
  // Without a pattern nothing comes, however long the module was away.
  platform::ui::testing::enterBackground(app);
  advance(1000);
  platform::ui::testing::enterForeground(app);
  EXPECT_FALSE(std::dynamic_pointer_cast<QZGestureEnterViewController>(topPresented()));

  keepPattern("0124");
  struct Case {
    double away;
    bool locked;
  } cases[] = {{299, false}, {300, false}, {300.5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.away);
    platform::ui::testing::enterBackground(app);
    EXPECT_DOUBLE_EQ(QZLockControl::shared()->stopTime(),
                     platform::Clock::current().now() - platform::Date::kReferenceDateOffset);
    advance(c.away);
    platform::ui::testing::enterForeground(app);
    EXPECT_EQ(std::dynamic_pointer_cast<QZGestureEnterViewController>(topPresented()) != nullptr, c.locked);
  }
  auto unlock = std::dynamic_pointer_cast<QZGestureEnterViewController>(topPresented());
  ASSERT_TRUE(unlock);
  // Away again while it shows: still one unlock screen.
  platform::ui::testing::enterBackground(app);
  advance(400);
  platform::ui::testing::enterForeground(app);
  EXPECT_EQ(topPresented(), unlock);
  ASSERT_TRUE(pump([&] { return !unlock->isTransitioning(); }));
  draw(*unlock->lockView(), "0124");
  ASSERT_TRUE(pump([&] { return !std::dynamic_pointer_cast<QZGestureEnterViewController>(topPresented()); }, 10));
}

TEST_F(ModuleLockTest, BecomingActiveClearsTheBadgeAndWithATokenRestartsTheCountersAndThePushRegistration) {
  auto& app = platform::ui::Application::sharedApplication();
  auto& unread = QZManagerContext::globalManagerContext().unreadManager();
  module()->start();
  struct Case {
    const char* name;
    bool signedIn;
    std::string deviceToken;
    bool counting, registered;
  } cases[] = {
      {"no IM token", false, "", false, false},
      {"a token, no device token", true, "", true, true},
      {"a token and a device token", true, "ab12", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signedIn) signInIm();
    PUXConfig::sharedConfig()->deviceToken = c.deviceToken;
    unread.stop();
    app.unregisterForRemoteNotifications();
    app.setApplicationIconBadgeNumber(7);
    platform::ui::testing::enterBackground(app);
    platform::ui::testing::enterForeground(app);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(unread.repeatTimer() && unread.repeatTimer()->isValid(), c.counting);
    EXPECT_EQ(app.isRegisteredForRemoteNotifications(), c.registered);
  }
  unread.stop();
}

TEST_F(ModuleLockTest, ANewRunWithAPatternStartsOnTheUnlockScreenAndSignOutTurnsTheLockOff) {
  signInIm();
  platform::testing::recordGuideSeen();
  keepPattern("0124");
  platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, DIVadovOduZedorida::kFirstEntryKey);
  module()->start();
  ASSERT_TRUE(std::dynamic_pointer_cast<OrvelTabBarController>(module()->window()->rootViewController()));
  auto unlock = std::dynamic_pointer_cast<QZGestureEnterViewController>(topPresented());
  ASSERT_TRUE(unlock);
  EXPECT_EQ(unlock->nameL()->text(), "林晓明");
  module()->signOut();
  EXPECT_FALSE(QZLockControl::shared()->isSetDone());
  ASSERT_TRUE(runUntil([&] { return screenOf<QZAuthViewController>() != nullptr; }, 5));
  // The pattern itself stays for a later set-up.
  EXPECT_TRUE(QZLockControl::shared()->checkLockPassword("0124"));
}

TEST_F(ModuleLockTest, AfterSignInTheDueGuideTakesThePlaceOfTheMainScreens) {
  signInIm();
  // Asked once: the guide is shown and its version kept.
  EXPECT_EQ(module()->shouldShowAppTutorialsViewController(), true);
  EXPECT_TRUE(std::dynamic_pointer_cast<QZAnimateGuidViewController>(module()->window()->rootViewController()));
  EXPECT_EQ(module()->shouldShowAppTutorialsViewController(), false);
  module()->dismissAuthViewController();
  EXPECT_TRUE(std::dynamic_pointer_cast<OrvelTabBarController>(module()->window()->rootViewController()));
  // The intro pages come in a module navigation controller, not presented.
  auto nav = module()->showAppIntroViewController(true);
  auto intro = std::dynamic_pointer_cast<QZAppTutorialsViewController>(nav->viewControllers().front());
  ASSERT_TRUE(intro);
  EXPECT_TRUE(intro->hasStageAnimation());
  EXPECT_FALSE(nav->presentingViewController());
}

}  // namespace
