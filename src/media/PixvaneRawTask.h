#pragma once
// Shrinks downloaded pictures into the box of their size option, one at a
// time on a serial queue of its own, and answers on the main thread.
#include "media/PixvaneScale.h"

#include <functional>
#include <memory>

namespace platform::ui {
class Image;
}
namespace platform::dispatch {
class Queue;
}

class PixvaneRawTask {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;
  using Done = std::function<void(ImagePtr)>;

  static std::shared_ptr<PixvaneRawTask> shareRawTask();
  PixvaneRawTask();

  // Full size: `done` gets the picture itself at once, on the calling
  // thread. Any other option: returns at once; `done` runs later on the
  // main thread with the shrunk picture (nullptr for a null picture).
  void rawImageScaleDone(const ImagePtr& image, ImageScaleOption option, Done done);

  const std::shared_ptr<platform::dispatch::Queue>& ioQueue() const { return ioQueue_; }
  void setIoQueue(std::shared_ptr<platform::dispatch::Queue> queue) { ioQueue_ = std::move(queue); }

 private:
  std::shared_ptr<platform::dispatch::Queue> ioQueue_;
};
