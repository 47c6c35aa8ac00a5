#pragma once
// The registry of service handlers by action path (exact text, never a
// prefix: "/group/statuses/" and "/group/" are apart) and the validity
// test of an invocation. A handler is made the first time its path is
// asked for (most paths are never used in a session). Main thread.
#include "dazarur_common/Classes/Services/Model/QZActionPathsConfigurator.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QZServiceActionHander;
class QZServiceActionInvoker;

class QZServiceActionDispatcher {
 public:
  // A handler class: its supported action path and how to make one.
  struct HandlerClass {
    std::function<std::string()> supportedServiceActionPath;
    std::function<std::shared_ptr<QZServiceActionHander>()> make;
  };

  // The handler classes in registration order.
  static std::vector<HandlerClass> serviceActionHandlerClasses();

  QZServiceActionDispatcher();

  bool isValidServiceActionInvoker(const std::shared_ptr<QZServiceActionInvoker>& invoker) const;
  void dispatch(const std::shared_ptr<QZServiceActionInvoker>& invoker);

  const QZActionPathsConfigurator& actionPathsConfigurator() const { return actionPathsConfigurator_; }
  // Every handler, those not made yet made now.
  const std::map<std::string, std::shared_ptr<QZServiceActionHander>>& serviceHandlersMapping() const;

 private:
  void _registerServiceActionHandlers();
  // The handler of `path`, made on first use; null when there is none.
  QZServiceActionHander* handlerForActionPath(const std::string& path) const;

  QZActionPathsConfigurator actionPathsConfigurator_;
  mutable std::map<std::string, std::shared_ptr<QZServiceActionHander>> serviceHandlersMapping_;
  // The classes of the handlers not made yet, by action path, in
  // registration order: the last that makes one gives the path's handler.
  mutable std::map<std::string, std::vector<HandlerClass>> pendingHandlerClasses_;
};

namespace QZServiceActionDispatcherTesting {
// Handler classes registered after the built-in ones, for the next
// dispatcher made (tests build their own handler).
void addServiceActionHandlerClass(QZServiceActionDispatcher::HandlerClass handlerClass);
void clearServiceActionHandlerClasses();
}  // namespace QZServiceActionDispatcherTesting
