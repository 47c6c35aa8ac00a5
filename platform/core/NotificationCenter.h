#pragma once
// Notifications within the process: posted synchronously on the posting
// thread, to observers in registration order. An observer added twice is
// called twice.
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace platform {

// The object a notification is about: a shared object with its type.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  template <class T>
  ObjectRef(std::shared_ptr<T> object) : object_(std::const_pointer_cast<std::remove_const_t<T>>(object)),
                                          type_(typeid(std::remove_const_t<T>)) {}

  // The object when it was given as exactly `T`, else nullptr.
  template <class T>
  std::shared_ptr<T> as() const {
    if (!object_ || type_ != std::type_index(typeid(std::remove_const_t<T>))) return nullptr;
    return std::static_pointer_cast<T>(object_);
  }

  const void* address() const { return object_.get(); }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const ObjectRef& other) const { return address() == other.address(); }

 private:
  std::shared_ptr<void> object_;
  std::type_index type_ = typeid(void);
};

struct Notification {
  std::string name;
  ObjectRef object;
  Value userInfo;  // null when there is none
};

// Posted by the application when memory runs short; caches empty themselves.
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

class NotificationCenter {
 public:
  using Observer = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // `owner` is an address used only as the key for removal. An empty name
  // observes every name; an empty object, every sender (only the sender's
  // address is kept).
  void addObserver(const void* owner, const std::string& name, const ObjectRef& object, Observer fn);
  // Called on the main thread: inline when posted there, else queued to it.
  void addObserverOnMainQueue(const void* owner, const std::string& name, const ObjectRef& object, Observer fn);

  // By address, so it works in destructors; an observer removed while a
  // notification is being delivered is not called afterwards.
  void removeObserver(const void* owner);
  // Only the registrations under `name` (and `object`, when given).
  void removeObserver(const void* owner, const std::string& name, const ObjectRef& object = {});

  void postNotification(const std::string& name, const ObjectRef& object = {}, const Value& userInfo = nullptr);
  void postNotification(const Notification& notification);

  // Registrations (for tests and diagnostics).
  std::size_t observerCount() const;

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
