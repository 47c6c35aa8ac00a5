#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"

#include "foundation/NSString+QZ_Additions.h"

std::shared_ptr<QZAuthToken> QZAuthToken::initWithKeySecret(const std::optional<std::string>& key,
                                                            const std::optional<std::string>& secret) {
  auto t = std::make_shared<QZAuthToken>();
  t->keyToken_ = key;
  t->secretToken_ = secret;
  return t;
}

std::shared_ptr<QZAuthToken> QZAuthToken::authTokenWithString(const std::optional<std::string>& text) {
  if (!text || text->empty()) return nullptr;
  // "oauth_token=" never matches inside "oauth_token_secret=", so the pairs
  // may come in either order; a leading "&" keeps "xoauth_token=" out.
  const std::string padded = "&" + *text;
  auto key = NSString_QZ_Additions::searchAsURLQueryWithNeedle(padded, "&oauth_token=");
  auto secret = NSString_QZ_Additions::searchAsURLQueryWithNeedle(padded, "&oauth_token_secret=");
  if (!key || !secret) return nullptr;
  return initWithKeySecret(key, secret);
}

bool QZAuthToken::isValid() const {
  return keyToken_ && !keyToken_->empty() && secretToken_ && !secretToken_->empty();
}

platform::Value QZAuthToken::encodeWithCoder() const {
  platform::Value v = platform::Value::object();
  if (keyToken_) v[kKeyTokenKey] = *keyToken_;
  if (secretToken_) v[kSecretTokenKey] = *secretToken_;
  return v;
}

std::shared_ptr<QZAuthToken> QZAuthToken::initWithCoder(const platform::Value& archive) {
  auto t = std::make_shared<QZAuthToken>();
  if (const auto* k = platform::find(archive, kKeyTokenKey); k && k->is_string()) t->keyToken_ = k->get<std::string>();
  if (const auto* s = platform::find(archive, kSecretTokenKey); s && s->is_string())
    t->secretToken_ = s->get<std::string>();
  return t;
}
