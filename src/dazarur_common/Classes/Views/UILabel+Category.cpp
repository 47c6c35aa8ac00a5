/*
 * Picks the label's text by the kind of value, testing for a missing one first because the later
 * branches dereference it.
 */
#include "dazarur_common/Classes/Views/UILabel+Category.h"

namespace UILabel_Category {

void setTextAvoidShowNull(platform::ui::Label& label, const std::optional<platform::Value>& value) {
  if (!value || value->is_null()) label.setText("");
  else if (value->is_string()) label.setText(value->get<std::string>());
  else label.setText(platform::textOf(*value));
}

}  // namespace UILabel_Category
