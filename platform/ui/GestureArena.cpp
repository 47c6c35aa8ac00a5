/*
 * Decides which gesture recognisers win a touch and whether the touched view gets to see it. A
 * touch goes first to the receivers collected from the view and its ancestors; their state changes
 * come back through requestState, which leads to recognise or fail, and these may in turn cancel,
 * release or withhold the view's touch. One failure can let a waiting recogniser go ahead, so the
 * calls nest and lists are copied before loops that call out. Finished recognisers keep their
 * final state until settleFinished finds no touch down and no nested call running.
 */
#include "platform/ui/GestureArena.h"

#include "platform/core/Testing.h"
#include "platform/core/Timer.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiLog.h"

#include <algorithm>

namespace platform::ui {

namespace {

// A scroll view waits this long before its content sees a touch.
constexpr double kContentTouchDelay = 0.15;

bool isActive(GestureRecognizerState s) {
  return s == GestureRecognizerState::Began || s == GestureRecognizerState::Changed;
}

bool isFinal(GestureRecognizerState s) {
  return s == GestureRecognizerState::Ended || s == GestureRecognizerState::Cancelled ||
         s == GestureRecognizerState::Failed;
}

// The holder is allocated once and not freed at exit. The registered reset swaps in a fresh arena,
// and destroying the old one stops its timer.
std::unique_ptr<GestureArena>& instance() {
  static std::unique_ptr<GestureArena>* arena = [] {
    auto* a = new std::unique_ptr<GestureArena>(std::make_unique<GestureArena>());
    platform::testing::registerSingletonReset("ui.gestures", [] { instance() = std::make_unique<GestureArena>(); });
    return a;
  }();
  return *arena;
}

template <class T>
bool contains(const std::vector<std::shared_ptr<T>>& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [item](const auto& x) { return x.get() == item; });
}

}  // namespace

GestureArena& GestureArena::shared() { return *instance(); }

GestureArena::~GestureArena() {
  // The delay timer's callback holds a plain this, so it must not outlive the arena.
  if (delayTimer_) delayTimer_->invalidate();
}

template <class Fn>
void GestureArena::forEachReceiver(Fn fn) {
  // Handlers can change receivers_ while they run. State is checked just before each call, so a
  // recogniser failed by an earlier one in the same round is skipped, as is one already waiting
  // with a pending result.
  auto copy = receivers_;
  for (auto& g : copy) {
    if (g->pending_ || isFinal(g->state_) || !g->enabled_) continue;
    fn(*g);
  }
}

void GestureArena::touchBegan(const std::shared_ptr<Touch>& touch, const Event& event,
                              const std::shared_ptr<View>& view) {
  // A touch that never ended (a lost release) is cancelled first.
  if (touch_) touchCancelled(nullptr);
  // Ordered from the touched view outwards, so an inner recogniser hears each event before an
  // outer one and can win first.
  std::vector<std::shared_ptr<GestureRecognizer>> chain;
  for (auto v = view; v; v = v->superview())
    for (auto& g : v->gestureRecognizers())
      if (g->isEnabled()) chain.push_back(g);
  // What still waited for a touch elsewhere (a second tap) gives up.
  for (auto& g : std::vector(live_))
    if (!contains(chain, g.get()) && !g->pending_ && g->state_ == GestureRecognizerState::Possible) fail(*g);
  // Must come before touch_ is set, because nothing is reset while a touch is down. Recognisers
  // that just failed thus start the new touch as Possible.
  settleFinished();
  touch_ = touch;
  view_ = view;
  touches_ = {touch};
  receivers_.clear();
  for (auto& g : chain) {
    // One that is waiting on another's failure has made its choice already and is not given a
    // second touch.
    if (g->pending_) continue;
    if (auto d = g->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*g, *touch)) continue;
    g->touch_ = touch;
    receivers_.push_back(g);
    // A tap recogniser between two taps is still in live_ and must not be listed twice.
    if (!contains(live_, g.get())) live_.push_back(g);
  }
  scrollDelay_ = false;
  if (delayTimer_) delayTimer_->invalidate();
  delayTimer_.reset();
  // Starts at the superview: a scroll view that is itself the touched view does not delay its own
  // touch.
  for (auto v = view ? view->superview() : nullptr; v; v = v->superview())
    if (auto sv = std::dynamic_pointer_cast<ScrollView>(v); sv && sv->delaysContentTouches() && sv->isScrollEnabled())
      scrollDelay_ = true;
  viewState_ = ViewState::None;
  forEachReceiver([&](GestureRecognizer& g) { g.touchesBeganWithEvent(touches_, &event); });
  // A receiver may have recognised and taken the touch, or a callback may have ended or replaced
  // it. In either case the view must not get a began now.
  if (viewState_ != ViewState::None || touch_ != touch) return;
  if (scrollDelay_ || holdsBegan()) {
    viewState_ = ViewState::Held;
    if (scrollDelay_) {
      // Clears its own hold first; a receiver that delays began can still keep the touch held
      // after the 0.15 s.
      delayTimer_ = Timer::scheduledTimerWithTimeInterval(kContentTouchDelay, false, [this] {
        scrollDelay_ = false;
        deliverHeldBeganIfFree();
      }, RunLoopMode::Common);
    }
    return;
  }
  viewState_ = ViewState::Delivered;
  view_->touchesBeganWithEvent(touches_, &event);
}

void GestureArena::touchMoved(const Event& event) {
  if (!touch_) return;
  forEachReceiver([&](GestureRecognizer& g) { g.touchesMovedWithEvent(touches_, &event); });
  // A held view misses the moves made meanwhile and gets its began later.
  if (viewState_ == ViewState::Delivered && view_) view_->touchesMovedWithEvent(touches_, &event);
}

void GestureArena::touchEnded(const Event& event) {
  if (!touch_) return;
  // touch_ is cleared below while callbacks are still to come; the raised depth keeps
  // settleFinished from resetting recognisers in the middle of this.
  ++depth_;
  forEachReceiver([&](GestureRecognizer& g) { g.touchesEndedWithEvent(touches_, &event); });
  auto view = view_;
  auto touches = touches_;
  // Read after the receivers have run. If a tap recognised on this lift and cancels touches, the
  // state is already Taken and the view gets no ended.
  ViewState was = viewState_;
  viewState_ = ViewState::Done;
  touch_.reset();
  if (delayTimer_) delayTimer_->invalidate();
  delayTimer_.reset();
  // A quick lift still gives the content its whole touch.
  if (was == ViewState::Held && view) view->touchesBeganWithEvent(touches, &event);
  if ((was == ViewState::Held || was == ViewState::Delivered) && view) view->touchesEndedWithEvent(touches, &event);
  view_.reset();
  --depth_;
  settleFinished();
}

void GestureArena::touchCancelled(const Event* event) {
  if (!touch_) return;
  ++depth_;
  forEachReceiver([&](GestureRecognizer& g) { g.touchesCancelledWithEvent(touches_, event); });
  auto view = view_;
  auto touches = touches_;
  ViewState was = viewState_;
  viewState_ = ViewState::Done;
  touch_.reset();
  if (delayTimer_) delayTimer_->invalidate();
  delayTimer_.reset();
  // A view that was still held never saw a began, so it has nothing to cancel.
  if (was == ViewState::Delivered && view) view->touchesCancelledWithEvent(touches, event);
  view_.reset();
  --depth_;
  settleFinished();
}

// Tells whether waiting for g makes sense. One outside live_ is not following any touch, so
// waiting for it could last forever.
bool GestureArena::inPlay(const GestureRecognizer& g) const {
  return g.state_ == GestureRecognizerState::Possible && g.enabled_ && contains(live_, &g);
}

// One delegate saying yes is enough; each is asked with its own recogniser first.
bool GestureArena::simultaneous(GestureRecognizer& a, GestureRecognizer& b) const {
  auto da = a.delegate(), db = b.delegate();
  return (da && da->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(a, b)) ||
         (db && db->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(b, a));
}

// Asks the delegate, then the recogniser's own view, then the touched view if it is a different
// one. A single refusal is final.
bool GestureArena::mayBegin(GestureRecognizer& g) const {
  if (auto d = g.delegate(); d && !d->gestureRecognizerShouldBegin(g)) return false;
  auto own = g.view();
  if (own && !own->gestureRecognizerShouldBegin(g)) return false;
  if (view_ && view_ != own) {
    if (!view_->gestureRecognizerShouldBegin(g)) return false;
    // A control's own tap wins over a single tap on the views around it.
    auto* control = dynamic_cast<Control*>(view_.get());
    auto* tap = dynamic_cast<TapGestureRecognizer*>(&g);
    if (control && control->isEnabled() && tap && tap->numberOfTapsRequired() == 1 &&
        tap->numberOfTouchesRequired() == 1)
      return false;
  }
  return true;
}

void GestureArena::requestState(GestureRecognizer& g, GestureRecognizerState s) {
  // Actions may drop the last outside reference to g while it is still in use here.
  auto keep = g.shared_from_this();
  GestureRecognizerState from = g.state_;
  if (isFinal(from)) {
    if (s != from) detail::log("GestureRecognizer: a finished gesture cannot move on before it is reset");
    return;
  }
  ++depth_;
  // Cancelling something that never began counts as a failure, so those waiting for it are
  // released and no actions are sent.
  if (s == GestureRecognizerState::Failed ||
      (from == GestureRecognizerState::Possible && s == GestureRecognizerState::Cancelled)) {
    fail(g);
  } else if (from == GestureRecognizerState::Possible &&
             (s == GestureRecognizerState::Began || s == GestureRecognizerState::Ended)) {
    recognise(g, s);
  } else if (isActive(from) && s != GestureRecognizerState::Possible && s != GestureRecognizerState::Began) {
    g.state_ = s;
    g.sendActions();
  } else if (s != from) {
    detail::log("GestureRecognizer: ignored a move to state " + std::to_string(static_cast<int>(s)));
  }
  --depth_;
  settleFinished();
}

void GestureArena::recognise(GestureRecognizer& g, GestureRecognizerState s) {
  if (!mayBegin(g)) {
    fail(g);
    return;
  }
  for (auto& weak : g.mustFail_) {
    auto r = weak.lock();
    // A recogniser that no longer exists counts as failed.
    if (!r || r->state_ == GestureRecognizerState::Failed || r->state_ == GestureRecognizerState::Cancelled) continue;
    if (r->state_ != GestureRecognizerState::Possible) {
      fail(g);
      return;
    }
    // Still deciding: wait for its outcome.
    if (r->pending_ || inPlay(*r)) {
      // Say a single tap must wait for a double tap. The first lift stores Ended here; when the
      // double tap times out, fail() calls recognise() again with the stored state.
      g.pending_ = s;
      return;
    }
  }
  for (auto& other : live_) {
    if (other.get() == &g) continue;
    // Ended still blocks others, since the winner stays in live_ until the arena settles.
    bool recognised = isActive(other->state_) || other->state_ == GestureRecognizerState::Ended;
    if (recognised && !simultaneous(g, *other)) {
      fail(g);
      return;
    }
  }
  // Set before failing the others: each failure may release a waiting recogniser, which must find
  // g already recognised and give way.
  g.state_ = s;
  g.pending_.reset();
  for (auto& other : std::vector(live_))
    if (other.get() != &g && other->state_ == GestureRecognizerState::Possible && !simultaneous(g, *other))
      fail(*other);
  // A result held over from an earlier touch must not take a later touch that g does not receive.
  if (g.cancelsTouches_ && contains(receivers_, &g) && touch_) takeTouchFromView();
  g.sendActions();
}

void GestureArena::fail(GestureRecognizer& g) {
  if (isFinal(g.state_)) return;
  if (isActive(g.state_)) {
    // The final state is in place before the actions run, so a nested call cannot cancel it twice.
    g.state_ = GestureRecognizerState::Cancelled;
    g.sendActions();
    return;
  }
  g.state_ = GestureRecognizerState::Failed;
  g.pending_.reset();
  deliverHeldBeganIfFree();
  // Those that waited for this one may go now.
  for (auto& w : std::vector(live_)) {
    if (!w->pending_) continue;
    bool waited = std::any_of(w->mustFail_.begin(), w->mustFail_.end(), [&](const auto& x) { return x.lock().get() == &g; });
    if (!waited) continue;
    auto state = *w->pending_;
    w->pending_.reset();
    // Runs every check again, so w goes back to waiting if another recogniser it depends on is
    // undecided.
    recognise(*w, state);
  }
}

void GestureArena::takeTouchFromView() {
  if (delayTimer_) delayTimer_->invalidate();
  delayTimer_.reset();
  ViewState was = viewState_;
  // Changed before the view is told, so touchReachedView() is already false inside its cancel
  // handler.
  viewState_ = ViewState::Taken;
  if (was == ViewState::Delivered && view_) view_->touchesCancelledWithEvent(touches_, nullptr);
}

bool GestureArena::holdsBegan() const {
  return std::any_of(receivers_.begin(), receivers_.end(), [](const auto& g) {
    return g->delaysBegan_ && g->state_ == GestureRecognizerState::Possible;
  });
}

void GestureArena::deliverHeldBeganIfFree() {
  if (viewState_ != ViewState::Held || scrollDelay_ || holdsBegan() || !view_ || !touch_) return;
  viewState_ = ViewState::Delivered;
  // There is no current event when a timer or a failure releases the touch, so handlers must
  // accept null.
  view_->touchesBeganWithEvent(touches_, nullptr);
}

void GestureArena::settleFinished() {
  // Resetting a winner while the finger is down would let another recogniser claim the same touch.
  if (depth_ > 0 || touch_) return;
  for (auto& g : std::vector(live_)) {
    if (!isFinal(g->state_)) continue;
    g->reset();
    std::erase(live_, g);
    std::erase(receivers_, g);
  }
}

}  // namespace platform::ui
