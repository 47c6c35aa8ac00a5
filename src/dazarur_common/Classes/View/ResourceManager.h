#pragma once
// Default colours, frame pictures and the empty-list prompt of the microblog
// screens.
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

class ResourceManager {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;

  static platform::ui::Color defaultBackGroudColor();
  static platform::ui::Color defaultRowBackGroudColor();
  static platform::ui::Color commentBackgroudColor();
  static std::string InfoString() { return {}; }

  static ImagePtr repostImage();
  static ImagePtr repostImagePressed();
  static ImagePtr sinaImage();
  static ImagePtr imageback();
  static ImagePtr imagebacks();

  // A 100 × 300 container with the blank picture and the pull-to-refresh
  // text; the caller sizes it and the two keep their places.
  static std::shared_ptr<platform::ui::ImageView> noDataPromptView();

  static constexpr const char* kNoDataKey = "NO_DATA_AND_PULL_DOWN_REFRESH";
};
