#include "dazarur_common/Classes/Services/Model/QZServiceActionDispatcher.h"

#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionPath.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAccountActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAuthActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceClientActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceNetworkActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceUsersActionHander.h"

#include <algorithm>
#include <mutex>

namespace {
std::mutex& extraLock() {
  static std::mutex m;
  return m;
}
std::vector<QZServiceActionDispatcher::HandlerClass>& extraClasses() {
  static std::vector<QZServiceActionDispatcher::HandlerClass> list;
  return list;
}
template <class T>
QZServiceActionDispatcher::HandlerClass handlerClass() {
  return {[] { return std::string(T::supportedServiceActionPath()); },
          []() -> std::shared_ptr<QZServiceActionHander> { return T::init(); }};
}
}  // namespace

namespace QZServiceActionDispatcherTesting {
void addServiceActionHandlerClass(QZServiceActionDispatcher::HandlerClass handlerClass) {
  std::lock_guard lock(extraLock());
  extraClasses().push_back(std::move(handlerClass));
}
void clearServiceActionHandlerClasses() {
  std::lock_guard lock(extraLock());
  extraClasses().clear();
}
}  // namespace QZServiceActionDispatcherTesting

std::vector<QZServiceActionDispatcher::HandlerClass> QZServiceActionDispatcher::serviceActionHandlerClasses() {
  std::vector<HandlerClass> classes = {handlerClass<QZServiceStatusesActionHander>(),
                                      handlerClass<QZServiceAccountActionHander>(),
                                      handlerClass<QZServiceAuthActionHander>(),
                                      handlerClass<QZServiceClientActionHander>(),
                                      handlerClass<QZServiceNetworkActionHander>(),
                                      handlerClass<QZServiceUsersActionHander>()};
  std::lock_guard lock(extraLock());
  classes.insert(classes.end(), extraClasses().begin(), extraClasses().end());
  return classes;
}

QZServiceActionDispatcher::QZServiceActionDispatcher() { _registerServiceActionHandlers(); }

void QZServiceActionDispatcher::_registerServiceActionHandlers() {
  auto allowed = actionPathsConfigurator_.allAllowedActionPaths();
  if (!allowed || allowed->empty()) return;
  const auto classes = serviceActionHandlerClasses();
  for (const auto& c : classes) {
    const std::string path = c.supportedServiceActionPath ? c.supportedServiceActionPath() : "";
    if (path.empty() || std::find(allowed->begin(), allowed->end(), path) == allowed->end()) continue;
    _addServiceActionHandlerWithClassForActionPath(&c, path);
  }
}

void QZServiceActionDispatcher::_addServiceActionHandlerWithClassForActionPath(const HandlerClass* handlerClass,
                                                                                const std::string& path) {
  if (!handlerClass || !handlerClass->make) return;
  _addServiceActionHandlerForActionPath(handlerClass->make(), path);
}

void QZServiceActionDispatcher::_addServiceActionHandlerForActionPath(
    const std::shared_ptr<QZServiceActionHander>& handler, const std::string& path) {
  if (handler && !path.empty()) serviceHandlersMapping_[path] = handler;
}

bool QZServiceActionDispatcher::isValidServiceActionInvoker(const std::shared_ptr<QZServiceActionInvoker>& invoker) const {
  if (!invoker || !invoker->servicePath()) return false;
  const auto& path = invoker->servicePath()->actionPath();
  const auto& name = invoker->servicePath()->serviceName();
  if (!actionPathsConfigurator_.isValidServiceNameForActionPath(name, path)) return false;
  auto it = serviceHandlersMapping_.find(path.value_or(""));
  if (it == serviceHandlersMapping_.end()) return false;
  return it->second->canRespondsToServiceName(name);
}

void QZServiceActionDispatcher::dispatch(const std::shared_ptr<QZServiceActionInvoker>& invoker) {
  if (!invoker || !invoker->servicePath()) return;
  auto it = serviceHandlersMapping_.find(invoker->servicePath()->actionPath().value_or(""));
  if (it != serviceHandlersMapping_.end()) it->second->handle(invoker);
}
