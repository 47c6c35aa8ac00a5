// The lock end to end over the demo back end as a program: the first sign-in
// on a fresh home (client 1.0.0) shows the guide, then the list; a pattern
// is set as the settings list does it; the window leaves, 301 s pass on the
// manual clock, it comes back: the unlock screen; five wrong patterns end on
// the sign-in screen with the lock off.
#include "SignInEndToEndFixture.h"
#include "LockFixture.h"

#include "auth/QZGestureEnterViewController.h"
#include "auth/QZGestureSettingViewController.h"
#include "auth/QZLockControl.h"
#include "module/QZNavigationController2.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "support/MainLoopWatch.h"

using namespace signin;

namespace {

class LockEndToEndTest : public SignInEndToEndTest {
 protected:
  bool guideAlreadyShown() const override { return false; }
  void SetUp() override {
    SignInEndToEndTest::SetUp();
    for (auto& entry : std::filesystem::directory_iterator(endToEndSource("app/resources")))
      if (entry.path().extension() == ".png" && !std::filesystem::exists(std::filesystem::path(resourcesPath()) / entry.path().filename()))
        std::filesystem::create_symlink(entry.path(), std::filesystem::path(resourcesPath()) / entry.path().filename());
  }
  static std::shared_ptr<platform::ui::ViewController> topPresented() {
    auto top = module()->window()->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
  }
  bool pump(const std::function<bool()>& condition, double timeout = 10) {
    return runUntil([&] {
      advance(0.05);
      return condition();
    }, timeout);
  }
};

TEST_F(LockEndToEndTest, SetAPatternLeaveForFiveMinutesAndFiveWrongPatternsSignOut) {
  module()->start();
  ASSERT_TRUE(waitForSignInScreen());
  typeInto(screen->userNameTextField(), kDemoUser);
  typeInto(screen->passwordTextField(), kDemoPassword);
  screen->signIn();
  chooseFirstCompany("");
  // The first sign-in of this client version: the guide in place of the list.
  std::shared_ptr<QZAnimateGuidViewController> guide;
  ASSERT_TRUE(runUntil([&] {
    return (guide = std::dynamic_pointer_cast<QZAnimateGuidViewController>(module()->window()->rootViewController())) !=
           nullptr;
  }, 20)) << (alertMessages().empty() ? "" : alertMessages()[0]);
  runFor(0.3);
  platform::testing::saveSnapshot(module()->window(), "e2e_guide_after_first_sign_in");
  auto scroll = guide->scrollView();
  scroll->setContentOffset({5 * scroll->bounds().width(), 0});
  guide->scrollViewDidEndDecelerating(*scroll);
  ASSERT_TRUE(waitForTheList());
  guide.reset();

  // A pattern set as the settings list's row does: modal, in a navigation controller.
  auto setUp = QZGestureSettingViewController::init();
  auto tabs = module()->window()->rootViewController();
  auto nav = QZNavigationController2::initWithRootViewController(setUp);
  tabs->presentViewControllerAnimatedCompletion(nav, true, nullptr);
  ASSERT_TRUE(runUntil([&] { return !tabs->isTransitioning(); }, 5));
  gesture_lock::LockTest::drawWithTouches(*setUp->lockView(), "03678");
  gesture_lock::LockTest::drawWithTouches(*setUp->lockView(), "03678");
  ASSERT_TRUE(runUntil([&] { return !tabs->presentedViewController() && !tabs->isTransitioning(); }, 10));
  ASSERT_TRUE(QZLockControl::shared()->isSetDone());
  runFor(0.5);

  // Away for 301 s on the manual clock.
  useManualClock(platform::Date(platform::SystemClock().now()));
  auto& app = platform::ui::Application::sharedApplication();
  platform::ui::testing::enterBackground(app);
  advance(301);
  platform::ui::testing::enterForeground(app);
  std::shared_ptr<QZGestureEnterViewController> unlock;
  ASSERT_TRUE(pump([&] {
    return (unlock = std::dynamic_pointer_cast<QZGestureEnterViewController>(topPresented())) && !tabs->isTransitioning();
  }));
  platform::testing::saveSnapshot(module()->window(), "e2e_unlock_after_five_minutes");

  module_entry::MainLoopWatch watch;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    SCOPED_TRACE(attempt);
    gesture_lock::LockTest::drawWithTouches(*unlock->lockView(), "01258");
    ASSERT_TRUE(runUntil([&] { return !unlock->isChecking(); }, 10));
    advance(1.1);
  }
  EXPECT_TRUE(watch.longestTurnWithin(20));
  EXPECT_EQ(unlock->failCount(), 5);
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), "手势密码已输入超过5次，请重新登陆登录");
  alerts[0]->tapButtonAtIndex(0);
  ASSERT_TRUE(pump([&] { return waitForSignInScreenNow(); }, 20));
  EXPECT_FALSE(QZLockControl::shared()->isSetDone());
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults()->integerForKey("failCount"), 0);
  platform::testing::saveSnapshot(module()->window(), "e2e_sign_in_after_five_wrong_patterns");
}

}  // namespace
