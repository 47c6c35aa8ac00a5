/*
 * Builds a 320 by 568 screen out of the toolkit's controls, saves it as a picture and then checks
 * the parts that have exact answers. The collection view pulls its cells from Tiles, which
 * dequeues a Tile and fills in its colour and number, so the data source's call counter shows how
 * often cells were requested. The picker is given no date, which ties its expected rows to the
 * manual clock set at the start. Grid and picker are checked after the snapshot call, on the same
 * view tree that was drawn.
 */
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Toolbar.h"

#include "support/PlatformTest.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::ui;

namespace {

class ControlsScreenSnapshotTest : public PlatformTest {};

// A rounded tile with its number in the middle.
class Tile : public CollectionViewCell {
 public:
  // Created in didInit, so the data source can set its text straight after dequeuing a cell.
  std::shared_ptr<Label> number;

 protected:
  void didInit() override {
    CollectionViewCell::didInit();
    contentView()->layer()->setCornerRadius(6);
    number = Label::init();
    number->setTextAlignment(TextAlignment::Center);
    number->setTextColor(Color::whiteColor());
    // With no background of its own, the label lets the tile colour of the content view show
    // through.
    number->setBackgroundColor(std::nullopt);
    // The label gets no frame here. The flexible masks stretch it along with the content view,
    // which is how it reaches the 60 by 40 checked at the end.
    number->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    contentView()->addSubview(number);
  }
};

// Eight coloured tiles with their numbers.
struct Tiles : CollectionViewDataSource {
  // Counts cell requests; the test expects one for each of the eight items.
  int calls = 0;
  int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return 8; }
  std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv,
                                                                         const IndexPath& p) override {
    ++calls;
    // The unchecked cast holds because "tile" is registered with the class Tile; registering
    // another class under that name would make it undefined behaviour.
    auto cell = std::static_pointer_cast<Tile>(cv.dequeueReusableCellWithReuseIdentifierForIndexPath("tile", p));
    // Red rises and blue falls by 0.1 a row: row 0 is (0.2, 0.5, 0.9) and row 7 is (0.9, 0.5,
    // 0.2). From row 9 on the values would leave the range 0 to 1.
    cell->contentView()->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(0.2 + 0.1 * p.row, 0.5, 0.9 - 0.1 * p.row, 1));
    cell->number->setText(std::to_string(p.row + 1));
    return cell;
  }
};

std::shared_ptr<Label> caption(const std::string& text, Rect frame) {
  auto l = Label::initWithFrame(frame);
  l->setText(text);
  l->setFont(Font::systemFontOfSize(15));
  return l;
}

}  // namespace

// A settings-like screen with every control of this layer; the PNG is for a
// person to look at.
TEST_F(ControlsScreenSnapshotTest, SettingsScreenWithTheControls) {
  useManualClock(platform::Date(1434077550));  // 2015-06-12 10:52:30 in Shanghai
  auto screen = View::initWithFrame({0, 0, 320, 568});
  screen->setBackgroundColor(Color::groupTableViewBackgroundColor());

  auto bar = Toolbar::initWithFrame({0, 20, 320, 44});
  bar->setBarStyle(BarStyle::Black);
  bar->setItems({BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::Cancel),
                 BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FlexibleSpace),
                 BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::Done)});
  screen->addSubview(bar);

  auto seg = SegmentedControl::initWithItems({"全部", "未读", "已读"});
  seg->setFrame({15, 76, 290, 29});
  // Selecting index 1 and disabling index 2 puts a plain, a selected and a disabled segment side
  // by side in one picture.
  seg->setSelectedSegmentIndex(1);
  seg->setEnabledForSegmentAtIndex(false, 2);
  screen->addSubview(seg);

  screen->addSubview(caption("新消息提醒", {15, 120, 150, 31}));
  auto on = Switch::initWithFrame({254, 120, 0, 0});
  on->setOn(true);
  screen->addSubview(on);
  screen->addSubview(caption("免打扰", {15, 160, 150, 31}));
  screen->addSubview(Switch::initWithFrame({254, 160, 0, 0}));

  auto slider = Slider::initWithFrame({15, 200, 290, 31});
  slider->setValue(0.3);
  screen->addSubview(slider);
  auto progress = ProgressView::initWithFrame({15, 245, 290, 2});
  progress->setProgress(0.6);
  screen->addSubview(progress);

  auto spinner = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  spinner->setCenter({30, 272});
  spinner->startAnimating();
  screen->addSubview(spinner);
  screen->addSubview(caption("正在加载…", {48, 262, 150, 20}));

  auto layout = CollectionViewFlowLayout::init();
  layout->setItemSize({60, 40});
  // The insets leave 300 points across. Five items would fill that with no gap, so four go in a
  // row and the spare 60 points make three gaps of 20: columns start at 10, 90, 170 and 250.
  layout->setSectionInset({5, 10, 5, 10});
  auto tiles = std::make_shared<Tiles>();
  // The height of 100 fits two rows exactly: 5 + 40 + 10 + 40 + 5. A lower grid would hide part of
  // the second row and put the visible cell count at risk.
  auto grid = CollectionView::initWithFrameCollectionViewLayout({0, 290, 320, 100}, layout);
  grid->setBackgroundColor(Color::whiteColor());
  grid->registerClassForCellWithReuseIdentifier<Tile>("tile");
  grid->setDataSource(tiles);
  screen->addSubview(grid);

  auto pages = PageControl::initWithFrame({0, 388, 320, 20});
  pages->setNumberOfPages(4);
  pages->setCurrentPage(1);
  pages->setPageIndicatorTintColor(Color::lightGrayColor());
  pages->setCurrentPageIndicatorTintColor(Color::darkGrayColor());
  screen->addSubview(pages);

  auto picker = DatePicker::initWithFrame({0, 412, 320, 156});
  picker->setBackgroundColor(Color::whiteColor());
  picker->setDatePickerMode(DatePickerMode::Date);
  screen->addSubview(picker);

  auto path = platform::testing::saveSnapshot(screen, "settings");
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(grid->visibleCells().size(), 8u);
  // Section 0, row 5 is the second item of the second row: x is 10 + 60 + 20 = 90 and y is 5 + 40
  // + 10 = 55.
  auto tile = grid->cellForItemAtIndexPath({0, 5});
  // Stops here on a missing cell, since the next lines dereference it.
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->frame(), (Rect{90, 55, 60, 40}));
  EXPECT_EQ(tile->contentView()->frame(), (Rect{0, 0, 60, 40}));
  EXPECT_EQ(tile->contentView()->subviews().back()->frame(), (Rect{0, 0, 60, 40}));
  // The number label is the sole subview, so the line above measured that label, and preparing the
  // cell added it once.
  EXPECT_EQ(tile->contentView()->subviews().size(), 1u);
  // Neither the drawing nor the lookups above made the grid ask for a cell twice.
  EXPECT_EQ(tiles->calls, 8);
  EXPECT_EQ(picker->selectedRowTexts(), (std::vector<std::string>{"2015年", "6月", "12日"}));
}
