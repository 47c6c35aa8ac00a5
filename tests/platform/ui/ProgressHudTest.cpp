/*
 * Checks a progress box laid over a host view: where it stands, which touches it keeps from the
 * host, and how it goes away. The fixture builds a 320 by 568 window with a 320 by 480 host and
 * puts time on a manual clock, so delays and fades pass when a test calls advance. Tests show a
 * hud on the host, change it and lay it out before reading frames. The one that works on a second
 * thread drives the run loop instead, waiting for the hud to leave its superview.
 */
#include "platform/ui/ProgressHud.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NoticeWindow.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace platform::ui;

namespace {

struct HudHiddenCounter : ProgressHudDelegate {
  int hidden = 0;
  void hudWasHidden(ProgressHud&) override { ++hidden; }
};

class ProgressHudTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
    window = Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
    host = View::initWithFrame({0, 0, 320, 480});
    window->addSubview(host);
  }
  void TearDown() override {
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<View> host;
};

}  // namespace

TEST_F(ProgressHudTest, ShowsCentredOverItsHostAndStopsTouches) {
  auto hud = ProgressHud::showHudAddedToAnimated(host, false);
  hud->setLabelText("请稍候...");
  hud->layoutIfNeeded();
  EXPECT_EQ(ProgressHud::hudForView(host), hud);
  EXPECT_EQ(hud->frame(), host->bounds());
  EXPECT_TRUE(hud->isShown());
  EXPECT_DOUBLE_EQ(hud->margin(), 20);
  // The box holds the spinner over the label, 20 points of margin around them.
  const Rect box = hud->boxFrame();
  EXPECT_NEAR(box.origin.x + box.size.width / 2, 160, 1);
  EXPECT_NEAR(box.origin.y + box.size.height / 2, 240, 1);
  EXPECT_TRUE(hud->indicator() && hud->indicator()->isAnimating());
  EXPECT_FALSE(hud->label()->isHidden());
  EXPECT_GE(hud->label()->frame().origin.y, hud->indicator()->frame().origin.y + 37);
  EXPECT_NEAR(box.size.height, 20 + 37 + 4 + hud->label()->frame().size.height + 20, 0.5);
  // A touch anywhere over the host ends at the box, not at what lies below:
  // the box shows in a window of its own over the host's.
  int pressed = 0;
  auto below = Button::buttonWithType(ButtonType::Custom);
  below->setFrame({0, 0, 100, 100});
  below->addActionForControlEvents(nullptr, [&](Control&) { ++pressed; }, kControlEventTouchUpInside, "press:");
  host->addSubview(below);
  platform::testing::tap({50, 50});
  EXPECT_EQ(pressed, 0);
}

TEST_F(ProgressHudTest, TextModeHasNoIndicatorAndYOffsetMovesTheBox) {
  auto hud = ProgressHud::showHudAddedToAnimated(host, false);
  hud->setMode(ProgressHudMode::Text);
  hud->setLabelText("操作成功");
  hud->setYOffset(-50);
  hud->layoutIfNeeded();
  EXPECT_EQ(hud->indicator(), nullptr);
  // The host's middle at 240, moved up by the offset: 240 - 50 = 190.
  EXPECT_NEAR(hud->boxFrame().origin.y + hud->boxFrame().size.height / 2, 190, 1);
  // Without an indicator the height is the label between its two 20 point margins; the spinner's
  // 37 points and the gap of 4 are gone.
  EXPECT_NEAR(hud->boxFrame().size.height, hud->label()->frame().size.height + 40, 0.5);

  auto icon = ImageView::initWithFrame({0, 0, 37, 37});
  hud->setCustomView(icon);
  hud->setMode(ProgressHudMode::CustomView);
  hud->layoutIfNeeded();
  EXPECT_EQ(icon->superview(), hud);
  EXPECT_NEAR(icon->frame().origin.y, hud->boxFrame().origin.y + 20, 0.5);
}

TEST_F(ProgressHudTest, HideAfterDelayRemovesTheBoxAndTellsTheDelegateOnce) {
  auto counter = std::make_shared<HudHiddenCounter>();
  auto hud = ProgressHud::showHudAddedToAnimated(host, true);
  hud->setDelegate(counter);
  hud->hideAfterDelay(true, 1.0);
  // At 0.9 s the 1.0 s delay is still running, so the box stays; the next step reaches 1.4 s, past
  // the end of the fade at 1.3.
  advance(0.9);
  EXPECT_EQ(NoticeWindow::hostOfNotice(*hud), host);
  advance(0.5);  // the delay, then the 0.3 s fade
  EXPECT_EQ(hud->superview(), nullptr);
  EXPECT_EQ(counter->hidden, 1);
  hud->hide(false);  // hiding a hidden box changes nothing
  EXPECT_EQ(counter->hidden, 1);
}

TEST_F(ProgressHudTest, ShowCancelsAPendingHideAndHideAllCountsTheBoxes) {
  auto first = ProgressHud::showHudAddedToAnimated(host, false);
  first->hideAfterDelay(false, 1.0);
  first->show(false);
  // Twice the 1.0 s delay: a hide that survived the second show would have fired by now.
  advance(2);
  EXPECT_EQ(NoticeWindow::hostOfNotice(*first), host);
  auto second = ProgressHud::showHudAddedToAnimated(host, false);
  EXPECT_EQ(ProgressHud::hudForView(host), second);
  // Both boxes hang on the same host, so the call returns 2, and the single hide at the end finds
  // none and returns false.
  EXPECT_EQ(ProgressHud::hideAllHudsForViewAnimated(host, false), 2);
  EXPECT_EQ(ProgressHud::hudForView(host), nullptr);
  EXPECT_FALSE(ProgressHud::hideHudForViewAnimated(host, false));
}

TEST_F(ProgressHudTest, ShowWhileExecutingRunsOffMainAndHidesOnMain) {
  std::atomic<bool> ranOffMain{false};
  auto hud = ProgressHud::initWithView(host);
  host->addSubview(hud);
  hud->setRemoveFromSuperViewOnHide(true);
  bool hiddenOnMain = false;
  hud->setCompletionBlock([&] { hiddenOnMain = platform::dispatch::isMainThread(); });
  hud->showWhileExecutingAnimated([&] { ranOffMain = !platform::dispatch::isMainThread(); }, false);
  EXPECT_TRUE(hud->isShown());
  // The work ends on another thread and the hide comes back to the main one, so the run loop has
  // to turn before the flags can be read. Leaving the superview is the sign to wait for, as the
  // hud was told to do so when hidden.
  ASSERT_TRUE(platform::testing::runUntil([&] { return hud->superview() == nullptr; }));
  EXPECT_TRUE(ranOffMain);
  EXPECT_TRUE(hiddenOnMain);
}

TEST_F(ProgressHudTest, ProgressIsClampedForTheRing) {
  auto hud = ProgressHud::showHudAddedToAnimated(host, false);
  hud->setMode(ProgressHudMode::Determinate);
  // NAN needs its own case: it compares false with both bounds, so a plain check against 0 and 1
  // would let it through.
  for (auto [in, out] : std::vector<std::pair<double, double>>{{-1, 0}, {0.5, 0.5}, {3, 1}, {NAN, 0}}) {
    hud->setProgress(in);
    EXPECT_DOUBLE_EQ(hud->progress(), out) << in;
  }
}
