// What the window shows on the way into the messaging module and back,
// judged by its pixels: every press of 消息 Messages shows the module over
// the page and every way back shows the page again, and an alert raised
// while the page shows is drawn over the page's web view.
#include "window/ModuleWindow.h"

#include <gtest/gtest.h>

namespace module_over_page {

using namespace std::chrono_literals;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;
using namespace module_window;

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
