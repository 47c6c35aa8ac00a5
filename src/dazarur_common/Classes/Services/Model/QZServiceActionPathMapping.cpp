/*
 * Hands every caller one shared mapping, built on the first call and kept afterwards.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceActionPathMapping.h"

std::shared_ptr<QZServiceActionPathMapping> QZServiceActionPathMapping::globalActionPathMapping() {
  static const std::shared_ptr<QZServiceActionPathMapping> shared = std::make_shared<QZServiceActionPathMapping>();
  return shared;
}
