#include "platform/core/NotificationCenter.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Testing.h"

#include <algorithm>
#include <atomic>
#include <mutex>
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

  mutable std::mutex mutex;
  std::vector<Registration> registrations;

  void add(const void* owner, const std::string& name, const ObjectRef& object, Observer fn, bool onMain) {
    std::lock_guard lock(mutex);
    registrations.push_back({owner, name, object.address(), onMain, std::make_shared<Observer>(std::move(fn)),
                             std::make_shared<std::atomic<bool>>(true)});
  }

  template <class Pred>
  void remove(Pred matches) {
    std::vector<Registration> removed;  // observers' captures die outside the lock
    std::lock_guard lock(mutex);
    auto it = std::stable_partition(registrations.begin(), registrations.end(),
                                    [&](const Registration& r) { return !matches(r); });
    for (auto i = it; i != registrations.end(); ++i) {
      i->alive->store(false);
      removed.push_back(std::move(*i));
    }
    registrations.erase(it, registrations.end());
  }
};

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = [] {
    auto* c = new NotificationCenter;
    testing::registerSingletonReset("NotificationCenter", [] {
      NotificationCenter::defaultCenter().impl_->remove([](const Impl::Registration&) { return true; });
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
  impl_->remove([&](const Impl::Registration& r) { return r.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name, const ObjectRef& object) {
  impl_->remove([&](const Impl::Registration& r) {
    return r.owner == owner && (name.empty() || r.name == name) && (!object || r.object == object.address());
  });
}

void NotificationCenter::postNotification(const std::string& name, const ObjectRef& object, const Value& userInfo) {
  postNotification(Notification{name, object, userInfo});
}

void NotificationCenter::postNotification(const Notification& notification) {
  std::vector<Impl::Registration> targets;
  {
    std::lock_guard lock(impl_->mutex);
    for (const auto& r : impl_->registrations) {
      if (!r.name.empty() && r.name != notification.name) continue;
      if (r.object && r.object != notification.object.address()) continue;
      targets.push_back(r);
    }
  }
  for (const auto& r : targets) {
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
  return impl_->registrations.size();
}

}  // namespace platform
