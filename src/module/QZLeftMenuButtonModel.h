#pragma once
// One button of the left menu's grid: its title, its index in the menu's
// button list and its two pictures.
#include "platform/ui/Image.h"

#include <memory>
#include <string>

class QZLeftMenuButtonModel {
 public:
  static std::shared_ptr<QZLeftMenuButtonModel> model() { return std::make_shared<QZLeftMenuButtonModel>(); }

  std::string title;
  unsigned type = 0;
  std::shared_ptr<platform::ui::Image> normalImage;
  std::shared_ptr<platform::ui::Image> highlightedImage;
};
