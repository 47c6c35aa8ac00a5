/*
 * Runs the life of an invocation: execute checks it, lists it and dispatches it, and the request
 * callbacks later take it off the list. That list ties the parts together, since a finished or
 * dropped request finds its invoker there by tag, and so does transfer progress on its way to the
 * sender. Cancelling asks the request dispatcher to stop the matching requests but does not itself
 * shorten the list; removal is left to the callbacks.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionPath.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"

#include <algorithm>

namespace {
constexpr const char* kServiceActionExecutorTag = "QZServiceActionExecutor";
}

void QZServiceActionExecutor::execute(const InvokerPtr& invoker) {
  if (!invoker || !invoker->isValid()) return;
  // The test compares objects, not contents: two separate invokers with the same path and query
  // both pass, while one invoker cannot be listed twice at the same time.
  if (std::find(invokers_.begin(), invokers_.end(), invoker) != invokers_.end()) {
    platform::log::debug(kServiceActionExecutorTag, platform::format("[%d] %s Can not put same invoker more than one. invoker=%@",
                                                {__LINE__, "-[QZServiceActionExecutor execute:]", invoker->description()}));
    return;
  }
  if (!dispatcher_.isValidServiceActionInvoker(invoker)) return;
  // shared_from_this needs an executor owned by a shared_ptr, as init makes it; on a bare object
  // it throws std::bad_weak_ptr.
  invoker->setRequestWrapperDelegate(std::static_pointer_cast<QZRequestWrapperDelegate>(shared_from_this()));
  // Listed before dispatch, so that a request ending while dispatch still runs finds its invoker
  // to remove. The erase after dispatch then finds nothing and does no harm.
  invokers_.push_back(invoker);
  dispatcher_.dispatch(invoker);
  // A service that queued nothing would otherwise stay listed for good.
  if (!invoker->hasRequestWrapper()) std::erase(invokers_, invoker);
}

void QZServiceActionExecutor::_didFinishRequestWrapper(const Wrapper& wrapper) {
  if (!wrapper) return;
  // The match relies on the wrapper carrying its invoker's tag. A tag no longer listed is ignored,
  // so a second ending for the same request changes nothing.
  auto it = std::find_if(invokers_.begin(), invokers_.end(),
                         [&](const InvokerPtr& i) { return i->tag() == wrapper->tag(); });
  if (it != invokers_.end()) invokers_.erase(it);
}

void QZServiceActionExecutor::didDropRequestWrapperError(const Wrapper& wrapper, const std::optional<platform::Error>&) {
  _didFinishRequestWrapper(wrapper);
}

void QZServiceActionExecutor::requestWrapperResponseWrapperRequestDidFinish(const Wrapper& wrapper,
                                                                            const std::shared_ptr<QZResponseWrapper>&,
                                                                            const Request&) {
  _didFinishRequestWrapper(wrapper);
}

void QZServiceActionExecutor::requestWrapperRequestProgressMonitor(
    const Wrapper&, const Request& request, const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  if (!request) return;
  // A sender's progress code may start or clear invocations and so change invokers_. The loop
  // walks a copy, which also keeps the invokers alive until it ends.
  const std::vector<InvokerPtr> live = invokers_;
  for (const auto& i : live)
    if (i->tag() == request->tag())
      if (auto sender = i->sender()) sender->progress(monitor);
}

void QZServiceActionExecutor::cancelInvokerWithSender(const std::shared_ptr<QZServiceActionSender>& sender) {
  // Invokers started without a sender have a null identity, so a null sender let through here
  // would match and cancel them all.
  if (!sender) return;
  std::vector<InvokerPtr> matching;
  for (const auto& i : invokers_)
    if (i->senderIdentity() == sender.get()) matching.push_back(i);
  _cancelRequestWithInvokers(matching);
}

void QZServiceActionExecutor::cancelInvokerWithServiceFullyPath(const std::optional<std::string>& fullPath) {
  if (!fullPath) return;
  // The matches are gathered first, so a cancel that ends a request at once can shorten invokers_
  // without upsetting this loop.
  std::vector<InvokerPtr> matching;
  for (const auto& i : invokers_)
    if (i->servicePath() && i->servicePath()->isEqualsToFullyActionPath(fullPath)) matching.push_back(i);
  _cancelRequestWithInvokers(matching);
}

void QZServiceActionExecutor::_cancelRequestWithInvokers(const std::vector<InvokerPtr>& invokers) {
  // Receive requests only; their completion still runs with a cancelled
  // response, after which the invoker is forgotten.
  for (const auto& i : invokers)
    QZRequestDispatcher::globalRequestDispatcher()->cancelReceiveRequestWithTagMaskDropDelegate(i->tag(), 2, false);
}

// The flag may be stored as a bool or as an int: true or 1 gives true, false or 0 gives false, and
// a missing flag gives false.
bool QZServiceActionExecutor::isVideoSourceRequestWrapper(const QZRequestWrapper& wrapper) {
  if (auto flag = wrapper.userInfoValue<bool>(kVideoFlagKey)) return *flag;
  if (auto flag = wrapper.userInfoValue<int>(kVideoFlagKey)) return *flag != 0;
  return false;
}
