/*
 * Ties the start of an invocation to the end of its request. The executor owns the invokers in its
 * list and makes itself their request delegate, so the callbacks declared here come back to the
 * object that listed them. The invokers refer back to it weakly, so the two do not keep each other
 * alive.
 */
#pragma once
// Keeps the live invocations, routes them to their handlers, forgets them
// when their request ends (or when none was ever queued), forwards transfer
// progress to their senders and cancels them. Main thread.
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapperDelegate.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionDispatcher.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZServiceActionInvoker;
class QZServiceActionSender;

class QZServiceActionExecutor : public QZRequestWrapperDelegate,
                                public std::enable_shared_from_this<QZServiceActionExecutor> {
 public:
  using InvokerPtr = std::shared_ptr<QZServiceActionInvoker>;
  static constexpr const char* kVideoFlagKey = "VideoFlag";

  // Use this rather than a local or member object, because execute calls shared_from_this.
  static std::shared_ptr<QZServiceActionExecutor> init() { return std::make_shared<QZServiceActionExecutor>(); }

  void execute(const InvokerPtr& invoker);
  void cancelInvokerWithSender(const std::shared_ptr<QZServiceActionSender>& sender);
  void cancelInvokerWithServiceFullyPath(const std::optional<std::string>& fullPath);
  // Forgets the invokers without cancelling their requests. A request still running then finds no
  // match by tag, so its progress no longer reaches the sender.
  void cleanAllInvokers() { invokers_.clear(); }
  static bool isVideoSourceRequestWrapper(const QZRequestWrapper& wrapper);

  void didDropRequestWrapperError(const Wrapper& wrapper, const std::optional<platform::Error>& error) override;
  void requestWrapperResponseWrapperRequestDidFinish(const Wrapper& wrapper,
                                                     const std::shared_ptr<QZResponseWrapper>& response,
                                                     const Request& request) override;
  void requestWrapperRequestProgressMonitor(const Wrapper& wrapper, const Request& request,
                                            const std::shared_ptr<QZRequestProgressMonitor>& monitor) override;

  QZServiceActionDispatcher& dispatcher() { return dispatcher_; }
  // This is the live list, not a copy: execute and the request callbacks change it, so do not hold
  // iterators across them.
  const std::vector<InvokerPtr>& invokers() const { return invokers_; }

 private:
  void _didFinishRequestWrapper(const Wrapper& wrapper);
  void _cancelRequestWithInvokers(const std::vector<InvokerPtr>& invokers);

  QZServiceActionDispatcher dispatcher_;
  // In order of starting. These are owning references, which keep an invoker alive while its
  // request runs even if the caller has let go of it.
  std::vector<InvokerPtr> invokers_;
};
