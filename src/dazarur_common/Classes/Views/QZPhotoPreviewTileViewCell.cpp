/*
 * Shows one picture in a zooming scroll view, with a progress ring over it while a placeholder or
 * intermediate image stands in. Displaying an image swaps in a new image view and requests layout,
 * and the layout pass then computes zoom limits, scale and centring. Zoom callbacks switch
 * scrolling on or off, except while fitting_ marks a scale set by the cell itself. Taps are
 * counted and judged after a delay, which separates a single tap for the delegate from a double
 * tap that zooms.
 */
#include "dazarur_common/Classes/Views/QZPhotoPreviewTileViewCell.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace platform::ui;

namespace {
constexpr double kRingSide = 40, kRingLeft = 140;
constexpr double kRingStartProgress = 0.01;
constexpr double kMaximumZoom = 3.0;
constexpr double kZoomSlack = 0.01;

// Other image types get no zoom range, no double-tap zoom and no scale reset before caching.
bool zoomable(int type) {
  return type == QZPhotoTileViewCell::kImageTypeReal || type == QZPhotoTileViewCell::kImageTypeIntermediate;
}
}  // namespace

// ---- the ring ----

std::shared_ptr<QZCircularProgressView> QZCircularProgressView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZCircularProgressView>();
  v->setFrame(frame);
  v->setBackgroundColor(Color::clearColor());
  v->setUserInteractionEnabled(false);
  return v;
}

void QZCircularProgressView::setProgress(double progress) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  setNeedsDisplay();
}

void QZCircularProgressView::drawRect(GraphicsContext& g, const Rect&) {
  Rect b = bounds();
  double line = std::max(2.0, b.width() * 0.1);
  // Half the line width comes off the radius so the stroke stays inside the bounds: a 40 point
  // ring has a line of 4 and a radius of 18.
  double radius = std::min(b.width(), b.height()) * 0.5 - line * 0.5;
  if (radius <= 0) return;
  g.setLineWidth(line);
  g.setStrokeColor(Color::colorWithWhiteAlpha(1, 0.3));
  g.beginPath();
  g.addArc(b.midX(), b.midY(), radius, 0, 2 * std::numbers::pi, false);
  g.strokePath();
  g.setStrokeColor(Color::whiteColor());
  g.beginPath();
  // The arc starts at the top; a progress of 0.25 sweeps a quarter turn from there.
  double start = -std::numbers::pi / 2;
  g.addArc(b.midX(), b.midY(), radius, start, start + progress_ * 2 * std::numbers::pi, false);
  g.strokePath();
}

// Only the top follows the page: a height of 480 gives 220.
Rect QZCircularProgressView::pageFrame(const Rect& pageBounds) {
  return {kRingLeft, (pageBounds.height() - kRingSide) / 2, kRingSide, kRingSide};
}

// The caller's pointer is the state: null means no ring. Showing twice keeps the ring and its
// progress and only moves it, while hiding drops it, so the next one starts afresh at 0.01.
void QZCircularProgressView::setVisibleOn(std::shared_ptr<QZCircularProgressView>& ring, View& host, bool visible,
                                          const Rect& frame) {
  if (!visible) {
    if (ring) {
      ring->removeFromSuperview();
      ring.reset();
    }
    return;
  }
  if (!ring) {
    ring = initWithFrame({});
    host.addSubview(ring);
    ring->setProgress(kRingStartProgress);
  }
  ring->setFrame(frame);
}

// ---- the page ----

void QZPhotoPreviewTileViewCell::setUpWithIdentifier(const std::string& identifier) {
  QZPhotoTileViewCell::setUpWithIdentifier(identifier);
  setShowProgress(false);
  scrollView_ = ScrollView::initWithFrame({});
  scrollView_->setBackgroundColor(Color::blackColor());
  scrollView_->setDelegate(selfAs<QZPhotoPreviewTileViewCell>());
  scrollView_->setScrollEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  contentView()->addSubview(scrollView_);
  auto tap = TapGestureRecognizer::init();
  // One tap is enough to fire, so a double tap arrives as two calls and didTapOnScrollView has to
  // count them.
  tap->setNumberOfTapsRequired(1);
  tap->addTargetAction(selfAs<QZPhotoPreviewTileViewCell>(), &QZPhotoPreviewTileViewCell::didTapOnScrollView,
                       "didTapOnScrollView:");
  scrollView_->addGestureRecognizer(tap);
}

// The new view has no frame until adjustScalesForZoomingStageView runs. A null image still leaves
// a view behind, which is why other methods test the image as well.
void QZPhotoPreviewTileViewCell::replaceImageView(std::shared_ptr<Image> image) {
  if (imageView_) imageView_->removeFromSuperview();
  imageView_ = ImageView::initWithFrame({});
  imageView_->setImage(std::move(image));
  scrollView_->addSubview(imageView_);
}

void QZPhotoPreviewTileViewCell::displayImageImageType(std::shared_ptr<Image> image, int type) {
  setImageType(type);
  replaceImageView(std::move(image));
  if (type == kImageTypePlaceholder || type == kImageTypeIntermediate) {
    if (showProgress()) setProgressViewWithVisible(true);
  } else {
    // The new picture is already in place here, so the delegate can read it through previewImage.
    if (type == kImageTypeReal) willDisplayRealImage();
    setProgressViewWithVisible(false);
  }
  setNeedsLayout();
}

// Removes the ring whatever the type. The delegate is told before the swap, so previewImage still
// reads the previous view during that call.
void QZPhotoPreviewTileViewCell::displayWithClearImageImageType(std::shared_ptr<Image> image, int type) {
  setProgressViewWithVisible(false);
  setImageType(type);
  if (type == kImageTypeReal) willDisplayRealImage();
  replaceImageView(std::move(image));
  setNeedsLayout();
}

void QZPhotoPreviewTileViewCell::willDisplayRealImage() {
  if (auto d = delegate()) d->displayRealImageInPhotoTileViewCell(*this);
}

std::shared_ptr<Image> QZPhotoPreviewTileViewCell::previewImage() const {
  if (imageType() != kImageTypeReal || !imageView_) return nullptr;
  return imageView_->image();
}

void QZPhotoPreviewTileViewCell::setProgressViewWithVisible(bool visible) {
  QZCircularProgressView::setVisibleOn(progressView_, *this, visible, frameForProgressView());
}

Rect QZPhotoPreviewTileViewCell::frameForProgressView() const { return QZCircularProgressView::pageFrame(bounds()); }

// Being above the minimum scale is not enough: a small picture enlarged to fit has a scale of 2
// over a minimum of 1, yet does not overflow the page.
bool QZPhotoPreviewTileViewCell::canScrollImage() const {
  if (!zoomable(imageType()) || !imageView_ || !imageView_->image()) return false;
  if (!(scrollView_->zoomScale() > scrollView_->minimumZoomScale())) return false;
  Size content = scrollView_->contentSize(), b = scrollView_->bounds().size;
  return content.width > b.width || content.height > b.height;
}

void QZPhotoPreviewTileViewCell::adjustScalesForZoomingStageView() {
  if (!imageView_ || !imageView_->image()) return;
  Size image = imageView_->image()->size();
  Size page = scrollView_->bounds().size;
  // Nothing to fit for an empty picture or a page not laid out yet.
  if (image.width <= 0 || image.height <= 0 || page.width <= 0 || page.height <= 0) return;
  double sx = page.width / image.width, sy = page.height / image.height;
  double minimum, maximum, zoom;
  // A picture too large in either direction is shrunk to fit, and that scale is the minimum: 640
  // by 960 on a 320 by 480 page gives 0.5. A smaller one is enlarged to fit, and that scale is the
  // maximum: 160 by 120 gives 2, with a minimum of 1.
  if (sx < 1 || sy < 1) {
    minimum = zoom = std::min(sx, sy);
    maximum = kMaximumZoom;
  } else {
    zoom = maximum = std::min(sx, sy);
    minimum = 1.0;
  }
  // Keeps scrollViewDidZoom from judging scrollability while the frame and content size still
  // belong to the previous state.
  fitting_ = true;
  scrollView_->setMinimumZoomScale(minimum);
  scrollView_->setMaximumZoomScale(zoomable(imageType()) ? maximum : minimum);
  scrollView_->setZoomScale(zoom);
  fitting_ = false;
  Size shown{zoom * image.width, zoom * image.height};
  imageView_->setFrame({0, 0, shown.width, shown.height});
  scrollView_->setContentSize(shown);
  // Free space is split evenly: 320 by 240 shown on a 320 by 480 page gives dy 120. The offset is
  // the negative of the inset, so the picture starts out centred.
  double dx = shown.width < page.width ? (page.width - shown.width) / 2 : 0;
  double dy = shown.height < page.height ? (page.height - shown.height) / 2 : 0;
  scrollView_->setContentOffset({-dx, -dy});
  scrollView_->setContentInset({dy, dx, dy, dx});
}

void QZPhotoPreviewTileViewCell::prepareForReuse() {
  setImageType(kImageTypePlaceholder);
  if (imageView_) {
    imageView_->removeFromSuperview();
    imageView_.reset();
  }
  setProgressViewWithVisible(false);
  scrollView_->setContentSize({0, 0});
  scrollView_->setContentOffset({0, 0});
  scrollView_->setContentInset({});
}

// Puts the cell back to its resting state. A zoom may have turned scrolling off, so it is turned
// on first.
void QZPhotoPreviewTileViewCell::shouldCacheCell() {
  scrollView_->setScrollEnabled(true);
  if (!zoomable(imageType())) return;
  if (std::fabs(scrollView_->zoomScale() - scrollView_->minimumZoomScale()) > kZoomSlack) {
    // Without the flag the zoom callback would find the picture at its minimum scale and turn
    // scrolling off again.
    fitting_ = true;
    scrollView_->setZoomScale(scrollView_->minimumZoomScale());
    fitting_ = false;
    setNeedsLayout();
  }
}

void QZPhotoPreviewTileViewCell::layoutSubviews() {
  QZPhotoTileViewCell::layoutSubviews();
  if (progressView_) progressView_->setFrame(frameForProgressView());
  Size content = contentView()->bounds().size;
  // The frame must be set before the fit, which reads the scroll view's bounds. Each layout pass
  // refits the picture, so a zoom made by the user does not survive it.
  scrollView_->setFrame({0, 0, content.width, content.height});
  adjustScalesForZoomingStageView();
}

std::shared_ptr<View> QZPhotoPreviewTileViewCell::viewForZoomingInScrollView(ScrollView&) { return imageView_; }

// Recomputes the centring as zooming changes the content size; a side that fills the view gets an
// inset of 0.
void QZPhotoPreviewTileViewCell::scrollViewDidScroll(ScrollView& sv) {
  Size f = sv.frame().size, c = sv.contentSize();
  double dx = c.width < f.width ? (f.width - c.width) / 2 : 0;
  double dy = c.height < f.height ? (f.height - c.height) / 2 : 0;
  sv.setContentInset({dy, dx, dy, dx});
}

void QZPhotoPreviewTileViewCell::scrollViewDidZoom(ScrollView& sv) {
  // Our scroll view reports a zoom once it is set; a user's zoom ends there.
  if (!fitting_) scrollViewDidEndZoomingWithViewAtScale(sv, imageView_, sv.zoomScale());
}

void QZPhotoPreviewTileViewCell::scrollViewDidEndZoomingWithViewAtScale(ScrollView& sv, const std::shared_ptr<View>&,
                                                                        double) {
  sv.setScrollEnabled(canScrollImage());
}

void QZPhotoPreviewTileViewCell::didTapOnScrollView(GestureRecognizer& recognizer) {
  ++tapCount_;
  auto view = recognizer.view();
  Point p = recognizer.locationInView(view.get());
  // Converted at tap time into the picture's coordinates, which doubleTapZoomAtPoint expects.
  // Without a picture the point stays in the tapped view's coordinates.
  if (imageView_ && view) p = view->convertPointToView(p, imageView_.get());
  std::weak_ptr<QZPhotoPreviewTileViewCell> weak = selfAs<QZPhotoPreviewTileViewCell>();
  platform::dispatch::mainQueue().after(kTapDelay, [weak, p] {
    if (auto self = weak.lock()) self->handleTapGesture(p);
  });
}

// Each tap queues one call, and the first to run takes the whole count. For two quick taps it sees
// 2 and uses the first tap's point; the second call sees 0 and does nothing. Three or more taps
// are ignored.
void QZPhotoPreviewTileViewCell::handleTapGesture(Point point) {
  unsigned count = tapCount_;
  tapCount_ = 0;
  if (count == 1) {
    if (auto d = delegate()) d->didTapInPhotoTileViewCell(*this);
  } else if (count == 2 && zoomable(imageType())) {
    doubleTapZoomAtPoint(point);
  }
}

void QZPhotoPreviewTileViewCell::doubleTapZoomAtPoint(Point point) {
  // Zooms in while the scale is more than the slack below the maximum. A small picture enlarged to
  // fit is already at its maximum, so its first double tap goes on to the code below.
  if (scrollView_->zoomScale() + kZoomSlack <= scrollView_->maximumZoomScale()) {
    scrollView_->zoomToRectAnimated({point.x, point.y, 1, 1}, true);
    return;
  }
  Point inScroll = imageView_ ? imageView_->convertPointToView(point, scrollView_.get()) : point;
  Size s = scrollView_->bounds().size;
  Rect quarter{0, 0, s.width / 2, s.height / 2};
  if (quarter.containsPoint(inScroll)) {
    std::weak_ptr<QZPhotoPreviewTileViewCell> weak = selfAs<QZPhotoPreviewTileViewCell>();
    View::animateWithDurationAnimations(kTapDelay, [weak] {
      if (auto self = weak.lock()) self->adjustScalesForZoomingStageView();
    });
  } else {
    // For a picture smaller than the page the minimum is 1, so this shows it at its own size, not
    // at the fitted scale.
    scrollView_->setZoomScaleAnimated(scrollView_->minimumZoomScale(), true);
  }
}
