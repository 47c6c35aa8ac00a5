/*
 * Turns touch events into taps, long presses, pans and swipes. Each recogniser measures movement
 * in window coordinates from a stored start and asks for a new state through setState, which hands
 * the decision to the shared GestureArena; the state can therefore differ from the one requested.
 * Actions run from the arena once a change is accepted. Between gestures reset() restores Possible
 * and clears what a subclass has counted or timed. Timers hold weak references and check the state
 * again when they fire.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/ui/GestureArena.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Distances are in points, times in seconds.
constexpr double kTapSlop = 10;
constexpr double kMultiTapInterval = 0.35;
constexpr double kPanThreshold = 10;
// Together with the duration below, a swipe has to average at least 100 points per second.
constexpr double kSwipeDistance = 50;
constexpr double kSwipeDuration = 0.5;

bool gestureRecognizerIsActive(GestureRecognizerState s) {
  return s == GestureRecognizerState::Began || s == GestureRecognizerState::Changed;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Gesture timers fire while a drag tracks too.
std::shared_ptr<Timer> after(double seconds, std::function<void()> fn) {
  return Timer::scheduledTimerWithTimeInterval(seconds, false, std::move(fn), RunLoopMode::Common);
}

}  // namespace

// ---- GestureRecognizer ----

GestureRecognizer::GestureRecognizer() = default;
GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addAction(const std::shared_ptr<void>& owner, Action fn, std::string actionName) {
  // The raw pointer is kept as a key for comparing; whether the owner still lives is read from the
  // owner field.
  actions_.push_back({owner, owner.get(), std::move(fn), std::move(actionName)});
}

// A null target or an empty name matches everything, so passing both removes all actions.
void GestureRecognizer::removeTargetAction(const void* target, const std::string& actionName) {
  std::erase_if(actions_, [&](const TargetAction& a) {
    return (!target || a.key == target) && (actionName.empty() || a.name == actionName);
  });
}

std::vector<std::string> GestureRecognizer::actionNames() const {
  std::vector<std::string> out;
  for (auto& a : actions_) out.push_back(a.name);
  return out;
}

void GestureRecognizer::sendActions() {
  auto keep = shared_from_this();
  // Actions may add or remove actions. The copy keeps the loop valid, and one removed during the
  // round still runs in it.
  auto copy = actions_;
  for (auto& a : copy) {
    // An action added without an owner has a null key and is called regardless; others are skipped
    // once their owner is gone.
    if (a.key && a.owner.expired()) continue;
    a.fn(*this);
  }
}

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) {
    // An active gesture reports its cancellation to its actions, while an undecided one fails
    // silently and releases those waiting for it. With no touch and nothing pending there is
    // nothing to undo.
    if (gestureRecognizerIsActive(state_)) setState(GestureRecognizerState::Cancelled);
    else if (state_ == GestureRecognizerState::Possible && (touch_ || pending_)) setState(GestureRecognizerState::Failed);
  }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
  // Waiting for itself would never end.
  if (!other || other.get() == this) return;
  mustFail_.push_back(other);
}

Point GestureRecognizer::locationInView(const View* view) const {
  // Works after the finger has lifted too, so an action sent on Ended can still ask where the tap
  // was.
  return touch_ ? touch_->locationInView(view) : Point{};
}

Point GestureRecognizer::locationOfTouchInView(unsigned index, const View* view) const {
  if (index >= numberOfTouches()) {
    detail::log("GestureRecognizer: no touch at index " + std::to_string(index));
    return {};
  }
  return locationInView(view);
}

unsigned GestureRecognizer::numberOfTouches() const {
  // A lifted or cancelled touch no longer counts, which makes index 0 invalid in
  // locationOfTouchInView by then.
  return touch_ && touch_->phase() != TouchPhase::Ended && touch_->phase() != TouchPhase::Cancelled ? 1 : 0;
}

void GestureRecognizer::touchesBeganWithEvent(const TouchSet&, const Event*) {}
void GestureRecognizer::touchesMovedWithEvent(const TouchSet&, const Event*) {}
void GestureRecognizer::touchesEndedWithEvent(const TouchSet&, const Event*) {}

// Subclasses call this after their own clean-up, so it ends both active and undecided gestures for
// them.
void GestureRecognizer::touchesCancelledWithEvent(const TouchSet&, const Event*) {
  if (gestureRecognizerIsActive(state_)) setState(GestureRecognizerState::Cancelled);
  else if (state_ == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
}

void GestureRecognizer::reset() {
  // Written directly, because requestState refuses to leave a final state.
  state_ = GestureRecognizerState::Possible;
  pending_.reset();
}

void GestureRecognizer::setState(GestureRecognizerState s) { GestureArena::shared().requestState(*this, s); }

// ---- tap ----

TapGestureRecognizer::~TapGestureRecognizer() { stopTimer(); }

void TapGestureRecognizer::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void TapGestureRecognizer::touchesBeganWithEvent(const TouchSet& touches, const Event*) {
  // The arena passes one touch at a time, so a recogniser asking for more fails here.
  if (touches_ > touches.size()) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  // The next finger has arrived in time; the wait between taps must not fail the gesture during
  // this press.
  stopTimer();
  Point p = touches.front()->windowLocation();
  // Later taps are compared with the first one, so a series cannot drift away in small steps.
  if (counted_ > 0 && distance(p, start_) > kTapSlop) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  if (counted_ == 0) start_ = p;
}

void TapGestureRecognizer::touchesMovedWithEvent(const TouchSet& touches, const Event*) {
  if (distance(touches.front()->windowLocation(), start_) > kTapSlop) setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::touchesEndedWithEvent(const TouchSet& touches, const Event*) {
  // Checked again on lifting, since the finger can come up at a place no move event reported.
  if (distance(touches.front()->windowLocation(), start_) > kTapSlop) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  // With taps_ at 2, the first lift makes counted_ 1 and starts the timer; the second makes it 2
  // and requests Ended.
  if (++counted_ >= taps_) {
    setState(GestureRecognizerState::Ended);
    return;
  }
  // The next tap must come soon.
  std::weak_ptr<GestureRecognizer> weak = shared_from_this();
  // The weak pointer lets the recogniser go while the timer is pending.
  timer_ = after(kMultiTapInterval, [weak] {
    if (auto self = weak.lock())
      if (self->state() == GestureRecognizerState::Possible) self->setState(GestureRecognizerState::Failed);
  });
}

void TapGestureRecognizer::touchesCancelledWithEvent(const TouchSet& touches, const Event* event) {
  stopTimer();
  GestureRecognizer::touchesCancelledWithEvent(touches, event);
}

// Clearing the count makes the next press a first tap again, with its own start point.
void TapGestureRecognizer::reset() {
  GestureRecognizer::reset();
  stopTimer();
  counted_ = 0;
}

// ---- long press ----

LongPressGestureRecognizer::~LongPressGestureRecognizer() { stopTimer(); }

void LongPressGestureRecognizer::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void LongPressGestureRecognizer::touchesBeganWithEvent(const TouchSet& touches, const Event*) {
  if (touches_ > touches.size()) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  start_ = touches.front()->windowLocation();
  std::weak_ptr<GestureRecognizer> weak = shared_from_this();
  // A resting finger may send no events at all, so the timer has to begin the gesture.
  timer_ = after(duration_, [weak] {
    if (auto self = weak.lock())
      if (self->state() == GestureRecognizerState::Possible) self->setState(GestureRecognizerState::Began);
  });
}

void LongPressGestureRecognizer::touchesMovedWithEvent(const TouchSet& touches, const Event*) {
  if (state() == GestureRecognizerState::Possible) {
    // The movement limit applies while the press is undecided. Once it has begun, each move
    // reports Changed however far the finger goes.
    if (distance(touches.front()->windowLocation(), start_) > movement_) {
      stopTimer();
      setState(GestureRecognizerState::Failed);
    }
    return;
  }
  if (gestureRecognizerIsActive(state())) setState(GestureRecognizerState::Changed);
}

void LongPressGestureRecognizer::touchesEndedWithEvent(const TouchSet&, const Event*) {
  // Stopped first, so a press shorter than duration_ cannot begin after the finger has gone; it
  // fails below.
  stopTimer();
  if (gestureRecognizerIsActive(state())) setState(GestureRecognizerState::Ended);
  else if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
}

void LongPressGestureRecognizer::touchesCancelledWithEvent(const TouchSet& touches, const Event* event) {
  stopTimer();
  GestureRecognizer::touchesCancelledWithEvent(touches, event);
}

void LongPressGestureRecognizer::reset() {
  GestureRecognizer::reset();
  stopTimer();
}

// ---- pan ----

namespace {
// Window points into a view's axes (a delta survives the view's own scroll offset).
Point deltaInView(Point windowDelta, const View* view) {
  // Without a window there are no axes to convert into, so the delta stays in window units.
  if (!view || !view->window()) return windowDelta;
  // Converting the origin as well and subtracting removes any offset of the view, leaving scale
  // and direction.
  Point a = view->convertPointFromView({0, 0}, nullptr);
  Point b = view->convertPointFromView(windowDelta, nullptr);
  return {b.x - a.x, b.y - a.y};
}
}  // namespace

Point PanGestureRecognizer::translationInView(const View* view) const {
  return deltaInView({last_.x - start_.x, last_.y - start_.y}, view);
}

// The translation is not stored but derived from start_, so setting it moves start_. With start
// 100 and last 130 it reads 30; setting 0 moves start to 130, and a further move to 135 reads 5.
void PanGestureRecognizer::setTranslationInView(Point translation, const View* view) {
  Point inWindow = deltaInView({1, 1}, view);
  // Back into window units (views here are not scaled unevenly).
  double kx = inWindow.x == 0 ? 1 : 1 / inWindow.x, ky = inWindow.y == 0 ? 1 : 1 / inWindow.y;
  // If one window point measures 0.5 in the view, kx is 2 and a translation of 10 puts start_ 20
  // window points back.
  start_ = {last_.x - translation.x * kx, last_.y - translation.y * ky};
}

Point PanGestureRecognizer::velocityInView(const View* view) const { return deltaInView(velocity_, view); }

void PanGestureRecognizer::touchesBeganWithEvent(const TouchSet& touches, const Event* event) {
  if (minTouches_ > touches.size()) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  start_ = last_ = touches.front()->windowLocation();
  velocity_ = {};
  // The event's time is preferred; a began delivered without an event falls back to the touch's
  // own.
  lastTime_ = event ? event->timestamp() : touches.front()->timestamp();
}

void PanGestureRecognizer::touchesMovedWithEvent(const TouchSet& touches, const Event* event) {
  Point p = touches.front()->windowLocation();
  double t = event ? event->timestamp() : touches.front()->timestamp();
  double dt = t - lastTime_;
  // Two events with the same time keep the previous velocity and avoid dividing by zero. A step of
  // 8 points in 0.016 s gives 500 points per second.
  if (dt > 0) velocity_ = {(p.x - last_.x) / dt, (p.y - last_.y) / dt};
  last_ = p;
  lastTime_ = t;
  if (state() == GestureRecognizerState::Possible) {
    // start_ stays put, so the first translation reported already includes the 10 or more points
    // needed to begin.
    if (distance(p, start_) >= kPanThreshold) setState(GestureRecognizerState::Began);
  } else if (gestureRecognizerIsActive(state())) {
    setState(GestureRecognizerState::Changed);
  }
}

void PanGestureRecognizer::touchesEndedWithEvent(const TouchSet& touches, const Event* event) {
  double t = event ? event->timestamp() : touches.front()->timestamp();
  // A finger that rested before lifting has no speed left.
  if (t - lastTime_ > 0.1) velocity_ = {};
  // The velocity is settled before this call, because the actions sent from it may read it.
  if (gestureRecognizerIsActive(state())) setState(GestureRecognizerState::Ended);
  else if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
}

void PanGestureRecognizer::touchesCancelledWithEvent(const TouchSet& touches, const Event* event) {
  // Cleared before the base call so that actions sent for the cancellation see no speed.
  velocity_ = {};
  GestureRecognizer::touchesCancelledWithEvent(touches, event);
}

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  // The translation reads zero again until the next touch sets a new start.
  start_ = last_ = velocity_ = {};
}

// ---- swipe ----

void SwipeGestureRecognizer::touchesBeganWithEvent(const TouchSet& touches, const Event* event) {
  if (touches_ > touches.size()) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  start_ = touches.front()->windowLocation();
  startTime_ = event ? event->timestamp() : touches.front()->timestamp();
}

void SwipeGestureRecognizer::touchesMovedWithEvent(const TouchSet& touches, const Event* event) {
  // The verdict falls on the first move that reaches the distance; later moves of the same touch
  // are ignored.
  if (state() != GestureRecognizerState::Possible) return;
  double t = event ? event->timestamp() : touches.front()->timestamp();
  Point p = touches.front()->windowLocation();
  double dx = p.x - start_.x, dy = p.y - start_.y;
  // An exact diagonal counts as horizontal, though the limit on sideways movement below then
  // rejects it.
  bool horizontal = std::abs(dx) >= std::abs(dy);
  double along = horizontal ? std::abs(dx) : std::abs(dy);
  if (along < kSwipeDistance) {
    // Too slow already, so it fails now instead of making others wait for the lift.
    if (t - startTime_ > kSwipeDuration) setState(GestureRecognizerState::Failed);
    return;
  }
  unsigned dir = horizontal ? (dx > 0 ? kSwipeGestureRecognizerDirectionRight : kSwipeGestureRecognizerDirectionLeft)
                            : (dy > 0 ? kSwipeGestureRecognizerDirectionDown : kSwipeGestureRecognizerDirectionUp);
  // Mostly along one axis: the other may take at most half the way.
  double across = horizontal ? std::abs(dy) : std::abs(dx);
  // A move of 60 across and 25 down passes as a right swipe, since 25 is within 60 / 2; with 35
  // down it fails. direction_ is a bit mask, so one recogniser can accept several directions.
  bool ok = (direction_ & dir) && t - startTime_ <= kSwipeDuration && across <= along / 2;
  setState(ok ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
}

void SwipeGestureRecognizer::touchesEndedWithEvent(const TouchSet&, const Event*) {
  // A swipe is decided while moving, so one still undecided at the lift was too short.
  if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
}

void SwipeGestureRecognizer::touchesCancelledWithEvent(const TouchSet& touches, const Event* event) {
  GestureRecognizer::touchesCancelledWithEvent(touches, event);
}

}  // namespace platform::ui
