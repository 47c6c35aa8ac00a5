/*
 * Builds the named greys from packed RGB numbers, all through jxColorWithRGB, which hands the
 * number on to UIColor_QZV6 unchanged.
 */
#include "dazarur_common/Classes/View/JXColors.h"

#include "dazarur_common/Classes/View/UIColor+QZV6.h"

platform::ui::Color JXColors::jxColorWithRGB(unsigned rgb) { return UIColor_QZV6::colorWithRGB(rgb); }
platform::ui::Color JXColors::f0f0f0Color() { return jxColorWithRGB(0xF0F0F0); }
platform::ui::Color JXColors::b5b5b5Color() { return jxColorWithRGB(0xB5B5B5); }
platform::ui::Color JXColors::cfcfcfColor() { return jxColorWithRGB(0xCFCFCF); }
