#pragma once
// An in-memory cache with count and cost limits: the least recently used
// entries go first, and a memory warning empties it. Thread-safe.
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace platform {

template <class K, class V, class Hash = std::hash<K>>
class Cache {
 public:
  Cache() : state_(std::make_shared<State>()) {
    std::weak_ptr<State> weak = state_;
    NotificationCenter::defaultCenter().addObserver(state_.get(), kApplicationDidReceiveMemoryWarningNotification, {},
                                                    [weak](const Notification&) {
                                                      if (auto s = weak.lock()) s->removeAll();
                                                    });
  }
  ~Cache() { NotificationCenter::defaultCenter().removeObserver(state_.get()); }
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;

  // 0 means no limit (the default for both).
  void setCountLimit(std::size_t limit) { state_->withLock([&](State& s) { s.countLimit = limit; s.trim(); }); }
  void setTotalCostLimit(std::size_t limit) { state_->withLock([&](State& s) { s.costLimit = limit; s.trim(); }); }
  std::size_t countLimit() const { return state_->withLock([](State& s) { return s.countLimit; }); }
  std::size_t totalCostLimit() const { return state_->withLock([](State& s) { return s.costLimit; }); }

  // Marks the entry as recently used.
  std::optional<V> objectForKey(const K& key) {
    return state_->withLock([&](State& s) -> std::optional<V> {
      auto it = s.index.find(key);
      if (it == s.index.end()) return std::nullopt;
      s.order.splice(s.order.begin(), s.order, it->second);
      return it->second->value;
    });
  }

  void setObjectForKey(V value, K key, std::size_t cost = 0) {
    state_->withLock([&](State& s) {
      s.eraseKey(key);
      s.order.push_front(Entry{std::move(key), std::move(value), cost});
      s.index.emplace(s.order.front().key, s.order.begin());
      s.totalCost += cost;
      s.trim();
    });
  }

  void removeObjectForKey(const K& key) { state_->withLock([&](State& s) { s.eraseKey(key); }); }
  void removeAllObjects() { state_->removeAll(); }

  std::size_t count() const { return state_->withLock([](State& s) { return s.order.size(); }); }
  std::size_t totalCost() const { return state_->withLock([](State& s) { return s.totalCost; }); }

 private:
  struct Entry {
    K key;
    V value;
    std::size_t cost;
  };

  struct State {
    std::mutex mutex;
    std::list<Entry> order;  // most recently used first
    std::unordered_map<K, typename std::list<Entry>::iterator, Hash> index;
    std::size_t countLimit = 0;
    std::size_t costLimit = 0;
    std::size_t totalCost = 0;

    template <class F>
    auto withLock(F&& fn) {
      std::lock_guard lock(mutex);
      return fn(*this);
    }

    void eraseKey(const K& key) {
      auto it = index.find(key);
      if (it == index.end()) return;
      totalCost -= it->second->cost;
      order.erase(it->second);
      index.erase(it);
    }

    void trim() {
      while (!order.empty() && ((countLimit && order.size() > countLimit) || (costLimit && totalCost > costLimit))) {
        totalCost -= order.back().cost;
        index.erase(order.back().key);
        order.pop_back();
      }
    }

    void removeAll() {
      std::list<Entry> dropped;  // values die outside the lock
      {
        std::lock_guard lock(mutex);
        dropped.swap(order);
        index.clear();
        totalCost = 0;
      }
    }
  };

  std::shared_ptr<State> state_;
};

// The bytes one cache of the process may hold, by the sizes its entries are
// given: a small share of the machine's memory (1/256 of it, 8 to 32 MiB).
inline std::size_t processCacheByteLimit() {
  constexpr std::size_t kLeast = std::size_t{8} << 20, kMost = std::size_t{32} << 20;
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return kLeast;
  const std::size_t share = static_cast<std::size_t>(pages) / 256 * static_cast<std::size_t>(pageSize);
  return std::clamp(share, kLeast, kMost);
}

// A cache for the whole process: at most `countLimit` entries, never
// destroyed (it is used from any thread until exit), and emptied under `name`
// when tests reset the singletons. The caller keeps it in a static:
//   static auto& sizes = processCache<std::string, Size>("RecentSizes", 512);
// `byteLimit`, when given, bounds the sizes its entries are set with.
template <class K, class V, class Hash = std::hash<K>>
Cache<K, V, Hash>& processCache(const std::string& name, std::size_t countLimit, std::size_t byteLimit = 0) {
  auto* cache = new Cache<K, V, Hash>;
  cache->setCountLimit(countLimit);
  cache->setTotalCostLimit(byteLimit);
  testing::registerSingletonReset(name, [cache] { cache->removeAllObjects(); });
  return *cache;
}

namespace testing {

// A cache's entries, the bytes they were given, and its bound of them.
struct CacheHeld {
  std::size_t count = 0, bytes = 0, byteLimit = 0;
};
template <class K, class V, class Hash>
CacheHeld heldBy(const Cache<K, V, Hash>& cache) {
  return {cache.count(), cache.totalCost(), cache.totalCostLimit()};
}

}  // namespace testing

}  // namespace platform
