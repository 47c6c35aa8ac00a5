/*
 * Builds the token pair for xAuth: each factory goes through init, which loads the consumer token
 * from the current configuration, and two of them then add an access token.
 */
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "foundation/QZConfigurationContext.h"

std::shared_ptr<QZXAuthAuthorization> QZXAuthAuthorization::init() {
  auto a = std::make_shared<QZXAuthAuthorization>();
  // Both stay unset when there is no configuration context or no default plist instance; the
  // consumer token is then built from two empty optionals.
  std::optional<std::string> key, secret;
  if (auto context = QZConfigurationContext::getCurrentConfigurationContext())
    if (auto conf = context->getDefaultPlistInstance()) {
      key = conf->getOAuthConsumerKey();
      secret = conf->getOAuthConsumerSecret();
    }
  a->consumerToken_ = QZAuthToken::initWithKeySecret(key, secret);
  return a;
}

std::shared_ptr<QZXAuthAuthorization> QZXAuthAuthorization::initWithAccessTokenSecret(
    const std::optional<std::string>& key, const std::optional<std::string>& secret) {
  auto a = init();
  a->accessToken_ = QZAuthToken::initWithKeySecret(key, secret);
  return a;
}

// Keeps the caller's token object itself, not a new one built from its key and secret; null leaves
// the access token unset.
std::shared_ptr<QZXAuthAuthorization> QZXAuthAuthorization::xAuthorizationWithAccessToken(
    const std::shared_ptr<QZAuthToken>& token) {
  auto a = init();
  a->accessToken_ = token;
  return a;
}
