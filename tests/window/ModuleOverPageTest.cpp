// What the window shows on the way into the messaging module and back,
// judged by its pixels: every press of 消息 Messages shows the module over
// the page and every way back shows the page again, and an alert raised
// while the page shows is drawn over the page's web view.
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <thread>

namespace module_over_page {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowDriver;
using testsupport::WindowRun;

// The start page: its header and its 消息 Messages button.
constexpr Rgb kPageHeader{1, 174, 240};
constexpr Rgb kEntryButtonBlue{46, 136, 252};
constexpr int kEntryX = 20, kEntryY = 264;
// Clear of the page's scroll bar, which takes the right edge once the log grows.
constexpr int kUserNameX = 160, kUserNameY = 180;
// The module's navigation bar, right of its title; its top-left button.
constexpr Rgb kModuleBar{26, 133, 255};
constexpr int kBarX = 300, kBarY = 40;
constexpr int kBackX = 30, kBackY = 40;
// The guide's first page.
constexpr Rgb kGuideFirstPage{199, 239, 191};
// The button of its last page.
constexpr Rgb kGuideButton{46, 136, 252};
constexpr int kGuideButtonX = 130, kGuideButtonY = 464;
// An alert's panel in the middle of the window, and its one button.
constexpr Rgb kAlertPanel{247, 247, 247};
constexpr int kPanelX = 50, kPanelY = 250;
constexpr int kAlertButtonX = 160, kAlertButtonY = 311;

bool pageShown(WindowDriver& user) {
  return user.pixel(kBarX, kBarY).isNear(kPageHeader) && user.pixel(kEntryX, kEntryY).isNear(kEntryButtonBlue);
}
bool moduleShown(WindowDriver& user) { return user.pixel(kBarX, kBarY).isNear(kModuleBar); }

// The first entry of an installation shows the animated guide: swiped
// through and ended with its button, as a new user does.
void passGuide(WindowDriver& user) {
  auto lastPage = [&] { return user.pixel(kGuideButtonX, kGuideButtonY).isNear(kGuideButton); };
  for (int swipe = 0; swipe < 8 && !lastPage(); ++swipe) {
    user.drag(280, 300, 40, 300);
    user.waitFor(lastPage, 700ms);
  }
  user.tap(kGuideButtonX, kGuideButtonY);
}

TEST(ModuleOverPageTest, EveryEntryShowsTheModuleEveryWayBackThePageAndAnAlertShowsOverThePage) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForLine("start page loaded", 90s)) << run.output();
  auto& user = run.driver();
  ASSERT_TRUE(user.waitForWindow(10s));
  ASSERT_TRUE(user.waitFor([&] { return pageShown(user); }, 20s)) << user.pixel(kEntryX, kEntryY).hex();

  for (size_t entry = 1; entry <= 5; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    user.tap(kEntryX, kEntryY);
    ASSERT_TRUE(run.waitForLines("signed in as demo", entry, 20s)) << run.output();
    if (entry == 1) {
      ASSERT_TRUE(user.waitFor([&] { return user.pixel(10, 10).isNear(kGuideFirstPage, 8); }, 10s))
          << user.pixel(10, 10).hex();
      passGuide(user);
    }
    EXPECT_TRUE(user.waitFor([&] { return moduleShown(user); }, 5s))
        << user.pixel(kBarX, kBarY).hex() << " " << user.pixel(kEntryX, kEntryY).hex();
    // The page stays away (no web view over the module's list).
    EXPECT_FALSE(user.pixel(kEntryX, kEntryY).isNear(kEntryButtonBlue));
    user.tap(kBackX, kBackY);
    bool back = user.waitFor([&] { return pageShown(user); }, 5s);
    if (!back) user.shot().savePng("/tmp/winA-fail.png");
    ASSERT_TRUE(back) << user.pixel(kBarX, kBarY).hex();
  }

  // The module slides away over the page's picture; the page itself takes
  // clicks once it is gone.
  std::this_thread::sleep_for(600ms);
  // A name the back end does not know: the refused sign-in's alert is drawn
  // over the page, which shows dimmed under it as it was.
  user.tap(kUserNameX, kUserNameY);
  for (int i = 0; i < 8; ++i) user.key("BackSpace");
  user.type("nobody");
  user.tap(kEntryX, kEntryY);
  ASSERT_TRUE(run.waitForLine("用户名或密码错误", 20s)) << run.output();
  EXPECT_TRUE(user.waitFor([&] { return user.pixel(kPanelX, kPanelY).isNear(kAlertPanel, 8); }, 5s))
      << user.pixel(kPanelX, kPanelY).hex();
  // The panel carries its message and its button.
  EXPECT_GT(user.grab(40, 250, 240, 24).distinctColours(), 8u);
  const Rgb dimmedButton = user.pixel(kEntryX, kEntryY);
  EXPECT_TRUE(dimmedButton.isNear({19, 67, 128})) << dimmedButton.hex();
  user.tap(kAlertButtonX, kAlertButtonY);
  EXPECT_TRUE(user.waitFor([&] { return pageShown(user) && !user.pixel(kPanelX, kPanelY).isNear(kAlertPanel, 8); }, 5s))
      << user.pixel(kPanelX, kPanelY).hex();
}

}  // namespace module_over_page
