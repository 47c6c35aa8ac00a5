/*
 * Keeps settings in two in-memory dictionaries: the stored one, loaded from a property list at
 * construction, and the registered one, which answers only for keys the stored one lacks. The
 * typed getters take a copy through objectForKey and coerce it afterwards; changes go through
 * setObjectForKey, which raises a dirty flag. Nothing reaches the disk until synchronize runs,
 * called directly or by the shutdown hook. One mutex guards the shared instance, and a second one
 * inside the store guards its dictionaries and flag.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/AppHome.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Platform.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"

#include <cstdio>

namespace platform {

namespace {

constexpr const char* kUserDefaultsTag = "defaults";

struct UserDefaultsShared {
  std::mutex mutex;
  std::shared_ptr<UserDefaults> instance;
};

// Built at the first call, so it is ready even for code that runs during static initialization.
UserDefaultsShared& shared() {
  static UserDefaultsShared s;
  return s;
}

const bool kUserDefaultsRegistered = [] {
  testing::registerSingletonReset("UserDefaults", [] { UserDefaults::resetForTesting(); });
  // Pending changes reach the file when the app shuts down.
  registerShutdownHook("UserDefaults", [] {
    // The pointer is copied under the lock and used after it, so the file is written without
    // blocking standardUserDefaults, and a reset meanwhile cannot destroy the store. If no one
    // used the settings, nothing is created here.
    std::shared_ptr<UserDefaults> instance;
    {
      std::lock_guard lock(shared().mutex);
      instance = shared().instance;
    }
    if (instance) instance->synchronize();
  });
  return true;
}();

// Looks for a null at any depth: {"a": [1, null]} is refused through object, array and null in
// turn. Empty containers pass.
bool storable(const Value& v) {
  switch (v.type()) {
    case Value::value_t::null:
    case Value::value_t::discarded: return false;
    case Value::value_t::array:
    case Value::value_t::object:
      for (const Value& item : v) {
        if (!storable(item)) return false;
      }
      return true;
    default: return true;
  }
}

// Equal and of the same kinds all the way down: 1 and 1.0 compare equal
// but are written as different property-list types.
bool userDefaultsSameValue(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!userDefaultsSameValue(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      // Looked up by key, so the order of keys does not count. The sizes already match, so
      // checking one direction is enough.
      const Value* other = find(b, it.key());
      if (!other || !userDefaultsSameValue(it.value(), *other)) return false;
    }
    return true;
  }
  return a == b;
}

std::string defaultsPath() {
  std::string id = Bundle::mainBundle()->bundleIdentifier();
  // The identifier becomes a file name, so one that is empty or not a safe single path component
  // gives way to the app home's own.
  if (id.empty() || !path::isSafeComponent(id + ".plist")) id = AppHome::bundleIdentifier();
  return path::append(AppHome::preferences(), id + ".plist");
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standardUserDefaults() {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  // The file is read with the shared lock held, so threads racing for the first use get the same
  // instance.
  if (!s.instance) s.instance = std::make_shared<UserDefaults>(defaultsPath());
  return s.instance;
}

// Callers still holding the old pointer keep a working but detached store, which the shutdown hook
// no longer writes.
void UserDefaults::resetForTesting() {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  s.instance.reset();
}

UserDefaults::UserDefaults(std::string p) : path_(std::move(p)) {
  if (!FileManager::fileExistsAtPath(path_)) return;
  auto v = PropertyList::readFile(path_);
  if (v && v->is_object()) {
    stored_ = std::move(*v);
    return;
  }
  // Keep the damaged file for inspection; it must not block the settings.
  log::error(kUserDefaultsTag, "unreadable settings file " + path_ + ", starting empty");
  // Frees the path for the next synchronize; an earlier ".corrupt" file is replaced.
  std::rename(path_.c_str(), (path_ + ".corrupt").c_str());
}

// Returns a copy because the pointers from find are good only while the lock is held.
std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  if (const Value* v = find(stored_, key)) return *v;
  if (const Value* v = find(registered_, key)) return *v;
  return std::nullopt;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  auto v = objectForKey(key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number() || v->is_boolean()) return textOf(*v);
  return std::nullopt;
}

int UserDefaults::integerForKey(const std::string& key) const {
  auto v = objectForKey(key);
  return v ? intOf(*v) : 0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
  auto v = objectForKey(key);
  return v ? boolOf(*v) : false;
}

double UserDefaults::doubleForKey(const std::string& key) const {
  auto v = objectForKey(key);
  return v ? doubleOf(*v) : 0;
}

std::optional<Data> UserDefaults::dataForKey(const std::string& key) const {
  auto v = objectForKey(key);
  return v ? dataFromValue(*v) : std::nullopt;
}

std::optional<Value> UserDefaults::arrayForKey(const std::string& key) const {
  auto v = objectForKey(key);
  if (!v || !v->is_array()) return std::nullopt;
  return v;
}

std::optional<Value> UserDefaults::dictionaryForKey(const std::string& key) const {
  auto v = objectForKey(key);
  if (!v || !v->is_object()) return std::nullopt;
  return v;
}

bool UserDefaults::setObjectForKey(const std::optional<Value>& value, const std::string& key) {
  std::lock_guard lock(mutex_);
  if (!value || value->is_null()) {
    // Removing an absent key leaves the file current. After a removal, a registered value for the
    // key shows through again.
    if (stored_.erase(key) > 0) dirty_ = true;
    return true;
  }
  if (!storable(*value)) {
    log::error(kUserDefaultsTag, "refused a value without property-list form for " + key);
    return false;
  }
  // The same value again changes nothing the file would hold.
  if (const Value* held = find(stored_, key); held && userDefaultsSameValue(*held, *value)) return true;
  stored_[key] = *value;
  dirty_ = true;
  return true;
}

// Merges into what is registered already: a later call wins for the same key and other keys stay.
// The dirty flag is untouched, as this domain is not written.
void UserDefaults::registerDefaults(const Value& defaults) {
  if (!defaults.is_object()) return;
  std::lock_guard lock(mutex_);
  for (auto it = defaults.begin(); it != defaults.end(); ++it) registered_[it.key()] = it.value();
}

Value UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  Value out = registered_;
  for (auto it = stored_.begin(); it != stored_.end(); ++it) out[it.key()] = it.value();
  return out;
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  if (!dirty_) return true;
  FileManager::createDirectoryAtPath(path::parent(path_));
  // A failed write leaves the flag set, so the next call tries again. The lock is held throughout,
  // so no change can slip in between the write and the clearing of the flag.
  if (!PropertyList::write(stored_, PropertyListFormat::Binary, path_)) return false;
  dirty_ = false;
  return true;
}

}  // namespace platform
