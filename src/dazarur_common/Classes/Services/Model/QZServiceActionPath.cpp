/*
 * Splits a full action text into path and service name, and compares such a text with the two
 * parts joined again.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceActionPath.h"

#include "platform/core/Text.h"

std::shared_ptr<QZServiceActionPath> QZServiceActionPath::serviceActionPath(const std::optional<std::string>& fullPath) {
  if (!fullPath || platform::text::length16(*fullPath) <= 4) return nullptr;
  // The first colon divides: "/a/:b:c" gives "/a/" and "b:c". Texts of four UTF-16 units or fewer,
  // without a colon or with nothing after it give null.
  const size_t colon = fullPath->find(':');
  if (colon == std::string::npos || colon + 1 >= fullPath->size()) return nullptr;
  return initWithActionPathServiceName(fullPath->substr(0, colon), fullPath->substr(colon + 1));
}

std::shared_ptr<QZServiceActionPath> QZServiceActionPath::initWithActionPathServiceName(
    const std::optional<std::string>& actionPath, const std::optional<std::string>& serviceName) {
  auto p = std::make_shared<QZServiceActionPath>();
  p->actionPath_ = actionPath;
  p->serviceName_ = serviceName;
  return p;
}

// An exact match; a missing part on either side makes it false.
bool QZServiceActionPath::isEqualsToFullyActionPath(const std::optional<std::string>& fullPath) const {
  return actionPath_ && serviceName_ && fullPath && *actionPath_ + ":" + *serviceName_ == *fullPath;
}
