#pragma once
// The grey one-line label under a table's rows.
#include "platform/ui/Label.h"

#include <memory>

namespace UILabel_QZ_Utility {

std::shared_ptr<platform::ui::Label> infoLabelForTableFooterView(const platform::ui::Rect& frame);

}  // namespace UILabel_QZ_Utility
