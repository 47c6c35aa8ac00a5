/*
 * Keeps subviews only for the pages inside the view's bounds and swaps them as the offset moves.
 * Scroll events lead to a delayed tilePages, which moves pages out of range into the recycled set
 * and fills gaps through the paging delegate. A page's tag holds its index and ties the visible
 * set to the offset. The stored index changes only on an explicit jump or when deceleration ends,
 * and resetDisplay relies on it to find the page again after a resize.
 */
#include "dazarur_common/Classes/Views/QZPagingScrollView.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/ui/Screen.h"
#include "platform/core/Saturating.h"

#include <cmath>

using namespace platform::ui;

std::shared_ptr<QZPagingScrollView> QZPagingScrollView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZPagingScrollView>();
  v->setFrame(frame);
  v->setUp();
  return v;
}

// Runs after make_shared because selfAs hands out a shared pointer to this view. The delegate
// pointer shares that ownership but points at the ScrollViewDelegate base.
void QZPagingScrollView::setUp() {
  setPagingEnabled(true);
  setBackgroundColor(Color::blackColor());
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  auto self = selfAs<QZPagingScrollView>();
  setDelegate(std::shared_ptr<ScrollViewDelegate>(self, static_cast<ScrollViewDelegate*>(this)));
  setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  recycledPages_.clear();
  visiblePages_.clear();
}

Rect QZPagingScrollView::frameForPagingScrollView() {
  Rect s = Screen::mainScreen().bounds();
  return {s.x() - kPageGap / 2, s.y(), s.width() + kPageGap, s.height()};
}

// With a width of 328, page 2 starts at 660 and is 320 wide, which leaves 4 points free on each
// side.
Rect QZPagingScrollView::frameForPageAtIndex(unsigned index) const {
  Rect b = bounds();
  return {b.width() * index + kPageGap / 2, b.y(), b.width() - kPageGap, b.height()};
}

Size QZPagingScrollView::contentSizeForPagingScrollView() {
  auto d = pagingViewDelegate();
  if (!d) platform::log::fatal("QZPagingScrollView", "self.pagingViewDelegate != nil");
  Rect b = bounds();
  return {b.width() * d->pagingScrollViewPagingViewCount(*this), b.height()};
}

Point QZPagingScrollView::scrollPositionForIndex(unsigned index) const { return {bounds().width() * index, 0}; }

// With a width of 328, offset 10 gives 0, offset 11 gives 1 and offset 328 still gives 1. Offset
// -400 gives -1, so callers must expect negative values.
long QZPagingScrollView::computedIndex() const {
  double w = bounds().width();
  if (w <= 0) return 0;
  return platform::saturatingCast<long>(std::ceil((contentOffset().x - 10) / w));
}

unsigned QZPagingScrollView::currentPagingIndex() {
  long i = computedIndex();
  auto d = pagingViewDelegate();
  long count = d ? static_cast<long>(d->pagingScrollViewPagingViewCount(*this)) : 0;
  // Clamped while still signed: an offset before the first page is page 0.
  if (count > 0 && i > count - 1) i = count - 1;
  if (i < 0) i = 0;
  return static_cast<unsigned>(i);
}

void QZPagingScrollView::tilePages() {
  if (suspendTiling_) return;
  auto d = pagingViewDelegate();
  long count = d ? static_cast<long>(d->pagingScrollViewPagingViewCount(*this)) : 0;
  Rect b = bounds();
  double w = b.width();
  long first = w > 0 ? platform::saturatingCast<long>(std::floor(b.minX() / w)) : 0;
  // The 1 subtracted keeps the next page out when a page fills the view exactly: at width 328 and
  // offset 328, 655 / 328 rounds down to 1. Without a width, last is -1 and each visible page gets
  // recycled.
  long last = w > 0 ? platform::saturatingCast<long>(std::floor((b.maxX() - 1) / w)) : -1;
  if (last > count - 1) last = count - 1;
  if (first < 0) first = 0;

  for (auto& page : visiblePages_) {
    if (page->tag() < first || page->tag() > last) {
      recycledPages_.insert(page);
      page->removeFromSuperview();
    }
  }
  // Erasing waits until the loop above is done, since removing from the set being walked would
  // invalidate its iterator.
  for (auto& page : recycledPages_) visiblePages_.erase(page);

  if (last < first) return;
  for (long i = first; i <= last; ++i) {
    auto index = static_cast<unsigned>(i);
    if (isDisplayingPageForIndex(index)) continue;
    auto page = dequeueRecycledPage(index);
    // An index whose page came back null stays unshown and is asked for again at the next tiling.
    if (!page) continue;
    configurePageForIndex(*page, index);
    addSubview(page);
    visiblePages_.insert(page);
  }
}

std::shared_ptr<View> QZPagingScrollView::dequeueRecycledPage(unsigned index) {
  auto d = pagingViewDelegate();
  if (!d) return nullptr;
  auto isOfClass = d->pagingScrollViewClassForIndex(*this, index);
  for (auto it = recycledPages_.begin(); it != recycledPages_.end(); ++it) {
    // An empty class test matches nothing, so the delegate then supplies the page.
    if (!isOfClass || !isOfClass(**it)) continue;
    auto page = *it;
    if (auto* reusable = dynamic_cast<QZPagingScrollViewReusablePage*>(page.get())) reusable->prepareForReuse();
    recycledPages_.erase(it);
    return page;
  }
  return d->pagingScrollViewPageViewForIndex(*this, index);
}

// The delegate prepares the page before its frame and tag are set, so it must not rely on either.
// The tag must be in place before the page joins visiblePages_, where lookups go by tag.
void QZPagingScrollView::configurePageForIndex(View& page, unsigned index) {
  if (auto d = pagingViewDelegate()) d->pagingScrollViewPreparePageViewForDisplayForIndex(*this, page, index);
  page.setFrame(frameForPageAtIndex(index));
  page.setTag(static_cast<int>(index));
}

bool QZPagingScrollView::isDisplayingPageForIndex(unsigned index) const {
  for (auto& page : visiblePages_)
    if (page->tag() == static_cast<int>(index)) return true;
  return false;
}

// Uses the unclamped index, so an offset beyond either end finds no page, nor does an index not
// tiled yet.
std::shared_ptr<View> QZPagingScrollView::visiblePageView() {
  long i = computedIndex();
  for (auto& page : visiblePages_)
    if (page->tag() == i) return page;
  return nullptr;
}

// Needs the delegate, through the content size. Tiles at once instead of waiting for the scroll
// delay, unless tiling is suspended.
void QZPagingScrollView::displayPagingViewAtIndex(unsigned index) {
  currentPagingIndex_ = index;
  setContentSize(contentSizeForPagingScrollView());
  setContentOffsetAnimated(scrollPositionForIndex(index), false);
  tilePages();
}

void QZPagingScrollView::resetDisplay() {
  setContentSize(contentSizeForPagingScrollView());
  // The old offset means another page once the width changes, so the stored index decides: page 2
  // moves from 656 at width 328 to 976 at width 488.
  setContentOffsetAnimated(scrollPositionForIndex(currentPagingIndex_), false);
  for (auto& page : visiblePages_) page->setFrame(frameForPageAtIndex(static_cast<unsigned>(page->tag())));
}

void QZPagingScrollView::scrollViewDidScroll(ScrollView&) {
  std::weak_ptr<QZPagingScrollView> weak = selfAs<QZPagingScrollView>();
  // Each event queues its own run, which reads the bounds and the suspend flag when it fires. The
  // weak pointer lets the view go away meanwhile.
  platform::dispatch::mainQueue().after(kTilingDelay, [weak] {
    if (auto self = weak.lock()) self->tilePages();
  });
}

void QZPagingScrollView::scrollViewDidEndDecelerating(ScrollView&) {
  auto d = pagingViewDelegate();
  // Without pages there is no index to report.
  if (!d || d->pagingScrollViewPagingViewCount(*this) == 0) return;
  // Stored before the delegate is told, so storedPagingIndex already agrees inside the callback.
  currentPagingIndex_ = currentPagingIndex();
  d->pagingScrollViewDidScrollToIndex(*this, currentPagingIndex_);
}
