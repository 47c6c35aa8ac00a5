/*
 * Looks up a picture by name and, when it is found, wraps it in a view at the origin with the
 * picture's size.
 */
#include "dazarur_common/Classes/View/UIImageView+Category.h"

namespace UIImageView_Category {

std::shared_ptr<platform::ui::ImageView> imageViewWithImageName(const std::optional<std::string>& name) {
  if (!name) return nullptr;
  auto img = platform::ui::Image::imageNamed(*name);
  if (!img) return nullptr;
  auto v = platform::ui::ImageView::initWithImage(img);
  v->setFrame({0, 0, img->size().width, img->size().height});
  return v;
}

}  // namespace UIImageView_Category
