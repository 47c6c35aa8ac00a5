#pragma once
// Watches the start page of the shell's web container from the GTK side: says
// on stdout when it has loaded, runs a given script in it, and in headless
// mode writes a PNG of the screen and ends the display loop.
#include <string>

namespace lorvist {

struct StartPageOptions {
  bool headless = false;
  bool keepRunning = false;
  std::string screenshot;  // the PNG of headless mode
  std::string script;      // run in the page once it has loaded
  double giveUpAfter = 30; // seconds without a loaded start page
  double screenshotDelay = 0.7;  // seconds from the loaded page (and its script) to the PNG
};

// Call once, before the display loop starts.
void watchStartPage(StartPageOptions options);

// Writes what the display window shows now (the web view's pixels included)
// to `path`; false when there is no such window or the file cannot be written.
bool writeScreenPNG(const std::string& path);

// True when headless mode ended without a loaded start page or picture.
bool startPageFailed();

}  // namespace lorvist
