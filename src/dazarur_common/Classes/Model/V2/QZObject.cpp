/*
 * Keeps extra data on a record in two maps that are made only when something is first stored. An
 * extension slot holds either one object or a list; adding to a filled slot makes it a list, and
 * both readers accept either shape, so callers need not know which is stored. Storing null erases
 * the key. No method locks, so threads that share a record must be kept apart by the caller.
 */
#include "dazarur_common/Classes/Model/V2/QZObject.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

std::string QZObject::classToKey(const std::type_info& type) {
  int status = 0;
  // The demangler returns a malloc'ed buffer, or null when it fails; then the raw type name
  // becomes the key, and freeing null does nothing.
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string key = status == 0 && name ? name : type.name();
  std::free(name);
  return key;
}

void QZObject::setObjectForExtensionClass(const Object& object, const std::string& key) {
  if (!object) {
    if (extensions_) extensions_->erase(key);
    return;
  }
  if (!extensions_) extensions_ = std::make_shared<ExtensionMap>();
  (*extensions_)[key] = object;
}

void QZObject::setObjectsForExtensionClass(const ListPtr& list, const std::string& key) {
  if (!list) {
    if (extensions_) extensions_->erase(key);
    return;
  }
  // The list is kept by pointer, not copied, so a later add or remove under this key also changes
  // the caller's list.
  if (!extensions_) extensions_ = std::make_shared<ExtensionMap>();
  (*extensions_)[key] = list;
}

void QZObject::addObjectForExtensionClass(const Object& object, const std::string& key) {
  if (!object) return;
  if (!extensions_ || !extensions_->count(key)) {
    setObjectForExtensionClass(object, key);
    return;
  }
  Extension& slot = (*extensions_)[key];
  if (auto* list = std::get_if<ListPtr>(&slot)) {
    (*list)->push_back(object);
  } else {
    // With A stored, adding B gives {A, B}; there is no duplicate check, so adding A again gives
    // {A, A}.
    slot = std::make_shared<ObjectList>(ObjectList{std::get<Object>(slot), object});
  }
}

QZObject::Object QZObject::objectForExtensionClass(const std::string& key) const {
  if (!extensions_) return nullptr;
  auto it = extensions_->find(key);
  if (it == extensions_->end()) return nullptr;
  if (auto* list = std::get_if<ListPtr>(&it->second)) return (*list)->empty() ? nullptr : (*list)->front();
  return std::get<Object>(it->second);
}

QZObject::ListPtr QZObject::objectsForExtensionClass(const std::string& key) const {
  if (!extensions_) return nullptr;
  auto it = extensions_->find(key);
  if (it == extensions_->end()) return nullptr;
  if (auto* list = std::get_if<ListPtr>(&it->second)) return *list;
  return std::make_shared<ObjectList>(ObjectList{std::get<Object>(it->second)});
}

void QZObject::removeObjectForExtensionClass(const Object& object, const std::string& key) {
  if (!extensions_) return;
  auto it = extensions_->find(key);
  if (it == extensions_->end()) return;
  if (auto* list = std::get_if<ListPtr>(&it->second)) {
    // Objects are compared by address and each match goes. A list emptied this way stays under its
    // key, so objectsForExtensionClass then gives an empty list, not null.
    auto& items = **list;
    items.erase(std::remove(items.begin(), items.end(), object), items.end());
  } else if (std::get<Object>(it->second) == object) {
    extensions_->erase(it);
  }
}

void QZObject::setPropertyForKey(const platform::Value& value, const std::string& key) {
  if (value.is_null()) {
    if (userProperties_) userProperties_->erase(key);
    return;
  }
  if (!userProperties_) userProperties_ = std::make_shared<PropertyMap>();
  (*userProperties_)[key] = value;
}

platform::Value QZObject::propertyForKey(const std::string& key) const {
  if (!userProperties_) return nullptr;
  auto it = userProperties_->find(key);
  return it == userProperties_->end() ? platform::Value() : it->second;
}
