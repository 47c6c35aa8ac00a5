#include "foundation/UIButton+QZ_Utility.h"

namespace UIButton_QZ_Utility {

void addImageWithNameForStateIsBackground(platform::ui::Button& button, const std::string& imageName, unsigned state,
                                          bool isBackground) {
  auto img = platform::ui::Image::imageNamed(imageName);
  if (!isBackground) {
    button.setImageForState(img, state);
    return;
  }
  if (img) {
    auto s = img->size();
    img = img->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2),
                                                            static_cast<int>(s.height / 2));
  }
  button.setBackgroundImageForState(img, state);
}

}  // namespace UIButton_QZ_Utility
