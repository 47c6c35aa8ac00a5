#pragma once
// Setting a named picture on a button, as its image or as a background
// stretched from its middle.
#include "platform/ui/Button.h"

#include <string>

namespace UIButton_QZ_Utility {

void addImageWithNameForStateIsBackground(platform::ui::Button& button, const std::string& imageName,
                                          unsigned state, bool isBackground);

}  // namespace UIButton_QZ_Utility
