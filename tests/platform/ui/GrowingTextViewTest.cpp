/*
 * Checks how a text view's height follows its text: one to four lines, then scrolling, with the
 * delegate told before and after each change. The fixture puts the view in a key window, since
 * typing needs a first responder, and clears the recorded heights after the first sizing so tests
 * see their own changes. Expected heights come from lines(), which repeats the sizing rule by
 * hand. The other tests cover suspended resizing and an attached view that adds to the height.
 */
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
namespace t = platform::testing;

namespace {

struct GrowDelegate : GrowingTextViewDelegate {
  std::vector<double> willHeights, didHeights;
  std::vector<std::string> calls;
  // The view's height at the moment of the "will" call, to prove that the frame had not changed
  // yet; -1 means no such call came.
  double frameAtWill = -1;
  bool refuseReturn = false;
  void growingTextViewWillChangeHeight(GrowingTextView& v, double h) override {
    willHeights.push_back(h);
    frameAtWill = v.frame().height();
  }
  void growingTextViewDidChangeHeight(GrowingTextView&, double h) override { didHeights.push_back(h); }
  void growingTextViewDidChange(GrowingTextView&) override { calls.push_back("change"); }
  void growingTextViewDidBeginEditing(GrowingTextView&) override { calls.push_back("begin"); }
  bool growingTextViewShouldChangeTextInRangeReplacementText(GrowingTextView&, Range16, const std::string& s) override {
    // Refuses a replacement that is exactly one newline. Longer text with a newline in it still
    // passes.
    return !(refuseReturn && s == "\n");
  }
};

class GrowingTextViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
    window = Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
    grow = GrowingTextView::initWithFrame({0, 100, 320, 40});
    grow->setFont(Font::systemFontOfSize(18));
    grow->setMinNumberOfLines(1);
    grow->setMaxNumberOfLines(4);
    grow->setDelegate(delegate);
    window->addSubview(grow);
    // Replaces the starting height of 40 with that of one line. The delegate is already set, so a
    // change made here would be recorded; that is why both height lists are emptied next.
    grow->refreshHeight();
    delegate->willHeights.clear();
    delegate->didHeights.clear();
  }
  void TearDown() override {
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  // Height for n lines: 8 points of padding above and below, with the text height rounded up once
  // for the whole block, not line by line. If a line were 21.4 high, two would give 8 + 43 + 8 =
  // 59, not 60.
  double lines(int n) const {
    return 8 + std::ceil(n * grow->font().lineHeight()) + 8;
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<GrowingTextView> grow;
  std::shared_ptr<GrowDelegate> delegate = std::make_shared<GrowDelegate>();
};

TEST_F(GrowingTextViewTest, GrowsLineByLineUpToTheMostLinesThenScrolls) {
  EXPECT_EQ(grow->frame().height(), lines(1));
  EXPECT_EQ(grow->minHeight(), lines(1));
  EXPECT_EQ(grow->maxHeight(), lines(4));

  // The tap goes to the internal text view, but it is the outer view that must report being first
  // responder before text is typed.
  t::tap(grow->internalTextView());
  ASSERT_TRUE(grow->isFirstResponder());
  t::typeText("一\n二");
  // The delegate hears the new height before the frame takes it, then after.
  ASSERT_FALSE(delegate->willHeights.empty());
  EXPECT_EQ(delegate->willHeights.back(), lines(2));
  // Still one line high when told of two.
  EXPECT_EQ(delegate->frameAtWill, lines(1));
  EXPECT_EQ(delegate->didHeights.back(), lines(2));
  EXPECT_EQ(grow->frame().height(), lines(2));
  EXPECT_EQ(grow->frame().y(), 100);  // the top edge stays
  EXPECT_FALSE(grow->internalTextView()->isScrollEnabled());

  grow->setText("1\n2\n3\n4\n5\n6");
  // Six lines are capped at the height of four, and the text beyond that is reached by scrolling.
  EXPECT_EQ(grow->frame().height(), lines(4));
  EXPECT_TRUE(grow->internalTextView()->isScrollEnabled());
  grow->setText("");
  EXPECT_EQ(grow->frame().height(), lines(1));
  EXPECT_FALSE(grow->internalTextView()->isScrollEnabled());

  // Refusals of the delegate reach the internal view.
  delegate->refuseReturn = true;
  // "x" goes through because the delegate refuses nothing but a lone newline.
  grow->internalTextView()->insertText("x");
  grow->internalTextView()->insertText("\n");
  EXPECT_EQ(grow->text(), "x");
}

TEST_F(GrowingTextViewTest, SuspendedResizingKeepsTheHeightUntilResumed) {
  grow->setResizingSuspended(true);
  grow->setText("一\n二\n三");
  EXPECT_EQ(grow->frame().height(), lines(1));
  EXPECT_TRUE(delegate->willHeights.empty());
  EXPECT_EQ(delegate->calls.back(), "change");  // changes are still told
  grow->setResizingSuspended(false);
  EXPECT_EQ(grow->frame().height(), lines(3));
  // Resuming reports the final height once; the changes skipped during the suspension are not
  // replayed.
  EXPECT_EQ(delegate->willHeights, (std::vector<double>{lines(3)}));
}

TEST_F(GrowingTextViewTest, AttachedViewRidesTenPointsBelowTheTextAndCountsInTheHeight) {
  auto strip = View::initWithFrame({5, 0, 100, 30});
  // Lifts the four line limit out of the way, so the attached view's extra height is not cut off.
  grow->setMaxNumberOfLines(20);
  grow->setAttachedView(strip);
  auto tv = grow->internalTextView();
  EXPECT_EQ(strip->superview().get(), tv.get());
  // The view keeps its own x but its y is replaced.
  EXPECT_EQ(strip->frame().y(), tv->textBottom() + 10);
  EXPECT_EQ(strip->frame().x(), 5);
  // 10 points of gap plus the 30 of the attached view. The 8 points of bottom padding, part of
  // lines(1), end up below it.
  EXPECT_EQ(grow->frame().height(), lines(1) + 10 + 30);
  EXPECT_EQ(tv->contentSize().height, lines(1) + 10 + 30);

  grow->setText("一\n二");
  EXPECT_EQ(strip->frame().y(), 8 + std::ceil(2 * grow->font().lineHeight()) + 10);
  EXPECT_EQ(grow->frame().height(), lines(2) + 40);

  // Suspended, the view still follows the text but the height does not.
  grow->setResizingSuspended(true);
  grow->setText("一");
  // The text has shrunk to one line and the attached view moves up with it, while the height stays
  // at that of two lines until resizing resumes.
  EXPECT_EQ(strip->frame().y(), tv->textBottom() + 10);
  EXPECT_EQ(grow->frame().height(), lines(2) + 40);
  grow->setResizingSuspended(false);
  EXPECT_EQ(grow->frame().height(), lines(1) + 40);

  // Passing null detaches the view and gives back its 40 points, in the frame and in the content
  // size alike.
  grow->setAttachedView(nullptr);
  EXPECT_EQ(strip->superview(), nullptr);
  EXPECT_EQ(grow->frame().height(), lines(1));
  EXPECT_EQ(tv->contentSize().height, lines(1));
}

}  // namespace
