/*
 * Finds a button by its position among the sheet's direct subviews and switches it on or off.
 */
#include "dazarur_common/Classes/View/UIActionSheet+ButtonEnabled.h"

using namespace platform::ui;

namespace UIActionSheet_ButtonEnabled {

void setButtonAtIndexToEnabled(ActionSheet& self, unsigned index, bool enabled) {
  unsigned counted = 0;
  for (auto& v : self.subviews()) {
    auto* button = dynamic_cast<Button*>(v.get());
    if (!button) continue;
    // The old count is compared before it grows, so the first button matches index 0.
    if (counted++ == index) {
      button->setEnabled(enabled);
      return;
    }
  }
}

}  // namespace UIActionSheet_ButtonEnabled
