/*
 * Scrolls by moving the origin of the view's own bounds. Offset changes made here go through
 * applyOffset, which lays out, then tells the subclass hook, then the delegate. A drag runs from
 * the pan recogniser through handlePan: beginDragging records dragStart_, draggedOffset turns the
 * finger's translation into an offset, and endDraggingWithVelocity picks the resting place and
 * lets the delegate alter it. The glide is not stepped over time; the offset moves to its resting
 * place in one call.
 */
#include "platform/ui/ScrollView.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureArena.h"
#include "platform/ui/UiLog.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

std::shared_ptr<ScrollView> ScrollView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<ScrollView>();
  v->setFrame(frame);
  return v;
}

ScrollView::ScrollView() { setClipsToBounds(true); }

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Content 1000 high in a view 568 high, without insets, gives a largest y of 432. Content smaller
// than the view falls back to the minimum, which also keeps the low bound at or below the high
// one, as std::clamp requires.
Point ScrollView::maximumContentOffset() const {
  Size b = bounds().size;
  Point min = minimumContentOffset();
  return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
          std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clampedOffset(Point p) const {
  Point min = minimumContentOffset(), max = maximumContentOffset();
  return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y)};
}

// An unchanged offset returns early, so no layout or callback follows. Layout runs at once, so the
// delegate sees subviews already placed for the new offset. Nothing is clamped here; callers that
// need a reachable offset clamp first.
void ScrollView::applyOffset(Point p) {
  detail::checkMainThread("ScrollView::setContentOffset");
  Rect b = bounds();
  if (b.origin == p) return;
  b.origin = p;
  setBounds(b);
  layoutSubviews();
  contentOffsetDidChange();
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset) { applyOffset(offset); }

void ScrollView::setContentOffsetAnimated(Point offset, bool animated) {
  if (!animated) {
    applyOffset(offset);
    return;
  }
  // The completion can run after the view is gone, so it holds the view weakly.
  std::weak_ptr<ScrollView> weak = selfAs<ScrollView>();
  View::animateWithDurationAnimationsCompletion(0.3, [&] { applyOffset(offset); }, [weak](bool) {
    if (auto self = weak.lock())
      if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

void ScrollView::setContentSize(Size s) {
  contentSize_ = s;
  setNeedsLayout();
}

void ScrollView::setContentInset(EdgeInsets i) {
  contentInset_ = i;
  // Content left above or left of a smaller inset comes back to its edge,
  // unless a finger or a glide is moving it. Content that cannot scroll
  // (a one-line field) stays where it is drawn.
  if (!dragging_ && !decelerating_ && isScrollEnabled()) {
    Point offset = contentOffset();
    // With y at -64 and the top inset going from 64 to 0, max(-64, 0) brings y to 0; an offset of
    // 100 stays.
    Point to{std::max(offset.x, -i.left), std::max(offset.y, -i.top)};
    if (!(to == offset)) applyOffset(to);
  }
  setNeedsLayout();
}

// A touch on a Control stays with it, so a drag starting there does not scroll; subclasses can
// decide otherwise.
bool ScrollView::touchesShouldCancelInContentView(const std::shared_ptr<View>& view) const {
  return !std::dynamic_pointer_cast<Control>(view);
}

void ScrollView::setZoomScaleAnimated(double scale, bool animated) {
  // The inner max keeps the clamp range ordered: a minimum of 2 with a maximum of 1 gives 2.
  scale = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
  auto d = delegate();
  auto zoomView = d ? d->viewForZoomingInScrollView(*this) : nullptr;
  auto apply = [&] {
    zoomScale_ = scale;
    if (zoomView) {
      zoomView->setTransform(AffineTransform::makeScale(scale, scale));
      // The frame is read after the transform is set; its size becomes the content size and its
      // origin moves to zero, where the content starts.
      Rect f = zoomView->frame();
      zoomView->setFrame({0, 0, f.width(), f.height()});
      setContentSize(f.size);
    }
  };
  if (animated) View::animateWithDurationAnimations(0.3, apply);
  else apply();
  if (d) d->scrollViewDidZoom(*this);
}

// Takes `rect` at the current zoom. In a 320 × 568 view at scale 1, a 160 × 284 rect at (100, 50)
// asks for scale 2, and if the limits allow it the offset becomes (200, 100), clamped.
void ScrollView::zoomToRectAnimated(const Rect& rect, bool animated) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  Size b = bounds().size;
  double scale = std::min(b.width / rect.width(), b.height / rect.height()) * zoomScale_;
  double before = zoomScale_;
  setZoomScaleAnimated(scale, animated);
  // Read back after the call because the limits may have cut the requested scale.
  double k = zoomScale_ / before;
  setContentOffsetAnimated(clampedOffset({rect.x() * k, rect.y() * k}), animated);
}

void ScrollView::scrollRectToVisibleAnimated(const Rect& rect, bool animated) {
  Rect b = bounds();
  Point p = b.origin;
  // A rect from y 600 to 640 with 0 to 568 showing moves y to 640 - 568 = 72; an axis already
  // showing the rect stays put.
  if (rect.minX() < b.minX()) p.x = rect.minX();
  else if (rect.maxX() > b.maxX()) p.x = rect.maxX() - b.width();
  if (rect.minY() < b.minY()) p.y = rect.minY();
  else if (rect.maxY() > b.maxY()) p.y = rect.maxY() - b.height();
  setContentOffsetAnimated(clampedOffset(p), animated);
}

void ScrollView::setScrollEnabled(bool e) {
  scrollEnabled_ = e;
  // With no recogniser yet, the stored flag is applied when panGestureRecognizer builds it.
  if (pan_) pan_->setEnabled(e);
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() const {
  if (!pan_) {
    auto self = std::const_pointer_cast<ScrollView>(selfAs<ScrollView>());
    pan_ = PanGestureRecognizer::init();
    pan_->setEnabled(scrollEnabled_);
    // The view owns the recogniser, so a strong capture in its action would keep both alive for
    // good.
    std::weak_ptr<ScrollView> weak = self;
    pan_->addAction(self, [weak](GestureRecognizer& g) {
      if (auto sv = weak.lock()) sv->handlePan(g);
    }, "handlePan:");
    self->addGestureRecognizer(pan_);
  }
  return pan_;
}

std::vector<std::shared_ptr<GestureRecognizer>> ScrollView::gestureRecognizers() const {
  // Builds the drag recogniser if needed, so that it is in the list.
  panGestureRecognizer();
  return View::gestureRecognizers();
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& g) {
  if (&g != pan_.get()) return true;
  if (!scrollEnabled_) return false;
  // A drag along an axis without room is left to the views around (a
  // horizontal pager inside a vertical list).
  Point t = pan_->translationInView(this);
  // The larger component decides the axis: (30, 5) needs horizontal room, and a tie such as (10,
  // 10) counts as vertical.
  if (std::abs(t.x) > std::abs(t.y) ? !canScrollHorizontally() : !canScrollVertically()) return false;
  auto& arena = GestureArena::shared();
  auto content = arena.touchView();
  // Only a touch already delivered to a descendant needs permission to be cancelled.
  if (content && content.get() != this && content->isDescendantOfView(this) && arena.touchReachedView())
    return canCancelContentTouches_ && touchesShouldCancelInContentView(content);
  return true;
}

void ScrollView::handlePan(GestureRecognizer& g) {
  auto& pan = static_cast<PanGestureRecognizer&>(g);
  switch (g.state()) {
    case GestureRecognizerState::Began:
      beginDragging();
      break;
    case GestureRecognizerState::Changed: {
      Point t = pan.translationInView(this);
      // Worked out from the drag's start each time, so the halving past an edge does not compound.
      applyOffset(draggedOffset(dragStart_, t));
      break;
    }
    case GestureRecognizerState::Ended: endDraggingWithVelocity(pan.velocityInView(this)); break;
    // Zero velocity means no glide, but the content still returns to an edge or page and the end
    // callbacks run.
    case GestureRecognizerState::Cancelled: endDraggingWithVelocity({}); break;
    default: break;
  }
}

void ScrollView::beginDragging() {
  dragging_ = true;
  dragStart_ = contentOffset();
  // endDraggingWithVelocity sets the mode back to Default, so each begin needs its matching end.
  RunLoop::main().setCurrentMode(RunLoopMode::Tracking);
  if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

bool ScrollView::canScrollHorizontally() const {
  return contentSize_.width + contentInset_.left + contentInset_.right > bounds().width() || alwaysBounceHorizontal_;
}

bool ScrollView::canScrollVertically() const {
  return contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height() || alwaysBounceVertical_;
}

Point ScrollView::draggedOffset(Point start, Point translation) const {
  bool canX = canScrollHorizontally(), canY = canScrollVertically();
  // Content follows the finger, so the offset moves the other way: a translation of -50 adds 50.
  Point p{canX ? start.x - translation.x : start.x, canY ? start.y - translation.y : start.y};
  Point min = minimumContentOffset(), max = maximumContentOffset();
  if (!bounces_) return clampedOffset(p);
  auto rubber = [](double v, double lo, double hi) {
    // With a low edge of 0, a drag to -40 shows at -20.
    if (v < lo) return lo - (lo - v) / 2;
    if (v > hi) return hi + (v - hi) / 2;
    return v;
  };
  return {rubber(p.x, min.x, max.x), rubber(p.y, min.y, max.y)};
}

// Runs a whole drag in one call, without the recogniser's checks; when bouncing, the target may
// pass the edges by the full distance until the release brings it back.
void ScrollView::dragContent(Point translation, Point velocity) {
  if (!scrollEnabled_) return;
  beginDragging();
  Point target{dragStart_.x - translation.x, dragStart_.y - translation.y};
  applyOffset(bounces_ ? target : clampedOffset(target));
  endDraggingWithVelocity(velocity);
}

void ScrollView::endDraggingWithVelocity(Point velocity) {
  auto d = delegate();
  RunLoop::main().setCurrentMode(RunLoopMode::Default);
  Point start = dragStart_;
  Point target = contentOffset();
  // Where the content comes to rest.
  Point rest = target;
  if (pagingEnabled_) {
    Size page = bounds().size;
    auto snap = [](double origin, double now, double pageLen, double v) {
      if (pageLen <= 0) return now;
      // With 320-point pages and a start at 0, a slow release at 100 returns to 0 and one at 200
      // goes to 320. A fast flick released at 100 also reaches 320, since it moves at least one
      // page from the start.
      double index = std::round(now / pageLen);
      double from = std::round(origin / pageLen);
      if (v > 200) index = std::max(index, from + 1);
      else if (v < -200) index = std::min(index, from - 1);
      return index * pageLen;
    };
    rest = {snap(start.x, target.x, page.width, -velocity.x), snap(start.y, target.y, page.height, -velocity.y)};
  } else {
    // The glide of × 0.998 per ms sums to v × 0.499 s.
    double k = 0.998 / (1 - 0.998) / 1000;
    // A velocity of -1000 points/s adds 499 points to the offset; at 10 or less the content stays
    // where it was released.
    if (std::hypot(velocity.x, velocity.y) > 10) rest = {target.x - velocity.x * k, target.y - velocity.y * k};
  }
  rest = clampedOffset(rest);
  // `rest` is passed by reference after clamping, so a target the delegate writes is used as it
  // stands.
  if (d) d->scrollViewWillEndDraggingWithVelocityTargetContentOffset(*this, velocity, rest);
  dragging_ = false;
  bool decelerate = !(rest == contentOffset());
  if (d) d->scrollViewDidEndDraggingWillDecelerate(*this, decelerate);
  if (!decelerate) return;
  // Set around the move so that callbacks see isDecelerating(), and an inset change made in them
  // does not shift the content.
  decelerating_ = true;
  applyOffset(rest);
  decelerating_ = false;
  if (d) d->scrollViewDidEndDecelerating(*this);
}

void testing::dragContent(ScrollView& view, Point translation, Point velocity) { view.dragContent(translation, velocity); }

}  // namespace platform::ui
