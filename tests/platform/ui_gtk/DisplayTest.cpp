#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui_gtk/Display.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>

using namespace platform::ui;

namespace {
class DisplayTest : public platform::testing::PlatformTest {};
}  // namespace

// Opens the window, draws the shown windows a few times and closes.
TEST_F(DisplayTest, RunsDrawsAndClosesWithAWindowShown) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->setBackgroundColor(Color::redColor());
  window->makeKeyAndVisible();
  g_timeout_add(300, [](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
  EXPECT_EQ(Display::run(1), 0);
  window->setHidden(true);
}
