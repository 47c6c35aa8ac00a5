#pragma once
// Layer animations on the injected clock: basic (from/to/by), keyframe,
// group and transition (a transition is drawn as a fade). Times are in
// `mediaTime()` seconds; presentation values are computed when asked for.
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::ui {

class Layer;
class Animation;

// The clock's monotonic seconds, the time base of every animation.
double mediaTime();

// Drawing that changes with time alone (a running animation, a spinner, an
// animated image) asks for the next frame while it draws; the display draws
// again on its own only while someone asks, so a still screen costs nothing.
void requestNextFrame();
// Whether a frame was asked for since the last call (the display's).
bool takeNextFrameRequest();

using AnimationValue = std::variant<double, Point, Size, Rect, Transform3D, Color, bool>;

enum class TimingFunction { Default, Linear, EaseIn, EaseOut, EaseInEaseOut };
enum class FillMode { Removed, Forwards, Backwards, Both };

// Progress 0…1 through the timing curve.
double applyTiming(TimingFunction f, double t);
// Linear blend of two values of the same kind (`b` when the kinds differ).
AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t);

class AnimationDelegate {
 public:
  virtual ~AnimationDelegate() = default;
  virtual void animationDidStart(Animation& /*anim*/) {}
  virtual void animationDidStopFinished(Animation& /*anim*/, bool /*finished*/) {}
};

inline constexpr double kHugeRepeat = std::numeric_limits<double>::infinity();

class Animation : public std::enable_shared_from_this<Animation> {
 public:
  virtual ~Animation() = default;

  double duration = 0.25;
  // Absolute media time; 0 means "when added".
  double beginTime = 0;
  double repeatCount = 0;  // infinity repeats forever
  bool autoreverses = false;
  FillMode fillMode = FillMode::Removed;
  bool removedOnCompletion = true;
  TimingFunction timingFunction = TimingFunction::Default;
  // Held strongly while the animation lives, as the phone's animations do.
  std::shared_ptr<AnimationDelegate> delegate;
  // Also told when the animation stops (after the delegate).
  std::function<void(Animation&, bool finished)> didStop;

  // One cycle (with autoreverse) times the repeats.
  double activeDuration() const;
  // The value for `key` at `local` seconds after the begin, or nothing when
  // the animation does not drive it.
  virtual std::optional<AnimationValue> valueAt(const std::string& key, double local, bool& drives) const = 0;
  virtual bool drivesKey(const std::string& key) const = 0;

 protected:
  // Maps local time to curve progress 0…1 within a cycle.
  double progressAt(double local) const;
};

class PropertyAnimation : public Animation {
 public:
  std::string keyPath;
  bool drivesKey(const std::string& key) const override { return key == keyPath; }
};

class BasicAnimation : public PropertyAnimation {
 public:
  static std::shared_ptr<BasicAnimation> animationWithKeyPath(const std::string& keyPath);
  std::optional<AnimationValue> fromValue, toValue, byValue;
  std::optional<AnimationValue> valueAt(const std::string& key, double local, bool& drives) const override;

  // The layer's model value when from/to are missing (set when added).
  std::optional<AnimationValue> modelValue;
};

class KeyframeAnimation : public PropertyAnimation {
 public:
  static std::shared_ptr<KeyframeAnimation> animationWithKeyPath(const std::string& keyPath);
  std::vector<AnimationValue> values;
  std::vector<double> keyTimes;  // 0…1, one per value; even spacing when empty
  bool discrete = false;         // "hidden" keyframes are always discrete
  std::optional<AnimationValue> valueAt(const std::string& key, double local, bool& drives) const override;
};

class AnimationGroup : public Animation {
 public:
  static std::shared_ptr<AnimationGroup> animation();
  std::vector<std::shared_ptr<Animation>> animations;
  bool drivesKey(const std::string& key) const override;
  std::optional<AnimationValue> valueAt(const std::string& key, double local, bool& drives) const override;
};

class Transition : public Animation {
 public:
  static std::shared_ptr<Transition> animation();
  std::string type = "fade";
  std::string subtype;
  // Drawn as a fade in of the layer.
  bool drivesKey(const std::string& key) const override { return key == "opacity.transition"; }
  std::optional<AnimationValue> valueAt(const std::string& key, double local, bool& drives) const override;
};

namespace testing {
// Makes every animation added from now on finish on the next turn.
void setAnimationsInstant(bool instant);
bool animationsInstant();
}  // namespace testing

}  // namespace platform::ui
