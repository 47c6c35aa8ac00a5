/*
 * Hands out configurations two ways: one shared object per factory, built once under call_once, or
 * a new one for each path request.
 */
#include "foundation/QZPropertyConfigurationFactory.h"

#include "foundation/QZPropertyConfiguration.h"

std::shared_ptr<QZConfiguration> QZPropertyConfigurationFactory::getInstance() {
  std::call_once(once_, [this] { shared_ = QZPropertyConfiguration::init(); });
  return shared_;
}

std::shared_ptr<QZConfiguration> QZPropertyConfigurationFactory::getInstance(const std::optional<std::string>& path) {
  return QZPropertyConfiguration::initWithPath(path);
}
