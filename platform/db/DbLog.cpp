/*
 * Passes each line to the core log as an error tagged "db".
 */
#include "platform/db/DbLog.h"

#include "platform/core/Log.h"

namespace platform::db::detail {

void logLine(const std::string& line) { log::error("db", line); }

}  // namespace platform::db::detail
