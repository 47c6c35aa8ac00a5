/*
 * Keeps the latest outgoing actions in one process-wide, mutex-guarded queue that tests read and
 * clear.
 */
#include "platform/core/Intents.h"

#include "platform/core/Log.h"
#include "platform/core/Testing.h"

#include <deque>
#include <mutex>

namespace platform {
namespace {

// Enough for any test; bounded so a long-running app does not grow.
constexpr std::size_t kMaxIntents = 1000;

struct Recorded {
  std::mutex mutex;
  std::deque<Intent> intents;
};

Recorded& recorded() {
  // Never freed, so intents can still be recorded while static objects are destroyed at exit;
  // first use also registers the reset.
  static Recorded* r = [] {
    auto* rec = new Recorded;
    testing::registerSingletonReset("Intents", [] { testing::clearIntents(); });
    return rec;
  }();
  return *r;
}

}  // namespace

void recordIntent(const std::string& kind, const std::string& url, const Value& payload) {
  auto& r = recorded();
  {
    std::lock_guard lock(r.mutex);
    r.intents.push_back({kind, url, payload, Date::now()});
    // Past 1000 entries the oldest goes, so a push leaves at most the latest 1000.
    if (r.intents.size() > kMaxIntents) r.intents.pop_front();
  }
  // Logged after the lock is released.
  log::info("intent", kind);
}

}  // namespace platform

namespace platform::testing {

std::vector<Intent> intents() {
  auto& r = recorded();
  std::lock_guard lock(r.mutex);
  return {r.intents.begin(), r.intents.end()};
}

void clearIntents() {
  auto& r = recorded();
  std::lock_guard lock(r.mutex);
  r.intents.clear();
}

}  // namespace platform::testing
