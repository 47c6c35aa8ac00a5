/*
 * Lays the view out before reading its bounds, so the bitmap has the settled size, then renders
 * its layer into it; a null view gives a null image.
 */
#include "platform/ui/Snapshot.h"

#include "platform/ui/ImageRenderer.h"

namespace platform::ui {

std::shared_ptr<Image> snapshotView(const std::shared_ptr<View>& view, double scale, bool opaque) {
  if (!view) return nullptr;
  View::runLayoutPass();
  view->layoutIfNeeded();
  Rect b = view->bounds();
  ImageRenderer r(b.size, opaque, scale);
  view->layer()->renderInContext(r.context());
  return r.image();
}

bool writePNG(const std::shared_ptr<View>& view, const std::string& path) {
  return writePNG(snapshotView(view), path);
}

}  // namespace platform::ui
