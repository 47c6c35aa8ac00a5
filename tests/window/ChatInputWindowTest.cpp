// The chat's input as a user meets it in the window: the expression board
// and the desktop keyboard drawn where the keyboard goes, the camera with
// its preview and shutter, and the picture browser showing the picture
// taken. Decided from the window's pixels.
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;

// The desktop keyboard's plain band.
constexpr Rgb kChatKeyboardBand{210, 213, 219};

bool chatBright(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool chatDark(Rgb c) { return c.r < 110 && c.g < 110 && c.b < 110; }
bool chatSmileyYellow(Rgb c) { return c.r > 200 && c.g > 150 && c.b < 110; }
bool chatNearlyBlack(Rgb c) { return c.r < 20 && c.g < 20 && c.b < 20; }

TEST(ChatInputWindowTest, ExpressionBoardKeyboardCameraAndPictureBrowserShowInTheWindow) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(module_window::startPageShown(run));
  auto& user = run.driver();
  user.tap(160, 264);
  ASSERT_TRUE(run.waitForLine("signed in as demo", 30s)) << run.output();
  // The first start's guide pages, swiped through to their last and ended
  // with its button (the guide's pages are bright too: the module's bar
  // tells the list).
  ASSERT_TRUE(module_window::passGuide(user));
  ASSERT_TRUE(user.waitFor(
      [&] {
        return module_window::moduleShown(user) && chatBright(user.pixel(160, 130)) && chatBright(user.pixel(300, 215));
      },
      10s));
  // 移动开发部, then the chat's one-time guide and its button.
  ASSERT_TRUE(module_window::firstChatRowShown(user));
  user.tap(160, 200);
  ASSERT_TRUE(user.waitFor([&] { return chatDark(user.pixel(300, 300)); }, 10s)) << user.pixel(300, 300).hex();
  // Its 我知道了 button under the hint's picture.
  user.tap(160, 390);
  ASSERT_TRUE(user.waitFor([&] { return chatBright(user.pixel(300, 300)); }, 5s)) << user.pixel(300, 300).hex();

  // The expression button: the board in the keyboard's place, and a picked
  // expression goes into the input box.
  user.tap(265, 545);
  auto board = [&] { return user.grab(0, 360, 320, 140); };
  ASSERT_TRUE(user.waitFor([&] { return board().share(chatSmileyYellow) > 0.05; }, 5s)) << board().share(chatSmileyYellow);
  // Settled: the board and the bar no longer move.
  auto screen = [&] { return user.grab(0, 300, 320, 200).pixels; };
  auto last = screen();
  ASSERT_TRUE(user.waitFor(
      [&] {
        std::this_thread::sleep_for(200ms);
        auto now = screen();
        bool still = now == last;
        last = std::move(now);
        return still;
      },
      5s));
  // Its set tabs along its foot, each with its set's icon: the default
  // set's orange smiley, the Pemmu set's blue one.
  auto tabInk = [&](int x, auto test) { return user.grab(x + 10, 532, 40, 32).share(test); };
  EXPECT_GT(tabInk(0, [](Rgb c) { return c.r > 200 && c.g > 120 && c.g < 190 && c.b < 90; }), 0.03) << "the default set's tab";
  EXPECT_GT(tabInk(60, [](Rgb c) { return c.isNear({0x2E, 0x88, 0xFC}, 30); }), 0.03) << "the Pemmu set's tab";
  auto box = [&] { return user.grab(50, 318, 190, 24).distinctColours(); };
  const size_t emptyBox = box();
  user.tap(22, 378);
  EXPECT_TRUE(user.waitFor([&] { return box() > emptyBox + 5; }, 5s)) << emptyBox;

  // The text keyboard: the desktop keyboard's band, opaque (nothing of the
  // plus board under it shows through).
  user.tap(265, 330);
  auto band = [&] { return user.grab(0, 360, 320, 200); };
  ASSERT_TRUE(user.waitFor([&] { return band().share([](Rgb c) { return c.isNear(kChatKeyboardBand, 8); }) > 0.99; }, 5s))
      << band().share([](Rgb c) { return c.isNear(kChatKeyboardBand, 8); });

  // 拍照 on the plus board: the camera's preview over a bar with the
  // shutter; the shutter takes the picture back into the chat.
  user.tap(302, 330);
  user.waitFor([] { return false; }, 800ms);
  user.tap(157, 500);
  auto preview = [&] { return user.grab(0, 40, 320, 400).distinctColours(); };
  ASSERT_TRUE(user.waitFor([&] { return preview() > 6 && chatBright(user.pixel(160, 520)) && chatNearlyBlack(user.pixel(80, 545)); }, 10s))
      << preview();
  user.tap(160, 520);
  ASSERT_TRUE(user.waitFor([&] { return chatBright(user.pixel(100, 200)) && !chatNearlyBlack(user.pixel(80, 545)); }, 10s));

  // The picture's bubble opens the browser, which shows the picture (not a
  // black page), and its back button closes it.
  user.waitFor([] { return false; }, 1500ms);
  user.tap(215, 340);
  auto page = [&] { return user.grab(0, 140, 320, 400); };
  ASSERT_TRUE(user.waitFor([&] { return page().share(chatNearlyBlack) < 0.5 && page().distinctColours() > 6; }, 10s))
      << page().share(chatNearlyBlack);
  user.tap(30, 42);
  EXPECT_TRUE(user.waitFor([&] { return chatBright(user.pixel(100, 200)); }, 5s)) << user.pixel(100, 200).hex();
}

}  // namespace
