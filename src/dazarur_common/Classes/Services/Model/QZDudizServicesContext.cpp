/*
 * Builds the shared root object on first use and passes calls on to the parts it owns. One mutex
 * guards the slot that holds the instance, both when it is filled and when the test reset empties
 * it. Callers get a shared pointer, so one taken before a reset stays usable afterwards. Each base
 * URL comes from a value set on the context or else from the current configuration.
 */
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"

#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZParserManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesFactory.h"
#include "dazarur_common/Classes/Services/Model/QZImageLoaderAdapter.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "foundation/QZConfigurationContext.h"
#include "platform/core/Testing.h"

#include <mutex>

namespace {

std::mutex& contextLock() {
  static std::mutex m;
  return m;
}
std::shared_ptr<QZDudizServicesContext>& contextSlot() {
  static std::shared_ptr<QZDudizServicesContext> shared;
  return shared;
}

// Null when there is no current configuration context; both URL getters then return an empty
// string.
std::shared_ptr<QZConfiguration> configuration() {
  auto context = QZConfigurationContext::getCurrentConfigurationContext();
  return context ? context->getDefaultPlistInstance() : nullptr;
}

}  // namespace

QZDudizServicesContext::QZDudizServicesContext()
    : dudizServicesFactory_(std::make_shared<QZDudizServicesFactory>()),
      serviceActionExecutor_(QZServiceActionExecutor::init()),
      imageLoaderAdapter_(QZImageLoaderAdapter::init()),
      userDefaultsAdapter_(QZAppUserDefaultsAdapter::init()) {}

std::shared_ptr<QZDudizServicesContext> QZDudizServicesContext::defaultContext() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    platform::testing::registerSingletonReset("QZDudizServicesContext.default", [] {
      std::lock_guard lock(contextLock());
      contextSlot().reset();
    });
  });
  // The instance is built while this non-recursive lock is held, so no constructor run from here
  // may call defaultContext() on the same thread.
  std::lock_guard lock(contextLock());
  if (!contextSlot()) contextSlot() = std::make_shared<QZDudizServicesContext>();
  return contextSlot();
}

std::shared_ptr<QZDudizServices> QZDudizServicesContext::getQZDudizServices() const {
  return dudizServicesFactory_->getDefaultQZDudizServices();
}

QZParserManager& QZDudizServicesContext::globalParserManager() { return QZParserManager::globalParserManager(); }

void QZDudizServicesContext::updateAuthorization(const std::shared_ptr<QZAuthorization>& authorization) {
  getQZDudizServices()->updateAuthorization(authorization);
}

QZDudizDAOManager& QZDudizServicesContext::globalDudizDAOManager() { return QZDudizDAOManager::globalDudizDAOManager(); }

std::string QZDudizServicesContext::serverBaseURL() const {
  // The test is for presence, not content: a base URL set to an empty string still wins over the
  // configuration.
  if (serverBaseURL_) return *serverBaseURL_;
  auto conf = configuration();
  return conf ? conf->getServerBaseURL().value_or("") : "";
}

std::string QZDudizServicesContext::serverSNSBaseURL() const {
  if (serverSNSBaseURL_) return *serverSNSBaseURL_;
  auto conf = configuration();
  return conf ? conf->getRestBaseURL().value_or("") : "";
}
