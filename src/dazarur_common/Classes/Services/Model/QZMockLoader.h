#pragma once
// A box that holds a loader without keeping it alive.
#include <memory>

class QZMockLoader {
 public:
  static std::shared_ptr<QZMockLoader> initWithLoader(const std::weak_ptr<void>& loader) {
    auto m = std::make_shared<QZMockLoader>();
    m->loader_ = loader;
    return m;
  }
  static std::shared_ptr<QZMockLoader> mockLoader(const std::weak_ptr<void>& loader) { return initWithLoader(loader); }
  std::shared_ptr<void> loader() const { return loader_.lock(); }
  // Holds this very loader (also once it is gone, by address).
  bool holds(const std::shared_ptr<void>& loader) const { return !loader_.owner_before(loader) && !loader.owner_before(loader_); }

 private:
  std::weak_ptr<void> loader_;
};
