// Feeds arbitrary bytes to picture decoding as a server's picture: the
// declared-size rule must refuse bombs before any pixel, so no size is
// skipped here; then the animated-picture shrinking.
#include "FuzzSupport.h"
#include "media/NSData+GIF.h"
#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  platform::Data bytes(data, size);
  auto image = platform::ui::Image::imageWithData(bytes);
  if (image) {
    (void)image->frameDurations();
    (void)image->imageWithOrientationApplied();
  }
  double side = size ? 16 + data[size - 1] % 200 : 60;
  (void)NSData_GIF::rawGIF_ToSize(bytes, {side, side});
  return 0;
}
