/*
 * Checks buttons, table cells and view snapshots from the outside: set properties, force a layout,
 * then compare frames or pixels with numbers worked out by hand. Frames are read after
 * layoutIfNeeded, because the setters before it change what the layout depends on. The last test
 * renders a small view tree into an image and samples single pixels to tell which view was drawn
 * there.
 */
#include "platform/ui/Button.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TableViewCell.h"

#include "support/PlatformTest.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::ui;

namespace {
class ControlsTest : public PlatformTest {};
}  // namespace

TEST_F(ControlsTest, ButtonStatesFallBackToNormal) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->setTitleForState("确定", kControlStateNormal);
  b->setTitleForState("按下", kControlStateHighlighted);
  // No colour is set for the highlighted state, so the red seen while highlighted below is the
  // fallback to normal.
  b->setTitleColorForState(Color::redColor(), kControlStateNormal);
  EXPECT_EQ(b->currentTitle(), "确定");
  b->setHighlighted(true);
  EXPECT_EQ(b->currentTitle(), "按下");
  EXPECT_EQ(b->currentTitleColor(), Color::redColor());
  EXPECT_EQ(b->titleLabel()->text(), "按下");
  b->setHighlighted(false);
  b->setSelected(true);
  // The comparison is exact, so the highlight has to be cleared first or its bit would be in the
  // state too. No title is set for selected, hence the normal one.
  EXPECT_EQ(b->state(), kControlStateSelected);
  EXPECT_EQ(b->currentTitle(), "确定");
}

TEST_F(ControlsTest, ButtonCentresImageAndTitleTogether) {
  auto b = Button::initWithFrame({0, 0, 200, 40});
  b->setImageForState(Image::imageWithColorSize(Color::redColor(), {20, 20}, 2), kControlStateNormal);
  b->setTitleForState("发送", kControlStateNormal);  // 30 wide at 15 points
  b->layoutIfNeeded();
  // Image and title are centred as one block: 20 + 30 = 50 wide, so it starts at (200 - 50) / 2 =
  // 75 and the title follows at 95. Vertically each is centred alone, at (40 - 20) / 2 = 10 and
  // (40 - 18) / 2 = 11.
  EXPECT_EQ(b->imageView()->frame(), (Rect{75, 10, 20, 20}));
  EXPECT_EQ(b->titleLabel()->frame(), (Rect{95, 11, 30, 18}));
  b->setContentEdgeInsets({0, 20, 0, 0});
  b->setTitleEdgeInsets({0, 10, 0, 0});
  b->layoutIfNeeded();
  // The left content inset leaves 180 points starting at 20, so the block begins at 20 + (180 -
  // 50) / 2 = 85.
  EXPECT_EQ(b->imageView()->frame().x(), 85);
  // Without its own inset the title would start at 85 + 20 = 105. A left inset of 10 on centred
  // content moves it by half, 5 points.
  EXPECT_EQ(b->titleLabel()->frame().x(), 110);
  // The fitting width is 20 of content inset + 20 of image + 30 of title; the title inset adds
  // nothing. The height is that of the taller part, the image.
  EXPECT_EQ(b->sizeThatFits({}), (Size{70, 20}));
}

TEST_F(ControlsTest, CellPlacesImageAndTextAndHighlightsLabels) {
  auto cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Subtitle, "row");
  cell->setFrame({0, 0, 320, 60});
  cell->imageView()->setImage(Image::imageWithColorSize(Color::blueColor(), {40, 40}, 2));
  cell->textLabel()->setText("张三");
  cell->detailTextLabel()->setText("研发部");
  cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
  cell->layoutIfNeeded();
  // The disclosure indicator takes 33 points from the right of the content view.
  EXPECT_EQ(cell->contentView()->frame(), (Rect{0, 0, 320 - 33, 60}));
  EXPECT_EQ(cell->imageView()->frame(), (Rect{15, 10, 40, 40}));
  // Text starts after the image and a second 15 point margin: 15 + 40 + 15.
  EXPECT_EQ(cell->textLabel()->frame().x(), 70);
  // The two lines may touch; half a point is left for rounding.
  EXPECT_LT(cell->textLabel()->frame().maxY(), cell->detailTextLabel()->frame().y() + 0.5);
  cell->setSelected(true);
  EXPECT_TRUE(cell->textLabel()->isHighlighted());
  EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
  // Called while the cell is still selected, to show that reuse clears the highlight a selection
  // left on the labels.
  cell->prepareForReuse();
  EXPECT_FALSE(cell->textLabel()->isHighlighted());
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->setSelected(true);
  EXPECT_FALSE(cell->textLabel()->isHighlighted());
}

TEST_F(ControlsTest, SnapshotDrawsBackgroundsBordersAndSubviews) {
  auto root = View::initWithFrame({0, 0, 100, 50});
  root->setBackgroundColor(Color::whiteColor());
  auto box = View::initWithFrame({10, 10, 20, 20});
  box->setBackgroundColor(Color::redColor());
  box->layer()->setBorderWidth(2);
  box->layer()->setBorderColor(Color::blueColor());
  root->addSubview(box);
  auto hidden = View::initWithFrame({50, 10, 20, 20});
  hidden->setBackgroundColor(Color::greenColor());
  hidden->setHidden(true);
  root->addSubview(hidden);
  auto label = Label::initWithFrame({40, 0, 60, 50});
  label->setText("你好");
  root->addSubview(label);
  // At scale 1 a pixel has the same coordinates as the point it shows, so the samples below can
  // use view coordinates.
  auto img = snapshotView(root, 1);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixelWidth(), 100);
  uint8_t c[4];
  img->rgbaAt(20, 20, c);
  EXPECT_EQ(c[0], 255);
  img->rgbaAt(10, 20, c);  // the border
  // The border lies inside the box's frame, over its left edge at x = 10. The red fill would give
  // 0 in the blue channel.
  EXPECT_EQ(c[2], 255);
  img->rgbaAt(60, 45, c);  // below the text, where the hidden view would be white anyway
  EXPECT_EQ(c[1], 255);
  // This point is inside the hidden view's frame; had its green been drawn, the red channel would
  // be 0.
  img->rgbaAt(55, 15, c);
  EXPECT_EQ(c[0], 255);  // hidden view not drawn: white
  auto path = platform::testing::saveSnapshot(root, "boxes");
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::exists(path));
}
