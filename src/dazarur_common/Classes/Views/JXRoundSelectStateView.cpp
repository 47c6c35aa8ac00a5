/*
 * Supplies the round variant of the select-state view: an image for either state, a mark of 20 by
 * 20 and a centred dot.
 */
#include "dazarur_common/Classes/Views/JXRoundSelectStateView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"

using namespace platform::ui;

std::shared_ptr<JXRoundSelectStateView> JXRoundSelectStateView::initWithFrame(const Rect& frame) {
  return make<JXRoundSelectStateView>(frame);
}

std::shared_ptr<Image> JXRoundSelectStateView::checkImage(bool selected) const {
  return JXImageUtil::cellSelectStateImageForFileWithState(selected);
}

void JXRoundSelectStateView::shapeCheckMark() {
  Rect b = selectStateImageView_->bounds();
  selectStateImageView_->setBounds({b.origin, {20, 20}});
}

void JXRoundSelectStateView::placeDot() {
  Size s = frame().size;
  // Uses the size without the origin, because a subview's centre is in this view's own
  // coordinates.
  dotImageView_->setCenter({s.width / 2, s.height / 2});
  addSubview(dotImageView_);
}
