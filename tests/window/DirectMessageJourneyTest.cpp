// Direct messages with a colleague, walked in the window with real clicks
// and keys and judged by its pixels: opened from the 同事 tab (a long press
// on 张伟, 发短邮), a text sent brings the thread's history; left and
// reopened, the conversation shows that history with the text at its foot;
// a second text refused by the back end keeps its red mark through leaving
// and reopening, and its menu's 重新发送 sends it, for good; a long press on
// it shows 复制 and 转为任务 beside the bubble, not over its text. Back in the
// list, a colleague's "@" of the user marks its conversation [有人@你],
// until the user has opened and read it.
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace dmjourney {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;

constexpr Rgb kFavouriteStar{0xF2, 0x9F, 0x29};
constexpr Rgb kSheetPlate{0xF8, 0xF8, 0xF8};
constexpr Rgb kKeyboardBand{0xD2, 0xD5, 0xDB};
// A colleague's bubble, and the user's own.
constexpr Rgb kTheirBubble{207, 230, 255};
constexpr Rgb kOwnBubble{255, 255, 255};
constexpr Rgb kGround{237, 237, 237};
constexpr Rgb kErrorBox{83, 83, 83};
// The list's [有人@你] marker.
constexpr Rgb kMentionBlue{75, 133, 202};
// The list's selected 消息 tab; a group conversation's ground.
constexpr Rgb kListTabBlue{46, 136, 252};
constexpr Rgb kGroupGround{255, 255, 255};

// The demo company whose back end refuses the second new direct message
// of the run (and takes every other one), in the test's folder.
std::string secondRefusedDataSet(const std::string& folder) {
  return module_window::demoCompanyWithSwitches(
      folder, "second-refused-company.json",
      {{"messageRefusal", {{"error", "refused"}}}, {"messageRefusalOf", {2}}});
}

TEST(DirectMessageJourneyTest, AColleaguesConversationKeepsItsThreadItsSentTextAndItsFailedOneWithResend) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  struct Folder {
    std::string path = ::testing::TempDir() + "/dmjourney-" + std::to_string(::getpid());
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
  } folder;
  const std::string dataSet = secondRefusedDataSet(folder.path);
  ASSERT_FALSE(dataSet.empty());
  WindowRun run(display, {{}, {{"LORVIST_DEMO_DATA", dataSet}}, {}});
  ASSERT_TRUE(module_window::startPageShown(run));
  auto& user = run.driver();
  auto near = [&](int x, int y, Rgb colour) { return user.pixel(x, y).isNear(colour, 12); };
  auto waitNear = [&](int x, int y, Rgb colour, std::chrono::milliseconds timeout = 15s) {
    return user.waitFor([&] { return near(x, y, colour); }, timeout);
  };
  user.tap(module_window::kEntryX, module_window::kEntryY);
  ASSERT_TRUE(module_window::passGuide(user));
  ASSERT_TRUE(waitNear(160, 30, module_window::kModuleBar, 40s)) << user.pixel(160, 30).hex();
  module_window::settle(user);

  // What the conversation's rows show, from under its bar to above its
  // input bar: the share of colleague's bubbles, the own bubble at the foot
  // (right, above the input bar) and the red marks of failed messages.
  auto theirs = [&] { return user.grab(0, 64, 320, 456).share([](Rgb c) { return c.isNear(kTheirBubble, 6); }); };
  auto ownAtFoot = [&] { return user.grab(160, 430, 100, 80).share([](Rgb c) { return c.isNear(kOwnBubble, 2); }) > 0.3; };
  auto red = [](Rgb c) { return c.r > 200 && c.g < 90 && c.b < 90; };
  auto marks = [&] { return user.grab(100, 64, 80, 456).share(red); };
  auto historyWithOwnAtFoot = [&] { return theirs() > 0.03 && ownAtFoot(); };

  // 同事, a long press on 张伟, 发短邮: his conversation, over the colleagues.
  auto open = [&]() -> ::testing::AssertionResult {
    user.tap(266, 540);
    if (!waitNear(291, 289, kFavouriteStar)) return ::testing::AssertionFailure() << "no colleagues " << user.pixel(291, 289).hex();
    // Held once the list is at rest, as a user's finger comes down on a row.
    module_window::settle(user);
    user.hold(160, 288, 1.2);
    if (!waitNear(40, 358, kSheetPlate, 5s)) return ::testing::AssertionFailure() << "no sheet " << user.pixel(40, 358).hex();
    user.tap(160, 358);
    // Its grey ground right of the rows, where the colleagues show a star.
    if (!user.waitFor([&] { return user.pixel(300, 300).isNear(kGround, 2) && !near(291, 289, kFavouriteStar); }, 10s))
      return ::testing::AssertionFailure() << "no conversation";
    module_window::settle(user);
    return ::testing::AssertionSuccess();
  };
  auto leave = [&]() -> ::testing::AssertionResult {
    user.tap(18, 42);
    if (!waitNear(291, 289, kFavouriteStar)) return ::testing::AssertionFailure() << "not back " << user.pixel(291, 289).hex();
    return ::testing::AssertionSuccess();
  };
  // Typed with the keys up and sent with Return; the keys go with a tap
  // on the rows' ground (at the left edge, clear of every bubble), as a
  // user puts them away to read.
  auto send = [&](const std::string& text) -> ::testing::AssertionResult {
    user.tap(140, 545);
    if (!waitNear(160, 500, kKeyboardBand, 5s)) return ::testing::AssertionFailure() << "no keys " << user.pixel(160, 500).hex();
    module_window::settle(user);
    user.type(text);
    user.key("Return");
    return ::testing::AssertionSuccess();
  };
  auto keysAway = [&] {
    user.tap(3, 150);
    return user.waitFor([&] { return !near(160, 500, kKeyboardBand); }, 5s);
  };

  // The first conversation with him is empty; the first text brings the
  // thread's history at once, the text at its foot.
  ASSERT_TRUE(open());
  EXPECT_EQ(theirs(), 0.0);
  ASSERT_TRUE(send("hello one"));
  ASSERT_TRUE(keysAway());
  EXPECT_TRUE(user.waitFor(historyWithOwnAtFoot, 10s)) << theirs() << " of theirs, own at foot " << ownAtFoot();

  // Left and reopened: the history and the text at its foot show.
  ASSERT_TRUE(leave());
  ASSERT_TRUE(open());
  ASSERT_TRUE(user.waitFor(historyWithOwnAtFoot, 10s)) << theirs() << " of theirs, own at foot " << ownAtFoot();
  EXPECT_EQ(marks(), 0.0);

  // The second text is refused: its red mark shows at the foot.
  ASSERT_TRUE(send("hello two"));
  ASSERT_TRUE(user.waitFor([&] { return marks() > 0.002; }, 15s)) << marks();
  // The error box over the window goes by itself, fading out; what lies
  // under it takes touches once it is gone.
  EXPECT_TRUE(user.waitFor([&] { return !user.pixel(100, 250).isNear(kErrorBox, 10); }, 10s));
  module_window::settle(user);

  // Left and reopened: it is there, with its mark, below the thread.
  ASSERT_TRUE(leave());
  ASSERT_TRUE(open());
  ASSERT_TRUE(user.waitFor([&] { return theirs() > 0.03 && marks() > 0.002 && ownAtFoot(); }, 10s))
      << theirs() << " of theirs, " << marks() << " marks, own at foot " << ownAtFoot();

  // A tap on the mark: 重新发送, the sheet's first button, sends it; the
  // mark goes and stays gone on the next opening.
  module_window::settle(user);
  const auto area = user.grab(100, 64, 80, 456);
  long sx = 0, sy = 0, n = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (red(area.at(x, y))) sx += x, sy += y, ++n;
  ASSERT_GT(n, 0) << "the mark went";
  user.tap(static_cast<int>(sx / n), static_cast<int>(sy / n));
  // The sheet's plate, told from the conversation's grey ground.
  auto sheetShown = [&] { return user.pixel(40, 449).isNear(kSheetPlate, 3); };
  ASSERT_TRUE(user.waitFor(sheetShown, 5s)) << user.pixel(40, 449).hex();
  module_window::settle(user);
  user.tap(160, 449);
  ASSERT_TRUE(user.waitFor([&] { return marks() == 0.0 && !sheetShown(); }, 10s)) << marks();
  EXPECT_TRUE(ownAtFoot());
  ASSERT_TRUE(leave());
  ASSERT_TRUE(open());
  ASSERT_TRUE(user.waitFor(historyWithOwnAtFoot, 10s)) << theirs() << " of theirs, own at foot " << ownAtFoot();
  module_window::settle(user);
  EXPECT_EQ(marks(), 0.0);

  // A long press on the text at the foot: its menu (复制, 转为任务) stands
  // beside the bubble, clear of the text, as the chat's does.
  int top = -1, bottom = -1, left = 320, right = 0;
  {
    const auto rows = user.grab(100, 300, 220, 215);
    for (int y = rows.y + rows.height - 1; y >= rows.y; --y) {
      int whites = 0;
      for (int x = rows.x; x < rows.x + rows.width; ++x)
        if (rows.at(x, y).isNear(kOwnBubble, 2)) {
          ++whites;
          left = std::min(left, x);
          right = std::max(right, x);
        }
      if (whites > 10) {
        if (bottom < 0) bottom = y;
        top = y;
      } else if (bottom >= 0) {
        break;
      }
    }
  }
  ASSERT_TRUE(bottom > top && right > left + 20) << "no own bubble at the foot";
  // The menu's dark plate, told from the text's glyphs by its share.
  auto plate = [](Rgb c) { return c.r < 64 && c.g < 64 && c.b < 64; };
  auto onBubble = [&] { return user.grab(left, top, right - left + 1, bottom - top + 1).share(plate); };
  const double glyphs = onBubble();
  user.hold((left + right) / 2, (top + bottom) / 2, 1.0);
  const auto menuShown = [&] {
    const int above = std::max(64, top - 60);
    return user.grab(0, above, 320, std::min(520, bottom + 60) - above).share(plate) > 0.03;
  };
  ASSERT_TRUE(user.waitFor(menuShown, 5s)) << "no menu";
  module_window::settle(user);
  EXPECT_LT(onBubble(), glyphs + 0.05) << "the menu covers the text: " << onBubble() << " dark against " << glyphs;
  if (HasFailure()) (void)user.shot().savePng(::testing::TempDir() + "/dm-journey-menu.png");
  user.tap(3, 150);
  ASSERT_TRUE(leave());

  // A colleague's "@" of the user, written with scripts/say.sh: the next
  // poll marks the conversation's row in the list with [有人@你] (its blue,
  // where the row's preview starts).
  user.tap(54, 543);
  module_window::settle(user);
  auto mentionMarker = [&] { return user.grab(62, 100, 70, 420).share([](Rgb c) { return c.isNear(kMentionBlue, 20); }); };
  EXPECT_EQ(mentionMarker(), 0.0);
  const std::string say = std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/scripts/say.sh";
  const std::string command = "bash '" + say + "' --run '" + run.runDir() + "' 移动开发部 zhangwei '@林晓明 请看一下' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(user.waitFor([&] { return mentionMarker() > 0.001; }, 25s)) << mentionMarker();

  // The conversation opened from its row (tapped in the row's middle, at
  // the marker's height) right after the poll that marked it, its one-time
  // guide put away, read and left: the list's sync on coming back, which no
  // longer marks it, takes the marker off its row.
  int markerY = -1;
  {
    const auto area = user.grab(62, 100, 70, 420);
    long sum = 0, n = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
      for (int x = area.x; x < area.x + area.width; ++x)
        if (area.at(x, y).isNear(kMentionBlue, 20)) sum += y, ++n;
    ASSERT_GT(n, 0) << "the marker went before the conversation was opened";
    markerY = static_cast<int>(sum / n);
  }
  user.tap(160, markerY);
  auto guideDims = [&] { const Rgb p = user.pixel(300, 300); return p.r < 110 && p.g < 110 && p.b < 110; };
  ASSERT_TRUE(user.waitFor(guideDims, 10s)) << "no guide: " << user.pixel(300, 300).hex();
  user.tap(160, 390);
  auto listShown = [&] { return user.grab(30, 525, 50, 40).share([](Rgb c) { return c.isNear(kListTabBlue, 20); }) > 0.02; };
  auto inChat = [&] { return !listShown() && user.pixel(300, 300).isNear(kGroupGround, 2); };
  ASSERT_TRUE(user.waitFor(inChat, 5s)) << "no conversation: " << user.pixel(300, 300).hex();
  user.tap(18, 42);
  ASSERT_TRUE(user.waitFor(listShown, 10s)) << "not back";
  EXPECT_TRUE(user.waitFor([&] { return mentionMarker() == 0.0; }, 25s)) << mentionMarker();
  if (HasFailure()) (void)user.shot().savePng(::testing::TempDir() + "/dm-journey-mention.png");
}

}  // namespace dmjourney
