#pragma once
// Start and end of the platform. init() runs first, on the thread that will
// be the main thread.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Clock;

struct InitOptions {
  std::string appHome;           // empty: $PLATFORM_APP_HOME, else $XDG_DATA_HOME/<bundle id>
  std::string resourcesPath;     // the main bundle's folder; empty keeps the current one
  std::string bundleIdentifier;  // empty keeps the default
  std::string locale = "zh_CN";
  std::string timeZone;          // a zone name; empty keeps the host's
  std::shared_ptr<Clock> clock;  // null: the system clock
};

// Makes the calling thread the main thread, attaches the main queue and the
// timers to the main context, sets the app folders, locale, time zone and
// clock, and ignores SIGPIPE. A second call applies the new options.
void init(const InitOptions& options = {});

// Runs the shutdown hooks (newest first): modules stop their threads and
// write what they keep (user defaults, cookies).
void shutdown();

// A module's part of shutdown(); registering a name again replaces it.
void registerShutdownHook(const std::string& name, std::function<void()> hook);

}  // namespace platform
