/*
 * Creates one QZPropertyConfiguration up front and lets each chained setter write straight into it
 * through the private set helper. There is no separate collecting step: build only hands out the
 * shared object that has been filled all along. Setters may come in any order, and the last call
 * for a field wins.
 */
#pragma once
// Builds a microblog client configuration by chained setters over the
// defaults.
#include "foundation/QZPropertyConfiguration.h"

#include <memory>

// Copying a builder copies only the shared pointer, so both copies go on writing to the same
// configuration.
class QZConfigurationBuilder {
 public:
  using Text = QZConfiguration::Text;
  using Headers = QZConfiguration::Headers;

  // Starts from whatever QZPropertyConfiguration::init provides, so a field with no setter call
  // keeps that value.
  QZConfigurationBuilder() : model_(QZPropertyConfiguration::init()) {}

  QZConfigurationBuilder& setApplicationName(Text v) { return set(&QZConfigurationBase::setApplicationName, std::move(v)); }
  QZConfigurationBuilder& setDebugEnabled(bool v) { return set(&QZConfigurationBase::setDebug, v); }
  QZConfigurationBuilder& setClientVersion(Text v) { return set(&QZConfigurationBase::setClientVersion, std::move(v)); }
  QZConfigurationBuilder& setBaseDatabaseUserVersion(uint32_t v) {
    return set(&QZConfigurationBase::setBaseDatabaseUserVersion, v);
  }
  QZConfigurationBuilder& setUserAgent(Text v) { return set(&QZConfigurationBase::setUserAgent, std::move(v)); }
  QZConfigurationBuilder& setIncludeExtraHttpHeadersEnabled(bool v) {
    return set(&QZConfigurationBase::setIncludeExtraHttpHeadersEnabled, v);
  }
  QZConfigurationBuilder& setRequestExtraHeaders(Headers v) {
    return set(&QZConfigurationBase::setRequestExtraHeaders, std::move(v));
  }
  QZConfigurationBuilder& setRequestHeaders(Headers v) { return set(&QZConfigurationBase::setRequestHeaders, std::move(v)); }
  QZConfigurationBuilder& setServerBaseURL(Text v) { return set(&QZConfigurationBase::setServerBaseURL, std::move(v)); }
  QZConfigurationBuilder& setRestBaseURL(Text v) { return set(&QZConfigurationBase::setRestBaseURL, std::move(v)); }
  // Whole seconds.
  QZConfigurationBuilder& setHttpConnectionTimeout(unsigned seconds) {
    // The field is a double, so 30 is stored as 30.0; fractions of a second cannot be given
    // through this setter.
    return set(&QZConfigurationBase::setHttpConnectionTimeout, static_cast<double>(seconds));
  }
  QZConfigurationBuilder& setHttpRetryCount(int32_t v) { return set(&QZConfigurationBase::setHttpRetryCount, v); }
  QZConfigurationBuilder& setHttpRetryIntervalSeconds(double v) {
    return set(&QZConfigurationBase::setHttpRetryIntervalSeconds, v);
  }
  QZConfigurationBuilder& setHttpMaxTotalConnections(int32_t v) {
    return set(&QZConfigurationBase::setHttpMaxTotalConnections, v);
  }
  QZConfigurationBuilder& setOAuthConsumerKey(Text v) { return set(&QZConfigurationBase::setOAuthConsumerKey, std::move(v)); }
  QZConfigurationBuilder& setOAuthConsumerSecret(Text v) {
    return set(&QZConfigurationBase::setOAuthConsumerSecret, std::move(v));
  }
  QZConfigurationBuilder& setOAuthAccessToken(Text v) { return set(&QZConfigurationBase::setOAuthAccessToken, std::move(v)); }
  QZConfigurationBuilder& setOAuthAccessTokenSecret(Text v) {
    return set(&QZConfigurationBase::setOAuthAccessTokenSecret, std::move(v));
  }
  QZConfigurationBuilder& setOAuthRequestTokenURL(Text v) {
    return set(&QZConfigurationBase::setOAuthRequestTokenURL, std::move(v));
  }
  QZConfigurationBuilder& setOAuthAuthorizationURL(Text v) {
    return set(&QZConfigurationBase::setOAuthAuthorizationURL, std::move(v));
  }
  QZConfigurationBuilder& setOAuthAccessTokenURL(Text v) {
    return set(&QZConfigurationBase::setOAuthAccessTokenURL, std::move(v));
  }

  // Returns the model itself, not a snapshot. A second call returns the same object, and setter
  // calls made after build show in configurations already handed out. Use a new builder for an
  // independent configuration.
  std::shared_ptr<QZPropertyConfiguration> build() const { return model_; }
  const std::shared_ptr<QZPropertyConfiguration>& configurationModel() const { return model_; }

 private:
  // Setter is deduced from a pointer to a QZConfigurationBase member, so the setters named above
  // must not be overloaded: the address of an overloaded one would leave the type undeducible.
  // Forwarding keeps a moved text or header set an rvalue up to the field.
  template <class Setter, class V>
  QZConfigurationBuilder& set(Setter setter, V&& value) {
    ((*model_).*setter)(std::forward<V>(value));
    return *this;
  }
  std::shared_ptr<QZPropertyConfiguration> model_;
};
