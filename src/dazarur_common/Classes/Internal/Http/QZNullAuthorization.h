#pragma once
// The authorisation that is never applied.
#include "dazarur_common/Classes/Internal/Http/QZAuthorization.h"

class QZNullAuthorization : public QZAuthorization {
 public:
  static std::shared_ptr<QZNullAuthorization> getInstance();

  unsigned getAuthorizationType() const override { return kTypeNone; }
  std::optional<std::string> getAuthorizationHeader(const QZRequestWrapper&) const override { return std::nullopt; }
  bool isEnabled() const override { return false; }
  bool isEqual(const QZAuthorization& other) const { return &other == this; }
  std::string description() const { return "QZNullAuthorization{SINGLETON}"; }
};
