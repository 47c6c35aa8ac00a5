#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestReceiveQueue.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestSendQueue.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestTransferQueue.h"
#include "platform/core/Testing.h"

#include <mutex>

namespace {
std::mutex& classLock() {
  static std::mutex m;
  return m;
}
std::shared_ptr<QZRequestDispatcher>& slot() {
  static std::shared_ptr<QZRequestDispatcher> shared;
  return shared;
}
}  // namespace

QZRequestDispatcher::QZRequestDispatcher()
    : sendQueue_(QZRequestSendQueue::init()),
      receiveQueue_(QZRequestReceiveQueue::init()),
      transferQueue_(QZRequestTransferQueue::init()) {}

std::shared_ptr<QZRequestDispatcher> QZRequestDispatcher::globalRequestDispatcher() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    platform::testing::registerSingletonReset("QZRequestDispatcher.global", [] {
      std::shared_ptr<QZRequestDispatcher> old;
      {
        std::lock_guard lock(classLock());
        old = std::move(slot());
      }
      if (old) old->removeAllRequests();
    });
  });
  std::lock_guard lock(classLock());
  if (!slot()) slot() = std::make_shared<QZRequestDispatcher>();
  return slot();
}

void QZRequestDispatcher::dispatchType(const std::shared_ptr<QZRequestWrapper>& wrapper, unsigned type) {
  switch (type) {
    case kSendType: sendQueue_->addRequestWrapper(wrapper); break;
    case kReceiveType: receiveQueue_->addRequestWrapper(wrapper); break;
    case kTransferType: transferQueue_->addRequestWrapper(wrapper); break;
    default: break;
  }
}

bool QZRequestDispatcher::isOnRequestQueueWithTransferURLUpdatePriority(const std::optional<std::string>& url,
                                                                        bool updatePriority) {
  return transferQueue_->isOnRequestQueueWithURLUpdatePriority(url, updatePriority);
}

void QZRequestDispatcher::cancelReceiveRequestWithTagMaskDropDelegate(int tag, unsigned mask, bool dropDelegate) {
  if (mask & 1) sendQueue_->cancelRequestWithTagDropDelegate(tag, dropDelegate);
  if (mask & 2) receiveQueue_->cancelRequestWithTagDropDelegate(tag, dropDelegate);
  if (mask & 4) transferQueue_->cancelRequestWithTagDropDelegate(tag, dropDelegate);
}

void QZRequestDispatcher::cancelRequestsForReceiveTypeWithDelegate(
    const std::shared_ptr<QZRequestWrapperDelegate>& delegate) {
  receiveQueue_->cancelRequestsWithDelegate(delegate);
}

void QZRequestDispatcher::cancelRequestsWithAPIIdentifier(unsigned identifier) {
  sendQueue_->cancelRequestsWithIdentifier(identifier);
  receiveQueue_->cancelRequestsWithIdentifier(identifier);
}

void QZRequestDispatcher::cancelRequestsWithDelegateForce(const std::shared_ptr<QZRequestWrapperDelegate>& delegate,
                                                          bool force) {
  sendQueue_->cancelRequestsWithDelegate(delegate);
  receiveQueue_->cancelRequestsWithDelegate(delegate);
  if (force) transferQueue_->cancelRequestsWithDelegate(delegate);
}

void QZRequestDispatcher::cancelTransferingRequestWithAPIIdentifier(unsigned identifier) {
  transferQueue_->cancelRequestsWithIdentifier(identifier);
}

void QZRequestDispatcher::cancelTransferingRequestWithDelegate(
    const std::shared_ptr<QZRequestWrapperDelegate>& delegate) {
  transferQueue_->cancelRequestsWithDelegate(delegate);
}

void QZRequestDispatcher::cancelTransferingRequestWithURLPrefix(const std::string& cacheKey) {
  transferQueue_->cancelRequestWithURLPrefix(cacheKey);
}

bool QZRequestDispatcher::imageSourceTransferFinishedWithURLPrefix(const std::optional<std::string>& url) {
  return transferQueue_->isImageSourceRequestFinishedWithURL(url);
}

void QZRequestDispatcher::removeAllRequestsInSendQueue() { sendQueue_->removeAllRequests(); }
void QZRequestDispatcher::removeAllRequestsInReceiveQueue() { receiveQueue_->removeAllRequests(); }
void QZRequestDispatcher::removeAllRequests() {
  sendQueue_->removeAllRequests();
  receiveQueue_->removeAllRequests();
  transferQueue_->removeAllRequests();
}
