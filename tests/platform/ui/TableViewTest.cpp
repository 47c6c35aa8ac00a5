/*
 * Checks a table view against a data source that counts the table's main questions and keeps the
 * paths it is given. The fixture's table is 320 by 440 with 44 point rows by default, so ten of
 * the 30 rows fill it exactly. Cells come with a layout pass, which asking for the visible rows
 * also brings about. Tests that insert or delete rows change the source's counts before the table
 * applies the update, since it compares the two and stops the program when they disagree. Headers,
 * the index column and a turned table use small sources derived from Rows.
 */
#include "platform/core/Dispatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace platform::ui;
using platform::testing::PlatformTest;

namespace {

// Rows are numbers; every call the table makes is counted.
struct Rows : TableViewDataSource, TableViewDelegate {
  // One entry per section, its value the number of rows. The braces make a single section of 30
  // rows; std::vector<int>(30) would be 30 sections without rows.
  std::vector<int> counts{30};
  std::map<int, double> heights;  // by row of section 0
  int sectionCalls = 0, rowCountCalls = 0, heightCalls = 0, cellCalls = 0, madeCells = 0;
  std::vector<IndexPath> asked, selected, deselected;
  std::vector<IndexPath> committed;
  bool editable = true;

  int numberOfSectionsInTableView(TableView&) override {
    ++sectionCalls;
    return static_cast<int>(counts.size());
  }
  int tableViewNumberOfRowsInSection(TableView&, int s) override {
    ++rowCountCalls;
    return counts[s];
  }
  // Sets the text on pooled and new cells alike, as a pooled one still carries another row's text.
  // madeCells rises when the pool had nothing to give, which tells creation from reuse.
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    ++cellCalls;
    asked.push_back(p);
    auto cell = t.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      ++madeCells;
      cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "row");
    }
    cell->textLabel()->setText(std::to_string(p.section) + "-" + std::to_string(p.row));
    return cell;
  }
  // Heights are keyed by row alone and hold for section 0; nullopt leaves the row at the table's
  // own height, 44 unless a test sets another.
  std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& p) override {
    ++heightCalls;
    auto it = heights.find(p.row);
    if (p.section == 0 && it != heights.end()) return it->second;
    return std::nullopt;
  }
  void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override { selected.push_back(p); }
  void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& p) override { deselected.push_back(p); }
  bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
  // The count must drop before the row is deleted, because the table asks for it again and checks
  // it against the announced deletion.
  void tableViewCommitEditingStyleForRowAtIndexPath(TableView& t, TableViewCellEditingStyle, const IndexPath& p) override {
    committed.push_back(p);
    --counts[p.section];
    t.deleteRowsAtIndexPathsWithRowAnimation({p}, TableViewRowAnimation::Fade);
  }
};

// The same rows under section headers "S0", "S1", ….
struct TitledRows : Rows {
  std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int s) override {
    return "S" + std::to_string(s);
  }
};

class TableViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    table = TableView::initWithFrame({0, 0, 320, 440});
    rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->setTableDelegate(rows);
  }
  std::shared_ptr<TableView> table;
  std::shared_ptr<Rows> rows;
};

}  // namespace

TEST_F(TableViewTest, AsksEveryCountAndHeightButOnlyVisibleCells) {
  rows->heights = {{0, 100}};
  table->reloadData();
  // The counters run from SetUp, so these totals also show that setting the data source and the
  // delegate asked for no count or height of their own.
  EXPECT_EQ(rows->rowCountCalls, 1);
  EXPECT_EQ(rows->heightCalls, 30);
  EXPECT_EQ(rows->cellCalls, 0) << "cells come in the layout pass";
  EXPECT_DOUBLE_EQ(table->contentSize().height, 100 + 29 * 44);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), (Rect{0, 144, 320, 44}));

  auto visible = table->indexPathsForVisibleRows();
  // 100 + 44 × 8 = 452 > 440: rows 0…8.
  ASSERT_EQ(visible.size(), 9u);
  EXPECT_EQ(visible.back(), (IndexPath{0, 8}));
  EXPECT_EQ(rows->cellCalls, 9);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 20}), nullptr);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->frame(), (Rect{0, 100, 320, 44}));
}

TEST_F(TableViewTest, ScrollingReusesCellsByIdentifier) {
  auto first = table->visibleCells();
  ASSERT_EQ(first.size(), 10u);
  int made = rows->madeCells;
  // 220 points down, rows 0 to 4 are gone and 10 to 14 come in. Five cells are freed and five are
  // needed, so the pool covers them without a new one.
  table->setContentOffset({0, 44 * 5});
  auto after = table->indexPathsForVisibleRows();
  EXPECT_EQ(after.front(), (IndexPath{0, 5}));
  EXPECT_EQ(after.back(), (IndexPath{0, 14}));
  EXPECT_EQ(rows->madeCells, made) << "cells leaving the top come back for the rows at the bottom";
  auto cell = table->cellForRowAtIndexPath({0, 14});
  EXPECT_EQ(cell->textLabel()->text(), "0-14");
  EXPECT_EQ(table->indexPathForCell(cell.get()), (IndexPath{0, 14}));
}

TEST_F(TableViewTest, AReloadGivesEachShownRowTheCellThatShowedIt) {
  // Cells that show the same row again need not redo what they show.
  auto before = table->visibleCells();
  ASSERT_EQ(before.size(), 10u);
  std::map<int, TableViewCell*> shown;
  for (int r = 0; r < 10; ++r) shown[r] = table->cellForRowAtIndexPath({0, r}).get();
  int made = rows->madeCells;
  table->reloadData();
  ASSERT_EQ(table->visibleCells().size(), 10u);
  EXPECT_EQ(rows->madeCells, made);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(table->cellForRowAtIndexPath({0, r}).get(), shown[r]) << r;
}

TEST_F(TableViewTest, RegisteredFactoryMakesCellsWhenThePoolIsEmpty) {
  int made = 0;
  // With a factory registered, dequeueing from an empty pool returns a made cell in place of null.
  // The data source's own creation branch is then not entered, which madeCells at 0 shows.
  table->registerCellFactoryForReuseIdentifier([&] {
    ++made;
    return TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Subtitle, "row");
  }, "row");
  table->visibleCells();
  EXPECT_EQ(made, 10);
  EXPECT_EQ(rows->madeCells, 0);
  EXPECT_EQ(table->dequeueReusableCellWithIdentifier("other"), nullptr);
}

TEST_F(TableViewTest, TapOnARowInAWindowSelectsAndTellsTheDelegate) {
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->addSubview(table);
  table->setFrame({0, 64, 320, 440});
  window->makeKeyAndVisible();
  platform::testing::tap(Point{100, 64 + 44 * 2 + 10});
  ASSERT_EQ(rows->selected.size(), 1u);
  EXPECT_EQ(rows->selected[0], (IndexPath{0, 2}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
  window->setHidden(true);
}

TEST_F(TableViewTest, ConsistentUpdatesApplyAndSwipeToDeleteCommits) {
  rows->counts = {3, 2};
  table->reloadData();
  table->beginUpdates();
  // The source changes inside the block, and the sums have to match at endUpdates: 3 + 1 = 4 rows
  // in section 0, 2 - 1 = 1 in section 1.
  rows->counts = {4, 1};
  table->insertRowsAtIndexPathsWithRowAnimation({{0, 0}}, TableViewRowAnimation::Automatic);
  table->deleteRowsAtIndexPathsWithRowAnimation({{1, 1}}, TableViewRowAnimation::Automatic);
  table->endUpdates();
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
  EXPECT_EQ(table->numberOfRowsInSection(1), 1);

  rows->counts.push_back(5);
  // Outside a begin and end pair an update is checked at once, so the new section's count has to
  // be in the source already.
  table->insertSectionsWithRowAnimation({2}, TableViewRowAnimation::Fade);
  EXPECT_EQ(table->numberOfSections(), 3);

  // The swipe brings up the confirmation and deletes nothing yet. The tap on it calls the commit,
  // which lowers the count and deletes the row: 4 becomes 3.
  platform::ui::testing::swipeToDelete(*table, {0, 1});
  ASSERT_TRUE(table->indexPathShowingDeleteConfirmation());
  ASSERT_NE(table->deleteConfirmationButton(), nullptr);
  table->tapDeleteConfirmation();
  ASSERT_EQ(rows->committed.size(), 1u);
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);

  rows->editable = false;
  platform::ui::testing::swipeToDelete(*table, {0, 0});
  EXPECT_FALSE(table->indexPathShowingDeleteConfirmation());
}

// Rows inserted, deleted and reloaded anywhere are applied as they are:
// only their heights are asked and only their cells made again, the rows
// that stay keep their heights and cells at their new places. Either way
// the rows stand where a whole reload puts them.
TEST_F(TableViewTest, RowUpdatesKeepTheOtherRowsHeightsAndCellsAtTheirNewPlaces) {
  struct Case {
    const char* name;
    // Deleted paths count rows as they were before the update, inserted ones as they are after it:
    // dropping the last row and appending another names {0, 29} in both lists.
    std::vector<IndexPath> inserted, deleted, reloaded;
    int countAfter;
    // A cell is asked for when its row is new or reloaded and in sight, or has just come into
    // sight. Dropping row 5 asks no height but one cell, as row 10 moves up into view; five rows
    // appended at 30 ask five heights and no cell, being far below.
    int heightsAsked, cellsAsked;
    // Where the rows shown before are after the update (-1: gone), and the
    // tall row's place.
    std::function<int(int)> movedTo;
    int tallAfter;
  } cases[] = {
      {"five appended", {{0, 30}, {0, 31}, {0, 32}, {0, 33}, {0, 34}}, {}, {}, 35, 5, 0, [](int r) { return r; }, 1},
      {"the last two dropped", {}, {{0, 28}, {0, 29}}, {}, 28, 0, 0, [](int r) { return r; }, 1},
      {"a shown row reloaded", {}, {}, {{0, 3}}, 30, 1, 1, [](int r) { return r == 3 ? -1 : r; }, 1},
      {"the last dropped, another appended", {{0, 29}}, {{0, 29}}, {}, 30, 1, 0, [](int r) { return r; }, 1},
      {"one inserted at the top", {{0, 0}}, {}, {}, 31, 1, 1, [](int r) { return r + 1; }, 2},
      {"a middle row dropped", {}, {{0, 5}}, {}, 29, 0, 1, [](int r) { return r == 5 ? -1 : r < 5 ? r : r - 1; }, 1},
      {"a row moved to the top", {{0, 0}}, {{0, 5}}, {}, 30, 1, 1, [](int r) { return r == 5 ? -1 : r < 5 ? r + 1 : r; }, 2},
      {"a row below moved up, one above reloaded",
       {{0, 2}},
       {{0, 20}},
       {{0, 0}},
       30,
       2,
       2,
       [](int r) { return r == 0 ? -1 : r < 2 ? r : r + 1; },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rows->counts = {30};
    rows->heights = {{1, 60}};
    // The cases share one table, so each starts from the top with 30 rows and a whole reload. The
    // 60 point row still leaves ten rows in sight: the tenth starts at 44 * 8 + 60 = 412, short of
    // 440.
    table->setContentOffset({0, 0});
    table->reloadData();
    ASSERT_EQ(table->visibleCells().size(), 10u);
    std::map<int, TableViewCell*> shown;
    // Row 9 is left out: one row inserted at the top moves its start from 412 to 456, below the
    // table's edge.
    for (int r = 0; r < 9; ++r) shown[r] = table->cellForRowAtIndexPath({0, r}).get();
    // The tall row follows the rows; the reloaded row has grown.
    rows->heights = {{c.tallAfter, 60}};
    // The new height makes a stale one show: if the update kept the old value, the places compared
    // after the reload would differ.
    if (!c.reloaded.empty()) rows->heights[c.reloaded.front().row] = 100;
    rows->counts = {c.countAfter};
    const int heights = rows->heightCalls, cells = rows->cellCalls;
    table->beginUpdates();
    table->insertRowsAtIndexPathsWithRowAnimation(c.inserted, TableViewRowAnimation::None);
    table->deleteRowsAtIndexPathsWithRowAnimation(c.deleted, TableViewRowAnimation::None);
    table->reloadRowsAtIndexPathsWithRowAnimation(c.reloaded, TableViewRowAnimation::None);
    table->endUpdates();
    table->layoutIfNeeded();
    EXPECT_EQ(rows->heightCalls - heights, c.heightsAsked);
    EXPECT_EQ(rows->cellCalls - cells, c.cellsAsked);
    for (int r = 0; r < 9; ++r) {
      // -1 marks a row that was deleted or reloaded, whose cell may be a different one. A row that
      // left the screen has no cell to compare, so it is skipped as well.
      const int to = c.movedTo(r);
      if (to >= 0 && table->cellForRowAtIndexPath({0, to}))
        EXPECT_EQ(table->cellForRowAtIndexPath({0, to}).get(), shown[r]) << r;
    }
    // Records where the update put rows, content size and cells, then reloads everything from the
    // same source and compares. The reload works out the places afresh, so an error in the step by
    // step update shows as a difference.
    std::vector<Rect> inPlace;
    for (int r = 0; r < c.countAfter; ++r) inPlace.push_back(table->rectForRowAtIndexPath({0, r}));
    const Size size = table->contentSize();
    const auto visible = table->indexPathsForVisibleRows();
    std::vector<Rect> frames;
    for (const auto& p : visible) frames.push_back(table->cellForRowAtIndexPath(p)->frame());
    table->reloadData();
    table->layoutIfNeeded();
    for (int r = 0; r < c.countAfter; ++r) EXPECT_EQ(table->rectForRowAtIndexPath({0, r}), inPlace[static_cast<size_t>(r)]) << r;
    EXPECT_EQ(table->contentSize(), size);
    EXPECT_EQ(table->indexPathsForVisibleRows(), visible);
    for (size_t i = 0; i < visible.size(); ++i) EXPECT_EQ(table->cellForRowAtIndexPath(visible[i])->frame(), frames[i]);
  }
}

// A selected row moves with its row; a deleted one is no longer selected.
TEST_F(TableViewTest, TheSelectionFollowsItsRowThroughInsertsAndDeletes) {
  rows->counts = {30};
  table->reloadData();
  table->layoutIfNeeded();
  table->selectRowAtIndexPathAnimatedScrollPosition({0, 4}, false, TableViewScrollPosition::None);
  // One row goes and one comes, so the count stays 30. Deleting row 10 below the selection moves
  // nothing; the insert at the top takes it from 4 to 5.
  rows->counts = {30};
  table->beginUpdates();
  table->deleteRowsAtIndexPathsWithRowAnimation({{0, 10}}, TableViewRowAnimation::None);
  table->insertRowsAtIndexPathsWithRowAnimation({{0, 0}}, TableViewRowAnimation::None);
  table->endUpdates();
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
  rows->counts = {29};
  table->deleteRowsAtIndexPathsWithRowAnimation({{0, 5}}, TableViewRowAnimation::None);
  EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, ATapOnTheShownDeleteButtonCommitsTheDeletion) {
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->addSubview(table);
  table->reloadData();
  window->makeKeyAndVisible();
  platform::ui::testing::swipeToDelete(*table, {0, 1});
  ASSERT_NE(table->deleteConfirmationButton(), nullptr);
  platform::testing::tap(table->deleteConfirmationButton());
  ASSERT_EQ(rows->committed.size(), 1u);
  EXPECT_FALSE(table->indexPathShowingDeleteConfirmation());
  window->setHidden(true);
}

using TableViewDeathTest = TableViewTest;

TEST_F(TableViewDeathTest, UpdateThatDisagreesWithTheCountsStopsNamingThem) {
  // The threadsafe style starts the test program afresh in the child and runs this test there up
  // to the death statement, instead of only forking, which is unreliable once other threads run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  rows->counts = {3};
  table->reloadData();
  // 3 rows and 1 insert make 4, while the source answers 5. The body runs in the child process, so
  // the parent's counts stay at 3 and the second case starts from the same state.
  auto insertOneButCountTwo = [&] {
    rows->counts = {5};
    table->insertRowsAtIndexPathsWithRowAnimation({{0, 3}}, TableViewRowAnimation::Fade);
  };
  auto addSectionUnannounced = [&] {
    rows->counts = {3, 1};
    table->reloadSectionsWithRowAnimation({0}, TableViewRowAnimation::Fade);
  };
  EXPECT_DEATH(insertOneButCountTwo(),
      "number of rows in section 0.*after the update \\(5\\).*before the update \\(3\\).*1 inserted, 0 deleted");
  EXPECT_DEATH(addSectionUnannounced(), "number of sections.*after the update \\(2\\)");
}

TEST_F(TableViewTest, HeadersFootersAndScrollToRow) {
  auto titled = std::make_shared<TitledRows>();
  titled->counts = {20, 20};
  table->setDataSource(titled);
  table->setTableDelegate(titled);
  table->reloadData();
  EXPECT_EQ(table->rectForHeaderInSection(0), (Rect{0, 0, 320, 22}));
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).y(), 22 + 20 * 44 + 22);

  table->scrollToRowAtIndexPathAtScrollPositionAnimated({1, 0}, TableViewScrollPosition::Top, false);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 22 + 20 * 44 + 22);
  // Row 19 of section 1 starts at 924 + 836 = 1760, but the content is 1804 high and the offset
  // can go no further than 1804 - 440 = 1364.
  table->scrollToRowAtIndexPathAtScrollPositionAnimated({1, 19}, TableViewScrollPosition::Top, false);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, table->contentSize().height - 440) << "clamped at the end";
  table->layoutIfNeeded();
  // The plain header of the section on screen sticks to the top.
  auto header = table->headerViewForSection(1);
  ASSERT_NE(header, nullptr);
  EXPECT_DOUBLE_EQ(header->frame().y(), table->contentOffset().y);
}

// An offset animated into place (a refresh header revealed, an animated
// scroll) brings rows and headers into sight: they stand in their places at
// once, while the header that sticks to the top moves with the animation.
TEST_F(TableViewTest, RowsAndHeadersComingIntoSightInsideAnAnimationTakeTheirPlacesAtOnce) {
  auto titled = std::make_shared<TitledRows>();
  titled->counts = {20, 20};
  table->setDataSource(titled);
  table->setTableDelegate(titled);
  table->reloadData();
  ASSERT_FALSE(table->visibleCells().empty());
  ASSERT_EQ(table->headerViewForSection(1), nullptr);
  // The new offset is 990. Header 1 belongs at 902, above that, so it appears already stuck to the
  // top edge, and section 1 comes in below it from row 1 on.
  View::animateWithDurationAnimations(0.25, [&] { table->setContentOffset({0, 22 + 20 * 44 + 44 * 2}); });
  auto moving = [](const std::shared_ptr<View>& v) {
    std::vector<std::string> keys = v->layer()->animationKeys();
    for (const auto& sub : v->subviews())
      for (const auto& k : sub->layer()->animationKeys()) keys.push_back(k);
    return keys;
  };
  const auto shown = table->visibleCells();
  ASSERT_FALSE(shown.empty());
  for (const auto& cell : shown) {
    EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*table->indexPathForCell(cell.get())));
    EXPECT_TRUE(moving(cell).empty()) << cell->textLabel()->text();
  }
  auto header = table->headerViewForSection(1);
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(moving(header).empty()) << "a header that just came into sight";
  // Scrolled back inside an animation: the header already shown slides to its place.
  View::animateWithDurationAnimations(0.25, [&] { table->setContentOffset({0, 22 + 20 * 44 - 100}); });
  // At offset 802 the header's own place, 902, is on screen again, so it leaves the top edge it
  // held at 990 and moves to 902.
  EXPECT_FALSE(header->layer()->animationKeys().empty()) << "the stuck header follows the offset";
}

TEST_F(TableViewTest, TapsWhileEditingFollowTheEditingSelectionRules) {
  struct Case {
    const char* name;
    // single and many are the rules outside editing, singleEditing and manyEditing those while
    // editing. In each mode its own pair decides, so the first case has the ordinary pair on and
    // still selects nothing.
    bool editing, single, many, singleEditing, manyEditing;
    std::vector<int> selectedRows;  // after tapping rows 1, 2, 1
    // With one row at a time, taps on 1, 2 and 1 select three times and deselect 1 and then 2.
    // With toggles the last tap on 1 turns it off: two selects, one deselect, and 2 is left.
    int didSelect, didDeselect;
  };
  const Case cases[] = {
      {"editing refuses by default", true, true, true, false, false, {}, 0, 0},
      {"editing, one row at a time", true, false, false, true, false, {1}, 3, 2},
      {"editing, taps toggle", true, false, false, false, true, {2}, 2, 1},
      {"editing, both set toggles", true, false, false, true, true, {2}, 2, 1},
      {"outside editing the editing rules do nothing", false, false, false, true, true, {}, 0, 0},
      {"outside editing, many", false, true, true, false, false, {2}, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = TableView::initWithFrame({0, 0, 320, 440});
    auto r = std::make_shared<Rows>();
    t->setDataSource(r);
    t->setTableDelegate(r);
    t->setAllowsSelection(c.single);
    t->setAllowsMultipleSelection(c.many);
    t->setAllowsSelectionDuringEditing(c.singleEditing);
    t->setAllowsMultipleSelectionDuringEditing(c.manyEditing);
    t->setEditingAnimated(c.editing, false);
    for (int row : {1, 2, 1}) platform::ui::testing::tapRowAtIndexPath(*t, {0, row});
    std::vector<int> got;
    for (auto& p : t->indexPathsForSelectedRows()) got.push_back(p.row);
    EXPECT_EQ(got, c.selectedRows);
    EXPECT_EQ(static_cast<int>(r->selected.size()), c.didSelect);
    EXPECT_EQ(static_cast<int>(r->deselected.size()), c.didDeselect);
    for (int row : c.selectedRows) EXPECT_TRUE(t->cellForRowAtIndexPath({0, row})->isSelected());
  }
}

TEST_F(TableViewTest, SwitchingEditingDeselectsAndTouchesInAWindowSelectWhileEditing) {
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->addSubview(table);
  window->makeKeyAndVisible();
  table->setAllowsMultipleSelectionDuringEditing(true);
  table->selectRowAtIndexPathAnimatedScrollPosition({0, 3}, false, TableViewScrollPosition::None);
  table->setEditingAnimated(true, false);
  EXPECT_TRUE(table->indexPathsForSelectedRows().empty()) << "entering editing drops the selection";
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
  platform::testing::tap(Point{100, 44 * 2 + 10});
  platform::testing::tap(Point{100, 44 * 4 + 10});
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 2}, {0, 4}}));
  table->setEditingAnimated(true, false);
  EXPECT_EQ(table->indexPathsForSelectedRows().size(), 2u) << "staying in editing keeps it";
  table->setEditingAnimated(false, false);
  EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
  EXPECT_TRUE(rows->deselected.empty()) << "the mode change tells the delegate nothing";
  window->setHidden(true);
}

namespace {

// How many pixels of the index column are drawn in the index's blue.
int tableIndexBluePixels(const std::shared_ptr<Image>& image, int x0, int y0, int x1, int y1) {
  int blue = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t p[4];
      image->rgbaAt(x, y, p);
      // The white of the rows fails on red, which must be below 90. Blended edges of a mark may
      // fail too, so the caller asks for more than three pixels, not an exact number.
      if (p[2] > 200 && p[0] < 90 && p[1] < 170) ++blue;
    }
  return blue;
}

}  // namespace

TEST_F(TableViewTest, TheIndexIsDrawnInFrontOfOpaqueRowsAndHeadersWhereverTheTableIsScrolled) {
  // Opaque rows and headers all the way across, as the contact lists have.
  struct Indexed : Rows {
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override {
      return {kIndexSearchTitle, "A", "B", "C", "D", "E", "F", "G", "H"};
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int s) override {
      return std::string(1, static_cast<char>('A' + s));
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
      auto cell = Rows::tableViewCellForRowAtIndexPath(t, p);
      cell->setBackgroundColor(Color::whiteColor());
      return cell;
    }
  };
  auto indexed = std::make_shared<Indexed>();
  // Parentheses here: eight sections of 4 rows. Each is 22 + 176 = 198 high, 1584 together, so the
  // offset 300 used below is within reach.
  indexed->counts = std::vector<int>(8, 4);
  table->setDataSource(indexed);
  table->setTableDelegate(indexed);
  table->reloadData();
  for (double offset : {0.0, 300.0}) {
    table->setContentOffset({0, offset});
    table->layoutIfNeeded();
    auto image = snapshotView(table, 1, true);
    ASSERT_TRUE(image);
    // Each of the nine slots (440 / 9 points high) shows its mark.
    const double step = 440.0 / 9;
    // Slots are cut to whole pixels: slot 1 runs from y = 48 up to but not including 97. The
    // columns from 305 to 320 are the index's 15 points at the right edge.
    for (int i = 0; i < 9; ++i)
      EXPECT_GT(tableIndexBluePixels(image, 305, static_cast<int>(step * i), 320, static_cast<int>(step * (i + 1))), 3)
          << "slot " << i << " at offset " << offset;
  }
  // A tap on the index column still scrolls to the section.
  table->setContentOffset({0, 0});
  // The search mark counts as position 0. Position 3 goes to section 3, whose header starts at 3 *
  // 198 = 594, well short of the furthest offset, 1144.
  table->tapSectionIndexTitle(3);
  EXPECT_NEAR(table->contentOffset().y, table->rectForHeaderInSection(3).y(), 1);
}

TEST_F(TableViewTest, RowsEndTheirContentBeforeTheIndexColumn) {
  // Rows as the contact lists draw them: an arrow pinned to the content
  // view's right edge, or an accessory view.
  struct Marked : Rows {
    bool indexed = true;
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override {
      return indexed ? std::vector<std::string>{kIndexSearchTitle, "A", "B"} : std::vector<std::string>{};
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
      auto cell = Rows::tableViewCellForRowAtIndexPath(t, p);
      if (p.row == 0 && !cell->accessoryView()) cell->setAccessoryView(View::initWithFrame({0, 0, 8, 13}));
      return cell;
    }
  };
  struct Case {
    bool indexed;
    // The accessory ends 15 before the index column, at 320 - 15 - 15 = 290. It is 8 wide, so it
    // starts at 282, and the content ends 5 before that, at 277. Without an index both move 15 to
    // the right, to 305 and 292.
    double contentRight, accessoryRight;  // in the table's width
  };
  for (const Case& c : {Case{true, 320 - 15 - 28, 320 - 15 - 15}, Case{false, 320 - 28, 320 - 15}}) {
    SCOPED_TRACE(c.indexed ? "indexed" : "no index");
    auto marked = std::make_shared<Marked>();
    marked->indexed = c.indexed;
    marked->counts = {3};
    table->setDataSource(marked);
    table->setTableDelegate(marked);
    table->reloadData();
    table->layoutIfNeeded();
    auto first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first);
    first->layoutIfNeeded();
    EXPECT_EQ(first->bounds().width(), 320) << "the row's ground spans the table";
    EXPECT_EQ(first->contentView()->frame().maxX(), c.contentRight);
    EXPECT_EQ(first->accessoryView()->frame().maxX(), c.accessoryRight);
  }
}

TEST_F(TableViewTest, AReloadAfterATapLeavesNoRowSelected) {
  // A tapped row that loads the next level of a tree into the same table.
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->addSubview(table);
  table->setFrame({0, 64, 320, 440});
  window->makeKeyAndVisible();
  platform::testing::tap(Point{100, 64 + 44 * 1 + 10});
  ASSERT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  rows->counts = {5};
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_FALSE(table->indexPathForSelectedRow());
  // A reused cell could carry its selected state over from before, so the cells are checked as
  // well as the table's own record.
  for (int row = 0; row < 5; ++row) EXPECT_FALSE(table->cellForRowAtIndexPath({0, row})->isSelected()) << row;
  window->setHidden(true);
}

TEST_F(TableViewTest, ASidewaysTableShowsItsTurnedBackRowsAlongTheStrip) {
  // A strip of picked people: a table turned a quarter to the left whose
  // rows are turned back, each with a mark at its left.
  struct Marked : Rows {
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
      auto cell = Rows::tableViewCellForRowAtIndexPath(t, p);
      // The mark's tag tells a cell already set up from a new one; without the check a reused cell
      // would get a second mark.
      if (!cell->contentView()->viewWithTag(7)) {
        cell->setTransform(AffineTransform::makeRotation(M_PI / 2));
        auto mark = View::initWithFrame({5, 4, 40, 40});
        mark->setBackgroundColor(Color::redColor());
        mark->setTag(7);
        cell->contentView()->addSubview(mark);
      }
      return cell;
    }
  };
  auto marked = std::make_shared<Marked>();
  marked->counts = {3};
  auto window = Window::initWithFrame({0, 0, 320, 60});
  auto strip = TableView::initWithFrame({0, 0, 48, 240});
  // Given 48 by 240 before the turn, the strip covers 240 by 48 in the window, from 130 - 120 = 10
  // across and 30 - 24 = 6 down. The turn to the left makes the table's downward axis run to the
  // right.
  strip->setCenter({130, 30});
  strip->setTransform(AffineTransform::makeRotation(-M_PI / 2));
  strip->setRowHeight(50);
  strip->setDataSource(marked);
  strip->setTableDelegate(marked);
  window->addSubview(strip);
  window->makeKeyAndVisible();
  strip->reloadData();
  View::runLayoutPass();
  for (int row = 0; row < 3; ++row) {
    auto cell = strip->cellForRowAtIndexPath({0, row});
    ASSERT_TRUE(cell) << row;
    EXPECT_EQ(cell->frame(), (Rect{0, 50.0 * row, 48, 50})) << row;
    EXPECT_EQ(cell->bounds().size, (Size{50, 48})) << "turned back, the row is as long as its pitch";
    // Its mark shows in the strip, one row pitch after the last.
    const Rect mark = cell->contentView()->viewWithTag(7)->convertRectToView({0, 0, 40, 40}, window.get());
    // The two turns cancel, so the mark stands upright, 5 across and 4 down inside its row. For
    // row 2 that is 10 + 5 + 100 = 115 across and 6 + 4 = 10 down.
    EXPECT_NEAR(mark.minX(), 10 + 5 + 50.0 * row, 0.5) << row;
    EXPECT_NEAR(mark.minY(), 6 + 4, 0.5) << row;
  }
  window->setHidden(true);
}
