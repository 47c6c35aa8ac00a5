/*
 * Keeps a control's three flags and folds them into one bit mask. Setters return early on an
 * unchanged value, so stateDidChange runs only on a real change.
 */
#include "platform/ui/Control.h"

namespace platform::ui {

void Control::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  stateDidChange();
}

void Control::setSelected(bool s) {
  if (selected_ == s) return;
  selected_ = s;
  stateDidChange();
}

void Control::setHighlighted(bool h) {
  if (highlighted_ == h) return;
  highlighted_ = h;
  stateDidChange();
}

// Disabled and selected together give 2 | 4 = 6.
unsigned Control::state() const {
  unsigned s = kControlStateNormal;
  if (highlighted_) s |= kControlStateHighlighted;
  if (!enabled_) s |= kControlStateDisabled;
  if (selected_) s |= kControlStateSelected;
  return s;
}

}  // namespace platform::ui
