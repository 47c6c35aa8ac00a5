#include "platform/core/Testing.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform::testing {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::function<void()>>> hooks;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void registerSingletonReset(const std::string& name, std::function<void()> reset) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  for (auto& [n, fn] : r.hooks) {
    if (n == name) {
      fn = std::move(reset);
      return;
    }
  }
  r.hooks.emplace_back(name, std::move(reset));
}

void resetSingletons() {
  std::vector<std::function<void()>> hooks;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& [n, fn] : r.hooks) hooks.push_back(fn);
  }
  // Outside the lock: a hook may itself register another.
  for (auto& fn : hooks)
    if (fn) fn();
}

}  // namespace platform::testing
