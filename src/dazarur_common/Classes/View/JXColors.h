/*
 * Offers greys by value and by use; the text and line greys forward to the value ones, so they
 * change with them.
 */
#pragma once
// The messaging side's greys.
#include "platform/ui/Color.h"

class JXColors {
 public:
  static platform::ui::Color jxColorWithRGB(unsigned rgb);
  static platform::ui::Color f0f0f0Color();
  static platform::ui::Color b5b5b5Color();
  static platform::ui::Color cfcfcfColor();
  static platform::ui::Color textGrayColor() { return b5b5b5Color(); }
  static platform::ui::Color lineGrayColor() { return cfcfcfColor(); }
};
