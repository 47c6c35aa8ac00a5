#pragma once
// Gesture recognisers: they see a touch before its view, move through
// possible → began → changed → ended | cancelled | failed, and send their
// actions to weakly held targets. Those on the touched view and on its
// ancestors share each touch; when one recognises, the others fail unless
// allowed together, and a recogniser that cancels touches in its view takes
// the touch away from the view.
#include "platform/ui/Event.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

namespace platform::ui {

class View;
class GestureRecognizer;

// The phone's numbers; Recognized is Ended.
enum class GestureRecognizerState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5, Recognized = 3 };

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
  virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                                   GestureRecognizer&) {
    return false;
  }
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  GestureRecognizer();
  virtual ~GestureRecognizer();

  // ---- targets (held weakly; a gone target's action is skipped) ----
  template <class T>
  void addTargetAction(const std::shared_ptr<T>& target, void (T::*method)(GestureRecognizer&), std::string actionName) {
    std::weak_ptr<T> weak = target;
    addAction(target, [weak, method](GestureRecognizer& g) {
      if (auto t = weak.lock()) ((*t).*method)(g);
    }, std::move(actionName));
  }
  template <class T>
  void addTargetAction(const std::shared_ptr<T>& target, void (T::*method)(), std::string actionName) {
    std::weak_ptr<T> weak = target;
    addAction(target, [weak, method](GestureRecognizer&) {
      if (auto t = weak.lock()) ((*t).*method)();
    }, std::move(actionName));
  }
  // `owner` keys removal and liveness (nullptr: always alive).
  void addAction(const std::shared_ptr<void>& owner, Action fn, std::string actionName);
  // nullptr removes every target's; an empty name every action of the target.
  void removeTargetAction(const void* target, const std::string& actionName);
  std::vector<std::string> actionNames() const;

  GestureRecognizerState state() const { return state_; }
  std::shared_ptr<View> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  // Disabling a recogniser in progress cancels it.
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouches_; }
  void setCancelsTouchesInView(bool c) { cancelsTouches_ = c; }
  bool delaysTouchesBegan() const { return delaysBegan_; }
  void setDelaysTouchesBegan(bool d) { delaysBegan_ = d; }

  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }

  // This one recognises only once `other` has failed; it fails when `other`
  // recognises.
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

  // The touch's place (the centroid of one touch), nullptr = the window.
  Point locationInView(const View* view) const;
  Point locationOfTouchInView(unsigned index, const View* view) const;
  unsigned numberOfTouches() const;

  // ---- for subclasses and the touch path ----
  virtual void touchesBeganWithEvent(const TouchSet& touches, const Event* event);
  virtual void touchesMovedWithEvent(const TouchSet& touches, const Event* event);
  virtual void touchesEndedWithEvent(const TouchSet& touches, const Event* event);
  virtual void touchesCancelledWithEvent(const TouchSet& touches, const Event* event);
  // Back to possible once a gesture is over; subclasses clear their own state.
  virtual void reset();
  // Moves the state; the touch path settles what follows (waiting for
  // failures, failing rivals, cancelling the view's touch, the actions).
  void setState(GestureRecognizerState s);
  // Continuous recognisers (pan, long press) begin; discrete ones end.
  virtual bool isDiscrete() const { return true; }

  // Set by View::addGestureRecognizer.
  void attachToView(const std::weak_ptr<View>& view) { view_ = view; }

 protected:
  const std::shared_ptr<Touch>& touch() const { return touch_; }

 private:
  friend class GestureArena;
  struct TargetAction {
    std::weak_ptr<void> owner;
    const void* key = nullptr;
    Action fn;
    std::string name;
  };
  void sendActions();

  std::vector<TargetAction> actions_;
  std::weak_ptr<View> view_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
  std::shared_ptr<Touch> touch_;
  GestureRecognizerState state_ = GestureRecognizerState::Possible;
  // A recognition held back until the recognisers it needs to fail have.
  std::optional<GestureRecognizerState> pending_;
  bool enabled_ = true, cancelsTouches_ = true, delaysBegan_ = false;
};

// Taps: `numberOfTapsRequired` taps within 0.35 s of each other, none
// moving more than 10 points.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  static std::shared_ptr<TapGestureRecognizer> init() { return std::make_shared<TapGestureRecognizer>(); }
  unsigned numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(unsigned n) { taps_ = n < 1 ? 1 : n; }
  unsigned numberOfTouchesRequired() const { return touches_; }
  void setNumberOfTouchesRequired(unsigned n) { touches_ = n < 1 ? 1 : n; }

  void touchesBeganWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesMovedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesCancelledWithEvent(const TouchSet& touches, const Event* event) override;
  void reset() override;
  ~TapGestureRecognizer() override;

 private:
  void stopTimer();
  unsigned taps_ = 1, touches_ = 1, counted_ = 0;
  Point start_;
  std::shared_ptr<Timer> timer_;
};

// A touch held still (within `allowableMovement`) for `minimumPressDuration`
// on the clock begins; moves change it, the lift ends it.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  static std::shared_ptr<LongPressGestureRecognizer> init() { return std::make_shared<LongPressGestureRecognizer>(); }
  double minimumPressDuration() const { return duration_; }
  void setMinimumPressDuration(double s) { duration_ = s < 0 ? 0 : s; }
  double allowableMovement() const { return movement_; }
  void setAllowableMovement(double m) { movement_ = m; }
  unsigned numberOfTouchesRequired() const { return touches_; }
  void setNumberOfTouchesRequired(unsigned n) { touches_ = n < 1 ? 1 : n; }
  bool isDiscrete() const override { return false; }

  void touchesBeganWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesMovedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesCancelledWithEvent(const TouchSet& touches, const Event* event) override;
  void reset() override;
  ~LongPressGestureRecognizer() override;

 private:
  void stopTimer();
  double duration_ = 0.5, movement_ = 10;
  unsigned touches_ = 1;
  Point start_;
  std::shared_ptr<Timer> timer_;
};

// Begins once the touch has moved 10 points; translation and velocity are in
// the coordinates of a given view.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  static std::shared_ptr<PanGestureRecognizer> init() { return std::make_shared<PanGestureRecognizer>(); }
  unsigned minimumNumberOfTouches() const { return minTouches_; }
  void setMinimumNumberOfTouches(unsigned n) { minTouches_ = n < 1 ? 1 : n; }
  unsigned maximumNumberOfTouches() const { return maxTouches_; }
  void setMaximumNumberOfTouches(unsigned n) { maxTouches_ = n; }
  bool isDiscrete() const override { return false; }

  Point translationInView(const View* view) const;
  void setTranslationInView(Point translation, const View* view);
  // Points per second, from the latest movement.
  Point velocityInView(const View* view) const;

  void touchesBeganWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesMovedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesCancelledWithEvent(const TouchSet& touches, const Event* event) override;
  void reset() override;

 private:
  unsigned minTouches_ = 1, maxTouches_ = 0x7fffffff;
  // Window coordinates.
  Point start_, last_;
  Point velocity_;
  double lastTime_ = 0;
};

enum SwipeGestureRecognizerDirection : unsigned {
  kSwipeGestureRecognizerDirectionRight = 1 << 0,
  kSwipeGestureRecognizerDirectionLeft = 1 << 1,
  kSwipeGestureRecognizerDirectionUp = 1 << 2,
  kSwipeGestureRecognizerDirectionDown = 1 << 3,
};

// 50 points in one of the allowed directions within 0.5 s, mostly along
// that direction's axis.
class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  static std::shared_ptr<SwipeGestureRecognizer> init() { return std::make_shared<SwipeGestureRecognizer>(); }
  unsigned direction() const { return direction_; }
  void setDirection(unsigned d) { direction_ = d; }
  unsigned numberOfTouchesRequired() const { return touches_; }
  void setNumberOfTouchesRequired(unsigned n) { touches_ = n < 1 ? 1 : n; }

  void touchesBeganWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesMovedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesCancelledWithEvent(const TouchSet& touches, const Event* event) override;

 private:
  unsigned direction_ = kSwipeGestureRecognizerDirectionRight, touches_ = 1;
  Point start_;
  double startTime_ = 0;
};

}  // namespace platform::ui
