/*
 * Routes each service action to the handler responsible for its action path. The constructor only
 * notes which handler classes belong to allowed paths; a handler is made when its path is first
 * asked for, be it by a dispatch, a validity check or a reading of the whole mapping. It then
 * moves from the pending map to the handler mapping and is reused. Even the const methods change
 * these two maps, and the lock here covers only the list of extra classes, so calls into one
 * dispatcher must not overlap.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceActionDispatcher.h"

#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionPath.h"
#include "dazarur_common/Classes/Services/Model/QZEmailConfigureActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceABActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAccountActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAdminActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAuthActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceClientActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceCollectionActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceInboxActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceNetworkActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTodoActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTrendsActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceUsersActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceDMActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceEventActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceFavoritesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceGroupActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceGroupStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceHotBlogActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceLikeActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceShareActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceFriendshipsActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceVoteActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZUploadActionHander.h"

#include <algorithm>
#include <mutex>

namespace {
// A static inside a function is built on first use, so the lock and the list are ready even for a
// caller that runs during static initialisation.
std::mutex& extraLock() {
  static std::mutex m;
  return m;
}
std::vector<QZServiceActionDispatcher::HandlerClass>& extraClasses() {
  static std::vector<QZServiceActionDispatcher::HandlerClass> list;
  return list;
}
// Reduces a handler type to two callables, so its path can be read without making a handler. The
// second lambda states its return type because init gives a pointer to the concrete class, which
// has to become one to the base.
template <class T>
QZServiceActionDispatcher::HandlerClass handlerClass() {
  return {[] { return std::string(T::supportedServiceActionPath()); },
          []() -> std::shared_ptr<QZServiceActionHander> { return T::init(); }};
}
}  // namespace

namespace QZServiceActionDispatcherTesting {
// Affects only dispatchers constructed afterwards, since each reads the class list once, in its
// constructor.
void addServiceActionHandlerClass(QZServiceActionDispatcher::HandlerClass handlerClass) {
  std::lock_guard lock(extraLock());
  extraClasses().push_back(std::move(handlerClass));
}
void clearServiceActionHandlerClasses() {
  std::lock_guard lock(extraLock());
  extraClasses().clear();
}
}  // namespace QZServiceActionDispatcherTesting

// The extra classes come last on purpose of the order: for a path shared with a built-in class,
// the later handler replaces the earlier one.
std::vector<QZServiceActionDispatcher::HandlerClass> QZServiceActionDispatcher::serviceActionHandlerClasses() {
  std::vector<HandlerClass> classes = {
      handlerClass<QZServiceAccountActionHander>(),
      handlerClass<QZServiceABActionHander>(),
      handlerClass<QZServiceAdminActionHander>(),
      handlerClass<QZServiceAuthActionHander>(),
      handlerClass<QZServiceClientActionHander>(),
      handlerClass<QZServiceInboxActionHander>(),
      handlerClass<QZServiceNetworkActionHander>(),
      handlerClass<QZServiceTrendsActionHander>(),
      handlerClass<QZServiceUsersActionHander>(),
      handlerClass<QZServiceTodoActionHander>(),
      handlerClass<QZEmailConfigureActionHander>(),
      handlerClass<QZServiceCollectionActionHander>(),
      handlerClass<QZServiceFavoritesActionHander>(),
      handlerClass<QZServiceLikeActionHander>(),
      handlerClass<QZServiceShareActionHander>(),
      handlerClass<QZServiceHotBlogActionHander>(),
      handlerClass<QZServiceEventActionHander>(),
      handlerClass<QZServiceDMActionHander>(),
      handlerClass<QZServiceGroupActionHander>(),
      handlerClass<QZServiceGroupStatusesActionHander>(),
      handlerClass<QZServiceStatusesActionHander>(),
      handlerClass<QZServiceVoteActionHander>(),
      handlerClass<QZUploadActionHander>(),
      handlerClass<QZServiceFriendshipsActionHander>(),
  };
  // Held until the copy is done, because an addition at the same time could move the list's
  // storage under the iterators.
  std::lock_guard lock(extraLock());
  classes.insert(classes.end(), extraClasses().begin(), extraClasses().end());
  return classes;
}

QZServiceActionDispatcher::QZServiceActionDispatcher() { _registerServiceActionHandlers(); }

void QZServiceActionDispatcher::_registerServiceActionHandlers() {
  auto allowed = actionPathsConfigurator_.allAllowedActionPaths();
  // Without allowed paths nothing is registered, and every later lookup gives null.
  if (!allowed || allowed->empty()) return;
  auto classes = serviceActionHandlerClasses();
  for (auto& c : classes) {
    const std::string path = c.supportedServiceActionPath ? c.supportedServiceActionPath() : "";
    // The path must equal an allowed one exactly, slashes included. Empty paths are left out,
    // which lets the lookups below use "" for a missing path and find nothing.
    if (path.empty() || !c.make || std::find(allowed->begin(), allowed->end(), path) == allowed->end()) continue;
    // Several classes may share a path, so each path keeps a list in registration order.
    pendingHandlerClasses_[path].push_back(std::move(c));
  }
}

// Gives null for a path that is not registered. The pointer is borrowed: the mapping owns the
// handler.
QZServiceActionHander* QZServiceActionDispatcher::handlerForActionPath(const std::string& path) const {
  if (auto pending = pendingHandlerClasses_.find(path); pending != pendingHandlerClasses_.end()) {
    // The classes are taken out and the entry erased before any handler is made. If making one
    // leads back here for the same path, it finds nothing pending and does not make the handlers
    // twice.
    std::vector<HandlerClass> classes = std::move(pending->second);
    pendingHandlerClasses_.erase(pending);
    // The last class that yields a handler wins: with a built-in and an extra class on "/ab/", the
    // extra one replaces the built-in, unless it yields null, which keeps the former. The classes
    // are not tried again later.
    for (const auto& c : classes)
      if (auto handler = c.make()) serviceHandlersMapping_[path] = std::move(handler);
  }
  auto it = serviceHandlersMapping_.find(path);
  return it == serviceHandlersMapping_.end() ? nullptr : it->second.get();
}

const std::map<std::string, std::shared_ptr<QZServiceActionHander>>& QZServiceActionDispatcher::serviceHandlersMapping()
    const {
  // Each round erases the first pending entry, even if no handler comes of it, so the loop ends.
  // An iterator held across the call would be left pointing at an erased entry.
  while (!pendingHandlerClasses_.empty()) {
    // This must be a copy: the call erases the map entry that owns the key while still using the
    // path.
    const std::string path = pendingHandlerClasses_.begin()->first;
    handlerForActionPath(path);
  }
  return serviceHandlersMapping_;
}

bool QZServiceActionDispatcher::isValidServiceActionInvoker(const std::shared_ptr<QZServiceActionInvoker>& invoker) const {
  if (!invoker || !invoker->servicePath()) return false;
  const auto& path = invoker->servicePath()->actionPath();
  const auto& name = invoker->servicePath()->serviceName();
  // Asked before the handler lookup, so a name that is not allowed does not cause a handler to be
  // made.
  if (!actionPathsConfigurator_.isValidServiceNameForActionPath(name, path)) return false;
  auto* handler = handlerForActionPath(path.value_or(""));
  return handler && handler->canRespondsToServiceName(name);
}

// An invoker without a path, or with one that has no handler, is dropped without any signal. The
// service name is not checked here; a caller that needs to know beforehand asks
// isValidServiceActionInvoker.
void QZServiceActionDispatcher::dispatch(const std::shared_ptr<QZServiceActionInvoker>& invoker) {
  if (!invoker || !invoker->servicePath()) return;
  if (auto* handler = handlerForActionPath(invoker->servicePath()->actionPath().value_or(""))) handler->handle(invoker);
}
