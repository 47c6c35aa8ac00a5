/*
 * Fills a client configuration in two layers: the constructor applies the built-in defaults, then
 * a property list overwrites the settings it has usable values for. Bytes from a caller or a file
 * go through loadData, which accepts only a dictionary, and on to loadDictionary, which passes
 * what it reads to the setters. A key that is absent or of the wrong kind leaves the earlier
 * value, so a partial list is enough. The server base differs, as it is looked up in the user
 * defaults first.
 */
#include "foundation/QZPropertyConfiguration.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"

namespace {

constexpr const char* kPropertyConfigurationTag = "QZPropertyConfiguration";
constexpr const char* kHttpScheme = "http://";

using platform::Value;

// A number or a boolean converts; a text reads by its leading number (or
// its first letter for a boolean); any other kind keeps the default.
bool isScalar(const Value& v) { return v.is_number() || v.is_boolean() || v.is_string(); }

// The setter runs only when the key holds a scalar, so a missing key changes nothing. The fallback
// is passed to the conversion as its default.
template <class Set>
void readBool(const Value& dict, const char* key, bool fallback, Set set) {
  if (const Value* v = platform::find(dict, key); v && isScalar(*v)) set(platform::boolOf(*v, fallback));
}

template <class Set>
void readLong(const Value& dict, const char* key, long long fallback, Set set) {
  if (const Value* v = platform::find(dict, key); v && isScalar(*v)) set(platform::longLongOf(*v, fallback));
}

template <class Set>
void readDouble(const Value& dict, const char* key, double fallback, Set set) {
  if (const Value* v = platform::find(dict, key); v && isScalar(*v)) set(platform::doubleOf(*v, fallback));
}

// Text is taken only from a string: a number under the key is not turned into text, and an empty
// string still counts as a value.
std::optional<std::string> propertyConfigurationTextAt(const Value& dict, const char* key) {
  const Value* v = platform::find(dict, key);
  if (v && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}

}  // namespace

QZPropertyConfiguration::QZPropertyConfiguration() { applyDefaultOptions(); }

std::shared_ptr<QZPropertyConfiguration> QZPropertyConfiguration::init() {
  return std::make_shared<QZPropertyConfiguration>();
}

std::shared_ptr<QZPropertyConfiguration> QZPropertyConfiguration::initWithData(
    const std::optional<platform::Data>& data) {
  auto c = init();
  if (data) c->loadData(*data);
  return c;
}

// The result is never null: with no path or an unreadable file the caller gets the defaults.
std::shared_ptr<QZPropertyConfiguration> QZPropertyConfiguration::initWithPath(const std::optional<std::string>& path) {
  auto c = init();
  if (!path) return c;
  auto data = platform::Data::dataWithContentsOfFile(*path);
  if (!data) {
    platform::log::debug(kPropertyConfigurationTag, "no configuration at " + *path);
    return c;
  }
  c->loadData(*data);
  return c;
}

// Tests presence only, so a value of a kind that loadDictionary would pass over still gives true.
bool QZPropertyConfiguration::notNilKey(const Value& dict, const std::string& key) {
  return platform::find(dict, key) != nullptr;
}

// Both checks return before any setter runs, so a rejected list leaves the defaults whole.
void QZPropertyConfiguration::loadData(const platform::Data& data) {
  auto plist = platform::PropertyList::read(data);
  if (!plist) {
    platform::log::debug(kPropertyConfigurationTag, "the configuration is no property list");
    return;
  }
  if (!plist->is_object()) {
    platform::log::debug(kPropertyConfigurationTag, "the configuration is no dictionary");
    return;
  }
  loadDictionary(*plist);
}

void QZPropertyConfiguration::loadDictionary(const Value& dict) {
  if (auto name = propertyConfigurationTextAt(dict, kAppNameKey)) setApplicationName(name);
  readBool(dict, kDebugKey, isDebugEnabled(), [this](bool v) { setDebug(v); });
  readBool(dict, kHasAppTutorialsKey, hasAppTutorials(), [this](bool v) { setHasAppTutorials(v); });
  readLong(dict, kBaseDatabaseUserVersionKey, getBaseDatabaseUserVersion(),
           [this](long long v) { setBaseDatabaseUserVersion(static_cast<uint32_t>(v)); });
  readLong(dict, kLastBuildDateKey, getLastBuildDate(),
           [this](long long v) { setLastBuildDate(static_cast<uint32_t>(v)); });
  readBool(dict, kIncludeExtraHttpHeadersEnabledKey, isIncludeExtraHttpHeadersEnabled(),
           [this](bool v) { setIncludeExtraHttpHeadersEnabled(v); });

  // A server address set on the device wins over the shipped one.
  std::optional<std::string> base;
  auto override = platform::UserDefaults::standardUserDefaults()->stringForKey(kServerOverrideDefaultsKey);
  // An empty override counts as none, and the list is asked instead. A bare host:8080 gets the
  // scheme put in front.
  if (override && !override->empty()) {
    base = override->rfind(kHttpScheme, 0) == 0 ? *override : kHttpScheme + *override;
  } else {
    base = propertyConfigurationTextAt(dict, kServerBaseURLKey);
  }
  // The REST base is derived from the same server base, so the two change together: a base ending
  // in "host" gives one ending in "host/snsapi". With neither source present both keep their
  // defaults.
  if (base) {
    setServerBaseURL(base);
    setRestBaseURL(*base + kRestSuffix);
  }

  readDouble(dict, kHttpConnectionTimeoutKey, getHttpConnectionTimeout(),
             [this](double v) { setHttpConnectionTimeout(v); });
  readLong(dict, kHttpRetryCountKey, getHttpRetryCount(),
           [this](long long v) { setHttpRetryCount(static_cast<int32_t>(v)); });
  readDouble(dict, kHttpRetryIntervalSecondsKey, getHttpRetryIntervalSeconds(),
             [this](double v) { setHttpRetryIntervalSeconds(v); });
  readLong(dict, kMaxTotalConnectionsKey, getHttpMaxTotalConnections(),
           [this](long long v) { setHttpMaxTotalConnections(static_cast<int32_t>(v)); });
  if (auto url = propertyConfigurationTextAt(dict, kOAuthRequestTokenURLKey)) setOAuthRequestTokenURL(url);
  if (auto url = propertyConfigurationTextAt(dict, kOAuthAuthorizationURLKey)) setOAuthAuthorizationURL(url);
  if (auto url = propertyConfigurationTextAt(dict, kOAuthAccessTokenURLKey)) setOAuthAccessTokenURL(url);
  if (auto url = propertyConfigurationTextAt(dict, kStaticMapBaseURLKey)) setStaticMapBaseURL(url);
  // Entries that are not strings are dropped, so ["a", 1, "b"] gives a and b. An empty array
  // passes on an empty list, while a missing key leaves the setting alone.
  if (const Value* list = platform::find(dict, kNewFunctionsKey); list && list->is_array()) {
    std::vector<std::string> names;
    for (const auto& name : *list)
      if (name.is_string()) names.push_back(name.get<std::string>());
    setNewFunctions(std::move(names));
  }
}
