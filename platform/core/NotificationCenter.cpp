#include "platform/core/NotificationCenter.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Testing.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

struct NotificationCenter::Impl {
  // The observer and whether it is still registered, in one allocation.
  struct Slot {
    explicit Slot(Observer f) : fn(std::move(f)) {}
    std::atomic<bool> alive{true};
    Observer fn;
  };
  struct Registration {
    uint64_t sequence;
    const void* owner;
    const std::string* name;  // the key of its list in `byName`, alive as long as the list
    const void* object;
    bool onMain;
    std::shared_ptr<Slot> slot;  // null once removed
  };
  // The registrations under one name in registration order: appended, and
  // removed by marking (found by binary search on the sequence), with the
  // marked ones swept out once they are the majority.
  struct Ordered {
    std::vector<Registration> list;
    std::size_t live = 0;

    Registration* find(uint64_t sequence) {
      auto it = std::lower_bound(list.begin(), list.end(), sequence,
                                 [](const Registration& r, uint64_t s) { return r.sequence < s; });
      return it != list.end() && it->sequence == sequence && it->slot ? &*it : nullptr;
    }
    // Whether an emptied list may go. A large one stays, empty, with its
    // storage: a page of records registers under one name and goes again,
    // and freeing and growing that storage each time costs more than the
    // rest of the removal.
    bool sweep() {
      if (live == 0) {
        if (list.capacity() <= kKeptCapacity) return true;
        list.clear();
      } else if (list.size() >= 16 && live * 2 <= list.size()) {
        std::erase_if(list, [](const Registration& r) { return !r.slot; });
      }
      return false;
    }
    static constexpr std::size_t kKeptCapacity = 64;
  };
  // Where an owner's registrations are: the name's list and the sequence.
  struct Id {
    uint64_t sequence;
    Ordered* ordered;
  };
  // Registrations by name (the empty name observes all) and by owner, so
  // that adding, posting and removing touch only the registrations concerned.
  // Both maps keep their elements in place (node-based), so the pointers
  // into them stay valid while the entries exist.
  mutable std::mutex mutex;
  std::unordered_map<std::string, Ordered> byName;
  std::unordered_multimap<const void*, Id> byOwner;  // one node per registration
  uint64_t nextSequence = 0;
  std::size_t count = 0;

  void add(const void* owner, const std::string& name, const ObjectRef& object, Observer fn, bool onMain) {
    auto slot = std::make_shared<Slot>(std::move(fn));
    std::lock_guard lock(mutex);
    uint64_t sequence = nextSequence++;
    auto named = byName.try_emplace(name).first;
    named->second.list.push_back(Registration{sequence, owner, &named->first, object.address(), onMain, std::move(slot)});
    ++named->second.live;
    byOwner.emplace(owner, Id{sequence, &named->second});
    ++count;
  }

  template <class Pred>
  void remove(const void* owner, Pred matches) {
    // Observers' captures die outside the lock (mostly one: no list for it).
    std::shared_ptr<Slot> removedFirst;
    std::vector<std::shared_ptr<Slot>> removed;
    std::lock_guard lock(mutex);
    auto [it, end] = byOwner.equal_range(owner);
    while (it != end) {
      const Id id = it->second;
      Registration* r = id.ordered->find(id.sequence);
      if (r && !matches(*r)) {
        ++it;
        continue;
      }
      it = byOwner.erase(it);
      if (!r) continue;
      r->slot->alive.store(false);
      if (removedFirst)
        removed.push_back(std::move(r->slot));
      else
        removedFirst = std::move(r->slot);
      --count;
      --id.ordered->live;
      if (id.ordered->sweep()) byName.erase(byName.find(*r->name));  // no registration names it any more
    }
  }

  void removeAll() {
    std::unordered_map<std::string, Ordered> removed;
    std::lock_guard lock(mutex);
    for (auto& [name, ordered] : byName) {
      for (auto& r : ordered.list)
        if (r.slot) r.slot->alive.store(false);
    }
    removed.swap(byName);
    byOwner.clear();
    count = 0;
  }

  // The registrations a notification reaches, in registration order.
  std::vector<Registration> targets(const Notification& notification) const {
    std::vector<Registration> out;
    std::lock_guard lock(mutex);
    static const std::vector<Registration> kNone;
    auto named = byName.find(notification.name);
    auto every = notification.name.empty() ? byName.end() : byName.find(std::string());
    const auto& a = named == byName.end() ? kNone : named->second.list;
    const auto& b = every == byName.end() ? kNone : every->second.list;
    auto take = [&](const Registration& r) {
      if (r.slot && (!r.object || r.object == notification.object.address())) out.push_back(r);
    };
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() || j != b.end()) {
      if (j == b.end() || (i != a.end() && i->sequence < j->sequence)) {
        take(*i++);
      } else {
        take(*j++);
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
    return (name.empty() || *r.name == name) && (!object || r.object == object.address());
  });
}

void NotificationCenter::postNotification(const std::string& name, const ObjectRef& object, const Value& userInfo) {
  postNotification(Notification{name, object, userInfo});
}

void NotificationCenter::postNotification(const Notification& notification) {
  for (const auto& r : impl_->targets(notification)) {
    if (!r.slot->alive.load()) continue;
    if (r.onMain && !dispatch::isMainThread()) {
      dispatch::mainQueue().async([slot = r.slot, notification] {
        if (slot->alive.load() && slot->fn) slot->fn(notification);
      });
      continue;
    }
    if (r.slot->fn) r.slot->fn(notification);
  }
}

std::size_t NotificationCenter::observerCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->count;
}

}  // namespace platform
