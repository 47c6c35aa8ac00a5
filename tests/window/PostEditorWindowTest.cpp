// The post editor as a user meets it, on the run command's demo company:
// from 张伟's card to his page's newest status, whose 12 MB attachment that
// is no document says it cannot be shown, and whose 回复 editor's pale 发送
// has its arrow beside it; 转发 opens the editor; taps
// put the caret where they land, a tap on a row of the @ picker picks it,
// the expression board keeps the action bar (the way back) and the counter
// in sight, and 发送 hands the forward to the back end, which holds it once.
#include "platform/core/PropertyList.h"
#include "support/SignedMicroblogClient.h"
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;

// Colours of the demo run's screens (its stand-in pictures included).
constexpr Rgb kGuidePage{0xFF, 0xFF, 0xFF};
constexpr Rgb kGuideStart{0x2E, 0x88, 0xFC};
constexpr Rgb kBarIcon{0x7B, 0x84, 0x94};  // the editor bar's topic and expression pictograms
constexpr Rgb kLitExpressionButton{0x2E, 0x88, 0xFC};
// The bar's own ground, between its pictograms.
constexpr Rgb kBarGround{0xED, 0xED, 0xED};
// The editor's bar rides on the keys or the board (216 points high).
constexpr int kBarOnBoard = 568 - 216 - 22;
// The @ picker's 开始 plate: blue, dimmed while nobody is picked.
constexpr Rgb kPickerStart{0x5A, 0xA1, 0xFD};
constexpr Rgb kPickedBox{0x2E, 0x88, 0xFC};
constexpr Rgb kUnpickedBox{0xCE, 0xD1, 0xD7};
// A PDF's icon in a status's attachment list.
constexpr Rgb kPdfIcon{0x2E, 0x88, 0xFC};

TEST(PostEditorWindowTest, CaretTapsMentionRowsAndTheExpressionBoardLeadToOneForward) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(module_window::startPageShown(run));
  auto& user = run.driver();
  auto near = [&](int x, int y, Rgb colour) { return user.pixel(x, y).isNear(colour, 12); };
  auto waitNear = [&](int x, int y, Rgb colour, std::chrono::milliseconds timeout = 15s) {
    return user.waitFor([&] { return near(x, y, colour); }, timeout);
  };

  // 消息 signs the demo user in; the first run's guide is swiped through.
  user.tap(160, 264);
  ASSERT_TRUE(waitNear(10, 10, kGuidePage, 40s)) << user.pixel(10, 10).hex();
  // Swiped to its last page, whose start button is blue.
  ASSERT_TRUE(user.waitFor(
      [&] {
        user.drag(280, 300, 40, 300);
        return user.waitFor([&] { return near(130, 464, kGuideStart); }, 800ms);
      },
      20s));
  std::this_thread::sleep_for(500ms);
  user.tap(130, 462);
  ASSERT_TRUE(waitNear(160, 30, module_window::kModuleBar)) << user.pixel(160, 30).hex();
  // 张伟's conversation, its guide, his avatar, his card's 微博.
  ASSERT_TRUE(module_window::openZhangWeisNewestStatus(user));

  // 还有4个文档: the status's attachments; 宣传视频素材.pdf (12 MB of bytes
  // that are no PDF) says it cannot be shown, where a blank viewer opened.
  user.tap(160, 371);
  ASSERT_TRUE(waitNear(30, 375, kPdfIcon)) << "no attachment list: " << user.pixel(30, 375).hex();
  module_window::atRest(user);
  user.tap(160, 383);
  ASSERT_TRUE(user.waitFor([&] { return !near(30, 375, kPdfIcon); }, 10s)) << "no viewer";
  module_window::atRest(user);
  auto told = [&] {
    return user.grab(60, 296, 200, 40).share([](Rgb c) { return c.r < 110 && c.g < 110 && c.b < 110; }) > 0.02;
  };
  EXPECT_TRUE(user.waitFor(told, 30s)) << "the viewer says nothing";
  user.tap(20, 43);
  ASSERT_TRUE(waitNear(30, 375, kPdfIcon)) << user.pixel(30, 375).hex();
  module_window::atRest(user);
  user.tap(20, 43);
  ASSERT_TRUE(waitNear(58, 175, module_window::kStatusPicture)) << user.pixel(58, 175).hex();
  module_window::atRest(user);
  // 回复 next: its 发送 is pale while nothing is typed, its first glyph in
  // one even shade (the white arrow sits right of the title, not over it);
  // its back button leaves it.
  user.tap(160, 418);
  auto sendTitle = [&] { return user.grab(262, 30, 22, 24); };
  auto brightest = [&] {
    int top = 0;
    for (Rgb c : sendTitle().pixels) top = std::max(top, c.r);
    return top;
  };
  ASSERT_TRUE(user.waitFor([&] { return brightest() > 100; }, 10s)) << brightest();
  module_window::atRest(user);
  EXPECT_LT(brightest(), 175) << "a brighter stroke inside the pale title";
  user.tap(20, 43);
  ASSERT_TRUE(waitNear(58, 175, module_window::kStatusPicture)) << user.pixel(58, 175).hex();
  module_window::atRest(user);
  // 转发: the editor, with the keys to its text view and its bar on the keys.
  user.tap(62, 418);
  ASSERT_TRUE(waitNear(266, kBarOnBoard, kBarIcon)) << user.pixel(266, kBarOnBoard).hex();
  auto firstLine = [&] { return user.grab(0, 70, 320, 26).distinctColours(); };
  std::this_thread::sleep_for(500ms);
  const size_t blank = firstLine();
  ASSERT_TRUE(user.waitFor(
      [&] {
        user.type("a");
        return user.waitFor([&] { return firstLine() > blank; }, 1s);
      },
      10s));
  user.type("bc");
  std::this_thread::sleep_for(300ms);
  // Before the first letter, then after the last: "X" + "abc" + "Y".
  user.tap(9, 82);
  user.type("X");
  std::this_thread::sleep_for(300ms);
  user.tap(250, 82);
  user.type("Y");
  std::this_thread::sleep_for(300ms);

  // @: a tap on the row's name picks it (the box turns, the name stays dark).
  user.tap(53, kBarOnBoard);
  ASSERT_TRUE(waitNear(285, 540, kPickerStart)) << user.pixel(285, 540).hex();
  ASSERT_TRUE(waitNear(282, 166, kUnpickedBox)) << user.pixel(282, 166).hex();
  // The push's slide, and the server's list replacing the stored one.
  module_window::atRest(user);
  user.tap(100, 168);
  EXPECT_TRUE(waitNear(282, 166, kPickedBox, 5s)) << user.pixel(282, 166).hex();
  auto name = user.grab(68, 148, 40, 18);
  EXPECT_GT(name.share([](Rgb c) { return c.r < 120 && c.g < 120 && c.b < 120; }), 0.05) << "the picked name is legible";
  user.tap(285, 540);
  ASSERT_TRUE(waitNear(266, kBarOnBoard, kBarIcon)) << user.pixel(266, kBarOnBoard).hex();
  module_window::atRest(user);  // the pop's slide, the keys back to the text

  // The expression board takes the keys' place: the bar and the counter
  // ride above it, its expression button lit; a second tap brings the keys.
  user.tap(266, kBarOnBoard);
  EXPECT_TRUE(waitNear(266, kBarOnBoard, kLitExpressionButton, 5s)) << user.pixel(266, kBarOnBoard).hex();
  EXPECT_TRUE(near(120, kBarOnBoard, kBarGround)) << user.pixel(120, kBarOnBoard).hex();
  EXPECT_GT(user.grab(280, 250, 35, 18).distinctColours(), 2u) << "the counter shows";
  user.tap(266, kBarOnBoard);
  EXPECT_TRUE(waitNear(266, kBarOnBoard, kBarIcon, 5s)) << user.pixel(266, kBarOnBoard).hex();

  // 发送: the back end holds the forward once, with the text as typed.
  user.tap(277, 41);
  const auto plist = platform::PropertyList::readFile(run.runDir() + "/resources/dazarur_conf.plist");
  ASSERT_TRUE(plist);
  testsupport::SignedMicroblogClient backEnd(run.server("cloud"), run.server("microblog"),
                                              plist->value("dazarur.deploy.oAuthConsumerKey", ""),
                                              plist->value("dazarur.deploy.oAuthConsumerSecret", ""));
  ASSERT_TRUE(backEnd.signIn());
  std::vector<std::string> sent;
  auto forwards = [&] {
    sent.clear();
    auto [status, home] = backEnd.call("GET", "statuses/friends_timeline.json", {{"count", "200"}});
    if (status != 200 || !home.is_array()) return size_t{0};
    for (const auto& s : home)
      if (s.contains("retweeted_status") && s["retweeted_status"].value("id", "") == "s036")
        sent.push_back(s.value("text", ""));
    return sent.size();
  };
  ASSERT_TRUE(user.waitFor([&] { return forwards() > 0; }, 15s)) << run.output();
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(forwards(), 1u);
  EXPECT_EQ(sent[0].rfind("XabcY@", 0), 0u) << sent[0];
}

}  // namespace
