/*
 * Checks a sideways scrolling view that keeps cells for the columns near its offset and drops the
 * others. An offset change or a layout pass makes it ask TileViewTestPages for cells, which takes
 * a spare from the view if there is one and builds a new cell otherwise. Cells that leave go to a
 * store with one place per identifier. visibleCells and visibleColumns run in parallel, which
 * expectPaired checks after scrolling. Style 1 is used for galleries of whole pages and style 2
 * for grids.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/Views/QZTileView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace platform::ui;

namespace {

// Counts the two hooks the view calls on its cells, to show that each runs once per reuse or
// hiding and not on every pass.
struct CountingCell : QZTileViewCell {
  int reused = 0, cached = 0;
  void prepareForReuse() override { ++reused; }
  void shouldCacheCell() override { ++cached; }
};

// asked logs every column the view requests, made counts the cells built for them, so the
// difference is what the reuse store supplied.
struct TileViewTestPages : QZTileViewDataSource {
  unsigned columns = 10;
  std::vector<int> asked;
  int made = 0;
  unsigned numberOfColumnsAtTileView(QZTileView&) override { return columns; }
  std::shared_ptr<QZTileViewCell> tileViewCellForColumn(QZTileView& tile, int column) override {
    asked.push_back(column);
    // The spare has to be looked up under the same identifier the cell is made with, or it would
    // never be found and every request would build a cell.
    auto cell = tile.dequeueReuseableCellWithIndentifier("page");
    if (!cell) {
      cell = QZTileViewCell::make<CountingCell>("page");
      ++made;
    }
    return cell;
  }
};

class TileViewTest : public ToolkitTest {
 protected:
  // A gallery of 320-point pages with 20 points on each side.
  std::shared_ptr<QZTileView> gallery(unsigned columns = 10) {
    pages->columns = columns;
    // A page is the cell with its padding on both sides, 20 + 320 + 20 = 360 points. The offsets
    // in the gallery tests are multiples or fractions of it.
    auto tile = QZTileView::initWithFrameStyleCellWidthPaddingWidth({0, 0, 320, 480}, 1, 320, 20);
    tile->setDataSource(pages);
    tile->layoutIfNeeded();
    // Called directly as well, so the first cells are loaded even if no layout was pending.
    tile->layoutSubviews();
    return tile;
  }
  static std::set<int> live(const QZTileView& t) { return {t.visibleColumns().begin(), t.visibleColumns().end()}; }
  // Entry i of both lists must describe the same column: the cell of column 2 sits at 2 * 360 + 20
  // = 740. A size mismatch ends this helper before the loop could read past the shorter list, but
  // the calling test goes on.
  static void expectPaired(const QZTileView& t) {
    ASSERT_EQ(t.visibleColumns().size(), t.visibleCells().size());
    for (size_t i = 0; i < t.visibleCells().size(); ++i) {
      EXPECT_DOUBLE_EQ(t.visibleCells()[i]->frame().x(), t.visibleColumns()[i] * t.pageWidth() + t.paddingWidth());
      EXPECT_EQ(t.visibleCells()[i]->superview().get(), &t);
    }
    EXPECT_TRUE(std::is_sorted(t.visibleColumns().begin(), t.visibleColumns().end()));
  }
  std::shared_ptr<TileViewTestPages> pages = std::make_shared<TileViewTestPages>();
};

}  // namespace

TEST_F(TileViewTest, TheFrameIsWidenedByThePaddingAndCellsSitInTheirPages) {
  auto tile = gallery();
  // Widening the frame by 20 on each side makes it exactly one page wide, so paging stops on whole
  // pages while the cell still fills the 320 points asked for.
  EXPECT_EQ(tile->frame(), (Rect{-20, 0, 360, 480}));
  EXPECT_EQ(tile->visibleBounds(), (Rect{0, 0, 320, 480}));
  EXPECT_DOUBLE_EQ(tile->pageWidth(), 360);
  EXPECT_EQ(tile->contentSize(), (Size{3600, 480}));
  EXPECT_TRUE(tile->isPagingEnabled());
  EXPECT_FALSE(tile->showsHorizontalScrollIndicator());
  tile->setContentOffset({360, 0});
  ASSERT_EQ(tile->visibleCells().size(), 3u);
  EXPECT_EQ(tile->visibleCells()[0]->frame(), (Rect{20, 0, 320, 480}));
  EXPECT_EQ(tile->visibleCells()[1]->frame(), (Rect{380, 0, 320, 480}));
  EXPECT_EQ(tile->visibleCells()[2]->frame(), (Rect{740, 0, 320, 480}));
}

TEST_F(TileViewTest, AFullPageKeepsTheNearestPageAndItsNeighbours) {
  struct Case {
    double offset;
    std::set<int> columns;
  };
  // Offsets outside the content leave the cells of offset 0 as they are.
  const Case cases[] = {{0, {0, 1}},    {179, {0, 1}},    {180, {0, 1, 2}}, {720, {1, 2, 3}},
                        {3239, {8, 9}}, {3600, {0, 1}},   {-5, {0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    // A new gallery for each case makes every offset a single jump from 0.
    auto tile = gallery();
    tile->setContentOffset({c.offset, 0});
    EXPECT_EQ(live(*tile), c.columns);
    expectPaired(*tile);
  }
}

TEST_F(TileViewTest, ScrollingThroughKeepsAtMostThreeCellsAndOneSparePerIdentifier) {
  auto tile = gallery();
  // Steps of 90 are a quarter page, so the run passes through the moments where the nearest page
  // changes. 3240 is the offset of the last page, 9 * 360.
  for (double x = 0; x <= 3240; x += 90) {
    tile->setContentOffset({x, 0});
    EXPECT_LE(tile->visibleCells().size(), 3u);
    EXPECT_LE(tile->reuseableTileCells().size(), 1u);
    expectPaired(*tile);
  }
  for (double x = 3240; x >= 0; x -= 90) tile->setContentOffset({x, 0});
  EXPECT_EQ(live(*tile), (std::set<int>{0, 1}));
  // Three live cells and one spare were all that was ever made.
  EXPECT_LE(pages->made, 4);
  // A visit to each page asks its cell once.
  EXPECT_EQ(std::count(pages->asked.begin(), pages->asked.end(), 9), 1);
}

TEST_F(TileViewTest, TheReuseStoreHoldsOneCellPerIdentifier) {
  auto tile = gallery();
  EXPECT_EQ(tile->dequeueReuseableCellWithIndentifier("page"), nullptr);
  // The test keeps its own pointers, so both cells can still be examined after the view has let go
  // of them.
  auto first = tile->visibleCells()[0], second = tile->visibleCells()[1];
  tile->clearUpTileCellFromVisibleQueueAtHead(true);
  tile->clearUpTileCellFromVisibleQueueAtHead(true);
  tile->clearUpTileCellFromVisibleQueueAtHead(true);  // empty queue: nothing
  EXPECT_TRUE(tile->visibleCells().empty());
  EXPECT_EQ(first->superview(), nullptr);
  // The first cell took the place for "page", so the second one was not stored.
  ASSERT_EQ(tile->reuseableTileCells().size(), 1u);
  EXPECT_EQ(tile->reuseableTileCells().at("page"), first);
  EXPECT_EQ(tile->dequeueReuseableCellWithIndentifier("other"), nullptr);
  // Taking a cell empties its place in the store and calls its reuse hook once.
  auto again = tile->dequeueReuseableCellWithIndentifier("page");
  EXPECT_EQ(again, first);
  EXPECT_EQ(std::static_pointer_cast<CountingCell>(again)->reused, 1);
  EXPECT_EQ(std::static_pointer_cast<CountingCell>(second)->reused, 0);
  EXPECT_TRUE(tile->reuseableTileCells().empty());
}

TEST_F(TileViewTest, LookupsAnswerOnlyForLiveColumns) {
  auto tile = gallery();
  // Offset 720 is page 2, so columns 1 to 3 are live. Column 6 exists but has no cell, and gets
  // the same null as -1 and 10, which do not exist.
  tile->setContentOffset({720, 0});
  EXPECT_EQ(tile->cellForColumn(-1), nullptr);
  EXPECT_EQ(tile->cellForColumn(10), nullptr);
  EXPECT_EQ(tile->cellForColumn(6), nullptr);
  EXPECT_EQ(tile->cellForColumn(2)->frame().x(), 740);
  EXPECT_EQ(tile->centerTileViewCell(), tile->cellForColumn(2));
  EXPECT_TRUE(tile->isVisibleCellAtColumn(3));
  // An invalid column gives offset 0, while the neighbour lookups answer -1 when there is none.
  EXPECT_DOUBLE_EQ(tile->offsetXForCellWithColumn(-1), 0);
  EXPECT_DOUBLE_EQ(tile->offsetXForCellWithColumn(4), 1440);
  EXPECT_EQ(tile->previousColumnRelativeWithColumn(0), -1);
  EXPECT_EQ(tile->nextColumnRelativeWithColumn(9), -1);
  EXPECT_EQ(tile->nextColumnRelativeWithColumn(4), 5);
  tile->scrollToColumn(5);
  EXPECT_EQ(tile->contentOffset().x, 1800);
  EXPECT_EQ(live(*tile), (std::set<int>{4, 5, 6}));
  // The neighbours are loaded ahead but hidden, as at a whole page none of them is in view.
  EXPECT_FALSE(tile->cellForColumn(5)->isHidden());
  EXPECT_TRUE(tile->cellForColumn(4)->isHidden());
}

TEST_F(TileViewTest, ACellOnePageLeftIsHiddenAndCachedOnce) {
  auto tile = gallery();
  // At 360 page 0 ends exactly at the view's left edge, so its cell stays live but is hidden and
  // told to cache.
  tile->setContentOffset({360, 0});
  auto left = std::static_pointer_cast<CountingCell>(tile->cellForColumn(0));
  auto right = std::static_pointer_cast<CountingCell>(tile->cellForColumn(2));
  EXPECT_TRUE(left->isHidden());
  EXPECT_TRUE(right->isHidden());
  EXPECT_FALSE(tile->cellForColumn(1)->isHidden());
  EXPECT_EQ(left->cached, 1);
  // Ten points of page 0 are back in view, which shows the cell again without a second caching
  // call.
  tile->setContentOffset({350, 0});
  EXPECT_FALSE(left->isHidden());
  tile->setContentOffset({0, 0});
  EXPECT_FALSE(left->isHidden());
  EXPECT_EQ(left->cached, 1);
}

TEST_F(TileViewTest, NoColumnsOrNoPageWidthShowNothing) {
  pages->columns = 0;
  auto empty = gallery(0);
  empty->setContentOffset({0, 0});
  EXPECT_TRUE(empty->visibleCells().empty());
  EXPECT_TRUE(pages->asked.empty());

  // A tile view made without a page width never divides by it.
  pages->columns = 10;
  // This initializer leaves the page width at zero. The source is still counted, but every way of
  // laying out cells must return before it asks for one.
  auto flat = QZTileView::initWithFrame({0, 0, 320, 480});
  flat->setDataSource(pages);
  EXPECT_EQ(flat->numberOfColumns(), 10);
  flat->setContentOffset({0, 0});
  flat->layoutSubviews();
  flat->scrollToColumn(3);
  flat->displayGridPageTileCells();
  flat->displayTileCellsUsedInLowVersion();
  EXPECT_TRUE(flat->visibleCells().empty());
  EXPECT_TRUE(pages->asked.empty());
  // A rotation gives a full-page view its page width; from then on it shows.
  flat->shouldChangeToInterfaceOrientation(1);
  EXPECT_DOUBLE_EQ(flat->pageWidth(), 320);
  flat->layoutSubviews();
  EXPECT_EQ(live(*flat), (std::set<int>{0, 1}));
}

TEST_F(TileViewTest, AfterReloadNothingShowsUntilTheSourceIsSetAgain) {
  auto tile = gallery();
  tile->setContentOffset({720, 0});
  auto cell = tile->visibleCells()[0];
  tile->reloadData();
  EXPECT_EQ(cell->superview(), nullptr);
  EXPECT_TRUE(tile->visibleCells().empty());
  EXPECT_TRUE(tile->reuseableTileCells().empty());
  EXPECT_EQ(tile->contentOffset(), (Point{0, 0}));
  tile->setDataSource(pages);  // the same source: no re-count
  tile->layoutSubviews();
  EXPECT_TRUE(tile->visibleCells().empty());
  // The columns are counted when the source changes, so it has to be cleared first for the same
  // object to count as new.
  tile->setDataSource(nullptr);
  tile->setDataSource(pages);
  tile->layoutSubviews();
  EXPECT_EQ(live(*tile), (std::set<int>{0, 1}));
}

TEST_F(TileViewTest, AGridKeepsTheColumnsInViewAndOneMoreEachSide) {
  pages->columns = 12;
  // 60-point cells with 10 on each side: pages of 80 in a 340-point view.
  auto grid = QZTileView::initWithFrameStyleCellWidthPaddingWidth({0, 0, 320, 100}, 2, 60, 10);
  grid->setDataSource(pages);
  grid->layoutSubviews();
  // The view covers 0 to 340, which touches columns 0 to 4, and one more is kept on the right. At
  // offset 160 it covers 160 to 500, columns 2 to 6, so 1 and 7 are added.
  EXPECT_EQ(live(*grid), (std::set<int>{0, 1, 2, 3, 4, 5}));
  grid->setContentOffset({160, 0});
  EXPECT_EQ(live(*grid), (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
  expectPaired(*grid);
  grid->setContentOffset({640, 0});
  EXPECT_EQ(live(*grid), (std::set<int>{7, 8, 9, 10, 11}));
  expectPaired(*grid);
  // The jump from 640 back to 80 leaves no column in common, so the whole set is replaced and must
  // still come out in ascending order.
  grid->setContentOffset({80, 0});
  EXPECT_EQ(live(*grid), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  expectPaired(*grid);
  EXPECT_LE(grid->visibleCells().size(), 4u + 3u);
}

TEST_F(TileViewTest, AGridOnePageWideKeepsItsPageAndNeighboursAndASecondPassLoadsNothing) {
  // The post editor's photo preview: 320-point pages with 20 on each side,
  // the view one page wide, so that no page past the neighbours is in view.
  struct Case {
    unsigned columns;
    int column;
    std::set<int> live;
  };
  // Neighbours that do not exist are left out, down to a single column that stands alone.
  const Case cases[] = {{3, 0, {0, 1}}, {3, 1, {0, 1, 2}}, {3, 2, {1, 2}}, {2, 0, {0, 1}}, {1, 0, {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, at " + std::to_string(c.column));
    pages->columns = c.columns;
    auto grid = QZTileView::initWithFrameStyleCellWidthPaddingWidth({0, 0, 320, 400}, 2, 320, 20);
    grid->setDataSource(pages);
    grid->scrollToColumn(c.column);
    grid->layoutSubviews();
    EXPECT_EQ(live(*grid), c.live);
    expectPaired(*grid);
    // The log runs on across the cases, so the count is compared with its value at this point and
    // not with a fixed number.
    const auto asked = pages->asked.size();
    grid->layoutSubviews();
    grid->layoutSubviews();
    EXPECT_EQ(pages->asked.size(), asked) << "a pass with every cell in place asked for more";
    EXPECT_EQ(live(*grid), c.live);
  }
}

TEST_F(TileViewTest, RotatingAGalleryToLandscapeKeepsItsPage) {
  // In landscape the screen's longer side, 480, becomes the cell width.
  Screen::mainScreen().setSize({320, 480});
  auto tile = gallery();
  tile->scrollToColumn(3);
  tile->shouldChangeToInterfaceOrientation(3);
  EXPECT_DOUBLE_EQ(tile->cellWidth(), 480);
  EXPECT_DOUBLE_EQ(tile->pageWidth(), 520);
  // The page is kept and not the offset: page 3 was at 3 * 360 = 1080 and is now at 3 * 520 =
  // 1560.
  EXPECT_DOUBLE_EQ(tile->contentOffset().x, 1560);
  EXPECT_EQ(tile->frame(), (Rect{-20, 0, 520, 320}));
  EXPECT_EQ(tile->contentSize(), (Size{5200, 320}));
  ASSERT_FALSE(tile->visibleCells().empty());
  // Cells that were already live must be moved and resized too; column 3 now begins at 1560 + 20 =
  // 1580.
  for (size_t i = 0; i < tile->visibleCells().size(); ++i)
    EXPECT_EQ(tile->visibleCells()[i]->frame(),
              (Rect{20 + tile->visibleColumns()[i] * 520.0, 0, 480, 320}));
  EXPECT_FALSE(tile->cellForColumn(3)->isHidden());
}
