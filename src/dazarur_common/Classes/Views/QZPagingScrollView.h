#pragma once
// A horizontally paging scroll view for screens that page through many
// full-screen views: only the pages in view are subviews, the others wait
// in a recycled set and are reused by view class. Pages are 8 points
// narrower than the view and inset 4 on each side; the view is meant to be
// 8 points wider than the screen.
//
// A page is in exactly one of: visible (a subview, in visiblePages),
// recycled (in recycledPages), or handed out by dequeueRecycledPage.
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <set>

class QZPagingScrollView;

// A page that clears itself before it shows another index.
class QZPagingScrollViewReusablePage {
 public:
  virtual ~QZPagingScrollViewReusablePage() = default;
  virtual void prepareForReuse() = 0;
};

class QZPagingScrollViewDelegate {
 public:
  // Which pages a recycled view may show: true for a view of the page's class
  // (or a subclass). QZPagingScrollView::pageClass<T>() makes one.
  using PageClass = std::function<bool(const platform::ui::View&)>;
  virtual ~QZPagingScrollViewDelegate() = default;
  virtual unsigned pagingScrollViewPagingViewCount(QZPagingScrollView&) = 0;
  virtual PageClass pagingScrollViewClassForIndex(QZPagingScrollView&, unsigned index) = 0;
  virtual std::shared_ptr<platform::ui::View> pagingScrollViewPageViewForIndex(QZPagingScrollView&, unsigned index) = 0;
  virtual void pagingScrollViewPreparePageViewForDisplayForIndex(QZPagingScrollView&, platform::ui::View& page,
                                                                 unsigned index) = 0;
  virtual void pagingScrollViewDidScrollToIndex(QZPagingScrollView&, unsigned index) = 0;
};

class QZPagingScrollView : public platform::ui::ScrollView, public platform::ui::ScrollViewDelegate {
 public:
  static std::shared_ptr<QZPagingScrollView> initWithFrame(const platform::ui::Rect& frame);

  template <class T>
  static QZPagingScrollViewDelegate::PageClass pageClass() {
    return [](const platform::ui::View& v) { return dynamic_cast<const T*>(&v) != nullptr; };
  }

  // The main screen widened by 4 points on each side.
  static platform::ui::Rect frameForPagingScrollView();
  platform::ui::Rect frameForPageAtIndex(unsigned index) const;
  // Needs the delegate: without one the program stops.
  platform::ui::Size contentSizeForPagingScrollView();
  platform::ui::Point scrollPositionForIndex(unsigned index) const;
  // The page the offset shows: one counts once the offset is 10 points past
  // the previous page's end; never below 0 nor past the last page.
  unsigned currentPagingIndex();
  unsigned storedPagingIndex() const { return currentPagingIndex_; }

  void tilePages();
  std::shared_ptr<platform::ui::View> dequeueRecycledPage(unsigned index);
  void configurePageForIndex(platform::ui::View& page, unsigned index);
  bool isDisplayingPageForIndex(unsigned index) const;
  std::shared_ptr<platform::ui::View> visiblePageView();
  void displayPagingViewAtIndex(unsigned index);
  // After the view's size changed.
  void resetDisplay();

  bool suspendTiling() const { return suspendTiling_; }
  void setSuspendTiling(bool s) { suspendTiling_ = s; }
  std::shared_ptr<QZPagingScrollViewDelegate> pagingViewDelegate() const { return pagingViewDelegate_.lock(); }
  void setPagingViewDelegate(std::weak_ptr<QZPagingScrollViewDelegate> d) { pagingViewDelegate_ = std::move(d); }
  const std::set<std::shared_ptr<platform::ui::View>>& visiblePages() const { return visiblePages_; }
  const std::set<std::shared_ptr<platform::ui::View>>& recycledPages() const { return recycledPages_; }

  void scrollViewDidScroll(platform::ui::ScrollView&) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override;

  static constexpr double kPageGap = 8;
  // Tiling runs this long after each scroll event.
  static constexpr double kTilingDelay = 0.1;

 private:
  void setUp();
  // The offset's page before clamping, as a signed number.
  long computedIndex() const;

  std::weak_ptr<QZPagingScrollViewDelegate> pagingViewDelegate_;
  unsigned currentPagingIndex_ = 0;
  bool suspendTiling_ = false;
  std::set<std::shared_ptr<platform::ui::View>> recycledPages_, visiblePages_;
};
