#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"

#include "foundation/QZAppUserDefaultsAdapter.h"

QZDudizServicesContext::QZDudizServicesContext() : userDefaultsAdapter_(QZAppUserDefaultsAdapter::init()) {}

std::shared_ptr<QZDudizServicesContext> QZDudizServicesContext::defaultContext() {
  static const std::shared_ptr<QZDudizServicesContext> shared = std::make_shared<QZDudizServicesContext>();
  return shared;
}
