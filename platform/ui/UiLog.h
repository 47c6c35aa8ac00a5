#pragma once
// One place where the view layer writes its log lines and checks the thread.
#include <string>

namespace platform::ui::detail {

void log(const std::string& line);
// A line shown only at the debug level.
void logDebug(const std::string& line);

// A fatal stop with a clear message when a view is changed off the main thread.
void checkMainThread(const char* what);

}  // namespace platform::ui::detail
