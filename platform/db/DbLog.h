#pragma once
// The database module's log lines. They never carry bound values.
#include <string>

namespace platform::db::detail {

void logLine(const std::string& line);

}  // namespace platform::db::detail
