#pragma once
// A view whose bounds origin is the scroll offset: content size, insets,
// paging and zoom scales, and the delegate's scroll callbacks.
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform::ui {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ScrollView&, Point /*velocity*/,
                                                                        Point& /*target*/) {}
  virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool /*decelerate*/) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
  virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
  virtual void scrollViewDidZoom(ScrollView&) {}
  virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
};

namespace testing {
// A finger drag of `translation` points (content moves with the finger),
// then a release with `velocity` points/s: will/did-end-dragging, paging
// or clamping, did-end-decelerating.
void dragContent(ScrollView& view, Point translation, Point velocity = {});
}  // namespace testing

class ScrollView : public View {
 public:
  static std::shared_ptr<ScrollView> initWithFrame(const Rect& frame);
  ScrollView();

  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  // Animated offsets take 0.3 s on the clock.
  void setContentOffsetAnimated(Point offset, bool animated);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size s);
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets i);
  EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(EdgeInsets i) { indicatorInsets_ = i; }

  // The reachable offsets (insets included).
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  Point clampedOffset(Point p) const;

  bool isScrollEnabled() const { return scrollEnabled_; }
  // Also switches the drag recogniser.
  void setScrollEnabled(bool e);
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool e) { pagingEnabled_ = e; }
  bool bounces() const { return bounces_; }
  void setBounces(bool b) { bounces_ = b; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool s) { scrollsToTop_ = s; }
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool d) { delaysContentTouches_ = d; }
  bool canCancelContentTouches() const { return canCancelContentTouches_; }
  void setCanCancelContentTouches(bool c) { canCancelContentTouches_ = c; }
  virtual bool touchesShouldCancelInContentView(const std::shared_ptr<View>& view) const;

  // The drag recogniser (the system adds targets to it or disables it).
  std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const override;
  // The drag may take a touch its content already has only when allowed to
  // cancel it there.
  bool gestureRecognizerShouldBegin(GestureRecognizer& g) override;

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isTracking() const { return dragging_; }

  double zoomScale() const { return zoomScale_; }
  void setZoomScale(double scale) { setZoomScaleAnimated(scale, false); }
  void setZoomScaleAnimated(double scale, bool animated);
  double minimumZoomScale() const { return minZoom_; }
  void setMinimumZoomScale(double s) { minZoom_ = s; }
  double maximumZoomScale() const { return maxZoom_; }
  void setMaximumZoomScale(double s) { maxZoom_ = s; }
  void zoomToRectAnimated(const Rect& rect, bool animated);

  // Scrolls the least so that `rect` (content coordinates) is visible.
  void scrollRectToVisibleAnimated(const Rect& rect, bool animated);

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }

 protected:
  // Called after each offset change, before the delegate hears of it.
  virtual void contentOffsetDidChange() {}

 private:
  friend void testing::dragContent(ScrollView&, Point, Point);
  void dragContent(Point translation, Point velocity);
  void applyOffset(Point p);
  void handlePan(GestureRecognizer& g);
  // Room to scroll on an axis (or bouncing along it always).
  bool canScrollHorizontally() const;
  bool canScrollVertically() const;
  void beginDragging();
  // Where a finger's translation puts the content: half speed past the edges
  // when bouncing, else clamped; an axis without room stays unless it
  // always bounces.
  Point draggedOffset(Point start, Point translation) const;
  void endDraggingWithVelocity(Point velocity);

  Size contentSize_;
  EdgeInsets contentInset_, indicatorInsets_;
  double zoomScale_ = 1, minZoom_ = 1, maxZoom_ = 1;
  bool scrollEnabled_ = true, pagingEnabled_ = false, bounces_ = true;
  bool alwaysBounceVertical_ = false, alwaysBounceHorizontal_ = false;
  bool showsVertical_ = true, showsHorizontal_ = true, scrollsToTop_ = true;
  bool delaysContentTouches_ = true, canCancelContentTouches_ = true;
  bool dragging_ = false, decelerating_ = false;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  mutable std::shared_ptr<PanGestureRecognizer> pan_;
  Point dragStart_;
};

}  // namespace platform::ui
