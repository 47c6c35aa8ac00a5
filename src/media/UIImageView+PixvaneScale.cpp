/*
 * Connects image views to the shared PixvaneManager and remembers which load belongs to which
 * view. The shorter setters all forward to the longest one, which cancels the old load, shows the
 * placeholder, starts the download and records the operation in a map keyed by the view's address.
 * The download callback puts the image into the view, and on the finished answer it removes the
 * record before telling the caller.
 */
#include "media/UIImageView+PixvaneScale.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <map>

namespace UIImageView_PixvaneScale {

namespace {

// The load each view runs, kept with the view (main thread only).
std::map<const platform::ui::ImageView*, std::shared_ptr<ImageLoadOperation>>& imageViewPixvaneScaleLoads() {
  // Allocated once and never freed, so the map stays usable while other statics are destroyed at
  // exit. Its keys are plain addresses and keep no view alive.
  static auto* m = new std::map<const platform::ui::ImageView*, std::shared_ptr<ImageLoadOperation>>;
  return *m;
}

}  // namespace

void cancelCurrentImageLoad(const ImageViewPtr& view) {
  if (!view) return;
  auto it = imageViewPixvaneScaleLoads().find(view.get());
  if (it == imageViewPixvaneScaleLoads().end()) return;
  // The entry is taken out before cancel runs, so anything cancel triggers already finds the view
  // without a load.
  auto op = std::move(it->second);
  imageViewPixvaneScaleLoads().erase(it);
  if (op) op->cancel();
}

std::shared_ptr<ImageLoadOperation> currentImageLoad(const ImageViewPtr& view) {
  auto it = imageViewPixvaneScaleLoads().find(view.get());
  return it == imageViewPixvaneScaleLoads().end() ? nullptr : it->second;
}

void setImageWithURLPlaceholderImageScaleOptionsProgressCompleted(const ImageViewPtr& view,
                                                                  const std::optional<platform::URL>& url,
                                                                  ImageLoadImagePtr placeholder,
                                                                  ImageScaleOption scale, ImageLoadOptions options,
                                                                  ImageLoadProgress progress, Completed completed) {
  // With no view or no URL the method ends early and completed is not called.
  if (!view) return;
  // Cancelling comes before the placeholder is set, so the old load is no longer the view's
  // current one when its picture is replaced.
  cancelCurrentImageLoad(view);
  view->setImage(std::move(placeholder));
  if (!url) return;
  std::weak_ptr<platform::ui::ImageView> weak = view;
  const platform::ui::ImageView* key = view.get();
  // The callback must know its own operation, which exists only after the call below returns, so
  // it reads it through this shared slot. The slot is weak so that an operation keeping its
  // callback does not keep itself alive.
  auto holder = std::make_shared<std::weak_ptr<ImageLoadOperation>>();
  auto op = PixvaneManager::sharedManager()->downloadWithURLOptionsImageScaleProgressCompleted(
      url, options, scale, std::move(progress),
      [weak, key, holder, completed](ImageLoadImagePtr image, std::optional<platform::Error> error,
                                     std::optional<platform::URL> u, ImageCacheType type, bool finished) {
        auto v = weak.lock();
        if (!v) return;
        // An unfinished answer may carry an image too, which is shown at once. An answer without
        // an image leaves the placeholder in place.
        if (image) {
          v->setImage(image);
          v->setNeedsLayout();
        }
        if (!finished) return;
        auto it = imageViewPixvaneScaleLoads().find(key);
        // Only the load that made the entry may erase it. If load A is replaced by load B and A
        // finishes late, the map holds B, the comparison fails and B stays recorded. Erasing comes
        // before completed, so a new load started from completed keeps its own entry.
        if (it != imageViewPixvaneScaleLoads().end() && it->second == holder->lock()) imageViewPixvaneScaleLoads().erase(it);
        if (completed) completed(image, error, u, type);
      });
  // A load answered inside the call (a memory hit) is over already.
  if (op && !op->isCancelled() && PixvaneManager::sharedManager()->isRunningOperation(op)) {
    *holder = op;
    imageViewPixvaneScaleLoads()[key] = op;
  }
}

// The null placeholder clears the picture the view shows now until the new one arrives.
void setImageWithURLScale(const ImageViewPtr& view, const std::optional<platform::URL>& url, ImageScaleOption scale) {
  setImageWithURLPlaceholderImageScaleOptionsProgressCompleted(view, url, nullptr, scale, 0, nullptr, nullptr);
}

void setImageWithURLPlaceholderImageScale(const ImageViewPtr& view, const std::optional<platform::URL>& url,
                                          ImageLoadImagePtr placeholder, ImageScaleOption scale) {
  setImageWithURLPlaceholderImageScaleOptionsProgressCompleted(view, url, std::move(placeholder), scale, 0, nullptr,
                                                               nullptr);
}

void setImageWithURLPlaceholderImageScaleOptions(const ImageViewPtr& view, const std::optional<platform::URL>& url,
                                                 ImageLoadImagePtr placeholder, ImageScaleOption scale,
                                                 ImageLoadOptions options) {
  setImageWithURLPlaceholderImageScaleOptionsProgressCompleted(view, url, std::move(placeholder), scale, options,
                                                               nullptr, nullptr);
}

void setImageWithURLScaleCompleted(const ImageViewPtr& view, const std::optional<platform::URL>& url,
                                   ImageScaleOption scale, Completed completed) {
  setImageWithURLPlaceholderImageScaleOptionsProgressCompleted(view, url, nullptr, scale, 0, nullptr,
                                                               std::move(completed));
}

void setImageWithURLPlaceholderImageScaleCompleted(const ImageViewPtr& view, const std::optional<platform::URL>& url,
                                                   ImageLoadImagePtr placeholder, ImageScaleOption scale,
                                                   Completed completed) {
  setImageWithURLPlaceholderImageScaleOptionsProgressCompleted(view, url, std::move(placeholder), scale, 0, nullptr,
                                                               std::move(completed));
}

void setImageWithURLPlaceholderImageScaleOptionsCompleted(const ImageViewPtr& view,
                                                          const std::optional<platform::URL>& url,
                                                          ImageLoadImagePtr placeholder, ImageScaleOption scale,
                                                          ImageLoadOptions options, Completed completed) {
  setImageWithURLPlaceholderImageScaleOptionsProgressCompleted(view, url, std::move(placeholder), scale, options,
                                                               nullptr, std::move(completed));
}

}  // namespace UIImageView_PixvaneScale
