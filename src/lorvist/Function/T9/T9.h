#pragma once
// The local person search's engine: built once, its index loaded from the
// IM person table. Building it is the slow part, so the module warms it up
// on a background queue.
#include <memory>
#include <mutex>
#include <vector>

class T9SearchPerson;

class T9 {
 public:
  static std::shared_ptr<T9> sharedInstance();

  // Rebuilds the index from the IM store.
  void reloadData();
  size_t count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<T9SearchPerson>> persons_;
};
