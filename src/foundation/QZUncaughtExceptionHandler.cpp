#include "foundation/QZUncaughtExceptionHandler.h"

#include "foundation/QZUtility.h"
#include "platform/core/CrashHandlers.h"
#include "platform/core/Data.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Path.h"

#include <csignal>
#include <cstdlib>

std::vector<std::string> QZUncaughtExceptionHandler::backtrace() { return platform::CrashHandlers::backtrace(); }

std::string QZUncaughtExceptionHandler::reportForException(const QZException& exception) {
  std::string text = "name:" + exception.name + "  reason:" + exception.reason;
  if (const platform::Value* stack = platform::find(exception.userInfo, kAddressesKey); stack && stack->is_array())
    for (const auto& line : *stack) text += "\r\n" + platform::textOf(line);
  return text;
}

std::string QZUncaughtExceptionHandler::crashFilePath(const std::string& folder) {
  // Its own formatter: a crash may come while a shared one is in use.
  platform::DateFormatter formatter;
  formatter.setDateFormat(kFileNameDate);
  return platform::path::append(folder, formatter.stringFromDate(platform::Date::now()) + ".txt");
}

void QZUncaughtExceptionHandler::handleException(const QZException& exception) {
  const std::string report = reportForException(exception);
  auto folder = QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kLogsFolder, QZUtility::kCachesArea, true);
  // A failed write is of no help to anyone now; the crash goes on either way.
  if (folder) (void)platform::Data::fromString(report).writeToFileAtomically(crashFilePath(*folder));

  // Back to the system's handling (broken pipes stay ignored, as the whole
  // application relies on).
  platform::CrashHandlers::uninstall();
  if (exception.name == kSignalExceptionName) {
    const platform::Value* sig = platform::find(exception.userInfo, kSignalKey);
    const int number = sig ? platform::intOf(*sig) : 0;
    if (number > 0) std::raise(number);
  }
  // An exception that nobody catches ends in an abort.
  std::abort();
}
