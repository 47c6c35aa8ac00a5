/*
 * Fills a single point with the colour, which is enough for a picture stretched as a background.
 */
#include "dazarur_common/Classes/View/UIImage+JX.h"

#include "platform/ui/Screen.h"

namespace UIImage_JX {

std::shared_ptr<platform::ui::Image> imageWithColor(const platform::ui::Color& color) {
  return platform::ui::Image::imageWithColorSize(color, {1, 1}, platform::ui::Screen::mainScreen().scale());
}

}  // namespace UIImage_JX
