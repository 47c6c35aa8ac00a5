/*
 * Drives swipe cells inside a real table and checks what they uncover, when they snap open or
 * shut, and what reaches the delegate. One object serves as data source, table delegate and cell
 * delegate, and writes what it is told into lists that the tests compare. Its two switches,
 * closeOthers and lockedRow, steer the answers it gives the cells. Swipes come either straight
 * through simulateSwipeOpen or as touches through drag and tap, whose points assume 66 point rows
 * and an unscrolled table. Buttons are 90 points wide, so two of them open a row by 180.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/SwipeButtonCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::ui;
namespace t = platform::testing;
namespace ut = platform::ui::testing;

namespace {

using SwipeButtonCellTestState = SwipeButtonCellState;

// Ten rows of swipe cells with two right buttons (and a left one on row
// 1); every delegate call is recorded.
struct SwipeRows : TableViewDataSource, TableViewDelegate, SwipeButtonCellDelegate,
                   std::enable_shared_from_this<SwipeRows> {
  std::weak_ptr<TableView> table;
  bool closeOthers = true;
  // -1 matches no row, so nothing is refused until a test names one.
  int lockedRow = -1;
  std::vector<std::string> events;
  std::vector<IndexPath> selected;

  int tableViewNumberOfRowsInSection(TableView&, int) override { return 10; }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath& p) override {
    auto cell = std::dynamic_pointer_cast<SwipeButtonCell>(tv.dequeueReusableCellWithIdentifier("swipe"));
    if (!cell) {
      cell = SwipeButtonCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "swipe");
      // weak_from_this gives an empty pointer unless a shared_ptr owns this object, which
      // make_shared in SetUp sees to. Delegate, table and height are set once, as a pooled cell
      // has been through here before.
      cell->setDelegate(weak_from_this());
      cell->setContainingTableView(table.lock());
      cell->setCellHeight(66);
    }
    // Both lists are built anew whenever a row is asked for, because a pooled cell may last have
    // been row 1: the empty left list then replaces that row's button.
    SwipeButtonCell::ButtonList right, left;
    SwipeButtonCell::addUtilityButtonWithColorTitle(right, Color::grayColor(), "置顶");
    SwipeButtonCell::addUtilityButtonWithColorTitle(right, Color::redColor(), "删除");
    if (p.row == 1) SwipeButtonCell::addUtilityButtonWithColorTitle(left, Color::blueColor(), "left");
    cell->setRightUtilityButtons(right);
    cell->setLeftUtilityButtons(left);
    // The tag carries the row number to the delegate calls: it names the row in events and is what
    // lockedRow is compared with.
    cell->setTag(p.row);
    cell->textLabel()->setText("row " + std::to_string(p.row));
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override { selected.push_back(p); }

  void swipeableTableViewCellDidTriggerRightUtilityButtonWithIndex(SwipeButtonCell& c, int i) override {
    events.push_back("right " + std::to_string(c.tag()) + " " + std::to_string(i));
  }
  void swipeableTableViewCellDidTriggerLeftUtilityButtonWithIndex(SwipeButtonCell& c, int i) override {
    events.push_back("left " + std::to_string(c.tag()) + " " + std::to_string(i));
  }
  void swipeableTableViewCellScrollingToState(SwipeButtonCell& c, SwipeButtonCellTestState s) override {
    events.push_back("state " + std::to_string(c.tag()) + " " + std::to_string(static_cast<int>(s)));
  }
  bool swipeableTableViewCellShouldHideUtilityButtonsOnSwipe(SwipeButtonCell&) override { return closeOthers; }
  bool swipeableTableViewCellCanSwipeToState(SwipeButtonCell& c, SwipeButtonCellTestState) override { return c.tag() != lockedRow; }
};

class SwipeButtonCellTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
    window = Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
    table = TableView::initWithFrame({0, 0, 320, 568});
    table->setRowHeight(66);
    rows = std::make_shared<SwipeRows>();
    // Set before the reload, since new cells lock this pointer to learn their table; left unset,
    // they would be given null.
    rows->table = table;
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    window->addSubview(table);
    table->reloadData();
    table->layoutIfNeeded();
  }
  void TearDown() override {
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  std::shared_ptr<SwipeButtonCell> cell(int row) {
    return std::dynamic_pointer_cast<SwipeButtonCell>(table->cellForRowAtIndexPath({0, row}));
  }
  // The middle of a row in screen coordinates, `dx` from the centre.
  static Point rowPoint(int row, double dx = 0) { return {160 + dx, row * 66.0 + 33}; }

  std::shared_ptr<Window> window;
  std::shared_ptr<TableView> table;
  std::shared_ptr<SwipeRows> rows;
};

TEST_F(SwipeButtonCellTest, OpeningUncoversTheRightButtonsAndATapReportsItsIndex) {
  auto c = cell(0);
  ASSERT_TRUE(c);
  ASSERT_TRUE(ut::simulateSwipeOpen(*c));
  EXPECT_EQ(c->cellState(), SwipeButtonCellTestState::Right);
  EXPECT_EQ(rows->events, (std::vector<std::string>{"state 0 2"}));
  c->layoutIfNeeded();
  // Two buttons of 90 slide the content left by 180, and the strip behind it starts at 320 - 180 =
  // 140.
  EXPECT_EQ(c->contentView()->frame().x(), -180);
  EXPECT_FALSE(c->rightUtilityButtonsView()->isHidden());
  EXPECT_EQ(c->rightUtilityButtonsView()->frame(), Rect(140, 0, 180, 66));
  EXPECT_EQ(c->rightUtilityButtons()[1]->frame(), Rect(90, 0, 90, 66));

  // New buttons while open: the content moves to their width.
  auto kept = c->rightUtilityButtons();
  c->setRightUtilityButtons({kept[1]});
  c->layoutIfNeeded();
  EXPECT_EQ(c->contentView()->frame().x(), -90);
  c->setRightUtilityButtons({kept[0], kept[1], SwipeButtonCell::utilityButtonWithColorTitle(Color::blueColor(), "更多")});
  c->layoutIfNeeded();
  EXPECT_EQ(c->contentView()->frame().x(), -270);
  EXPECT_EQ(c->rightUtilityButtonsView()->frame(), Rect(50, 0, 270, 66));

  rows->events.clear();
  // kept[1] stood at 0 while it was alone and is at 1 again now; the report must follow the
  // current list.
  t::tap(c->rightUtilityButtons()[1]);
  EXPECT_EQ(rows->events, (std::vector<std::string>{"right 0 1"}));
  EXPECT_TRUE(rows->selected.empty());
}

TEST_F(SwipeButtonCellTest, ADragThroughTheTouchPathOpensAndAShortOneSpringsBack) {
  t::drag(rowPoint(2, 100), rowPoint(2, -20));  // 120 of 180 points
  auto c = cell(2);
  EXPECT_EQ(c->cellState(), SwipeButtonCellTestState::Right);
  EXPECT_EQ(c->swipeOffset(), 180);
  EXPECT_EQ(table->contentOffset().y, 0);
  EXPECT_TRUE(table->isScrollEnabled());  // held only while the row slid

  t::drag(rowPoint(3, 100), rowPoint(3, 40));  // 60: less than half
  EXPECT_EQ(cell(3)->cellState(), SwipeButtonCellTestState::Center);
  EXPECT_EQ(cell(3)->swipeOffset(), 0);

  // A drag to the right on a row without left buttons moves nothing.
  t::drag(rowPoint(4, -100), rowPoint(4, 100));
  EXPECT_EQ(cell(4)->cellState(), SwipeButtonCellTestState::Center);
  // Row 1 has one on the left.
  t::drag(rowPoint(1, -100), rowPoint(1, 0));
  // The one left button is 90 wide and the drag covered 100, so the row opens fully and the
  // content rests at 90, moved to the right.
  EXPECT_EQ(cell(1)->cellState(), SwipeButtonCellTestState::Left);
  EXPECT_EQ(cell(1)->contentView()->frame().x(), 90);
  EXPECT_TRUE(rows->selected.empty());
}

TEST_F(SwipeButtonCellTest, UpAndDownStillScrollsTheTable) {
  // Up by three rows, 198 points with no sideways part, so the table takes the drag and no row
  // slides.
  t::drag(rowPoint(5), rowPoint(2), 0.3, 10);
  EXPECT_GT(table->contentOffset().y, 0);
  for (auto& c : table->visibleCells())
    EXPECT_EQ(std::static_pointer_cast<SwipeButtonCell>(c)->cellState(), SwipeButtonCellTestState::Center);
}

TEST_F(SwipeButtonCellTest, OpeningOneClosesTheOthersOnlyWhenTheDelegateSaysSo) {
  struct Case {
    bool closeOthers;
    SwipeButtonCellTestState firstAfter;
  } cases[] = {{true, SwipeButtonCellTestState::Center}, {false, SwipeButtonCellTestState::Right}};
  for (const auto& k : cases) {
    rows->closeOthers = k.closeOthers;
    ASSERT_TRUE(ut::simulateSwipeOpen(*cell(0)));
    t::drag(rowPoint(3, 100), rowPoint(3, -20));
    EXPECT_EQ(cell(3)->cellState(), SwipeButtonCellTestState::Right);
    EXPECT_EQ(cell(0)->cellState(), k.firstAfter) << k.closeOthers;
    // Shuts both rows, so that the next case starts from closed ones whichever way this one ended.
    cell(0)->hideUtilityButtonsAnimated(false);
    cell(3)->hideUtilityButtonsAnimated(false);
  }
}

TEST_F(SwipeButtonCellTest, ARefusedRowNeitherOpensNorDrags) {
  rows->lockedRow = 2;
  EXPECT_FALSE(ut::simulateSwipeOpen(*cell(2)));
  // 160 points, well past the half at 90, so the distance would open the row if the delegate
  // allowed it.
  t::drag(rowPoint(2, 100), rowPoint(2, -60));
  EXPECT_EQ(cell(2)->cellState(), SwipeButtonCellTestState::Center);
  EXPECT_EQ(cell(2)->swipeOffset(), 0);
  EXPECT_TRUE(rows->events.empty());
  // A cell without buttons on that side cannot open either.
  cell(3)->setRightUtilityButtons({});
  EXPECT_FALSE(ut::simulateSwipeOpen(*cell(3)));
}

TEST_F(SwipeButtonCellTest, ATapOnAnOpenRowClosesItInsteadOfSelecting) {
  ASSERT_TRUE(ut::simulateSwipeOpen(*cell(1)));
  // At x = 60 this still lands on the content, which covers 0 to 140 once it has moved 180 to the
  // left.
  t::tap(rowPoint(1, -100));
  advance(0.5);
  EXPECT_EQ(cell(1)->cellState(), SwipeButtonCellTestState::Center);
  EXPECT_TRUE(rows->selected.empty());
  // Closed, a tap selects again.
  t::tap(rowPoint(1, -100));
  advance(0.5);
  EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 1}}));
}

TEST_F(SwipeButtonCellTest, AReusedCellComesBackClosedAndOldButtonsAreIgnored) {
  auto c = cell(0);
  auto oldButton = c->rightUtilityButtons()[0];
  ASSERT_TRUE(ut::simulateSwipeOpen(*c));
  // Drops the event from the opening, so the check below sees what the reset alone would send.
  rows->events.clear();
  c->prepareForReuse();
  EXPECT_EQ(c->cellState(), SwipeButtonCellTestState::Center);
  EXPECT_TRUE(c->rightUtilityButtonsView()->isHidden());
  EXPECT_TRUE(rows->events.empty());
  // The row's buttons were rebuilt; the old one no longer reaches the delegate.
  table->reloadData();
  table->layoutIfNeeded();
  // The test's own pointer keeps the replaced button alive, so its action can be fired directly,
  // without a touch.
  oldButton->sendActionsForControlEvents(kControlEventTouchUpInside);
  EXPECT_TRUE(rows->events.empty());
}

}  // namespace
