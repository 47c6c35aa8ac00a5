/*
 * Passes the view layer's lines to the core log under "ui", and aborts the process when a checked
 * call comes from another thread.
 */
#include "platform/ui/UiLog.h"

#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>

#if __has_include("platform/core/Dispatch.h")
#include "platform/core/Dispatch.h"
// Without the dispatch header, checkMainThread compiles to a check that does nothing.
#define PLATFORM_UI_HAS_DISPATCH 1
#endif

namespace platform::ui::detail {

void log(const std::string& line) { platform::log::info("ui", line); }
void logDebug(const std::string& line) { platform::log::debug("ui", line); }

void checkMainThread(const char* what) {
#ifdef PLATFORM_UI_HAS_DISPATCH
  if (!platform::dispatch::isMainThread()) {
    std::fprintf(stderr, "fatal: %s called off the main thread\n", what);
    std::abort();
  }
#else
  (void)what;
#endif
}

}  // namespace platform::ui::detail
