// The set-up screen (first pattern, change, turning the lock off) and the
// unlock screen (the countdown, the way out after five, the forgotten
// pattern), each in the module's window.
#include "LockFixture.h"

#include "auth/QZGestureEnterViewController.h"
#include "auth/QZGestureSettingViewController.h"
#include "auth/QZLockControl.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZNavigationController2.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

using namespace gesture_lock;

namespace {

// Fetched anew at each use rather than kept, because one test resets the user defaults halfway to
// imitate a new run.
std::shared_ptr<platform::UserDefaults> lockScreensTestDefaults() { return platform::UserDefaults::standardUserDefaults(); }

// Opens either screen of the lock over a plain root and follows it through its prompts, its alerts
// and the stored state. Whether a screen has closed is judged by whether it is still presented.
class LockScreensTest : public LockTest {
 protected:
  std::shared_ptr<QZGestureSettingViewController> openSetUp(bool reset) {
    auto setUp = QZGestureSettingViewController::init();
    // Set before the screen is presented, since its title and the button for turning the lock off
    // depend on it.
    setUp->setIsReset(reset);
    // The navigation controller is what gets presented, so it is kept: tests ask it, not the
    // set-up screen, whether the screen has closed.
    nav = presentInNavigation(setUp);
    return setUp;
  }
  std::shared_ptr<QZGestureEnterViewController> openUnlock() {
    auto root = showRoot();
    auto unlock = QZGestureEnterViewController::init();
    root->presentViewControllerAnimatedCompletion(unlock, false, nullptr);
    runFor(0.05);
    return unlock;
  }
  static bool isPresented(const std::shared_ptr<platform::ui::ViewController>& c) {
    return c->presentingViewController() != nullptr;
  }
  // One drawing on the unlock screen, up to its verdict.
  static void tryPattern(QZGestureEnterViewController& unlock, const std::string& digits) {
    draw(*unlock.lockView(), digits);
    // Checking a pattern goes on after the finger is lifted, so the verdict has to be waited for
    // before a test reads the count or the text.
    ASSERT_TRUE(runUntil([&] { return !unlock.isChecking(); }, 10));
    // A wrong drawing stays red for a second; the next one starts on an empty grid.
    runFor(1.05);
  }
  std::shared_ptr<platform::ui::NavigationController> nav;
};

TEST_F(LockScreensTest, AFirstPatternIsDrawnTwiceThenKeptAndTheScreenCloses) {
  int changeHandText = 0;
  // The callback refers to a local counter, so the observer is removed at the end of the test,
  // before the counter goes out of scope.
  platform::NotificationCenter::defaultCenter().addObserver(this, "changeHandText", {},
                                                            [&](const platform::Notification&) { ++changeHandText; });
  auto setUp = openSetUp(false);
  EXPECT_EQ(setUp->title(), "设置手势密码");
  EXPECT_EQ(setUp->promptL()->text(), "绘制解锁图案");
  // No "取消密码" while no pattern is set.
  EXPECT_FALSE(setUp->cancelLockButton());
  EXPECT_TRUE(setUp->navigationItem()->rightBarButtonItems().empty());
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "gesture_setup_first");

  // Three dots are too few, at either step; the preview follows the first drawing.
  setUp->lockView()->moveFingerTo(centreOf(0));
  setUp->lockView()->moveFingerTo(centreOf(1));
  // Looked at with the finger still down: the preview lights a dot as it is reached, not when the
  // drawing ends.
  EXPECT_EQ(setUp->descV()->blueDots()[1], true);
  setUp->lockView()->moveFingerTo(centreOf(2));
  setUp->lockView()->liftFinger();
  EXPECT_EQ(setUp->promptL()->text(), "请至少绘制四个解锁图案");
  // Still waiting for the first drawing. The type is 0 at that step and 1 while the repeat is
  // awaited.
  EXPECT_EQ(setUp->lockType(), 0);
  EXPECT_TRUE(setUp->lockView()->isFailed());
  // A refused drawing stays for about a second; after that the preview must be empty again.
  runFor(1.1);
  EXPECT_EQ(setUp->descV()->blueDots(), std::vector<bool>(9, false));
  draw(*setUp->lockView(), "0125");
  EXPECT_EQ(setUp->promptL()->text(), "请再次绘制解锁图案");
  EXPECT_EQ(setUp->lockType(), 1);
  EXPECT_EQ(setUp->tempPassword(), "0125");
  // Too short a repeat is refused but loses nothing: the screen still waits for the repeat and
  // still holds "0125". A repeat that is long enough but different, as below, goes back to the
  // first step.
  draw(*setUp->lockView(), "036");
  EXPECT_EQ(setUp->promptL()->text(), "请至少绘制四个解锁图案");
  EXPECT_EQ(setUp->lockType(), 1);
  EXPECT_EQ(setUp->tempPassword(), "0125");
  // A different drawing starts again.
  runFor(1.1);
  draw(*setUp->lockView(), "0147");
  EXPECT_EQ(setUp->promptL()->text(), "与上次绘制不一致，请重新设置");
  EXPECT_EQ(setUp->lockType(), 0);
  runFor(1.1);
  draw(*setUp->lockView(), "01258");
  // The same pattern twice in a row, with no pause between: an accepted first drawing does not
  // block the next one.
  draw(*setUp->lockView(), "01258");
  EXPECT_EQ(setUp->promptL()->text(), "设置手势密码成功");
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "gesture_setup_done");
  // Kept and on once hashed; the screen closes a second later.
  ASSERT_TRUE(runUntil([&] { return !isPresented(nav); }, 10));
  auto lock = QZLockControl::shared();
  EXPECT_TRUE(lock->isSetDone());
  EXPECT_TRUE(lock->checkLockPassword("01258"));
  // A first pattern leaves the state at 2; changing an existing one leaves it at 0, as the test of
  // the change shows.
  EXPECT_EQ(Global::shared()->appState(), 2u);
  EXPECT_EQ(changeHandText, 1);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Opened by a page, the set-up is pushed onto the page's navigation
// controller, whose pan-back then lies under the dots: a finger drawn
// through them still draws (and does not drag the screen away).
TEST_F(LockScreensTest, AFingerDrawsOnTheSetUpPushedOverAPanBackScreen) {
  auto first = platform::ui::ViewController::init();
  auto nav = QZNavigationController2::initWithRootViewController(first);
  auto window = DIVadovOduZedorida::getAppDelegate()->window();
  // The navigation controller is the window's root here, not a presented screen, so the set-up is
  // a second page that could be panned back.
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  auto setUp = QZGestureSettingViewController::init();
  nav->pushViewControllerAnimated(setUp, false);
  runFor(0.05);
  // Sent as real touches, because calling the lock view directly would go past the gesture
  // recognizers this test is about.
  drawWithTouches(*setUp->lockView(), "036");
  EXPECT_EQ(setUp->promptL()->text(), "请至少绘制四个解锁图案");
  runFor(1.1);
  drawWithTouches(*setUp->lockView(), "03678");
  EXPECT_EQ(setUp->tempPassword(), "03678");
  drawWithTouches(*setUp->lockView(), "03678");
  EXPECT_EQ(setUp->promptL()->text(), "设置手势密码成功");
  EXPECT_EQ(nav->topViewController(), setUp);
  // The set-up is still on top and the view has not moved sideways, so the drawing was not taken
  // for a swipe back.
  EXPECT_DOUBLE_EQ(nav->view()->frame().x(), 0);
  // The success text appears before the lock is on: the pattern is hashed first, so the state is
  // waited for.
  ASSERT_TRUE(runUntil([&] { return QZLockControl::shared()->isSetDone(); }, 10));
  EXPECT_TRUE(QZLockControl::shared()->checkLockPassword("03678"));
  // The screen's own close a second later runs within this test.
  runFor(1.5);
}

TEST_F(LockScreensTest, ChangingAPatternPostsNothingAndTheLockCanBeTurnedOff) {
  // A pattern has to be in place before the screen opens, or there would be nothing to change and
  // no button to cancel it.
  keepPattern("0123");
  int changeHandText = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, "changeHandText", {},
                                                            [&](const platform::Notification&) { ++changeHandText; });
  auto setUp = openSetUp(true);
  EXPECT_EQ(setUp->title(), "修改手势密码");
  ASSERT_TRUE(setUp->cancelLockButton());
  EXPECT_EQ(setUp->cancelLockButton()->titleForState(platform::ui::kControlStateNormal), "取消密码");
  draw(*setUp->lockView(), "8765");
  draw(*setUp->lockView(), "8765");
  EXPECT_EQ(setUp->promptL()->text(), "修改手势密码成功");
  ASSERT_TRUE(runUntil([&] { return !isPresented(nav); }, 10));
  EXPECT_TRUE(QZLockControl::shared()->checkLockPassword("8765"));
  // The old pattern must stop working, not just the new one start.
  EXPECT_FALSE(QZLockControl::shared()->checkLockPassword("0123"));
  EXPECT_EQ(Global::shared()->appState(), 0u);
  EXPECT_EQ(changeHandText, 0);
  platform::NotificationCenter::defaultCenter().removeObserver(this);

  // "取消密码": keeping it changes nothing; turning it off keeps the pattern.
  lockScreensTestDefaults()->setIntegerForKey(3, "failCount");
  // Keeping the lock comes first, because turning it off would leave nothing for the other round
  // to keep. The count of 3 set above shows the difference: it survives the first round and is
  // cleared by the second.
  for (bool turnOff : {false, true}) {
    setUp = openSetUp(true);
    setUp->cancelPatternLock();
    auto sheet = setUp->cancelSheet();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->title(), "取消手势密码后打开应用将直接进入,确定取消手势密码?");
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "取消手势密码");
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "不取消");
    if (!turnOff) platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "gesture_cancel_sheet");
    sheet->tapButtonAtIndex(turnOff ? sheet->destructiveButtonIndex() : sheet->cancelButtonIndex());
    runFor(0.5);
    EXPECT_EQ(QZLockControl::shared()->isSetDone(), !turnOff);
    EXPECT_EQ(lockScreensTestDefaults()->integerForKey("failCount"), turnOff ? 0 : 3);
    // Keeping the lock leaves the set-up open; turning it off closes it.
    EXPECT_EQ(isPresented(nav), !turnOff);
    EXPECT_TRUE(DIVadovOduZedorida::getAppDelegate()->window()->isKeyWindow());
  }
  // The switch and the pattern are stored apart. The lock is off, yet the last pattern still
  // matches.
  EXPECT_TRUE(QZLockControl::shared()->checkLockPassword("8765"));
}

TEST_F(LockScreensTest, WrongPatternsCountDownAndTheFifthLeavesOnlyTheWayOut) {
  keepPattern("0124");
  auto unlock = openUnlock();
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "gesture_unlock");
  EXPECT_EQ(unlock->tipsLabel()->text(), "");
  // The numbers left add up to five with the stored count: after the first wrong pattern 4 are
  // left and failCount is 1, after the fourth 1 is left and failCount is 4.
  for (int left : {4, 3, 2, 1}) {
    tryPattern(*unlock, "8765");
    EXPECT_EQ(unlock->tipsLabel()->text(), "密码错误，还可以再输入 " + std::to_string(left) + " 次 ");
    EXPECT_EQ(lockScreensTestDefaults()->integerForKey("failCount"), 5 - left);
  }
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "gesture_unlock_one_left");
  // After four wrong patterns there is still no alert; the fifth brings it.
  EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
  tryPattern(*unlock, "8765");
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "提示");
  EXPECT_EQ(alerts[0]->message(), "手势密码已输入超过5次，请重新登陆登录");
  EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "重新登录");
  // With no cancel button, signing in again is the one choice the alert offers.
  EXPECT_EQ(alerts[0]->cancelButtonIndex(), -1);
  // Even the right pattern is refused now.
  draw(*unlock->lockView(), "0124");
  // Time enough for a check to finish, if the drawing had been let through.
  runFor(0.3);
  EXPECT_TRUE(isPresented(unlock));

  // A new run: the count survived and the alert is there at once.
  dismissAlerts();
  // The writes have to reach the store before the singletons are dropped, or the new run would
  // start without them.
  QZLockControl::waitForStoreWrites();
  platform::testing::resetSingletons();
  platform::UserDefaults::resetForTesting();
  // Read after the reset, so the 5 comes from the store and not from the earlier objects.
  EXPECT_EQ(lockScreensTestDefaults()->integerForKey("failCount"), 5);
  unlock = openUnlock();
  alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  // The text differs from that of the fifth wrong pattern: here the alert comes from opening the
  // screen with the count already at five.
  EXPECT_EQ(alerts[0]->message(), "手势密码已输入超过5次，请重新登陆绑定");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "重新登录");
}

TEST_F(LockScreensTest, TheRightPatternAfterThreeWrongOnesLetsInAndResetsTheCount) {
  keepPattern("0124");
  auto unlock = openUnlock();
  EXPECT_EQ(unlock->nameL()->frame().y(), unlock->portraitIV()->frame().maxY() + 19);
  // Three dots are enough to count as a wrong pattern here; the minimum of four belongs to the
  // set-up screen.
  for (int i = 0; i < 3; ++i) tryPattern(*unlock, "876");
  EXPECT_EQ(lockScreensTestDefaults()->integerForKey("failCount"), 3);
  // Started after the wrong patterns, so it measures the loop just for the right one.
  module_entry::MainLoopWatch watch;
  drawWithTouches(*unlock->lockView(), "0124");
  ASSERT_TRUE(runUntil([&] { return !isPresented(unlock); }, 10));
  // A right pattern clears the earlier failures, so the next unlock starts with the full five
  // tries.
  EXPECT_EQ(lockScreensTestDefaults()->integerForKey("failCount"), 0);
  // The hash's rounds ran off the main loop.
  EXPECT_TRUE(watch.longestTurnWithin(20));
}

TEST_F(LockScreensTest, AForgottenPatternAsksThenSignsOutAndTurnsTheLockOff) {
  keepPattern("0124");
  // A count other than 0 to begin with, so that the 0 at the end shows it was cleared.
  lockScreensTestDefaults()->setIntegerForKey(2, "failCount");
  auto unlock = openUnlock();
  unlock->forgetPwAction();
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), "忘记手势密码，需重新登录？");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(alerts[0]->cancelButtonIndex()), "取消");
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "gesture_forget");
  // Cancelling leaves the unlock screen up and the root unchanged, so the same question can be
  // asked again.
  alerts[0]->tapButtonAtIndex(alerts[0]->cancelButtonIndex());
  runFor(0.3);
  EXPECT_TRUE(isPresented(unlock));
  EXPECT_FALSE(screenOf<QZAuthViewController>());
  unlock->forgetPwAction();
  alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  // The alert's order of buttons is not assumed: whichever of the first two is not the cancel
  // button is the one that signs out.
  int other = alerts[0]->cancelButtonIndex() == 0 ? 1 : 0;
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(other), "重新登录");
  alerts[0]->tapButtonAtIndex(other);
  // Signing out puts the sign-in screen at the window's root, which takes a while, so it is waited
  // for before the lock's state is read.
  ASSERT_TRUE(runUntil([&] { return screenOf<QZAuthViewController>() != nullptr; }, 10));
  EXPECT_FALSE(QZLockControl::shared()->isSetDone());
  EXPECT_EQ(lockScreensTestDefaults()->integerForKey("failCount"), 0);
}

}  // namespace
