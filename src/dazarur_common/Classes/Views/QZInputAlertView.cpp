/*
 * Places its owner's views in the alert's content view and recomputes their frames on each layout
 * pass. Replacing a view detaches the old one, adds the new one and asks for layout; the pass then
 * reads the views' own sizes, so an owner sets the top view's height and the side views' widths
 * beforehand.
 */
#include "dazarur_common/Classes/Views/QZInputAlertView.h"

using namespace platform::ui;

std::shared_ptr<QZInputAlertView> QZInputAlertView::initWithFrame(const Rect& frame) {
  auto a = std::make_shared<QZInputAlertView>();
  a->setFrame(frame);
  a->setUpInputAlertView();
  return a;
}

void QZInputAlertView::setUpInputAlertView() {
  setUpAlertView();
  centerView_ = View::init();
  contentView()->addSubview(centerView_);
}

// The slot is a reference to the member, so one routine serves the top, left and right views. The
// background needs its own setter because its pointer type differs.
void QZInputAlertView::replace(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
  if (view == slot) return;
  if (slot && slot->superview()) slot->removeFromSuperview();
  slot = std::move(view);
  if (slot) contentView()->addSubview(slot);
  setNeedsLayout();
}

void QZInputAlertView::setBackgroundView(std::shared_ptr<ImageView> v) {
  if (v == backgroundView_) return;
  if (backgroundView_ && backgroundView_->superview()) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  if (backgroundView_) contentView()->addSubview(backgroundView_);
  setNeedsLayout();
}

void QZInputAlertView::layoutSubviews() {
  QZAlertView::layoutSubviews();
  Rect b = contentView()->bounds();
  double W = b.width(), H = b.height();
  double x = 0, y = 0, c = W;
  if (topView_) {
    topView_->setFrame({0, 0, W, topView_->bounds().height()});
    y = topView_->bounds().height();
  }
  if (backgroundView_) backgroundView_->setFrame({0, y, W, H});
  if (leftView_) {
    double lw = leftView_->bounds().width();
    leftView_->setFrame({kSideInset, y, lw, H});
    x = lw;
    c -= lw;
  }
  if (rightView_) {
    double rw = rightView_->bounds().width();
    rightView_->setFrame({W - rw - kSideInset, y, rw, H});
    c -= rw;
  }
  if (centerView_) centerView_->setFrame({x, y, c, H});
}
