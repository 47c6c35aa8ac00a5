/*
 * Drives the alert views, the input bar and the action-sheet and text-view helpers by their public
 * calls, and checks what a delegate or a user would notice. Delegates are small recorders owned by
 * the tests, so the order and number of callbacks can be compared with a plain list. Animated
 * steps are moved on by settle, and an end state is read after the waits that cover the animation.
 * The status bar orientation outlives a single alert, so the fixture puts it back when a test
 * ends.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/View/UIActionSheet+ButtonEnabled.h"
#include "dazarur_common/Classes/View/UITextView+Addtions.h"
#include "dazarur_common/Classes/Views/QZAlertView.h"
#include "dazarur_common/Classes/Views/QZAlertView2.h"
#include "dazarur_common/Classes/Views/QZDefaultInputCenterView.h"
#include "dazarur_common/Classes/Views/QZInputAlertView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Interaction.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Keeps the delegate calls as words in the order they arrive, so one comparison checks both order
// and count. A tap carries its point behind "tap:", and the tap test therefore looks at the prefix
// alone.
struct Steps : QZAlertViewDelegate {
  std::vector<std::string> steps;
  void willPresentAlterView(QZAlertView&) override { steps.push_back("willPresent"); }
  void didPresentAlterView(QZAlertView&) override { steps.push_back("didPresent"); }
  void willDismissAlterView(QZAlertView&) override { steps.push_back("willDismiss"); }
  void didDismissAlterView(QZAlertView&) override { steps.push_back("didDismiss"); }
  void didTapOnAlterViewAtPoint(QZAlertView&, Point p) override { steps.push_back("tap:" + describe(p)); }
  void didChangeOrientationForAlterView(QZAlertView&) override { steps.push_back("turned"); }
};

class AlertViewsTest : public ToolkitTest {
 protected:
  // Runs after a failed test too. The orientation is set by a free testing function, not on the
  // fixture, so without this a test that ended in landscape would hand that on to the next one.
  void TearDown() override {
    QZAlertView_testing::setStatusBarOrientation(InterfaceOrientation::Portrait);
    ToolkitTest::TearDown();
  }
  std::shared_ptr<Steps> steps = std::make_shared<Steps>();
};

}  // namespace

TEST_F(AlertViewsTest, WithoutAnimationBothCallsComeBeforeShowReturns) {
  auto window = showWindow();
  auto alert = QZAlertView::initWithFrame({0, 0, 10, 10});
  alert->setDelegate(steps);
  alert->show(false);
  EXPECT_EQ(steps->steps, (std::vector<std::string>{"willPresent", "didPresent"}));
  // show is given no window: the alert finds the one made above by itself, and its 10 by 10 frame
  // gives way to the application frame.
  EXPECT_EQ(alert->superview(), window);
  EXPECT_EQ(alert->frame(), Screen::mainScreen().applicationFrame());
  alert->dismiss(false);
  EXPECT_EQ(alert->superview(), nullptr);
  alert->dismiss(false);  // in no superview: told all the same
  EXPECT_EQ(steps->steps, (std::vector<std::string>{"willPresent", "didPresent", "willDismiss", "didDismiss",
                                                    "willDismiss", "didDismiss"}));
}

TEST_F(AlertViewsTest, OnlyTypeTwoFadesTheOthersBounce) {
  showWindow();
  // A new alert for each type, dismissed without animation at the end of its round, so no
  // transform or opacity carries over from one type to the next.
  for (int type : {0, 1, 2, 3}) {
    auto alert = QZAlertView::initWithFrame({});
    alert->setAnimationType(type);
    alert->show(true);
    // A fade starts from transparent, a bounce from a dot growing to 1.1.
    EXPECT_EQ(alert->transform().isIdentity(), type == 2) << type;
    // The transform read here is already the target of the first growth step, 1.1. The start of
    // the fade shows in the presentation opacity instead, which follows the running animation.
    if (type == 2) EXPECT_NEAR(alert->layer()->presentationOpacity(), 0, 1e-9);
    else EXPECT_NEAR(alert->transform().a, 1.1, 1e-9) << type;
    // Waits 0.63 s in three parts, so that a step begun when the one before it ends gets time of
    // its own. Identity is expected after the last part, not between them.
    for (double step : {0.31, 0.16, 0.16}) settle(step);
    EXPECT_TRUE(alert->transform().isIdentity()) << type;
    EXPECT_EQ(alert->alpha(), 1) << type;
    alert->dismiss(false);
  }
}

TEST_F(AlertViewsTest, TheAlertTurnsIntoLandscapeOnlyWhenAllowed) {
  auto alert = QZAlertView::initWithFrame({});
  alert->setDelegate(steps);
  alert->show(false);
  // Drops the two entries made by show, so the list holds just what the notifications cause.
  steps->steps.clear();
  auto& center = platform::NotificationCenter::defaultCenter();
  center.postNotification(kDeviceOrientationDidChangeNotification);  // still portrait
  alert->setOrientationEnabled(false);
  QZAlertView_testing::setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
  center.postNotification(kDeviceOrientationDidChangeNotification);
  // Covers two reasons for silence: the first post found the screen still in portrait, the second
  // found landscape but with turning switched off.
  EXPECT_TRUE(steps->steps.empty());
  alert->setOrientationEnabled(true);
  center.postNotification(kDeviceOrientationDidChangeNotification);
  EXPECT_EQ(steps->steps, (std::vector<std::string>{"turned"}));
  Rect app = Screen::mainScreen().applicationFrame();
  // Bounds are compared, not the frame, because the quarter turn is in the transform: an area w
  // wide and h high needs bounds h wide and w high to cover it once rotated about the shared
  // centre.
  EXPECT_EQ(alert->bounds().size, (Size{app.height(), app.width()}));
  EXPECT_EQ(alert->center(), app.center());
  EXPECT_EQ(alert->transform(), AffineTransform::makeRotation(M_PI / 2));
}

TEST_F(AlertViewsTest, TapsAreReportedOnlyWhileEnabled) {
  showWindow();
  auto alert = QZAlertView::initWithFrame({});
  alert->setDelegate(steps);
  alert->show(false);
  alert->tapGestureRecognizerEnable(true);
  auto first = alert->tapRecognizer();
  // Enabling twice must keep the same recognizer; a second one beside it could report one tap
  // twice.
  alert->tapGestureRecognizerEnable(true);
  EXPECT_EQ(alert->tapRecognizer(), first);
  platform::testing::tap(Point{100, 200});
  // rfind with start 0 can match at the beginning only, so 0 means the entry starts with "tap:".
  // back() needs a non-empty list, which the two entries from show guarantee.
  ASSERT_EQ(steps->steps.back().rfind("tap:", 0), 0u);
  alert->tapGestureRecognizerEnable(false);
  // Disabling twice is allowed as well; the second call has no recognizer left to take away.
  alert->tapGestureRecognizerEnable(false);
  size_t before = steps->steps.size();
  platform::testing::tap(Point{100, 200});
  EXPECT_EQ(steps->steps.size(), before);
  EXPECT_EQ(alert->superview() != nullptr, true);
}

TEST_F(AlertViewsTest, TheInputBarPlacesItsViewsFromTheEdges) {
  auto bar = QZInputAlertView::initWithFrame({0, 0, 320, 44});
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->centerView()->frame(), (Rect{0, 0, 320, 44}));
  auto left = View::initWithFrame({0, 0, 40, 10});
  auto right = View::initWithFrame({0, 0, 50, 10});
  bar->setLeftView(left);
  bar->setRightView(right);
  bar->layoutIfNeeded();
  // The side views keep their widths, take the bar's full height and stand 10 from the edges: the
  // right one starts at 320 - 10 - 50 = 260. The centre view reckons with the widths alone, so it
  // starts at 40 and is 320 - 40 - 50 = 230 wide.
  EXPECT_EQ(left->frame(), (Rect{10, 0, 40, 44}));
  EXPECT_EQ(right->frame(), (Rect{260, 0, 50, 44}));
  EXPECT_EQ(bar->centerView()->frame(), (Rect{40, 0, 230, 44}));
  // The view leaves the bar at once, but the centre view takes over its room at the next layout:
  // 320 - 50 = 270, starting from 0.
  bar->setLeftView(nullptr);
  EXPECT_EQ(left->superview(), nullptr);
  bar->layoutIfNeeded();
  EXPECT_EQ(bar->centerView()->frame(), (Rect{0, 0, 270, 44}));
}

TEST_F(AlertViewsTest, TheDefaultCentreBoxFollowsTheOneLineRule) {
  auto centre = QZDefaultInputCenterView::initWithFrame({0, 0, 240, 36});
  centre->layoutIfNeeded();
  auto& text = centre->textView();
  // Ten points go at either side, 240 - 20 = 220, while the height stays the whole 36 and the view
  // begins 2 points down.
  EXPECT_EQ(text->frame(), (Rect{10, 2, 220, 36}));
  auto box = text->viewWithTag(QZDefaultInputCenterView::kBoxTag);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->frame(), (Rect{0, 1, 220, 30}));
  // The line in the middle of the 30-point box: 1 + (30 - 19.2) / 2, rounded.
  EXPECT_EQ(text->textContainerInset(), (EdgeInsets{6, 0, -6, 0}));
  EXPECT_EQ(centre->lastTextViewHeight(), 36);
}

// ---- the alert with a button list ----------------------------------------------

namespace {
// Holds the clicked indexes in a list, not just the last one, so a click reported twice would
// show.
struct Choice : QZAlertView2Delegate {
  std::vector<int> clicked;
  int cancels = 0;
  void alertViewClickedButtonAtIndex(QZAlertView2&, int i) override { clicked.push_back(i); }
  void alertViewCancel(QZAlertView2&) override { ++cancels; }
};
}  // namespace

TEST_F(AlertViewsTest, TheButtonListAlertReportsTheRowAndGivesTheKeyBack) {
  // Set before the window and the alert are made, since the expected frame is worked out from this
  // size: (320 - 270) / 2 = 25 across, and 85 down, which is 15 above the centred place of (480 -
  // 280) / 2 = 100.
  Screen::mainScreen().setSize({320, 480});
  auto window = showWindow();
  auto choice = std::make_shared<Choice>();
  auto alert = QZAlertView2::initWithTitleMessageDelegateButtons("", "选择发送方式", choice, {"短信", "邮件"});
  alert->showInwindow(window);
  View::runLayoutPass();
  EXPECT_EQ(alert->mainView()->frame(), (Rect{25, 85, 270, 280}));
  // Two buttons fit without scrolling; the next test has three, and there the table scrolls.
  EXPECT_FALSE(alert->buttonTableView()->isScrollEnabled());
  EXPECT_TRUE(alert->alertWindow()->isKeyWindow());
  EXPECT_EQ(alert->buttonTableView()->rectForRowAtIndexPath({0, 1}).height(), 55);
  settle(0.3);

  auto cell = alert->buttonTableView()->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  auto button = std::dynamic_pointer_cast<Button>(cell->contentView()->viewWithTag(101));
  ASSERT_TRUE(button);
  platform::testing::tap(button);
  // The delegate hears of the row at the tap itself, before the closing animation has run. The
  // alert's window goes, and the key returns to the first window, within the wait that follows.
  EXPECT_EQ(choice->clicked, (std::vector<int>{1}));
  settle(0.26);
  EXPECT_FALSE(alert->alertWindow());
  EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(AlertViewsTest, CancelTellsOnlyADelegateThatListens) {
  auto window = showWindow();
  auto choice = std::make_shared<Choice>();
  auto alert = QZAlertView2::initWithTitleMessageDelegateButtons("标题", "内容", choice, {"一", "二", "三"});
  EXPECT_TRUE(alert->buttonTableView()->isScrollEnabled());
  alert->showInwindow(window);
  settle(0.3);
  platform::testing::tap(alert->cancelButton());
  EXPECT_EQ(choice->cancels, 1);
  settle(0.26);
  EXPECT_TRUE(window->isKeyWindow());
  // Overrides nothing, so the calls end in the base class. Cancelling must still close the alert
  // and give the key window back, here with an empty button list as well.
  struct Deaf : QZAlertView2Delegate {};
  auto deaf = std::make_shared<Deaf>();
  auto quiet = QZAlertView2::initWithTitleMessageDelegateButtons("", "", deaf, {});
  quiet->showInwindow(window);
  settle(0.3);
  quiet->cancelAction();
  settle(0.26);
  EXPECT_TRUE(window->isKeyWindow());
}

// ---- categories ----------------------------------------------------------------

TEST_F(AlertViewsTest, OnlyButtonsAreCountedWhenOneIsGreyedOut) {
  auto window = showWindow();
  auto sheet = ActionSheet::initWithTitle("操作", {}, std::string("取消"), std::nullopt, {"拨打", "短信"});
  UIActionSheet_ButtonEnabled::setButtonAtIndexToEnabled(*sheet, 0, false);  // not shown: no direct buttons
  EXPECT_TRUE(sheet->buttonAtIndex(0)->isEnabled());
  sheet->showInView(window);
  // A label placed in front of the buttons among the subviews: had the helper counted all
  // subviews, index 0 would now mean the label and the first button would stay enabled.
  sheet->insertSubviewAtIndex(Label::initWithFrame({0, 0, 100, 20}), 0);
  UIActionSheet_ButtonEnabled::setButtonAtIndexToEnabled(*sheet, 0, false);
  // Index 9 lies past the last button and changes nothing. Index 2 exists, though just two other
  // titles were given, because the cancel button counts too.
  UIActionSheet_ButtonEnabled::setButtonAtIndexToEnabled(*sheet, 9, false);
  EXPECT_FALSE(sheet->buttonAtIndex(0)->isEnabled());
  EXPECT_TRUE(sheet->buttonAtIndex(1)->isEnabled());
  EXPECT_TRUE(sheet->buttonAtIndex(2)->isEnabled());
  sheet->dismissWithClickedButtonIndexAnimated(2, false);
}

TEST_F(AlertViewsTest, InsertingReplacesTheSelectionAndLeavesTheCursorAfterIt) {
  auto text = TextView::initWithFrame({0, 0, 200, 100});
  struct Case {
    std::string before;
    Range16 selection;
    std::string inserted, after;
    size_t cursor;
  };
  // Positions count characters, not UTF-8 bytes: in the first case the two characters from 2 are
  // replaced by four, which puts the cursor at 2 + 4 = 6. The second has an empty selection at the
  // end, 3 + 2 = 5; the third shrinks the text, 1 + 1 = 2.
  for (auto& c : {Case{"你好世界", {2, 2}, "[微笑]", "你好[微笑]", 6}, Case{"abc", {3, 0}, "de", "abcde", 5},
                  Case{"abcdef", {1, 3}, "X", "aXef", 2}}) {
    text->setText(c.before);
    text->setSelectedRange(c.selection);
    UITextView_Addtions::insertString(*text, c.inserted);
    EXPECT_EQ(text->text(), c.after);
    EXPECT_EQ(text->selectedRange().location, c.cursor);
    EXPECT_EQ(text->selectedRange().length, 0u);
    EXPECT_TRUE(text->isScrollEnabled());
  }
}
