/*
 * Drives the value controls through setters, taps and drags and checks their state, geometry and
 * events. Where touches matter, the fixture's shown window holds the control, so a tap at window
 * coordinates has to find its way to it, and a listener notes what the control shows at the moment
 * its action runs. Setters are expected to change state without reaching that listener. The tests
 * of clamping, segment edits, the spinner and the toolbar leave the window out and read values or
 * frames straight from the view.
 */
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::ui;
using platform::testing::tap;

namespace {

// Counts a control's value-changed events and remembers what the control
// showed when each arrived.
struct ValueControlsTestListener {
  int changes = 0;
  std::vector<int> seen;
  // The action captures this listener by address, so the listener must stay in place while the
  // control can still send events. Without read, events are counted but seen stays empty.
  void attach(Control& c, std::function<int(Control&)> read = {}) {
    c.addActionForControlEvents(nullptr, [this, read](Control& sender) {
      ++changes;
      if (read) seen.push_back(read(sender));
    }, kControlEventValueChanged, "valueChanged:");
  }
};

// Controls in a shown window, so taps arrive as real touches.
class ValueControlsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
    window = Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  std::shared_ptr<Window> window;
};

}  // namespace

TEST_F(ValueControlsTest, SwitchKeepsItsSizeAndOnlyATapSendsValueChanged) {
  auto s = Switch::initWithFrame({100, 100, 200, 90});
  // The origin is kept and the requested 200 by 90 is replaced by the switch's own 51 by 31.
  EXPECT_EQ(s->frame(), (Rect{100, 100, 51, 31}));
  window->addSubview(s);
  ValueControlsTestListener l;
  l.attach(*s, [](Control& c) { return static_cast<Switch&>(c).isOn(); });

  s->setOnAnimated(true, true);
  EXPECT_TRUE(s->isOn());
  EXPECT_EQ(l.changes, 0) << "setting from code is silent";

  tap(s);
  EXPECT_FALSE(s->isOn());
  tap(s);
  // The bool from isOn is stored as an int. The switch was set on first, so the two taps give 0
  // and then 1.
  EXPECT_EQ(l.seen, (std::vector<int>{0, 1})) << "the action reads the new state";

  s->setEnabled(false);
  tap(s);
  EXPECT_TRUE(s->isOn());
  EXPECT_EQ(l.changes, 2);
}

TEST_F(ValueControlsTest, PageControlTapsMoveOnePageWithinTheEnds) {
  auto pc = PageControl::initWithFrame({60, 300, 200, 37});
  window->addSubview(pc);
  pc->setNumberOfPages(3);
  ValueControlsTestListener l;
  l.attach(*pc, [](Control& c) { return static_cast<PageControl&>(c).currentPage(); });

  // The control spans x 60 to 260 in the window, with its middle at 160, so 80 lies in the left
  // half and 240 in the right.
  const Point left{80, 318}, right{240, 318};
  tap(right);
  tap(right);
  tap(right);  // already on the last page: nothing
  tap(left);
  EXPECT_EQ(l.seen, (std::vector<int>{1, 2, 1}));

  // Dots: image views 7 wide every 16 points, centred; the current one differs.
  View::runLayoutPass();
  ASSERT_EQ(pc->dots().size(), 3u);
  // Three dots and two gaps take 3 * 7 + 2 * 9 = 39 points, so the row starts 19.5 left of the
  // control's middle at 100. Vertically, (37 - 7) / 2 gives 15.
  EXPECT_EQ(pc->dots()[0]->frame(), (Rect{100 - 19.5, 15, 7, 7}));
  EXPECT_EQ(pc->dots()[1]->frame().x() - pc->dots()[0]->frame().x(), 16);
  EXPECT_NE(pc->dots()[1]->image(), pc->dots()[0]->image());
  EXPECT_EQ(pc->dots()[0]->image(), pc->dots()[2]->image());
  EXPECT_EQ(pc->sizeForNumberOfPages(5), (Size{5 * 7 + 4 * 9, 37}));

  // Pages count from 0, so with three pages 9 becomes 2. Shrinking to two pages pulls the current
  // page down to 1, and a negative count is taken as 0 pages with page 0 current, not -1.
  pc->setCurrentPage(9);
  EXPECT_EQ(pc->currentPage(), 2) << "clamped";
  pc->setNumberOfPages(2);
  EXPECT_EQ(pc->currentPage(), 1);
  pc->setNumberOfPages(-4);
  EXPECT_EQ(pc->numberOfPages(), 0);
  EXPECT_EQ(pc->currentPage(), 0);
}

TEST_F(ValueControlsTest, PageControlHidesItsDotForASinglePageAndCanDeferTheDisplay) {
  auto pc = PageControl::initWithFrame({0, 300, 320, 37});
  window->addSubview(pc);
  pc->setHidesForSinglePage(true);
  pc->setNumberOfPages(1);
  // The single dot still exists in dots() and is merely hidden, so it can be indexed here.
  EXPECT_TRUE(pc->dots()[0]->isHidden());
  EXPECT_FALSE(pc->isHidden()) << "the owner's hidden flag is its own";
  pc->setNumberOfPages(2);
  EXPECT_FALSE(pc->dots()[0]->isHidden());

  pc->setDefersCurrentPageDisplay(true);
  // Page 0 is current, so this is the image of the current dot. The tap moves currentPage at once,
  // but dot 0 keeps this image until updateCurrentPageDisplay is called.
  auto first = pc->dots()[0]->image();
  tap(Point{300, 318});
  EXPECT_EQ(pc->currentPage(), 1);
  EXPECT_EQ(pc->dots()[0]->image(), first) << "the dots wait";
  pc->updateCurrentPageDisplay();
  EXPECT_NE(pc->dots()[0]->image(), first);
}

TEST_F(ValueControlsTest, SegmentedControlSelectsByTapAndSkipsDisabledSegments) {
  auto seg = SegmentedControl::initWithItems({"全部", "未读", "已读"});
  seg->setFrame({10, 200, 300, 29});
  window->addSubview(seg);
  seg->setSelectedSegmentIndex(0);
  ValueControlsTestListener l;
  l.attach(*seg, [](Control& c) { return static_cast<SegmentedControl&>(c).selectedSegmentIndex(); });
  EXPECT_EQ(l.changes, 0) << "setting from code is silent";
  // Three segments share 300 points, 100 each, in the control's own coordinates. The taps below
  // are in window coordinates, 10 further right: 160 is 150 inside the control and hits segment 1,
  // 260 is 250 and hits segment 2.
  EXPECT_EQ(seg->rectForSegmentAtIndex(1), (Rect{100, 0, 100, 29}));

  seg->setEnabledForSegmentAtIndex(false, 2);
  tap(Point{160, 210});  // segment 1
  tap(Point{160, 210});  // again: no change
  tap(Point{260, 210});  // disabled
  EXPECT_EQ(l.seen, (std::vector<int>{1}));
  EXPECT_EQ(seg->selectedSegmentIndex(), 1);

  // Momentary: the action sees the tapped segment, the control none after.
  seg->setMomentary(true);
  // Window x 60 is 50 inside the control, segment 0. Both taps report it, because the selection is
  // cleared after the first and the second therefore counts as a change again.
  tap(Point{60, 210});
  tap(Point{60, 210});
  EXPECT_EQ(l.seen, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(seg->selectedSegmentIndex(), kSegmentedControlNoSegment);

  seg->setSelectedSegmentIndex(7);
  EXPECT_EQ(seg->selectedSegmentIndex(), kSegmentedControlNoSegment);
  EXPECT_TRUE(logs().contains("no segment 7"));
}

TEST_F(ValueControlsTest, SegmentEditsKeepTheSelectionOnItsSegment) {
  auto seg = SegmentedControl::initWithItems({"甲", "乙"});
  seg->setSelectedSegmentIndex(1);
  // Inserting in front of the selected segment moves its index from 1 to 2, so the selection
  // follows the segment and not the number.
  seg->insertSegmentWithTitleAtIndexAnimated("丙", 0, false);
  EXPECT_EQ(seg->selectedSegmentIndex(), 2);
  EXPECT_EQ(seg->titleForSegmentAtIndex(2), "乙");
  seg->insertSegmentWithTitleAtIndexAnimated("丁", 99, false);
  EXPECT_EQ(seg->titleForSegmentAtIndex(3), "丁") << "an index past the end appends";
  // Index 2 is the selected segment. Its removal clears the selection instead of passing it to a
  // neighbour.
  seg->removeSegmentAtIndexAnimated(2, false);
  EXPECT_EQ(seg->selectedSegmentIndex(), kSegmentedControlNoSegment);
  EXPECT_EQ(seg->numberOfSegments(), 3);
  // A fixed width leaves the rest to the others.
  seg->setFrame({0, 0, 200, 29});
  // Of 200 points 80 are fixed, and the other two segments get (200 - 80) / 2 = 60 each. Segment 2
  // therefore starts at 140, and x 150 falls into it.
  seg->setWidthForSegmentAtIndex(80, 0);
  EXPECT_EQ(seg->rectForSegmentAtIndex(1), (Rect{80, 0, 60, 29}));
  EXPECT_EQ(seg->segmentAtPoint({150, 10}), 2);
}

TEST_F(ValueControlsTest, ProgressIsClampedToTheUnitRange) {
  auto p = ProgressView::initWithProgressViewStyle(ProgressViewStyle::Bar);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The order of the rows matters, since one view runs through them all. A value that is not
  // finite leaves the previous one standing: NaN comes after 1 and expects 1, infinity comes after
  // 0 and expects 0.
  const struct {
    double set, expected;
  } cases[] = {{0.25, 0.25}, {-0.5, 0}, {1.7, 1}, {1, 1}, {nan, 1}, {0, 0},
               {std::numeric_limits<double>::infinity(), 0}};
  for (auto& c : cases) {
    p->setProgressAnimated(c.set, true);
    EXPECT_DOUBLE_EQ(p->progress(), c.expected) << "set " << c.set;
  }
  EXPECT_EQ(logs().count("not a finite number"), 2u);
  EXPECT_EQ(p->sizeThatFits({120, 50}), (Size{120, 2}));
}

TEST_F(ValueControlsTest, SliderClampsItsValueAndItsRange) {
  auto s = Slider::initWithFrame({0, 0, 200, 31});
  const struct {
    double min, max, set, value, expectedMin, expectedMax;
  } cases[] = {
      {0, 1, 0.5, 0.5, 0, 1},       {0, 1, 3, 1, 0, 1},       {0, 1, -2, 0, 0, 1},
      {10, 20, 15, 15, 10, 20},     {5, 2, 3, 5, 5, 5},       // a minimum above the maximum lifts it
      {-1, 1, 0, 0, -1, 1},
  };
  for (auto& c : cases) {
    // The slider is shared by the rows, so the range goes back to 0..1 first. Then the maximum is
    // set before the minimum: in the row 5, 2 the minimum of 5 lifts the maximum from 2 to 5, and
    // the value 3 is clamped to 5. The other order would end at 2..2.
    s->setMinimumValue(0);
    s->setMaximumValue(1);
    s->setMaximumValue(c.max);
    s->setMinimumValue(c.min);
    s->setValue(c.set);
    EXPECT_DOUBLE_EQ(s->value(), c.value) << c.min << ".." << c.max << " set " << c.set;
    EXPECT_DOUBLE_EQ(s->minimumValue(), c.expectedMin);
    EXPECT_DOUBLE_EQ(s->maximumValue(), c.expectedMax);
  }
  // The last row left the range at -1..1 with value 0, so this maximum pulls both the minimum and
  // the value down to -3.
  s->setMaximumValue(-3);
  EXPECT_DOUBLE_EQ(s->minimumValue(), -3) << "a maximum below the minimum lowers it";
  EXPECT_DOUBLE_EQ(s->value(), -3);
}

TEST_F(ValueControlsTest, SliderFollowsTheDraggedThumb) {
  auto s = Slider::initWithFrame({20, 100, 228, 31});  // the thumb travels 200 points
  window->addSubview(s);
  ValueControlsTestListener l;
  l.attach(*s);
  // From the thumb at value 0 (centre x 34 on screen) to 3/4 of the way.
  platform::testing::drag({34, 115}, {184, 115}, 0.3, 5);
  // The thumb moved 184 - 34 = 150 of its 200 points of travel, which is 0.75 of the range 0..1.
  EXPECT_NEAR(s->value(), 0.75, 1e-9);
  EXPECT_EQ(l.changes, 5) << "continuous: one per move";

  s->setContinuous(false);
  platform::testing::drag({184, 115}, {500, 115}, 0.3, 5);
  EXPECT_DOUBLE_EQ(s->value(), 1) << "past the end stops at the maximum";
  EXPECT_EQ(l.changes, 6) << "once, at the release";

  // A drag that does not start on the thumb moves nothing.
  platform::testing::drag({40, 115}, {100, 115}, 0.3, 5);
  // At value 1 the thumb's centre is at x 34 + 200 = 234, far from the drag's start at 40.
  EXPECT_DOUBLE_EQ(s->value(), 1);
}

TEST_F(ValueControlsTest, ActivityIndicatorHidesWhileStopped) {
  auto a = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  EXPECT_EQ(a->frame().size, (Size{20, 20}));
  EXPECT_TRUE(a->isHidden()) << "a new spinner is stopped";
  a->startAnimating();
  EXPECT_TRUE(a->isAnimating());
  EXPECT_FALSE(a->isHidden());
  a->stopAnimating();
  EXPECT_TRUE(a->isHidden());

  // The spinner is stopped here, and clearing the flag must show it at once, without another start
  // or stop.
  a->setHidesWhenStopped(false);
  EXPECT_FALSE(a->isHidden());
  a->startAnimating();
  a->stopAnimating();
  EXPECT_FALSE(a->isHidden());

  a->setCenter({100, 100});
  a->setActivityIndicatorViewStyle(ActivityIndicatorViewStyle::WhiteLarge);
  // The centre stays at 100, so the origin is 100 - 37 / 2 = 81.5.
  EXPECT_EQ(a->frame(), (Rect{81.5, 81.5, 37, 37})) << "the large size about the same centre";
}

TEST_F(ValueControlsTest, ToolbarSharesSpareRoomAmongFlexibleSpaces) {
  auto bar = Toolbar::initWithFrame({0, 0, 320, 44});
  auto fixed = [](double w) {
    auto v = View::initWithFrame({0, 0, w, 30});
    return BarButtonItem::initWithCustomView(v);
  };
  auto flex = [] { return BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FlexibleSpace); };
  auto gap = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  gap->setWidth(20);
  auto a = fixed(40), b = fixed(50), c = fixed(60);
  bar->setItems({a, flex(), b, gap, c});
  bar->layoutIfNeeded();
  // The bar keeps 16 points free at either end, and a 30 point view in 44 points of height sits at
  // (44 - 30) / 2 = 7.
  EXPECT_EQ(a->customView()->frame(), (Rect{16, 7, 40, 30}));
  // 288 points of room; 40 + 50 + 20 + 60 used, so the flexible space is 118.
  EXPECT_EQ(b->customView()->frame().x(), 16 + 40 + 118);
  EXPECT_EQ(c->customView()->frame().maxX(), 320 - 16);

  // Without spaces the items sit from the left, 8 apart.
  bar->setItems({a, b});
  bar->layoutIfNeeded();
  // The 8 point gap applies to neighbours in a bar without space items. In the layout above, 40 +
  // 118 + 50 + 20 + 60 already fills the 288 points with no such gaps.
  EXPECT_EQ(b->customView()->frame().x(), 16 + 40 + 8);
  EXPECT_EQ(c->customView()->superview(), nullptr) << "items taken off the bar leave it";

  // Made buttons take the tint on a light bar and turn white on a black one.
  auto done = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::Done);
  bar->setItems({flex(), done});
  bar->layoutIfNeeded();
  auto button = std::dynamic_pointer_cast<Button>(done->barView());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->titleColorForState(kControlStateNormal), Color(0, 122 / 255.0, 1));
  EXPECT_EQ(button->frame().maxX(), 320 - 16);
  // The button was fetched before the style changes, so the new colour has to reach that same
  // button, not just a newly made one.
  bar->setBarStyle(BarStyle::Black);
  bar->layoutIfNeeded();
  EXPECT_EQ(button->titleColorForState(kControlStateNormal), Color::whiteColor());
}
