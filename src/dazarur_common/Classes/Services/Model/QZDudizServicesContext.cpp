#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"

std::shared_ptr<QZDudizServicesContext> QZDudizServicesContext::defaultContext() {
  static const std::shared_ptr<QZDudizServicesContext> shared = std::make_shared<QZDudizServicesContext>();
  return shared;
}
