/*
 * Turns a fatal signal or an uncaught exception into one report for the installed handler, then
 * lets the process die. onSignal() and onTerminate() each fill a CrashReport with a stack and pass
 * it to report(), whose flag lets just the first one through. Both restore the default signal
 * actions before they raise or abort, so the SIGABRT of std::abort() does not enter onSignal() for
 * a second report.
 */
#include "platform/core/CrashHandlers.h"

#include <execinfo.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGILL, SIGABRT, SIGFPE, SIGBUS, SIGSEGV};
constexpr int kMaxFrames = 128;

std::function<void(const CrashReport&)>& crashHandlersHandler() {
  // Never freed, so a crash during static destruction still finds the handler.
  static auto* h = new std::function<void(const CrashReport&)>;
  return *h;
}
std::atomic<bool> reported{false};
std::terminate_handler previousTerminate = nullptr;
bool crashHandlersInstalled = false;

void restoreDefaults() {
  for (int sig : kSignals) signal(sig, SIG_DFL);
  signal(SIGPIPE, SIG_IGN);
}

void report(CrashReport r) {
  // A crash inside the handler must not recurse.
  if (reported.exchange(true)) return;
  if (auto& h = crashHandlersHandler()) h(r);
}

void onSignal(int sig) {
  CrashReport r;
  r.name = "signal";
  r.signal = sig;
  r.reason = strsignal(sig);
  r.backtrace = CrashHandlers::backtrace();
  report(std::move(r));
  // Die of the same signal as without us.
  restoreDefaults();
  raise(sig);
}

void onTerminate() {
  CrashReport r;
  r.name = "std::terminate";
  r.reason = "terminate called without an active exception";
  if (auto current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      int status = 0;
      char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
      r.name = status == 0 && demangled ? demangled : typeid(e).name();
      // The demangled name is malloc'd, or null on failure, which free() accepts.
      std::free(demangled);
      r.reason = e.what();
    } catch (...) {
      r.name = "unknown exception";
      r.reason = {};
    }
  }
  r.backtrace = CrashHandlers::backtrace();
  report(std::move(r));
  restoreDefaults();
  std::abort();
}

}  // namespace

void CrashHandlers::install(std::function<void(const CrashReport&)> fn) {
  crashHandlersHandler() = std::move(fn);
  reported = false;
  std::terminate_handler before = std::set_terminate(onTerminate);
  // On a repeated install `before` is onTerminate itself; saving it would make uninstall() restore
  // our own handler.
  if (!crashHandlersInstalled) previousTerminate = before;
  crashHandlersInstalled = true;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND puts the default action back on entry, so a second fault of the same signal ends
  // the process. SA_NODEFER leaves the signal unblocked, so the raise() in onSignal() takes effect
  // at once.
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kSignals) sigaction(sig, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

void CrashHandlers::uninstall() {
  if (crashHandlersInstalled) std::set_terminate(previousTerminate);
  crashHandlersInstalled = false;
  restoreDefaults();
  crashHandlersHandler() = nullptr;
}

std::vector<std::string> CrashHandlers::backtrace() {
  void* frames[kMaxFrames];
  int n = ::backtrace(frames, kMaxFrames);
  std::vector<std::string> lines;
  if (char** symbols = backtrace_symbols(frames, n)) {
    lines.assign(symbols, symbols + n);
    std::free(symbols);
  }
  return lines;
}

}  // namespace platform
