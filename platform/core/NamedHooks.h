#pragma once
// A thread-safe list of callables by name, in registration order; setting a
// name again replaces its callable in place.
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::detail {

class NamedHooks {
 public:
  void set(const std::string& name, std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    for (auto& [n, fn] : hooks_) {
      if (n == name) {
        fn = std::move(hook);
        return;
      }
    }
    hooks_.emplace_back(name, std::move(hook));
  }

  // Runs them outside the lock, so a hook may register another.
  void runAll(bool newestFirst = false) {
    std::vector<std::function<void()>> copy;
    {
      std::lock_guard lock(mutex_);
      for (auto& entry : hooks_) copy.push_back(entry.second);
    }
    if (newestFirst) std::reverse(copy.begin(), copy.end());
    for (auto& fn : copy)
      if (fn) fn();
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::function<void()>>> hooks_;
};

}  // namespace platform::detail
