#pragma once
// Classes by name: the launch delegate, archived records and view factories
// are made from a class name, and an object's exact class name is found back.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace platform {

template <class Base>
class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Base>()>;

  static ClassRegistry& shared() {
    static ClassRegistry* registry = new ClassRegistry;
    return *registry;
  }

  // Registers `T` under `name`; made with its default constructor unless a
  // factory is given. A later registration of the name replaces the earlier.
  template <class T>
  void registerClass(const std::string& name, Factory factory = nullptr) {
    static_assert(std::is_base_of_v<Base, T>, "a registered class derives from the registry's base");
    if (!factory) {
      if constexpr (std::is_default_constructible_v<T>)
        factory = [] { return std::static_pointer_cast<Base>(std::make_shared<T>()); };
    }
    std::lock_guard lock(mutex_);
    factories_[name] = std::move(factory);
    names_[std::type_index(typeid(T))] = name;
  }

  // A name whose type is not known here: classFromString works, classNameOf
  // learns the type from the first object made.
  void registerClass(const std::string& name, Factory factory) {
    std::lock_guard lock(mutex_);
    factories_[name] = std::move(factory);
  }

  // The factory of `name`; empty when the name is not registered.
  Factory classFromString(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = factories_.find(name);
    return it == factories_.end() ? Factory{} : it->second;
  }

  // A new object of the class registered as `name`, or nullptr.
  std::shared_ptr<Base> make(const std::string& name) {
    Factory factory = classFromString(name);
    if (!factory) return nullptr;
    std::shared_ptr<Base> object = factory();
    if (object) {
      std::lock_guard lock(mutex_);
      names_.try_emplace(std::type_index(typeid(*object)), name);
    }
    return object;
  }

  // The exact (most derived) class name of `object`; empty when unknown.
  std::string classNameOf(const Base& object) const {
    std::lock_guard lock(mutex_);
    auto it = names_.find(std::type_index(typeid(object)));
    return it == names_.end() ? std::string() : it->second;
  }

  bool isRegistered(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return factories_.count(name) > 0;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Factory> factories_;
  std::unordered_map<std::type_index, std::string> names_;
};

}  // namespace platform
