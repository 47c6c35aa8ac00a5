/*
 * Checks the free functions that move, measure, search and restack views, using small trees built
 * in each test. Expected frames are worked out from the values set just before, so the steps
 * within a test build on one another and cannot be reordered freely. Stacking is checked by giving
 * siblings numbered tags and reading them back in subview order, where the last one is in front.
 */
#include "UiTestSupport.h"

#include "dazarur_common/Classes/View/UIView+Addtions.h"
#include "dazarur_common/Classes/View/UIView+Hierarchy.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace platform::ui;
namespace A = UIView_Addtions;
namespace H = UIView_Hierarchy;

namespace {
class ViewHelpersTest : public UiTest {};

std::vector<int> tags(const std::shared_ptr<View>& v) {
  std::vector<int> out;
  for (auto& s : v->subviews()) out.push_back(s->tag());
  return out;
}
}  // namespace

TEST_F(ViewHelpersTest, EdgeSettersKeepTheOtherFrameValues) {
  auto v = View::initWithFrame({5, 6, 30, 20});
  // The edge setters move the view and keep its size: right 100 less width 30 gives x = 70, and
  // bottom 100 less height 20 gives y = 80.
  A::setRight(*v, 100);
  EXPECT_EQ(v->frame(), (Rect{70, 6, 30, 20}));
  A::setBottom(*v, 100);
  EXPECT_EQ(v->frame(), (Rect{70, 80, 30, 20}));
  A::setCenterX(*v, 10);
  // The vertical centre stays at 80 + 20 / 2 = 90 while x changes.
  EXPECT_EQ(v->center(), (Point{10, 90}));
  A::setWidth(*v, 40);
  A::setHeight(*v, 10);
  EXPECT_EQ(A::size(*v), (Size{40, 10}));
  A::setOrigin(*v, {1, 2});
  EXPECT_EQ(v->frame(), (Rect{1, 2, 40, 10}));
  EXPECT_EQ(A::right(*v), 41);
  EXPECT_EQ(A::bottom(*v), 12);
}

TEST_F(ViewHelpersTest, ScreenPositionsSumTheFramesUpToTheRoot) {
  auto root = View::initWithFrame({0, 0, 320, 480});
  auto middle = View::initWithFrame({5, 7, 200, 200});
  auto leaf = View::initWithFrame({10, 20, 5, 5});
  root->addSubview(middle);
  middle->addSubview(leaf);
  // Adds the x of each frame up to the root: 10 + 5 + 0 = 15, and likewise 20 + 7 + 0 = 27 for y.
  EXPECT_EQ(A::ttScreenX(*leaf), 15);
  EXPECT_EQ(A::ttScreenY(*leaf), 27);
  EXPECT_EQ(A::screenFrame(*leaf), (Rect{15, 27, 5, 5}));
}

TEST_F(ViewHelpersTest, FindsViewsByClassDownAndUp) {
  auto root = View::init();
  auto plain = View::init();
  auto label = Label::init();
  auto deeper = Label::init();
  root->addSubview(plain);
  plain->addSubview(deeper);
  root->addSubview(label);
  EXPECT_EQ(A::descendantOrSelfWithClass<View>(root), root);
  // Depth first: the label inside the first subview comes before the later one.
  EXPECT_EQ(A::descendantOrSelfWithClass<Label>(root), deeper);
  EXPECT_EQ(A::ancestorOrSelfWithClass<Label>(deeper), deeper);
  // The search upwards looks at the view and its ancestors only, so the label below plain is not
  // found.
  EXPECT_EQ(A::ancestorOrSelfWithClass<Label>(plain), nullptr);
  A::removeAllSubviews(*root);
  EXPECT_TRUE(root->subviews().empty());
}

TEST_F(ViewHelpersTest, BorderViewLinesFollowTheGivenFrame) {
  auto v = A::borderView();
  // The frame is set after the lines were made, so they have to follow the resize. Bottom and
  // right keep their thickness of 1 and move to 44 - 1 = 43 and 320 - 1 = 319.
  v->setFrame({0, 0, 320, 44});
  auto lines = v->subviews();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]->frame(), (Rect{0, 0, 320, 0.5}));   // top
  EXPECT_EQ(lines[1]->frame(), (Rect{0, 43, 320, 1}));    // bottom
  EXPECT_EQ(lines[2]->frame(), (Rect{0, 0, 0.5, 44}));    // left
  EXPECT_EQ(lines[3]->frame(), (Rect{319, 0, 1, 44}));    // right
  EXPECT_EQ(v->backgroundColor(), Color(250 / 255.0, 250 / 255.0, 250 / 255.0));
  EXPECT_EQ(lines[0]->backgroundColor(), Color(203 / 255.0, 203 / 255.0, 203 / 255.0));
  EXPECT_EQ(A::strokeCellSeparatorBgView()->subviews().size(), 3u);
  EXPECT_EQ(A::noTopAndBottomView()->subviews().size(), 2u);
}

TEST_F(ViewHelpersTest, StackingOrderHelpers) {
  auto root = View::init();
  std::vector<std::shared_ptr<View>> v;
  for (int i = 0; i < 4; ++i) {
    v.push_back(View::init());
    v.back()->setTag(i);
    root->addSubview(v.back());
  }
  // Only the two named views trade places; the sibling between them keeps its index.
  H::swapDepthsWithView(*v[0], v[2]);
  EXPECT_EQ(tags(root), (std::vector<int>{2, 1, 0, 3}));
  H::swapDepthsWithView(*v[0], v[2]);
  EXPECT_EQ(tags(root), (std::vector<int>{0, 1, 2, 3}));
  H::bringOneLevelUp(*v[1]);
  EXPECT_EQ(tags(root), (std::vector<int>{0, 2, 1, 3}));
  H::sendOneLevelDown(*v[1]);
  EXPECT_EQ(tags(root), (std::vector<int>{0, 1, 2, 3}));
  // No partner at the ends: nothing moves.
  H::bringOneLevelUp(*v[3]);
  H::sendOneLevelDown(*v[0]);
  EXPECT_EQ(tags(root), (std::vector<int>{0, 1, 2, 3}));
  // Moving view 0 to the front gives 1, 2, 3, 0, and moving view 3 to the back then gives 3, 1, 2,
  // 0.
  H::bringToFront(*v[0]);
  H::sentToBack(*v[3]);
  EXPECT_EQ(tags(root), (std::vector<int>{3, 1, 2, 0}));
  EXPECT_TRUE(H::isInFront(*v[0]));
  EXPECT_TRUE(H::isAtBack(*v[3]));
  EXPECT_EQ(H::getSubviewIndex(*v[2]), 2);
  auto loose = View::init();
  EXPECT_FALSE(H::isInFront(*loose));
  EXPECT_FALSE(H::isAtBack(*loose));
  // A view without a parent also reports index 0, so 0 alone does not prove that a view is at the
  // back.
  EXPECT_EQ(H::getSubviewIndex(*loose), 0);
}
