// The run command's window as a user first sees it: the phone-sized window
// with the sample start page, which takes a click and typed text.
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;

TEST(WindowRunTest, TheRunCommandShowsTheStartPageInAPhoneSizedWindowThatTakesTyping) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  // The page itself is drawn (not the launch picture, nor the grey stand-in
  // of a loading web view).
  ASSERT_TRUE(module_window::startPageShown(run));
  auto& user = run.driver();
  auto shot = user.shot();
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 568);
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
