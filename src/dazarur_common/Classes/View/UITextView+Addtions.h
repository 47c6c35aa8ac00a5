#pragma once
// Inserting text at a text view's cursor: the selection is replaced and the
// cursor stands right after what was inserted.
#include "platform/ui/TextView.h"

#include <string>

namespace UITextView_Addtions {

void insertString(platform::ui::TextView& self, const std::string& text);

}  // namespace UITextView_Addtions
