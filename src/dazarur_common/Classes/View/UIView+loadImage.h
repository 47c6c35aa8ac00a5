#pragma once
// Asks the views of a tree that can load thumbnails to do so, when a list
// has stopped scrolling, so that pictures are fetched only for rows that
// stay on screen.
#include <memory>

namespace platform::ui {
class View;
}

namespace UIView_loadImage {

// A view that can fetch its thumbnails on request.
class ThumbnailsImageLoading {
 public:
  virtual ~ThumbnailsImageLoading() = default;
  virtual void loadThumbailsImage() = 0;
};

// For each direct subview in order: a thumbnail view is asked (on the main
// queue, after the walk) and ends the walk of this view's subviews; any
// other subview is walked in turn.
void loadImage(const std::shared_ptr<platform::ui::View>& view);

}  // namespace UIView_loadImage
