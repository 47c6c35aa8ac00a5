#pragma once
// Greying out one option of an action sheet: buttons among the sheet's own
// subviews are counted from 0, other subviews skipped.
#include "platform/ui/AlertView.h"

namespace UIActionSheet_ButtonEnabled {

// Nothing for an index past the last button, or for a sheet whose buttons
// are not its direct subviews (one not shown yet).
void setButtonAtIndexToEnabled(platform::ui::ActionSheet& self, unsigned index, bool enabled);

}  // namespace UIActionSheet_ButtonEnabled
