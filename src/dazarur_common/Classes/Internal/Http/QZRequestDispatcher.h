#pragma once
// The process-wide owner of the three request queues: type 1 send (POST),
// 2 receive (GET), 3 transfer (uploads and downloads); any other type is
// ignored.
#include <memory>
#include <optional>
#include <string>

class QZRequestWrapper;
class QZRequestWrapperDelegate;
class QZRequestSendQueue;
class QZRequestReceiveQueue;
class QZRequestTransferQueue;

class QZRequestDispatcher {
 public:
  static constexpr unsigned kSendType = 1;
  static constexpr unsigned kReceiveType = 2;
  static constexpr unsigned kTransferType = 3;

  static std::shared_ptr<QZRequestDispatcher> globalRequestDispatcher();

  void dispatchType(const std::shared_ptr<QZRequestWrapper>& wrapper, unsigned type);
  bool isOnRequestQueueWithTransferURLUpdatePriority(const std::optional<std::string>& url, bool updatePriority);
  // Mask bits: 1 send, 2 receive, 4 transfer.
  void cancelReceiveRequestWithTagMaskDropDelegate(int tag, unsigned mask, bool dropDelegate);
  void cancelRequestsForReceiveTypeWithDelegate(const std::shared_ptr<QZRequestWrapperDelegate>& delegate);
  void cancelRequestsWithAPIIdentifier(unsigned identifier);
  void cancelRequestsWithDelegateForce(const std::shared_ptr<QZRequestWrapperDelegate>& delegate, bool force);
  void cancelTransferingRequestWithAPIIdentifier(unsigned identifier);
  void cancelTransferingRequestWithDelegate(const std::shared_ptr<QZRequestWrapperDelegate>& delegate);
  void cancelTransferingRequestWithURLPrefix(const std::string& cacheKey);
  bool imageSourceTransferFinishedWithURLPrefix(const std::optional<std::string>& url);
  void removeAllRequestsInSendQueue();
  void removeAllRequestsInReceiveQueue();
  void removeAllRequests();

  const std::shared_ptr<QZRequestSendQueue>& sendQueue() const { return sendQueue_; }
  const std::shared_ptr<QZRequestReceiveQueue>& receiveQueue() const { return receiveQueue_; }
  const std::shared_ptr<QZRequestTransferQueue>& transferQueue() const { return transferQueue_; }

  QZRequestDispatcher();

 private:
  std::shared_ptr<QZRequestSendQueue> sendQueue_;
  std::shared_ptr<QZRequestReceiveQueue> receiveQueue_;
  std::shared_ptr<QZRequestTransferQueue> transferQueue_;
};
