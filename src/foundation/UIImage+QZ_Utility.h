#pragma once
// Picture operations of the picture pipeline: scaling into a box,
// thumbnails and previews, JPEG data, sub-images, overlays, named
// stretchable pictures and the file-type icons of the file lists.
#include "platform/core/Data.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace UIImage_QZ_Utility {

using platform::ui::Image;
using ImagePtr = std::shared_ptr<Image>;

// Type 1 fits the shorter side, any other the longer one; never enlarges.
// The image itself when nothing changes.
ImagePtr scaleToSizeType(const ImagePtr& image, platform::ui::Size box, int type);
ImagePtr fastCropToSizeType(const ImagePtr& image, platform::ui::Size box, int type);
ImagePtr fastCropToSize(const ImagePtr& image, platform::ui::Size box);
ImagePtr generateThumbnailWithSize(const ImagePtr& image, platform::ui::Size box);
ImagePtr generatePreviewImageWithSize(const ImagePtr& image, platform::ui::Size box);
// No blur is applied: a plain preview.
ImagePtr generateBlurPreviewImageWithSize(const ImagePtr& image, platform::ui::Size box);
// Quality clamped to 0…1; nothing for a null image.
std::optional<platform::Data> asJPEGDataWithQuality(const ImagePtr& image, float quality);
// Wider than 800 or higher than 600 points: scaled into 800 × 600.
ImagePtr normalizedLocalImage(const ImagePtr& image);
// Cut from the bitmap at a rectangle in pixels.
ImagePtr imageAtRect(const ImagePtr& image, const platform::ui::Rect& rect);
// The receiver, then `overlay`, both filling the receiver's size.
ImagePtr maskWithImage(const ImagePtr& image, const ImagePtr& overlay);
ImagePtr stretchableImageWithImageNameLeftCapWidthTopCapHeight(const std::optional<std::string>& name,
                                                               int leftCapWidth, int topCapHeight);
ImagePtr stretchableImageWithImageNameResizableImageWithCapInsets(const std::optional<std::string>& name,
                                                                  platform::ui::EdgeInsets insets);
// The icon name for a path's extension ("word", "excel", …, "doc"),
// with "_big" for the big variant.
std::string iconNameByFileEntensionIsBig(const std::string& path, bool isBig);
ImagePtr imageByFileEntensionIsBig(const std::string& path, bool isBig);

}  // namespace UIImage_QZ_Utility
