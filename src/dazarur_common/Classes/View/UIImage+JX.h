#pragma once
// A one-colour picture of one point at the screen's scale.
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <memory>

namespace UIImage_JX {

std::shared_ptr<platform::ui::Image> imageWithColor(const platform::ui::Color& color);

}  // namespace UIImage_JX
