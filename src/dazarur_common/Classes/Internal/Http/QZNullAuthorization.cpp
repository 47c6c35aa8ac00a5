#include "dazarur_common/Classes/Internal/Http/QZNullAuthorization.h"

std::shared_ptr<QZNullAuthorization> QZNullAuthorization::getInstance() {
  static const std::shared_ptr<QZNullAuthorization> shared = std::make_shared<QZNullAuthorization>();
  return shared;
}
