#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui_gtk/Display.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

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


// A native widget whose view reaches past the window's left edge (a web
// view sliding out under a push) is placed without GTK's complaint that its
// allocation leaves its bounds.
TEST_F(DisplayTest, ANativeWidgetPartlyLeftOfTheWindowIsPlacedWithoutComplaint) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto host = View::initWithFrame({-106, 64, 320, 504});
  window->addSubview(host);
  // GTK says it on stderr, which the test reads back from a file.
  const std::string said = std::filesystem::temp_directory_path() / ("display-test-" + std::to_string(::getpid()));
  std::fflush(stderr);
  const int keptStderr = ::dup(2);
  const int file = ::open(said.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, 2);
  ::close(file);
  g_timeout_add(50, [](gpointer data) -> gboolean {
    auto* view = static_cast<std::shared_ptr<View>*>(data);
    GtkWidget* native = gtk_drawing_area_new();
    NativeWidgetHost::attach(*view, native);
    return G_SOURCE_REMOVE;
  }, &host);
  g_timeout_add(400, [](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
  EXPECT_EQ(Display::run(1), 0);
  std::fflush(stderr);
  ::dup2(keptStderr, 2);
  ::close(keptStderr);
  std::ifstream in(said);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(said);
  EXPECT_EQ(text.find("adjust its size allocation"), std::string::npos) << text;
  window->setHidden(true);
}
