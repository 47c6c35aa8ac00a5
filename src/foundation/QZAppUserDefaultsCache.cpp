/*
 * Maps the settings interface onto the platform's standard user defaults. Reads go straight to the
 * defaults, while each store or removal is followed by a synchronize. No value is held here, so
 * instances are interchangeable. Failures end in a warning in the log and are not reported to the
 * caller.
 */
#include "foundation/QZAppUserDefaultsCache.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

namespace {

constexpr const char* kAppUserDefaultsCacheTag = "QZAppUserDefaultsCache";

// Read at each call: the store follows the current app home.
std::shared_ptr<platform::UserDefaults> appUserDefaultsCacheDefaults() { return platform::UserDefaults::standardUserDefaults(); }

}  // namespace

void QZAppUserDefaultsCache::storeBoolForKey(bool value, const std::string& key) {
  appUserDefaultsCacheDefaults()->setBoolForKey(value, key);
  synchronize();
}

void QZAppUserDefaultsCache::storeIntegerForKey(int value, const std::string& key) {
  appUserDefaultsCacheDefaults()->setIntegerForKey(value, key);
  synchronize();
}

void QZAppUserDefaultsCache::storeFloatForKey(float value, const std::string& key) {
  // Floats are kept as doubles and narrowed again in floatForKey. The round trip is exact, since a
  // double holds each float value; doubleForKey on the same key shows the widened number, for 0.1f
  // about 0.100000001.
  appUserDefaultsCacheDefaults()->setDoubleForKey(value, key);
  synchronize();
}

void QZAppUserDefaultsCache::storeDoubleForKey(double value, const std::string& key) {
  appUserDefaultsCacheDefaults()->setDoubleForKey(value, key);
  synchronize();
}

void QZAppUserDefaultsCache::storeObjectForKey(const std::optional<platform::Value>& value, const std::string& key) {
  // A refused value is logged with its key, and the caller gets no sign of it. The synchronize
  // below runs either way, which also covers the case where an empty value removes the key.
  if (!appUserDefaultsCacheDefaults()->setObjectForKey(value, key)) platform::log::warning(kAppUserDefaultsCacheTag, "not stored: " + key);
  synchronize();
}

bool QZAppUserDefaultsCache::boolForKey(const std::string& key) { return appUserDefaultsCacheDefaults()->boolForKey(key); }
int QZAppUserDefaultsCache::integerForKey(const std::string& key) { return appUserDefaultsCacheDefaults()->integerForKey(key); }
float QZAppUserDefaultsCache::floatForKey(const std::string& key) {
  return static_cast<float>(appUserDefaultsCacheDefaults()->doubleForKey(key));
}
double QZAppUserDefaultsCache::doubleForKey(const std::string& key) { return appUserDefaultsCacheDefaults()->doubleForKey(key); }

std::optional<std::string> QZAppUserDefaultsCache::stringForKey(const std::string& key) {
  return appUserDefaultsCacheDefaults()->stringForKey(key);
}

std::optional<platform::Data> QZAppUserDefaultsCache::dataForKey(const std::string& key) {
  return appUserDefaultsCacheDefaults()->dataForKey(key);
}

std::optional<platform::Value> QZAppUserDefaultsCache::arrayForKey(const std::string& key) {
  return appUserDefaultsCacheDefaults()->arrayForKey(key);
}

std::optional<platform::Value> QZAppUserDefaultsCache::dictionaryForKey(const std::string& key) {
  return appUserDefaultsCacheDefaults()->dictionaryForKey(key);
}

std::optional<platform::Value> QZAppUserDefaultsCache::objectForKey(const std::string& key) {
  return appUserDefaultsCacheDefaults()->objectForKey(key);
}

void QZAppUserDefaultsCache::removeObjectForKey(const std::string& key) {
  appUserDefaultsCacheDefaults()->removeObjectForKey(key);
  synchronize();
}

void QZAppUserDefaultsCache::synchronize() {
  // Callers that must know whether a value reached the disk cannot learn it from the store
  // methods, as this result goes no further than the log.
  if (!appUserDefaultsCacheDefaults()->synchronize()) platform::log::warning(kAppUserDefaultsCacheTag, "the settings could not be written");
}
