#pragma once
// The microblog side's palette and the colour-number constructors: a number
// RRGGBB gives red, green and blue each n/255.
#include "platform/ui/Color.h"

#include <optional>
#include <string>

namespace UIColor_QZV6 {

using platform::ui::Color;

Color colorWithRGB(unsigned rgb);
Color colorWithRGBAlpha(unsigned rgb, float alpha);
// Read as a standard scanner reads hexadecimal ("0x" allowed); no text or
// no leading hexadecimal number gives black.
Color colorWithHexRGB(const std::optional<std::string>& text);

Color qzTextColor1();
Color qzTextColor2();
Color qzTextColor3();
Color qzTextColor4();
Color qzTextColor5();
Color qzTextColor6();
Color qzTextColor7();
Color qzTextColor8();
Color qzTextColor9();
Color qzBackgroundColor1();
Color qzBackgroundColor2();
Color qzBackgroundColor3();
Color qzDividingLineColor();
Color qzSubtitleColor();
Color qzPopupColor();
Color qzPopupBackgroundColor();

}  // namespace UIColor_QZV6
