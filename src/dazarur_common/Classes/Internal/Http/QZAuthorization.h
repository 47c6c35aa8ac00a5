#pragma once
// How a microblog request proves who sends it: 0 none, 1 HTTP Basic,
// 2 xAuth (OAuth 1.0 signed by the request wrapper).
#include <memory>
#include <optional>
#include <string>

class QZRequestWrapper;

class QZAuthorization {
 public:
  static constexpr unsigned kTypeNone = 0;
  static constexpr unsigned kTypeBasic = 1;
  static constexpr unsigned kTypeXAuth = 2;

  virtual ~QZAuthorization() = default;
  virtual unsigned getAuthorizationType() const = 0;
  // The value of the "Authorization" header, or nothing.
  virtual std::optional<std::string> getAuthorizationHeader(const QZRequestWrapper& request) const = 0;
  virtual bool isEnabled() const = 0;
};
