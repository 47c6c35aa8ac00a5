/*
 * Plays a two-step fade on a view and checks which step is current, how many have run and what the
 * completion is told. Time moves only through advance() on a manual clock, so each check falls at
 * a known point of the half-second steps.
 */
#include "platform/ui/AnimationSequence.h"
#include "platform/ui/Layer.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::ui;

namespace {

class AnimationSequenceTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
  }
};

TEST_F(AnimationSequenceTest, StepsRunInTurnRepeatUntilStoppedAndAStoppedSequenceStartsNothing) {
  auto v = View::initWithFrame({0, 0, 10, 10});
  auto seq = AnimationSequence::sequence();
  seq->addStep(0.5, kAnimationOptionCurveLinear | kAnimationOptionAllowUserInteraction,
               [v] { v->setAlpha(0.2); });
  seq->addStep(0.5, kAnimationOptionCurveEaseInOut | kAnimationOptionAllowUserInteraction,
               [v] { v->setAlpha(1); });
  seq->setRepeats(true);
  std::vector<bool> ends;
  seq->completion = [&](bool f) { ends.push_back(f); };
  seq->start();
  EXPECT_EQ(seq->currentStep(), 0);
  advance(0.25);
  EXPECT_NEAR(v->layer()->presentationOpacity(), 0.6, 1e-6);  // halfway down, linear
  // Now at 0.55 s, just past the end of the first step.
  advance(0.3);
  EXPECT_EQ(seq->currentStep(), 1);
  advance(0.5);
  EXPECT_EQ(seq->currentStep(), 0);  // round again
  advance(2.0);
  // By now 3.05 s have passed, which covers six whole steps of 0.5 s.
  EXPECT_GE(seq->stepsRun(), 6u);
  seq->stop();
  EXPECT_FALSE(seq->isRunning());
  auto ran = seq->stepsRun();
  advance(2.0);
  EXPECT_EQ(seq->stepsRun(), ran);
  EXPECT_EQ(ends, std::vector<bool>{false});

  // Once through without repeating, then told finished.
  seq->setRepeats(false);
  ends.clear();
  seq->start();
  advance(1.05);
  EXPECT_FALSE(seq->isRunning());
  // Two, not a sum with the earlier run: start() counts from zero again.
  EXPECT_EQ(seq->stepsRun(), 2u);
  EXPECT_EQ(ends, std::vector<bool>{true});
  EXPECT_DOUBLE_EQ(v->alpha(), 1);
}

}  // namespace
