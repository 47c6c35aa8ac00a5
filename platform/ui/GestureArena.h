#pragma once
// The touch path behind Application::sendEvent: the recognisers of the
// touched view and its ancestors see each touch first; the view gets it
// unless one of them takes it, and a scroll view may hold its content's
// touches back for a moment to see whether a drag starts.
//
// States and transitions, in one place:
//
// Application::sendEvent (one touch at a time)
//   Began: ignored while interaction is off; the topmost window whose hit
//     test finds a view owns the touch (no hit: the touch is dropped, and
//     the edit menu hides either way). Tap count grows for a touch within
//     0.35 s and 10 points of the last lift. Then GestureArena::touchBegan.
//   Moved/Stationary -> touchMoved; Ended -> touchEnded (remembers the tap);
//   Cancelled or Application::cancelTouches -> touchCancelled.
//   A Began while a touch is still down cancels that touch first.
//
// The touched view (ViewState of the current touch)
//   None --touchBegan, nobody objects--------------------> Delivered
//   None --touchBegan, a scroll view with delaysContentTouches above, or a
//          receiver with delaysTouchesBegan still Possible-> Held
//   Held --the 0.15 s delay ends and no receiver holds----> Delivered (began)
//   Held --the holding receivers fail---------------------> Delivered (began)
//   Held/Delivered --a recogniser with cancelsTouchesInView
//          recognises----------------------------------> Taken (a Delivered
//                                                        view is cancelled)
//   Held --lift-------------> Done (the view gets began and ended at once)
//   Delivered --lift--------> Done (ended); --cancel--> Done (cancelled)
//   Taken --lift or cancel--> Done (the view hears nothing more)
//
// A recogniser (GestureRecognizerState), through requestState
//   Possible --Began/Ended, allowed--> Began / Ended (recognised)
//     allowed: its delegate and views let it begin; no enabled control under
//     the touch wants the same single tap; every recogniser it must wait for
//     has failed (else it is pending until they decide); no other one has
//     recognised unless both may recognise simultaneously. Recognising fails
//     every other Possible one that may not recognise with it.
//   Possible --Failed, or Cancelled--> Failed (waiters may now recognise,
//     a held touch may now reach its view)
//   Began/Changed --Changed/Ended/Cancelled--> that state (actions sent);
//     failing an active one cancels it.
//   Ended/Cancelled/Failed are final: reset to Possible once no touch is
//   down and no arena call is running (settleFinished).
// Recognisers still waiting from an earlier touch (a tap counting taps, one
// pending on another's failure) stay live; a touch elsewhere fails the
// Possible ones among them.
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
