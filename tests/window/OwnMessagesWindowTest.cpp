// The user's own messages in a first session from the run command: texts
// sent in 张伟's chat while the poll brings their server copies back before
// their answers (held on the demo back end) show no mention banner under the
// bar and leave no badge; a picture and a voice sent read "我:[图片]" and
// "我:[语音]" in the conversation list, once their server copies took the
// place of the device's rows; a voice and a text whose answers time out
// after the list's sync brought their copies stay in the chat, once, sent.
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include "platform/core/Data.h"
#include "platform/core/Json.h"
#include "platform/db/Database.h"
#include "platform/db/ResultSet.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::Grab;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowDriver;
using testsupport::WindowRun;
namespace fs = std::filesystem;

constexpr Rgb kOwnBarBlue{26, 133, 255};
constexpr Rgb kOwnListBanner{255, 248, 220};  // the list's phone-binding banner
constexpr Rgb kOwnBadgeRed{237, 71, 59};
// 张伟's row before he wrote last (third) and after (second, under 公共号).
constexpr int kOwnZhangWeiY = 268, kOwnNewestY = 200;
constexpr const char* kOwnSend = "/rxLite/convers/send.action";
constexpr const char* kOwnTimeline = "/rxLite/convers/recordTimeline.action";
constexpr const char* kOwnSendFile = "/rxLite/convers/sendFile.action";
constexpr Rgb kOwnBubbleGreen{160, 231, 90};

int ownLight(Rgb c) { return std::max({c.r, c.g, c.b}); }

std::string ownShot(WindowDriver& user, const std::string& name) {
  const std::string path = (fs::temp_directory_path() / ("own-messages-" + name + ".png")).string();
  (void)user.shot().savePng(path);
  return " (window: " + path + ")";
}

// The messages of 张伟's conversation (g01) as the application stored them.
struct OwnStore {
  std::string path, messages, groups;

  bool open(const std::string& home) {
    path = home + "/Documents/lorvist/open-p01/jx.db";
    std::error_code ignored;
    if (!fs::exists(path, ignored)) return false;
    auto db = platform::db::Database::databaseWithPath(path);
    auto rs = db ? db->executeQuery("SELECT name FROM sqlite_master WHERE type = 'table'") : nullptr;
    while (rs && rs->next())
      if (const std::string name = rs->stringForColumnIndex(0); name.find("_groupId") == std::string::npos) {
        if (name.starts_with("message_")) messages = name;
        if (name.starts_with("privategroup_")) groups = name;
      }
    return !messages.empty() && !groups.empty();
  }
  // Whether the chat's last poll came after every one of its messages was
  // sent (its answer's time is not before any of them: the back end counts
  // whole seconds, and a poll in the second of the last answer may be the
  // last one that finds a change).
  bool polledSinceTheLastSend() const {
    auto db = platform::db::Database::databaseWithPath(path);
    return db && db->intForQuery("SELECT (SELECT updateTime FROM " + groups + " WHERE groupId = 'g01') >= (SELECT MAX(sendTime) FROM " +
                                 messages + " WHERE groupId = 'g01')") == 1;
  }
  int count(const std::string& where) const {
    auto db = platform::db::Database::databaseWithPath(path);
    return db ? db->intForQuery("SELECT COUNT(*) FROM " + messages + " WHERE groupId = 'g01' AND " + where) : -1;
  }
};

// A demo action of the IM back end: its answer's data, or nothing.
std::optional<platform::Value> ownDemo(const WindowRun& run, const std::string& action, const platform::Value& body) {
  std::string im = run.server("im");
  if (im.empty()) return std::nullopt;
  if (im.back() != '/') im += '/';
  auto request = platform::net::HttpRequest::requestWithURL(im + action);
  request->setRequestMethod("POST");
  request->addRequestHeader("Content-Type", "application/json");
  request->setPostBody(platform::Data::fromString(platform::json::write(body).value_or("{}")));
  // Off the main thread, which the HTTP client keeps free.
  std::thread([&] { request->startSynchronous(); }).join();
  auto answer = platform::json::parse(request->responseString());
  if (request->responseStatusCode() != 200 || !answer || !answer->is_object() || answer->value("success", false) != true)
    return std::nullopt;
  return answer->value("data", platform::Value::object());
}
// The answers of an action the back end holds.
int ownHeld(const WindowRun& run, const char* action) {
  auto data = ownDemo(run, "demo/held", {{"action", action}});
  return data ? data->value("held", -1) : -1;
}

bool ownListShown(WindowDriver& user) {
  return user.pixel(80, 30).isNear(kOwnBarBlue, 8) && user.pixel(20, 84).isNear(kOwnListBanner, 8);
}

// A row opens its chat; the chat's first-visit guide is tapped away.
void ownOpenChat(WindowDriver& user, int y) {
  user.tap(160, y);
  auto dimmed = [&] { return ownLight(user.pixel(240, 52)) < 170; };
  if (user.waitFor(dimmed, 3s)) user.tap(160, 390);
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(240, 52).isNear(kOwnBarBlue, 8); }, 5s)) << "no chat" << ownShot(user, "chat");
  module_window::settle(user);
}

void ownBackToList(WindowDriver& user) {
  user.tap(30, 40);
  ASSERT_TRUE(user.waitFor([&] { return ownListShown(user); }, 5s)) << ownShot(user, "list");
  module_window::settle(user);
}

// The mention banner: a dark band across the top of the chat, under the bar.
double ownBanner(WindowDriver& user) {
  return user.grab(0, 68, 320, 36).share([](Rgb c) { return ownLight(c) < 100; });
}

// The width of the ink of a row's preview, from its first dark column to
// its last, and the width the list's font gives a text.
int ownPreviewInk(WindowDriver& user, int rowY) {
  Grab g = user.grab(68, rowY + 3, 237, 20);
  int first = -1, last = -1;
  for (int x = g.x; x < g.x + g.width; ++x)
    for (int y = g.y; y < g.y + g.height; ++y)
      if (ownLight(g.at(x, y)) < 200) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}
int ownTextWidth(const std::string& text) {
  return static_cast<int>(std::lround(platform::ui::TextMeasurer::sizeWithFontConstrainedToSize(
                                          text, platform::ui::Font::systemFontOfSize(14), {1000, 100},
                                          platform::ui::LineBreakMode::WordWrap)
                                          .width));
}
// The preview reads `expected` rather than `wrong`: its ink is as wide as
// the one and not as the other.
::testing::AssertionResult ownPreviewReads(WindowDriver& user, const std::string& expected, const std::string& wrong) {
  const int ink = ownPreviewInk(user, kOwnNewestY), right = ownTextWidth(expected), other = ownTextWidth(wrong);
  if (std::abs(ink - right) <= 3 && std::abs(ink - right) < std::abs(ink - other)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the preview's ink is " << ink << " wide; \"" << expected << "\" is " << right
                                       << ", \"" << wrong << "\" " << other << ownShot(user, "preview");
}

// The user's own bubbles in the chat between the bar and `bottom`, top to
// bottom: the runs of rows that hold their green.
struct OwnBubble {
  int top = 0, bottom = 0, left = 9999, right = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
std::vector<OwnBubble> ownBubbles(WindowDriver& user, int bottom) {
  // Left of the user's avatar, whose mosaic has greens of its own.
  Grab g = user.grab(40, 66, 228, bottom - 66);
  std::vector<OwnBubble> found;
  bool inside = false;
  for (int y = g.y; y < g.y + g.height; ++y) {
    int left = 9999, right = -1, green = 0;
    for (int x = g.x; x < g.x + g.width; ++x)
      if (g.at(x, y).isNear(kOwnBubbleGreen, 20)) ++green, left = std::min(left, x), right = std::max(right, x);
    if (green < 12) {
      inside = false;
      continue;
    }
    if (!inside) found.push_back({y, y});
    inside = true;
    auto& b = found.back();
    b.bottom = y, b.left = std::min(b.left, left), b.right = std::max(b.right, right);
  }
  // A bubble's rounded corners and tail are not bubbles of their own.
  std::erase_if(found, [](const OwnBubble& b) { return b.height() < 12; });
  return found;
}

// The newest message stands as the chat's last bubble, shown once (no other
// bubble of its size under it, nor one just above it) and sent: nothing
// beside it, where a failed message has its red mark and one on its way
// its spinner. `before` are the bubbles the chat showed before it was sent.
::testing::AssertionResult ownNewestShownOnceAndSent(WindowDriver& user, int bottom, const std::vector<OwnBubble>& before,
                                                     const std::string& name) {
  const auto bubbles = ownBubbles(user, bottom);
  if (bubbles.empty()) return ::testing::AssertionFailure() << "no bubble of the user's" << ownShot(user, name);
  const OwnBubble& last = bubbles.back();
  if (!before.empty() && last.width() == before.back().width() && last.height() == before.back().height() &&
      bubbles.size() <= before.size())
    return ::testing::AssertionFailure() << "the newest bubble is the one shown before the send" << ownShot(user, name);
  if (bubbles.size() >= 2 && bubbles[bubbles.size() - 2].width() == last.width() &&
      bubbles[bubbles.size() - 2].height() == last.height())
    return ::testing::AssertionFailure() << "the message shows twice" << ownShot(user, name);
  Grab beside = user.grab(std::max(0, last.left - 34), last.top, 30, last.height());
  if (const double ink = beside.share([](Rgb c) { return ownLight(c) < 235; }); ink > 0.02)
    return ::testing::AssertionFailure() << "a mark beside the bubble (" << ink << " of it ink)" << ownShot(user, name);
  return ::testing::AssertionSuccess();
}

// A fresh run on a display of its own: its start page, then the module
// entered as a new user, its list shown and its store open.
class OwnMessagesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.started());
    ASSERT_TRUE(entered());
  }
  ::testing::AssertionResult entered();

  VirtualDisplay display;
  WindowRun run{display};
  OwnStore store;
};

::testing::AssertionResult OwnMessagesWindowTest::entered() {
  if (!run.started()) return ::testing::AssertionFailure() << "the run command did not start";
  if (auto shown = module_window::startPageShown(run); !shown) return shown;
  auto& user = run.driver();
  user.tap(module_window::kEntryX, module_window::kEntryY);
  if (!module_window::passGuide(user)) return ::testing::AssertionFailure() << "no guide" << ownShot(user, "guide");
  if (auto shown = module_window::firstChatRowShown(user); !shown) return shown;
  if (!user.waitFor([&] { return store.open(run.home()) && store.count("1") > 0; }, 10s))
    return ::testing::AssertionFailure() << "no store";
  return ::testing::AssertionSuccess();
}

TEST_F(OwnMessagesWindowTest, TextsRacingThePollShowNoMentionAndPicturesAndVoicesReadAsSuchInTheList) {
  auto& user = run.driver();

  // A photo from the camera (the plus board's 拍照, then the shutter): sent,
  // and its copy (the upload kept, no text) in the device's row's place.
  ownOpenChat(user, kOwnZhangWeiY);
  user.tap(302, 545);
  std::this_thread::sleep_for(800ms);
  user.tap(157, 500);
  ASSERT_TRUE(user.waitFor([&] { return user.grab(0, 40, 320, 400).distinctColours() > 6 && ownLight(user.pixel(80, 545)) < 20; }, 10s))
      << "no camera" << ownShot(user, "camera");
  user.tap(160, 520);
  EXPECT_TRUE(user.waitFor([&] { return store.count("msgType = 4 AND msgId LIKE 'm%' AND content = ''") == 1; }, 40s))
      << store.count("msgType = 4") << ownShot(user, "picture");
  ownBackToList(user);
  EXPECT_TRUE(ownPreviewReads(user, "我:[图片]", "我:jpg"));

  // A voice: the talk button held three seconds (the run's microphone is a tone).
  ownOpenChat(user, kOwnNewestY);
  user.press(160, 545);
  std::this_thread::sleep_for(3s);
  user.release();
  EXPECT_TRUE(user.waitFor([&] { return store.count("msgType = 3 AND msgId LIKE 'm%' AND content = ''") == 1; }, 40s))
      << store.count("msgType = 3") << ownShot(user, "voice");
  ownBackToList(user);
  EXPECT_TRUE(ownPreviewReads(user, "我:[语音]", "我:amr"));

  // Six texts, the first on the server but its answer (and with it the
  // others, which go one at a time) held; a poll asked for after it brings
  // its copy while the others fill the chat below it.
  ownOpenChat(user, kOwnNewestY);
  user.tap(20, 545);  // from the talk button to the keyboard
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(160, 500).isNear({210, 213, 219}, 8); }, 5s)) << ownShot(user, "keyboard");
  ASSERT_TRUE(ownDemo(run, "demo/hold", {{"action", kOwnSend}}));
  user.type("me-1 hello");
  user.key("Return");
  ASSERT_TRUE(user.waitFor([&] { return ownHeld(run, kOwnSend) == 1; }, 10s));
  ASSERT_TRUE(ownDemo(run, "demo/hold", {{"action", kOwnTimeline}}));
  for (int i = 2; i <= 6; ++i) {
    user.type("me-" + std::to_string(i) + " hello");
    user.key("Return");
    std::this_thread::sleep_for(300ms);
  }
  ASSERT_TRUE(user.waitFor([&] { return ownHeld(run, kOwnTimeline) >= 1; }, 30s)) << "no poll";
  ASSERT_TRUE(ownDemo(run, "demo/release", {{"action", kOwnTimeline}}));
  EXPECT_TRUE(user.waitFor([&] { return store.count("content = 'me-1 hello' AND msgId LIKE 'm%'") == 1; }, 10s))
      << "the poll brought no copy";
  module_window::settle(user);
  EXPECT_LT(ownBanner(user), 0.3) << "a banner over the copy" << ownShot(user, "copy");
  // The answers, then the next poll's copies of the messages they answered.
  ASSERT_TRUE(ownDemo(run, "demo/release", platform::Value::object()));
  EXPECT_TRUE(user.waitFor([&] { return store.count("content LIKE 'me-_ hello' AND msgId LIKE 'm%' AND requestType = 0") == 6; }, 30s));
  EXPECT_TRUE(user.waitFor([&] { return store.polledSinceTheLastSend(); }, 30s)) << "no poll after the answers";
  module_window::settle(user);
  EXPECT_LT(ownBanner(user), 0.3) << "a banner after the answers" << ownShot(user, "answered");
  EXPECT_EQ(store.count("content LIKE 'me-_ hello' AND (status != 1 OR notifyType != 0)"), 0);
  EXPECT_EQ(store.count("content LIKE 'me-_ hello'"), 6);
  ownBackToList(user);
  EXPECT_LT(user.grab(47, kOwnNewestY - 20, 12, 10).share([](Rgb c) { return c.isNear(kOwnBadgeRed, 30); }), 0.05)
      << "a badge on 张伟's row" << ownShot(user, "badge");
}

// A voice and a text whose answers are held past the client's time-out,
// with the chat's own poll held too: the list's sync brings each one's
// server copy, which takes the place of the device's row in the store, and
// at the time-out each stays in the open chat, once and sent.
TEST_F(OwnMessagesWindowTest, AMessageWhoseCopyTheListBroughtStaysInTheChatOnceAndSentWhenItsAnswerTimesOut) {
  auto& user = run.driver();
  ownOpenChat(user, kOwnZhangWeiY);
  constexpr const char* kLost = "no answer for message";
  struct Phase {
    const char* name;
    const char* action;
    const char* kind;  // the message's kind in the store, where the server's copies have ids "m…"
  };
  // Two answers held at a time: the send's and the chat's poll.
  for (const Phase& phase : {Phase{"voice", kOwnSendFile, "msgType = 3"},
                             Phase{"text", kOwnSend, "content = 'lost-answer hello'"}}) {
    SCOPED_TRACE(phase.name);
    const bool text = std::string(phase.name) == "text";
    // The text is typed with the keyboard up; the chat's bubbles end above it.
    if (text) {
      user.tap(20, 545);
      ASSERT_TRUE(user.waitFor([&] { return user.pixel(160, 500).isNear({210, 213, 219}, 8); }, 5s)) << ownShot(user, "keyboard");
      module_window::settle(user);
    }
    const int bottom = text ? 300 : 520;
    const auto before = ownBubbles(user, bottom);
    const std::string kind = phase.kind, copy = kind + " AND msgId LIKE 'm%'";
    const int kept = store.count(kind), copies = store.count(copy);
    const size_t lost = run.countLines(kLost);
    ASSERT_TRUE(ownDemo(run, "demo/hold", {{"action", phase.action}}));
    ASSERT_TRUE(ownDemo(run, "demo/hold", {{"action", kOwnTimeline}}));
    if (text) {
      user.type("lost-answer hello");
      user.key("Return");
    } else {
      user.press(160, 545);
      std::this_thread::sleep_for(3s);
      user.release();
    }
    ASSERT_TRUE(user.waitFor([&] { return ownHeld(run, phase.action) == 1; }, 20s)) << "not sent" << ownShot(user, phase.name);
    // The copy in the place of the device's row.
    EXPECT_TRUE(user.waitFor([&] { return store.count(copy) == copies + 1 && store.count(kind) == kept + 1; }, 30s))
        << "the list brought no copy";
    ASSERT_TRUE(run.waitForLines(kLost, lost + 1, 60s)) << "no time-out";
    module_window::settle(user);
    EXPECT_TRUE(ownNewestShownOnceAndSent(user, bottom, before, std::string("timed-out-") + phase.name));
    EXPECT_EQ(store.count(copy), copies + 1);
    EXPECT_EQ(store.count(kind), kept + 1);
    ASSERT_TRUE(ownDemo(run, "demo/release", platform::Value::object()));
  }
}

}  // namespace
