// A new user's first chat session from the run command, in a zone far from
// the company's: the first-run guide ends in the conversation list with the
// poll running, colleagues write into 移动开发部 and every poll brings their
// messages as theirs (stored as received, drawn on the left), its badge
// counts what the server counts, and the data set's ten-minute text shows
// about ten minutes in its ring.
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include "platform/core/Data.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"
#include "platform/db/Database.h"
#include "platform/db/ResultSet.h"
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::Grab;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowDriver;
using testsupport::WindowRun;
namespace fs = std::filesystem;

constexpr const char* kSessionZone = "America/Sao_Paulo";  // UTC-3, far from the company's UTC+8
constexpr const char* kSessionGroup = "g07";                // 移动开发部, the list's first conversation row
constexpr int kSessionGroupRowY = 200;
constexpr Rgb kSessionBarBlue{26, 133, 255};
constexpr Rgb kSessionDimmedBar{8, 40, 76};     // the bar under the chat's first-visit guide
constexpr Rgb kSessionBanner{255, 248, 220};    // the list's phone-binding banner
constexpr Rgb kSessionBadgeRed{237, 71, 59};
constexpr Rgb kSessionOwnGreen{136, 196, 76};   // the user's own bubbles
constexpr Rgb kSessionRingDark{52, 50, 61};
constexpr Rgb kSessionRingGreen{71, 239, 38};

// What the application stored, read from its IM database file.
struct SessionStore {
  std::string path, messages, groups;

  bool open(const std::string& home) {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(home + "/Documents/lorvist", ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
      if (it->path().filename() == "jx.db") path = it->path().string();
    if (path.empty()) return false;
    auto db = platform::db::Database::databaseWithPath(path);
    if (!db) return false;
    auto rs = db->executeQuery("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (rs && rs->next()) {
      const std::string name = rs->stringForColumnIndex(0);
      if (name.starts_with("message_")) messages = name;
      if (name.starts_with("privategroup_")) groups = name;
    }
    return !messages.empty() && !groups.empty();
  }
  // The direction and send time of the message with this text.
  std::optional<std::pair<int, std::string>> message(const std::string& text) const {
    auto db = platform::db::Database::databaseWithPath(path);
    auto rs = db ? db->executeQuery("SELECT direction, sendTime FROM " + messages + " WHERE content = ?", {text}) : nullptr;
    if (!rs || !rs->next()) return std::nullopt;
    return std::make_pair(rs->intForColumnIndex(0), rs->stringForColumnIndex(1));
  }
  int unread(const std::string& groupId) const {
    auto db = platform::db::Database::databaseWithPath(path);
    return db ? db->intForQuery("SELECT unreadCount FROM " + groups + " WHERE groupId = ?", {groupId}) : -1;
  }
};

// A colleague writes through the demo back end, as scripts/say.sh does.
bool sessionSay(const WindowRun& run, const std::string& person, const std::string& text) {
  std::string im = run.server("im");
  if (im.empty()) return false;
  if (im.back() != '/') im += '/';
  auto request = platform::net::HttpRequest::requestWithURL(im + "demo/say");
  request->setRequestMethod("POST");
  request->addRequestHeader("Content-Type", "application/json");
  const platform::Value body = {{"conversation", kSessionGroup}, {"person", person}, {"text", text}};
  request->setPostBody(platform::Data::fromString(platform::json::write(body).value_or("")));
  // Off the main thread, which the HTTP client keeps free.
  std::thread([&] { request->startSynchronous(); }).join();
  return request->responseStatusCode() == 200 && request->responseString().find("\"success\":true") != std::string::npos;
}

// The share of a row's badge pixels that are the badge's red.
double sessionBadge(WindowDriver& user) {
  return user.grab(47, kSessionGroupRowY - 20, 12, 10).share([](Rgb c) { return c.isNear(kSessionBadgeRed, 30); });
}

// The newest bubbles, just above the input bar.
Grab sessionNewest(WindowDriver& user) { return user.grab(50, 400, 240, 115); }

bool sessionSameGrab(const Grab& a, const Grab& b) {
  if (a.pixels.size() != b.pixels.size()) return false;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    if (a.pixels[i].r != b.pixels[i].r || a.pixels[i].g != b.pixels[i].g || a.pixels[i].b != b.pixels[i].b) return false;
  return true;
}

double sessionOwnGreen(const Grab& g) { return g.share([](Rgb c) { return c.isNear(kSessionOwnGreen, 20); }); }

TEST(ChatSessionWindowTest, FromTheGuideEveryPollBringsColleaguesMessagesAsTheirsAndTheBadgeCountsThem) {
  const auto started = std::chrono::steady_clock::now();
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun::Options options;
  options.env["TZ"] = kSessionZone;
  options.env["PLATFORM_LOG_LEVEL"] = "debug";
  WindowRun run(display, options);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(module_window::startPageShown(run));
  auto& user = run.driver();

  // 消息 Messages on a fresh home: the first-run guide, swiped to its end.
  user.tap(160, 264);
  auto listShown = [&] {
    return user.pixel(80, 30).isNear(kSessionBarBlue, 8) && user.pixel(20, 84).isNear(kSessionBanner, 8);
  };
  ASSERT_TRUE(user.waitFor([&] { return !user.pixel(20, 264).isNear(module_window::kEntryButtonBlue); }, 10s));
  std::this_thread::sleep_for(1500ms);
  for (int i = 0; i < 10 && !listShown(); ++i) {
    user.drag(290, 300, 20, 300);
    std::this_thread::sleep_for(1200ms);
  }
  ASSERT_TRUE(user.waitFor(listShown, 5s)) << "the guide did not end in the conversation list";
  SessionStore store;
  ASSERT_TRUE(user.waitFor([&] { return store.open(run.home()) && store.unread(kSessionGroup) > 0; }, 10s));
  const int before = store.unread(kSessionGroup);

  // A colleague writes while the list shows: the poll brings it as received,
  // at the device's time, and the badge counts one more.
  ASSERT_TRUE(sessionSay(run, "zhangwei", "第一条：版本已经打好了"));
  ASSERT_TRUE(user.waitFor([&] { return store.message("第一条：版本已经打好了").has_value(); }, 25s))
      << "no poll brought the message";
  auto first = store.message("第一条：版本已经打好了");
  EXPECT_EQ(first->first, 0) << "stored as the user's own";
  auto zone = platform::TimeZone::timeZoneWithName(kSessionZone);
  ASSERT_TRUE(zone);
  platform::DateFormatter wallClock("yyyy-MM-dd HH:mm:ss");
  wallClock.setTimeZone(*zone);
  auto sent = wallClock.dateFromString(first->second);
  ASSERT_TRUE(sent) << first->second;
  EXPECT_NEAR(sent->timeIntervalSinceNow(), 0, 60) << first->second << " is not the device's time";
  EXPECT_TRUE(user.waitFor([&] { return store.unread(kSessionGroup) == before + 1; }, 5s)) << store.unread(kSessionGroup);
  EXPECT_TRUE(user.waitFor([&] { return sessionBadge(user) > 0.2; }, 5s));

  // Opened: its guide once, then the message on the left, and above it the
  // ten-minute text with its ring still nearly full and its time inside it.
  user.tap(160, kSessionGroupRowY);
  if (user.waitFor([&] { return user.pixel(240, 52).isNear(kSessionDimmedBar, 16); }, 5s)) user.tap(160, 390);
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(240, 52).isNear(kSessionBarBlue, 8); }, 5s));
  module_window::atRest(user);
  EXPECT_EQ(sessionOwnGreen(sessionNewest(user)), 0.0) << "a colleague's message is drawn as the user's";
  {
    // Below the mention banner; the ring's stroke is a bluish dark grey,
    // unlike the neutral greys of text.
    Grab screen = user.grab(195, 110, 95, 405);
    int left = 9999, right = -1, top = 9999, bottom = -1;
    for (int y = screen.y; y < screen.y + screen.height; ++y)
      for (int x = screen.x; x < screen.x + screen.width; ++x)
        if (Rgb c = screen.at(x, y); c.isNear(kSessionRingDark, 8) && c.b - c.r >= 6)
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(right - left, 40) << "no countdown ring";
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    int textLeft = 9999, textRight = -1, green = 0, greenOutside = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        Rgb c = screen.at(x, y);
        const bool grey = std::max({c.r, c.g, c.b}) < 140 && std::abs(c.r - c.g) <= 4 && std::abs(c.g - c.b) <= 4;
        if (grey) textLeft = std::min(textLeft, x), textRight = std::max(textRight, x);
        if (c.isNear(kSessionRingGreen, 30)) {
          ++green;
          if (x < cx - 3 || y > cy) ++greenOutside;
        }
      }
    std::printf("ring %d..%d, time %d..%d, %d green points\n", left, right, textLeft, textRight, green);
    // "09:xx" sits inside the stroke (5 points) with room to spare; a time
    // of hours ("659:xx") reaches into it.
    EXPECT_GT(textRight - textLeft, 15);
    EXPECT_GE(textLeft, left + 8) << "the time overflows the ring";
    EXPECT_LE(textRight, right - 8) << "the time overflows the ring";
    // Less than a quarter gone, where less than a quarter of its ten
    // minutes can have passed since the test began (a slow build may take
    // longer to get here).
    EXPECT_GT(green, 0);
    if (std::chrono::steady_clock::now() - started < 150s) EXPECT_EQ(greenOutside, 0);
    if (HasFailure()) (void)screen.savePng((fs::temp_directory_path() / "chat-session-ring.png").string());
  }

  // Two more while it is open: each poll adds one on the left, and those
  // before stay there.
  for (const char* text : {"第二条：安装包已上传", "第三条：请大家验收"}) {
    Grab was = sessionNewest(user);
    ASSERT_TRUE(sessionSay(run, "zhangwei", text));
    ASSERT_TRUE(user.waitFor([&] { return !sessionSameGrab(sessionNewest(user), was); }, 25s)) << text;
    module_window::atRest(user);
    EXPECT_EQ(sessionOwnGreen(sessionNewest(user)), 0.0) << text;
    ASSERT_TRUE(store.message(text));
    EXPECT_EQ(store.message(text)->first, 0) << text;
  }

  // Back in the list it is read; the server counts only what comes next.
  user.tap(30, 40);
  ASSERT_TRUE(user.waitFor(listShown, 5s));
  EXPECT_TRUE(user.waitFor([&] { return sessionBadge(user) == 0; }, 5s));
  ASSERT_TRUE(sessionSay(run, "zhangwei", "第四条：明天发布"));
  ASSERT_TRUE(user.waitFor([&] { return store.message("第四条：明天发布").has_value(); }, 25s));
  EXPECT_TRUE(user.waitFor([&] { return store.unread(kSessionGroup) == 1; }, 5s)) << store.unread(kSessionGroup);
  EXPECT_TRUE(user.waitFor([&] { return sessionBadge(user) > 0.2; }, 5s));
  for (const char* text : {"第一条：版本已经打好了", "第二条：安装包已上传", "第三条：请大家验收", "第四条：明天发布"})
    EXPECT_EQ(store.message(text)->first, 0) << text;

  // Opened again from the store: all four on the left.
  user.tap(160, kSessionGroupRowY);
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(240, 52).isNear(kSessionBarBlue, 8); }, 5s));
  module_window::atRest(user);
  EXPECT_EQ(sessionOwnGreen(user.grab(50, 250, 240, 265)), 0.0);
  if (HasFailure()) (void)user.shot().savePng((fs::temp_directory_path() / "chat-session-last.png").string());
}

}  // namespace
