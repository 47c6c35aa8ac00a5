#pragma once
// The application's command line:
//   lorvist [--home DIR] [--resources DIR] [--headless] [--screenshot FILE]
//           [--keep-running] [--script JS] [--screenshot-delay SECONDS]
//           [--open-url URL]
#include <string>
#include <vector>

namespace lorvist {

struct AppOptions {
  std::string home;        // the app home; empty: $LORVIST_HOME, else the per-user folder
  std::string resources;   // the resources folder; empty: $PLATFORM_RESOURCES_PATH, else beside the executable
  bool headless = false;   // no window to look at: write a PNG once the start page has loaded
  std::string screenshot;  // where that PNG goes; empty: tmp/start-page.png in the app home
  bool keepRunning = false;
  std::string script;      // evaluated in the start page once it has loaded
  double screenshotDelay = 0.7;  // seconds from the loaded start page to the PNG (what the script opens shows)
  std::vector<std::string> launchArguments;  // handed on to the application's launch (--open-url)
  std::string error;       // set when the command line is wrong
};

AppOptions parseOptions(int argc, char** argv);
std::string usage();

}  // namespace lorvist
