// From a chat to a colleague's card, the card's statuses, a status shared
// through the conversation chooser, and a public account's article with its
// share button: what the window shows at each step, judged by its pixels.
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::Grab;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowDriver;
using testsupport::WindowRun;

constexpr Rgb kFeedShareBarBlue{26, 133, 255};
constexpr Rgb kFeedShareSendGreen{32, 192, 0};
// The list's banner above its rows, and the chooser's section header.
constexpr Rgb kFeedShareListBanner{255, 248, 220};
constexpr Rgb kFeedShareSectionHeader{237, 237, 237};

void feedSharePause(std::chrono::milliseconds t) { std::this_thread::sleep_for(t); }

// The share of the send button's face that is its green (the title's white
// letters are the rest).
double feedShareSendButtonGreen(WindowDriver& user) {
  return user.grab(35, 197, 250, 30).share([](Rgb p) { return p.isNear(kFeedShareSendGreen, 30); });
}

// The article page's share button: three white dots side by side on the
// bar's blue at its right end (the chat's person button there is one
// figure). Counted along the rows through the dots' middle.
bool feedShareMoreDotsShown(WindowDriver& user) {
  const Grab bar = user.grab(245, 36, 70, 13);
  for (int y = bar.y; y < bar.y + bar.height; ++y) {
    int dots = 0, run = 0;
    bool onBlue = true;
    for (int x = bar.x; x < bar.x + bar.width; ++x) {
      const Rgb p = bar.at(x, y);
      if (p.isNear({255, 255, 255}, 40)) {
        ++run;
        continue;
      }
      if (run >= 4) ++dots;
      run = 0;
      // Between the dots: the bar, or its blue blended into a dot's edge.
      if (p.b < 230 || p.r > p.g) onBlue = false;
    }
    if (run >= 4) ++dots;
    if (dots == 3 && onBlue) return true;
  }
  return false;
}

// Pixels of the index's blue letters in the index column beside the
// chooser's two shortcut rows.
double feedShareIndexBlue(WindowDriver& user) {
  return user.grab(305, 110, 15, 95).share([](Rgb p) { return p.b > 200 && p.r < 90 && p.g < 170; });
}

TEST(FeedShareJourneyTest, ACardsStatusesSharedThroughTheChooserAndAnArticlesShareButton) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(module_window::startPageShown(run));
  auto& user = run.driver();

  // Into the module through the first-run guide to the conversation list.
  user.tap(160, 264);
  ASSERT_TRUE(run.waitForLine("signed in as demo", 30s)) << run.output();
  feedSharePause(1500ms);
  for (int page = 0; page < 4; ++page) {
    user.drag(280, 300, 40, 300);
    feedSharePause(700ms);
  }
  user.tap(130, 464);
  auto atList = [&] { return user.pixel(300, 84).isNear(kFeedShareListBanner, 6); };
  ASSERT_TRUE(user.waitFor(atList, 15s)) << user.pixel(300, 84).hex();

  // 移动开发部, past the chat's guide, then 李娜's avatar: her card.
  ASSERT_TRUE(module_window::firstChatRowShown(user));
  user.tap(160, 200);
  auto guideDims = [&] { Rgb p = user.pixel(300, 300); return p.r < 110 && p.g < 110 && p.b < 110; };
  ASSERT_TRUE(user.waitFor(guideDims, 10s)) << user.pixel(300, 300).hex();
  user.tap(160, 390);  // its 我知道了
  ASSERT_TRUE(user.waitFor([&] { return !guideDims(); }, 5s)) << user.pixel(300, 300).hex();
  user.tap(30, 240);
  ASSERT_TRUE(user.waitFor([&] { return feedShareSendButtonGreen(user) > 0.3; }, 10s));
  // 发消息 reads white on green across the whole button, once the card's
  // slide has come to rest.
  module_window::settle(user);
  EXPECT_GT(feedShareSendButtonGreen(user), 0.75);

  // The 微博 row opens the statuses from a tap far right of its title.
  user.tap(250, 274);
  ASSERT_TRUE(user.waitFor([&] { return feedShareSendButtonGreen(user) < 0.1; }, 5s))
      << "the statuses row did not take the tap";

  // The status's menu: 分享到会话 opens the chooser, whose index shows its
  // marks beside the shortcut rows too (the search mark, ★, C…).
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(160, 148).isNear({115, 16, 98}, 40); }, 10s))
      << "no status row";
  user.tap(294, 91);
  feedSharePause(1000ms);
  user.tap(160, 493);
  auto atChooser = [&] { return user.pixel(200, 221).isNear(kFeedShareSectionHeader, 4); };
  ASSERT_TRUE(user.waitFor(atChooser, 10s)) << user.pixel(200, 221).hex();
  module_window::settle(user);
  EXPECT_GT(feedShareIndexBlue(user), 0.01);

  // Closed again, back to the list, and into the news account's article:
  // its page carries the share button on the right of the bar.
  user.tap(24, 42);
  ASSERT_TRUE(user.waitFor([&] { return !atChooser(); }, 5s));
  feedSharePause(500ms);
  for (int back = 0; back < 3; ++back) {
    user.tap(30, 42);
    feedSharePause(1200ms);
  }
  ASSERT_TRUE(user.waitFor(atList, 5s)) << user.pixel(300, 84).hex();
  user.tap(160, 135);
  feedSharePause(1500ms);
  user.tap(160, 95);
  feedSharePause(2500ms);
  user.tap(160, 220);
  EXPECT_TRUE(user.waitFor([&] { return feedShareMoreDotsShown(user); }, 15s))
      << "no share button on the bar: " << user.pixel(266, 42).hex() << " " << user.pixel(279, 42).hex() << " "
      << user.pixel(293, 42).hex();
  // The article itself shows under the bar.
  auto headingInk = [&] {
    return user.grab(12, 90, 290, 25).share([](Rgb p) { return p.r < 80 && p.g < 80 && p.b < 80; });
  };
  EXPECT_TRUE(user.waitFor([&] { return headingInk() > 0.05; }, 10s)) << "the article's page is not drawn";
}

}  // namespace
