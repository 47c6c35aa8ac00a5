// The rows of a chat session as a new user meets them from the run command:
// voice bubbles with their seconds and their wave, the recording overlay,
// square avatars on both sides of a one-to-one chat and the user's own in a
// group, the settings rows of a one-to-one chat
// (mark read, clear with its confirmation), the news account's articles with
// their pictures and pages, and the launch URLs of another application's
// login hand-over and of an invite link.
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include "platform/db/Database.h"
#include "platform/db/ResultSet.h"

#include <gtest/gtest.h>

#include <filesystem>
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

constexpr Rgb kChatRowsBarBlue{26, 133, 255};
constexpr Rgb kChatRowsBanner{255, 248, 220};  // the list's phone-binding banner
constexpr Rgb kChatRowsOwnGreen{160, 231, 90};
constexpr Rgb kChatRowsSwitchBlue{0, 170, 240};
constexpr Rgb kChatRowsCheckBlue{46, 136, 252};  // the company chooser's ticked box
// Rows of the conversation list and of the public-account list.
constexpr int kChatRowsPublicY = 135, kChatRowsZhangWeiY = 268, kChatRowsHanXueY = 512, kChatRowsNewsY = 95;

int chatRowsLight(Rgb c) { return std::max({c.r, c.g, c.b}); }

// The window as it was, for a failure's message.
std::string chatRowsShot(WindowDriver& user, const std::string& name) {
  const std::string path = (fs::temp_directory_path() / ("chat-rows-" + name + ".png")).string();
  (void)user.shot().savePng(path);
  return " (window: " + path + ")";
}

// The IM store of the signed-in person (the folder of its open id).
struct ChatRowsStore {
  std::string path, messages;

  bool open(const std::string& home, const std::string& openId) {
    path = home + "/Documents/lorvist/" + openId + "/jx.db";
    std::error_code ignored;
    if (!fs::exists(path, ignored)) return false;
    auto db = platform::db::Database::databaseWithPath(path);
    auto rs = db ? db->executeQuery("SELECT name FROM sqlite_master WHERE type = 'table'") : nullptr;
    while (rs && rs->next())
      if (const std::string name = rs->stringForColumnIndex(0); name.starts_with("message_")) messages = name;
    return !messages.empty();
  }
  int count(const std::string& groupId) const {
    auto db = platform::db::Database::databaseWithPath(path);
    return db ? db->intForQuery("SELECT COUNT(*) FROM " + messages + " WHERE groupId = ?", {groupId}) : -1;
  }
};

// The page's 消息 Messages button once the start page is drawn.
void chatRowsEnter(WindowRun& run, WindowDriver& user) {
  ASSERT_TRUE(module_window::startPageShown(run));
  user.tap(160, 264);
  ASSERT_TRUE(user.waitFor([&] { return !user.pixel(20, 264).isNear(module_window::kEntryButtonBlue); }, 10s));
}

bool chatRowsListShown(WindowDriver& user) {
  return user.pixel(80, 30).isNear(kChatRowsBarBlue, 8) && user.pixel(20, 84).isNear(kChatRowsBanner, 8);
}

// The first-run guide, swiped to its end.
void chatRowsPassGuide(WindowDriver& user) {
  std::this_thread::sleep_for(1500ms);
  for (int i = 0; i < 10 && !chatRowsListShown(user); ++i) {
    user.drag(290, 300, 20, 300);
    std::this_thread::sleep_for(1200ms);
  }
  ASSERT_TRUE(user.waitFor([&] { return chatRowsListShown(user); }, 5s)) << "the guide did not end in the list";
}

// A row opens its chat (the first one its first-visit guide, tapped away).
void chatRowsOpenChat(WindowDriver& user, int y) {
  user.tap(160, y);
  // The guide dims the bar; its 我知道了 ends it.
  auto dimmed = [&] { return chatRowsLight(user.pixel(240, 52)) < 170; };
  if (user.waitFor(dimmed, 3s)) user.tap(160, 390);
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(240, 52).isNear(kChatRowsBarBlue, 8); }, 5s))
      << "no chat" << chatRowsShot(user, "chat");
  module_window::atRest(user);
}

// Rows of a sent bubble about `width` points wide (green from beside the
// avatar leftwards, through its dark text), the dark text pixels in the
// left half of those rows, where a voice bubble's length stands, and the
// dark pixels of its wave at its right end.
struct ChatRowsBubble {
  int rows = 0, text = 0, wave = 0;
};
ChatRowsBubble chatRowsSentBubble(const Grab& g, int width) {
  constexpr int kInside = 258, kRight = 268;  // inside every sent bubble, left of its tail; its right end
  ChatRowsBubble found;
  for (int y = g.y; y < g.y + g.height; ++y) {
    if (!g.at(kInside, y).isNear(kChatRowsOwnGreen, 20)) continue;
    // Leftwards through green, text and the wave icon, up to the white around the bubble.
    int edge = kInside;
    while (edge > g.x && std::min({g.at(edge - 1, y).r, g.at(edge - 1, y).g, g.at(edge - 1, y).b}) < 245) --edge;
    if (std::abs((kRight - edge) - width) > 6) continue;
    ++found.rows;
    for (int x = edge + 3; x < edge + width / 2; ++x)
      if (chatRowsLight(g.at(x, y)) < 110) ++found.text;
    // The wave, 12 points left of the bubble's tail.
    for (int x = kRight - 30; x < kInside; ++x)
      if (chatRowsLight(g.at(x, y)) < 110) ++found.wave;
  }
  return found;
}

// The avatars down the column at `x` of a chat: the width and height of
// each whole picture the column crosses, inside its white border.
std::vector<std::pair<int, int>> chatRowsAvatars(const Grab& g, int x) {
  auto ink = [&](int px, int py) { return !g.at(px, py).isNear({255, 255, 255}, 10); };
  std::vector<std::pair<int, int>> found;
  for (int y = g.y; y < g.y + g.height; ++y) {
    if (!ink(x, y)) continue;
    int end = y;
    while (end < g.y + g.height && ink(x, end)) ++end;
    const int mid = (y + end) / 2;
    int left = x, right = x;
    while (left > g.x && ink(left - 1, mid)) --left;
    while (right < g.x + g.width - 1 && ink(right + 1, mid)) ++right;
    // Names under the avatars are shorter than any avatar, squashed or not.
    if (y > g.y && end < g.y + g.height && end - y >= 15) found.emplace_back(right - left + 1, end - y);
    y = end;
  }
  return found;
}

// Every avatar of the column is square and as large as the bubble cell's.
::testing::AssertionResult chatRowsSquareAvatars(WindowDriver& user, int x, size_t atLeast, const std::string& what) {
  Grab chat = user.grab(0, 64, 320, 450);
  auto avatars = chatRowsAvatars(chat, x);
  std::string sizes;
  bool square = avatars.size() >= atLeast;
  for (auto [w, h] : avatars) {
    sizes += " " + std::to_string(w) + "x" + std::to_string(h);
    square = square && std::abs(w - h) <= 2 && h >= 34;
  }
  if (square) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": avatars" << sizes << chatRowsShot(user, "avatars");
}

// The user's avatars (right) and the other side's (left, in a one-to-one chat).
constexpr int kChatRowsOwnAvatarX = 290, kChatRowsOtherAvatarX = 29;
constexpr int kChatRowsLunchGroupY = 467;  // 午饭小分队

TEST(ChatRowsWindowTest, VoiceLengthsSettingsRowsAndTheNewsAccountOfAFirstSession) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(run.started());
  auto& user = run.driver();
  ASSERT_NO_FATAL_FAILURE(chatRowsEnter(run, user));
  ASSERT_NO_FATAL_FAILURE(chatRowsPassGuide(user));
  ChatRowsStore store;
  ASSERT_TRUE(user.waitFor([&] { return store.open(run.home(), "open-p01") && store.count("g01") > 0; }, 10s));

  // 韩雪's first page holds the user's voice messages of 29 and 3 seconds,
  // at its top: each bubble is as wide as its length gives and shows it.
  ASSERT_NO_FATAL_FAILURE(chatRowsOpenChat(user, kChatRowsHanXueY));
  for (int i = 0; i < 2; ++i) {
    user.drag(160, 150, 160, 500);
    module_window::atRest(user);
  }
  {
    Grab chat = user.grab(0, 64, 320, 450);
    for (int seconds : {29, 3}) {
      const int width = seconds * 100 / 60 + 59;
      auto bubble = chatRowsSentBubble(chat, width);
      EXPECT_GE(bubble.rows, 15) << seconds << " s: no voice bubble " << width << " wide";
      EXPECT_GE(bubble.text, 20) << seconds << " s: the bubble shows no length";
      EXPECT_GE(bubble.wave, 25) << seconds << " s: the bubble's wave is a speck";
    }
    if (HasFailure()) (void)chat.savePng((fs::temp_directory_path() / "chat-rows-voice.png").string());
  }
  // Held, the talk button shows the recording overlay: its microphone and
  // level inside the overlay's dark box, no plate over them; slid up and let
  // go, nothing is sent.
  {
    user.press(160, 545);
    auto boxShown = [&] { return chatRowsLight(user.pixel(90, 300)) < 110; };
    EXPECT_TRUE(user.waitFor(boxShown, 5s)) << "no recording overlay" << chatRowsShot(user, "recording");
    std::this_thread::sleep_for(500ms);
    auto white = [](Rgb c) { return std::min({c.r, c.g, c.b}) > 230; };
    const double microphone = user.grab(145, 311, 30, 30).share(white);
    const double lowerBox = user.grab(90, 300, 140, 66).share(white);
    EXPECT_GT(microphone, 0.05) << "no microphone" << chatRowsShot(user, "recording");
    EXPECT_LT(lowerBox, 0.12) << "a plate over the microphone" << chatRowsShot(user, "recording");
    user.moveTo(160, 300);
    std::this_thread::sleep_for(400ms);
    user.release();
    std::this_thread::sleep_for(600ms);
  }
  user.tap(30, 40);
  ASSERT_TRUE(user.waitFor([&] { return chatRowsListShown(user); }, 5s));

  // A group's chat: the user's own avatars, beside bubbles without a name.
  ASSERT_NO_FATAL_FAILURE(chatRowsOpenChat(user, kChatRowsLunchGroupY));
  EXPECT_TRUE(chatRowsSquareAvatars(user, kChatRowsOwnAvatarX, 2, "午饭小分队, own"));
  user.tap(30, 40);
  ASSERT_TRUE(user.waitFor([&] { return chatRowsListShown(user); }, 5s));

  // 张伟's settings: both rows of the second section act. His chat first:
  // both sides' avatars are square.
  ASSERT_NO_FATAL_FAILURE(chatRowsOpenChat(user, kChatRowsZhangWeiY));
  EXPECT_TRUE(chatRowsSquareAvatars(user, kChatRowsOwnAvatarX, 2, "张伟, own"));
  EXPECT_TRUE(chatRowsSquareAvatars(user, kChatRowsOtherAvatarX, 1, "张伟, his"));
  user.tap(279, 42);
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(245, 191).isNear(kChatRowsSwitchBlue, 20); }, 5s))
      << "no settings" << chatRowsShot(user, "settings");
  const Rgb calm = user.pixel(160, 450);
  // The box of the answer's text, in the middle of the screen.
  auto hudShown = [&] { return user.grab(100, 250, 120, 130).share([](Rgb c) { return chatRowsLight(c) < 90; }) > 0.05; };
  user.tap(100, 263);  // 标记所有消息为已读
  EXPECT_TRUE(user.waitFor(hudShown, 5s)) << "marking read showed nothing";
  ASSERT_TRUE(user.waitFor([&] { return !hudShown(); }, 5s));
  user.tap(100, 313);  // 清空聊天记录
  // "确定要清除所有信息?": the alert over the dimmed screen.
  ASSERT_TRUE(user.waitFor([&] { return chatRowsLight(user.pixel(160, 450)) < chatRowsLight(calm) - 60; }, 5s))
      << "clearing asked nothing";
  EXPECT_GT(chatRowsLight(user.pixel(160, 284)), 230) << "no alert box";
  user.tap(227, 323);  // 确定
  EXPECT_TRUE(user.waitFor([&] { return store.count("g01") == 0; }, 10s)) << store.count("g01");
  user.tap(30, 40);
  std::this_thread::sleep_for(600ms);
  user.tap(30, 40);
  ASSERT_TRUE(user.waitFor([&] { return chatRowsListShown(user); }, 5s));

  // 公司新闻: the account's 18 articles come in, their pictures load, the
  // older page comes from the top, and an article opens its page.
  user.tap(160, kChatRowsPublicY);
  std::this_thread::sleep_for(1500ms);
  user.tap(160, kChatRowsNewsY);
  ASSERT_TRUE(user.waitFor([&] { return store.count("pg01") == 18; }, 10s)) << store.count("pg01");
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(240, 52).isNear(kChatRowsBarBlue, 8); }, 5s));
  // The newest card's picture, above its "点击查看全文".
  // The card is white, grey and black but for its picture, drawn in colour.
  auto colourful = [](Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60; };
  EXPECT_TRUE(user.waitFor([&] { return user.grab(20, 100, 280, 400).share(colourful) > 0.1; }, 5s))
      << "the news pictures did not load" << chatRowsShot(user, "news");
  Grab newest = user.grab(0, 70, 320, 440);
  for (int i = 0; i < 3; ++i) {
    user.drag(160, 120, 160, 500);
    module_window::atRest(user);
  }
  Grab older = user.grab(0, 70, 320, 440);
  size_t differing = 0;
  for (size_t i = 0; i < older.pixels.size(); ++i)
    if (!older.pixels[i].isNear(newest.pixels[i], 8)) ++differing;
  EXPECT_GT(differing, older.pixels.size() / 10) << "no older articles above";
  // A card where the list came to rest: the middle of a picture drawn in
  // colour, not the time line between two cards.
  int cardY = -1;
  const Grab column = user.grab(160, 100, 1, 400);
  for (int y = 100; y < 500 && cardY < 0; y += 4)
    if (colourful(column.at(160, y)) && colourful(column.at(160, y + 16))) cardY = y + 8;
  ASSERT_GE(cardY, 0) << "no article's picture in sight" << chatRowsShot(user, "older");
  user.tap(160, cardY);
  EXPECT_TRUE(user.waitFor([&] { return user.grab(10, 80, 300, 40).share([](Rgb c) { return chatRowsLight(c) < 80; }) > 0.02; }, 10s))
      << "the article's page did not open";
  if (HasFailure()) (void)user.shot().savePng((fs::temp_directory_path() / "chat-rows-last.png").string());
}

TEST(ChatRowsWindowTest, LaunchURLsSignTheHandedOverAccountInAndKnowTheUsersCompany) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  {
    // 张伟's login handed over while the page names demo: the module's
    // sign-in screen signs 张伟 in by itself, up to the company chooser.
    WindowRun::Options options;
    options.args = {"--open-url", "zizodezi4://login?user_name=zhangwei&password=demo1234"};
    WindowRun run(display, options);
    ASSERT_TRUE(run.started());
    auto& user = run.driver();
    ASSERT_NO_FATAL_FAILURE(chatRowsEnter(run, user));
    ASSERT_TRUE(user.waitFor([&] { return user.pixel(285, 113).isNear(kChatRowsCheckBlue, 30); }, 15s))
        << "no company chooser" << chatRowsShot(user, "chooser");
    user.tap(160, 545);  // 完成
    // The signed-in person's own folders.
    auto hasFolderOf = [&](const std::string& person) {
      return fs::exists(run.home() + "/Library/Caches/" + person) ||
             fs::exists(run.home() + "/Documents/lorvist/open-" + person);
    };
    EXPECT_TRUE(user.waitFor([&] { return hasFolderOf("p06"); }, 15s)) << "张伟 (p06) was not signed in" << [&] {
      std::string found;
      std::error_code ignored;
      for (auto it = fs::recursive_directory_iterator(run.home(), ignored); it != fs::recursive_directory_iterator();
           it.increment(ignored))
        if (it.depth() < 3) found += " " + it->path().string().substr(run.home().size());
      return found;
    }();
    EXPECT_FALSE(hasFolderOf("p01"));
    if (HasFailure()) (void)user.shot().savePng((fs::temp_directory_path() / "chat-rows-handover.png").string());
  }
  {
    // An invite into the company the user signs in to: "您已在该工作圈中！"
    // over the module, not the invitation's page.
    WindowRun::Options options;
    options.args = {"--open-url", "zizodezi4://www.example.test/invite?marnoke_invite_eid=102&token=t1"};
    WindowRun run(display, options);
    ASSERT_TRUE(run.started());
    auto& user = run.driver();
    ASSERT_NO_FATAL_FAILURE(chatRowsEnter(run, user));
    EXPECT_TRUE(user.waitFor([&] { return chatRowsLight(user.pixel(10, 450)) < 200 && chatRowsLight(user.pixel(160, 270)) > 240; }, 15s))
        << "no alert over the module";
    if (HasFailure()) (void)user.shot().savePng((fs::temp_directory_path() / "chat-rows-invite.png").string());
  }
}

}  // namespace
