#pragma once
// An image context: draw with `context()`, then take `image()`. Usable off
// the main thread. Scale 0 means the main screen's scale.
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui {

class ImageRenderer {
 public:
  ImageRenderer(Size size, bool opaque = false, double scale = 0);
  ~ImageRenderer();
  ImageRenderer(const ImageRenderer&) = delete;
  ImageRenderer& operator=(const ImageRenderer&) = delete;

  GraphicsContext& context() { return *context_; }
  Size size() const { return size_; }
  double scale() const { return scale_; }
  // A picture of what has been drawn so far.
  std::shared_ptr<Image> image() const;

 private:
  Size size_;
  double scale_;
  int pw_, ph_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::unique_ptr<GraphicsContext> context_;
};

}  // namespace platform::ui
