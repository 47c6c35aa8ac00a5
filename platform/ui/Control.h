#pragma once
// The base of buttons and the other controls: enabled, selected and
// highlighted states (normal 0, highlighted 1, disabled 2, selected 4) and
// content alignment. Events and targets are added by the event layer.
#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

enum ControlEvents : unsigned {
  kControlEventTouchDown = 1 << 0,
  kControlEventTouchDownRepeat = 1 << 1,
  kControlEventTouchDragInside = 1 << 2,
  kControlEventTouchDragOutside = 1 << 3,
  kControlEventTouchDragEnter = 1 << 4,
  kControlEventTouchDragExit = 1 << 5,
  kControlEventTouchUpInside = 1 << 6,
  kControlEventTouchUpOutside = 1 << 7,
  kControlEventTouchCancel = 1 << 8,
  kControlEventValueChanged = 1 << 12,
  kControlEventEditingDidBegin = 1 << 16,
  kControlEventEditingChanged = 1 << 17,
  kControlEventEditingDidEnd = 1 << 18,
  kControlEventEditingDidEndOnExit = 1 << 19,
  kControlEventAllTouchEvents = 0x0FFF,
  kControlEventAllEditingEvents = 0x000F0000,
  kControlEventAllEvents = 0xFFFFFFFF,
};

enum ControlState : unsigned {
  kControlStateNormal = 0,
  kControlStateHighlighted = 1 << 0,
  kControlStateDisabled = 1 << 1,
  kControlStateSelected = 1 << 2,
};

enum class ContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class Control : public View {
 public:
  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool e);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h);
  unsigned state() const;

  ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
  }
  // ---- events (targets held weakly; a gone target's action is skipped) ----
  using Action = std::function<void(Control&)>;
  template <class T>
  void addTargetActionForControlEvents(const std::shared_ptr<T>& target, void (T::*method)(), unsigned events,
                                       std::string actionName) {
    std::weak_ptr<T> weak = target;
    addActionForControlEvents(target, [weak, method](Control&) {
      if (auto t = weak.lock()) ((*t).*method)();
    }, events, std::move(actionName));
  }
  template <class T>
  void addTargetActionForControlEvents(const std::shared_ptr<T>& target, void (T::*method)(Control&), unsigned events,
                                       std::string actionName) {
    std::weak_ptr<T> weak = target;
    addActionForControlEvents(target, [weak, method](Control& c) {
      if (auto t = weak.lock()) ((*t).*method)(c);
    }, events, std::move(actionName));
  }
  // `owner` only keys removal and liveness (nullptr: always alive).
  void addActionForControlEvents(const std::shared_ptr<void>& owner, Action fn, unsigned events,
                                 std::string actionName);
  // An empty name removes every action of the target for the events.
  void removeTargetActionForControlEvents(const void* target, const std::string& actionName, unsigned events);
  // The action names registered for `events` (for the system's comparisons).
  std::vector<std::string> actionsForControlEvents(unsigned events) const;
  unsigned allControlEvents() const;
  void sendActionsForControlEvents(unsigned events);
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  void touchesBeganWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesMovedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesCancelledWithEvent(const TouchSet& touches, const Event* event) override;

  ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
  }

 protected:
  // Subclasses refresh what they show for the new state.
  virtual void stateDidChange() { setNeedsLayout(); }
  // Tracking hooks of subclasses (sliders, switches); true keeps tracking.
  virtual bool beginTrackingWithTouch(const Touch&, const Event*) { return true; }
  virtual bool continueTrackingWithTouch(const Touch&, const Event*) { return true; }
  virtual void endTrackingWithTouch(const Touch*, const Event*) {}

 private:
  struct TargetAction {
    std::weak_ptr<void> owner;
    const void* key = nullptr;
    Action fn;
    unsigned events = 0;
    std::string name;
  };
  std::vector<TargetAction> actions_;
  bool tracking_ = false;
  bool touchInside_ = false;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace platform::ui
