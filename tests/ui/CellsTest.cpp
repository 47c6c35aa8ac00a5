/*
 * Covers table cells, selection marks and small text widgets, mostly by setting a frame or a state
 * and reading back the geometry or picture that results. The fixture writes a chosen and an
 * unchosen picture for both animated marks, so a test can tell the states apart by image. Only the
 * animation test uses the manual clock; the others read their results directly after the call or
 * after a layout. Picture checks compare image pointers, so they need Image::imageNamed to return
 * the same object for the same name.
 */
#include "UiTestSupport.h"

#include "dazarur_common/Classes/Views/JXBlueStyleCell.h"
#include "dazarur_common/Classes/Views/JXRoundSelectStateView.h"
#include "dazarur_common/Classes/Views/JXSelectStateView.h"
#include "dazarur_common/Classes/Views/QZCellAdjustForSeven.h"
#include "dazarur_common/Classes/Views/QZGridCellView.h"
#include "dazarur_common/Classes/Views/QZSelectStatueView.h"
#include "dazarur_common/Classes/Views/QZTableViewCell.h"
#include "dazarur_common/Classes/Views/QZUnderLineButton.h"
#include "dazarur_common/Classes/Views/SingleLineScaleLab.h"
#include "dazarur_common/Classes/Views/UILabel+Category.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class CellsTest : public UiTest {
 protected:
  // The marks look these pictures up by name, so they must exist before a mark is created.
  void SetUp() override {
    UiTest::SetUp();
    writePicture("Cell_Selected", 22, 22, 2, Color::blueColor());
    writePicture("Cell_UnSelected", 22, 22, 2, Color::grayColor());
    writePicture("file_img_choose_down", 20, 20, 2, Color::greenColor());
    writePicture("file_img_choose_normal", 20, 20, 2, Color::grayColor());
  }
};

}  // namespace

TEST_F(CellsTest, InsetCellSitsInsideItsRow) {
  auto cell = QZTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "inset");
  // The insets run top, left, bottom, right and are in place before the frame is set. The row's
  // 320 × 60 becomes 320 - 10 - 10 = 300 by 60 - 5 - 5 = 50, moved by (10, 5).
  cell->setContentEdgeInsets({5, 10, 5, 10});
  cell->setFrame({0, 0, 320, 60});
  EXPECT_EQ(cell->frame(), (Rect{10, 5, 300, 50}));
  cell->setContentEdgeInsets({0, 0, 0, 7});
  // Each call insets the row frame it is given, not the result of the last one: only the right
  // inset of 7 applies here, 320 - 7 = 313.
  cell->setFrame({0, 60, 320, 44});
  EXPECT_EQ(cell->frame(), (Rect{0, 60, 313, 44}));
}

TEST_F(CellsTest, SevenCellNarrowsOnNewSystemsOnly) {
  auto cell = QZCellAdjustForSeven::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "seven");
  // Ten points come off each side, 320 - 20 = 300, while the height stays. The branch for older
  // systems is not exercised here.
  cell->setFrame({0, 0, 320, 44});
  // The default device runs a system above 7.
  EXPECT_EQ(cell->frame(), (Rect{10, 0, 300, 44}));
}

TEST_F(CellsTest, BlueStyleCellLayout) {
  auto cell = JXBlueStyleCell::initWithStyleReuseIdentifier(TableViewCellStyle::Value1, "blue");
  cell->setFrame({0, 0, 320, 70});
  cell->textLabel()->setText("邀请同事");
  cell->detailTextLabel()->setText("3");
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->textLabel()->frame().x(), 15);
  // The texts keep 15 points from both edges, 320 - 15 = 305 on the right.
  EXPECT_EQ(cell->detailTextLabel()->frame().maxX(), 305);
  EXPECT_EQ(cell->topLineImageView()->frame(), (Rect{0, 10, 320, 1}));
  // In a row 70 high the lines sit 10 points in from the top and the bottom: the lower one covers
  // 59 to 60. The selected background starts right under the upper line, at 11, and runs to the
  // row's end, 11 + 59 = 70.
  EXPECT_EQ(cell->bottomLineImageView()->frame(), (Rect{0, 59, 320, 1}));
  EXPECT_EQ(cell->selectedBackgroundView()->frame(), (Rect{0, 11, 320, 59}));
  EXPECT_EQ(cell->textLabel()->textColor(), Color(6 / 255.0, 163 / 255.0, 236 / 255.0));
}

TEST_F(CellsTest, CheckMarkChangesItsPictureWhenTheAnimationEnds) {
  // The manual clock must be installed before the animation starts, or its end could not be placed
  // between two advances.
  useManualClock();
  auto mark = JXRoundSelectStateView::initWithFrame({0, 0, 40, 40});
  EXPECT_EQ(mark->selectStateImageView()->bounds().size, (Size{20, 20}));
  EXPECT_EQ(mark->dotImageView()->superview(), mark);
  auto off = Image::imageNamed("file_img_choose_normal.png");
  auto on = Image::imageNamed("file_img_choose_down.png");
  // The picture is swapped by the end of the animation, not by this call. The two advances bracket
  // that moment: still the old picture at 0.29 s, the new one at 0.31 s.
  mark->setSelectedAnimated(true, true);
  EXPECT_EQ(mark->selectStateImageView()->image(), off);
  advance(0.29);
  EXPECT_EQ(mark->selectStateImageView()->image(), off);
  advance(0.02);
  EXPECT_EQ(mark->selectStateImageView()->image(), on);
  EXPECT_EQ(mark->dotImageView()->alpha(), 1);
  // Deselecting switches at once.
  mark->setSelectedAnimated(false, true);
  EXPECT_EQ(mark->selectStateImageView()->image(), off);

  // The square mark's animation runs 3.5 s; its dot stays out of the tree,
  // so a chosen row shows its mark at once rather than after the wait.
  auto square = JXSelectStateView::initWithFrame({0, 0, 40, 40});
  EXPECT_EQ(square->dotImageView()->superview(), nullptr);
  EXPECT_EQ(square->dotImageView()->center(), (Point{5, 20}));
  square->setSelectedAnimated(true, true);
  EXPECT_EQ(square->selectStateImageView()->image(), Image::imageNamed("Cell_Selected"));
  // Running past the 3.5 s shows that the late end of the animation leaves the picture as it was.
  advance(3.6);
  EXPECT_EQ(square->selectStateImageView()->image(), Image::imageNamed("Cell_Selected"));
  EXPECT_EQ(square->dotImageView()->alpha(), 1);
}

TEST_F(CellsTest, DeselectingTwiceShrinksTheDotTwice) {
  auto mark = JXSelectStateView::initWithFrame({0, 0, 40, 40});
  // The shrink is applied on top of the current transform instead of being set outright. Each
  // deselect multiplies the scale by 0.1, so the second call takes 0.01 to 0.001.
  mark->setSelected(false);
  EXPECT_NEAR(mark->dotImageView()->transform().a, 0.01, 1e-12);
  mark->setSelected(false);
  EXPECT_NEAR(mark->dotImageView()->transform().a, 0.001, 1e-12);
  // Selecting resets the transform to identity, which undoes any number of earlier shrinks, and
  // moves the dot to the middle of the 40 × 40 view.
  mark->setSelected(true);
  EXPECT_TRUE(mark->dotImageView()->transform().isIdentity());
  EXPECT_EQ(mark->dotImageView()->center(), (Point{20, 20}));
  EXPECT_EQ(mark->selectStateImageView()->image(), Image::imageNamed("Cell_Selected"));
}

TEST_F(CellsTest, TwoPictureMarkIgnoresOtherStates) {
  writePicture("notSelect", 22, 22);
  writePicture("nowSelect", 22, 22);
  auto mark = QZSelectStatueView::makeDefaultSelectStatueView();
  EXPECT_EQ(mark->frame(), (Rect{0, 0, 22, 22}));
  mark->setViewSelectStatueWith(1);
  auto now = mark->image();
  EXPECT_EQ(now, Image::imageNamed("nowSelect.png"));
  // Only 0 and 1 choose a picture. Other values leave the current one in place, so the image is
  // compared with the one saved before these calls.
  mark->setViewSelectStatueWith(2);
  mark->setViewSelectStatueWith(-1);
  EXPECT_EQ(mark->image(), now);
  mark->setViewSelectStatueWith(0);
  EXPECT_EQ(mark->image(), Image::imageNamed("notSelect.png"));
}

TEST_F(CellsTest, SingleLineLabelReportsItsTextWidth) {
  // Collects each reported width so that both the number of reports and their values can be
  // checked.
  struct Recorder : SingleLineScaleLabDelegate {
    std::vector<float> widths;
    void singleLineScaleLabTextWidth(SingleLineScaleLab&, float w) override { widths.push_back(w); }
  };
  auto label = SingleLineScaleLab::initWithFrame({0, 0, 100, 20});
  label->setFont(Font::systemFontOfSize(10));
  // This text is set before the delegate, and it is not reported later either: only the two texts
  // that follow are counted.
  label->setText("无人听");  // no delegate: nothing to report to
  auto rec = std::make_shared<Recorder>();
  label->setDelegate_(rec);
  label->setText("工作圈");
  label->setText("一二三四五六七八九十一二三四五");
  ASSERT_EQ(rec->widths.size(), 2u);
  // Three characters at 10 points make 30. Fifteen would make 150, but the report stops at the
  // label's width of 100, and the frame itself does not grow.
  EXPECT_EQ(rec->widths[0], 30);
  EXPECT_EQ(rec->widths[1], 100);
  EXPECT_EQ(label->frame(), (Rect{0, 0, 100, 20}));
}

TEST_F(CellsTest, TextAvoidsShowingNull) {
  auto label = Label::init();
  UILabel_Category::setTextAvoidShowNull(*label, platform::Value("张三"));
  EXPECT_EQ(label->text(), "张三");
  UILabel_Category::setTextAvoidShowNull(*label, platform::Value(nullptr));
  EXPECT_EQ(label->text(), "");
  // Puts text back first, so the empty result below must come from the missing value and not from
  // the null before it.
  UILabel_Category::setTextAvoidShowNull(*label, platform::Value("x"));
  UILabel_Category::setTextAvoidShowNull(*label, std::nullopt);
  EXPECT_EQ(label->text(), "");
}

TEST_F(CellsTest, UnderLineSitsOnTheBaseline) {
  auto b = QZUnderLineButton::initWithFrame({0, 0, 100, 30});
  b->setTitleForState("详情", kControlStateNormal);
  b->setTitleColorForState(Color::blueColor(), kControlStateNormal);
  b->layoutIfNeeded();
  // The title's frame is valid only after layout, and the line's ends are derived from it.
  Rect t = b->titleLabel()->frame();
  auto [from, to] = b->underLineEnds();
  // The descender is negative, as in UIKit, so adding it moves up from the bottom of the title to
  // the baseline: a bottom of 24 and a descender of -3 would give 21.
  EXPECT_EQ(from, (Point{t.x(), t.maxY() + b->titleLabel()->font().descender()}));
  EXPECT_EQ(to.x - from.x, t.width());
  b->setLineSpace(2);
  EXPECT_EQ(b->underLineEnds().first.y, from.y + 2);

  auto empty = QZUnderLineButton::initWithFrame({0, 0, 100, 30});
  empty->setTitleForState("", kControlStateNormal);
  empty->layoutIfNeeded();
  auto ends = empty->underLineEnds();
  // An empty title has no width, so the line shrinks to a point instead of spanning the button.
  EXPECT_EQ(ends.first.x, ends.second.x);

  auto grid = QZGridCellView::initWithFrame({0, 0, 60, 60});
  // Nothing is asserted about these two; the test only needs them to run on a freshly made view.
  grid->changedToEdited();
  grid->recoveredFromEdited();
}
