/*
 * Checks the pop-ups and small status views: the account tip in its own alert window, prompts that
 * slide into a list, the loading row and box, the progress bar and the touch mask. The tests show
 * a view, advance time with settle() past its animation, and read frames, superviews and callback
 * counts. Order matters most for the tip and the prompts, where a frame, a focus change or a
 * callback is due at one moment of the animation and not before. The remaining views are mostly
 * laid out on demand and measured.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/Views/LoadingView.h"
#include "dazarur_common/Classes/Views/QZAccountTipView.h"
#include "dazarur_common/Classes/Views/QZLoadingCell.h"
#include "dazarur_common/Classes/Views/QZMaskView.h"
#include "dazarur_common/Classes/Views/QZMessagePromptView.h"
#include "dazarur_common/Classes/Views/QZNewIncomingMessagePromptView.h"
#include "dazarur_common/Classes/Views/QZProgressView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Text.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::ui;

namespace {

class PopUpsAndPromptsTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The tip finds its icons by name, so the pictures have to exist before one is shown.
    writePicture("account_success_icon_v3", 60, 60, Color::greenColor());
    writePicture("account_failed_icon_v3", 60, 60, Color::redColor());
    writePicture("account_alert_icon_v3", 60, 60, Color::orangeColor());
  }
  // Looks at direct subviews and counts them all; viewWithTag hands back a single view and would
  // hide a duplicate.
  static int countTagged(const std::shared_ptr<View>& v, int tag) {
    int n = 0;
    for (auto& s : v->subviews()) n += s->tag() == tag;
    return n;
  }
};

// Lies under the mask and counts the touches that get through.
struct Touches : View {
  int began = 0;
  void touchesBeganWithEvent(const TouchSet&, const Event*) override { ++began; }
};

struct MaskWatcher : QZMaskViewDelegate {
  std::vector<Point> points;
  void maskViewTouchedInLocation(QZMaskView&, Point p) override { points.push_back(p); }
};

}  // namespace

TEST_F(PopUpsAndPromptsTest, TheTipSitsAboveTheCentreAndDropsTheMessageLineWhenEmpty) {
  for (bool withMessage : {true, false}) {
    SCOPED_TRACE(withMessage);
    auto tip = QZAccountTipView::initWithTitleMessageButtonTitleCompleteBlock(
        "投票已删除", withMessage ? "该投票已被发起人删除" : "", "返回", nullptr);
    auto old = showWindow();
    tip->showWithTypeWindow(0, old);
    tip->layoutIfNeeded();
    EXPECT_EQ(tip->frame(), (Rect{0, 0, 320, 568}));
    EXPECT_EQ(tip->bgView()->frame(), (Rect{0, 0, 320, 568}));
    // 280 square on a 320 x 568 screen: x is (320 - 280) / 2 = 20. The middle would be y 144; the
    // box sits 20 above it.
    EXPECT_EQ(tip->mainView()->frame(), (Rect{20, 124, 280, 280}));
    EXPECT_EQ(tip->infoImageView()->frame(), (Rect{110, 30, 60, 60}));
    if (withMessage) {
      EXPECT_EQ(tip->titleLabel()->frame(), (Rect{10, 100, 260, 40}));
      EXPECT_EQ(tip->msgLabel()->frame(), (Rect{10, 140, 260, 40}));
    } else {
      // Without a message the title moves down from 100 to 140, into the message's row, and the
      // message label shrinks to nothing.
      EXPECT_EQ(tip->titleLabel()->frame(), (Rect{10, 140, 260, 40}));
      EXPECT_EQ(tip->msgLabel()->frame(), (Rect{}));
    }
    EXPECT_EQ(tip->button()->frame(), (Rect{10, 220, 260, 40}));
    EXPECT_EQ(tip->button()->titleForState(kControlStateNormal), "返回");
    if (withMessage) {
      // Lets the zoom-in finish, or the snapshot would catch the box half grown.
      settle(0.3);
      EXPECT_FALSE(platform::testing::saveSnapshot(tip->alertWindow(), "account tip").empty());
    }
    // Closes the tip and waits, so the next turn starts without an alert window on top.
    tip->buttonAction();
    settle(0.3);
  }
}

TEST_F(PopUpsAndPromptsTest, TheIconFollowsTheType) {
  // Types outside 0 to 2, here 7 and -1, fall back to the success icon.
  for (auto [type, name] : std::vector<std::pair<int, std::string>>{
           {0, "account_success_icon_v3.png"}, {1, "account_failed_icon_v3.png"},
           {2, "account_alert_icon_v3.png"}, {7, "account_success_icon_v3.png"}, {-1, "account_success_icon_v3.png"}}) {
    auto tip = QZAccountTipView::init();
    tip->showWithTypeWindow(type, showWindow());
    EXPECT_EQ(tip->infoImageView()->image(), Image::imageNamed(name)) << type;
    tip->buttonAction();
    settle(0.3);
  }
}

TEST_F(PopUpsAndPromptsTest, TheTipZoomsInAndOutThenRunsItsBlockAndGivesTheFocusBack) {
  auto old = showWindow();
  int ran = 0;
  auto tip = QZAccountTipView::initWithTitleMessageButtonTitleCompleteBlock("已完成", "", "确定", [&] { ++ran; });
  // Watches the tip's lifetime without prolonging it.
  std::weak_ptr<QZAccountTipView> weak = tip;
  tip->showWithTypeWindow(1, old);
  // Kept in a local because the tip is gone by the time its window is checked at the end.
  auto alert = tip->alertWindow();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->isKeyWindow());
  EXPECT_DOUBLE_EQ(alert->windowLevel(), kWindowLevelAlert);
  EXPECT_NE(tip->bgView()->layer()->animationForKey("fadeIn"), nullptr);
  EXPECT_NE(tip->mainView()->layer()->animationForKey("show"), nullptr);
  tip.reset();  // the shown pop-up keeps itself
  // Has to stop the test on failure: the lock() calls below are dereferenced.
  ASSERT_FALSE(weak.expired());

  platform::testing::tap(weak.lock()->button());
  EXPECT_NE(weak.lock()->mainView()->layer()->animationForKey("dismiss"), nullptr);
  EXPECT_NE(weak.lock()->bgView()->layer()->animationForKey("fadeOut"), nullptr);
  // The block waits for the closing animation: still 0 right after the tap, 1 after 0.26 s.
  EXPECT_EQ(ran, 0);
  settle(0.26);
  EXPECT_EQ(ran, 1);
  settle(0.1);
  EXPECT_TRUE(old->isKeyWindow());
  // Closing drops the tip's hold on itself, and with no other owner it is destroyed.
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(alert->isHidden());
}

TEST_F(PopUpsAndPromptsTest, ATipWithoutABlockJustCloses) {
  auto old = showWindow();
  auto tip = QZAccountTipView::init();
  tip->setTitle("提示");
  tip->setMessage("内容");
  tip->setButtonTitle("好");
  EXPECT_EQ(tip->titleLabel()->text(), "提示");
  EXPECT_EQ(tip->msgLabel()->text(), "内容");
  EXPECT_EQ(tip->button()->titleForState(kControlStateNormal), "好");
  tip->showWithTypeWindow(2, old);
  // Closing with a null block must skip the call; the window is let go and the focus handed back
  // as usual.
  tip->buttonAction();
  settle(0.3);
  // The test still owns this tip, so its state after closing can be read directly.
  EXPECT_EQ(tip->alertWindow(), nullptr);
  EXPECT_EQ(tip->superview(), nullptr);
  EXPECT_TRUE(old->isKeyWindow());
}

TEST_F(PopUpsAndPromptsTest, APromptSlidesDownOncePerTagAndBackUpByItself) {
  auto list = View::initWithFrame({0, 64, 320, 400});
  showWindow()->addSubview(list);
  QZMessagePromptView::showPromptViewInViewTagUserInfoAutoDismiss<QZNewIncomingMessagePromptView>(
      list, 77, platform::Value{{"message", "有3条新消息"}}, true);
  // Stops here on failure, since the prompt looked up next is dereferenced.
  ASSERT_EQ(countTagged(list, 77), 1);
  auto prompt = std::static_pointer_cast<QZNewIncomingMessagePromptView>(list->viewWithTag(77));
  EXPECT_EQ(prompt->label()->text(), "有3条新消息");
  EXPECT_EQ(prompt->frame(), (Rect{0, 0, 320, 30}));  // where it is going
  // The frame holds the target from the start, while the presentation frame is what is drawn:
  // still one prompt height, 30, above the list.
  EXPECT_DOUBLE_EQ(prompt->layer()->presentationFrame().y(), -30);
  EXPECT_DOUBLE_EQ(prompt->alpha(), 0.76);
  QZMessagePromptView::showPromptViewInViewTagUserInfoAutoDismiss<QZNewIncomingMessagePromptView>(
      list, 77, platform::Value{{"message", "另一条"}}, false);
  // A prompt with tag 77 is already up, so the second request is dropped. The first text stays,
  // and the `false` passed here does not stop the first prompt from closing itself.
  EXPECT_EQ(countTagged(list, 77), 1);
  EXPECT_EQ(prompt->label()->text(), "有3条新消息");
  prompt->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(prompt->label()->center().x, 160);
  // After 0.61 s the slide down is over and the slide up has begun unasked, so the frame already
  // holds its new target, -30. The prompt stays in the list until that slide ends too.
  settle(0.61);
  EXPECT_EQ(prompt->superview(), list);
  EXPECT_DOUBLE_EQ(prompt->frame().y(), -30);  // sliding up
  settle(0.61);
  EXPECT_EQ(prompt->superview(), nullptr);
  // With no list to show in, the call must simply return.
  QZMessagePromptView::showPromptViewInViewTagUserInfoAutoDismiss<QZNewIncomingMessagePromptView>(
      nullptr, 77, platform::Value::object(), true);
}

TEST_F(PopUpsAndPromptsTest, AZeroSizedPromptStaysAtTheTopAndDismissalsAreSafe) {
  auto list = View::initWithFrame({0, 0, 320, 400});
  // No template argument: the base prompt itself is shown, and it has no size. Its start above the
  // edge is then -0, the same place as its end.
  QZMessagePromptView::showPromptViewInViewTagUserInfoAutoDismiss(list, 5, platform::Value::object(), false);
  auto prompt = std::static_pointer_cast<QZMessagePromptView>(list->viewWithTag(5));
  ASSERT_NE(prompt, nullptr);
  settle(0.7);
  EXPECT_EQ(prompt->frame(), (Rect{0, 0, 0, 0}));
  prompt->dismiss(false);
  // Without animation the removal happens at once; no settle() is needed.
  EXPECT_EQ(prompt->superview(), nullptr);
  prompt->dismiss(true);  // already out: nothing at its end
  settle(0.7);
  EXPECT_EQ(prompt->superview(), nullptr);
}

TEST_F(PopUpsAndPromptsTest, TheLoadingRowCentresSpinnerAndTextTogether) {
  auto cell = QZLoadingCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "loading");
  cell->setFrame({0, 0, 320, 44});
  cell->setLoadingText("加载更多");
  auto content = cell->loadingContentImplView();
  // The cell is laid out first because that gives the content its size; the content then places
  // its label within it.
  cell->layoutIfNeeded();
  content->layoutIfNeeded();
  EXPECT_EQ(content->frame(), (Rect{0, 0, 320, 44}));
  // With no spinner the label takes the whole row and centring is left to the text alignment.
  EXPECT_EQ(content->textLabel()->frame(), (Rect{0, 0, 320, 44}));
  EXPECT_EQ(content->textLabel()->textAlignment(), TextAlignment::Center);
  EXPECT_EQ(content->cell(), cell);

  cell->toggleActivityAnimation(true);
  content->layoutIfNeeded();
  EXPECT_TRUE(content->activityView()->isAnimating());
  // The label now begins right after the spinner, so its text has to start at the left edge for
  // the gap to stay 5.
  EXPECT_EQ(content->textLabel()->textAlignment(), TextAlignment::Left);
  Size s = content->activityView()->frame().size;
  // The text may use what the spinner and the 5-point gap leave of the 320.
  Size t = TextMeasurer::sizeWithFontConstrainedToSize("加载更多", Font::systemFontOfSize(14), {320 - (s.width + 5), 44});
  // Spinner, gap and text are centred as one group. With a spinner of 20 and a text of 60, a =
  // (320 - 60 - 20 - 5) / 2 = 117.5, and the label starts at 142.5.
  double a = (320 - t.width - s.width - 5) / 2;
  EXPECT_DOUBLE_EQ(content->activityView()->frame().x(), a);
  EXPECT_DOUBLE_EQ(content->activityView()->frame().y(), (44 - s.height) / 2);
  EXPECT_EQ(content->textLabel()->frame(), (Rect{a + s.width + 5, 0, 320 - (a + s.width + 5), 44}));

  // Spinning already: nothing changes, not even the alignment.
  content->textLabel()->setTextAlignment(TextAlignment::Right);
  cell->toggleActivityAnimation(true);
  EXPECT_EQ(content->textLabel()->textAlignment(), TextAlignment::Right);
  cell->setLoadingText("正在加载");
  // A new text does reapply it, and picks Left because the spinner is still turning.
  EXPECT_EQ(content->textLabel()->textAlignment(), TextAlignment::Left);
  cell->toggleActivityAnimation(false);
  EXPECT_FALSE(content->activityView()->isAnimating());
  EXPECT_EQ(content->textLabel()->textAlignment(), TextAlignment::Center);
}

TEST_F(PopUpsAndPromptsTest, TheLoadingBoxSpinsUnderItsMessage) {
  showWindow();
  auto box = LoadingView::initLoading();
  EXPECT_EQ(box->title(), "");
  EXPECT_EQ(box->message(), "正在加载数据");
  EXPECT_EQ(box->numberOfButtons(), 0);
  // The box is its own delegate.
  EXPECT_EQ(box->delegate(), box);
  EXPECT_EQ(box->activityView()->frame(), (Rect{20, 30, 20, 20}));
  EXPECT_TRUE(box->activityView()->isAnimating());
  box->show();
  settle();
  EXPECT_TRUE(box->isVisible());
  // With no buttons the user has nothing to close the box with; it goes when hide() is called.
  box->hide();
  settle(0.5);
  EXPECT_FALSE(box->isVisible());
}

TEST_F(PopUpsAndPromptsTest, TheProgressBarIsClampedToItsTrack) {
  auto bar = QZProgressView::initWithFrame({0, 0, 200, 4});
  EXPECT_EQ(bar->trackView()->backgroundColor(), Color(221 / 255.0, 221 / 255.0, 221 / 255.0, 1));
  EXPECT_EQ(bar->progressView()->backgroundColor(), Color(26 / 255.0, 133 / 255.0, 1, 1));
  // The width is 200 times the value held within 0 to 1: 0.25 gives 50, -0.5 gives 0 and 1.7 gives
  // 200. NaN compares false with everything, so a plain pair of comparisons would let it through;
  // it has to count as 0.
  for (auto [value, width] : std::vector<std::pair<float, double>>{
           {-0.5f, 0}, {0, 0}, {0.25f, 50}, {1, 200}, {1.7f, 200}, {std::nanf(""), 0}}) {
    bar->setProgress(value);
    // Brings the frames up to date before they are read.
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->trackView()->frame(), (Rect{0, 0, 200, 4}));
    EXPECT_EQ(bar->progressView()->frame(), (Rect{0, 0, width, 4})) << value;
  }
  bar->setProgressTintColor(Color::redColor());
  bar->setTrackTintColor(Color::blackColor());
  EXPECT_EQ(bar->progressView()->backgroundColor(), Color::redColor());
  EXPECT_EQ(bar->trackView()->backgroundColor(), Color::blackColor());
}

TEST_F(PopUpsAndPromptsTest, TheMaskTellsWhereItWasTouchedAndKeepsTheTouch) {
  auto window = showWindow();
  auto under = std::make_shared<Touches>();
  under->setFrame({0, 0, 320, 568});
  window->addSubview(under);
  auto mask = QZMaskView::initWithFrame({0, 100, 320, 300});
  // The mask is a child of `under`, so a touch it did not keep would travel up to its parent and
  // be counted there.
  under->addSubview(mask);
  EXPECT_EQ(mask->backgroundColor(), Color::clearColor());
  auto watcher = std::make_shared<MaskWatcher>();
  mask->setDelegate(watcher);
  platform::testing::tap(Point{50, 150});
  // Reported in the mask's own coordinates: it starts at y 100, so the screen's 150 becomes 50.
  EXPECT_EQ(watcher->points, (std::vector<Point>{{50, 50}}));
  EXPECT_EQ(under->began, 0);
  // A delegate without the method: the touch is swallowed all the same.
  auto silent = std::make_shared<QZMaskViewDelegate>();
  mask->setDelegate(silent);
  platform::testing::tap(Point{60, 160});
  EXPECT_EQ(under->began, 0);
  // Still 1: once replaced, the first delegate is told nothing more.
  EXPECT_EQ(watcher->points.size(), 1u);
}
