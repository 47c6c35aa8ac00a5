/*
 * Looks a picture up by name and sets it on a button for one state, unchanged as the image or
 * stretchable as the background.
 */
#include "foundation/UIButton+QZ_Utility.h"
#include "platform/core/Saturating.h"

namespace UIButton_QZ_Utility {

void addImageWithNameForStateIsBackground(platform::ui::Button& button, const std::string& imageName, unsigned state,
                                          bool isBackground) {
  auto img = platform::ui::Image::imageNamed(imageName);
  if (!isBackground) {
    button.setImageForState(img, state);
    return;
  }
  // Caps are half the size: 40 by 30 gives 20 and 15. Without a picture the null is still set.
  if (img) {
    auto s = img->size();
    img = img->stretchableImageWithLeftCapWidthTopCapHeight(platform::saturatingCast<int>(s.width / 2),
                                                            platform::saturatingCast<int>(s.height / 2));
  }
  button.setBackgroundImageForState(img, state);
}

}  // namespace UIButton_QZ_Utility
