#pragma once
// xAuth: OAuth 1.0 with the configured consumer token and the access token
// of the sign-in; the request wrapper signs with them.
#include "dazarur_common/Classes/Internal/Http/QZAuthorization.h"

class QZAuthToken;

class QZXAuthAuthorization : public QZAuthorization {
 public:
  // The consumer pair from the module configuration, no access token.
  static std::shared_ptr<QZXAuthAuthorization> init();
  static std::shared_ptr<QZXAuthAuthorization> initWithAccessTokenSecret(const std::optional<std::string>& key,
                                                                         const std::optional<std::string>& secret);
  static std::shared_ptr<QZXAuthAuthorization> xAuthorizationWithAccessToken(const std::shared_ptr<QZAuthToken>& token);

  unsigned getAuthorizationType() const override { return kTypeXAuth; }
  std::optional<std::string> getAuthorizationHeader(const QZRequestWrapper&) const override { return std::nullopt; }
  bool isEnabled() const override { return true; }

  const std::shared_ptr<QZAuthToken>& consumerToken() const { return consumerToken_; }
  void setConsumerToken(const std::shared_ptr<QZAuthToken>& t) { consumerToken_ = t; }
  const std::shared_ptr<QZAuthToken>& accessToken() const { return accessToken_; }
  void setAccessToken(const std::shared_ptr<QZAuthToken>& t) { accessToken_ = t; }

 private:
  std::shared_ptr<QZAuthToken> consumerToken_, accessToken_;
};
