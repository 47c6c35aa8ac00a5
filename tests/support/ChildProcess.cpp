/*
 * Starts a program and collects its standard output and error, line by line, on a reader thread.
 * The reader and the waiting methods share the lines and the closed_ flag under one mutex, and
 * each new line or the end of the pipe wakes the waiters.
 */
#include "support/ChildProcess.h"

#include "support/RunLoopDriving.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(std::vector<std::string> args) {
  int out[2];
  if (args.empty() || pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // posix_spawn() does not search PATH, so args[0] has to be a path.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The reader sees the end of the pipe only when no write end is open, so the parent's copy must
  // go.
  close(out[1]);
  reader_ = std::thread([this, fd = out[0]] {
    FILE* in = fdopen(fd, "r");
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, in)) {
      std::string line(buffer);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      std::lock_guard lock(mutex_);
      lines_.push_back(std::move(line));
      changed_.notify_all();
    }
    std::fclose(in);
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  });
}

ChildProcess::~ChildProcess() {
  // Stopping the child first lets its end of the pipe close, which the join relies on.
  stop();
  if (reader_.joinable()) reader_.join();
}

std::optional<std::string> ChildProcess::waitForLine(const std::string& needle, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  std::optional<std::string> found;
  // Lines that arrived before the call match too, and a closed pipe ends the wait early with no
  // result.
  changed_.wait_for(lock, platform::testing::scaledWait(timeout), [&] {
    for (auto& l : lines_)
      if (l.find(needle) != std::string::npos) {
        found = l;
        return true;
      }
    return closed_;
  });
  return found;
}

int ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0 || reaped_) return -1;
  auto end = std::chrono::steady_clock::now() + platform::testing::scaledWait(timeout);
  int status = 0;
  do {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      // What it printed last may still be in the pipe: let the reader come
      // to its end, unless a program it left running keeps the pipe open.
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::seconds(2), [&] { return closed_; });
      // Death by a signal is reported the shell's way: SIGTERM, 15, gives 143.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return -1;
}

void ChildProcess::stop() {
  if (pid_ <= 0 || reaped_) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  // Marks the pid as used up, so later calls neither signal nor wait for it.
  reaped_ = true;
}

std::string ChildProcess::output() const {
  std::lock_guard lock(mutex_);
  std::string all;
  for (auto& l : lines_) all += l + "\n";
  return all;
}

}  // namespace testsupport
