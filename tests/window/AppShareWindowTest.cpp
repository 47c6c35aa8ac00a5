// The light application of a public account's menu, as a user meets it: its
// page drawn under the bar, its 选图片 sheet's 相册 opening the album, its
// 分享应用 sent to a colleague, whose chat then opens with the card naming
// the application under 来自.
#include "ModuleWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowDriver;
using testsupport::WindowRun;

constexpr Rgb kAppShareListBanner{255, 248, 220};
constexpr Rgb kAppShareWhite{255, 255, 255};
// The share dialog's panel, over the dimmed chooser.
constexpr Rgb kAppShareDialogPanel{240, 240, 240};
constexpr Rgb kAppShareSectionHeader{237, 237, 237};
// 信息中心's generated avatar: its top band over its middle band.
constexpr Rgb kAppShareAccountTop{221, 49, 171};
constexpr Rgb kAppShareAccountMiddle{109, 145, 119};
// 李娜's, in its middle.
constexpr Rgb kAppShareLinaMiddle{237, 19, 160};
// A sheet's button plate, and the album's light bar.
constexpr Rgb kAppShareSheetPlate{0xF8, 0xF8, 0xF8};
constexpr Rgb kAppShareAlbumBar{247, 247, 247};

// The share of dark pixels in a strip of the window: text drawn there.
double appShareInk(WindowDriver& user, int x, int y, int width, int height) {
  return user.grab(x, y, width, height).share([](Rgb p) { return p.r < 200 && p.g < 200 && p.b < 200; });
}

TEST(AppShareWindowTest, TheLightApplicationsPageShowsAndItsCardNamesTheApplication) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(module_window::startPageShown(run));
  auto& user = run.driver();
  user.tap(160, module_window::kEntryY);
  ASSERT_TRUE(run.waitForLine("signed in as demo", 30s)) << run.output();
  ASSERT_TRUE(module_window::passGuide(user));
  auto atList = [&] { return user.pixel(300, 84).isNear(kAppShareListBanner, 6); };
  ASSERT_TRUE(user.waitFor(atList, 15s)) << user.pixel(300, 84).hex();
  // The conversations come with the first sync, after the list shows.
  ASSERT_TRUE(module_window::firstChatRowShown(user));

  // Down the list to 信息中心, found by its avatar, which a row may draw a
  // moment after the row itself.
  int accountY = -1;
  auto findAccount = [&] {
    const testsupport::Grab column = user.grab(30, 70, 1, 450);
    for (int y = 70; y < 500; y += 2)
      if (column.at(30, y).isNear(kAppShareAccountTop, 12) && column.at(30, y + 20).isNear(kAppShareAccountMiddle, 12)) {
        accountY = y;
        return true;
      }
    return false;
  };
  for (int drag = 0; drag < 6 && accountY < 0; ++drag) {
    module_window::scrollUpAtRest(user, 480, 200);
    user.waitFor(findAccount, 1500ms);
  }
  ASSERT_GE(accountY, 0) << "no 信息中心 row";
  user.tap(160, accountY + 10);
  // Its menu 服务台 drawn along the bottom, then its IT 应用 above it.
  ASSERT_TRUE(user.waitFor([&] { return !atList(); }, 5s));
  ASSERT_TRUE(user.waitFor([&] { return appShareInk(user, 70, 540, 50, 14) > 0.05; }, 10s)) << "no menu";
  module_window::settle(user);
  user.tap(94, 547);
  ASSERT_TRUE(user.waitFor([&] { return appShareInk(user, 70, 480, 50, 14) > 0.05; }, 10s)) << "no IT 应用";
  module_window::settle(user);
  user.tap(94, 487);

  // The page's heading shows under the bar, although the bar's back button
  // reaches a few points below the bar: on the page's white, where the
  // screen shows the page's address on grey while it loads.
  auto onPage = [&] { return user.pixel(5, 300).isNear(kAppShareWhite, 4); };
  auto heading = [&] { return appShareInk(user, 12, 90, 100, 20); };
  ASSERT_TRUE(user.waitFor([&] { return onPage() && heading() > 0.05; }, 20s))
      << "the light application's page is not drawn";
  module_window::settle(user);

  // 选图片, then the sheet's first button 相册: the album's pictures, under
  // its light bar; a picture taken brings the page back, which then lists
  // the picture's data, so the page is opened again for what follows.
  auto pageBar = [&] { return user.pixel(60, 42).isNear(module_window::kModuleBar, 8); };
  ASSERT_TRUE(pageBar()) << user.pixel(60, 42).hex();
  user.tap(160, 415);
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(40, 449).isNear(kAppShareSheetPlate, 6); }, 5s))
      << user.pixel(40, 449).hex();
  // The plate shows while the sheet still rises under the finger.
  module_window::atRest(user);
  user.tap(160, 449);
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(60, 42).isNear(kAppShareAlbumBar, 6); }, 10s))
      << "no album after 相册: " << user.pixel(60, 42).hex();
  ASSERT_TRUE(user.waitFor([&] { return user.grab(0, 64, 160, 100).distinctColours() > 4; }, 10s)) << "no pictures";
  user.tap(40, 104);
  ASSERT_TRUE(user.waitFor([&] { return pageBar() && onPage() && heading() > 0.05; }, 10s))
      << user.pixel(60, 42).hex();
  user.tap(26, 42);
  ASSERT_TRUE(user.waitFor([&] { return heading() < 0.05; }, 10s)) << "the page stays";
  ASSERT_TRUE(user.waitFor([&] { return appShareInk(user, 70, 540, 50, 14) > 0.05; }, 10s)) << "no menu";
  module_window::settle(user);
  user.tap(94, 547);
  ASSERT_TRUE(user.waitFor([&] { return appShareInk(user, 70, 480, 50, 14) > 0.05; }, 10s)) << "no IT 应用";
  module_window::settle(user);
  user.tap(94, 487);
  ASSERT_TRUE(user.waitFor([&] { return onPage() && heading() > 0.05; }, 20s))
      << "the light application's page is not drawn again";
  module_window::settle(user);

  // Its last button 分享应用 (at the page's end, the heading gone above),
  // to 李娜, sent from the dialog.
  user.tap(200, 98);
  user.key("End");
  auto lastButton = [&] { return appShareInk(user, 130, 535, 60, 14); };
  ASSERT_TRUE(user.waitFor([&] { return onPage() && heading() < 0.01 && lastButton() > 0.05; }, 10s))
      << "the page is not at its end";
  module_window::settle(user);
  user.tap(160, 541);
  auto atChooser = [&] { return user.pixel(200, 221).isNear(kAppShareSectionHeader, 4); };
  ASSERT_TRUE(user.waitFor(atChooser, 10s)) << user.pixel(200, 221).hex();
  // 李娜's row drawn with her avatar, then her box ticked.
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(75, 331).isNear(kAppShareLinaMiddle, 12); }, 10s))
      << user.pixel(75, 331).hex();
  user.tap(27, 331);
  // Her avatar joins the strip of the chosen beside 开始, which then counts her.
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(20, 545).isNear(kAppShareLinaMiddle, 12); }, 5s))
      << user.pixel(20, 545).hex();
  module_window::settle(user);
  user.tap(287, 545);
  ASSERT_TRUE(user.waitFor(
      [&] { return user.pixel(5, 300).r < 150 && user.pixel(160, 330).isNear(kAppShareDialogPanel, 4); }, 10s))
      << "no dialog: " << user.pixel(160, 330).hex();
  module_window::settle(user);
  user.tap(227, 350);

  // The card's chat opens at once: 李娜's new conversation.
  ASSERT_TRUE(user.waitFor([&] { return !atChooser(); }, 10s));
  auto guideDims = [&] { Rgb p = user.pixel(300, 300); return p.r < 110 && p.g < 110 && p.b < 110; };
  ASSERT_TRUE(user.waitFor(guideDims, 10s)) << user.pixel(300, 300).hex();
  user.tap(160, 390);
  ASSERT_TRUE(user.waitFor([&] { return !guideDims(); }, 5s));
  // The card's source line: "来自:" and the application's name after it.
  EXPECT_TRUE(user.waitFor([&] { return appShareInk(user, 76, 216, 24, 12) > 0.02; }, 5s)) << "no source line";
  EXPECT_TRUE(user.waitFor([&] { return appShareInk(user, 102, 216, 50, 12) > 0.02; }, 5s))
      << "the source line names no application";
}

}  // namespace
