/*
 * Gives callers a drawing context backed by a cairo ARGB32 surface and turns its pixels into an
 * Image. The constructor sizes the surface in pixels and scales the context so that callers draw
 * in points. image() copies the pixels out, so a picture already taken is unchanged by later
 * drawing, and it can be taken again.
 */
#include "platform/ui/ImageRenderer.h"

#include "platform/ui/Screen.h"
#include "platform/core/Saturating.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform::ui {

ImageRenderer::ImageRenderer(Size size, bool opaque, double scale)
    : size_(size), scale_(scale > 0 ? scale : Screen::mainScreen().scale()) {
  // A part of a pixel takes a whole one: 33.3 points at scale 2 give 66.6, so 67. Taking 1e-6 off
  // first keeps rounding noise such as 20.0000001 from becoming 21. An empty or negative size
  // still gets one pixel.
  pw_ = std::max(1, platform::saturatingCast<int>(std::ceil(std::max(0.0, size.width) * scale_ - 1e-6)));
  ph_ = std::max(1, platform::saturatingCast<int>(std::ceil(std::max(0.0, size.height) * scale_ - 1e-6)));
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw_, ph_);
  cr_ = cairo_create(surface_);
  if (opaque) {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
  }
  cairo_scale(cr_, scale_, scale_);
  context_ = std::make_unique<GraphicsContext>(cr_);
}

ImageRenderer::~ImageRenderer() {
  // The context draws through cr_, so it goes while cr_ still exists.
  context_.reset();
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

std::shared_ptr<Image> ImageRenderer::image() const {
  // cairo may hold drawing back; it must be flushed before the pixels are read directly.
  cairo_surface_flush(surface_);
  const auto* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  std::vector<uint32_t> px;
  // Rows without padding are copied at once, and no row is zeroed first.
  if (stride == pw_ * static_cast<int>(sizeof(uint32_t))) {
    const auto* first = reinterpret_cast<const uint32_t*>(data);
    px.assign(first, first + static_cast<size_t>(pw_) * ph_);
  } else {
    px.reserve(static_cast<size_t>(pw_) * ph_);
    for (int y = 0; y < ph_; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      px.insert(px.end(), row, row + pw_);
    }
  }
  return Image::imageWithPixels(pw_, ph_, std::move(px), scale_);
}

}  // namespace platform::ui
