#include "platform/db/DbLog.h"

#include <cstdio>

namespace platform::db::detail {

void logLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace platform::db::detail
