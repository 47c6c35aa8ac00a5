/*
 * Starts each accepted wrapper at once and refuses one without a url or with a fingerprint already
 * running. A refused wrapper's delegate hears of it during validation; adding then only logs and
 * returns.
 */
#include "dazarur_common/Classes/Internal/Http/QZRequestReceiveQueue.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

std::shared_ptr<QZRequestReceiveQueue> QZRequestReceiveQueue::init() {
  // The two steps belong together: setUp needs the shared owner to exist already.
  std::shared_ptr<QZRequestReceiveQueue> q(new QZRequestReceiveQueue());
  q->setUp();
  return q;
}

bool QZRequestReceiveQueue::isValidRequestWrapper(const WrapperPtr& wrapper) {
  // The url check goes first, so a wrapper failing it is reported once, with that reason.
  if (!QZRequestQueue::isValidRequestWrapper(wrapper)) return false;
  if (hasSameFingerprintInDataSourceRequestWrapper(&runningRequests_, wrapper)) {
    dropRequestErrorFromPendingList(wrapper, queueError(kDuplicateReason), false);
    return false;
  }
  return true;
}

void QZRequestReceiveQueue::addRequestWrapper(const WrapperPtr& wrapper) {
  if (!wrapper) return;
  if (!isValidRequestWrapper(wrapper)) {
    // The address alone: its query may carry user data.
    std::string url = wrapper->url().value_or("");
    // Without a question mark find gives npos, and substr then keeps the whole text.
    url = url.substr(0, url.find('?'));
    platform::log::debug("QZRequestReceiveQueue",
                         platform::format("[%d] %s The request with url=%@ is invalid", {__LINE__, __func__, url}));
    return;
  }
  addToRunningList(wrapper);
}
