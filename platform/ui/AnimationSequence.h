#pragma once
// Groups of timed view animations run one after another, optionally over
// and over: each step is one `View::animateWithDuration…` call started when
// the step before it finished. Stopping lets the running step end where it
// is told to end and starts no further step. Main thread only.
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class AnimationSequence : public std::enable_shared_from_this<AnimationSequence> {
 public:
  struct Step {
    double duration = 0.25;
    double delay = 0;
    unsigned options = 0;  // AnimationOptions
    std::function<void()> animations;
  };

  static std::shared_ptr<AnimationSequence> sequence() { return std::make_shared<AnimationSequence>(); }

  void addStep(Step step) { steps_.push_back(std::move(step)); }
  void addStep(double duration, unsigned options, std::function<void()> animations) {
    steps_.push_back({duration, 0, options, std::move(animations)});
  }
  const std::vector<Step>& steps() const { return steps_; }
  bool repeats() const { return repeats_; }
  void setRepeats(bool r) { repeats_ = r; }
  // Told once when the last step of a non-repeating run ended, or on stop.
  std::function<void(bool finished)> completion;

  // Restarts from the first step when already running.
  void start();
  void stop();
  bool isRunning() const { return running_; }
  // The step running now (for checks); -1 when stopped.
  int currentStep() const { return running_ ? current_ : -1; }
  // Steps run since start, for checks of repeating sequences.
  unsigned long long stepsRun() const { return stepsRun_; }

 private:
  void runStep(unsigned long long run, size_t index);

  std::vector<Step> steps_;
  bool repeats_ = false;
  bool running_ = false;
  size_t current_ = 0;
  unsigned long long run_ = 0, stepsRun_ = 0;
};

}  // namespace platform::ui
