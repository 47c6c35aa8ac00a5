// Text that reads, as a user meets it on the run command's demo company:
// from 张伟's newest status, 转发 and the editor's # open the topic picker;
// what is typed into its search field is dark ink (not the hint's pale
// grey), and 在网络上搜索's screen has a back button that stands out on the
// blue bar.
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;

constexpr Rgb kSearchInkBarIcon{0x7B, 0x84, 0x94};  // the editor bar's pictograms
constexpr int kSearchInkBarOnKeys = 568 - 216 - 22;
// The search field's white inside the picker's grey strip.
constexpr Rgb kSearchInkField{0xFF, 0xFF, 0xFF};

// How dark the darkest ink of a strip of the window is: the brightest channel
// of its darkest pixel (0 black, 255 where nothing is drawn), so that the
// blue caret does not count as dark.
int searchInkDarkest(testsupport::Grab grab) {
  int darkest = 255;
  for (const auto& p : grab.pixels)
    darkest = std::min(darkest, std::max({static_cast<int>(p.r), static_cast<int>(p.g), static_cast<int>(p.b)}));
  return darkest;
}

TEST(SearchInkWindowTest, TypedSearchTextIsDarkAndTheTopicSearchsBackButtonStandsOutOnTheBar) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(module_window::enteredAsDemo(run));
  auto& user = run.driver();
  auto near = [&](int x, int y, Rgb colour) { return user.pixel(x, y).isNear(colour, 12); };
  auto waitNear = [&](int x, int y, Rgb colour, std::chrono::milliseconds timeout = 15s) {
    return user.waitFor([&] { return near(x, y, colour); }, timeout);
  };

  ASSERT_TRUE(waitNear(160, 30, module_window::kModuleBar)) << user.pixel(160, 30).hex();
  ASSERT_TRUE(module_window::openZhangWeisNewestStatus(user));
  // 转发, then the editor's # (the middle of its bar on the keys).
  user.tap(62, 418);
  ASSERT_TRUE(waitNear(266, kSearchInkBarOnKeys, kSearchInkBarIcon)) << user.pixel(266, kSearchInkBarOnKeys).hex();
  std::this_thread::sleep_for(500ms);
  user.tap(160, kSearchInkBarOnKeys);

  // The picker's field: its hint first, then what the user types into it.
  ASSERT_TRUE(waitNear(250, 86, kSearchInkField)) << user.pixel(250, 86).hex();
  std::this_thread::sleep_for(800ms);
  const int hint = searchInkDarkest(user.grab(36, 76, 180, 20));
  EXPECT_GT(hint, 150) << "the hint is pale";
  user.tap(160, 86);
  std::this_thread::sleep_for(500ms);
  user.type("zzq");
  ASSERT_TRUE(user.waitFor([&] { return searchInkDarkest(user.grab(36, 76, 24, 20)) < 250; }, 5s)) << "nothing typed shows";
  std::this_thread::sleep_for(500ms);
  EXPECT_LT(searchInkDarkest(user.grab(36, 76, 40, 20)), 100) << "typed text as pale as the hint";

  // 在网络上搜索: the search screen, without the picker's "#zzq#" row, and
  // its back button on the blue bar.
  auto topicRow = [&] { return searchInkDarkest(user.grab(10, 126, 60, 20)) < 120; };
  ASSERT_TRUE(topicRow()) << "no #zzq# row";
  user.tap(160, 184);
  ASSERT_TRUE(user.waitFor([&] { return !topicRow(); }, 5s));
  std::this_thread::sleep_for(1500ms);
  auto back = user.grab(6, 28, 28, 28);
  EXPECT_GT(back.share([](Rgb p) { return p.r > 225 && p.g > 225 && p.b > 225; }), 0.03)
      << "no back button that reads on the bar";
  // The rest of that corner is the bar's blue.
  EXPECT_GT(back.share([](Rgb p) { return p.isNear(module_window::kModuleBar, 12); }), 0.5);
  // It takes the user back to the picker.
  user.tap(18, 42);
  EXPECT_TRUE(user.waitFor(topicRow, 5s)) << "the back button did not lead back";
}

}  // namespace
