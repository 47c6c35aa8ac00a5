#pragma once
// Last words of a crash: the exception's name, reason and call stack go to
// a text file in the signed-in user's Logs folder, then the process dies of
// the same cause as it would have without us. Nothing installs it by itself.
#include "platform/core/Value.h"

#include <string>
#include <vector>

// What the handler is given: a fatal exception, or a fatal signal reported
// as one (named kSignalExceptionName, the signal under kSignalKey).
struct QZException {
  std::string name;
  std::string reason;
  platform::Value userInfo;
};

class QZUncaughtExceptionHandler {
 public:
  static constexpr const char* kAddressesKey = "UncaughtExceptionHandlerAddressesKey";
  static constexpr const char* kSignalKey = "UncaughtExceptionHandlerSignalKey";
  static constexpr const char* kSignalExceptionName = "UncaughtExceptionHandlerSignalExceptionName";
  // Crash files are named by the moment: "<yyyyMMddHHmmss>.txt".
  static constexpr const char* kFileNameDate = "yyyyMMddHHmmss";
  static constexpr unsigned kLogsFolder = 55;

  // The calling thread's stack, at most 128 frames.
  static std::vector<std::string> backtrace();

  // Writes the crash file, then ends the process; never returns.
  [[noreturn]] void handleException(const QZException& exception);

  // The report text and the file it goes to (nothing with nobody signed in).
  static std::string reportForException(const QZException& exception);
  static std::string crashFilePath(const std::string& folder);
};
