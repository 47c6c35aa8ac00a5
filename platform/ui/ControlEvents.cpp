// Control targets and the touch tracking that turns touches into events.
#include "platform/ui/Control.h"
#include "platform/ui/Event.h"

namespace platform::ui {

namespace {
// "Inside" reaches 70 points past the bounds, as on the phone.
constexpr double kTouchSlop = 70;
}

void Control::addActionForControlEvents(const std::shared_ptr<void>& owner, Action fn, unsigned events,
                                        std::string actionName) {
  TargetAction a;
  a.owner = owner;
  // The raw pointer is only compared, never followed. Null marks an action without an owner.
  a.key = owner.get();
  a.fn = std::move(fn);
  a.events = events;
  a.name = std::move(actionName);
  actions_.push_back(std::move(a));
}

// A null target matches every target. Only the given bits are cleared: an action for touch-down
// and value-changed keeps value-changed when touch-down is removed, and the entry goes once no
// bits are left.
void Control::removeTargetActionForControlEvents(const void* target, const std::string& actionName, unsigned events) {
  for (auto& a : actions_)
    if ((!target || a.key == target) && (actionName.empty() || a.name == actionName)) a.events &= ~events;
  std::erase_if(actions_, [](const TargetAction& a) { return a.events == 0; });
}

std::vector<std::string> Control::actionsForControlEvents(unsigned events) const {
  std::vector<std::string> out;
  for (auto& a : actions_)
    if (a.events & events) out.push_back(a.name);
  return out;
}

unsigned Control::allControlEvents() const {
  unsigned e = 0;
  for (auto& a : actions_) e |= a.events;
  return e;
}

void Control::sendActionsForControlEvents(unsigned events) {
  auto keep = sharedView();
  // An action may add or remove actions, which would invalidate a loop over actions_ itself. Such
  // changes do not affect the send in progress.
  auto copy = actions_;
  for (auto& a : copy) {
    if (!(a.events & events)) continue;
    // The weak pointer of an ownerless action is always expired, so the key tells it apart from
    // one whose target is gone.
    if (a.key && a.owner.expired()) continue;
    a.fn(*this);
  }
}

void Control::touchesBeganWithEvent(const TouchSet& touches, const Event* event) {
  if (touches.empty() || !isEnabled()) return;
  const Touch& t = *touches.front();
  // False turns off the continue and end hooks for this touch, but the control events are still
  // sent.
  tracking_ = beginTrackingWithTouch(t, event);
  touchInside_ = true;
  setHighlighted(true);
  sendActionsForControlEvents(t.tapCount() > 1 ? (kControlEventTouchDown | kControlEventTouchDownRepeat)
                                               : kControlEventTouchDown);
}

void Control::touchesMovedWithEvent(const TouchSet& touches, const Event* event) {
  if (touches.empty() || !isEnabled()) return;
  const Touch& t = *touches.front();
  Point p = t.locationInView(this);
  // Negative insets grow the rectangle: 100 by 40 at the origin becomes 240 by 180 starting at
  // (-70, -70).
  Rect grown = insetRect(bounds(), {-kTouchSlop, -kTouchSlop, -kTouchSlop, -kTouchSlop});
  bool inside = grown.containsPoint(p);
  if (tracking_) tracking_ = continueTrackingWithTouch(t, event);
  unsigned e = inside ? kControlEventTouchDragInside : kControlEventTouchDragOutside;
  // touchInside_ still holds the answer of the previous touch call here, so enter and exit are
  // sent only on a crossing. It must be updated after this test.
  if (inside != touchInside_) e |= inside ? kControlEventTouchDragEnter : kControlEventTouchDragExit;
  touchInside_ = inside;
  setHighlighted(inside);
  sendActionsForControlEvents(e);
}

void Control::touchesEndedWithEvent(const TouchSet& touches, const Event* event) {
  if (touches.empty() || !isEnabled()) return;
  const Touch& t = *touches.front();
  Point p = t.locationInView(this);
  Rect grown = insetRect(bounds(), {-kTouchSlop, -kTouchSlop, -kTouchSlop, -kTouchSlop});
  bool inside = grown.containsPoint(p);
  // Runs before touchInside_ is cleared, because overrides such as DatePicker's read
  // isTouchInside().
  if (tracking_) endTrackingWithTouch(&t, event);
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(inside ? kControlEventTouchUpInside : kControlEventTouchUpOutside);
}

void Control::touchesCancelledWithEvent(const TouchSet&, const Event* event) {
  // The null touch tells the hook that the touch was cancelled. Unlike the other handlers this one
  // has no enabled check, so a control disabled during a touch still resets.
  if (tracking_) endTrackingWithTouch(nullptr, event);
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(kControlEventTouchCancel);
}

}  // namespace platform::ui
