// What the window shows on the way into the messaging module and back,
// judged by its pixels: every press of 消息 Messages shows the module over
// the page and every way back shows the page again, whole from the first
// look after the module went, and an alert raised
// while the page shows is drawn over the page's web view.
#include "window/ModuleWindow.h"

#include <gtest/gtest.h>

namespace module_over_page {

using namespace std::chrono_literals;
using testsupport::VirtualDisplay;
using testsupport::WindowDriver;
using testsupport::WindowRun;
using namespace module_window;

// The module's bar anywhere down the window's right edge, where the page
// has nothing of its blue: the module not yet slid away.
bool moduleBarInSight(WindowDriver& user) {
  const testsupport::Grab column = user.grab(312, 0, 1, 568);
  return column.share([](Rgb c) { return c.isNear(kModuleBar); }) > 0;
}

// A way back looked at as fast as the screen can be read, from the tap on:
// every look once the module has gone shows the page whole (no ground of
// the bare window, no page drawn in part). Empty when all did; else what
// the first other look showed.
std::string firstLookWithoutThePage(WindowDriver& user) {
  bool gone = false;
  int pageLooks = 0;
  const auto end = std::chrono::steady_clock::now() + platform::testing::scaledWait(5s);
  while (pageLooks < 40 && std::chrono::steady_clock::now() < end) {
    if (!gone && moduleBarInSight(user)) continue;
    gone = true;
    if (!pageShown(user)) return pageProfile(user);
    ++pageLooks;
  }
  return gone ? std::string() : "the module stays";
}

TEST(ModuleOverPageTest, EveryEntryShowsTheModuleEveryWayBackThePageAndAnAlertShowsOverThePage) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(startPageShown(run));
  auto& user = run.driver();

  for (size_t entry = 1; entry <= 5; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    user.tap(kEntryX, kEntryY);
    ASSERT_TRUE(run.waitForLines("signed in as demo", entry, 20s)) << run.output();
    if (entry == 1) {
      ASSERT_TRUE(passGuide(user)) << user.pixel(10, 10).hex();
    }
    EXPECT_TRUE(user.waitFor([&] { return moduleShown(user); }, 5s))
        << user.pixel(kBarX, kBarY).hex() << " " << user.pixel(kEntryX, kEntryY).hex();
    // The page stays away (no web view over the module's list).
    EXPECT_FALSE(user.pixel(kEntryX, kEntryY).isNear(kEntryButtonBlue));
    user.tap(kBackX, kBackY);
    EXPECT_EQ(firstLookWithoutThePage(user), "");
    ASSERT_TRUE(pageSettled(user, 5s)) << user.pixel(kBarX, kBarY).hex();
  }

  // A name the back end does not know: the refused sign-in's alert is drawn
  // over the page, which shows dimmed under it as it was.
  ASSERT_TRUE(refusedSignInAlertShown(run));
  // The panel carries its message and its button.
  EXPECT_GT(user.grab(40, 250, 240, 24).distinctColours(), 8u);
  const Rgb dimmedButton = user.pixel(kEntryX, kEntryY);
  EXPECT_TRUE(dimmedButton.isNear({19, 67, 128})) << dimmedButton.hex();
  user.tap(kAlertButtonX, kAlertButtonY);
  EXPECT_TRUE(user.waitFor([&] { return pageShown(user) && !user.pixel(kPanelX, kPanelY).isNear(kAlertPanel, 8); }, 5s))
      << user.pixel(kPanelX, kPanelY).hex();
}

}  // namespace module_over_page
