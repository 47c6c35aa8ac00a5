#pragma once
// An image view sized to a named picture.
#include "platform/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

namespace UIImageView_Category {

// nullptr for no name or no picture of that name.
std::shared_ptr<platform::ui::ImageView> imageViewWithImageName(const std::optional<std::string>& name);

}  // namespace UIImageView_Category
