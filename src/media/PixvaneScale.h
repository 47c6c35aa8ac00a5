#pragma once
// The five sizes a remote picture is loaded at, and the pixel box each one
// fits a downloaded picture into. High-resolution screens get twice the box.
#include "platform/ui/Geometry.h"

// 0 full size, 1 avatar, 2 thumbnail, 3 middle, 4 screen size.
using ImageScaleOption = unsigned;
inline constexpr ImageScaleOption ImageScaleOptionFull = 0;
inline constexpr ImageScaleOption ImageScaleOptionAvatar = 1;
inline constexpr ImageScaleOption ImageScaleOptionThumbnail = 2;
inline constexpr ImageScaleOption ImageScaleOptionMiddle = 3;
inline constexpr ImageScaleOption ImageScaleOptionScreen = 4;

class PixvaneScale {
 public:
  // The box in pixels; full size and unknown options give the largest finite
  // float on both sides (unbounded). Read from the screen on every call.
  static platform::ui::Size sizeForScaleOption(ImageScaleOption option);
  // The main screen's scale + 0.01 is above 2.
  static bool isHighResolutionDevice();
};
