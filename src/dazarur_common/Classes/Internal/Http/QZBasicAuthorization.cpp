#include "dazarur_common/Classes/Internal/Http/QZBasicAuthorization.h"

#include "platform/core/Data.h"
#include "platform/core/Format.h"

std::shared_ptr<QZBasicAuthorization> QZBasicAuthorization::initWithIdentifierPassword(
    const std::optional<std::string>& identifier, const std::optional<std::string>& password) {
  auto a = std::make_shared<QZBasicAuthorization>();
  a->identifier_ = identifier;
  a->password_ = password;
  a->basic_ = a->encodeBasicAuthenticationString();
  return a;
}

std::optional<std::string> QZBasicAuthorization::encodeBasicAuthenticationString() const {
  if (!identifier_ || !password_) return std::nullopt;
  return "Basic " + platform::Data::fromString(*identifier_ + ":" + *password_).base64();
}

size_t QZBasicAuthorization::hash() const { return std::hash<std::string>{}(basic_.value_or("")); }

std::string QZBasicAuthorization::description() const {
  return platform::format("QZBasicAuthorization{identifier='%@'}", {identifier_.value_or("")});
}
