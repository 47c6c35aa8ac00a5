/*
 * Drives view and layer animations with a hand-moved clock and compares the model, which changes
 * at once, with the presentation, which follows the elapsed time. The view tests go through the
 * block calls and watch when completions run and with which flag. The layer tests attach animation
 * objects under a key and read the presentation values back. Every test depends on the fixture
 * having switched to the manual clock, so the advance calls alone decide how far an animation has
 * come. Many steps stop just short of an end and then just past it, to pin the moment of a
 * callback.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class AnimationTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
  }
};

}  // namespace

TEST_F(AnimationTest, CompletionRunsOnceTheClockPassesTheDuration) {
  auto v = View::initWithFrame({0, 0, 10, 10});
  int calls = 0;
  bool finished = false;
  View::animateWithDurationAnimationsCompletion(
      0.3, [&] { v->setFrame({100, 0, 10, 10}); },
      [&](bool f) {
        ++calls;
        finished = f;
      });
  // The model moves at once; the presentation starts where it was.
  EXPECT_EQ(v->frame().x(), 100);
  EXPECT_NEAR(v->layer()->presentationFrame().x(), 0, 1e-9);
  advance(0.15);
  // The call names no curve, so half of the 0.3 s is not assumed to give x = 50; the strict bounds
  // only show that the move is under way.
  double mid = v->layer()->presentationFrame().x();
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 100);
  // 0.15 + 0.14 = 0.29 s, still short of 0.3; the next step makes 0.31 and crosses it.
  advance(0.14);
  EXPECT_EQ(calls, 0);
  advance(0.02);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(finished);
  EXPECT_EQ(v->layer()->presentationFrame().x(), 100);
  advance(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationTest, DelayHoldsTheStartValueAndDefersCompletion) {
  auto v = View::initWithFrame({0, 0, 10, 10});
  int calls = 0;
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.2, 0.5, kAnimationOptionCurveLinear, [&] { v->setAlpha(0); }, [&](bool) { ++calls; });
  // Still inside the 0.5 s delay: the model alpha is already 0, but the presentation keeps the old
  // 1.
  advance(0.4);
  EXPECT_DOUBLE_EQ(v->layer()->presentationOpacity(), 1);
  advance(0.2);  // 0.1 into the linear fade
  EXPECT_NEAR(v->layer()->presentationOpacity(), 0.5, 1e-6);
  EXPECT_EQ(calls, 0);
  // 0.4 + 0.2 + 0.11 = 0.71 s, just past delay plus duration, 0.7 s.
  advance(0.11);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationTest, ReplacedAnimationCompletesUnfinished) {
  auto v = View::initWithFrame({0, 0, 10, 10});
  std::vector<bool> results;
  View::animateWithDurationAnimationsCompletion(1, [&] { v->setCenter({50, 50}); },
                                                [&](bool f) { results.push_back(f); });
  advance(0.5);
  // Animating the same property again halfway replaces the running move, whose completion then
  // gets false.
  View::animateWithDurationAnimationsCompletion(1, [&] { v->setCenter({80, 80}); },
                                                [&](bool f) { results.push_back(f); });
  // The clock stays put here; draining the queue lets the replaced animation's completion run
  // before the results are read.
  platform::testing::drainMainQueue();
  ASSERT_EQ(results, std::vector<bool>{false});
  // Counted from the replacement, not from the first start: 1.01 s covers the second animation's
  // full second.
  advance(1.01);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(AnimationTest, NothingToAnimateStillWaitsOutTheDuration) {
  int calls = 0;
  // The empty block changes no property, so no layer animation can time the completion, yet it may
  // not come early: 0.2 s is too soon, 0.26 s is enough.
  View::animateWithDurationAnimationsCompletion(0.25, [] {}, [&](bool) { ++calls; });
  advance(0.2);
  EXPECT_EQ(calls, 0);
  advance(0.06);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimationTest, InstantModeCompletesOnTheNextTurn) {
  // Overrides the 5 s asked for below, so a step of one millisecond is enough to finish.
  platform::ui::testing::setAnimationsInstant(true);
  auto v = View::initWithFrame({0, 0, 10, 10});
  bool done = false;
  View::animateWithDurationAnimationsCompletion(5, [&] { v->setAlpha(0.5); }, [&](bool) { done = true; });
  advance(0.001);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(v->layer()->presentationOpacity(), 0.5);
}

TEST_F(AnimationTest, LayerAnimationTellsItsDelegateAndHonoursFillMode) {
  // Keeps the callbacks in order and turns the stop flag into a word: "stop" for a full run,
  // "cancel" for one cut short.
  struct Recorder : AnimationDelegate {
    std::vector<std::string> events;
    void animationDidStart(Animation&) override { events.push_back("start"); }
    void animationDidStopFinished(Animation&, bool f) override { events.push_back(f ? "stop" : "cancel"); }
  };
  auto layer = Layer::layer();
  auto recorder = std::make_shared<Recorder>();
  auto spin = BasicAnimation::animationWithKeyPath("transform.rotation.z");
  spin->fromValue = 0.0;
  spin->toValue = M_PI;
  spin->duration = 1;
  spin->timingFunction = TimingFunction::Linear;
  // This and the forwards fill work together: the animation stays attached and keeps its last
  // value, while the layer's own transform was never changed.
  spin->removedOnCompletion = false;
  spin->fillMode = FillMode::Forwards;
  spin->delegate = recorder;
  layer->addAnimationForKey(spin, "spin");
  advance(0.5);
  // After a turn by pi / 2, b is sin(pi / 2) = 1; at the end a is cos(pi) = -1.
  EXPECT_NEAR(layer->presentationTransform().affine().b, 1, 1e-9);  // a quarter turn
  advance(0.6);
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "stop"}));
  EXPECT_NE(layer->animationForKey("spin"), nullptr);
  EXPECT_NEAR(layer->presentationTransform().affine().a, -1, 1e-9);  // held at the end

  // A new animation under the same key stops a running one unfinished.
  auto fade = BasicAnimation::animationWithKeyPath("opacity");
  fade->toValue = 0.0;
  fade->duration = 1;
  fade->delegate = recorder;
  layer->addAnimationForKey(fade, "fade");
  auto fade2 = BasicAnimation::animationWithKeyPath("opacity");
  fade2->toValue = 0.0;
  // The second fade has no delegate and the spin has already reported its stop, so the last event
  // can only come from the first fade.
  layer->addAnimationForKey(fade2, "fade");
  EXPECT_EQ(recorder->events.back(), "cancel");
}

TEST_F(AnimationTest, KeyframesAndRepeats) {
  auto layer = Layer::layer();
  auto frames = KeyframeAnimation::animationWithKeyPath("opacity");
  // Three values cut the second into two equal halves, so 0.25 s lies halfway between 0 and 1.
  frames->values = {0.0, 1.0, 0.0};
  frames->duration = 1;
  frames->timingFunction = TimingFunction::Linear;
  frames->repeatCount = kHugeRepeat;
  layer->addAnimationForKey(frames, "pulse");
  advance(0.25);
  EXPECT_NEAR(layer->presentationOpacity(), 0.5, 1e-6);
  advance(2.25);  // 2.5 s: half way through the third cycle
  EXPECT_NEAR(layer->presentationOpacity(), 1, 1e-6);
  // Without the animation the layer's own opacity shows again, which stayed 1 throughout.
  layer->removeAllAnimations();
  EXPECT_DOUBLE_EQ(layer->presentationOpacity(), 1);

  auto blink = KeyframeAnimation::animationWithKeyPath("hidden");
  // A bool has no value in between. The checks at 0.4 s and 0.99 s leave open when exactly the
  // switch comes.
  blink->values = {false, true};
  blink->duration = 1;
  blink->timingFunction = TimingFunction::Linear;
  layer->addAnimationForKey(blink, "blink");
  advance(0.4);
  EXPECT_FALSE(layer->presentationHidden());
  advance(0.59);
  EXPECT_TRUE(layer->presentationHidden());
}
