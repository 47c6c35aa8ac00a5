/*
 * Stores each setting in a private field, with a virtual getter that answers the QZConfiguration
 * interface and a plain setter that only this class adds. Code holding a QZConfiguration can
 * therefore read but not change it. Both factories go through the constructor, so they differ only
 * in whether applyDefaultOptions runs afterwards. Nothing here locks, so finish setting values
 * before the object is shared between threads.
 */
#pragma once
// The microblog client configuration as plain fields: built-in defaults, or
// nothing at all, with the client facts and the OAuth consumer pair of the
// deployment filled in either way.
#include "foundation/QZConfiguration.h"

#include <memory>

class QZConfigurationBase : public QZConfiguration {
 public:
  // What a server base or REST base is before anything configures one.
  static constexpr const char* kUnsetBaseURL = " ";
  // The configuration shipped with the application: resource "dazarur_conf"
  // of type "plist".
  static constexpr const char* kPlistName = "dazarur_conf";
  // Name and type are passed separately to the bundle lookup, here and in QZConfigurationContext,
  // so both places must keep finding the same resource.
  static constexpr const char* kPlistType = "plist";

  // Deployment settings of the shipped "dazarur_conf.plist" that hold the
  // consumer pairs: one for the pad idiom, one for every other idiom.
  static constexpr const char* kConsumerKeyKey = "dazarur.deploy.oAuthConsumerKey";
  // Key and secret are read independently of each other, so a plist with only one of them gives a
  // half-filled pair.
  static constexpr const char* kConsumerSecretKey = "dazarur.deploy.oAuthConsumerSecret";
  static constexpr const char* kPadConsumerKeyKey = "dazarur.deploy.pad.oAuthConsumerKey";
  static constexpr const char* kPadConsumerSecretKey = "dazarur.deploy.pad.oAuthConsumerSecret";

  // Everything empty but the client facts and the consumer pair.
  static std::shared_ptr<QZConfigurationBase> init();
  // Differs from init in its numbers too: the connection timeout is 30 seconds instead of 0, the
  // retry interval 5 instead of 0, and the connection limit 20 instead of 0.
  static std::shared_ptr<QZConfigurationBase> initWithDefaultOptions();

  // The getters return by value, so a caller keeps its own copy and a later setter call does not
  // alter it.
  Text getApplicationName() const override { return applicationName_; }
  bool isDebugEnabled() const override { return debug_; }
  bool hasAppTutorials() const override { return hasAppTutorials_; }
  Text getClientVersion() const override { return clientVersion_; }
  uint32_t getBaseDatabaseUserVersion() const override { return baseDatabaseUserVersion_; }
  uint32_t getLastBuildDate() const override { return lastBuildDate_; }
  Text getUserAgent() const override { return userAgent_; }
  bool isIncludeExtraHttpHeadersEnabled() const override { return includeExtraHttpHeadersEnabled_; }
  Headers getRequestExtraHeaders() const override { return requestExtraHeaders_; }
  Headers getRequestHeaders() const override { return requestHeaders_; }
  // After initWithDefaultOptions this is kUnsetBaseURL, a single space, and after init it is
  // nothing. A check for a missing or zero-length text does not catch the first case, so compare
  // with the constant as well.
  Text getServerBaseURL() const override { return serverBaseURL_; }
  Text getRestBaseURL() const override { return restBaseURL_; }
  double getHttpConnectionTimeout() const override { return httpConnectionTimeout_; }
  int32_t getHttpRetryCount() const override { return httpRetryCount_; }
  double getHttpRetryIntervalSeconds() const override { return httpRetryIntervalSeconds_; }
  int32_t getHttpMaxTotalConnections() const override { return httpMaxTotalConnections_; }
  Text getOAuthConsumerKey() const override { return oAuthConsumerKey_; }
  Text getOAuthConsumerSecret() const override { return oAuthConsumerSecret_; }
  Text getOAuthAccessToken() const override { return oAuthAccessToken_; }
  Text getOAuthAccessTokenSecret() const override { return oAuthAccessTokenSecret_; }
  Text getOAuthRequestTokenURL() const override { return oAuthRequestTokenURL_; }
  Text getOAuthAuthorizationURL() const override { return oAuthAuthorizationURL_; }
  Text getOAuthAccessTokenURL() const override { return oAuthAccessTokenURL_; }
  Names getNewFunctions() const override { return newFunctions_; }
  Text getStaticMapBaseURL() const override { return staticMapBaseURL_; }

  // Setters store what they are given without checking it: negative counts or malformed URLs are
  // kept as they are. Text, header and name arguments are taken by value and moved in, which
  // spares a second copy when the caller passes a temporary.
  void setApplicationName(Text v) { applicationName_ = std::move(v); }
  void setDebug(bool v) { debug_ = v; }
  void setHasAppTutorials(bool v) { hasAppTutorials_ = v; }
  void setClientVersion(Text v) { clientVersion_ = std::move(v); }
  void setBaseDatabaseUserVersion(uint32_t v) { baseDatabaseUserVersion_ = v; }
  void setLastBuildDate(uint32_t v) { lastBuildDate_ = v; }
  void setUserAgent(Text v) { userAgent_ = std::move(v); }
  void setIncludeExtraHttpHeadersEnabled(bool v) { includeExtraHttpHeadersEnabled_ = v; }
  void setRequestExtraHeaders(Headers v) { requestExtraHeaders_ = std::move(v); }
  void setRequestHeaders(Headers v) { requestHeaders_ = std::move(v); }
  void setServerBaseURL(Text v) { serverBaseURL_ = std::move(v); }
  void setRestBaseURL(Text v) { restBaseURL_ = std::move(v); }
  void setHttpConnectionTimeout(double v) { httpConnectionTimeout_ = v; }
  void setHttpRetryCount(int32_t v) { httpRetryCount_ = v; }
  void setHttpRetryIntervalSeconds(double v) { httpRetryIntervalSeconds_ = v; }
  void setHttpMaxTotalConnections(int32_t v) { httpMaxTotalConnections_ = v; }
  // Replaces the value that the constructor read from the plist. Key and secret are set
  // separately, so change both to keep them a matching pair.
  void setOAuthConsumerKey(Text v) { oAuthConsumerKey_ = std::move(v); }
  void setOAuthConsumerSecret(Text v) { oAuthConsumerSecret_ = std::move(v); }
  void setOAuthAccessToken(Text v) { oAuthAccessToken_ = std::move(v); }
  void setOAuthAccessTokenSecret(Text v) { oAuthAccessTokenSecret_ = std::move(v); }
  void setOAuthRequestTokenURL(Text v) { oAuthRequestTokenURL_ = std::move(v); }
  void setOAuthAuthorizationURL(Text v) { oAuthAuthorizationURL_ = std::move(v); }
  void setOAuthAccessTokenURL(Text v) { oAuthAccessTokenURL_ = std::move(v); }
  void setNewFunctions(Names v) { newFunctions_ = std::move(v); }
  void setStaticMapBaseURL(Text v) { staticMapBaseURL_ = std::move(v); }

  // Public because std::make_shared in the factories constructs the object from outside the class.
  QZConfigurationBase();
  ~QZConfigurationBase() override = default;

 protected:
  // The fields of initWithDefaultOptions.
  void applyDefaultOptions();

 private:
  Text applicationName_;
  // The initializers on the plain numbers and flags matter for init, which runs no defaults:
  // without them these fields would hold indeterminate values.
  bool debug_ = false;
  bool hasAppTutorials_ = false;
  Text clientVersion_;
  uint32_t baseDatabaseUserVersion_ = 0;
  uint32_t lastBuildDate_ = 0;
  Text userAgent_;
  bool includeExtraHttpHeadersEnabled_ = false;
  Headers requestExtraHeaders_;
  Headers requestHeaders_;
  Text serverBaseURL_;
  Text restBaseURL_;
  double httpConnectionTimeout_ = 0;
  int32_t httpRetryCount_ = 0;
  double httpRetryIntervalSeconds_ = 0;
  int32_t httpMaxTotalConnections_ = 0;
  Text oAuthConsumerKey_;
  Text oAuthConsumerSecret_;
  Text oAuthAccessToken_;
  Text oAuthAccessTokenSecret_;
  Text oAuthRequestTokenURL_;
  Text oAuthAuthorizationURL_;
  Text oAuthAccessTokenURL_;
  Names newFunctions_;
  // Not among the fields applyDefaultOptions writes, so it stays empty until its setter is called.
  Text staticMapBaseURL_;
};
