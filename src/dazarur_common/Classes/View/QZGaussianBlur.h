#pragma once
// Our Gaussian blur of picture bitmaps (cairo's premultiplied ARGB32), the
// stand-in for the phone's filters: the edges are clamped (the picture
// extends endlessly beyond its border, so nothing fades in from outside) and
// the result keeps the source's pixel extent. The radius is the standard
// deviation in pixels. Any thread.
#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QZGaussianBlur {

// The blur the phone's filter applies when no radius is given.
inline constexpr double kDefaultRadius = 10;

// Radius 0 or less copies the pixels.
std::vector<uint32_t> blurPixels(const std::vector<uint32_t>& pixels, int width, int height, double radius);

// The picture's bitmap as stored, blurred, at scale 1; nullptr for none.
std::shared_ptr<platform::ui::Image> blurredImage(const std::shared_ptr<platform::ui::Image>& image, double radius);

}  // namespace QZGaussianBlur
