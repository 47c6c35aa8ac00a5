/*
 * Checks four toolkit views: a spinner box, a send card and a progress stack, all judged by their
 * layout, and a drop-down judged by its behaviour in a window. The first three are put in a state,
 * laid out, and compared with frames that follow from their own size. The drop-down is driven by
 * simulated taps and swipes, time is advanced with settle, and a recorder held by the fixture
 * gives the order of the delegate calls. That order depends on the animated flags, so they decide
 * which calls a test may expect.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "dazarur_common/Classes/Views/QZDropDownView.h"
#include "dazarur_common/Classes/Views/QZProgressActionView.h"
#include "dazarur_common/Classes/Views/QZProgressIndicatorView.h"
#include "platform/ui/Interaction.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Appends one word per delegate call, so a single vector comparison proves both which calls came
// and in what order. The view argument is ignored, so two drop-downs sharing one recorder could
// not be told apart.
struct IndicatorsAndDropDownTestSteps : QZDropDownViewDelegate {
  std::vector<std::string> steps;
  void willPresentDropDownView(QZDropDownView&) override { steps.push_back("willPresent"); }
  void didPresentDropDownView(QZDropDownView&) override { steps.push_back("didPresent"); }
  void willDismissDropDownView(QZDropDownView&) override { steps.push_back("willDismiss"); }
  void didDismissDropDownView(QZDropDownView&) override { steps.push_back("didDismiss"); }
};

// GoogleTest builds a new fixture for each test, so the recorder starts empty every time. The
// pictures are written in SetUp, before a test body can create a view.
class IndicatorsAndDropDownTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    writePicture("round_light_gray_bg", 20, 20, Color::lightGrayColor());
    writePicture("cell_white_divider", 10, 2, Color::whiteColor());
  }
  std::shared_ptr<IndicatorsAndDropDownTestSteps> steps = std::make_shared<IndicatorsAndDropDownTestSteps>();
};

}  // namespace

TEST_F(IndicatorsAndDropDownTest, TheActivityBoxPutsItsSpinnerOverItsTextOrInTheMiddle) {
  auto box = QZActivityIndicatorView::initWithFrame({100, 244, 120, 80});
  box->setAlpha(0);
  // The text is given while alpha is 0, so showInfo itself has to make the box visible.
  box->showInfo(false, "加载中");
  box->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(box->alpha(), 1);
  EXPECT_TRUE(box->activityView()->isAnimating());
  // Spinner and text are centred as one block: 20 + 30 is 50 high, which leaves (80 - 50) / 2 = 15
  // above it. The label starts where the spinner ends, at 15 + 20 = 35.
  EXPECT_EQ(box->activityView()->frame(), (Rect{50, 15, 20, 20}));
  EXPECT_EQ(box->infoLabel()->frame(), (Rect{0, 35, 120, 30}));
  EXPECT_DOUBLE_EQ(box->layer()->cornerRadius(), 8);

  for (const std::optional<std::string>& none : {std::optional<std::string>(""), std::optional<std::string>()}) {
    box->showInfo(false, none);
    box->layoutIfNeeded();
    // With no text to show, the spinner alone takes the middle of the 120 by 80 box.
    EXPECT_EQ(box->activityView()->center(), (Point{60, 40}));
    EXPECT_EQ(box->infoLabel()->text(), "");
  }
  box->showInfo(true, "第二条");
  EXPECT_EQ(box->infoLabel()->text(), "第二条");
  EXPECT_TRUE(box->activityView()->isAnimating());

  box->hide(true);
  EXPECT_FALSE(box->activityView()->isAnimating());
  // The alpha reads 0 before the fade has had time to run, so it gives the target and not what is
  // on screen. Hiding a box that is already hidden must leave it at 0.
  EXPECT_DOUBLE_EQ(box->alpha(), 0);
  settle(0.3);
  box->hide(false);
  EXPECT_DOUBLE_EQ(box->alpha(), 0);
}

TEST_F(IndicatorsAndDropDownTest, TheSendCardCentresItsBarAndEndsTheTitleBeforeTheSpinner) {
  auto card = QZProgressActionView::initWithFrame({20, 200, 280, 120});
  card->titleLabel()->setText("正在发送私信");
  card->activeActivityView(true);
  card->activeActivityView(true);
  EXPECT_TRUE(card->activityView()->isAnimating());
  card->layoutIfNeeded();
  Rect spinner = card->activityView()->frame();
  // The spinner keeps 5 points from the right edge, so x is 255. The title starts at 10 and is 255
  // - 15 = 240 wide, so it ends at 250, 5 points before the spinner.
  EXPECT_EQ(spinner, (Rect{280 - 20 - 5, 5, 20, 20}));
  EXPECT_EQ(card->titleLabel()->frame(), (Rect{10, 0, spinner.x() - 15, 30}));
  EXPECT_EQ(card->dividerImageView()->frame(), (Rect{1, 30, 278, 2}));
  // The 120 wide bar is centred in 280, hence x = 80, and the label follows directly under it at
  // 47 + 12 = 59.
  EXPECT_EQ(card->progressView()->frame(), (Rect{80, 47, 120, 12}));
  EXPECT_EQ(card->progressLabel()->frame(), (Rect{10, 59, 260, 40}));
  EXPECT_EQ(card->backgroundImageView()->frame(), (Rect{0, 0, 280, 120}));
  EXPECT_TRUE(card->backgroundImageView()->image()->isStretchable());
  EXPECT_DOUBLE_EQ(card->titleLabel()->minimumFontSize(), 12);
  card->activeActivityView(false);
  card->activeActivityView(false);
  EXPECT_FALSE(card->activityView()->isAnimating());
}

TEST_F(IndicatorsAndDropDownTest, TheProgressStackShowsItsTextUnderTheSpinner) {
  auto stack = QZProgressIndicatorView::initWithFrame({0, 0, 200, 80});
  EXPECT_FALSE(stack->isUserInteractionEnabled());
  // The bar is hidden from the start and stays so after a progress value is set; the value is
  // still stored and the bar still gets a frame.
  EXPECT_TRUE(stack->progressView()->isHidden());
  stack->setProgressPercentInfo(0.5f, "50%");
  stack->setAvtivityIndicatorStartAnimation(true);
  stack->setAvtivityIndicatorStartAnimation(true);
  stack->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(stack->progressView()->progress(), 0.5);
  EXPECT_TRUE(stack->progressView()->isHidden());
  EXPECT_EQ(stack->progressLabel()->text(), "50%");
  // The rows are stacked with gaps of 3 points: 3 + 20 + 3 = 26 for the bar, then 26 + 12 + 3 = 41
  // for the label.
  EXPECT_EQ(stack->activityView()->frame(), (Rect{90, 3, 20, 20}));
  EXPECT_EQ(stack->progressView()->frame(), (Rect{40, 26, 120, 12}));
  EXPECT_EQ(stack->progressLabel()->frame(), (Rect{0, 41, 200, 30}));
  EXPECT_DOUBLE_EQ(stack->progressLabel()->minimumFontSize(), 11);
  // One stop ends two starts, so starts must not be counted.
  stack->setAvtivityIndicatorStartAnimation(false);
  EXPECT_FALSE(stack->activityView()->isAnimating());
}

TEST_F(IndicatorsAndDropDownTest, TheDropDownHangsBelowItsPointButNotPastTheLeftEdge) {
  auto window = showWindow();
  auto drop = QZDropDownView::initWithFrame({0, 0, 200, 150});
  drop->showInWindowAtPointHasMaskViewAnimated(window, {50, 64}, false, false);
  // The drop-down is centred on the point: 50 - 200 / 2 would be -50, so x is held at 8. The top
  // is the point's y.
  EXPECT_EQ(drop->frame(), (Rect{8, 64, 200, 150}));
  EXPECT_TRUE(drop->showInKeyWindow());
  // Showing it again while it is up moves it to the new point; 300 - 100 = 200 is used as it is,
  // which puts the right side at 400 in a window 320 wide.
  drop->showInWindowAtPointHasMaskViewAnimated(window, {300, 64}, false, false);
  EXPECT_EQ(drop->frame(), (Rect{200, 64, 200, 150}));  // past the right edge, as drawn
  drop->layoutIfNeeded();
  EXPECT_EQ(drop->contentView()->frame(), (Rect{0, 0, 200, 150}));
  // Without a mask taps outside do nothing.
  platform::testing::tap(Point{100, 400});
  settle(0.3);
  EXPECT_EQ(drop->superview(), window);
  drop->dismiss(false);
  EXPECT_EQ(drop->superview(), nullptr);
  EXPECT_FALSE(drop->showInKeyWindow());
}

TEST_F(IndicatorsAndDropDownTest, ATapOutsideClosesItAndATapInsideDoesNot) {
  auto window = showWindow();
  auto drop = QZDropDownView::initWithFrame({0, 0, 200, 150});
  drop->setDelegate(steps);
  drop->showInWindowAtPointHasMaskViewAnimated(window, {160, 64}, true, true);
  ASSERT_NE(drop->maskView(), nullptr);
  EXPECT_EQ(drop->maskView()->frame(), (Rect{0, 0, 320, 568}));
  EXPECT_EQ(drop->maskView()->superview(), window);
  // The opacity on screen is still 0 here, because the fade has only been started. didPresent is
  // expected once the animation has been given time to end.
  EXPECT_DOUBLE_EQ(drop->layer()->presentationOpacity(), 0);
  settle(0.3);
  EXPECT_EQ(steps->steps, (std::vector<std::string>{"willPresent", "didPresent"}));

  // Dismissing clears the drop-down's own pointer, so the test keeps the mask to see later that it
  // has left the window.
  auto mask = drop->maskView();
  // A touch over the drop-down that reaches the mask is not the mask's tap.
  drop->setUserInteractionEnabled(false);
  // The drop-down covers x 60 to 260 and y 64 to 214, so this point lies inside it. With its
  // interaction off the touch falls through to the mask, which therefore has to compare the
  // position itself.
  platform::testing::tap(Point{160, 100});
  settle(0.5);
  EXPECT_EQ(drop->superview(), window);
  drop->setUserInteractionEnabled(true);
  platform::testing::tap(Point{160, 400});
  settle(0.5);
  EXPECT_EQ(drop->superview(), nullptr);
  EXPECT_EQ(drop->maskView(), nullptr);
  EXPECT_EQ(mask->superview(), nullptr);
  EXPECT_EQ(steps->steps,
            (std::vector<std::string>{"willPresent", "didPresent", "willDismiss", "didDismiss"}));
}

TEST_F(IndicatorsAndDropDownTest, TwoQuickSwipesDismissOnce) {
  auto window = showWindow();
  auto drop = QZDropDownView::initWithFrame({0, 0, 200, 150});
  drop->setDelegate(steps);
  drop->showInWindowAtPointHasMaskViewAnimated(window, {160, 64}, true, false);
  auto mask = drop->maskView();
  platform::testing::swipe({160, 300}, {160, 450});
  // The mask is let go as soon as the swipe is handled, before the dismissal has finished.
  EXPECT_EQ(drop->maskView(), nullptr);
  // The second swipe lands on no mask at all; the flag keeps a late one out too.
  drop->didSwipeMaskView(*mask->gestureRecognizers().front());
  settle(0.5);
  EXPECT_EQ(std::count(steps->steps.begin(), steps->steps.end(), "willDismiss"), 1);
  // didPresent is absent because the view was shown without animation, while didDismiss arrives
  // because the swipe dismisses with one.
  EXPECT_EQ(steps->steps, (std::vector<std::string>{"willPresent", "willDismiss", "didDismiss"}));
}

TEST_F(IndicatorsAndDropDownTest, NonAnimatedStepsSendNoDidCallsAndBackgroundsReplaceEachOther) {
  auto window = showWindow();
  auto drop = QZDropDownView::initWithFrame({0, 0, 200, 150});
  drop->setDelegate(steps);
  drop->showInWindowAtPointHasMaskViewAnimated(window, {160, 64}, false, false);
  drop->dismiss(false);
  settle(0.5);
  // Even after waiting, only the two will calls are there. Code that needs to know the end of a
  // non-animated step can't rely on a did call.
  EXPECT_EQ(steps->steps, (std::vector<std::string>{"willPresent", "willDismiss"}));

  auto image = ImageView::initWithImage(Image::imageWithColorSize(Color::grayColor(), {10, 10}, 2));
  drop->setBackgroundImageView(image);
  EXPECT_EQ(drop->subviews().front(), image);
  // Setting the same view again must not add it twice: the two subviews are the content view and
  // this background, which stays at the front of the list and so is drawn beneath the content.
  drop->setBackgroundImageView(image);
  EXPECT_EQ(drop->subviews().size(), 2u);
  drop->layoutIfNeeded();
  EXPECT_EQ(image->frame(), (Rect{0, 0, 200, 150}));
  // A null image takes the whole background view away, even one that was set as a view; a later
  // image brings a new one.
  drop->setBackgroundImage(nullptr);
  EXPECT_EQ(drop->backgroundImageView(), nullptr);
  EXPECT_EQ(image->superview(), nullptr);
  drop->setBackgroundImage(Image::imageWithColorSize(Color::grayColor(), {10, 10}, 2));
  EXPECT_NE(drop->backgroundImageView(), nullptr);
}
