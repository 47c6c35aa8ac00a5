/*
 * Starts GTK once and keeps the single WebKit context that the web views share. sharedContext
 * makes the context on first need, from the ephemeral choice standing at that moment. Clearing
 * website data goes through the same context's data manager, so it may be the call that creates
 * the context.
 */
#include "platform/web/Web.h"

#include "platform/core/AppHome.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/web/WebKitContext.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <mutex>

namespace platform::web {

namespace {
constexpr const char* kWebTag = "web";
bool ephemeral = false;
WebKitWebContext* webContext = nullptr;
}  // namespace

bool isAvailable() {
  static std::once_flag once;
  static bool available = false;
  std::call_once(once, [] {
    // A busy X server can refuse a connection for a moment; a named display
    // is tried a few times before web views count as unavailable.
    const bool named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // Without a named display there is one attempt. With one there are up to three, 200 ms apart,
    // so a failure sleeps 400 ms in all, and its result is kept for the whole process.
    for (int attempt = 0; attempt < (named ? 3 : 1) && !available; ++attempt) {
      if (attempt > 0) {
        log::warning(kWebTag, "the display did not open; trying again");
        g_usleep(200 * 1000);
      }
      available = gtk_init_check(nullptr, nullptr) && gdk_display_get_default();
    }
  });
  return available;
}

void WebsiteData::setEphemeral(bool e) {
  // sharedContext returns an existing context before it looks at the flag, so a later change
  // cannot move its storage.
  if (webContext && e != ephemeral) log::warning(kWebTag, "website data: the choice is made before the first web view");
  ephemeral = e;
}

bool WebsiteData::isEphemeral() { return ephemeral; }

void WebsiteData::clearAll(std::function<void()> done) { clearTypes(WEBKIT_WEBSITE_DATA_ALL, std::move(done)); }

void WebsiteData::removeAllCachedResponses(std::function<void()> done) {
  clearTypes(static_cast<int>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE), std::move(done));
}

std::string defaultUserAgent() {
  if (!isAvailable()) return "";
  // A settings object of its own: WebKit's agent for this platform, without
  // a page and without running a script.
  WebKitSettings* settings = webkit_settings_new();
  const char* agent = webkit_settings_get_user_agent(settings);
  // The text belongs to the settings object, so it is copied before that object is released.
  std::string out = agent ? agent : "";
  g_object_unref(settings);
  return out;
}

void WebsiteData::clearTypes(int types, std::function<void()> done) {
  // The callback travels through a C pointer, so it lives on the heap and is deleted once: below
  // without a display, otherwise in the completion.
  auto* holder = new std::function<void()>(std::move(done));
  if (!isAvailable()) {
    if (*holder) (*holder)();
    delete holder;
    return;
  }
  WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(detail::sharedContext());
  // A time span of 0 covers data of any age.
  webkit_website_data_manager_clear(
      manager, static_cast<WebKitWebsiteDataTypes>(types), 0, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* fn = static_cast<std::function<void()>*>(data);
        GError* error = nullptr;
        if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error)) {
          log::warning(kWebTag, std::string("website data not cleared: ") + (error ? error->message : "?"));
          if (error) g_error_free(error);
        }
        // Runs after a failure as well, so a caller waiting for the end is not left hanging.
        if (*fn) (*fn)();
        delete fn;
      },
      holder);
}

namespace detail {

WebKitWebContext* sharedContext() {
  if (webContext) return webContext;
  if (ephemeral) {
    webContext = webkit_web_context_new_ephemeral();
  } else {
    std::string data = path::append(AppHome::library(), "WebKit");
    std::string cache = path::append(AppHome::caches(), "WebKit");
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    webContext = webkit_web_context_new_with_website_data_manager(manager);
    // The context holds its own reference to the manager.
    g_object_unref(manager);
  }
  return webContext;
}

}  // namespace detail

}  // namespace platform::web
