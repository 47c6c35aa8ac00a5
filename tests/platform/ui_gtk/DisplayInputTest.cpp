/*
 * Runs the real display loop and feeds it from a GLib timer, since the keys and the clipboard need
 * that loop running. The first tick types into the focused field and passes text through the
 * clipboard, and later ticks wait for the pasteboard to follow. The results are checked once the
 * loop has ended.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui_gtk/Display.h"
#include "DisplayKeyEvents.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

using namespace platform::ui;

namespace {

class DisplayInputTest : public platform::testing::PlatformTest {};

// Lives on the test's stack and is handed to the timer by address, which holds because the test
// stays inside Display::run while the timer ticks.
struct Progress {
  std::string clipboardText;
  int step = 0;
};

// Typed keys reach the editing field; the pasteboard and the desktop
// clipboard follow each other.
TEST_F(DisplayInputTest, KeysReachTheFirstResponderAndThePasteboardMeetsTheClipboard) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto field = TextField::initWithFrame({10, 100, 300, 40});
  window->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  int returns = 0;
  field->addActionForControlEvents(nullptr, [&](Control&) { ++returns; }, kControlEventEditingDidEndOnExit, "exit:");

  Progress run;
  g_timeout_add(200, [](gpointer p) -> gboolean {
    auto& r = *static_cast<Progress*>(p);
    GtkWidget* top = displayKeysWindow();
    if (!top) {
      gtk_main_quit();
      return G_SOURCE_REMOVE;
    }
    if (r.step++ == 0) {
      // Backspace removes the b, leaving "ac", and Return fires the field's exit action once.
      for (guint k : {GDK_KEY_a, GDK_KEY_b, GDK_KEY_BackSpace, GDK_KEY_c, GDK_KEY_Return}) displayKeysPress(top, k);
      Pasteboard::generalPasteboard().setString("内部");
      GtkClipboard* cb = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
      // The returned text belongs to the caller, hence the copy and g_free.
      if (gchar* text = gtk_clipboard_wait_for_text(cb)) {
        r.clipboardText = text;
        g_free(text);
      }
      // Now as if copied in another program.
      gtk_clipboard_set_text(cb, "桌面", -1);
      return G_SOURCE_CONTINUE;
    }
    // step grows on each tick, so the wait ends at tick 21, about 4 seconds in, even if the text
    // does not arrive.
    if (Pasteboard::generalPasteboard().string() == "桌面" || r.step > 20) {
      gtk_main_quit();
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
  }, &run);
  EXPECT_EQ(Display::run(1), 0);
  EXPECT_EQ(field->text(), "ac");
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(run.clipboardText, "内部");
  EXPECT_EQ(Pasteboard::generalPasteboard().string(), "桌面");
  window->setHidden(true);
}

}  // namespace
