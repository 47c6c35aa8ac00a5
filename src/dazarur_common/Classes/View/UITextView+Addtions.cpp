/*
 * Splices a string into a text view by rebuilding the whole text around the selection, with
 * positions counted in UTF-16 units.
 */
#include "dazarur_common/Classes/View/UITextView+Addtions.h"

#include "platform/core/Text.h"

using namespace platform::ui;
namespace text = platform::text;

namespace UITextView_Addtions {

void insertString(TextView& self, const std::string& inserted) {
  Range16 sel = self.selectedRange();
  const std::string& x = self.text();
  std::string next = text::substringTo16(x, sel.location) + inserted + text::substringFrom16(x, sel.location + sel.length);
  // Replacing the text must not scroll the view about.
  self.setScrollEnabled(false);
  self.setText(next);
  self.setScrollEnabled(true);
  // One emoji outside the basic plane counts as two units, so inserted at 3 it leaves the cursor
  // at 5.
  self.setSelectedRange({sel.location + text::toUtf16(inserted).size(), 0});
}

}  // namespace UITextView_Addtions
