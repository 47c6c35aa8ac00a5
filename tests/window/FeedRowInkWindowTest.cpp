// Two colleagues' statuses as their timelines show them (plain, group,
// vote, forwarded, pictures, documents, two-line texts): above every
// footer's divider the row's last piece ends with clear rows, so no text
// sits on the line.
#include "ModuleWindow.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace module_window;
using testsupport::Grab;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;

constexpr Rgb kFeedInkDivider{221, 221, 221};
constexpr Rgb kFeedInkCardSky{0xC5, 0xE3, 0xF4};  // the person card's head, beside the name
constexpr int kFeedInkBarBottom = 64, kFeedInkTabBarTop = 515;

// One footer divider on screen and the clear rows above it.
struct FeedInkDivider {
  int y = 0;
  int clearRows = 0;
};

// Every divider of the shot whose row above is on screen. A divider is a
// line of the divider's grey across the card; the clear rows above it end
// at the first row with letters or a picture's darker pixels.
std::vector<FeedInkDivider> feedInkDividers(const Grab& shot) {
  std::vector<FeedInkDivider> found;
  auto isDivider = [&](int y) {
    for (int x = 20; x <= 290; x += 30)
      if (!shot.at(x, y).isNear(kFeedInkDivider, 4)) return false;
    return true;
  };
  auto inked = [&](int y) {
    for (int x = 18; x < 302; ++x)
      if (shot.at(x, y).r < 200) return true;
    return false;
  };
  for (int y = kFeedInkBarBottom + 14; y < kFeedInkTabBarTop; ++y) {
    if (!isDivider(y)) continue;
    FeedInkDivider d{y, 0};
    while (d.clearRows < 12 && !inked(y - 1 - d.clearRows)) ++d.clearRows;
    found.push_back(d);
  }
  return found;
}

std::string feedInkDescribe(const std::vector<FeedInkDivider>& dividers) {
  std::string out;
  for (const auto& d : dividers) out += " y" + std::to_string(d.y) + ":" + std::to_string(d.clearRows);
  return out;
}

// From the person card to the timeline, then `screens` screens down it:
// every divider seen keeps two clear rows above it.
void feedInkWalkTimeline(WindowDriver& user, const char* who, int screens) {
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(300, 200).isNear(kFeedInkCardSky, 12); }, 10s))
      << who << ": no card, " << user.pixel(300, 200).hex();
  atRest(user);
  user.tap(40, 274);  // its 微博 row
  ASSERT_TRUE(user.waitFor([&] { return !feedInkDividers(user.shot()).empty(); }, 10s)) << who << ": no rows";
  atRest(user);  // the push's slide
  size_t seen = 0;
  for (int screen = 0; screen <= screens; ++screen) {
    const Grab shot = user.shot();
    const auto dividers = feedInkDividers(shot);
    seen += dividers.size();
    for (const auto& d : dividers) {
      EXPECT_GE(d.clearRows, 2) << who << ", screen " << screen << ":" << feedInkDescribe(dividers);
      if (d.clearRows < 2) (void)shot.savePng(::testing::TempDir() + "feed-row-ink.png");
    }
    if (screen < screens) scrollUpAtRest(user);
  }
  EXPECT_GE(seen, 10u) << who;
}

TEST(FeedRowInkWindowTest, TextsEndAboveTheFootersDivider) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(startPageShown(run));
  auto& user = run.driver();
  user.tap(160, 264);
  ASSERT_TRUE(passGuide(user));
  ASSERT_TRUE(user.waitFor([&] { return moduleShown(user); }, 15s)) << user.pixel(kBarX, kBarY).hex();
  atRest(user);

  // 通讯录: 陈建国 heads the favourites; his group status, vote, forward,
  // pictures and documents lie within six screens.
  user.tap(160, 540);
  std::this_thread::sleep_for(1500ms);
  user.tap(100, 258);
  ASSERT_NO_FATAL_FAILURE(feedInkWalkTimeline(user, "陈建国", 6));

  // Back to the list, and through its index's L to 林晓明, whose two-line
  // texts end in letters that reach below the line.
  user.tap(kBackX, kBackY);
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(300, 200).isNear(kFeedInkCardSky, 12); }, 10s));
  atRest(user);
  user.tap(kBackX, kBackY);
  ASSERT_TRUE(user.waitFor([&] { return moduleShown(user); }, 10s)) << user.pixel(kBarX, kBarY).hex();
  atRest(user);
  user.tap(312, 319);
  std::this_thread::sleep_for(1000ms);
  user.tap(100, 158);
  ASSERT_NO_FATAL_FAILURE(feedInkWalkTimeline(user, "林晓明", 4));
}

}  // namespace
