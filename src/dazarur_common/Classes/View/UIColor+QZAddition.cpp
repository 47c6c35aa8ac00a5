/*
 * Names fixed colours by their RRGGBB numbers and makes them fully opaque through colorWithRGB,
 * which hands over to UIColor_QZV6 so that the split into channels is done in one place.
 */
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"

#include "dazarur_common/Classes/View/UIColor+QZV6.h"

namespace UIColor_QZAddition {

// Bits above the low 24 are ignored there, so 0xFFED473B and 0xED473B give the same colour.
Color colorWithRGB(unsigned rgb) { return UIColor_QZV6::colorWithRGB(rgb); }

Color QZWhiteColor() { return colorWithRGB(0xFFFFFF); }
Color QZLightGrayColor() { return colorWithRGB(0xEDEDED); }
Color QZGrayColor() { return colorWithRGB(0xD3D3D3); }
Color QZDarkGrayColor() { return colorWithRGB(0x6D6D6D); }
Color QZBlackColor() { return colorWithRGB(0x000000); }
Color QZOrangeColor() { return colorWithRGB(0xFE6600); }
Color QZBlueColor() { return colorWithRGB(0x2E88FC); }
Color QZLightBlueColor() { return colorWithRGB(0x40C2FF); }
Color QZGreenColor() { return colorWithRGB(0x20C000); }
Color QZPurpleColor() { return colorWithRGB(0xB56CD9); }
Color QZRedColor() { return colorWithRGB(0xED473B); }

}  // namespace UIColor_QZAddition
