// The run command's window as a user first sees it: the phone-sized window
// with the sample start page, which takes a click and typed text.
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;

// The start page's 消息 Messages button, left of its text.
constexpr int kMessagesX = 20, kMessagesY = 264;
constexpr Rgb kPageButtonBlue{46, 136, 252};

TEST(WindowRunTest, TheRunCommandShowsTheStartPageInAPhoneSizedWindowThatTakesTyping) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForLine("start page loaded", 90s)) << run.output();
  auto& user = run.driver();
  ASSERT_TRUE(user.waitForWindow(10s));
  auto shot = user.shot();
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 568);
  // The page itself is drawn (not the grey stand-in of a loading web view).
  ASSERT_TRUE(user.waitFor([&] { return user.pixel(kMessagesX, kMessagesY).isNear(kPageButtonBlue); }, 40s))
      << user.pixel(kMessagesX, kMessagesY).hex();
  // Typed text reaches the page's user name field: its right half, empty at
  // first, gets the text's pixels.
  auto field = [&] { return user.grab(348 - 320 + 20, 170, 120, 20).distinctColours(); };
  user.tap(300, 180);
  for (int i = 0; i < 8; ++i) user.key("BackSpace");
  size_t empty = field();
  user.type("zhangwei张伟");
  EXPECT_TRUE(user.waitFor([&] { return field() > empty + 5; }, 5s)) << empty;
  EXPECT_FALSE(run.server("im").empty()) << run.output();
}

}  // namespace
