/*
 * Follows the start page with GLib callbacks on the GTK main loop. A 20 ms poll searches the
 * widget trees for a web view, then a load signal takes over; the finished load starts the script
 * and a timer, and the timer leads to the screenshot and the end of the loop. The callbacks share
 * one Watch, which watchStartPage fills before the loop runs and startPageFailed reads after it.
 */
#include "app/StartPage.h"

#include "platform/core/Log.h"
#include "platform/core/Saturating.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace lorvist {

namespace {

constexpr const char* kTag = "app";

struct Watch {
  StartPageOptions options;
  WebKitWebView* view = nullptr;
  bool loaded = false;
  bool exitFailed = false;
  gint64 startedAt = 0;
};

Watch& watch() {
  static Watch w;
  return w;
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Piped stdout is block-buffered; the flush lets a reading process see the line at once.
  std::fflush(stdout);
}

// The window the display opened: a mapped, real (not off-screen) toplevel.
GtkWindow* displayWindow() {
  GtkWindow* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l && !found; l = l->next) {
    auto* w = GTK_WINDOW(l->data);
    if (GTK_IS_OFFSCREEN_WINDOW(w) || gtk_window_get_window_type(w) != GTK_WINDOW_TOPLEVEL) continue;
    if (gtk_widget_get_mapped(GTK_WIDGET(w))) found = w;
  }
  // Only the list belongs to the caller; the windows in it aren't referenced.
  g_list_free(all);
  return found;
}

void collectWebViews(GtkWidget* widget, gpointer out) {
  auto* found = static_cast<WebKitWebView**>(out);
  // gtk_container_forall can't be stopped early, so once a view is found the remaining calls
  // return here and the first match in depth-first order stays.
  if (*found) return;
  if (WEBKIT_IS_WEB_VIEW(widget)) {
    *found = WEBKIT_WEB_VIEW(widget);
    return;
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), collectWebViews, out);
}

// The container's web view, wherever the runtime placed it (the display's
// overlay or an off-screen window of its own).
WebKitWebView* findWebView() {
  WebKitWebView* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l && !found; l = l->next) collectWebViews(GTK_WIDGET(l->data), &found);
  g_list_free(all);
  return found;
}

// Also reached on giving up, so a failed run still tries to leave a picture. A failed write turns
// a good run into a failed one.
void finish(bool failed) {
  auto& w = watch();
  if (!w.options.headless) return;
  std::string path = w.options.screenshot;
  if (writeScreenPNG(path)) {
    say("screenshot: " + path);
  } else {
    say("screenshot failed: " + path);
    failed = true;
  }
  // Stored before the loop is told to quit, because the result is read once the loop has returned.
  w.exitFailed = failed;
  if (!w.options.keepRunning) gtk_main_quit();
}

gboolean captureLater(gpointer failed) {
  finish(GPOINTER_TO_INT(failed) != 0);
  return G_SOURCE_REMOVE;
}

void pageLoaded() {
  auto& w = watch();
  // load-changed reports each later navigation too; only the first finished load may run the
  // script and start the timer.
  if (w.loaded) return;
  w.loaded = true;
  const char* uri = webkit_web_view_get_uri(w.view);
  say(std::string("start page loaded: ") + (uri ? uri : ""));
  if (!w.options.script.empty()) {
    // Runs asynchronously with no callback: the result is dropped, and the delay below starts
    // without waiting for the script to end.
    webkit_web_view_evaluate_javascript(w.view, w.options.script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
  }
  // The page's own start-up (deviceready) and WebKit's paint come a moment
  // after the load; the picture should show them.
  g_timeout_add(platform::saturatingCast<guint>(w.options.screenshotDelay * 1000), captureLater, GINT_TO_POINTER(0));
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) pageLoaded();
}

gboolean poll(gpointer) {
  auto& w = watch();
  if (!w.view) {
    w.view = findWebView();
    if (w.view) {
      // Our own reference keeps the pointer valid for later callbacks, even if the view's
      // container lets go of it.
      g_object_ref(w.view);
      // The page's console lines reach the terminal through the bridge's
      // console plugin ("web.console: ..."); WebKit's own copy would be a
      // second one.
      g_signal_connect(w.view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
      const char* uri = webkit_web_view_get_uri(w.view);
      // A load that finished before the handler was connected sends no further signal, so it is
      // recognised by its state: an address is set and nothing is loading.
      if (uri && *uri && !webkit_web_view_is_loading(w.view)) pageLoaded();
      return G_SOURCE_REMOVE;
    }
  }
  // Monotonic microseconds to seconds, unaffected by changes to the wall clock: a difference of
  // 31,000,000 gives 31, past a limit of 30.
  double waited = (g_get_monotonic_time() - w.startedAt) / 1e6;
  if (waited > w.options.giveUpAfter) {
    say("start page not loaded after " + std::to_string(platform::saturatingCast<int>(w.options.giveUpAfter)) + " s");
    finish(true);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

void watchStartPage(StartPageOptions options) {
  auto& w = watch();
  w.options = std::move(options);
  w.startedAt = g_get_monotonic_time();
  g_timeout_add(20, poll, nullptr);
}

bool startPageFailed() { return watch().exitFailed; }

bool writeScreenPNG(const std::string& path) {
  GtkWindow* window = displayWindow();
  GdkWindow* gdk = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  if (!gdk) {
    platform::log::warning(kTag, "no display window to capture");
    return false;
  }
  std::error_code ignored;
  auto parent = std::filesystem::path(path).parent_path();
  // The error is dropped here because a missing folder shows up again, with a message, when the
  // save fails. A bare file name has no parent to create.
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
  if (!pixels) return false;
  GError* error = nullptr;
  bool ok = gdk_pixbuf_save(pixels, path.c_str(), "png", &error, nullptr);
  if (error) {
    platform::log::warning(kTag, std::string("cannot write the screenshot: ") + error->message);
    g_error_free(error);
  }
  g_object_unref(pixels);
  return ok;
}

}  // namespace lorvist
