#include "foundation/QZAppUserDefaultsCache.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

namespace {

constexpr const char* kTag = "QZAppUserDefaultsCache";

// Read at each call: the store follows the current app home.
std::shared_ptr<platform::UserDefaults> defaults() { return platform::UserDefaults::standardUserDefaults(); }

}  // namespace

void QZAppUserDefaultsCache::storeBoolForKey(bool value, const std::string& key) {
  defaults()->setBoolForKey(value, key);
  synchronize();
}

void QZAppUserDefaultsCache::storeIntegerForKey(int value, const std::string& key) {
  defaults()->setIntegerForKey(value, key);
  synchronize();
}

void QZAppUserDefaultsCache::storeFloatForKey(float value, const std::string& key) {
  defaults()->setDoubleForKey(value, key);
  synchronize();
}

void QZAppUserDefaultsCache::storeDoubleForKey(double value, const std::string& key) {
  defaults()->setDoubleForKey(value, key);
  synchronize();
}

void QZAppUserDefaultsCache::storeObjectForKey(const std::optional<platform::Value>& value, const std::string& key) {
  if (!defaults()->setObjectForKey(value, key)) platform::log::warning(kTag, "not stored: " + key);
  synchronize();
}

bool QZAppUserDefaultsCache::boolForKey(const std::string& key) { return defaults()->boolForKey(key); }
int QZAppUserDefaultsCache::integerForKey(const std::string& key) { return defaults()->integerForKey(key); }
float QZAppUserDefaultsCache::floatForKey(const std::string& key) {
  return static_cast<float>(defaults()->doubleForKey(key));
}
double QZAppUserDefaultsCache::doubleForKey(const std::string& key) { return defaults()->doubleForKey(key); }

std::optional<std::string> QZAppUserDefaultsCache::stringForKey(const std::string& key) {
  return defaults()->stringForKey(key);
}

std::optional<platform::Data> QZAppUserDefaultsCache::dataForKey(const std::string& key) {
  return defaults()->dataForKey(key);
}

std::optional<platform::Value> QZAppUserDefaultsCache::arrayForKey(const std::string& key) {
  return defaults()->arrayForKey(key);
}

std::optional<platform::Value> QZAppUserDefaultsCache::dictionaryForKey(const std::string& key) {
  return defaults()->dictionaryForKey(key);
}

std::optional<platform::Value> QZAppUserDefaultsCache::objectForKey(const std::string& key) {
  return defaults()->objectForKey(key);
}

void QZAppUserDefaultsCache::removeObjectForKey(const std::string& key) {
  defaults()->removeObjectForKey(key);
  synchronize();
}

void QZAppUserDefaultsCache::synchronize() {
  if (!defaults()->synchronize()) platform::log::warning(kTag, "the settings could not be written");
}
