#pragma once
// A queue of requests with a maximum concurrency. It holds its requests
// until they are reported, so dropping the caller's pointer does not stop
// one. Requests wait until go(); each is reported exactly once (cancelled
// ones too) unless its reports were cleared. Main thread only.
#include "platform/net/HttpRequest.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::net {

class NetworkQueue : public std::enable_shared_from_this<NetworkQueue> {
 public:
  using RequestCallback = std::function<void(const std::shared_ptr<HttpRequest>&)>;

  static std::shared_ptr<NetworkQueue> queue();
  virtual ~NetworkQueue();

  void setMaxConcurrentOperationCount(int count);
  int maxConcurrentOperationCount() const { return maxConcurrent_; }
  void addOperation(const std::shared_ptr<HttpRequest>& request);
  // Starts the queue: waiting requests start, later ones start as added.
  void go();
  void setSuspended(bool suspended);
  bool isSuspended() const { return suspended_; }
  // Waiting and running requests, in the order they were added.
  const std::vector<std::shared_ptr<HttpRequest>>& operations() const { return operations_; }
  int requestsCount() const { return static_cast<int>(operations_.size()); }
  // Each request is reported cancelled (code 4).
  void cancelAllOperations();
  // The same for some of them; the slots they free start no waiting request
  // before every one of them is cancelled.
  void cancelOperations(const std::vector<std::shared_ptr<HttpRequest>>& requests);
  // Off by default: one failure leaves the other requests alone.
  void setShouldCancelAllRequestsOnFailure(bool on) { cancelAllOnFailure_ = on; }

  void setRequestDidStartCallback(RequestCallback fn) { didStart_ = std::move(fn); }
  void setRequestDidReceiveResponseHeadersCallback(RequestCallback fn) { didReceiveHeaders_ = std::move(fn); }
  void setRequestDidFinishCallback(RequestCallback fn) { didFinish_ = std::move(fn); }
  void setRequestDidFailCallback(RequestCallback fn) { didFail_ = std::move(fn); }
  // When the count of requests is back to 0.
  void setQueueDidFinishCallback(std::function<void()> fn) { queueDidFinish_ = std::move(fn); }

 protected:
  NetworkQueue() = default;
  // The per-request reports; subclasses override them. The defaults call the
  // callbacks set above.
  virtual void requestStarted(const std::shared_ptr<HttpRequest>& request);
  virtual void requestDidReceiveResponseHeaders(const std::shared_ptr<HttpRequest>& request, const Headers& headers);
  virtual void requestFinished(const std::shared_ptr<HttpRequest>& request);
  virtual void requestFailed(const std::shared_ptr<HttpRequest>& request);
  virtual void queueFinished();

 private:
  friend class HttpRequest;
  // Bookkeeping once a request has ended, reported or not.
  void operationEnded(const std::shared_ptr<HttpRequest>& request);
  void startWaiting();

  std::vector<std::shared_ptr<HttpRequest>> operations_;
  int maxConcurrent_ = 4;
  int running_ = 0;
  bool started_ = false;
  bool suspended_ = false;
  // Set while cancelOperations runs: a slot freed by a cancelled request
  // must not start a waiting one that is about to be cancelled too.
  bool cancelling_ = false;
  bool cancelAllOnFailure_ = false;
  RequestCallback didStart_, didReceiveHeaders_, didFinish_, didFail_;
  std::function<void()> queueDidFinish_;
};

}  // namespace platform::net
