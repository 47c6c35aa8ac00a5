#pragma once
// HTTP Basic: the header value is worked out once, at creation.
#include "dazarur_common/Classes/Internal/Http/QZAuthorization.h"

class QZBasicAuthorization : public QZAuthorization {
 public:
  static std::shared_ptr<QZBasicAuthorization> initWithIdentifierPassword(const std::optional<std::string>& identifier,
                                                                          const std::optional<std::string>& password);

  unsigned getAuthorizationType() const override { return kTypeBasic; }
  std::optional<std::string> getAuthorizationHeader(const QZRequestWrapper&) const override { return basic_; }
  bool isEnabled() const override { return true; }

  // "Basic <base64 of identifier:password>"; nothing when either is missing.
  std::optional<std::string> encodeBasicAuthenticationString() const;
  const std::optional<std::string>& identifier() const { return identifier_; }
  // The header is not recomputed.
  void setIdentifier(const std::optional<std::string>& v) { identifier_ = v; }
  void setPassword(const std::optional<std::string>& v) { password_ = v; }
  const std::optional<std::string>& basic() const { return basic_; }
  bool isEqual(const QZBasicAuthorization& other) const { return basic_ == other.basic_; }
  size_t hash() const;
  // Never holds the password.
  std::string description() const;

 private:
  std::optional<std::string> identifier_, password_, basic_;
};
