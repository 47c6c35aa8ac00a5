/*
 * Turns colour numbers into colours and names a palette built on them. The constructors all end in
 * colorWithRGBAlpha, which splits the channels; text is scanned into a number first. The palette
 * is opaque except for the two pop-up colours, which share one number at different alphas.
 */
#include "dazarur_common/Classes/View/UIColor+QZV6.h"

#include "platform/core/Text.h"

namespace UIColor_QZV6 {

Color colorWithRGB(unsigned rgb) { return colorWithRGBAlpha(rgb, 1); }

// Each channel is shifted down and masked to 8 bits, so 0x3CBAFF gives 60, 186 and 255, each over
// 255.
Color colorWithRGBAlpha(unsigned rgb, float alpha) {
  return Color(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
}

// Short forms are not expanded: "FFF" is read as 0x000FFF, which is red 0, green 15 and blue 255.
Color colorWithHexRGB(const std::optional<std::string>& text) {
  unsigned value = text ? platform::text::scanHexInt(*text).value_or(0) : 0;
  return colorWithRGB(value & 0xffffff);
}

Color qzTextColor1() { return colorWithRGBAlpha(0x3F3F3F, 1.0f); }
Color qzTextColor2() { return colorWithRGBAlpha(0x9A9A9A, 1.0f); }
Color qzTextColor3() { return colorWithRGBAlpha(0xBDBDBD, 1.0f); }
Color qzTextColor4() { return colorWithRGBAlpha(0xF35959, 1.0f); }
Color qzTextColor5() { return colorWithRGBAlpha(0x3CBAFF, 1.0f); }
Color qzTextColor6() { return colorWithRGBAlpha(0xFFFFFF, 1.0f); }
Color qzTextColor7() { return colorWithRGBAlpha(0x308EC2, 1.0f); }
Color qzTextColor8() { return colorWithRGBAlpha(0xFDB933, 1.0f); }
Color qzTextColor9() { return colorWithRGBAlpha(0xF29F29, 1.0f); }
Color qzBackgroundColor1() { return colorWithRGBAlpha(0xE9ECF1, 1.0f); }
Color qzBackgroundColor2() { return colorWithRGBAlpha(0xFFFFFF, 1.0f); }
Color qzBackgroundColor3() { return colorWithRGBAlpha(0xF3F5F8, 1.0f); }
Color qzDividingLineColor() { return colorWithRGBAlpha(0xDCE1E8, 1.0f); }
Color qzSubtitleColor() { return colorWithRGBAlpha(0xF3F5F9, 1.0f); }
Color qzPopupColor() { return colorWithRGBAlpha(0x04142A, 0.75f); }
Color qzPopupBackgroundColor() { return colorWithRGBAlpha(0x04142A, 0.3f); }

}  // namespace UIColor_QZV6
