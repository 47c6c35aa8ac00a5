#pragma once
// URLs in log lines.
#include <string>
#include <string_view>

namespace platform::log {

// What of a URL may be logged: scheme, host (with its port) and path. Query,
// fragment and user info carry tokens and passwords and are left out, also
// from text that does not parse as a URL.
std::string urlForLog(std::string_view url);

}  // namespace platform::log
