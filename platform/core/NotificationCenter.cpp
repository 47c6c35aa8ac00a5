#include "platform/core/NotificationCenter.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Testing.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

struct NotificationCenter::Impl {
  struct Registration {
    const void* owner;
    std::string name;
    const void* object;
    bool onMain;
    std::shared_ptr<Observer> fn;
    std::shared_ptr<std::atomic<bool>> alive;
  };
  // Registrations by name (the empty name observes all), each in the order
  // of registration, and by owner, so that adding, posting and removing
  // touch only the registrations concerned.
  using Ordered = std::map<uint64_t, Registration>;

  mutable std::mutex mutex;
  std::unordered_map<std::string, Ordered> byName;
  std::unordered_map<const void*, std::vector<std::pair<uint64_t, std::string>>> byOwner;
  uint64_t nextSequence = 0;
  std::size_t count = 0;

  void add(const void* owner, const std::string& name, const ObjectRef& object, Observer fn, bool onMain) {
    std::lock_guard lock(mutex);
    uint64_t sequence = nextSequence++;
    byName[name].emplace(sequence, Registration{owner, name, object.address(), onMain,
                                                std::make_shared<Observer>(std::move(fn)),
                                                std::make_shared<std::atomic<bool>>(true)});
    byOwner[owner].emplace_back(sequence, name);
    ++count;
  }

  template <class Pred>
  void remove(const void* owner, Pred matches) {
    std::vector<Registration> removed;  // observers' captures die outside the lock
    std::lock_guard lock(mutex);
    auto entry = byOwner.find(owner);
    if (entry == byOwner.end()) return;
    auto& mine = entry->second;
    std::erase_if(mine, [&](const std::pair<uint64_t, std::string>& id) {
      auto named = byName.find(id.second);
      if (named == byName.end()) return true;
      auto it = named->second.find(id.first);
      if (it == named->second.end()) return true;
      if (!matches(it->second)) return false;
      it->second.alive->store(false);
      removed.push_back(std::move(it->second));
      named->second.erase(it);
      if (named->second.empty()) byName.erase(named);
      --count;
      return true;
    });
    if (mine.empty()) byOwner.erase(entry);
  }

  void removeAll() {
    std::unordered_map<std::string, Ordered> removed;
    std::lock_guard lock(mutex);
    for (auto& [name, list] : byName) {
      for (auto& [sequence, r] : list) r.alive->store(false);
    }
    removed.swap(byName);
    byOwner.clear();
    count = 0;
  }

  // The registrations a notification reaches, in registration order.
  std::vector<Registration> targets(const Notification& notification) const {
    std::vector<Registration> out;
    std::lock_guard lock(mutex);
    static const Ordered kNone;
    auto named = byName.find(notification.name);
    auto every = notification.name.empty() ? byName.end() : byName.find(std::string());
    const Ordered& a = named == byName.end() ? kNone : named->second;
    const Ordered& b = every == byName.end() ? kNone : every->second;
    auto take = [&](const Registration& r) {
      if (!r.object || r.object == notification.object.address()) out.push_back(r);
    };
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() || j != b.end()) {
      if (j == b.end() || (i != a.end() && i->first < j->first)) {
        take((i++)->second);
      } else {
        take((j++)->second);
      }
    }
    return out;
  }
};

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = [] {
    auto* c = new NotificationCenter;
    testing::registerSingletonReset("NotificationCenter", [] {
      NotificationCenter::defaultCenter().impl_->removeAll();
    });
    return c;
  }();
  return *center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, const ObjectRef& object, Observer fn) {
  impl_->add(owner, name, object, std::move(fn), false);
}

void NotificationCenter::addObserverOnMainQueue(const void* owner, const std::string& name, const ObjectRef& object,
                                                Observer fn) {
  impl_->add(owner, name, object, std::move(fn), true);
}

void NotificationCenter::removeObserver(const void* owner) {
  impl_->remove(owner, [](const Impl::Registration&) { return true; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name, const ObjectRef& object) {
  impl_->remove(owner, [&](const Impl::Registration& r) {
    return (name.empty() || r.name == name) && (!object || r.object == object.address());
  });
}

void NotificationCenter::postNotification(const std::string& name, const ObjectRef& object, const Value& userInfo) {
  postNotification(Notification{name, object, userInfo});
}

void NotificationCenter::postNotification(const Notification& notification) {
  for (const auto& r : impl_->targets(notification)) {
    if (!r.alive->load()) continue;
    if (r.onMain && !dispatch::isMainThread()) {
      dispatch::mainQueue().async([fn = r.fn, alive = r.alive, notification] {
        if (alive->load() && *fn) (*fn)(notification);
      });
      continue;
    }
    if (*r.fn) (*r.fn)(notification);
  }
}

std::size_t NotificationCenter::observerCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->count;
}

}  // namespace platform
