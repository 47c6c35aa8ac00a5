// Feeds arbitrary bytes to the movie reader as a downloaded video: duration,
// frame size and the first frame, never a crash or a huge allocation.
#include "FuzzSupport.h"
#include "platform/core/Data.h"
#include "platform/media/Movie.h"
#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("lorvist-fuzz-video-" + std::to_string(::getpid()) + ".mp4")).string();
  if (!platform::Data(data, size).writeToFileAtomically(path)) return 0;
  auto asset = platform::media::av::Asset::assetWithPath(path);
  if (asset) {
    (void)asset->duration().seconds();
    (void)asset->naturalSize();
    (void)asset->preferredRotation();
    auto frame = platform::media::av::AssetImageGenerator(asset).copyImageAtTime({});
    if (frame) (void)frame->pixelWidth();
  }
  return 0;
}
