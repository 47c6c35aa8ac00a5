#pragma once
// The handle of one picture load: cancelling it stops the pending disk
// lookup and this asker's share of the download; an answer still on its way
// is then dropped or reported without a picture.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class PixvaneCacheQuery;

class ImageLoadOperation {
 public:
  bool isCancelled() const { return cancelled_; }
  void cancel();

  void setCacheOperation(std::shared_ptr<PixvaneCacheQuery> query);
  // Runs at once when the handle is already cancelled.
  void setCancelBlock(std::function<void()> block);

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::shared_ptr<PixvaneCacheQuery> cacheOperation_;
  std::function<void()> cancelBlock_;
};
