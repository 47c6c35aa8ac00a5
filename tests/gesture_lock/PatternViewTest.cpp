// The pattern view: dots join in touch order only where a sampled finger
// position lies in their square, the delegate hears each dot and the lift,
// a failure shows red for a second; the preview marks the drawn dots.
#include "LockFixture.h"

#include "support/Snapshot.h"

#include "module/DIVadovOduZedorida.h"
#include "platform/ui/Window.h"

using namespace gesture_lock;
using platform::ui::Point;

namespace {

class Recorder : public PPLockViewDelegate {
 public:
  void lockViewUnlockWithPasswd(PPLockView&, const std::string& p) override { events.push_back("unlock:" + p); }
  void lockViewDidCheckIsFinished(PPLockView&, const std::string& p, bool finished) override {
    events.push_back((finished ? "done:" : "dot:") + p);
  }
  std::vector<std::string> events;
};

class PatternViewTest : public LockTest {
 protected:
  void SetUp() override {
    LockTest::SetUp();
    view = PPLockView::initWithFrame({0, 100, 320, 320});
    recorder = std::make_shared<Recorder>();
    view->setDelegate(recorder);
  }
  std::shared_ptr<PPLockView> view;
  std::shared_ptr<Recorder> recorder;
};

TEST_F(PatternViewTest, DotsJoinInTouchOrderOnlyWhereTheFingerWas) {
  struct Case {
    const char* name;
    std::vector<Point> path;
    std::string pattern;
  } cases[] = {
      // Along the top row, then down to the middle of the right column,
      // over the first dots again on the way back.
      {"top row then down", {centreOf(0), centreOf(1), centreOf(2), centreOf(5), centreOf(2), centreOf(1)}, "0125"},
      // From dot 0 to dot 2 with no sample inside dot 1's square (y below it).
      {"skipping the middle", {centreOf(0), {110, 40}, {210, 40}, centreOf(2)}, "02"},
      // Between the squares: the 12.5-point gap selects nothing.
      {"in the gaps", {{110, 40}, {111, 90}, {310, 300}}, ""},
      {"the corners of the squares", {{20, 0}, {104.9, 84.9}, {215, 195}}, "08"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->events.clear();
    view->success();
    for (Point p : c.path) view->moveFingerTo(p);
    EXPECT_EQ(view->patternText(), c.pattern);
    EXPECT_EQ(view->selectedPoints().size(), c.pattern.size());
    view->liftFinger();
    std::vector<std::string> expected;
    for (size_t i = 1; i <= c.pattern.size(); ++i) expected.push_back("dot:" + c.pattern.substr(0, i));
    if (!c.pattern.empty()) expected.push_back("unlock:" + c.pattern);
    expected.push_back("done:" + c.pattern);
    EXPECT_EQ(recorder->events, expected);
    // The working text empties; the drawing stays until success or fail.
    EXPECT_EQ(view->patternText(), "");
    EXPECT_EQ(view->selectedPoints().size(), c.pattern.size());
  }
  EXPECT_EQ(view->selectedPoints().front(), "{62, 42}");
}

TEST_F(PatternViewTest, RealTouchesDrawAndATapAloneSelectsNothing) {
  auto window = DIVadovOduZedorida::getAppDelegate()->window();
  showRoot()->view()->addSubview(view);
  drawWithTouches(*view, "0481");
  EXPECT_EQ(recorder->events.back(), "done:0481");
  EXPECT_NE(std::find(recorder->events.begin(), recorder->events.end(), "unlock:0481"), recorder->events.end());
  view->success();
  recorder->events.clear();
  using namespace platform::ui;
  const Point at = view->convertPointToView(centreOf(4), nullptr);
  auto down = Event::touchEvent(TouchPhase::Began, at);
  Application::sharedApplication().sendEvent(down);
  auto up = Event::touchEvent(TouchPhase::Ended, at);
  Application::sharedApplication().sendEvent(up);
  EXPECT_EQ(recorder->events, std::vector<std::string>{"done:"});
  EXPECT_TRUE(view->selectedPoints().empty());
  (void)window;
}

TEST_F(PatternViewTest, AFailureShowsRedForOneSecondThenTheGridIsEmpty) {
  useManualClock();
  showRoot()->view()->addSubview(view);
  for (Point p : {centreOf(0), centreOf(4), centreOf(8)}) view->moveFingerTo(p);
  view->moveFingerTo({300, 300});
  view->liftFinger();
  const auto blue = view->traceColor();
  EXPECT_NEAR(blue.green(), 133 / 255.0, 1e-9);
  view->fail();
  EXPECT_TRUE(view->isFailed());
  EXPECT_NEAR(view->traceColor().red(), 1.0, 1e-9);
  EXPECT_NEAR(view->traceColor().green(), 86 / 255.0, 1e-9);
  EXPECT_NEAR(view->traceColor().alpha(), 0.7, 1e-9);
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "pattern_failed");
  advance(0.9);
  EXPECT_EQ(view->selectedDots().size(), 3u);
  advance(0.2);
  EXPECT_FALSE(view->isFailed());
  EXPECT_TRUE(view->selectedDots().empty());
  // A success in between keeps a later drawing from being cleared by the
  // earlier failure's delay.
  draw(*view, "012");
  view->fail();
  view->success();
  draw(*view, "345");
  advance(1.1);
  EXPECT_EQ(view->selectedDots(), (std::vector<int>{3, 4, 5}));
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "pattern_drawn");
}

TEST_F(PatternViewTest, ThePreviewTurnsTheDrawnDotsBlue) {
  auto preview = GestureDescView::initWithFrame({140, 32, 40, 40});
  ASSERT_EQ(preview->dots().size(), 9u);
  EXPECT_EQ(preview->dots()[0]->frame().origin, (Point{0, 0}));
  EXPECT_EQ(preview->dots()[8]->frame().maxX(), 40);
  EXPECT_EQ(preview->dots()[8]->frame().maxY(), 40);
  preview->setPw("48");
  std::vector<bool> expected(9, false);
  expected[4] = expected[8] = true;
  EXPECT_EQ(preview->blueDots(), expected);
  preview->setPw("");
  EXPECT_EQ(preview->blueDots(), std::vector<bool>(9, false));
}

}  // namespace
