/*
 * Runs added requests up to a concurrency limit. Adding a request, go(), resuming, a new limit and
 * the end of a request all lead to startWaiting(), which fills the free slots. operationEnded()
 * gives a slot back and drops the request from the list.
 */
#include "platform/net/NetworkQueue.h"

#include <algorithm>

namespace platform::net {

std::shared_ptr<NetworkQueue> NetworkQueue::queue() { return std::shared_ptr<NetworkQueue>(new NetworkQueue); }

NetworkQueue::~NetworkQueue() {
  // Running requests carry on (they are held in flight); waiting ones are dropped.
  for (auto& r : operations_) r->queue_ = nullptr;
}

void NetworkQueue::setMaxConcurrentOperationCount(int count) {
  // Zero or less becomes 1. Lowering the limit stops nothing already running; it only holds back
  // new starts.
  maxConcurrent_ = std::max(1, count);
  startWaiting();
}

void NetworkQueue::addOperation(const std::shared_ptr<HttpRequest>& request) {
  if (!request || request->queue_ == this || request->state_ != HttpRequest::State::Ready) return;
  request->queue_ = this;
  operations_.push_back(request);
  startWaiting();
}

void NetworkQueue::go() {
  started_ = true;
  startWaiting();
}

void NetworkQueue::setSuspended(bool suspended) {
  suspended_ = suspended;
  startWaiting();
}

void NetworkQueue::startWaiting() {
  if (!started_ || suspended_ || cancelling_) return;
  // Callbacks may release the last outside pointer to the queue, so this one keeps it alive until
  // the method returns.
  auto keep = weak_from_this().lock();
  while (running_ < maxConcurrent_) {
    // The highest priority first; equal priorities in the order added.
    std::shared_ptr<HttpRequest> next;
    for (auto& r : operations_) {
      if (r->state_ != HttpRequest::State::Ready) continue;
      // The strict comparison keeps the earlier of two equals: priorities 0, 5, 5 pick the second
      // request.
      if (!next || r->queuePriority() > next->queuePriority()) next = r;
    }
    if (!next) return;
    // The slot is taken before begin(), so a request that ends at once has one to give back.
    ++running_;
    next->startedByQueue_ = true;
    next->begin(false);
  }
}

void NetworkQueue::cancelAllOperations() { cancelOperations(operations_); }

void NetworkQueue::cancelOperations(const std::vector<std::shared_ptr<HttpRequest>>& requests) {
  auto keep = weak_from_this().lock();
  // cancelAllOperations() passes operations_ itself, which operationEnded() erases from, so the
  // loop needs its own copy.
  auto copy = requests;
  // A failure callback can cancel again while this loop runs; only the outermost call lifts the
  // flag and restarts the queue.
  bool outer = !cancelling_;
  cancelling_ = true;
  for (auto& r : copy)
    if (r->queue_ == this) r->cancel();
  if (!outer) return;
  cancelling_ = false;
  // Requests added by the failure callbacks start now.
  startWaiting();
}

void NetworkQueue::operationEnded(const std::shared_ptr<HttpRequest>& request) {
  auto keep = weak_from_this().lock();
  auto it = std::find(operations_.begin(), operations_.end(), request);
  if (it == operations_.end()) return;
  // A request cancelled before it started never took a running slot.
  if (request->startedByQueue_) running_ = std::max(0, running_ - 1);
  request->startedByQueue_ = false;
  operations_.erase(it);
  request->queue_ = nullptr;
  // The list is already empty here, so the callback may add requests, and the queue reports again
  // when those have ended.
  if (operations_.empty()) queueFinished();
  startWaiting();
}

void NetworkQueue::requestStarted(const std::shared_ptr<HttpRequest>& r) {
  if (didStart_) didStart_(r);
}
void NetworkQueue::requestDidReceiveResponseHeaders(const std::shared_ptr<HttpRequest>& r, const Headers&) {
  if (didReceiveHeaders_) didReceiveHeaders_(r);
}
void NetworkQueue::requestFinished(const std::shared_ptr<HttpRequest>& r) {
  if (didFinish_) didFinish_(r);
}
void NetworkQueue::requestFailed(const std::shared_ptr<HttpRequest>& r) {
  if (didFail_) didFail_(r);
  if (cancelAllOnFailure_) cancelAllOperations();
}
void NetworkQueue::queueFinished() {
  if (queueDidFinish_) queueDidFinish_();
}

}  // namespace platform::net
