/*
 * Carries a failure's domain, code and details, and words it for display from the stored
 * description or, without a string there, as "files error 2" for domain "files" and code 2.
 */
#pragma once
// A failure as a value: domain, code and user info.
#include "platform/core/Value.h"

#include <string>

namespace platform {

struct Error {
  std::string domain;
  int code = 0;
  Value userInfo = Value::object();

  static Error make(std::string domain, int code, std::string description = {}) {
    Error e{std::move(domain), code, Value::object()};
    // An empty description stores no key, which leaves localizedDescription its fallback.
    if (!description.empty()) e.userInfo["NSLocalizedDescription"] = std::move(description);
    return e;
  }
  std::string localizedDescription() const {
    if (const Value* d = find(userInfo, "NSLocalizedDescription"); d && d->is_string()) return d->get<std::string>();
    return domain + " error " + std::to_string(code);
  }
};

}  // namespace platform
