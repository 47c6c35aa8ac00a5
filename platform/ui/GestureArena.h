#pragma once
// The touch path behind Application::sendEvent: the recognisers of the
// touched view and its ancestors see each touch first; the view gets it
// unless one of them takes it, and a scroll view may hold its content's
// touches back for a moment to see whether a drag starts.
#include "platform/ui/GestureRecognizer.h"

#include <memory>
#include <vector>

namespace platform {
class Timer;
}

namespace platform::ui {

class GestureArena {
 public:
  static GestureArena& shared();

  // One touch at a time: `view` is the hit view of a touch that began.
  void touchBegan(const std::shared_ptr<Touch>& touch, const Event& event, const std::shared_ptr<View>& view);
  void touchMoved(const Event& event);
  void touchEnded(const Event& event);
  void touchCancelled(const Event* event);

  // Whether the current touch has reached its view (scroll views may only
  // take touches their content has not had, or may cancel).
  bool touchReachedView() const { return viewState_ == ViewState::Delivered; }
  std::shared_ptr<View> touchView() const { return view_; }

  // From GestureRecognizer::setState.
  void requestState(GestureRecognizer& g, GestureRecognizerState s);

  ~GestureArena();

 private:
  enum class ViewState { None, Held, Delivered, Taken, Done };
  bool inPlay(const GestureRecognizer& g) const;
  bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) const;
  bool mayBegin(GestureRecognizer& g) const;
  void recognise(GestureRecognizer& g, GestureRecognizerState s);
  void fail(GestureRecognizer& g);
  void takeTouchFromView();
  void deliverHeldBeganIfFree();
  bool holdsBegan() const;
  // Resets the finished recognisers once no touch is down.
  void settleFinished();
  template <class Fn>
  void forEachReceiver(Fn fn);

  std::shared_ptr<Touch> touch_;
  std::shared_ptr<View> view_;
  TouchSet touches_;
  // Recognisers of the current touch, and those still waiting from earlier
  // ones (taps counting, recognitions held for a failure).
  std::vector<std::shared_ptr<GestureRecognizer>> live_;
  // Those that see the current touch.
  std::vector<std::shared_ptr<GestureRecognizer>> receivers_;
  int depth_ = 0;
  ViewState viewState_ = ViewState::None;
  bool scrollDelay_ = false;
  std::shared_ptr<Timer> delayTimer_;
};

}  // namespace platform::ui
