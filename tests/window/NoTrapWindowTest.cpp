// Screens that must never trap a new user, walked in the window with real
// clicks and keys and judged by its pixels: the guide's start button taken
// at its lower part, a direct message typed, refused and left (the text
// shows, the counter stays unseen on one line, a long press on its bubble
// and the failed message's menu show with the keyboard up, the keyboard
// goes with the screen), and the post editor with the keyboard up: a
// refused draft's notice over the keys, its two sheets opened, each of
// their buttons tapped.
#include "ModuleWindow.h"
#include "platform/db/Database.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace notrap {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;

constexpr Rgb kGuideDotGrey{0xB5, 0xB5, 0xB5};
constexpr Rgb kGuideDotBlack{0x3F, 0x3F, 0x3F};
constexpr Rgb kFavouriteStar{0xF2, 0x9F, 0x29};
// A sheet's button plates, and the desktop keyboard's band.
constexpr Rgb kSheetPlate{0xF8, 0xF8, 0xF8};
constexpr Rgb kKeyboardBand{0xD2, 0xD5, 0xDB};
constexpr Rgb kDimmedKeyboardBand{126, 128, 131};
constexpr Rgb kEditorPage{0xFA, 0xFA, 0xFA};

bool ink(Rgb c) { return c.r < 80 && c.g < 80 && c.b < 80; }

// In to the module, its guide swiped to the last page.
::testing::AssertionResult toGuidesLastPage(WindowRun& run) {
  if (auto shown = module_window::startPageShown(run); !shown) return shown;
  auto& user = run.driver();
  user.tap(160, 264);
  if (!user.waitFor([&] { return user.pixel(10, 10).isNear(module_window::kGuideWhitePage, 8); }, 40s))
    return ::testing::AssertionFailure() << "no guide: " << user.pixel(10, 10).hex();
  auto lastPage = [&] {
    return user.pixel(module_window::kGuideButtonX, module_window::kGuideButtonY).isNear(module_window::kGuideButton);
  };
  if (!user.waitFor(
          [&] {
            user.drag(280, 300, 40, 300);
            return user.waitFor(lastPage, 800ms);
          },
          20s))
    return ::testing::AssertionFailure() << "no last page";
  std::this_thread::sleep_for(500ms);
  return ::testing::AssertionSuccess();
}

// The demo company with every new direct message refused, in the run's
// folder of the test.
std::string refusingDataSet(const std::string& folder) {
  return module_window::demoCompanyWithSwitches(folder, "refusing-company.json",
                                                {{"messageRefusal", {{"error", "refused"}}}});
}

TEST(NoTrapWindowTest, TheGuidesButtonEndsItAndADirectMessageShowsItsTextItsMenuAndTakesItsKeyboardAlong) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  struct Folder {
    std::string path = ::testing::TempDir() + "/notrap-" + std::to_string(::getpid());
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
  } folder;
  const std::string dataSet = refusingDataSet(folder.path);
  ASSERT_FALSE(dataSet.empty());
  WindowRun run(display, {{}, {{"LORVIST_DEMO_DATA", dataSet}}, {}});
  ASSERT_TRUE(toGuidesLastPage(run));
  auto& user = run.driver();
  auto near = [&](int x, int y, Rgb colour) { return user.pixel(x, y).isNear(colour, 12); };
  auto waitNear = [&](int x, int y, Rgb colour, std::chrono::milliseconds timeout = 15s) {
    return user.waitFor([&] { return near(x, y, colour); }, timeout);
  };

  // The dots show the fifth page; the start button's lower edge (under
  // which the dots' band begins) ends the guide.
  EXPECT_TRUE(user.pixel(186, 479).isNear(kGuideDotBlack, 12)) << user.pixel(186, 479).hex();
  EXPECT_TRUE(user.pixel(134, 479).isNear(kGuideDotGrey, 12)) << user.pixel(134, 479).hex();
  user.tap(160, 473);
  ASSERT_TRUE(waitNear(160, 30, module_window::kModuleBar)) << user.pixel(160, 30).hex();

  // 同事, a long press on 张伟, 发短邮.
  module_window::atRest(user);
  user.tap(266, 540);
  ASSERT_TRUE(waitNear(291, 289, kFavouriteStar)) << user.pixel(291, 289).hex();
  user.hold(160, 288, 1.2);
  ASSERT_TRUE(waitNear(40, 358, kSheetPlate, 5s)) << user.pixel(40, 358).hex();
  user.tap(160, 358);
  ASSERT_TRUE(user.waitFor([&] { return !user.pixel(291, 289).isNear(kFavouriteStar, 12); }, 10s));
  module_window::atRest(user);

  // Typed into the field: its letters show, and the counter, unseen while
  // the field holds one line, paints nothing over the smiley and plus.
  user.tap(140, 545);
  ASSERT_TRUE(waitNear(160, 500, kKeyboardBand, 5s)) << user.pixel(160, 500).hex();
  // The band shows while the keys still rise, with the field under them.
  module_window::atRest(user);
  auto field = [&] { return user.grab(56, 314, 170, 24); };
  const double blank = field().share(ink);
  user.type("hello");
  EXPECT_TRUE(user.waitFor([&] { return field().share(ink) > blank + 0.01; }, 5s)) << field().share(ink);
  module_window::atRest(user);
  EXPECT_EQ(user.grab(262, 308, 56, 26).share(ink), 0.0) << "ink over the bar's buttons";

  // Sent and refused: a tap on its red mark, the keyboard still up, shows
  // the message's menu at once, over the keyboard; 删除 takes the message.
  user.key("Return");
  // The mark is left of the bubble, whose width follows the text.
  auto red = [](Rgb c) { return c.r > 200 && c.g < 90 && c.b < 90; };
  auto markShown = [&] { return user.grab(60, 90, 180, 120).share(red) > 0.002; };
  ASSERT_TRUE(user.waitFor(markShown, 10s));
  ASSERT_TRUE(near(160, 500, kKeyboardBand)) << user.pixel(160, 500).hex();

  // A long press on the bubble, the keys still up, shows its copy menu (a
  // dark bar beside it); a tap elsewhere takes the menu away, and a tap on
  // the field brings the keys back.
  auto markCentre = [&] {
    const auto area = user.grab(60, 90, 180, 120);
    long sx = 0, sy = 0, n = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
      for (int x = area.x; x < area.x + area.width; ++x)
        if (red(area.at(x, y))) sx += x, sy += y, ++n;
    return n ? std::pair<int, int>{static_cast<int>(sx / n), static_cast<int>(sy / n)} : std::pair<int, int>{-1, -1};
  };
  auto menuBar = [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; };
  const int bubbleY = markCentre().second;
  ASSERT_GT(bubbleY, 0);
  auto menuShown = [&] { return user.grab(100, bubbleY - 70, 220, 140).share(menuBar) > 0.05; };
  ASSERT_FALSE(menuShown());
  user.hold(245, bubbleY, 1.0);
  EXPECT_TRUE(user.waitFor(menuShown, 3s)) << "no menu for a long press with the keys up";
  user.tap(160, 260);
  EXPECT_TRUE(user.waitFor([&] { return !menuShown(); }, 3s));
  if (!near(160, 500, kKeyboardBand)) {
    user.tap(140, 545);
    ASSERT_TRUE(waitNear(160, 500, kKeyboardBand, 5s)) << user.pixel(160, 500).hex();
  }
  ASSERT_TRUE(user.waitFor(markShown, 5s));
  module_window::atRest(user);
  const auto area = user.grab(60, 90, 180, 120);
  long sx = 0, sy = 0, n = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (red(area.at(x, y))) sx += x, sy += y, ++n;
  ASSERT_GT(n, 0) << "the mark went";
  user.tap(static_cast<int>(sx / n), static_cast<int>(sy / n));
  // The sheet's plates, and above them the keyboard's band under its dimming.
  ASSERT_TRUE(user.waitFor([&] { return near(40, 493, kSheetPlate) && near(160, 400, kDimmedKeyboardBand); }, 2s))
      << user.pixel(40, 493).hex() << " " << user.pixel(160, 400).hex();
  module_window::atRest(user);
  user.tap(160, 493);
  EXPECT_TRUE(user.waitFor([&] { return !markShown(); }, 5s));

  // Back: the colleagues show without the keyboard's band.
  user.tap(18, 42);
  ASSERT_TRUE(waitNear(291, 289, kFavouriteStar)) << user.pixel(291, 289).hex();
  EXPECT_TRUE(user.waitFor([&] { return !user.pixel(160, 500).isNear(kKeyboardBand, 6); }, 3s))
      << user.pixel(160, 500).hex();
}

TEST(NoTrapWindowTest, ThePostEditorsSheetsShowOverTheKeyboardAndTakeEachTap) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(toGuidesLastPage(run));
  auto& user = run.driver();
  auto near = [&](int x, int y, Rgb colour) { return user.pixel(x, y).isNear(colour, 12); };
  auto waitNear = [&](int x, int y, Rgb colour, std::chrono::milliseconds timeout = 15s) {
    return user.waitFor([&] { return near(x, y, colour); }, timeout);
  };
  user.tap(130, 462);
  ASSERT_TRUE(waitNear(160, 30, module_window::kModuleBar)) << user.pixel(160, 30).hex();
  // 张伟's conversation, its hint, his avatar, his card's 微博: his status.
  ASSERT_TRUE(module_window::openZhangWeisNewestStatus(user));

  // The reply editor with the keys up, a letter typed (so that leaving asks).
  auto editorWithKeys = [&] { return near(160, 150, kEditorPage) && near(160, 500, kKeyboardBand); };
  auto openEditor = [&] {
    user.tap(160, 418);
    if (!user.waitFor(editorWithKeys, 10s)) return false;
    std::this_thread::sleep_for(500ms);
    user.type("a");
    return true;
  };
  ASSERT_TRUE(openEditor()) << user.pixel(160, 150).hex() << " " << user.pixel(160, 500).hex();

  // A store that refuses the draft: 保存草稿 keeps the editor and its keys,
  // and its 保存失败 notice shows over the keyboard, in the band's middle.
  {
    std::unique_ptr<platform::db::Database> store;
    for (const auto& f : std::filesystem::recursive_directory_iterator(run.home()))
      if (f.path().extension() == ".db")
        if (auto db = platform::db::Database::databaseWithPath(f.path().string());
            db && db->intForQuery("SELECT count(*) FROM sqlite_master WHERE name='drafts'") == 1)
          store = std::move(db);
    ASSERT_TRUE(store) << "no drafts table under " << run.home();
    ASSERT_TRUE(store->executeStatements(
        "CREATE TRIGGER refuse_new BEFORE INSERT ON drafts BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        "CREATE TRIGGER refuse_old BEFORE UPDATE ON drafts BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    constexpr Rgb kNoticePlate{42, 43, 44};
    auto noticeOverKeys = [&] { return near(130, 478, kNoticePlate) && near(160, 500, kNoticePlate); };
    user.tap(18, 42);
    ASSERT_TRUE(waitNear(40, 449, kSheetPlate, 5s)) << user.pixel(40, 449).hex();
    user.tap(160, 449);
    EXPECT_TRUE(user.waitFor(noticeOverKeys, 5s)) << user.pixel(130, 478).hex() << " " << user.pixel(160, 500).hex();
    EXPECT_TRUE(near(160, 150, kEditorPage)) << "the editor stays";
    ASSERT_TRUE(store->executeStatements("DROP TRIGGER refuse_new; DROP TRIGGER refuse_old;"));
    // The notice goes by itself and leaves the editor with its keys.
    ASSERT_TRUE(user.waitFor(editorWithKeys, 10s)) << user.pixel(160, 500).hex();
  }

  // Each button of both sheets, the sheet opened by the picture button or
  // the way back; the sheet's plates lie over the keyboard's band.
  struct Tap {
    const char* button;
    int openX, openY, buttonY;
    // What shows then, and the tap that comes back from it (none: the
    // editor is gone, its status shows).
    std::function<bool()> shown;
    int backX, backY;
  };
  constexpr int kFirst = 449, kSecond = 493, kCancel = 538;
  const Tap taps[] = {
      {"取消 (picture)", 32, 330, kCancel, editorWithKeys, -1, -1},
      // The album's first pictures beside its camera tile.
      {"选择照片", 32, 330, kSecond, [&] { return user.grab(86, 71, 72, 72).distinctColours() > 4; }, 277, 41},
      {"拍照", 32, 330, kFirst, [&] { return user.pixel(80, 545).r < 20 && user.pixel(160, 520).r > 200; }, 42, 519},
      {"取消 (way back)", 18, 42, kCancel, editorWithKeys, -1, -1},
      {"保存草稿", 18, 42, kFirst, [&] { return near(58, 175, module_window::kStatusPicture); }, -1, -1},
      {"不保存", 18, 42, kSecond, [&] { return near(58, 175, module_window::kStatusPicture); }, -1, -1},
  };
  for (const auto& t : taps) {
    SCOPED_TRACE(t.button);
    if (!editorWithKeys()) ASSERT_TRUE(openEditor());
    user.tap(t.openX, t.openY);
    ASSERT_TRUE(waitNear(40, t.buttonY, kSheetPlate, 5s)) << user.pixel(40, t.buttonY).hex();
    std::this_thread::sleep_for(300ms);
    user.tap(160, t.buttonY);
    ASSERT_TRUE(user.waitFor(t.shown, 10s)) << user.pixel(160, 500).hex();
    if (t.backX >= 0) {
      std::this_thread::sleep_for(800ms);
      user.tap(t.backX, t.backY);
      ASSERT_TRUE(user.waitFor(editorWithKeys, 10s)) << user.pixel(160, 500).hex();
    }
    // No dimmed ground is left over the editor or the status.
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(near(40, t.buttonY, kSheetPlate) && near(160, 150, kEditorPage)) << "the sheet stayed";
  }
  EXPECT_FALSE(near(160, 500, kKeyboardBand)) << "the keyboard stayed over the status";
}

}  // namespace notrap
