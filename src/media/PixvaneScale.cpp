/*
 * Turns a size option into a bounding box by multiplying fixed base sizes, or the main screen's
 * bounds, by 1 or 2.
 */
#include "media/PixvaneScale.h"

#include "platform/ui/Screen.h"

#include <cfloat>

using platform::ui::Screen;
using platform::ui::Size;

bool PixvaneScale::isHighResolutionDevice() {
  // The 0.01 absorbs rounding: a scale of 1.995 gives 2.005 and passes, while 1.5 does not.
  return static_cast<double>(Screen::mainScreen().scale()) + 0.01 > 2.0;
}

Size PixvaneScale::sizeForScaleOption(ImageScaleOption option) {
  double factor = isHighResolutionDevice() ? 2 : 1;
  switch (option) {
    case ImageScaleOptionAvatar: return {34 * factor, 34 * factor};
    case ImageScaleOptionThumbnail: return {100 * factor, 100 * factor};
    case ImageScaleOptionMiddle: return {240 * factor, 180 * factor};
    case ImageScaleOptionScreen: {
      auto bounds = Screen::mainScreen().bounds();
      return {bounds.width() * factor, bounds.height() * factor};
    }
    default: return {FLT_MAX, FLT_MAX};
  }
}
