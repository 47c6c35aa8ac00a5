#pragma once
// Touches and the events that carry them. The mouse of the display and the
// test helpers make one touch at a time; it is hit-tested once when it
// begins and stays with its view.
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <memory>
#include <vector>

namespace platform::ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class Touch {
 public:
  TouchPhase phase() const { return phase_; }
  // Taps within 0.35 s and 10 points of the one before count up.
  int tapCount() const { return tapCount_; }
  double timestamp() const { return timestamp_; }
  std::shared_ptr<View> view() const { return view_.lock(); }
  std::shared_ptr<Window> window() const { return window_.lock(); }
  // nullptr: the window.
  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;
  Point windowLocation() const { return location_; }

 private:
  friend class Application;
  TouchPhase phase_ = TouchPhase::Began;
  int tapCount_ = 1;
  double timestamp_ = 0;
  Point location_, previous_;
  std::weak_ptr<View> view_;
  std::weak_ptr<Window> window_;
};

enum class EventType { Touches = 0, Motion = 1, RemoteControl = 2 };

class Event {
 public:
  // A touch event for the one touch at `screenPoint`.
  static Event touchEvent(TouchPhase phase, Point screenPoint, double timestamp = -1);

  EventType type() const { return EventType::Touches; }
  TouchPhase phase() const { return phase_; }
  Point screenPoint() const { return point_; }
  // The clock's time in seconds when made with a negative timestamp.
  double timestamp() const { return timestamp_; }
  const TouchSet& allTouches() const { return touches_; }

 private:
  friend class Application;
  TouchPhase phase_ = TouchPhase::Began;
  Point point_;
  double timestamp_ = 0;
  TouchSet touches_;
};

}  // namespace platform::ui
