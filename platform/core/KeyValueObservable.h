#pragma once
// Observation of named properties: setters report each change, observers
// hear it synchronously on the setter's thread. An observation lasts as long
// as the token it returns.
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The phone's option bits.
enum KeyValueObservingOptions : unsigned {
  KeyValueObservingOptionNew = 0x01,
  KeyValueObservingOptionOld = 0x02,
  KeyValueObservingOptionInitial = 0x04,
};

struct KeyValueChange {
  std::string keyPath;
  std::any oldValue;  // empty unless Old was asked for
  std::any newValue;  // empty unless New was asked for
  bool initial = false;

  template <class T>
  const T* newAs() const { return std::any_cast<T>(&newValue); }
  template <class T>
  const T* oldAs() const { return std::any_cast<T>(&oldValue); }
};

// Ends its observation when destroyed or invalidated; outliving the observed
// object is harmless.
class KeyValueObservation {
 public:
  KeyValueObservation() = default;
  KeyValueObservation(KeyValueObservation&&) noexcept;
  KeyValueObservation& operator=(KeyValueObservation&&) noexcept;
  ~KeyValueObservation();

  void invalidate();
  bool isValid() const;

  struct Registry;

 private:
  friend class KeyValueObservable;
  KeyValueObservation(std::weak_ptr<Registry> registry, std::uint64_t id);
  std::weak_ptr<Registry> registry_;
  std::uint64_t id_ = 0;
};

class KeyValueObservable {
 public:
  using Handler = std::function<void(const KeyValueChange&)>;

  KeyValueObservable();
  // Observers belong to one object: a copy starts with none.
  KeyValueObservable(const KeyValueObservable&);
  KeyValueObservable& operator=(const KeyValueObservable&);
  virtual ~KeyValueObservable();

  // With Initial the handler is called at once with the current value
  // (`valueForKey`). Registration is thread-safe.
  [[nodiscard]] KeyValueObservation addObserverForKeyPath(const std::string& keyPath, unsigned options, Handler fn);

  // The current value of `key`, for Initial; empty when the class gives none.
  virtual std::any valueForKey(const std::string& key) const { return {}; }

  // Setters call this after a change; observers of `key` are called in
  // registration order on this thread.
  void didChangeValueForKey(const std::string& key, std::any oldValue, std::any newValue);

 private:
  KeyValueObservation::Registry& registry();

  // Made on the first observer, so an object nobody observes costs nothing
  // and its setters report to no one; `active_` is the registry once made.
  std::shared_ptr<KeyValueObservation::Registry> registry_;
  std::atomic<KeyValueObservation::Registry*> active_{nullptr};
};

}  // namespace platform
