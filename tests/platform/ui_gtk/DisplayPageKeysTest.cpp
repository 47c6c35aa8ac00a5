// Keys typed on the desktop window go where its focus is: into the sample
// page's user name field once the page's web view has the focus, and into
// our own editing field (through the input method) once the user touched
// our views again.
#include "platform/core/Dispatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui_gtk/Display.h"
#include "DisplayKeyEvents.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

using namespace platform::ui;

namespace {

class DisplayPageKeysTest : public platform::testing::PlatformTest {};

// A click on the display's drawing area (our views) at a point.
void pageKeysClickOurViews(GtkWidget* top, double x, double y) {
  GtkWidget* area = nullptr;
  GtkWidget* overlay = gtk_bin_get_child(GTK_BIN(top));
  if (overlay) area = gtk_bin_get_child(GTK_BIN(overlay));
  if (!area) return;
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* e = gdk_event_new(type);
    e->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
    e->button.send_event = TRUE;
    e->button.button = 1;
    e->button.x = x;
    e->button.y = y;
    gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(top))));
    gtk_widget_event(area, e);
    gdk_event_free(e);
  }
}

// Load the page → focus its field → type → read the field → touch our views
// and type into our field.
struct PageKeysRun {
  enum Phase { kLoad, kWaitLoaded, kType, kWaitAnswer } phase = kLoad;
  std::shared_ptr<View> host;
  std::shared_ptr<TextField> field;
  WebKitWebView* web = nullptr;
  int ticks = 0;
  bool loaded = false;
  std::string typed;  // the page's field after the keys
  bool answered = false;
};

void pageKeysRead(GObject* web, GAsyncResult* result, gpointer data) {
  auto& run = *static_cast<PageKeysRun*>(data);
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(web), result, &error)) {
    gchar* text = jsc_value_to_string(value);
    run.typed = text ? text : "";
    g_free(text);
    g_object_unref(value);
  }
  if (error) g_error_free(error);
  run.answered = true;
}

void pageKeysEval(PageKeysRun& run, const char* script, bool read) {
  webkit_web_view_evaluate_javascript(run.web, script, -1, nullptr, nullptr, nullptr, read ? pageKeysRead : nullptr,
                                      read ? &run : nullptr);
}

gboolean pageKeysStep(gpointer data) {
  auto& run = *static_cast<PageKeysRun*>(data);
  GtkWidget* top = displayKeysWindow();
  if (!top || ++run.ticks > 400) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  switch (run.phase) {
    case PageKeysRun::kLoad: {
      // The page over the lower part of the window, as the shell places its web view.
      run.web = WEBKIT_WEB_VIEW(webkit_web_view_new());
      NativeWidgetHost::attach(run.host, run.web);
      g_signal_connect(run.web, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer p) {
                         if (event == WEBKIT_LOAD_FINISHED) static_cast<PageKeysRun*>(p)->loaded = true;
                       }), &run);
      std::string page = std::string("file://") + std::getenv("PROJECT_SOURCE_DIR") + "/app/resources/www/index.html";
      webkit_web_view_load_uri(run.web, page.c_str());
      run.phase = PageKeysRun::kWaitLoaded;
      return G_SOURCE_CONTINUE;
    }
    case PageKeysRun::kWaitLoaded:
      if (!run.loaded) return G_SOURCE_CONTINUE;
      // As a click into the page does.
      pageKeysEval(run, "var f = document.getElementById('user'); f.value = ''; f.focus();", false);
      gtk_widget_grab_focus(GTK_WIDGET(run.web));
      run.phase = PageKeysRun::kType;
      return G_SOURCE_CONTINUE;
    case PageKeysRun::kType:
      for (guint k : {GDK_KEY_d, GDK_KEY_e, GDK_KEY_m, GDK_KEY_o, GDK_KEY_x, GDK_KEY_BackSpace}) displayKeysPress(top, k);
      pageKeysEval(run, "document.getElementById('user').value", true);
      run.phase = PageKeysRun::kWaitAnswer;
      return G_SOURCE_CONTINUE;
    case PageKeysRun::kWaitAnswer:
      if (!run.answered) return G_SOURCE_CONTINUE;
      // The page takes the keys in its own process: read again until they
      // have all arrived (or the ticks run out).
      if (run.typed != "demo" && run.ticks < 200) {
        run.answered = false;
        pageKeysEval(run, "document.getElementById('user').value", true);
        return G_SOURCE_CONTINUE;
      }
      pageKeysClickOurViews(top, 20, 20);
      run.field->becomeFirstResponder();
      for (guint k : {GDK_KEY_o, GDK_KEY_k}) displayKeysPress(top, k);
      gtk_main_quit();
      return G_SOURCE_REMOVE;
  }
  return G_SOURCE_REMOVE;
}

TEST_F(DisplayPageKeysTest, KeysGoToTheFocusedPageAndBackToOurFieldAfterATouch) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  PageKeysRun run;
  run.field = TextField::initWithFrame({10, 10, 300, 40});
  window->addSubview(run.field);
  run.host = View::initWithFrame({0, 200, 320, 368});
  window->addSubview(run.host);
  g_timeout_add(50, pageKeysStep, &run);
  EXPECT_EQ(Display::run(1), 0);
  EXPECT_TRUE(run.loaded) << "the sample page did not load";
  EXPECT_EQ(run.typed, "demo") << "the page's user name field after typing d e m o x Backspace";
  EXPECT_EQ(run.field->text(), "ok") << "our field after a touch on our views";
  if (run.web) NativeWidgetHost::detach(run.web);
  window->setHidden(true);
}

// With nothing changing the display draws nothing; a running animation
// keeps it drawing until it ends.
TEST_F(DisplayPageKeysTest, AStillScreenIsNotDrawnAgainAndAnAnimationIs) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->setBackgroundColor(Color::whiteColor());
  window->makeKeyAndVisible();
  // The window settles first: the server's map and expose events may ask
  // for a few draws. Settled means two ticks in a row without a draw; from
  // there a still screen must not be drawn again.
  struct Counts {
    long long last = -1, settled = -1, still = -1, animated = -1;
    int step = 0, ticks = 0, looks = 0;
    std::shared_ptr<Window> window;
  } counts{.window = window};
  g_timeout_add(250, [](gpointer p) -> gboolean {
    auto& c = *static_cast<Counts*>(p);
    const long long draws = platform::ui::testing::displayDraws();
    ++c.ticks;
    switch (c.step) {
      case 0:
        if (draws > 0 && draws == c.last) {
          c.settled = draws;
          c.step = 1;
        } else if (c.ticks > 80) {
          gtk_main_quit();  // never settled: the expectations below say so
          return G_SOURCE_REMOVE;
        }
        c.last = draws;
        return G_SOURCE_CONTINUE;
      case 1:
      case 2:
        ++c.step;
        return G_SOURCE_CONTINUE;
      case 3: {
        c.still = draws;
        // The suite's other windows share this X server: one of them mapped
        // over ours asks for a draw that is no fault of ours. Settle again
        // and look once more; a display that keeps drawing fails every look.
        if (c.still != c.settled && ++c.looks < 4) {
          c.step = 0;
          c.last = draws;
          return G_SOURCE_CONTINUE;
        }
        ++c.step;
        // Half a second of fading, started by work of the main queue as
        // the application's changes are.
        platform::dispatch::mainQueue().async([w = c.window] {
          View::animateWithDurationAnimations(0.5, [w] { w->setAlpha(0.5); });
        });
        return G_SOURCE_CONTINUE;
      }
      case 4:
      case 5:
        ++c.step;
        return G_SOURCE_CONTINUE;
      default:
        c.animated = draws;
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
  }, &counts);
  EXPECT_EQ(Display::run(1), 0);
  EXPECT_GT(counts.settled, 0);
  EXPECT_EQ(counts.still, counts.settled) << "the display drew a screen on which nothing changed";
  EXPECT_GT(counts.animated - counts.still, 3) << "the display did not follow the animation";
  window->setHidden(true);
}

}  // namespace
