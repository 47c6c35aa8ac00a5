#pragma once
// The web module: WebKitGTK views need a display (real, or Xvfb in tests).
#include <functional>
#include <string>

namespace platform::web {

// Initialises GTK on first use; false when there is no display to show web
// views on.
bool isAvailable();
// WebKit's own user agent for this platform, read from its settings (no
// page, no script, no waiting); "" without a display.
std::string defaultUserAgent();

// What WebKit keeps between runs: cache, cookies and page storage, under
// the app home's Library folders; ephemeral (in memory only) on request.
class WebsiteData {
 public:
  // Before the first web view is made (tests).
  static void setEphemeral(bool ephemeral);
  static bool isEphemeral();
  // Removes everything kept; `done` on the main thread when it is gone.
  static void clearAll(std::function<void()> done = nullptr);
  // The shared URL cache only (memory and disk); cookies and storage stay.
  static void removeAllCachedResponses(std::function<void()> done = nullptr);

 private:
  static void clearTypes(int types, std::function<void()> done);
};

}  // namespace platform::web
