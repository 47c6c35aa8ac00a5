// The paged participant grid on its own: slots, pages, heights, slot
// centres and which taps reach the delegate.
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "feed/dm/QZDMParticipantGridCellView.h"
#include "feed/dm/QZDMParticipantPickerView.h"
#include "platform/core/NotificationCenter.h"
#include "support/PlatformTest.h"
#include "support/Snapshot.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::View;

// The paged grid gets a settable number of people, with or without add and delete tiles, and is
// checked for slots, geometry and the taps it passes on. GridSource is both data source and
// delegate: it makes tiles by index and logs the indexes reported back. grid() builds a new source
// and grid on each call and lays the grid out, so its slots exist before a test reads them. The
// expected figures follow from pages 308 points wide with three rows of five cells, each 60 by 85.
class GridSource : public QZDMparticipantPickerViewDataSource, public QZDMparticipantPickerViewDelegate {
 public:
  int count = 0;
  bool add = true, del = true;
  std::vector<int> selected, deleted;
  int displayed = 0;
  int gridCount() override { return count; }
  std::shared_ptr<View> gridCellView(int i) override {
    auto tile = QZDMParticipantGridCellView::initWithFrame(boundsOfCell());
    auto user = QZUser::init();
    // Names count from 1 and indexes from 0, so index 0 shows 成员1.
    user->screenName = "成员" + std::to_string(i + 1);
    tile->setUser(user);
    return tile;
  }
  std::shared_ptr<View> addButtonView() override { return QZAddingGridView::initWithFrame(boundsOfCell()); }
  std::shared_ptr<View> deleteButtonView() override { return QZDeletingGridView::initWithFrame(boundsOfCell()); }
  Rect boundsOfCell() override { return {0, 0, 60, 85}; }
  bool addViewEnable() override { return add; }
  bool deleViewEnable() override { return del; }
  void pickerViewDidSelectGridAtIndex(QZDMParticipantPickerView&, int i) override { selected.push_back(i); }
  void pickerViewShouldDeleteGridAtIndex(QZDMParticipantPickerView&, int i) override { deleted.push_back(i); }
  void pickerViewWillDisplayGridView(QZDMParticipantPickerView&, const std::shared_ptr<View>&) override {
    ++displayed;
  }
};

class ParticipantGridTest : public PlatformTest {
 protected:
  std::shared_ptr<QZDMParticipantPickerView> grid(int count, bool add = true, bool del = true) {
    // Each call replaces the member, so a test with two grids must keep the first source before it
    // makes the second.
    source = std::make_shared<GridSource>();
    source->count = count;
    source->add = add;
    source->del = del;
    auto g = QZDMParticipantPickerView::initWithFrame({0, 0, 320, 200});
    g->setDataSource(source);
    g->setDelegate(source);
    // Done last, once source and delegate are set, since laying out needs both the counts and the
    // tiles.
    g->layoutIfNeeded();
    return g;
  }
  std::shared_ptr<GridSource> source;
};

TEST_F(ParticipantGridTest, ThirteenWithBothTilesFillAPageAndAFourteenthOpensTheNext) {
  struct Case {
    int count;
    bool add, del;
    int pages, perPage;
    size_t slots;
  };
  // A page has 15 slots, and each enabled tile takes one on every page. 14 people with both tiles
  // make 13 + 2 and 1 + 2, so 18 slots; 15 with the add tile alone make 14 + 1 and 1 + 1, so 17.
  // With nobody there are no slots at all, not even tiles, yet still one page.
  const std::vector<Case> cases = {
      {13, true, true, 1, 13, 15}, {14, true, true, 2, 13, 18}, {14, true, false, 1, 14, 15},
      {15, true, false, 2, 14, 17}, {15, false, false, 1, 15, 15}, {0, true, true, 1, 13, 0},
  };
  for (const auto& c : cases) {
    auto g = grid(c.count, c.add, c.del);
    EXPECT_EQ(g->numOfPages(), c.pages) << c.count;
    EXPECT_EQ(g->realNumPerPage(), c.perPage) << c.count;
    EXPECT_EQ(g->viewsArray().size(), c.slots) << c.count;
    EXPECT_EQ(g->pageConrol()->isHidden(), c.pages < 2) << c.count;
    EXPECT_EQ(g->mainScrollerView()->contentSize().width, 308.0 * c.pages) << c.count;
  }
  // The second page opens with the 14th participant, then its own add and delete tiles.
  auto g = grid(14);
  const auto slots = g->viewsArray();
  ASSERT_EQ(slots.size(), 18u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QZAddingGridView>(slots[13]));
  EXPECT_TRUE(std::dynamic_pointer_cast<QZDeletingGridView>(slots[14]));
  EXPECT_TRUE(std::dynamic_pointer_cast<QZDMParticipantGridCellView>(slots[15]));
  EXPECT_TRUE(std::dynamic_pointer_cast<QZAddingGridView>(slots[16]));
  // The pages do not share an add tile: each has a view of its own.
  EXPECT_NE(slots[13], slots[16]);
  // Slot 15 is the first of page two: column 0, row 0, one page width on.
  EXPECT_EQ(g->centerWithIndex(15), (Point{308 + 1 + 30, 42}));
  // A tile's place is its centre plus its translation, so both have to be added to compare.
  EXPECT_EQ(slots[15]->center().x + slots[15]->transform().tx, 308 + 1 + 30);
}

TEST_F(ParticipantGridTest, RowsGrowUpToThreeAndTheHeightFollows) {
  // Both tiles count as slots: 3 people make 5 slots and one row, 4 make 6 and two rows, 9 make 11
  // and three. Past three rows the height stays at 280 and further people go to new pages. An
  // empty grid has no height.
  const std::vector<std::pair<int, double>> cases = {{0, 0}, {1, 100}, {3, 100}, {4, 190}, {8, 190},
                                                     {9, 280}, {13, 280}, {40, 280}};
  for (const auto& [count, height] : cases) EXPECT_EQ(grid(count)->realHeight(), height) << count;
  // Without the delete tile, five participants and the add tile need two rows.
  EXPECT_EQ(grid(5, true, false)->realHeight(), 190);
  // Four people and the add tile make exactly five slots, still one row.
  EXPECT_EQ(grid(4, true, false)->realHeight(), 100);
}

TEST_F(ParticipantGridTest, SlotsSitOnAOnePointGapAt320Points) {
  auto g = grid(13);
  EXPECT_EQ(g->mainScrollerView()->frame(), (Rect{6, 0, 308, 200}));
  // gap = floor((308 − 300) / 6) = 1.
  EXPECT_EQ(g->centerWithIndex(0), (Point{1 + 30, 42}));
  // A column's centre is its cells, its gaps and half a cell: column 4 gives 240 + 5 + 30 = 275.
  EXPECT_EQ(g->centerWithIndex(4), (Point{4 * 60 + 1 + 4 + 30, 42}));
  // Slot 7 is row 1, column 2: x is 120 + 3 + 30 = 153, and y is one row step of 90 plus 42.
  EXPECT_EQ(g->centerWithIndex(7), (Point{2 * 60 + 1 + 2 + 30, 90 + 42}));
  const auto slots = g->viewsArray();
  for (size_t s = 0; s < slots.size(); ++s) {
    const Point want = g->centerWithIndex(static_cast<int>(s));
    // Half of an 85-point cell is 42.5 while the expected centre is a whole 42, so the centre is
    // floored first and the translation added after.
    EXPECT_EQ(std::floor(slots[s]->center().x) + slots[s]->transform().tx, want.x) << s;
    EXPECT_EQ(std::floor(slots[s]->center().y) + slots[s]->transform().ty, want.y) << s;
  }
}

TEST_F(ParticipantGridTest, OnlyItsOwnTilesReachTheDelegate) {
  auto otherGrid = grid(3);
  // Kept here because the next grid() call puts a new source in the member.
  auto otherSource = source;
  auto g = grid(3);
  const auto mine = g->viewsArray();
  auto& center = platform::NotificationCenter::defaultCenter();
  // The tile itself is the notification's object. Both grids hear the same centre, so each must
  // find the tile among its own slots before it tells its delegate.
  center.postNotification(QZDMParticipantGridCellView::kAvatarTouchedNotification, mine[1]);
  center.postNotification(QZDMParticipantGridCellView::kShouldDeleteNotification, mine[2]);
  center.postNotification(QZDMParticipantGridCellView::kAvatarTouchedNotification, otherGrid->viewsArray()[0]);
  // Slot 3 follows the three people, so it belongs to this grid but stands for nobody, and nothing
  // is reported.
  center.postNotification(QZDMParticipantGridCellView::kAvatarTouchedNotification, mine[3]);  // the add tile
  EXPECT_EQ(source->selected, std::vector<int>{1});
  EXPECT_EQ(source->deleted, std::vector<int>{2});
  EXPECT_EQ(otherSource->selected, std::vector<int>{0});
}

TEST_F(ParticipantGridTest, TwoPagesOnScreen) {
  const std::filesystem::path source = std::getenv("PROJECT_SOURCE_DIR");
  for (const auto& entry : std::filesystem::directory_iterator(source / "app/resources")) {
    const std::string name = entry.path().filename();
    if (name == "www" || name.ends_with(".plist")) continue;
    // An entry already in the test's folder under the same name would make this throw.
    std::filesystem::create_symlink(entry.path(), std::filesystem::path(resourcesPath()) / name);
  }
  auto g = grid(14);
  // grid() gives a height of 200, less than the 280 that three rows need.
  g->setFrame({0, 0, 320, g->realHeight()});
  g->layoutIfNeeded();
  EXPECT_FALSE(g->pageConrol()->isHidden());
  EXPECT_EQ(g->pageConrol()->numberOfPages(), 2);
  EXPECT_FALSE(platform::testing::saveSnapshot(g, "first-page").empty());
  g->mainScrollerView()->setContentOffset({308, 0});
  // Setting the offset moves the content without a swipe, so the end of the swipe is reported by
  // hand; an offset of 308 is one page width, hence page 1.
  g->scrollViewDidEndDecelerating(*g->mainScrollerView());
  EXPECT_EQ(g->pageConrol()->currentPage(), 1);
  EXPECT_FALSE(platform::testing::saveSnapshot(g, "second-page").empty());
}

}  // namespace
