/*
 * Checks the view tree from its structure through geometry, layout and hit testing to rendering.
 * Small trees are built from tagged or counting views, changed through one call at a time, and
 * compared by tag order, frame or call count. The last two tests render a 30 point strip of a tall
 * tree and look at its pixels, to show that content reaching beyond its own frame is still drawn
 * there while distant views are left out.
 */
#include "platform/ui/View.h"

#include "platform/ui/ImageRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class ViewTest : public PlatformTest {};

// Lists the tags in subview order, which runs from back to front, so the last tag belongs to the
// frontmost view.
std::vector<int> tagsOf(const std::shared_ptr<View>& v) {
  std::vector<int> tags;
  for (auto& s : v->subviews()) tags.push_back(s->tag());
  return tags;
}

std::shared_ptr<View> tagged(int tag, Rect frame = {}) {
  auto v = View::initWithFrame(frame);
  v->setTag(tag);
  return v;
}

// Several views can share one order list, which then shows the sequence of their layouts. The list
// is not owned and must outlive them; with a null order the view only counts.
struct CountingView : View {
  int layouts = 0;
  std::vector<std::string>* order = nullptr;
  std::string name;
  void layoutSubviews() override {
    ++layouts;
    if (order) order->push_back(name);
  }
};

}  // namespace

TEST_F(ViewTest, HierarchyOrderingOperations) {
  auto root = View::init();
  auto a = tagged(1), b = tagged(2), c = tagged(3);
  root->addSubview(a);
  root->addSubview(b);
  root->insertSubviewAtIndex(c, 0);
  EXPECT_EQ(tagsOf(root), (std::vector<int>{3, 1, 2}));
  root->bringSubviewToFront(c);
  EXPECT_EQ(tagsOf(root), (std::vector<int>{1, 2, 3}));
  root->sendSubviewToBack(b);
  EXPECT_EQ(tagsOf(root), (std::vector<int>{2, 1, 3}));
  // The view is already a subview, so it is moved and not added twice: 2, 1, 3 becomes 1, 3, 2.
  root->insertSubviewAboveSubview(b, c);
  EXPECT_EQ(tagsOf(root), (std::vector<int>{1, 3, 2}));
  root->insertSubviewBelowSubview(b, a);
  EXPECT_EQ(tagsOf(root), (std::vector<int>{2, 1, 3}));
  root->exchangeSubviewAtIndexWithSubviewAtIndex(0, 2);
  EXPECT_EQ(tagsOf(root), (std::vector<int>{3, 1, 2}));
  // Adding an existing subview again moves it to the front.
  root->addSubview(c);
  EXPECT_EQ(tagsOf(root), (std::vector<int>{1, 2, 3}));

  // Moving to another parent takes it out of the first.
  auto other = View::init();
  other->addSubview(a);
  EXPECT_EQ(tagsOf(root), (std::vector<int>{2, 3}));
  EXPECT_EQ(a->superview(), other);

  // A view cannot become its own ancestor's child.
  a->addSubview(other);
  // a is already a child of other, so accepting this would close a loop in the tree. The call is
  // refused and other stays without a superview.
  EXPECT_EQ(other->superview(), nullptr);
}

TEST_F(ViewTest, ViewWithTagSearchesDepthFirstIncludingSelf) {
  auto root = tagged(7);
  // Two views carry tag 5. The nested one must be found, because the whole subtree of first is
  // searched before its sibling second.
  auto first = tagged(1), nested = tagged(5), second = tagged(5);
  root->addSubview(first);
  first->addSubview(nested);
  root->addSubview(second);
  EXPECT_EQ(root->viewWithTag(7), root);
  EXPECT_EQ(root->viewWithTag(5), nested);
  EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST_F(ViewTest, SuperviewKeepsSubviewsAliveAndReleasesThem) {
  std::weak_ptr<View> child;
  {
    auto root = View::init();
    auto c = View::init();
    child = c;
    root->addSubview(c);
    // From here on the superview holds the only strong reference, so the child's life shows
    // whether the tree keeps it.
    c.reset();
    ASSERT_FALSE(child.expired());
    // The temporary from lock keeps the view alive until this statement ends. After that nothing
    // holds it, which the next line checks.
    child.lock()->removeFromSuperview();
    EXPECT_TRUE(child.expired());

    auto d = View::init();
    child = d;
    root->addSubview(d);
  }
  // The parent's end releases its subviews too.
  EXPECT_TRUE(child.expired());
}

TEST_F(ViewTest, FrameIsTheTransformedBoundsAboutTheCentre) {
  auto v = View::initWithFrame({10, 20, 100, 50});
  EXPECT_EQ(v->center(), (Point{60, 45}));
  v->setTransform(AffineTransform::makeScale(2, 0.5));
  // The centre stays at 60, 45 while the size becomes 200 by 25, so the origin is 60 - 100 = -40
  // and 45 - 12.5 = 32.5.
  EXPECT_EQ(v->frame(), (Rect{-40, 32.5, 200, 25}));
  EXPECT_EQ(v->bounds().size, (Size{100, 50}));
  // This replaces the scale and does not add to it, so the 100 by 50 bounds turn into 50 by 100.
  // The comparison needs a tolerance because the cosine of a rounded quarter turn is not exactly
  // zero.
  v->setTransform(AffineTransform::makeRotation(M_PI / 2));
  Rect f = v->frame();
  EXPECT_NEAR(f.width(), 50, 1e-9);
  EXPECT_NEAR(f.height(), 100, 1e-9);
  // Non-finite geometry is refused.
  v->setTransform({});
  // The whole rectangle is dropped, not just its NaN: the finite size of 1 by 1 is not taken
  // either. The default transform set before it brings back the untransformed frame.
  v->setFrame({NAN, 0, 1, 1});
  EXPECT_EQ(v->frame(), (Rect{10, 20, 100, 50}));
}

TEST_F(ViewTest, AutoresizingSharesTheChangeAmongFlexibleSegments) {
  // Flexible parts share the growth in proportion to their old lengths. With both side margins
  // flexible, 10 on the left and 70 on the right share 100 points, so the left gains 100 * 10 / 80
  // = 12.5 and x becomes 22.5. In the height row, 20 and 60 share 50 points and become 32.5 and
  // 97.5. In the last row width and right margin are both 0, so each gets 50.
  struct Case {
    unsigned mask;
    Rect child;
    Rect expected;
  };
  // The parent grows from 100 × 100 to 200 × 150.
  const Case cases[] = {
      {kAutoresizingNone, {10, 10, 20, 20}, {10, 10, 20, 20}},
      {kAutoresizingFlexibleWidth, {10, 10, 20, 20}, {10, 10, 120, 20}},
      {kAutoresizingFlexibleLeftMargin, {10, 10, 20, 20}, {110, 10, 20, 20}},
      {kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleRightMargin, {10, 10, 20, 20}, {22.5, 10, 20, 20}},
      {kAutoresizingFlexibleWidth | kAutoresizingFlexibleLeftMargin, {10, 0, 30, 0}, {35, 0, 105, 0}},
      {kAutoresizingFlexibleHeight | kAutoresizingFlexibleTopMargin, {0, 20, 10, 60}, {0, 32.5, 10, 97.5}},
      {kAutoresizingFlexibleBottomMargin, {0, 20, 10, 60}, {0, 20, 10, 60}},
      // All flexible segments of length zero share equally.
      {kAutoresizingFlexibleWidth | kAutoresizingFlexibleRightMargin, {100, 0, 0, 0}, {100, 0, 50, 0}},
  };
  for (const auto& c : cases) {
    auto parent = View::initWithFrame({0, 0, 100, 100});
    auto child = View::initWithFrame(c.child);
    child->setAutoresizingMask(c.mask);
    // The child must be in the tree before the parent grows, since it is the parent's change of
    // size that moves it.
    parent->addSubview(child);
    parent->setFrame({0, 0, 200, 150});
    EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask << " got " << describe(child->frame());
  }
  // Switched off on the parent, nothing moves.
  auto parent = View::initWithFrame({0, 0, 100, 100});
  parent->setAutoresizesSubviews(false);
  auto child = View::initWithFrame({0, 0, 10, 10});
  child->setAutoresizingMask(kAutoresizingFlexibleWidth);
  parent->addSubview(child);
  // Here the parent is resized through its bounds, with a mask that would otherwise widen the
  // child.
  parent->setBounds({0, 0, 300, 300});
  EXPECT_EQ(child->frame(), (Rect{0, 0, 10, 10}));
}

TEST_F(ViewTest, LayoutRunsOncePerRequestTopDown) {
  std::vector<std::string> order;
  auto root = std::make_shared<CountingView>();
  auto child = std::make_shared<CountingView>();
  root->order = child->order = &order;
  root->name = "root";
  child->name = "child";
  root->addSubview(child);
  root->layoutIfNeeded();
  EXPECT_EQ(order, (std::vector<std::string>{"root", "child"}));
  // Nothing has asked for layout since the first call, so this one must not run layoutSubviews
  // again.
  root->layoutIfNeeded();
  EXPECT_EQ(root->layouts, 1);

  // A size change asks for layout; the same size does not.
  child->setFrame({0, 0, 10, 10});
  child->layoutIfNeeded();
  EXPECT_EQ(child->layouts, 2);
  // Only the origin differs from the frame before, so the count stays at 2.
  child->setFrame({5, 5, 10, 10});
  child->layoutIfNeeded();
  EXPECT_EQ(child->layouts, 2);

  // The pass runs by itself after the turn.
  child->setNeedsLayout();
  // No layoutIfNeeded here: draining the main queue is what lets the pending pass run.
  platform::testing::drainMainQueue();
  EXPECT_EQ(child->layouts, 3);
}

TEST_F(ViewTest, HitTestingSkipsHiddenTransparentAndDisabledViews) {
  auto root = View::initWithFrame({0, 0, 100, 100});
  // back and front cover the same square, so the answer at 10, 10 depends on order and on which of
  // them accepts touches.
  auto back = tagged(1, {0, 0, 50, 50});
  auto front = tagged(2, {0, 0, 50, 50});
  auto outside = tagged(3, {120, 0, 20, 20});
  root->addSubview(back);
  root->addSubview(front);
  root->addSubview(outside);
  EXPECT_EQ(root->hitTestWithEvent({10, 10}, nullptr), front);
  front->setHidden(true);
  EXPECT_EQ(root->hitTestWithEvent({10, 10}, nullptr), back);
  front->setHidden(false);
  // front is shown again first, so that the low alpha alone makes the hit fall through to back.
  front->setAlpha(0.005);
  EXPECT_EQ(root->hitTestWithEvent({10, 10}, nullptr), back);
  back->setUserInteractionEnabled(false);
  // front is still almost transparent and back now refuses touches, so the point falls to the root
  // itself.
  EXPECT_EQ(root->hitTestWithEvent({10, 10}, nullptr), root);
  // A subview outside its parent is not reached.
  EXPECT_EQ(root->hitTestWithEvent({125, 5}, nullptr), nullptr);
  EXPECT_EQ(root->hitTestWithEvent({70, 70}, nullptr), root);
}

TEST_F(ViewTest, PointConversionFollowsFramesBoundsOriginsAndTransforms) {
  auto root = View::initWithFrame({0, 0, 320, 480});
  auto scroller = View::initWithFrame({5, 10, 100, 100});
  scroller->setBounds({0, 40, 100, 100});  // scrolled down by 40
  auto leaf = View::initWithFrame({10, 60, 20, 20});
  root->addSubview(scroller);
  scroller->addSubview(leaf);
  // The bounds origin is subtracted on the way up: x is 10 + 5 = 15 and y is 60 - 40 + 10 = 30.
  EXPECT_EQ(leaf->convertPointToView({0, 0}, root.get()), (Point{15, 30}));
  EXPECT_EQ(leaf->convertPointFromView({15, 30}, root.get()), (Point{0, 0}));
  EXPECT_EQ(root->convertPointToView({15, 30}, leaf.get()), (Point{0, 0}));
  // With a null target the result is the same as for the root, the top of this tree.
  EXPECT_EQ(leaf->convertRectToView({0, 0, 20, 20}, nullptr), (Rect{15, 30, 20, 20}));

  scroller->setTransform(AffineTransform::makeScale(2, 2));
  // With the scale in place the test checks that the conversion and its inverse cancel out, not
  // where the point lands.
  Point p = leaf->convertPointToView({0, 0}, root.get());
  Point back = leaf->convertPointFromView(p, root.get());
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST_F(ViewTest, SizeToFitUsesSizeThatFits) {
  struct Fixed : View {
    Size sizeThatFits(Size) const override { return {33, 44}; }
  };
  auto v = std::make_shared<Fixed>();
  v->setFrame({7, 8, 1, 1});
  v->sizeToFit();
  // The size comes from sizeThatFits and the origin stays at 7, 8.
  EXPECT_EQ(v->frame(), (Rect{7, 8, 33, 44}));
}

// A strip rendered out of a tall tree (a snapshot behind a bar) shows all that
// reaches into it: a picture hanging out of its layer, a label's line running
// over a frame shorter than the line. Views far from the strip are not drawn.
TEST_F(ViewTest, AStripOfATallTreeShowsWhatReachesIntoIt) {
  // Counts the drawRect calls, which tells whether a view was drawn at all, whatever the pixels
  // show.
  struct CountingDraw : View {
    int draws = 0;
    void drawRect(GraphicsContext&, const Rect&) override { ++draws; }
  };
  auto root = View::initWithFrame({0, 0, 100, 1000});
  root->setBackgroundColor(Color::whiteColor());
  auto far = std::make_shared<CountingDraw>();
  far->setFrame({0, 0, 100, 20});
  root->addSubview(far);
  auto near = std::make_shared<CountingDraw>();
  near->setFrame({0, 890, 100, 5});
  root->addSubview(near);
  // A 10 × 10 layer ending 80 points above the strip, its 100 × 100 picture
  // drawn from its top left down into the strip.
  auto hanging = View::initWithFrame({0, 800, 10, 10});
  ImageRenderer blue({100, 100}, true, 1);
  blue.context().setFillColor(Color::blueColor());
  blue.context().fillRect({0, 0, 100, 100});
  hanging->layer()->setContents(blue.image());
  // Drawn from the layer's top left at y 800, the picture reaches down to 900 and so covers the
  // first 10 rows of the strip, which begins at 890.
  hanging->layer()->setContentsGravity(ContentMode::TopLeft);
  root->addSubview(hanging);
  // Centred on a frame 2 points high just under the strip, the line reaches up into it.
  auto label = Label::initWithFrame({0, 921, 100, 2});
  label->setFont(Font::systemFontOfSize(16));
  label->setText("MMMMMMMM");
  root->addSubview(label);

  auto strip = [&] {
    ImageRenderer r({100, 30}, false, 1);
    // Moves y 890 of the tree to row 0 of the image, so row y of the strip shows y + 890 of the
    // tree.
    r.context().translateCTM(0, -890);
    root->layer()->renderInContext(r.context());
    return r.image();
  };
  auto first = strip();
  uint8_t c[4];
  first->rgbaAt(50, 5, c);  // y 895: the hanging picture
  EXPECT_EQ((std::array<int, 4>{c[0], c[1], c[2], c[3]}), (std::array<int, 4>{0, 0, 255, 255}));
  first->rgbaAt(50, 20, c);  // y 910: the white root
  EXPECT_EQ((std::array<int, 4>{c[0], c[1], c[2], c[3]}), (std::array<int, 4>{255, 255, 255, 255}));
  // Rows 22 to 29 are y 912 to 919, above the label's frame at 921 and below the blue picture's
  // end at 900. A pixel with little red there can only come from the label's text on the white
  // root.
  bool inked = false;
  for (int x = 0; x < 100 && !inked; ++x)
    for (int y = 22; y < 30 && !inked; ++y) {
      first->rgbaAt(x, y, c);
      inked = c[0] < 128;
    }
  EXPECT_TRUE(inked) << "the label's line reaches into the strip";
  // Read before the render of the whole tree below, which draws near once more.
  EXPECT_EQ(near->draws, 1);
  EXPECT_EQ(far->draws, 0);
  // The same pixels as a render of the whole tree shows there.
  ImageRenderer whole({100, 1000}, false, 1);
  root->layer()->renderInContext(whole.context());
  auto all = whole.image();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) {
      uint8_t a[4], b[4];
      first->rgbaAt(x, y, a);
      all->rgbaAt(x, 890 + y, b);
      // Leaving out far views must not change a pixel. The assertion stops at the first difference
      // instead of reporting thousands.
      ASSERT_TRUE(std::equal(a, a + 4, b)) << x << "," << y;
    }
}

TEST_F(ViewTest, APictureViewShowsItsPictureInAStripFarFromItsFrame) {
  auto root = View::initWithFrame({0, 0, 100, 1200});
  root->setBackgroundColor(Color::whiteColor());
  ImageRenderer green({200, 200}, true, 1);
  green.context().setFillColor(Color::greenColor());
  green.context().fillRect({0, 0, 200, 200});
  // No size at all, 110 points under the strip's top: its centred picture
  // still covers the strip from 900 down.
  auto picture = ImageView::initWithImage(green.image());
  picture->setContentMode(ContentMode::Center);
  // Centred on 50, 1000, the 200 by 200 picture covers y 900 to 1100. In the strip from 890, row 5
  // is y 895 and still white, while row 20 is y 910 and green.
  picture->setFrame({50, 1000, 0, 0});
  root->addSubview(picture);
  ImageRenderer r({100, 30}, false, 1);
  r.context().translateCTM(0, -890);
  root->layer()->renderInContext(r.context());
  auto strip = r.image();
  uint8_t c[4];
  strip->rgbaAt(50, 5, c);
  EXPECT_EQ((std::array<int, 4>{c[0], c[1], c[2], c[3]}), (std::array<int, 4>{255, 255, 255, 255}));
  strip->rgbaAt(50, 20, c);
  EXPECT_EQ((std::array<int, 4>{c[0], c[1], c[2], c[3]}), (std::array<int, 4>{0, 255, 0, 255}));
}
