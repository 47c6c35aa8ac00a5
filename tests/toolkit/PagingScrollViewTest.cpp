/*
 * Checks the paging scroll view: where pages lie, which index an offset counts as, which pages are
 * tiled or recycled, and what the delegate is told. The delegate `Pages` names a class and builds
 * a page by the parity of the index, and counts what it builds, so a test can tell a reused page
 * from a new one. Tests set an offset, wait for tiling with settle(), then read the visible and
 * recycled sets.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/Views/QZPagingScrollView.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

struct PhotoPage : ImageView, QZPagingScrollViewReusablePage {
  int reuses = 0;
  void prepareForReuse() override { ++reuses; }
};
// Lacks the reuse interface, yet it is recycled like a photo page; it just gets no prepareForReuse
// call.
struct VideoPage : View {};

// Even pages show photos, odd ones videos.
struct Pages : QZPagingScrollViewDelegate {
  unsigned count = 5;
  int made = 0;
  std::vector<unsigned> reported;
  unsigned pagingScrollViewPagingViewCount(QZPagingScrollView&) override { return count; }
  // Has to agree with the page built below for the same index: recycled pages are picked by this
  // class, so a mismatch would bring back the wrong kind.
  PageClass pagingScrollViewClassForIndex(QZPagingScrollView&, unsigned i) override {
    return i % 2 ? QZPagingScrollView::pageClass<VideoPage>() : QZPagingScrollView::pageClass<PhotoPage>();
  }
  std::shared_ptr<View> pagingScrollViewPageViewForIndex(QZPagingScrollView&, unsigned i) override {
    // Rises when no recycled page could serve.
    ++made;
    if (i % 2) return std::make_shared<VideoPage>();
    return std::make_shared<PhotoPage>();
  }
  void pagingScrollViewPreparePageViewForDisplayForIndex(QZPagingScrollView&, View&, unsigned) override {}
  void pagingScrollViewDidScrollToIndex(QZPagingScrollView&, unsigned i) override { reported.push_back(i); }
};

class PagingScrollViewTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    paging = QZPagingScrollView::initWithFrame(QZPagingScrollView::frameForPagingScrollView());
    paging->setPagingViewDelegate(pages);
  }
  // Tags are the page indices here.
  std::set<int> shownTags() const {
    std::set<int> tags;
    for (auto& p : paging->visiblePages()) tags.insert(p->tag());
    return tags;
  }
  std::shared_ptr<QZPagingScrollView> paging;
  std::shared_ptr<Pages> pages = std::make_shared<Pages>();
};

}  // namespace

TEST_F(PagingScrollViewTest, PagesAreEightPointsNarrowerThanTheView) {
  // The 320-point screen is widened by 4 points on both sides: x -4, width 328.
  EXPECT_EQ(QZPagingScrollView::frameForPagingScrollView(), (Rect{-4, 0, 328, 568}));
  // Page 1 starts at 1 * 328 + 4 = 332.
  EXPECT_EQ(paging->frameForPageAtIndex(1), (Rect{332, 0, 320, 568}));
  EXPECT_EQ(paging->contentSizeForPagingScrollView(), (Size{328 * 5, 568}));
  EXPECT_EQ(paging->scrollPositionForIndex(2), (Point{656, 0}));
}

TEST_F(PagingScrollViewTest, APageCountsOnceTheOffsetIsTenPointsPastItsStart) {
  paging->setContentSize(paging->contentSizeForPagingScrollView());
  struct Case {
    double offset;
    unsigned index;
  };
  // The indices fit (offset - 10) / 328 rounded up: 338 gives exactly 1, 339 just over 1 and so 2.
  // 5000 would give 16 and is held at the last page, 4.
  for (auto c : {Case{0, 0}, Case{338, 1}, Case{339, 2}, Case{5000, 4}}) {
    paging->setContentOffset({c.offset, 0});
    EXPECT_EQ(paging->currentPagingIndex(), c.index) << c.offset;
  }
}

TEST_F(PagingScrollViewTest, OnlyThePagesInViewAreTiledAndRecycledByClass) {
  paging->displayPagingViewAtIndex(2);
  EXPECT_EQ(shownTags(), (std::set<int>{2}));
  EXPECT_EQ(pages->made, 1);

  paging->setContentOffset({700, 0});
  settle(0.11);
  // The view covers 700 to 1028. Page 2 ends at 980 and page 3 starts at 988, so both show.
  EXPECT_EQ(shownTags(), (std::set<int>{2, 3}));
  EXPECT_EQ(pages->made, 2);

  // To page 4: pages 2 (a photo) and 3 (a video) are recycled; page 4 reuses
  // the photo.
  paging->setContentOffset({1312, 0});
  settle(0.11);
  // 1312 is 4 * 328, which puts page 4 alone in view.
  EXPECT_EQ(shownTags(), (std::set<int>{4}));
  EXPECT_EQ(pages->made, 2);
  auto photo = std::dynamic_pointer_cast<PhotoPage>(*paging->visiblePages().begin());
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->reuses, 1);
  EXPECT_EQ(photo->frame(), paging->frameForPageAtIndex(4));
  ASSERT_EQ(paging->recycledPages().size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<VideoPage>(*paging->recycledPages().begin()));
  // Recycled pages are detached, so they cannot show behind the others.
  for (auto& p : paging->recycledPages()) EXPECT_EQ(p->superview(), nullptr);

  // Page 1 wants a video: the recycled one serves.
  paging->setContentOffset({328, 0});
  settle(0.11);
  EXPECT_EQ(shownTags(), (std::set<int>{1}));
  // Still 2: the page came from the recycled set.
  EXPECT_EQ(pages->made, 2);
  EXPECT_EQ(paging->visiblePageView(), *paging->visiblePages().begin());
}

TEST_F(PagingScrollViewTest, SuspendedTilingLeavesThePagesAlone) {
  paging->displayPagingViewAtIndex(0);
  // Set before the offset changes, so the scroll itself must not tile.
  paging->setSuspendTiling(true);
  paging->setContentOffset({656, 0});
  settle(0.11);
  EXPECT_EQ(shownTags(), (std::set<int>{0}));
}

TEST_F(PagingScrollViewTest, DecelerationReportsAnIndexWithinThePages) {
  paging->displayPagingViewAtIndex(4);
  paging->setContentSize({328 * 6, 568});  // a page further than there are pages
  // Offset 1640 counts as index 5, one past the last page, and is reported and stored as 4.
  paging->setContentOffset({328 * 5, 0});
  paging->scrollViewDidEndDecelerating(*paging);
  EXPECT_EQ(pages->reported, (std::vector<unsigned>{4}));
  EXPECT_EQ(paging->storedPagingIndex(), 4u);
}

TEST_F(PagingScrollViewTest, WithoutPagesNothingIsReported) {
  // No last index exists here: with an unsigned count, 0 - 1 would wrap round to a huge number.
  pages->count = 0;
  paging->displayPagingViewAtIndex(0);
  EXPECT_TRUE(paging->visiblePages().empty());
  paging->scrollViewDidEndDecelerating(*paging);
  EXPECT_TRUE(pages->reported.empty());
  EXPECT_EQ(paging->currentPagingIndex(), 0u);
}

TEST_F(PagingScrollViewTest, ContentSizeWithoutADelegateStops) {
  auto bare = QZPagingScrollView::initWithFrame({0, 0, 328, 568});
  // The death test runs its statement in a child process, so `bare` is still usable below, where
  // tiling without a delegate simply shows nothing.
  EXPECT_DEATH(bare->contentSizeForPagingScrollView(), "self.pagingViewDelegate != nil");
  bare->tilePages();
  EXPECT_TRUE(bare->visiblePages().empty());
}
