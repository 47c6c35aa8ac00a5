/*
 * Keeps each object's observers in a registry made when the first one is added, and hands out
 * tokens that refer to it weakly. A change copies the matching entries under the registry's lock
 * and calls them after releasing it, so handlers may add or end observations themselves. Ending an
 * observation clears a flag shared with those copies, which a round already under way checks
 * before each call.
 */
#include "platform/core/KeyValueObservable.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

struct KeyValueObservation::Registry {
  struct Entry {
    std::string keyPath;
    unsigned options;
    // Shared with the copies made for a round, so a handler that ends its own observation is not
    // destroyed while it runs.
    std::shared_ptr<KeyValueObservable::Handler> fn;
    std::shared_ptr<std::atomic<bool>> alive;
  };
  std::mutex mutex;
  std::map<std::uint64_t, Entry> entries;  // ids grow, so this is registration order
  std::uint64_t nextId = 1;

  void remove(std::uint64_t id) {
    std::shared_ptr<KeyValueObservable::Handler> fn;  // dropped outside the lock
    // Declared after `fn`, so it unlocks first. Captured state destroyed with the handler may hold
    // tokens of this registry, whose `remove` would lock the same mutex.
    std::lock_guard lock(mutex);
    auto it = entries.find(id);
    if (it == entries.end()) return;
    it->second.alive->store(false);
    fn = std::move(it->second.fn);
    entries.erase(it);
  }
};

KeyValueObservation::KeyValueObservation(std::weak_ptr<Registry> registry, std::uint64_t id)
    : registry_(std::move(registry)), id_(id) {}

KeyValueObservation::KeyValueObservation(KeyValueObservation&& other) noexcept
    : registry_(std::move(other.registry_)), id_(other.id_) {
  other.id_ = 0;
}

KeyValueObservation& KeyValueObservation::operator=(KeyValueObservation&& other) noexcept {
  // Without this test a self-move would end the token's own observation.
  if (this != &other) {
    invalidate();
    registry_ = std::move(other.registry_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

KeyValueObservation::~KeyValueObservation() { invalidate(); }

void KeyValueObservation::invalidate() {
  if (id_ == 0) return;
  if (auto r = registry_.lock()) r->remove(id_);
  id_ = 0;
  registry_.reset();
}

bool KeyValueObservation::isValid() const {
  auto r = registry_.lock();
  if (!r || id_ == 0) return false;
  std::lock_guard lock(r->mutex);
  return r->entries.count(id_) > 0;
}

KeyValueObservable::KeyValueObservable() = default;
// The delegated constructor leaves the registry unset; assignment likewise keeps the target's own
// observers.
KeyValueObservable::KeyValueObservable(const KeyValueObservable&) : KeyValueObservable() {}
KeyValueObservable& KeyValueObservable::operator=(const KeyValueObservable&) { return *this; }
KeyValueObservable::~KeyValueObservable() = default;

KeyValueObservation::Registry& KeyValueObservable::registry() {
  if (auto* r = active_.load(std::memory_order_acquire)) return *r;
  // Shared by all objects, but taken just until the acquire load above sees the pointer published
  // below.
  static std::mutex making;
  std::lock_guard lock(making);
  if (!registry_) {
    registry_ = std::make_shared<KeyValueObservation::Registry>();
    active_.store(registry_.get(), std::memory_order_release);
  }
  return *registry_;
}

KeyValueObservation KeyValueObservable::addObserverForKeyPath(const std::string& keyPath, unsigned options, Handler fn) {
  auto handler = std::make_shared<Handler>(std::move(fn));
  auto& registry = this->registry();
  std::uint64_t id;
  {
    std::lock_guard lock(registry.mutex);
    id = registry.nextId++;
    registry.entries.emplace(id, KeyValueObservation::Registry::Entry{keyPath, options, handler,
                                                                      std::make_shared<std::atomic<bool>>(true)});
  }
  // An empty handler is skipped, since calling an empty std::function throws.
  if ((options & KeyValueObservingOptionInitial) && *handler) {
    KeyValueChange change{keyPath, {}, {}, true};
    if (options & KeyValueObservingOptionNew) change.newValue = valueForKey(keyPath);
    (*handler)(change);
  }
  return KeyValueObservation(registry_, id);  // registry_ is set for good once made
}

void KeyValueObservable::didChangeValueForKey(const std::string& key, std::any oldValue, std::any newValue) {
  auto* registry = active_.load(std::memory_order_acquire);
  if (!registry) return;  // never observed
  std::vector<KeyValueObservation::Registry::Entry> targets;
  {
    std::lock_guard lock(registry->mutex);
    for (const auto& [id, e] : registry->entries)
      if (e.keyPath == key) targets.push_back(e);
  }
  for (const auto& e : targets) {
    // An observer ended by an earlier handler of this round is skipped; one added during the round
    // first hears the next change.
    if (!e.alive->load() || !*e.fn) continue;
    KeyValueChange change{key, {}, {}, false};
    if (e.options & KeyValueObservingOptionOld) change.oldValue = oldValue;
    if (e.options & KeyValueObservingOptionNew) change.newValue = newValue;
    (*e.fn)(change);
  }
}

}  // namespace platform
