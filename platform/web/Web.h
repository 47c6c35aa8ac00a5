#pragma once
// The web module: WebKitGTK views need a display (real, or Xvfb in tests).
#include <functional>

namespace platform::web {

// Initialises GTK on first use; false when there is no display to show web
// views on.
bool isAvailable();

// What WebKit keeps between runs: cache, cookies and page storage, under
// the app home's Library folders; ephemeral (in memory only) on request.
class WebsiteData {
 public:
  // Before the first web view is made (tests).
  static void setEphemeral(bool ephemeral);
  static bool isEphemeral();
  // Removes everything kept; `done` on the main thread when it is gone.
  static void clearAll(std::function<void()> done = nullptr);
};

}  // namespace platform::web
