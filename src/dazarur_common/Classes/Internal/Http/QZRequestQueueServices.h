/*
 * Declares the abstract face through which a request is handed to a queue or cancelled by tag,
 * identifier, delegate or URL key, whatever queue stands behind it.
 */
#pragma once
// What the request dispatcher asks of each of its queues.
#include <memory>
#include <string>

// Names are enough, since only pointers to these types are passed.
class QZRequestWrapper;
class QZRequestWrapperDelegate;

class QZRequestQueueServices {
 public:
  // Virtual, so a queue deleted through this type runs its own destructor.
  virtual ~QZRequestQueueServices() = default;
  virtual void addRequestWrapper(const std::shared_ptr<QZRequestWrapper>& wrapper) = 0;
  virtual bool hasRunningTasks() const = 0;
  virtual void cancelRequestWithTagDropDelegate(int tag, bool dropDelegate) = 0;
  virtual void cancelRequestsWithIdentifier(unsigned identifier) = 0;
  virtual void cancelRequestsWithDelegate(const std::shared_ptr<QZRequestWrapperDelegate>& delegate) = 0;
  virtual void cancelRequestWithURLPrefix(const std::string& cacheKey) = 0;
  virtual void removeAllRequests() = 0;
};
