#pragma once
// For suites and benchmarks with web views (which link platform_web):
// WebKit set up for a virtual display, and the installed page script.
#include "platform/web/Web.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// Before the first web view: software drawing, no compositing, website data
// in memory only. True when there is a display.
inline bool setUpWebViews() {
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  platform::web::WebsiteData::setEphemeral(true);
  return platform::web::isAvailable();
}

// The text of cordova.js: $CORDOVA_JS, else the build's install; "" when
// scripts/web-deps.sh has not installed it.
inline std::string cordovaScript(const std::string& builtPath) {
  const char* env = std::getenv("CORDOVA_JS");
  std::ifstream in(env && *env ? env : builtPath);
  if (!in) return "";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace testsupport
