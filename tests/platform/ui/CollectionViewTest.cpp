/*
 * Checks a collection view and its flow layout: where items are placed, which cells are built or
 * reused, and how selection, scrolling and updates behave. The fixture starts with 100 items of
 * 100 by 100 in a view of 320 by 480, which gives three to a line and a line every 110 points, and
 * many expected figures follow from that. A test changes the counts in the data source and then
 * tells the view through a reload or an update call; the view calls back for counts, sizes and
 * cells. Asking for the visible cells or paths is enough to bring the view up to date, so no
 * layout pass is run by hand.
 */
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform::ui;

namespace {

// Items are numbers; the calls the view makes are counted.
struct Items : CollectionViewDataSource, CollectionViewDelegateFlowLayout {
  // One entry for each section: the length is the number of sections, so pushing an entry adds
  // one.
  std::vector<int> counts{100};
  std::map<int, Size> sizes;  // by item of section 0
  bool headers = false;
  int cellCalls = 0;
  std::vector<IndexPath> selected, deselected;
  bool refuseSelection = false;

  int numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<int>(counts.size()); }
  int collectionViewNumberOfItemsInSection(CollectionView&, int s) override { return counts[s]; }
  std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv,
                                                                         const IndexPath& p) override {
    // Rises for each request, reused cells included, whereas the fixture's made counts only the
    // cells that were built. The difference between the two shows reuse.
    ++cellCalls;
    auto cell = cv.dequeueReusableCellWithReuseIdentifierForIndexPath("item", p);
    // Packs the path into one number: {1, 4} gives 1004. A reused cell is tagged afresh, so the
    // tag tells which item it stands for now.
    cell->setTag(p.section * 1000 + p.row);
    return cell;
  }
  std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
      CollectionView& cv, const std::string& kind, const IndexPath& p) override {
    // Off by default, so layout tests can reserve room for headers without supplying views.
    if (!headers) return nullptr;
    auto v = cv.dequeueReusableSupplementaryViewOfKindWithReuseIdentifierForIndexPath(kind, "header", p);
    v->setTag(p.section);
    return v;
  }
  std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&,
                                                                 const IndexPath& p) override {
    auto it = sizes.find(p.row);
    // The map is keyed by item alone, hence the section check. An empty answer leaves the layout's
    // own item size in force.
    if (p.section == 0 && it != sizes.end()) return it->second;
    return std::nullopt;
  }
  bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) override {
    return !refuseSelection;
  }
  void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override { selected.push_back(p); }
  void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
    deselected.push_back(p);
  }
};

class CollectionViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    layout = CollectionViewFlowLayout::init();
    layout->setItemSize({100, 100});
    cv = CollectionView::initWithFrameCollectionViewLayout({0, 0, 320, 480}, layout);
    // Called when the pool has no cell to hand out, which is what makes the count a measure of
    // reuse.
    cv->registerCellFactoryForReuseIdentifier([this] {
      ++made;
      return CollectionReusableView::make<CollectionViewCell>();
    }, "item");
    cv->registerClassForSupplementaryViewOfKindWithReuseIdentifier(kCollectionElementKindSectionHeader, "header");
    items = std::make_shared<Items>();
    // The same object is data source and delegate, so a test changes counts, sizes and selection
    // answers in one place.
    cv->setDataSource(items);
    cv->setCollectionDelegate(items);
  }
  // Reads the layout, not a cell, so it also works for items off screen. The result is
  // dereferenced unchecked: the indexes must name an existing item.
  Rect frameOf(int section, int item) { return cv->layoutAttributesForItemAtIndexPath({section, item})->frame; }

  std::shared_ptr<CollectionViewFlowLayout> layout;
  std::shared_ptr<CollectionView> cv;
  std::shared_ptr<Items> items;
  int made = 0;
};

}  // namespace

TEST_F(CollectionViewTest, FlowLayoutFillsLinesAndSpreadsTheirSpareRoom) {
  struct Case {
    const char* what;
    std::function<void(CollectionViewFlowLayout&, Items&)> setUp;
    std::vector<std::pair<IndexPath, Rect>> frames;
    Size content;
  };
  // In the first case 3 * 100 + 2 * 10 fills the 320 exactly. The fourth item opens a line at y =
  // 100 + 10 and, alone there, is centred at (320 - 100) / 2 = 110. The height is 2 * 100 + 10 =
  // 210.
  const Case cases[] = {
      {"three 100s fit 320 with 10 between",
       [](auto& l, auto& i) { i.counts = {4}; },
       {{{0, 0}, {0, 0, 100, 100}}, {{0, 2}, {220, 0, 100, 100}}, {{0, 3}, {110, 110, 100, 100}}},
       {320, 210}},
      {"insets leave room for two, spread apart",
       [](auto& l, auto& i) {
         // Insets of 15 leave 290 points, too few for three items. Two take 200 and the other 90
         // go between them, so the second starts at 15 + 100 + 90 = 205.
         i.counts = {3};
         l.setSectionInset({5, 15, 5, 15});
       },
       {{{0, 0}, {15, 5, 100, 100}}, {{0, 1}, {205, 5, 100, 100}}, {{0, 2}, {110, 115, 100, 100}}},
       {320, 220}},
      {"a lone item is centred",
       [](auto& l, auto& i) {
         // Two items of 200 do not fit side by side, so each gets a line and sits at (320 - 200) /
         // 2 = 60. The second line starts at 40 + 4 = 44.
         i.counts = {2};
         l.setItemSize({200, 40});
         l.setMinimumLineSpacing(4);
       },
       {{{0, 0}, {60, 0, 200, 40}}, {{0, 1}, {60, 44, 200, 40}}},
       {320, 84}},
      {"headers and footers frame each section",
       [](auto& l, auto& i) {
         // Section 0 runs header 30, inset 5, two lines of 210 in all, inset 5, footer 20, and
         // ends at 270. The next header and inset put item {1, 0} at 270 + 30 + 5 = 305.
         i.counts = {4, 1};
         l.setHeaderReferenceSize({0, 30});
         l.setFooterReferenceSize({0, 20});
         l.setSectionInset({5, 0, 5, 0});
       },
       {{{0, 0}, {0, 35, 100, 100}}, {{0, 3}, {110, 145, 100, 100}}, {{1, 0}, {110, 305, 100, 100}}},
       {320, 2 * (30 + 20 + 10) + 210 + 100}},
      {"sizes from the delegate; short items centred in their line",
       [](auto& l, auto& i) {
         // The first line holds 100 + 200, and the spare 20 goes between them, so the second item
         // starts at 120. The line is as high as its tallest item, 60, which puts the item of 40
         // at (60 - 40) / 2 = 10.
         i.counts = {3};
         i.sizes = {{0, {100, 40}}, {1, {200, 60}}, {2, {100, 60}}};
       },
       {{{0, 0}, {0, 10, 100, 40}}, {{0, 1}, {120, 0, 200, 60}}, {{0, 2}, {110, 70, 100, 60}}},
       {320, 130}},
      {"horizontal: columns down the height",
       [](auto& l, auto& i) {
         // A column of 480 holds two items of 200, the second pushed to the end at 480 - 200 =
         // 280. Five items make three columns after the header, which takes width here instead of
         // height.
         i.counts = {5};
         l.setScrollDirection(CollectionViewScrollDirection::Horizontal);
         l.setItemSize({50, 200});
         l.setHeaderReferenceSize({40, 0});
       },
       {{{0, 0}, {40, 0, 50, 200}}, {{0, 1}, {40, 280, 50, 200}}, {{0, 2}, {100, 0, 50, 200}}},
       {40 + 3 * 50 + 2 * 10, 480}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto l = CollectionViewFlowLayout::init();
    l->setItemSize({100, 100});
    auto data = std::make_shared<Items>();
    // Layout and data are filled in before the view gets them, so its first look finds the final
    // values.
    c.setUp(*l, *data);
    cv->setCollectionViewLayout(l);
    cv->setDataSource(data);
    cv->setCollectionDelegate(data);
    for (auto& [path, frame] : c.frames)
      EXPECT_EQ(frameOf(path.section, path.row), frame) << path.section << "-" << path.row;
    EXPECT_EQ(cv->contentSize(), c.content);
  }
}

TEST_F(CollectionViewTest, OnlyVisibleCellsAreMadeAndScrollingReusesThem) {
  // 3 per line, lines every 110 points: lines 0 to 4 meet the first 480 points.
  auto visible = cv->indexPathsForVisibleItems();
  EXPECT_EQ(visible.size(), 15u);
  EXPECT_EQ(items->cellCalls, 15);
  EXPECT_EQ(made, 15);
  // 100 items need 34 lines, the last with a single item; the 10 taken off is the gap that would
  // follow it.
  EXPECT_EQ(cv->contentSize(), (Size{320, 34 * 110 - 10}));
  EXPECT_EQ(cv->cellForItemAtIndexPath({0, 40}), nullptr);

  cv->setContentOffset({0, 330});
  visible = cv->indexPathsForVisibleItems();
  EXPECT_EQ(visible.front(), (IndexPath{0, 9}));
  EXPECT_EQ(visible.back(), (IndexPath{0, 23}));
  EXPECT_EQ(made, 15) << "cells leaving the top come back at the bottom";
  EXPECT_EQ(cv->cellForItemAtIndexPath({0, 0}), nullptr);
  auto cell = cv->cellForItemAtIndexPath({0, 22});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->tag(), 22);
  EXPECT_EQ(cell->reuseIdentifier(), "item");
  EXPECT_EQ(cell->frame(), (Rect{110, 770, 100, 100}));
  EXPECT_EQ(cv->indexPathForCell(cell.get()), (IndexPath{0, 22}));
  EXPECT_EQ(cv->indexPathForItemAtPoint({150, 800}), (IndexPath{0, 22}));
  EXPECT_EQ(cv->indexPathForItemAtPoint({105, 800}), std::nullopt) << "the gap between items";

  // An unknown identifier gives null and a log line; it does not stop the program.
  EXPECT_EQ(cv->dequeueReusableCellWithReuseIdentifierForIndexPath("unknown", {0, 0}), nullptr);
  EXPECT_TRUE(logs().contains("no cell class registered for the identifier \"unknown\""));
}

TEST_F(CollectionViewTest, HorizontalScrollingMakesOnlyTheVisibleColumns) {
  // Changing the layout object in place is enough: the next query sees the new direction without a
  // reload.
  layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
  // Four items a column, columns every 110 points: three meet the first 320.
  EXPECT_EQ(cv->visibleCells().size(), 12u);
  EXPECT_EQ(cv->contentSize(), (Size{25 * 110 - 10, 480}));
  cv->setContentOffset({330, 0});
  auto visible = cv->indexPathsForVisibleItems();
  EXPECT_EQ(visible.front(), (IndexPath{0, 12}));
  EXPECT_EQ(visible.back(), (IndexPath{0, 23}));
  // The range 330 to 650 meets columns 3 to 5, and their twelve cells come from the pool.
  EXPECT_EQ(made, 12);
}

TEST_F(CollectionViewTest, HeadersAreSupplementaryViewsOfTheSectionsOnScreen) {
  items->headers = true;
  items->counts = {6, 6};
  layout->setHeaderReferenceSize({0, 40});
  // The view has to be told that the counts in the data source changed.
  cv->reloadData();
  auto h0 = cv->supplementaryViewForElementKindAtIndexPath(kCollectionElementKindSectionHeader, {0, 0});
  auto h1 = cv->supplementaryViewForElementKindAtIndexPath(kCollectionElementKindSectionHeader, {1, 0});
  ASSERT_NE(h0, nullptr);
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(h0->frame(), (Rect{0, 0, 320, 40}));
  // The first header and two lines of items, 2 * 100 + 10, lie above it.
  EXPECT_EQ(h1->frame(), (Rect{0, 40 + 210, 320, 40}));
  EXPECT_EQ(h1->tag(), 1);
  // The content is only 500 high, so this is beyond the normal range of 20; the test counts on the
  // offset being taken as given, which moves the first header off screen.
  cv->setContentOffset({0, 300});
  EXPECT_EQ(cv->supplementaryViewForElementKindAtIndexPath(kCollectionElementKindSectionHeader, {0, 0}), nullptr);
}

TEST_F(CollectionViewTest, TapsSelectThroughTheDelegate) {
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->addSubview(cv);
  // The shift of 64 makes window and view coordinates differ, so the tap below also tests the
  // conversion.
  cv->setFrame({0, 64, 320, 480});
  window->makeKeyAndVisible();
  platform::testing::tap(Point{150, 64 + 110 + 50});
  ASSERT_EQ(items->selected.size(), 1u);
  EXPECT_EQ(items->selected[0], (IndexPath{0, 4}));
  EXPECT_TRUE(cv->cellForItemAtIndexPath({0, 4})->isSelected());

  platform::ui::testing::tapItemAtIndexPath(*cv, {0, 5});
  EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 5}}));
  EXPECT_EQ(items->deselected, (std::vector<IndexPath>{{0, 4}})) << "single selection drops the old one";
  EXPECT_FALSE(cv->cellForItemAtIndexPath({0, 4})->isSelected());

  // From here taps toggle: item 5 is still selected, 6 joins it, and the second tap on 5 takes it
  // out again.
  cv->setAllowsMultipleSelection(true);
  platform::ui::testing::tapItemAtIndexPath(*cv, {0, 6});
  platform::ui::testing::tapItemAtIndexPath(*cv, {0, 5});
  EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 6}})) << "a second tap deselects";

  // A refusal by the delegate leaves the selection as it was, with item 6 alone.
  items->refuseSelection = true;
  platform::ui::testing::tapItemAtIndexPath(*cv, {0, 7});
  EXPECT_EQ(cv->indexPathsForSelectedItems().size(), 1u);

  // The three recorded selections are the taps on 4, 5 and 6. Centring item 99 would need 33 * 110
  // + 50 - 240 = 3440, more than the largest offset, 3730 - 480 = 3250.
  cv->selectItemAtIndexPathAnimatedScrollPosition({0, 99}, false, kCollectionViewScrollPositionCenteredVertically);
  EXPECT_EQ(items->selected.size(), 3u) << "selection from code tells nobody";
  EXPECT_DOUBLE_EQ(cv->contentOffset().y, cv->contentSize().height - 480) << "clamped at the end";
  window->setHidden(true);
}

TEST_F(CollectionViewTest, ScrollToItemPlacesItWhereAsked) {
  const struct {
    unsigned position;
    double y;
  } cases[] = {
      {kCollectionViewScrollPositionTop, 10 * 110},
      {kCollectionViewScrollPositionCenteredVertically, 10 * 110 + 50 - 240},
      {kCollectionViewScrollPositionBottom, 10 * 110 + 100 - 480},
      {kCollectionViewScrollPositionNone, 10 * 110 + 100 - 480},  // just enough from the top
  };
  for (auto& c : cases) {
    // The last case depends on this: with no position asked for, the view moves just as far as
    // needed, so the result depends on where it starts.
    cv->setContentOffset({0, 0});
    cv->scrollToItemAtIndexPathAtScrollPositionAnimated({0, 31}, c.position, false);
    EXPECT_DOUBLE_EQ(cv->contentOffset().y, c.y) << c.position;
  }
  cv->scrollToItemAtIndexPathAtScrollPositionAnimated({0, 300}, kCollectionViewScrollPositionTop, false);
  EXPECT_TRUE(logs().contains("no item 300 in section 0"));
}

TEST_F(CollectionViewTest, ConsistentBatchUpdatesApply) {
  items->counts = {3, 2};
  cv->reloadData();
  bool completed = false;
  // The counts change inside the block and the two calls describe the same change: 3 + 1 = 4 in
  // section 0 and 2 - 1 = 1 in section 1.
  cv->performBatchUpdatesCompletion([&] {
    items->counts = {4, 1};
    cv->insertItemsAtIndexPaths({{0, 0}});
    cv->deleteItemsAtIndexPaths({{1, 1}});
  }, [&](bool finished) { completed = finished; });
  // No time has to pass: the completion has run when the call returns.
  EXPECT_TRUE(completed);
  EXPECT_EQ(cv->numberOfItemsInSection(0), 4);
  EXPECT_EQ(cv->numberOfItemsInSection(1), 1);
  items->counts.push_back(2);
  // Outside a batch this is an update of its own, so the data source must already hold the new
  // section.
  cv->insertSections({2});
  EXPECT_EQ(cv->numberOfSections(), 3);
  EXPECT_EQ(cv->visibleCells().size(), 7u);

  // A reload asks the data source again for the cells on screen.
  int before = items->cellCalls;
  cv->reloadItemsAtIndexPaths({{0, 1}});
  // Called for its effect, not its result: the query makes the view fetch the cells it needs.
  cv->visibleCells();
  EXPECT_GT(items->cellCalls, before);
  EXPECT_EQ(made, 7) << "through the pool";
}

using CollectionViewDeathTest = CollectionViewTest;

TEST_F(CollectionViewDeathTest, UpdateThatDisagreesWithTheCountsStops) {
  // This style runs the binary again for each death test, up to the statement expected to die,
  // instead of only forking.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  items->counts = {3};
  cv->reloadData();
  // 3 + 1 inserted makes 4, but the data source answers 5, and the view stops rather than go on
  // with a wrong count.
  auto insertOneButCountTwo = [&] {
    items->counts = {5};
    cv->insertItemsAtIndexPaths({{0, 3}});
  };
  // The sum agrees here, 3 - 1 = 2, so it is the path that is rejected: it is checked against the
  // 3 items before the update.
  auto deletePastTheEnd = [&] {
    items->counts = {2};
    cv->deleteItemsAtIndexPaths({{0, 5}});
  };
  // The statement runs in a child process, so the changes it makes to the counts do not reach the
  // next check, which starts from 3 items again.
  EXPECT_DEATH(insertOneButCountTwo(),
               "number of items in section 0.*after the update \\(5\\).*before the update \\(3\\).*1 inserted, 0 deleted");
  EXPECT_DEATH(deletePastTheEnd(), "attempt to delete item 5 from section 0, which only contains 3 items");
}
