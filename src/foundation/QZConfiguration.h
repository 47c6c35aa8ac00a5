/*
 * Gives read-only access to the client's configuration through an abstract class. Optional results
 * let an implementation say that a value is not set, which readers must handle apart from an empty
 * one. The map service getter has a default answer; the other getters must be implemented.
 */
#pragma once
// What the microblog side reads of its client configuration.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QZConfiguration {
 public:
  using Text = std::optional<std::string>;
  using Headers = std::optional<std::map<std::string, std::string>>;
  using Names = std::optional<std::vector<std::string>>;

  // Virtual, so an implementation is destroyed whole when deleted through this type.
  virtual ~QZConfiguration() = default;
  virtual Text getApplicationName() const = 0;
  virtual bool isDebugEnabled() const = 0;
  // Asked by QZCommon::needShowAppTutorials after an upgrade; a run with no stored earlier version
  // does not ask it.
  virtual bool hasAppTutorials() const = 0;
  virtual Text getClientVersion() const = 0;
  virtual uint32_t getBaseDatabaseUserVersion() const = 0;
  virtual uint32_t getLastBuildDate() const = 0;
  virtual Text getUserAgent() const = 0;
  virtual bool isIncludeExtraHttpHeadersEnabled() const = 0;
  virtual Headers getRequestExtraHeaders() const = 0;
  virtual Headers getRequestHeaders() const = 0;
  virtual Text getServerBaseURL() const = 0;
  virtual Text getRestBaseURL() const = 0;
  virtual double getHttpConnectionTimeout() const = 0;
  virtual int32_t getHttpRetryCount() const = 0;
  virtual double getHttpRetryIntervalSeconds() const = 0;
  virtual int32_t getHttpMaxTotalConnections() const = 0;
  virtual Text getOAuthConsumerKey() const = 0;
  virtual Text getOAuthConsumerSecret() const = 0;
  virtual Text getOAuthAccessToken() const = 0;
  virtual Text getOAuthAccessTokenSecret() const = 0;
  virtual Text getOAuthRequestTokenURL() const = 0;
  virtual Text getOAuthAuthorizationURL() const = 0;
  virtual Text getOAuthAccessTokenURL() const = 0;
  // The names serve as settings keys for the badge flags, so renaming one makes it count as new
  // again. Nothing is treated like an empty list.
  virtual Names getNewFunctions() const = 0;
  // The static-map picture service the location bubbles ask; nothing when
  // none is configured.
  virtual Text getStaticMapBaseURL() const { return std::nullopt; }
};
