/*
 * Chains timed view animations by letting each step's completion start the next. Starting, and
 * stopping a running sequence, both change run_, and a completion goes on only if it carries the
 * current number, so callbacks left from an earlier run do nothing.
 */
#include "platform/ui/AnimationSequence.h"

namespace platform::ui {

void AnimationSequence::start() {
  ++run_;
  stepsRun_ = 0;
  if (steps_.empty()) {
    running_ = false;
    return;
  }
  running_ = true;
  runStep(run_, 0);
}

void AnimationSequence::stop() {
  if (!running_) return;
  running_ = false;
  ++run_;
  if (completion) completion(false);
}

void AnimationSequence::runStep(unsigned long long run, size_t index) {
  current_ = index;
  ++stepsRun_;
  const Step& step = steps_[index];
  std::weak_ptr<AnimationSequence> weak = weak_from_this();
  // Each step holds only a weak reference: a sequence nobody keeps ends.
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      step.duration, step.delay, step.options, step.animations ? step.animations : [] {},
      [weak, run, index](bool) {
        auto self = weak.lock();
        if (!self || !self->running_ || self->run_ != run) return;
        size_t next = index + 1;
        if (next >= self->steps_.size()) {
          if (!self->repeats_) {
            self->running_ = false;
            if (self->completion) self->completion(true);
            return;
          }
          // A repeating run wraps round: with three steps, index 2 gives next 3, which becomes 0,
          // and completion is not called.
          next = 0;
        }
        self->runStep(run, next);
      });
}

}  // namespace platform::ui
