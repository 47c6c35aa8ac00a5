#include "dazarur_common/Classes/View/UIView+loadImage.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/View.h"

namespace UIView_loadImage {

void loadImage(const std::shared_ptr<platform::ui::View>& view) {
  if (!view) return;
  for (const auto& sub : view->subviews()) {
    if (auto loader = std::dynamic_pointer_cast<ThumbnailsImageLoading>(sub)) {
      // The queued call keeps the view until it has run.
      platform::dispatch::mainQueue().async([loader] { loader->loadThumbailsImage(); });
      return;
    }
    loadImage(sub);
  }
}

}  // namespace UIView_loadImage
