#pragma once
// A microblog client configuration filled from a property list over the
// built-in defaults. The user default "dudiz_preference_ip" overrides the
// list's server base.
#include "foundation/QZConfigurationBase.h"
#include "platform/core/Data.h"
#include "platform/core/Value.h"

class QZPropertyConfiguration : public QZConfigurationBase {
 public:
  static constexpr const char* kServerOverrideDefaultsKey = "dudiz_preference_ip";
  static constexpr const char* kRestSuffix = "/snsapi";

  static constexpr const char* kAppNameKey = "dazarur.pref.appName";
  static constexpr const char* kDebugKey = "dazarur.pref.debug";
  static constexpr const char* kHasAppTutorialsKey = "dazarur.pref.hasAppTutorials";
  static constexpr const char* kBaseDatabaseUserVersionKey = "dazarur.pref.baseDatabaseUserVersion";
  static constexpr const char* kLastBuildDateKey = "dazarur.pref.lastBuildDate";
  static constexpr const char* kIncludeExtraHttpHeadersEnabledKey = "dazarur.pref.includeExtraHttpHeadersEnabled";
  static constexpr const char* kServerBaseURLKey = "dazarur.pref.serverBaseURL";
  static constexpr const char* kHttpConnectionTimeoutKey = "dazarur.pref.httpConnectionTimeout";
  static constexpr const char* kHttpRetryCountKey = "dazarur.pref.httpRetryCount";
  static constexpr const char* kHttpRetryIntervalSecondsKey = "dazarur.pref.httpRetryIntervalSeconds";
  static constexpr const char* kMaxTotalConnectionsKey = "dazarur.pref.maxTotalConnections";
  static constexpr const char* kOAuthRequestTokenURLKey = "dazarur.pref.oAuthRequestTokenURL";
  static constexpr const char* kOAuthAuthorizationURLKey = "dazarur.pref.oAuthAuthorizationURL";
  static constexpr const char* kOAuthAccessTokenURLKey = "dazarur.pref.oAuthAccessTokenURL";
  static constexpr const char* kNewFunctionsKey = "dazarur.pref.newFunctions";
  static constexpr const char* kStaticMapBaseURLKey = "dazarur.pref.staticMapBaseURL";

  // The defaults only.
  static std::shared_ptr<QZPropertyConfiguration> init();
  // Nothing loaded for no data, unreadable bytes or a list that is no
  // dictionary (the defaults stay; the reason goes to the debug log).
  static std::shared_ptr<QZPropertyConfiguration> initWithData(const std::optional<platform::Data>& data);
  static std::shared_ptr<QZPropertyConfiguration> initWithPath(const std::optional<std::string>& path);

  // YES when the dictionary holds any object for the key.
  static bool notNilKey(const platform::Value& dict, const std::string& key);

  QZPropertyConfiguration();

 private:
  void loadData(const platform::Data& data);
  void loadDictionary(const platform::Value& dict);
};
