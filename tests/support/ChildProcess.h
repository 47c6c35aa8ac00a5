#pragma once
// A program started by a test or a benchmark, its stdout and stderr (where
// WebKit writes the page's console) read line by line on a thread of its
// own; ended (SIGTERM) when the object goes.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace testsupport {

class ChildProcess {
 public:
  // `args[0]` is the program's path.
  explicit ChildProcess(std::vector<std::string> args);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // For signals of the test's own (SIGSTOP, SIGKILL); -1 when not started.
  pid_t pid() const { return pid_; }
  // The first line holding `needle`, once it has come (nothing at the time-out
  // or when the program closed its stdout first).
  std::optional<std::string> waitForLine(const std::string& needle, std::chrono::milliseconds timeout);
  // The exit code (128 + signal when killed), or -1 when it has not ended in
  // time. Once it has ended, output() holds all it printed (unless a program
  // it started still holds its output open after 2 s).
  int waitForExit(std::chrono::milliseconds timeout);
  // Sends SIGTERM and reaps the program.
  void stop();
  // Everything it has printed so far.
  std::string output() const;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool closed_ = false;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

}  // namespace testsupport
