/*
 * Turns a moment in an animation into a value. A subclass's valueAt gets the time since the
 * animation began, progressAt folds repeats and reversing into one cycle and applies the timing
 * curve, and interpolate mixes the end values at that progress. Groups pass their own folded time
 * on to their children. valueAt sets drives when the animation is for the asked key, and may still
 * return nothing if it lacks the values to work with. Apart from this there are two shared flags,
 * one for instant animations and one for the next frame request.
 */
#include "platform/ui/Animation.h"

#include "platform/core/Clock.h"
#include "platform/core/Testing.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform::ui {

namespace {
std::atomic<bool> gInstant{false};
// Exists for its initializer, which registers the reset hook during static initialization.
[[maybe_unused]] const bool kReset = [] {
  platform::testing::registerSingletonReset("ui.animations", [] { gInstant = false; });
  return true;
}();

// Finds t by halving [lo, hi], which works because x(t) rises with t when x1 and x2 lie in 0 to 1.
// For ease-in at x = 0.5 the first try, t = 0.5, gives 0.6575, too far, so the next is 0.25. Stops
// within 1e-7 or after 40 rounds; 0 and 1 match at once and come back exactly.
double cubicBezier(double x1, double y1, double x2, double y2, double x) {
  // Solve x(t) = x by Newton then bisection, return y(t).
  auto bx = [&](double t) { return 3 * (1 - t) * (1 - t) * t * x1 + 3 * (1 - t) * t * t * x2 + t * t * t; };
  auto by = [&](double t) { return 3 * (1 - t) * (1 - t) * t * y1 + 3 * (1 - t) * t * t * y2 + t * t * t; };
  double lo = 0, hi = 1, t = x;
  for (int i = 0; i < 40; ++i) {
    double v = bx(t);
    if (std::fabs(v - x) < 1e-7) break;
    if (v < x) lo = t; else hi = t;
    t = (lo + hi) / 2;
  }
  return by(t);
}
}  // namespace

double mediaTime() { return Clock::current().monotonic(); }

namespace {
// Main thread only, as all drawing.
bool gNextFrameRequested = false;
}  // namespace

void requestNextFrame() { gNextFrameRequested = true; }

// Reading clears the flag, so several requests before one call count as one, and whoever needs a
// further frame must ask again.
bool takeNextFrameRequest() {
  bool asked = gNextFrameRequested;
  gNextFrameRequested = false;
  return asked;
}

double applyTiming(TimingFunction f, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (f) {
    case TimingFunction::Linear: return t;
    case TimingFunction::EaseIn: return cubicBezier(0.42, 0, 1, 1, t);
    case TimingFunction::EaseOut: return cubicBezier(0, 0, 0.58, 1, t);
    case TimingFunction::EaseInEaseOut: return cubicBezier(0.42, 0, 0.58, 1, t);
    case TimingFunction::Default: return cubicBezier(0.25, 0.1, 0.25, 1, t);
  }
  return t;
}

AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t) {
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  // Values of different kinds cannot be mixed, so the target is returned whatever t is. The
  // std::get calls below rely on this check, as they throw on a mismatch.
  if (a.index() != b.index()) return b;
  if (auto* x = std::get_if<double>(&a)) return mix(*x, std::get<double>(b));
  if (auto* p = std::get_if<Point>(&a)) {
    auto& q = std::get<Point>(b);
    return Point{mix(p->x, q.x), mix(p->y, q.y)};
  }
  if (auto* s = std::get_if<Size>(&a)) {
    auto& q = std::get<Size>(b);
    return Size{mix(s->width, q.width), mix(s->height, q.height)};
  }
  if (auto* r = std::get_if<Rect>(&a)) {
    auto& q = std::get<Rect>(b);
    return Rect{mix(r->x(), q.x()), mix(r->y(), q.y()), mix(r->width(), q.width()), mix(r->height(), q.height())};
  }
  if (auto* m = std::get_if<Transform3D>(&a)) {
    auto& n = std::get<Transform3D>(b);
    Transform3D out;
    // Walks the matrix as sixteen doubles in a row, so Transform3D must keep its fields contiguous
    // with m11 first.
    const double* A = &m->m11;
    const double* B = &n.m11;
    double* O = &out.m11;
    for (int i = 0; i < 16; ++i) O[i] = mix(A[i], B[i]);
    return out;
  }
  if (auto* c = std::get_if<Color>(&a)) {
    auto& d = std::get<Color>(b);
    return Color(mix(c->red(), d.red()), mix(c->green(), d.green()), mix(c->blue(), d.blue()),
                 mix(c->alpha(), d.alpha()));
  }
  return t < 1 ? a : b;  // bool: discrete
}

// A duration of 0.5 with autoreverses and a repeatCount of 3 lasts 3 seconds. A repeatCount of
// zero or less counts as one.
double Animation::activeDuration() const {
  double cycle = duration * (autoreverses ? 2 : 1);
  double repeats = repeatCount > 0 ? repeatCount : 1;
  // Returned early because a zero cycle times infinity would be NaN.
  if (std::isinf(repeats)) return std::numeric_limits<double>::infinity();
  return cycle * repeats;
}

// Past the end the time is held at the end. With duration 1 and two repeats, local 2 leaves a
// remainder of 0, which would read as the start, so it is taken as a full cycle and gives 1. With
// autoreverses the full cycle gives t = 2, folded back to 0. A negative time is clamped to the
// start.
double Animation::progressAt(double local) const {
  if (duration <= 0) return 1;
  double active = activeDuration();
  if (local >= active) local = active;
  double cycle = duration * (autoreverses ? 2 : 1);
  double inCycle = std::fmod(local, cycle);
  if (local >= active && local > 0 && inCycle == 0) inCycle = cycle;  // the very end
  double t = inCycle / duration;
  if (autoreverses && t > 1) t = 2 - t;
  return applyTiming(timingFunction, std::clamp(t, 0.0, 1.0));
}

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(const std::string& keyPath) {
  auto a = std::make_shared<BasicAnimation>();
  a->keyPath = keyPath;
  return a;
}

namespace {
AnimationValue addValues(const AnimationValue& a, const AnimationValue& by) {
  if (a.index() != by.index()) return a;
  if (auto* x = std::get_if<double>(&a)) return *x + std::get<double>(by);
  if (auto* p = std::get_if<Point>(&a)) {
    auto& q = std::get<Point>(by);
    return Point{p->x + q.x, p->y + q.y};
  }
  return a;
}
}  // namespace

std::optional<AnimationValue> BasicAnimation::valueAt(const std::string& key, double local, bool& drives) const {
  drives = key == keyPath;
  if (!drives) return std::nullopt;
  std::optional<AnimationValue> from = fromValue, to = toValue;
  // The gaps are filled from the model value: by alone runs from the model to model plus by, from
  // alone ends at the model, and to alone starts there. With model 10 and by 5, half progress
  // gives 12.5. When both from and to are set, by is ignored.
  if (!from && !to && byValue && modelValue) from = modelValue, to = addValues(*modelValue, *byValue);
  if (from && !to) to = byValue ? addValues(*from, *byValue) : modelValue;
  if (!from && to) from = modelValue;
  if (!from || !to) return std::nullopt;
  return interpolate(*from, *to, progressAt(local));
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::animationWithKeyPath(const std::string& keyPath) {
  auto a = std::make_shared<KeyframeAnimation>();
  a->keyPath = keyPath;
  return a;
}

std::optional<AnimationValue> KeyframeAnimation::valueAt(const std::string& key, double local, bool& drives) const {
  drives = key == keyPath;
  if (!drives || values.empty()) return std::nullopt;
  double p = progressAt(local);
  size_t n = values.size();
  if (n == 1) return values[0];
  // A value without a key time gets an evenly spaced one: the second of five falls at 0.25.
  auto timeOf = [&](size_t i) { return i < keyTimes.size() ? keyTimes[i] : double(i) / (n - 1); };
  // Stepped values. Without key times, four values at p = 0.5 give index 2, and the min keeps p =
  // 1 on the last. With times 0, 0.2 and 0.8, p = 0.5 gives index 1. "hidden" is stepped always,
  // as a bool has nothing in between.
  if (discrete || keyPath == "hidden") {
    // Each value holds for its share of the time.
    if (keyTimes.empty()) return values[std::min(n - 1, platform::saturatingCast<size_t>(p * n))];
    size_t at = 0;
    for (size_t i = 0; i < n && i < keyTimes.size(); ++i)
      if (keyTimes[i] <= p) at = i;
    return values[at];
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    double t0 = timeOf(i), t1 = timeOf(i + 1);
    // The last segment also takes any p beyond the final key time. Values 0, 10 and 30 at p = 0.75
    // fall halfway through the second segment and give 20. Two equal times give f = 1, which
    // avoids dividing by zero.
    if (p <= t1 || i + 2 == n) {
      double f = t1 > t0 ? (p - t0) / (t1 - t0) : 1;
      return interpolate(values[i], values[i + 1], std::clamp(f, 0.0, 1.0));
    }
  }
  return values.back();
}

std::shared_ptr<AnimationGroup> AnimationGroup::animation() { return std::make_shared<AnimationGroup>(); }

bool AnimationGroup::drivesKey(const std::string& key) const {
  return std::any_of(animations.begin(), animations.end(), [&](const auto& a) { return a && a->drivesKey(key); });
}

std::optional<AnimationValue> AnimationGroup::valueAt(const std::string& key, double local, bool& drives) const {
  drives = false;
  double active = activeDuration();
  double t = std::min(local, active);
  double cycle = duration * (autoreverses ? 2 : 1);
  // At the very end the remainder is 0, so a whole cycle is added: duration 2 with two repeats at
  // local 4 gives 2, not 0.
  if (cycle > 0 && !std::isinf(active)) t = std::fmod(t, cycle) + (t >= active && t > 0 && std::fmod(t, cycle) == 0 ? cycle : 0);
  else if (cycle > 0) t = std::fmod(t, cycle);
  if (autoreverses && t > duration) t = 2 * duration - t;
  std::optional<AnimationValue> out;
  for (const auto& a : animations) {
    if (!a || !a->drivesKey(key)) continue;
    double childLocal = t - a->beginTime;  // child begin times are relative to the group
    // Before its start a child counts only if it fills backwards, and after its end only if it
    // fills forwards; the clamp below then holds its first or last value.
    if (childLocal < 0 && !(a->fillMode == FillMode::Backwards || a->fillMode == FillMode::Both)) continue;
    double end = a->activeDuration();
    if (childLocal > end && !(a->fillMode == FillMode::Forwards || a->fillMode == FillMode::Both)) continue;
    bool d = false;
    auto v = a->valueAt(key, std::clamp(childLocal, 0.0, end), d);
    if (d && v) {
      drives = true;
      // Children are not summed: the last one in the list with a value for the key wins.
      out = v;
    }
  }
  return out;
}

std::shared_ptr<Transition> Transition::animation() { return std::make_shared<Transition>(); }

// Answers to a key of its own and returns the progress itself, 0 to 1, rather than a mix of two
// property values.
std::optional<AnimationValue> Transition::valueAt(const std::string& key, double local, bool& drives) const {
  drives = key == "opacity.transition";
  if (!drives) return std::nullopt;
  return AnimationValue(progressAt(local));
}

namespace testing {
void setAnimationsInstant(bool instant) { gInstant = instant; }
bool animationsInstant() { return gInstant; }
}  // namespace testing

}  // namespace platform::ui
