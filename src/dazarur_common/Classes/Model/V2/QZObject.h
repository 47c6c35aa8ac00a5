#pragma once
// Common base of the microblog records: extension objects keyed by class
// and memo properties keyed by text, both created on first store.
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

class QZObject {
 public:
  using Object = std::shared_ptr<void>;
  using ObjectList = std::vector<Object>;
  using ListPtr = std::shared_ptr<ObjectList>;
  // One object, or a list of them.
  using Extension = std::variant<Object, ListPtr>;
  using ExtensionMap = std::map<std::string, Extension>;
  using PropertyMap = std::map<std::string, platform::Value>;

  virtual ~QZObject() = default;
  static std::shared_ptr<QZObject> init() { return std::make_shared<QZObject>(); }

  // The demangled class name, as the runtime names it.
  static std::string classToKey(const std::type_info& type);
  template <class T>
  static std::string classToKey() {
    return classToKey(typeid(T));
  }

  void setObjectForExtensionClass(const Object& object, const std::string& key);
  void setObjectsForExtensionClass(const ListPtr& list, const std::string& key);
  void addObjectForExtensionClass(const Object& object, const std::string& key);
  Object objectForExtensionClass(const std::string& key) const;
  // The stored list itself; a new one-element list for a single object.
  ListPtr objectsForExtensionClass(const std::string& key) const;
  void removeObjectForExtensionClass(const Object& object, const std::string& key);

  // Typed forms keyed by the class of T.
  template <class T>
  void setObjectForExtensionClass(const std::shared_ptr<T>& object) {
    setObjectForExtensionClass(std::static_pointer_cast<void>(object), classToKey<T>());
  }
  template <class T>
  void addObjectForExtensionClass(const std::shared_ptr<T>& object) {
    addObjectForExtensionClass(std::static_pointer_cast<void>(object), classToKey<T>());
  }
  template <class T>
  std::shared_ptr<T> objectForExtensionClass() const {
    return std::static_pointer_cast<T>(objectForExtensionClass(classToKey<T>()));
  }
  template <class T>
  void removeObjectForExtensionClass(const std::shared_ptr<T>& object) {
    removeObjectForExtensionClass(std::static_pointer_cast<void>(object), classToKey<T>());
  }

  // A null value removes the key.
  void setPropertyForKey(const platform::Value& value, const std::string& key);
  platform::Value propertyForKey(const std::string& key) const;

  const std::shared_ptr<ExtensionMap>& extensions() const { return extensions_; }
  void setExtensions(std::shared_ptr<ExtensionMap> map) { extensions_ = std::move(map); }
  const std::shared_ptr<PropertyMap>& userProperties() const { return userProperties_; }
  void setUserProperties(std::shared_ptr<PropertyMap> map) { userProperties_ = std::move(map); }

 private:
  std::shared_ptr<ExtensionMap> extensions_;
  std::shared_ptr<PropertyMap> userProperties_;
};
