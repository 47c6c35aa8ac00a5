#pragma once
// The base of the send, receive and transfer queues: pending and running
// wrappers over the HTTP client's network queue, validation and drops, the
// choice of the next wrapper, the reports to delegate and completion, and
// cancellation.
//
// A wrapper given to a queue is dropped at once (delegate told, nothing
// else), or waits in the pending list, or runs (in the running list, its
// HTTP request on the network queue). Pending -> running only through
// cleanFinishedRequest after another request of the queue ended; running
// -> gone only when the network queue reports its request finished or
// failed (a cancel is such a report too). Main thread.
#include "dazarur_common/Classes/Internal/Http/QZRequestQueueServices.h"
#include "platform/core/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::net {
class HttpRequest;
class NetworkQueue;
}  // namespace platform::net

class QZRequestQueue : public QZRequestQueueServices, public std::enable_shared_from_this<QZRequestQueue> {
 public:
  using WrapperPtr = std::shared_ptr<QZRequestWrapper>;
  using WrapperList = std::vector<WrapperPtr>;
  using RequestPtr = std::shared_ptr<platform::net::HttpRequest>;

  static constexpr const char* kErrorDomain = "vev.ozudiri.RIDavidovAvore";
  static constexpr const char* kNilURLReason = "The request url can not be nil.";

  ~QZRequestQueue() override;

  // The queue's limit of requests running at once.
  virtual int maxConcurrencyCount() const = 0;
  bool hasRunningTasks() const override;
  bool isConcurrencySupport() const { return maxConcurrencyCount() > 1; }
  void cancelRequestWithTagDropDelegate(int tag, bool dropDelegate) override;
  void cancelRequestsWithIdentifier(unsigned identifier) override;
  void cancelRequestsWithDelegate(const std::shared_ptr<QZRequestWrapperDelegate>& delegate) override;
  void cancelRequestWithURLPrefix(const std::string& cacheKey) override;
  void cancelAllRequests();
  void removeAllRequests() override;

  const WrapperList& pendingRequests() const { return pendingRequests_; }
  const WrapperList& runningRequests() const { return runningRequests_; }
  const std::shared_ptr<platform::net::NetworkQueue>& requestQueue() const { return requestQueue_; }

  static platform::Error queueError(const std::string& reason);

 protected:
  QZRequestQueue() = default;
  // Creation: the network queue, its callbacks and its limit (once).
  void setUp();

  virtual bool isValidRequestWrapper(const WrapperPtr& wrapper);
  bool hasSameFingerprintInDataSourceRequestWrapper(const WrapperList* list, const WrapperPtr& wrapper) const;
  void dropRequestErrorFromPendingList(const WrapperPtr& wrapper, const platform::Error& error, bool fromPending);
  void addToPendingList(const WrapperPtr& wrapper);
  void addToRunningList(const WrapperPtr& wrapper);
  void addRequestToNetworkQueue(const WrapperPtr& wrapper);
  bool migrateRequestWraperFromPendingToRunning(const WrapperPtr& wrapper);
  bool hasPendingRequestWrapper() const { return !pendingRequests_.empty(); }
  WrapperPtr anyRequestWrapperFromPendingList() const;
  virtual WrapperPtr optimalRequestWrapperFromPendingList();
  static WrapperPtr requestWrapperWithHighestPriorityFromSource(const WrapperList& list);
  WrapperPtr mappedRequestWrapperForRequest(const RequestPtr& request) const;
  void removeRequestWrapperDelegateForRequest(const RequestPtr& request);
  void cancelHTTPRequestsWithRequestWrappers(const WrapperList& wrappers);
  void cleanFinishedRequest(const RequestPtr& request);
  void didFinishHTTPRequestFailed(const RequestPtr& request, bool failed);

  // The network queue's reports.
  virtual void requestDidStart(const RequestPtr& request);
  virtual void requestDidRecieveResponseHeaders(const RequestPtr& request);
  virtual void requestDidFinish(const RequestPtr& request);
  virtual void requestDidFail(const RequestPtr& request);
  virtual void networkQueueDidFinish();
  // Hooks of the subclasses.
  virtual void queueRequestDidStart(const RequestPtr&) {}
  virtual void queueRequestDidRecieveResponseHeaders(const RequestPtr&) {}
  virtual void queueRequestDidFinish(const RequestPtr&) {}
  virtual void queueRequestDidFail(const RequestPtr&) {}
  virtual void queueNetworkQueueDidFinish() {}

  WrapperList pendingRequests_;
  WrapperList runningRequests_;
  std::shared_ptr<platform::net::NetworkQueue> requestQueue_;

 private:
  void cancelMatching(const std::function<bool(const WrapperPtr&)>& matches, bool clearDelegate);
};
