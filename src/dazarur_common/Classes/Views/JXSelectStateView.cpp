#include "dazarur_common/Classes/Views/JXSelectStateView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"

using namespace platform::ui;

std::shared_ptr<JXSelectStateView> JXSelectStateView::initWithFrame(const Rect& frame) {
  return make<JXSelectStateView>(frame);
}

std::shared_ptr<Image> JXSelectStateView::checkImage(bool selected) const {
  return JXImageUtil::cellSelectStateImageWithState(selected);
}

void JXSelectStateView::setUp() {
  setBackgroundColor(Color::clearColor());
  setUserInteractionEnabled(false);
  selected_ = false;
  Size s = frame().size;
  selectStateImageView_ = ImageView::initWithImage(checkImage(false));
  shapeCheckMark();
  selectStateImageView_->setCenter({s.width / 2, s.height / 2});
  addSubview(selectStateImageView_);
  dotImageView_ = ImageView::initWithImage(JXImageUtil::cellSelectDotImage());
  dotImageView_->setTransform(AffineTransform::makeScale(0.1, 0.1));
  dotImageView_->setClipsToBounds(true);
  dotImageView_->setAlpha(0);
  placeDot();
}

void JXSelectStateView::placeDot() {
  Size s = frame().size;
  dotImageView_->setCenter({s.width / 2 - 15, s.height / 2});
}

void JXSelectStateView::layoutSubviews() {
  Size s = frame().size;
  selectStateImageView_->setCenter({s.width / 2, s.height / 2});
}

void JXSelectStateView::setSelectedAnimated(bool selected, bool animated) {
  selected_ = selected;
  Size s = frame().size;
  Point middle{s.width / 2, s.height / 2};
  auto dot = dotImageView_;
  auto check = selectStateImageView_;
  if (!animated) {
    if (selected) {
      // The transform with its inverse: exactly the identity, so the full
      // size comes back however often the dot shrank.
      dot->setTransform(AffineTransform::identity());
      dot->setAlpha(1);
    } else {
      dot->setTransform(dot->transform().scale(0.1, 0.1));
      dot->setAlpha(0);
    }
    dot->setCenter(middle);
    check->setImage(checkImage(selected));
    return;
  }
  // The square mark's dot is not drawn, so nothing would show its long
  // animation: a chosen row shows its mark at once.
  if (selected && !dot->superview()) check->setImage(checkImage(true));
  std::weak_ptr<JXSelectStateView> weakSelf = selfAs<JXSelectStateView>();
  View::animateWithDurationAnimationsCompletion(
      animationDuration(),
      [&] {
        if (selected) {
          dot->setTransform(AffineTransform::identity());
          dot->setAlpha(1);
        } else {
          check->setImage(checkImage(false));
          dot->setTransform(dot->transform().scale(0.1, 0.1));
          dot->setAlpha(0);
        }
        dot->setCenter(middle);
      },
      [weakSelf, selected](bool) {
        auto self = weakSelf.lock();
        if (self && selected) self->selectStateImageView_->setImage(self->checkImage(true));
      });
}
