// Feeds arbitrary bytes to the image loader as a picture server's answer:
// decoding, shrinking into each size box and encoding for the disk cache.
#include "FuzzSupport.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "media/PixvaneCache.h"
#include "media/PixvaneDownloader.h"
#include "media/PixvaneScale.h"
#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  platform::Data bytes(data, size);
  auto image = PixvaneDownloader::decodedImageWithData(bytes);
  if (!image) return 0;
  // Huge pictures only cost time here; the loader handles them the same way.
  if (static_cast<long long>(image->pixelWidth()) * image->pixelHeight() > 4096LL * 4096LL) return 0;
  ImageScaleOption option = size ? data[0] % 6 : 0;
  auto scaled = UIImage_QZ_Utility::generateThumbnailWithSize(image, PixvaneScale::sizeForScaleOption(option));
  (void)PixvaneCache::encodedDataForImage(scaled, bytes);
  (void)PixvaneCache::costForImage(scaled);
  return 0;
}
