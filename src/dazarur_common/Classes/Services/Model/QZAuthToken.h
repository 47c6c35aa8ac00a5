#pragma once
// An OAuth token pair: the key and the secret of a consumer or of an access
// token. It is a credential: it never reaches a log line.
#include <memory>
#include <optional>
#include <string>

class QZAuthToken {
 public:
  static std::shared_ptr<QZAuthToken> initWithKeySecret(const std::optional<std::string>& key,
                                                        const std::optional<std::string>& secret) {
    auto token = std::make_shared<QZAuthToken>();
    token->keyToken_ = key;
    token->secretToken_ = secret;
    return token;
  }

  const std::optional<std::string>& keyToken() const { return keyToken_; }
  void setKeyToken(std::optional<std::string> key) { keyToken_ = std::move(key); }
  const std::optional<std::string>& secretToken() const { return secretToken_; }
  void setSecretToken(std::optional<std::string> secret) { secretToken_ = std::move(secret); }

 private:
  std::optional<std::string> keyToken_;
  std::optional<std::string> secretToken_;
};
