/*
 * Shows a container at a point in a host view and takes it away again, with or without fades.
 * Showing tells the subclass hook and the delegate first, then puts the optional mask into the
 * host and the drop-down above it. The mask's recognizers all lead to dismiss, which drops the
 * mask at once and ends in shouldRemoveFromSuperView, where the flags are reset. The fade blocks
 * hold a shared pointer, so the view lives until its fade is over.
 */
#include "dazarur_common/Classes/Views/QZDropDownView.h"

#include <algorithm>

using namespace platform::ui;

std::shared_ptr<QZDropDownView> QZDropDownView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZDropDownView>();
  v->setFrame(frame);
  v->contentView_ = View::initWithFrame({});
  v->addSubview(v->contentView_);
  return v;
}

void QZDropDownView::setBackgroundImage(std::shared_ptr<Image> image) {
  if (!image) {
    setBackgroundImageView(nullptr);
    return;
  }
  auto view = ImageView::initWithImage(std::move(image));
  setBackgroundImageView(view);
}

void QZDropDownView::setBackgroundImageView(std::shared_ptr<ImageView> view) {
  if (view == backgroundImageView_) return;
  if (backgroundImageView_ && backgroundImageView_->superview()) backgroundImageView_->removeFromSuperview();
  backgroundImageView_ = std::move(view);
  // Index 0 keeps the background behind contentView_, which initWithFrame has already added.
  if (backgroundImageView_) insertSubviewAtIndex(backgroundImageView_, 0);
  setNeedsLayout();
}

void QZDropDownView::layoutSubviews() {
  Rect b = bounds();
  if (backgroundImageView_) backgroundImageView_->setFrame(b);
  contentView_->setFrame({0, 0, b.width(), b.height()});
}

void QZDropDownView::makeMaskInHost(const std::shared_ptr<View>& host) {
  dismissingBySwipe_ = false;
  Size hs = host->frame().size;
  maskView_ = View::initWithFrame({0, 0, hs.width, hs.height});
  auto self = selfAs<QZDropDownView>();
  auto vertical = SwipeGestureRecognizer::init();
  vertical->setDirection(kSwipeGestureRecognizerDirectionUp | kSwipeGestureRecognizerDirectionDown);
  vertical->addTargetAction(self, &QZDropDownView::didSwipeMaskView, "didSwipeMaskView:");
  auto horizontal = SwipeGestureRecognizer::init();
  horizontal->setDirection(kSwipeGestureRecognizerDirectionRight | kSwipeGestureRecognizerDirectionLeft);
  horizontal->addTargetAction(self, &QZDropDownView::didSwipeMaskView, "didSwipeMaskView:");
  // The recognizers wait in a chain: horizontal until vertical has failed, tap until horizontal
  // has failed. One movement is thus handled as one gesture.
  horizontal->requireGestureRecognizerToFail(vertical);
  auto tap = TapGestureRecognizer::init();
  tap->addTargetAction(self, &QZDropDownView::didTapMaskView, "didTapMaskView:");
  // Only the tap gets the delegate, so gestureRecognizerShouldReceiveTouch does not filter the
  // swipes.
  tap->setDelegate(std::static_pointer_cast<GestureRecognizerDelegate>(self));
  tap->requireGestureRecognizerToFail(horizontal);
  maskView_->addGestureRecognizer(vertical);
  maskView_->addGestureRecognizer(horizontal);
  maskView_->addGestureRecognizer(tap);
  maskView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  host->addSubview(maskView_);
}

void QZDropDownView::showInWindowAtPointHasMaskViewAnimated(const std::shared_ptr<View>& host, Point point,
                                                            bool hasMaskView, bool animated) {
  if (!host) return;
  showInKeyWindow_ = true;
  dropDownViewWillPresent();
  if (auto d = delegate()) d->willPresentDropDownView(*this);
  // The mask goes into the host before the drop-down, so it lies beneath it and leaves the
  // drop-down's own content within reach. A mask still present is kept.
  if (hasMaskView && !maskView_) makeMaskInHost(host);
  Rect f = frame();
  // point.x is the wanted centre. For a width of 120, a point at x 200 gives a left edge of 140,
  // while x 50 gives -10, which is raised to 8.
  setFrame({std::max(point.x - f.width() * 0.5, kMinimumX), point.y, f.width(), f.height()});
  if (animated) setAlpha(0);
  host->addSubview(sharedView());
  if (!animated) return;
  auto self = selfAs<QZDropDownView>();
  View::animateWithDurationAnimationsCompletion(kFadeSeconds, [self] { self->setAlpha(1); }, [self](bool) {
    if (auto d = self->delegate()) d->didPresentDropDownView(*self);
  });
}

void QZDropDownView::dismiss(bool animated) {
  dropDownViewWillDismiss();
  if (auto d = delegate()) d->willDismissDropDownView(*this);
  if (maskView_) {
    maskView_->setUserInteractionEnabled(false);
    maskView_->removeFromSuperview();
    maskView_.reset();
  }
  if (!animated) {
    shouldRemoveFromSuperView();
    return;
  }
  auto self = selfAs<QZDropDownView>();
  View::animateWithDurationAnimationsCompletion(kFadeSeconds, [self] { self->setAlpha(0); }, [self](bool) {
    if (auto d = self->delegate()) d->didDismissDropDownView(*self);
    self->shouldRemoveFromSuperView();
  });
}

void QZDropDownView::shouldRemoveFromSuperView() {
  removeFromSuperview();
  showInKeyWindow_ = false;
  dismissingBySwipe_ = false;
}

void QZDropDownView::didTapMaskView(GestureRecognizer& recognizer) {
  if (recognizer.state() == GestureRecognizerState::Ended) dismiss(true);
}

void QZDropDownView::didSwipeMaskView(GestureRecognizer& recognizer) {
  // Both swipe recognizers call this, and the flag lets only the first ended swipe start a
  // dismissal. It is cleared on removal and when a mask is made.
  if (recognizer.state() != GestureRecognizerState::Ended || dismissingBySwipe_) return;
  dismissingBySwipe_ = true;
  dismiss(true);
}

bool QZDropDownView::gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
  auto mask = recognizer.view();
  Point p = touch.locationInView(mask.get());
  // The point and bounds() must be in the same coordinates, so the point goes from the mask's
  // space to this view's before the test.
  if (mask) p = mask->convertPointToView(p, this);
  return !bounds().containsPoint(p);
}
