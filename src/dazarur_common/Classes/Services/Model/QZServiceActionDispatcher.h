#pragma once
// The registry of service handlers by action path (exact text, never a
// prefix: "/group/statuses/" and "/group/" are apart) and the validity
// test of an invocation.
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
  const std::map<std::string, std::shared_ptr<QZServiceActionHander>>& serviceHandlersMapping() const {
    return serviceHandlersMapping_;
  }

 private:
  void _registerServiceActionHandlers();
  void _addServiceActionHandlerWithClassForActionPath(const HandlerClass* handlerClass, const std::string& path);
  void _addServiceActionHandlerForActionPath(const std::shared_ptr<QZServiceActionHander>& handler,
                                             const std::string& path);

  QZActionPathsConfigurator actionPathsConfigurator_;
  std::map<std::string, std::shared_ptr<QZServiceActionHander>> serviceHandlersMapping_;
};

namespace QZServiceActionDispatcherTesting {
// Handler classes registered after the built-in ones, for the next
// dispatcher made (tests build their own handler).
void addServiceActionHandlerClass(QZServiceActionDispatcher::HandlerClass handlerClass);
void clearServiceActionHandlerClasses();
}  // namespace QZServiceActionDispatcherTesting
