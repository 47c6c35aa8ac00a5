// The department row of the organisation chooser's bridge modes.
#include "support/PlatformTest.h"
#include "web/JSBridgeChooseGroupTableViewCell.h"

#include <gtest/gtest.h>

namespace {

// Lays the row out at two widths and checks the frames, then the effect of a head count on the
// name, the report of a button press to the delegate, and the checked state.
class ChooseGroupCellTest : public platform::testing::PlatformTest {};

struct CellDelegate : JSBridgeChooseGroupTableViewCellDelegate {
  int taps = 0;
  void childGroupButtonClickedMessage(JSBridgeChooseGroupTableViewCell&) override { ++taps; }
};

TEST_F(ChooseGroupCellTest, TheRowIsLaidOutAgainstItsWidthAndItsButtonOpensTheChildren) {
  auto cell = JSBridgeChooseGroupTableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default,
                                                                             JSBridgeChooseGroupTableViewCell::kIdentifier);
  // The left edge is fixed while the right side follows the width. At 320 the name runs from 36 to
  // 270, exactly where the 50 wide button begins; at 414 both meet at 364.
  for (double width : {320.0, 414.0}) {
    cell->setFrame({0, 0, width, 65});
    cell->layoutSubviews();
    EXPECT_EQ(cell->selectStateView()->frame(), (platform::ui::Rect{3, 0, 30, 65}));
    EXPECT_EQ(cell->groupLabelOne()->frame(), (platform::ui::Rect{36, 0, width - 86, 65}));
    EXPECT_EQ(cell->actionImageView()->frame(), (platform::ui::Rect{width - 24, 26, 12, 12}));
    EXPECT_EQ(cell->childGroupButton()->frame(), (platform::ui::Rect{width - 50, 0, 50, 65}));
    EXPECT_EQ(cell->bottomLineView()->frame(), (platform::ui::Rect{0, 64, width, 1}));
  }
  EXPECT_EQ(cell->groupLabelOne()->font().pointSize(), 17);
  // The button is the topmost subview, so it gets the touches over the arrow image it covers.
  EXPECT_EQ(cell->contentView()->subviews().back(), cell->childGroupButton());
  // A head count shortens the name, never the other way round.
  cell->countLabel()->setText("12");
  // The name's frame is worked out during layout, so the new count only takes effect after another
  // pass.
  cell->layoutSubviews();
  EXPECT_LT(cell->groupLabelOne()->frame().maxX(), cell->countLabel()->frame().minX());
  auto delegate = std::make_shared<CellDelegate>();
  cell->setDelegate(delegate);
  cell->childGroupButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(delegate->taps, 1);
  cell->setChecked(true);
  EXPECT_TRUE(cell->checked());
  EXPECT_TRUE(cell->selectStateView()->selected());
}

}  // namespace
