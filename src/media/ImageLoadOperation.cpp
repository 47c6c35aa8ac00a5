/*
 * Lets a load be cancelled from any thread, whether its lookup and cancel block are registered
 * before or after the cancel.
 */
#include "media/ImageLoadOperation.h"

#include "media/PixvaneCache.h"

void ImageLoadOperation::cancel() {
  std::shared_ptr<PixvaneCacheQuery> query;
  std::function<void()> block;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    query = std::move(cacheOperation_);
    block = std::move(cancelBlock_);
  }
  // Called after the lock is released, since the block may use this handle again and the mutex is
  // not recursive.
  if (query) query->cancel();
  if (block) block();
}

void ImageLoadOperation::setCacheOperation(std::shared_ptr<PixvaneCacheQuery> query) {
  std::lock_guard lock(mutex_);
  if (cancelled_) {
    if (query) query->cancel();
    return;
  }
  cacheOperation_ = std::move(query);
}

void ImageLoadOperation::setCancelBlock(std::function<void()> block) {
  {
    std::lock_guard lock(mutex_);
    if (!cancelled_) {
      cancelBlock_ = std::move(block);
      return;
    }
  }
  if (block) block();
}
