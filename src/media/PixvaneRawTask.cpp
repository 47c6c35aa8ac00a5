/*
 * Hands a picture from the caller's thread to the I/O queue for shrinking and the result on to the
 * main queue; a full-size request skips both hops.
 */
#include "media/PixvaneRawTask.h"

#include "foundation/UIImage+QZ_Utility.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"

std::shared_ptr<PixvaneRawTask> PixvaneRawTask::shareRawTask() {
  // Lives for the whole process, like its queue.
  static std::shared_ptr<PixvaneRawTask> task = std::make_shared<PixvaneRawTask>();
  return task;
}

PixvaneRawTask::PixvaneRawTask() : ioQueue_(platform::dispatch::serialQueue("com.pixvane.rawimage.task")) {}

void PixvaneRawTask::rawImageScaleDone(const ImagePtr& image, ImageScaleOption option, Done done) {
  if (option == ImageScaleOptionFull) {
    if (done) done(image);
    return;
  }
  if (!done) {
    platform::log::error("PixvaneRawTask", "a shrink without a done callback is dropped");
    return;
  }
  // The job holds the picture and the callback by value and not the task object, so neither can go
  // away while it waits.
  ioQueue_->async([image, option, done = std::move(done)] {
    ImagePtr result =
        image ? UIImage_QZ_Utility::generateThumbnailWithSize(image, PixvaneScale::sizeForScaleOption(option)) : nullptr;
    platform::dispatch::mainQueue().async([done, result] { done(result); });
  });
}
