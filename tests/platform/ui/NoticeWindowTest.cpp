/*
 * Checks that a notice added over a view gets a window of its own, drawn above the keyboard and
 * placed where its host is, while touches beside the notice still reach the screen below. The
 * fixture sets up a key window, a host view under a 64-point band and a text field in it that
 * brings up the keyboard. Notices follow their host: they return into it when it leaves the
 * screen, and can be raised over it again afterwards.
 */
#include "platform/ui/NoticeWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextField.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform::ui;

namespace {

class NoticeWindowTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
    window = Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
    host = View::initWithFrame({0, 64, 320, 504});
    window->addSubview(host);
    field = TextField::initWithFrame({10, 10, 300, 40});
    host->addSubview(field);
  }
  void TearDown() override {
    // The keyboard is shared and shows while a field is first responder, so the field gives that
    // up before the window is hidden.
    field->resignFirstResponder();
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  // The action keeps a reference to count, so the caller's variable must last as long as the
  // button can be touched.
  std::shared_ptr<Button> counted(Rect frame, int& count) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame(frame);
    b->addActionForControlEvents(nullptr, [&count](Control&) { ++count; }, kControlEventTouchUpInside, "count:");
    return b;
  }
  // Where the display draws `w` among the windows, the keyboard's included.
  static long drawnAt(const std::shared_ptr<Window>& w) {
    auto list = Keyboard::shared().windowsWithKeyboard(Application::sharedApplication().windows());
    auto it = std::find(list.begin(), list.end(), w);
    return it == list.end() ? -1 : it - list.begin();
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<View> host;
  std::shared_ptr<TextField> field;
};

TEST_F(NoticeWindowTest, ANoticeShowsOverTheKeyboardAndTakesTouchesOnlyWhereItIs) {
  ASSERT_TRUE(field->becomeFirstResponder());
  ASSERT_TRUE(Keyboard::shared().isVisible());
  int onNotice = 0, onScreen = 0;
  // On the keyboard's band (its top at 352 on the screen), and on the screen above it.
  auto notice = counted({60, 340, 200, 40}, onNotice);
  // Host coordinates start at y 64 on the screen: the notice covers y 404 to 444, below the
  // keyboard's top at 352, and this button covers 164 to 224. The taps below, at y 424 and 194,
  // hit their centres.
  host->addSubview(counted({0, 100, 320, 60}, onScreen));
  NoticeWindow::addNoticeOverView(notice, host);

  // Holding the window here keeps it alive after the notice is removed, so it can still be looked
  // up in the list at the end.
  auto over = std::dynamic_pointer_cast<NoticeWindow>(notice->window());
  ASSERT_TRUE(over);
  EXPECT_EQ(over->frame(), Rect(0, 64, 320, 504)) << "placed where its host is";
  EXPECT_GT(drawnAt(over), drawnAt(Keyboard::shared().window()));
  EXPECT_EQ(NoticeWindow::hostOfNotice(*notice), host);
  EXPECT_FALSE(over->isKeyWindow()) << "the keys stay with the field";

  platform::testing::tap({160, 424});
  EXPECT_EQ(onNotice, 1) << "a touch on the notice over the keyboard reaches it";
  platform::testing::tap({160, 194});
  EXPECT_EQ(onScreen, 1) << "beside the notice the screen takes the touch";
  EXPECT_TRUE(field->isFirstResponder());

  notice->removeFromSuperview();
  EXPECT_EQ(drawnAt(over), -1) << "an empty notice window goes";
  // The two left are the field and the counted button.
  EXPECT_EQ(host->subviews().size(), 2u) << "and leaves nothing in its host";
}

TEST_F(NoticeWindowTest, AProgressBoxIsFoundByItsHostAndGoesWithIt) {
  auto hud = ProgressHud::showHudAddedToAnimated(host, false);
  ASSERT_TRUE(std::dynamic_pointer_cast<NoticeWindow>(hud->window()));
  // The notice window has the host's place and size, so the box fills it with the host's own
  // bounds.
  EXPECT_EQ(hud->frame(), host->bounds());
  EXPECT_EQ(ProgressHud::hudForView(host), hud);

  // The screen leaves: the box goes back into it, out of sight with it.
  host->removeFromSuperview();
  // The box is now an ordinary subview of the host, and looking it up by host finds it in either
  // place.
  EXPECT_EQ(hud->superview(), host);
  EXPECT_FALSE(NoticeWindow::windowOverView(*host));
  EXPECT_EQ(ProgressHud::hudForView(host), hud);
  // Back on the screen, shown again over it; then hidden for good.
  window->addSubview(host);
  // Coming back on screen is followed by a new show, which lifts the box out of the host into a
  // notice window again.
  hud->show(false);
  EXPECT_TRUE(std::dynamic_pointer_cast<NoticeWindow>(hud->window()));
  EXPECT_TRUE(ProgressHud::hideHudForViewAnimated(host, false));
  EXPECT_EQ(hud->superview(), nullptr);
  EXPECT_FALSE(NoticeWindow::windowOverView(*host));

  // A host in no window keeps its notices itself.
  auto loose = View::initWithFrame({0, 0, 100, 100});
  auto box = ProgressHud::showHudAddedToAnimated(loose, false);
  EXPECT_EQ(box->superview(), loose);
}

}  // namespace
