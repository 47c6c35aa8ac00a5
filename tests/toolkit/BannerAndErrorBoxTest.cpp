/*
 * Follows the message banner and the error box from showing to removal, with time moved on by
 * settle. Both views limit themselves to one at a time, but differently: a second banner message
 * takes over the one on screen and restarts its time, while a second error box is dropped until
 * the first begins to fade. Frames are worked out for the 320 by 568 view that the fixture puts
 * into its window.
 */
#include "ToolkitTest.h"
#include "platform/ui/NoticeWindow.h"

#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
class BannerTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = showWindow();
    // A separate view for showing things in, so that its subviews can be counted without whatever
    // else the window holds.
    screen = View::initWithFrame({0, 0, 320, 568});
    window->addSubview(screen);
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<View> screen;
};
}  // namespace

TEST_F(BannerTest, AShortMessageGetsTheNarrowestBannerSixtyAboveTheBottom) {
  auto banner = QZNotificationView::defaultMessageNotificationView();
  banner->showInViewMessageType(screen, std::string("已保存"), 0);
  // The host is asked for by name because the banner's superview need not be the view it was shown
  // in.
  EXPECT_EQ(platform::ui::NoticeWindow::hostOfNotice(*banner), screen);
  Rect f = banner->frame();
  EXPECT_EQ(f.width(), 160);
  // (320 - 160) / 2 = 80, with 160 as the least width.
  EXPECT_EQ(f.x(), 80);
  double textHeight = TextMeasurer::sizeWithFontConstrainedToSize("已保存", Font::systemFontOfSize(14), {240, 160}).height;
  EXPECT_NEAR(f.height(), textHeight + 10, 1e-9);
  // The top is rounded down before the 60 is taken off. A banner 26.7 high starts from
  // floor(541.3) = 541, so its bottom is at 541 + 26.7 - 60 = 507.7.
  EXPECT_NEAR(f.maxY(), std::floor(568 - f.height()) + f.height() - 60, 1e-9);
}

TEST_F(BannerTest, NothingShowsWithoutAViewOrAMessage) {
  auto banner = QZNotificationView::defaultMessageNotificationView();
  banner->showInViewMessageType(nullptr, std::string("x"), 1);
  banner->showInViewMessageType(screen, std::nullopt, 1);
  EXPECT_EQ(banner->superview(), nullptr);
  // Type 1 was passed both times, so a type still at 0 shows that the call gives up before storing
  // anything.
  EXPECT_EQ(banner->type(), 0);
}

TEST_F(BannerTest, ASecondShowKeepsThePlaceAndRestartsTheTimer) {
  auto banner = QZNotificationView::defaultMessageNotificationView();
  banner->showInViewMessageType(screen, std::string("第一条"), 0);
  settle(1.5);
  auto other = View::initWithFrame({0, 0, 320, 300});
  window->addSubview(other);
  banner->showInViewMessageType(other, std::string("第二条消息"), 0);
  // The second call changes the message but not the view, although another one was given.
  EXPECT_EQ(platform::ui::NoticeWindow::hostOfNotice(*banner), screen);
  EXPECT_EQ(banner->message(), "第二条消息");
  settle(1.0);  // 2.5 s after the first show
  EXPECT_EQ(platform::ui::NoticeWindow::hostOfNotice(*banner), screen);
  EXPECT_FALSE(banner->isDismissing());
  // Now 2.1 s after the second show and 3.6 s after the first; the time runs from the second.
  settle(1.1);
  EXPECT_TRUE(banner->isDismissing());
  settle(0.3);
  EXPECT_EQ(banner->superview(), nullptr);
  // The shared banner is gone with its dismissal; the next one is fresh.
  EXPECT_NE(QZNotificationView::defaultMessageNotificationView(), banner);
}

TEST_F(BannerTest, ATinyVisibleTimeMeansHalfASecond) {
  auto banner = QZNotificationView::defaultMessageNotificationView();
  banner->showInViewMessageType(screen, std::string("提示"), 0);
  banner->setVisibleTimeInterval(0);
  // The setter lifts 0 to 0.5 and applies it to a banner already on screen. The initializer, tried
  // in the next test, keeps a 0 as it is.
  EXPECT_EQ(banner->visibleTimeInterval(), 0.5);
  settle(0.51);
  EXPECT_TRUE(banner->isDismissing());
  // A second dismissal during the first must not keep the banner from going.
  banner->dismiss();
  settle(0.26);
  EXPECT_EQ(banner->superview(), nullptr);
}

TEST_F(BannerTest, TypeIconsLoadOnceAndWidenTheBanner) {
  writePicture("notification_info", 20, 40);
  auto banner = QZNotificationView::initWithFrame({});
  banner->setType(1);
  auto icon = banner->renderView()->typeImageView()->image();
  ASSERT_TRUE(icon);
  banner->setType(1);
  EXPECT_EQ(banner->renderView()->typeImageView()->image(), icon);
  banner->setMessage("好");
  banner->calculateContentSize();
  // The picture is taller than the line of text and sets the height, with 10 added as for text.
  EXPECT_EQ(banner->contentSize().height, 40 + 10);
  banner->setType(5);
  EXPECT_FALSE(banner->renderView()->typeImageView()->image());
  auto made = QZNotificationView::initWithFrameTypeVisibleTimeInterval({}, 1, 0);
  // The type given to the initializer loads no icon here, unlike setType.
  EXPECT_FALSE(made->renderView()->typeImageView()->image());
  EXPECT_EQ(made->visibleTimeInterval(), 0);
}

// ---- the error box -------------------------------------------------------------

TEST_F(BannerTest, TheErrorBoxSitsAtItsPlaceAndASecondOneWithinItsTimeIsDropped) {
  QZErrorDisplayView::showErrorMessageInView("网络不给力", screen);
  ASSERT_EQ(screen->subviews().size(), 1u);
  auto box = screen->subviews().back();
  EXPECT_EQ(box->frame(), (Rect{82, 135, 156, 156}));
  settle(1.0);
  QZErrorDisplayView::showErrorMessageInView("第二条", screen);
  EXPECT_EQ(screen->subviews().size(), 1u);
  settle(0.6);  // fading out now: a new box may come
  // The flag falls when the fade begins, not when the box is gone. A third message therefore gets
  // in while the first box is still there, which makes two.
  EXPECT_FALSE(QZErrorDisplayView::isShowing());
  QZErrorDisplayView::showErrorMessageInView("第三条", screen);
  EXPECT_EQ(screen->subviews().size(), 2u);
  settle(0.5);
  EXPECT_EQ(box->superview(), nullptr);
}

TEST_F(BannerTest, AnInterruptedFadeOutStillRemovesTheBox) {
  QZErrorDisplayView::showErrorMessageInView("出错了", screen);
  auto box = screen->subviews().back();
  settle(1.7);
  ASSERT_EQ(box->superview(), screen);
  // Another fade of the box's alpha cuts the fade-out short.
  View::animateWithDurationAnimations(0.1, [box] { box->setAlpha(0.3); });
  // The new animation ends the fade-out early, so the removal must not depend on the fade having
  // run to its end.
  settle(0.01);
  EXPECT_EQ(box->superview(), nullptr);
}
