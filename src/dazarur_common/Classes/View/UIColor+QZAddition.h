#pragma once
// The module's named colours, and the same colour-number constructor.
#include "platform/ui/Color.h"

namespace UIColor_QZAddition {

using platform::ui::Color;

Color colorWithRGB(unsigned rgb);
Color QZWhiteColor();
Color QZLightGrayColor();
Color QZGrayColor();
Color QZDarkGrayColor();
Color QZBlackColor();
Color QZOrangeColor();
Color QZBlueColor();
Color QZLightBlueColor();
Color QZGreenColor();
Color QZPurpleColor();
Color QZRedColor();

}  // namespace UIColor_QZAddition
