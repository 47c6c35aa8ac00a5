/*
 * Lets requests with different fingerprints run together while equal ones wait for each other.
 * Adding decides between running and pending, and the choice of the next wrapper is made again
 * after each finished request.
 */
#include "dazarur_common/Classes/Internal/Http/QZRequestSendQueue.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"

#include <set>

std::shared_ptr<QZRequestSendQueue> QZRequestSendQueue::init() {
  std::shared_ptr<QZRequestSendQueue> q(new QZRequestSendQueue());
  q->setUp();
  return q;
}

void QZRequestSendQueue::addRequestWrapper(const WrapperPtr& wrapper) {
  if (!wrapper || !isValidRequestWrapper(wrapper)) return;
  if (hasSameFingerprintInDataSourceRequestWrapper(&runningRequests_, wrapper))
    addToPendingList(wrapper);
  else
    addToRunningList(wrapper);
}

QZRequestQueue::WrapperPtr QZRequestSendQueue::optimalRequestWrapperFromPendingList() {
  if (pendingRequests_.empty()) return nullptr;
  // A lone waiting wrapper is taken without comparing fingerprints.
  if (pendingRequests_.size() < 2) return pendingRequests_.front();
  if (runningRequests_.empty()) return requestWrapperWithHighestPriorityFromSource(pendingRequests_);
  std::set<std::string> running;
  for (const auto& w : runningRequests_) running.insert(w->fingerprint());
  WrapperList candidates;
  for (const auto& w : pendingRequests_)
    if (!running.count(w->fingerprint())) candidates.push_back(w);
  // With no candidate left this gives null: the wrappers stay pending until another request ends.
  // If A runs and A, B wait, B is chosen.
  return requestWrapperWithHighestPriorityFromSource(candidates);
}
