#pragma once
// Last words of a crashing process: an uncaught exception or a fatal signal
// (SIGILL, SIGABRT, SIGFPE, SIGBUS, SIGSEGV) reaches one handler with a call
// stack, then the process ends with its original cause. SIGPIPE stays ignored.
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct CrashReport {
  std::string name;    // the exception's type, or "signal"
  std::string reason;  // what() of the exception, or the signal's description
  int signal = 0;      // 0 for an exception
  std::vector<std::string> backtrace;
};

class CrashHandlers {
 public:
  // Replaces any handler installed before. The handler runs on the crashing
  // thread; it is called at most once per process.
  static void install(std::function<void(const CrashReport&)> handler);
  // Back to the system's defaults (SIGPIPE stays ignored).
  static void uninstall();

  // The calling thread's stack, at most 128 frames, one line per frame.
  static std::vector<std::string> backtrace();
};

}  // namespace platform
