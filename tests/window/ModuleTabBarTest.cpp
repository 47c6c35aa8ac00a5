// The module's tab bar as the window shows it: at the bottom over the tabs'
// content, with the conversation badge, and a tap on each tab shows that
// tab (its navigation title changes, and comes back with the first tab).
#include "window/ModuleWindow.h"

#include <gtest/gtest.h>


namespace module_tab_bar {

using namespace std::chrono_literals;
using testsupport::Grab;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;
using namespace module_window;

// The bar's background between the first two tabs, the tabs' centres, and
// the red badge of the conversations tab right above its icon.
// The bar's ground, a shade off the list's white rows.
constexpr Rgb kTabBarGround{247, 248, 250};
constexpr int kBarBackgroundX = 100, kBarBackgroundY = 548;
constexpr int kTabY = 543;
constexpr int kTabX[] = {54, 160, 266};
constexpr Rgb kBadgeRed{232, 60, 50};

// The navigation bar's title.
Grab title(testsupport::WindowDriver& user) { return user.grab(100, 26, 120, 30); }
bool same(const Grab& a, const Grab& b) {
  if (a.pixels.size() != b.pixels.size()) return false;
  size_t equal = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) equal += a.pixels[i].isNear(b.pixels[i], 8);
  return equal >= a.pixels.size() * 98 / 100;
}

TEST(ModuleTabBarTest, TheBarShowsAtTheBottomWithItsBadgeAndEachTabTappedShowsItsScreen) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(startPageShown(run));
  auto& user = run.driver();
  user.tap(kEntryX, kEntryY);
  ASSERT_TRUE(run.waitForLine("signed in as demo", 20s)) << run.output();
  ASSERT_TRUE(passGuide(user)) << user.pixel(10, 10).hex();
  ASSERT_TRUE(user.waitFor([&] { return moduleShown(user); }, 5s)) << user.pixel(kBarX, kBarY).hex();

  EXPECT_TRUE(user.waitFor([&] { return user.pixel(kBarBackgroundX, kBarBackgroundY).isNear(kTabBarGround, 3); }, 5s))
      << user.pixel(kBarBackgroundX, kBarBackgroundY).hex();
  // The conversations' unread count, once the list has read its rows.
  EXPECT_TRUE(user.waitFor(
      [&] { return user.grab(62, 522, 14, 14).share([](Rgb p) { return p.isNear(kBadgeRed, 30); }) > 0.3; }, 5s));

  const Grab conversations = title(user);
  user.tap(kTabX[1], kTabY);
  Grab contacts;
  EXPECT_TRUE(user.waitFor([&] { return !same(contacts = title(user), conversations); }, 5s)) << "contacts tab";
  user.tap(kTabX[2], kTabY);
  EXPECT_TRUE(user.waitFor(
      [&] {
        Grab now = title(user);
        return !same(now, conversations) && !same(now, contacts);
      },
      5s))
      << "colleagues tab";

  // Its 收藏 row: the three favourites, and nothing under them (an empty
  // list's notice stays away once rows came).
  const Grab colleagues = title(user);
  user.tap(160, 204);
  auto favouriteRows = [&] { return user.grab(70, 300, 60, 40).share([](Rgb p) { return p.r < 120; }) > 0.02; };
  ASSERT_TRUE(user.waitFor([&] { return !same(title(user), colleagues) && favouriteRows(); }, 10s)) << "favourites";
  // The rows show while the screen still slides in over the colleagues.
  module_window::atRest(user);
  EXPECT_LT(user.grab(40, 350, 240, 40).share([](Rgb p) { return p.r < 200; }), 0.005)
      << "text under the favourites' rows";
  user.tap(kBackX, kBackY);
  ASSERT_TRUE(user.waitFor([&] { return same(title(user), colleagues); }, 5s)) << "back to the colleagues tab";

  user.tap(kTabX[0], kTabY);
  EXPECT_TRUE(user.waitFor([&] { return same(title(user), conversations); }, 5s)) << "conversations tab";
}

}  // namespace module_tab_bar
