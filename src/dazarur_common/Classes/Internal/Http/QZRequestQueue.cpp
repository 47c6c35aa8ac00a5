/*
 * Keeps a pending and a running list of wrappers in step with a network queue that does the
 * transfers. Entering the running list also hands the wrapper's HTTP request to the network queue.
 * Its callbacks find the wrapper again by that request, tell the completion block and delegate,
 * call the subclass hook, then take the wrapper off the list and may start a waiting one.
 * Cancelling removes waiting wrappers at once, while running ones leave through the callbacks.
 * setUp must have run before a wrapper is added.
 */
#include "dazarur_common/Classes/Internal/Http/QZRequestQueue.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "foundation/NSString+QZ_Additions.h"
#include "platform/net/NetworkQueue.h"

#include <algorithm>

QZRequestQueue::~QZRequestQueue() {
  if (requestQueue_) {
    // Walks a copy, so that cancelling cannot change the list under the loop.
    for (const auto& op : std::vector<RequestPtr>(requestQueue_->operations())) op->clearDelegatesAndCancel();
  }
}

platform::Error QZRequestQueue::queueError(const std::string& reason) {
  platform::Error e{kErrorDomain, 0, platform::Value::object()};
  e.userInfo["reason"] = reason;
  return e;
}

// Cannot be part of the constructor: weak_from_this needs an owning shared_ptr, and
// maxConcurrencyCount is pure virtual until the subclass is built.
void QZRequestQueue::setUp() {
  requestQueue_ = platform::net::NetworkQueue::queue();
  // One failed request must not end the others, which belong to unrelated callers.
  requestQueue_->setShouldCancelAllRequestsOnFailure(false);
  // The network queue is owned by this object and keeps the callbacks, so a strong pointer in them
  // would be a cycle and neither would be freed.
  std::weak_ptr<QZRequestQueue> weak = weak_from_this();
  requestQueue_->setRequestDidStartCallback([weak](const RequestPtr& r) {
    if (auto self = weak.lock()) self->requestDidStart(r);
  });
  requestQueue_->setRequestDidReceiveResponseHeadersCallback([weak](const RequestPtr& r) {
    if (auto self = weak.lock()) self->requestDidRecieveResponseHeaders(r);
  });
  requestQueue_->setRequestDidFinishCallback([weak](const RequestPtr& r) {
    if (auto self = weak.lock()) self->requestDidFinish(r);
  });
  requestQueue_->setRequestDidFailCallback([weak](const RequestPtr& r) {
    if (auto self = weak.lock()) self->requestDidFail(r);
  });
  requestQueue_->setQueueDidFinishCallback([weak] {
    if (auto self = weak.lock()) self->networkQueueDidFinish();
  });
  requestQueue_->setMaxConcurrentOperationCount(maxConcurrencyCount());
  requestQueue_->go();
}

// Asks the network queue, not the running list, so wrappers that only wait in the pending list do
// not count.
bool QZRequestQueue::hasRunningTasks() const { return requestQueue_ && requestQueue_->requestsCount() > 0; }

// More than a question: a wrapper that fails has already been reported as dropped to its delegate
// when this returns false.
bool QZRequestQueue::isValidRequestWrapper(const WrapperPtr& wrapper) {
  if (!wrapper->url()) {
    dropRequestErrorFromPendingList(wrapper, queueError(kNilURLReason), false);
    return false;
  }
  return true;
}

bool QZRequestQueue::hasSameFingerprintInDataSourceRequestWrapper(const WrapperList* list,
                                                                 const WrapperPtr& wrapper) const {
  if (!list) return false;
  const std::string& f = wrapper->fingerprint();
  return std::any_of(list->begin(), list->end(), [&](const WrapperPtr& w) { return w->fingerprint() == f; });
}

// Only tells the delegate. No list is changed, and the last argument has no effect.
void QZRequestQueue::dropRequestErrorFromPendingList(const WrapperPtr& wrapper, const platform::Error& error, bool) {
  if (auto d = wrapper->delegate()) d->didDropRequestWrapperError(wrapper, error);
}

void QZRequestQueue::addToPendingList(const WrapperPtr& wrapper) { pendingRequests_.push_back(wrapper); }

void QZRequestQueue::addToRunningList(const WrapperPtr& wrapper) {
  // Listed before the request is handed over, because the callbacks look wrappers up in this list
  // and would not find one that started early.
  runningRequests_.push_back(wrapper);
  addRequestToNetworkQueue(wrapper);
}

void QZRequestQueue::addRequestToNetworkQueue(const WrapperPtr& wrapper) {
  requestQueue_->addOperation(wrapper->getHttpRequest());
  if (requestQueue_->isSuspended()) requestQueue_->setSuspended(false);
}

bool QZRequestQueue::migrateRequestWraperFromPendingToRunning(const WrapperPtr& wrapper) {
  auto it = std::find(pendingRequests_.begin(), pendingRequests_.end(), wrapper);
  if (it == pendingRequests_.end()) return false;
  // The argument may refer to the very element erased next, so a copy keeps the wrapper alive and
  // the reference out of use.
  WrapperPtr keep = wrapper;
  pendingRequests_.erase(it);
  addToRunningList(keep);
  return true;
}

QZRequestQueue::WrapperPtr QZRequestQueue::anyRequestWrapperFromPendingList() const {
  // Wrappers are appended at the back, so the front is the one that has waited longest.
  return pendingRequests_.empty() ? nullptr : pendingRequests_.front();
}

QZRequestQueue::WrapperPtr QZRequestQueue::optimalRequestWrapperFromPendingList() {
  return anyRequestWrapperFromPendingList();
}

QZRequestQueue::WrapperPtr QZRequestQueue::requestWrapperWithHighestPriorityFromSource(const WrapperList& list) {
  if (list.empty()) return nullptr;
  WrapperPtr best = list.front();
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i]->priority() > best->priority()) best = list[i];
  return best;
}

// Compares pointers, so a wrapper has to return the same request object each time. Null means the
// request is not, or no longer, in the running list.
QZRequestQueue::WrapperPtr QZRequestQueue::mappedRequestWrapperForRequest(const RequestPtr& request) const {
  for (const auto& w : runningRequests_)
    if (w->getHttpRequest() == request) return w;
  return nullptr;
}

void QZRequestQueue::removeRequestWrapperDelegateForRequest(const RequestPtr& request) {
  if (auto w = mappedRequestWrapperForRequest(request)) w->setDelegate({});
}

void QZRequestQueue::cancelHTTPRequestsWithRequestWrappers(const WrapperList& wrappers) {
  if (!requestQueue_ || requestQueue_->requestsCount() == 0) return;
  // Collected first and cancelled together, so the operations are not being walked while
  // cancelling changes them.
  std::vector<RequestPtr> chosen;
  for (const auto& op : requestQueue_->operations())
    for (const auto& w : wrappers)
      if (w->getHttpRequest() == op) {
        chosen.push_back(op);
        break;
      }
  requestQueue_->cancelOperations(chosen);
}

void QZRequestQueue::requestDidStart(const RequestPtr& request) {
  if (auto w = mappedRequestWrapperForRequest(request))
    if (auto d = w->delegate()) d->requestWrapperRequestDidStart(w, request);
  queueRequestDidStart(request);
}

void QZRequestQueue::requestDidRecieveResponseHeaders(const RequestPtr& request) {
  if (auto w = mappedRequestWrapperForRequest(request)) {
    if (auto d = w->delegate()) {
      // The delegate takes a plain std::map, so the headers are copied entry by entry.
      std::map<std::string, std::string> headers;
      for (const auto& [k, v] : request->responseHeaders()) headers[k] = v;
      d->requestWrapperRequestDidRecieveResponseHeaders(w, request, headers);
    }
  }
  queueRequestDidRecieveResponseHeaders(request);
}

// The order matters: the report and the hook both look the wrapper up in the running list, so it
// may be removed only after them.
void QZRequestQueue::requestDidFinish(const RequestPtr& request) {
  didFinishHTTPRequestFailed(request, false);
  queueRequestDidFinish(request);
  cleanFinishedRequest(request);
}

void QZRequestQueue::requestDidFail(const RequestPtr& request) {
  didFinishHTTPRequestFailed(request, true);
  queueRequestDidFail(request);
  cleanFinishedRequest(request);
}

void QZRequestQueue::networkQueueDidFinish() { queueNetworkQueueDidFinish(); }

void QZRequestQueue::didFinishHTTPRequestFailed(const RequestPtr& request, bool failed) {
  WrapperPtr w = mappedRequestWrapperForRequest(request);
  if (!w) return;
  // Built for failures as well. The failed flag reaches the completion block only; the delegate
  // gets the response and the request.
  auto response = QZResponseWrapper::initWithRequestWrapper(w);
  if (auto block = w->didCompleteBlock()) block(w, response, failed);
  if (auto d = w->delegate()) d->requestWrapperResponseWrapperRequestDidFinish(w, response, request);
  // Comes last, once the completion block has been called.
  w->releaseBlocksOnMainThread();
}

void QZRequestQueue::cleanFinishedRequest(const RequestPtr& request) {
  // Removal comes before the choice of the next wrapper, so a subclass comparing fingerprints no
  // longer sees the finished one. The lookup has just found the wrapper in this list, so the find
  // cannot miss.
  if (WrapperPtr w = mappedRequestWrapperForRequest(request))
    runningRequests_.erase(std::find(runningRequests_.begin(), runningRequests_.end(), w));
  if (WrapperPtr next = optimalRequestWrapperFromPendingList()) migrateRequestWraperFromPendingToRunning(next);
}

void QZRequestQueue::cancelMatching(const std::function<bool(const WrapperPtr&)>& matches, bool clearDelegate) {
  // Waiting matches go first; otherwise the end of a cancelled request could start one of them.
  // Their delegates are not told.
  std::erase_if(pendingRequests_, matches);
  WrapperList running;
  for (const auto& w : runningRequests_)
    if (matches(w)) running.push_back(w);
  if (clearDelegate)
    for (const auto& w : running) w->setDelegate({});
  cancelHTTPRequestsWithRequestWrappers(running);
}

void QZRequestQueue::cancelRequestWithTagDropDelegate(int tag, bool dropDelegate) {
  cancelMatching([tag](const WrapperPtr& w) { return w->tag() == tag; }, dropDelegate);
}

void QZRequestQueue::cancelRequestsWithIdentifier(unsigned identifier) {
  cancelMatching([identifier](const WrapperPtr& w) { return w->APIIdentifier() == identifier; }, true);
}

void QZRequestQueue::cancelRequestsWithDelegate(const std::shared_ptr<QZRequestWrapperDelegate>& delegate) {
  // A null delegate would equal that of each wrapper without one and cancel them all.
  if (!delegate) return;
  cancelMatching([&delegate](const WrapperPtr& w) { return w->delegate() == delegate; }, true);
}

// Compares the digest of the whole url with the key, so it matches one exact address and not a
// beginning of it.
void QZRequestQueue::cancelRequestWithURLPrefix(const std::string& cacheKey) {
  if (cacheKey.empty()) return;
  cancelMatching(
      [&cacheKey](const WrapperPtr& w) { return w->url() && NSString_QZ_Additions::MD5DigestKey(*w->url()) == cacheKey; },
      true);
}

// Leaves the pending list alone, so a waiting wrapper may start as the cancelled ones end.
void QZRequestQueue::cancelAllRequests() {
  if (!requestQueue_ || requestQueue_->requestsCount() == 0) return;
  std::vector<RequestPtr> ops = requestQueue_->operations();
  for (const auto& op : ops) removeRequestWrapperDelegateForRequest(op);
  requestQueue_->cancelOperations(ops);
}

void QZRequestQueue::removeAllRequests() {
  // Emptied first, so that the cancelled requests find nothing waiting to take their place.
  pendingRequests_.clear();
  cancelAllRequests();
}
