#pragma once
// Setting a label's text from a JSON value without showing a null.
#include "platform/core/Value.h"
#include "platform/ui/Label.h"

#include <optional>

namespace UILabel_Category {

// No value or the JSON null gives the empty text; a string itself; any
// other value its text.
void setTextAvoidShowNull(platform::ui::Label& label, const std::optional<platform::Value>& value);

}  // namespace UILabel_Category
