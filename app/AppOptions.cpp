/*
 * Turns the command line into an AppOptions in one pass from left to right. The first mistake
 * fills `error` and ends the pass, so a caller has to check `error` before using the other fields.
 */
#include "app/AppOptions.h"

#include <cstdlib>

namespace lorvist {

std::string usage() {
  return "usage: lorvist [--home DIR] [--resources DIR] [--headless] [--screenshot FILE]\n"
         "               [--keep-running] [--script JS] [--screenshot-delay SECONDS]\n"
         "               [--open-url URL]\n";
}

AppOptions parseOptions(int argc, char** argv) {
  AppOptions o;
  // Read before the arguments, so a --home given there replaces it.
  if (const char* home = std::getenv("LORVIST_HOME")) o.home = home;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        o.error = a + " needs a value";
        return;
      }
      // Advancing the loop's own index consumes the value, so it isn't read again as an option.
      out = argv[++i];
    };
    if (a == "--home") value(o.home);
    else if (a == "--resources") value(o.resources);
    else if (a == "--screenshot") value(o.screenshot);
    else if (a == "--script") value(o.script);
    else if (a == "--screenshot-delay") {
      std::string seconds;
      value(seconds);
      char* end = nullptr;
      double d = seconds.empty() ? -1 : std::strtod(seconds.c_str(), &end);
      // An error already set by value() is kept. strtod stops at the first character it can't use:
      // "5s" leaves `end` on the "s" and is refused.
      if (o.error.empty() && (!end || *end || d < 0 || d > 60)) o.error = "--screenshot-delay needs 0 to 60 seconds";
      else o.screenshotDelay = d;
    }
    else if (a == "--headless") o.headless = true;
    else if (a == "--keep-running") o.keepRunning = true;
    else if (a == "--open-url") {
      std::string url;
      value(url);
      o.launchArguments.insert(o.launchArguments.end(), {a, url});
    } else {
      o.error = "unknown option " + a;
    }
    if (!o.error.empty()) break;
  }
  return o;
}

}  // namespace lorvist
