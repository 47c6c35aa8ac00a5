/*
 * Drives touches through the shared application into a real window and checks what recognisers,
 * views, controls and scroll views make of them. GestureTest supplies a window, a TouchView that
 * logs the touches it gets and a recorder that logs recogniser states; comparing the two logs
 * shows who kept a touch and who lost it. Whole gestures come from the testing helpers, while send
 * and advance split a gesture up when its timing matters. ScrollTouchTest puts a scroll view with
 * a button on top of that setup and logs the button's events instead.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ui;
namespace t = platform::testing;

namespace {

using State = GestureRecognizerState;

// Records each action with the recogniser's state.
struct GestureTestRecorder {
  std::vector<State> states;
  // The state is copied during the action because it does not last: a finished recogniser goes
  // back to Possible.
  void handle(GestureRecognizer& g) { states.push_back(g.state()); }
};

// A view that records what reaches it.
class TouchView : public View {
 public:
  std::vector<std::string> seen;
  void touchesBeganWithEvent(const TouchSet&, const Event*) override { seen.push_back("began"); }
  void touchesMovedWithEvent(const TouchSet&, const Event*) override {
    // Moves in a row are logged once, so an expected sequence does not depend on how many steps a
    // drag is split into.
    if (seen.empty() || seen.back() != "moved") seen.push_back("moved");
  }
  void touchesEndedWithEvent(const TouchSet&, const Event*) override { seen.push_back("ended"); }
  void touchesCancelledWithEvent(const TouchSet&, const Event*) override { seen.push_back("cancelled"); }
};

struct GestureTestDelegate : GestureRecognizerDelegate {
  // The defaults let a recogniser receive touches and begin, but not alongside another. Tests flip
  // the flags between drags; the answers are read afresh on each call.
  bool begin = true, receive = true, together = false;
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
  bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
  bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                           GestureRecognizer&) override {
    return together;
  }
};

// Delivers one phase of a touch and nothing more, leaving the test to move the clock between
// phases.
void send(TouchPhase phase, Point p) {
  Event e = Event::touchEvent(phase, p);
  Application::sharedApplication().sendEvent(e);
}

// The window holds the view, and the view is where recognisers go unless a test says otherwise.
// Each test gets its own recorder, so a test may clear or even drop it.
class GestureTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Presses and waits for a second tap depend on time; with a manual clock they run out when a
    // test advances it.
    useManualClock();
    window = Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
    view = std::make_shared<TouchView>();
    view->setFrame({0, 0, 320, 400});
    window->addSubview(view);
  }
  void TearDown() override {
    // The application object is shared by the tests, so this window is taken off screen before the
    // base class cleans up.
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  // Connects the recogniser to the recorder and adds it to the given view, or to the fixture's
  // view if none is given. Returning it lets a test create, attach and keep a recogniser in one
  // expression. The recogniser does not keep the recorder alive.
  template <class G>
  std::shared_ptr<G> attach(const std::shared_ptr<G>& g, const std::shared_ptr<View>& on = nullptr) {
    g->addTargetAction(recorder, &GestureTestRecorder::handle, "handle:");
    (on ? on : view)->addGestureRecognizer(g);
    return g;
  }

  std::shared_ptr<Window> window;
  std::shared_ptr<TouchView> view;
  std::shared_ptr<GestureTestRecorder> recorder = std::make_shared<GestureTestRecorder>();
};

TEST_F(GestureTest, TapRecognisesOnLiftAndTakesTheTouchFromItsView) {
  auto tap = attach(TapGestureRecognizer::init());
  t::tap(Point{100, 100});
  // A tap is a single event: one action with Ended, with no Began before it.
  EXPECT_EQ(recorder->states, (std::vector<State>{State::Ended}));
  // The view gets the start of the touch at once, but on recognition it hears "cancelled" in place
  // of "ended".
  EXPECT_EQ(view->seen, (std::vector<std::string>{"began", "cancelled"}));
  EXPECT_EQ(tap->state(), State::Possible);  // reset once the touch is over

  // Not cancelling: the view sees its whole touch as well.
  tap->setCancelsTouchesInView(false);
  view->seen.clear();
  t::tap(Point{100, 100});
  // The recorder was not cleared, so this counts the first tap as well.
  EXPECT_EQ(recorder->states.size(), 2u);
  EXPECT_EQ(view->seen, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(GestureTest, TapThatMovesTooFarFails) {
  attach(TapGestureRecognizer::init());
  // Moving 15 points is too far for a tap. The tap fails, and the view gets a normal end to its
  // touch instead of a cancel.
  t::drag({100, 100}, {100, 115}, 0.1, 3);
  EXPECT_TRUE(recorder->states.empty());
  EXPECT_EQ(view->seen.back(), "ended");
  t::drag({100, 100}, {100, 108}, 0.1, 3);  // within 10 points
  EXPECT_EQ(recorder->states, (std::vector<State>{State::Ended}));
}

TEST_F(GestureTest, LongPressBeginsAfterItsDurationOnTheClockNotBefore) {
  auto press = attach(LongPressGestureRecognizer::init());
  send(TouchPhase::Began, {50, 50});
  // The default duration is tested from both sides: nothing at 0.49 seconds, begun at 0.51. No
  // event is sent in between, so the clock alone starts the press.
  advance(0.49);
  EXPECT_TRUE(recorder->states.empty());
  EXPECT_EQ(view->seen, (std::vector<std::string>{"began"}));
  advance(0.02);
  EXPECT_EQ(recorder->states, (std::vector<State>{State::Began}));
  EXPECT_EQ(view->seen.back(), "cancelled");
  // A move of 20 points would fail a press that is still waiting, as shown further down; once
  // begun it is reported as Changed.
  send(TouchPhase::Moved, {70, 50});
  send(TouchPhase::Ended, {70, 50});
  EXPECT_EQ(recorder->states, (std::vector<State>{State::Began, State::Changed, State::Ended}));
  EXPECT_EQ(view->seen.back(), "cancelled");  // the view heard nothing more

  // Held too briefly, or moved away before the time: no press.
  recorder->states.clear();
  press->setMinimumPressDuration(0.35);
  t::longPress({50, 50}, 0.3);
  send(TouchPhase::Began, {50, 50});
  advance(0.2);
  // The finger moves 20 points after 0.2 seconds and stays down until 0.5, well past the required
  // 0.35. That leaves the movement as the reason there is no press.
  send(TouchPhase::Moved, {50, 70});
  advance(0.3);
  send(TouchPhase::Ended, {50, 70});
  EXPECT_TRUE(recorder->states.empty());
  t::longPress({50, 50}, 0.4);
  // No move was sent between the start and the lift, so there is no Changed.
  EXPECT_EQ(recorder->states, (std::vector<State>{State::Began, State::Ended}));
}

TEST_F(GestureTest, SwipeDirections) {
  // A path, the mask of accepted directions and whether one action is expected. A mask with two
  // directions matches either of them.
  struct Case {
    Point from, to;
    unsigned directions;
    bool recognised;
  } cases[] = {
      {{50, 200}, {150, 200}, kSwipeGestureRecognizerDirectionRight, true},
      {{150, 200}, {50, 200}, kSwipeGestureRecognizerDirectionRight, false},
      {{150, 200}, {50, 200}, kSwipeGestureRecognizerDirectionLeft | kSwipeGestureRecognizerDirectionRight, true},
      {{100, 300}, {100, 200}, kSwipeGestureRecognizerDirectionUp, true},
      {{100, 200}, {100, 300}, kSwipeGestureRecognizerDirectionUp | kSwipeGestureRecognizerDirectionDown, true},
      {{100, 200}, {100, 300}, kSwipeGestureRecognizerDirectionLeft, false},
      {{50, 200}, {150, 280}, kSwipeGestureRecognizerDirectionRight, false},  // too far off the axis
      {{50, 200}, {90, 200}, kSwipeGestureRecognizerDirectionRight, false},   // too short
  };
  auto swipe = attach(SwipeGestureRecognizer::init());
  for (const auto& c : cases) {
    recorder->states.clear();
    // One recogniser serves every case, so each case also relies on it having reset after the one
    // before, whether that matched or failed.
    swipe->setDirection(c.directions);
    t::swipe(c.from, c.to);
    EXPECT_EQ(recorder->states.size(), c.recognised ? 1u : 0u)
        << c.from.x << "," << c.from.y << " → " << c.to.x << "," << c.to.y << " directions " << c.directions;
  }
  // The same way, slower than half a second: not a swipe.
  recorder->states.clear();
  swipe->setDirection(kSwipeGestureRecognizerDirectionRight);
  // The path of the first, accepted case, now taking 1.2 seconds.
  t::drag({50, 200}, {150, 200}, 1.2, 10);
  EXPECT_TRUE(recorder->states.empty());
}

TEST_F(GestureTest, PanReportsTranslationAndVelocity) {
  auto pan = attach(PanGestureRecognizer::init());
  std::vector<Point> translations;
  // A second action next to the recorder's: both are called for each report. This one reads the
  // pan's values while the gesture is still running.
  pan->addAction(nullptr, [&](GestureRecognizer& g) {
    translations.push_back(static_cast<PanGestureRecognizer&>(g).translationInView(view.get()));
    if (g.state() == State::Ended) {
      Point v = static_cast<PanGestureRecognizer&>(g).velocityInView(view.get());
      // 100 points in 0.3 seconds is about 333 points a second, all of it downwards.
      EXPECT_NEAR(v.y, 100 / 0.3, 1);
      EXPECT_NEAR(v.x, 0, 1e-9);
    }
  }, "track:");
  t::drag({100, 100}, {100, 200}, 0.3, 10);
  // Checked with ASSERT because the lines below index into the list.
  ASSERT_GE(recorder->states.size(), 3u);
  EXPECT_EQ(recorder->states.front(), State::Began);
  EXPECT_EQ(recorder->states[1], State::Changed);
  EXPECT_EQ(recorder->states.back(), State::Ended);
  // Ten steps over 100 points are 10 points each, so the first step already starts the pan. The
  // translation counts from where the finger came down, not from where the pan began, so it starts
  // at 10 and ends at the full 100.
  EXPECT_EQ(translations.front(), (Point{0, 10}));  // begins once 10 points away
  EXPECT_EQ(translations.back(), (Point{0, 100}));
  EXPECT_EQ(view->seen.back(), "cancelled");
}

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
  auto single = TapGestureRecognizer::init();
  auto twice = TapGestureRecognizer::init();
  twice->setNumberOfTapsRequired(2);
  std::vector<std::string> order;
  single->addAction(nullptr, [&](GestureRecognizer&) { order.push_back("single"); }, "single:");
  twice->addAction(nullptr, [&](GestureRecognizer&) { order.push_back("double"); }, "double:");
  // The single tap is held back until the double tap has failed; without this link it would fire
  // on the first lift of a double tap too.
  single->requireGestureRecognizerToFail(twice);
  view->addGestureRecognizer(single);
  view->addGestureRecognizer(twice);

  t::tap(Point{100, 100});
  EXPECT_TRUE(order.empty());  // still waiting for a second tap
  // Long enough without a second touch for the double tap to give up, which releases the held
  // single tap.
  advance(0.31);
  EXPECT_EQ(order, (std::vector<std::string>{"single"}));

  order.clear();
  t::tap(Point{100, 100}, 2);
  // Time for a late single tap to show up; the list proves that none follows a double.
  advance(1);
  EXPECT_EQ(order, (std::vector<std::string>{"double"}));

  // A touch elsewhere ends the wait at once: the first was a single tap.
  order.clear();
  t::tap(Point{100, 100});
  t::tap(Point{200, 300});
  // There is one entry, not two, because the second tap is itself still waiting for a possible
  // partner.
  EXPECT_EQ(order, (std::vector<std::string>{"single"}));
}

// A mask that closes on a tap or a swipe: the sideways swipe waits for the
// vertical one, the tap for the sideways one.
TEST_F(GestureTest, ATapCountsOnlyOnceNeitherSwipeCanMatch) {
  auto vertical = SwipeGestureRecognizer::init();
  vertical->setDirection(kSwipeGestureRecognizerDirectionUp | kSwipeGestureRecognizerDirectionDown);
  auto sideways = SwipeGestureRecognizer::init();
  sideways->setDirection(kSwipeGestureRecognizerDirectionLeft | kSwipeGestureRecognizerDirectionRight);
  sideways->requireGestureRecognizerToFail(vertical);
  auto tap = TapGestureRecognizer::init();
  tap->requireGestureRecognizerToFail(sideways);
  std::vector<std::string> seen;
  for (auto& [g, name] : std::vector<std::pair<std::shared_ptr<GestureRecognizer>, std::string>>{
           {vertical, "vertical"}, {sideways, "sideways"}, {tap, "tap"}}) {
    // The name is copied into the closure because the vector it comes from is a temporary that
    // ends with the loop, while the actions run later. The list outlives the gestures and is
    // captured by reference.
    g->addAction(nullptr, [&seen, name = name](GestureRecognizer&) { seen.push_back(name); }, name + ":");
    view->addGestureRecognizer(g);
  }
  t::tap(Point{100, 100});
  t::swipe({100, 300}, {100, 200});
  t::swipe({50, 200}, {150, 200});
  // Three gestures give three entries, so no gesture fired two recognisers: the tap waited out
  // both swipes and each swipe kept the tap quiet.
  EXPECT_EQ(seen, (std::vector<std::string>{"tap", "vertical", "sideways"}));
}

TEST_F(GestureTest, DelegateDecidesBeginningReceivingAndRecognisingTogether) {
  auto d = std::make_shared<GestureTestDelegate>();
  auto inner = attach(PanGestureRecognizer::init());
  auto outerRecorder = std::make_shared<GestureTestRecorder>();
  auto outer = PanGestureRecognizer::init();
  outer->addTargetAction(outerRecorder, &GestureTestRecorder::handle, "outer:");
  // The window contains the view, so a touch on the view is offered to both pans. The delegate is
  // set on the inner one alone.
  window->addGestureRecognizer(outer);
  inner->setDelegate(d);

  t::drag({100, 100}, {100, 200});
  EXPECT_FALSE(recorder->states.empty());
  EXPECT_TRUE(outerRecorder->states.empty());  // the inner one won

  recorder->states.clear();
  // A yes from the inner pan's delegate is enough; the outer pan has no delegate to ask.
  d->together = true;
  t::drag({100, 100}, {100, 200});
  EXPECT_FALSE(recorder->states.empty());
  EXPECT_FALSE(outerRecorder->states.empty());

  recorder->states.clear();
  outerRecorder->states.clear();
  d->together = false;
  d->begin = false;
  t::drag({100, 100}, {100, 200});
  EXPECT_TRUE(recorder->states.empty());
  EXPECT_FALSE(outerRecorder->states.empty());  // the refusal left the touch to the outer one

  outerRecorder->states.clear();
  d->begin = true;
  // Here the inner pan is not given the touch at all, whereas above it had the touch and was
  // refused when it wanted to begin. The outer pan gets the drag either way.
  d->receive = false;
  view->seen.clear();
  t::drag({100, 100}, {100, 200});
  EXPECT_TRUE(recorder->states.empty());
  EXPECT_FALSE(outerRecorder->states.empty());
}

TEST_F(GestureTest, AButtonKeepsItsTapUnderATapOnItsSuperviewAndGoneTargetsAreSkipped) {
  auto tap = attach(TapGestureRecognizer::init());
  auto button = Button::initWithFrame({10, 10, 100, 40});
  view->addSubview(button);
  int pressed = 0;
  button->addActionForControlEvents(nullptr, [&](Control&) { ++pressed; }, kControlEventTouchUpInside, "press:");
  t::tap(button);
  EXPECT_EQ(pressed, 1);
  // The button is inside the view that carries the tap, yet its press wins and the recogniser
  // stays silent.
  EXPECT_TRUE(recorder->states.empty());
  // Outside the button, which ends at (110, 50), the same recogniser works as usual.
  t::tap(Point{200, 200});
  EXPECT_EQ(recorder->states.size(), 1u);

  // The fixture held the last reference, so this destroys the recorder.
  recorder.reset();  // the target goes: its action is skipped
  t::tap(Point{200, 200});
  // With no recorder left to ask, the state shows that the recogniser still finished and reset.
  EXPECT_EQ(tap->state(), State::Possible);
}

// ---- scroll views and the touches of their content ----

class ScrollTouchTest : public GestureTest {
 protected:
  // The scroll view is added after the touch view and covers the same 320 by 400 area, so it gets
  // the touches. Its content leaves 1600 points of room downwards and none sideways.
  void SetUp() override {
    GestureTest::SetUp();
    scroll = ScrollView::initWithFrame({0, 0, 320, 400});
    scroll->setContentSize({320, 2000});
    window->addSubview(scroll);
    button = Button::initWithFrame({10, 100, 300, 60});
    scroll->addSubview(button);
    button->addActionForControlEvents(nullptr, [this](Control&) { events.push_back("down"); }, kControlEventTouchDown, "d:");
    button->addActionForControlEvents(nullptr, [this](Control&) { events.push_back("up"); }, kControlEventTouchUpInside, "u:");
    button->addActionForControlEvents(nullptr, [this](Control&) { events.push_back("cancel"); }, kControlEventTouchCancel, "c:");
  }
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<Button> button;
  std::vector<std::string> events;
};

// A scroll view that lets controls react at once and still scrolls any
// touch that turns into a drag.
class EagerScrollView : public ScrollView {
 public:
  // Saying yes for controls as well lets a drag take a touch back from a button that already has
  // it. The plain scroll view leaves such a touch with the button.
  bool touchesShouldCancelInContentView(const std::shared_ptr<View>&) const override { return true; }
};

TEST_F(ScrollTouchTest, AQuickDragOnAButtonScrollsAndTheButtonNeverHearsOfIt) {
  t::drag({100, 130}, {100, 30}, 0.1, 5);
  // The finger moves off within the scroll view's wait, before the touch is handed to the button,
  // so there is not even a "down" to cancel.
  EXPECT_TRUE(events.empty());
  EXPECT_GE(scroll->contentOffset().y, 100);  // and on by the flick's glide
  EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollTouchTest, AQuickTapOnAButtonStillPressesIt) {
  t::tap(button);
  // The finger lifts during the same wait, so the held touch is delivered late, as a press and a
  // release.
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ScrollTouchTest, AButtonHeldBeforeTheDragKeepsItsTouch) {
  send(TouchPhase::Began, {100, 130});
  advance(0.2);  // past the scroll view's wait: the button has the touch
  EXPECT_EQ(events, (std::vector<std::string>{"down"}));
  // 30 points in all, plenty for a pan, but the button already owns the touch. The last position,
  // y = 100, is the button's top edge and still counts as inside, hence "up".
  for (double y : {120.0, 110.0, 100.0}) {
    advance(0.03);
    send(TouchPhase::Moved, {100, y});
  }
  send(TouchPhase::Ended, {100, 100});
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollTouchTest, ADragAlongAnAxisWithoutRoomGoesToTheScrollViewAround) {
  auto pager = ScrollView::initWithFrame({0, 200, 320, 100});
  // Three pages of 320 side by side. The content is as high as the frame, so the pager has no room
  // up or down.
  pager->setContentSize({960, 100});
  pager->setPagingEnabled(true);
  scroll->addSubview(pager);
  t::drag({160, 260}, {160, 160});  // up and down: the list scrolls
  EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
  EXPECT_GT(scroll->contentOffset().y, 0);
  // Puts the pager back under y = 250 for the next drag and gives the final check a known start.
  scroll->setContentOffset({0, 0});
  // 200 points is more than half of a 320 point page, so the pager settles on the next page at
  // exactly 320.
  t::drag({300, 250}, {100, 250});  // sideways: the pager turns a page
  EXPECT_EQ(pager->contentOffset(), (Point{320, 0}));
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollTouchTest, AScrollViewThatMayCancelControlsTakesTheTouchBack) {
  auto eager = std::make_shared<EagerScrollView>();
  eager->setFrame({0, 0, 320, 400});
  eager->setContentSize({320, 2000});
  // Without the delay the button gets its "down" at once, which gives the drag something to
  // cancel.
  eager->setDelaysContentTouches(false);
  scroll->removeFromSuperview();
  window->addSubview(eager);
  eager->addSubview(button);
  t::drag({100, 130}, {100, 30}, 0.1, 5);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
  // The bound is a little below the 100 points the finger travels, so the test does not depend on
  // the exact point where scrolling starts.
  EXPECT_GT(eager->contentOffset().y, 80);
}

}  // namespace
