/*
 * Sets the touch options in the constructor, so subclasses built through make get them too.
 */
#include "dazarur_common/Classes/Views/QZBaseScrollView.h"

std::shared_ptr<QZBaseScrollView> QZBaseScrollView::initWithFrame(const platform::ui::Rect& frame) {
  return make<QZBaseScrollView>(frame);
}

QZBaseScrollView::QZBaseScrollView() {
  setDelaysContentTouches(false);
  setCanCancelContentTouches(true);
}

// The view is ignored, so a button gives way as well.
bool QZBaseScrollView::touchesShouldCancelInContentView(const std::shared_ptr<platform::ui::View>&) const {
  return true;
}
