#pragma once
// A process-wide object made on first use under a lock, which the tests can
// drop (platform::testing::resetSingletons) so that the next use makes it
// again from the current app home.
#include "platform/core/Testing.h"

#include <memory>
#include <mutex>

template <class T>
class ResettableShared {
 public:
  explicit ResettableShared(const char* name) {
    platform::testing::registerSingletonReset(name, [this] {
      std::lock_guard lock(mutex_);
      object_.reset();
    });
  }

  template <class Make>
  std::shared_ptr<T> get(Make make) {
    std::lock_guard lock(mutex_);
    if (!object_) object_ = make();
    return object_;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<T> object_;
};
