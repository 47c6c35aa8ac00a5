#pragma once
// Pictures of views: pending layout runs first, then the layer tree is drawn
// with presentation values at the clock's time and the screen's scale.
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform::ui {

// The view's bounds, at scale 0 = the screen's.
std::shared_ptr<Image> snapshotView(const std::shared_ptr<View>& view, double scale = 0, bool opaque = false);
// Writes the snapshot as a PNG file (folders made as needed).
bool writePNG(const std::shared_ptr<View>& view, const std::string& path);

}  // namespace platform::ui
