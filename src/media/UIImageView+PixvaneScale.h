#pragma once
// Image views that load their picture through the shared image loader at a
// size option. A new load or `cancelCurrentImageLoad` cancels the view's
// previous one; the answer is dropped once the view is gone.
#include "media/PixvaneManager.h"

#include <memory>
#include <optional>

namespace platform::ui {
class ImageView;
}

namespace UIImageView_PixvaneScale {

using ImageViewPtr = std::shared_ptr<platform::ui::ImageView>;
// (image, error, URL, cache type), only for a finished load.
using Completed = std::function<void(ImageLoadImagePtr, std::optional<platform::Error>, std::optional<platform::URL>,
                                     ImageCacheType)>;

void setImageWithURLScale(const ImageViewPtr& view, const std::optional<platform::URL>& url, ImageScaleOption scale);
void setImageWithURLPlaceholderImageScale(const ImageViewPtr& view, const std::optional<platform::URL>& url,
                                          ImageLoadImagePtr placeholder, ImageScaleOption scale);
void setImageWithURLPlaceholderImageScaleOptions(const ImageViewPtr& view, const std::optional<platform::URL>& url,
                                                 ImageLoadImagePtr placeholder, ImageScaleOption scale,
                                                 ImageLoadOptions options);
void setImageWithURLScaleCompleted(const ImageViewPtr& view, const std::optional<platform::URL>& url,
                                   ImageScaleOption scale, Completed completed);
void setImageWithURLPlaceholderImageScaleCompleted(const ImageViewPtr& view, const std::optional<platform::URL>& url,
                                                   ImageLoadImagePtr placeholder, ImageScaleOption scale,
                                                   Completed completed);
void setImageWithURLPlaceholderImageScaleOptionsCompleted(const ImageViewPtr& view,
                                                          const std::optional<platform::URL>& url,
                                                          ImageLoadImagePtr placeholder, ImageScaleOption scale,
                                                          ImageLoadOptions options, Completed completed);
// Cancels the view's current load, shows the placeholder (nullptr clears),
// and loads the URL when there is one.
void setImageWithURLPlaceholderImageScaleOptionsProgressCompleted(const ImageViewPtr& view,
                                                                  const std::optional<platform::URL>& url,
                                                                  ImageLoadImagePtr placeholder,
                                                                  ImageScaleOption scale, ImageLoadOptions options,
                                                                  ImageLoadProgress progress, Completed completed);
void cancelCurrentImageLoad(const ImageViewPtr& view);
// The view's load in flight, or nullptr.
std::shared_ptr<ImageLoadOperation> currentImageLoad(const ImageViewPtr& view);

}  // namespace UIImageView_PixvaneScale
