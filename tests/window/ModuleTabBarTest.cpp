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
constexpr Rgb kTabBarBlue{64, 194, 255};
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

  EXPECT_TRUE(user.waitFor([&] { return user.pixel(kBarBackgroundX, kBarBackgroundY).isNear(kTabBarBlue); }, 5s))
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
  user.tap(kTabX[0], kTabY);
  EXPECT_TRUE(user.waitFor([&] { return same(title(user), conversations); }, 5s)) << "conversations tab";
}

}  // namespace module_tab_bar
