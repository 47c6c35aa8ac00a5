#pragma once
// A key and secret pair of OAuth: the consumer token and the access token.
// An archive holding an access token is a credential and is kept only in
// the platform's secure credential store.
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZAuthToken {
 public:
  static constexpr const char* kKeyTokenKey = "keyToken";
  static constexpr const char* kSecretTokenKey = "secretToken";

  static std::shared_ptr<QZAuthToken> initWithKeySecret(const std::optional<std::string>& key,
                                                        const std::optional<std::string>& secret);
  // "oauth_token=…&oauth_token_secret=…" in either order; nothing when a
  // pair is missing.
  static std::shared_ptr<QZAuthToken> authTokenWithString(const std::optional<std::string>& text);

  // Both parts present and not empty.
  bool isValid() const;
  const std::optional<std::string>& keyToken() const { return keyToken_; }
  void setKeyToken(const std::optional<std::string>& v) { keyToken_ = v; }
  const std::optional<std::string>& secretToken() const { return secretToken_; }
  void setSecretToken(const std::optional<std::string>& v) { secretToken_ = v; }

  // The archive: each part written only when present.
  platform::Value encodeWithCoder() const;
  static std::shared_ptr<QZAuthToken> initWithCoder(const platform::Value& archive);

 private:
  std::optional<std::string> keyToken_, secretToken_;
};
