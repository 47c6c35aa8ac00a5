/*
 * Shrinks an animated GIF by decoding it, fitting each frame to the given size and encoding the
 * frames again, and hands back the input bytes when that cannot be done.
 */
#include "media/NSData+GIF.h"

#include "foundation/UIImage+QZ_Utility.h"
#include "platform/ui/Image.h"

namespace NSData_GIF {

bool isGIF(const platform::Data& data) { return !data.empty() && data.bytes()[0] == 'G'; }

platform::Data rawGIF_ToSize(const platform::Data& data, platform::ui::Size size) {
  if (!isGIF(data)) return data;
  auto image = platform::ui::Image::imageWithData(data);
  if (!image) return data;
  std::vector<std::shared_ptr<platform::ui::Image>> frames = image->images();
  // Each frame keeps its own delay, so slow and quick frames stay so.
  std::vector<double> delays = image->frameDurations();
  if (frames.empty()) {
    frames.push_back(image);
    delays = {0.1};
  }
  platform::ui::GifEncoder encoder;
  for (size_t i = 0; i < frames.size(); ++i) {
    platform::ui::Size s = frames[i]->size();
    // Both sides must be smaller: for a 100 by 100 target, an 80 by 120 frame is still fitted,
    // while an 80 by 90 one gives up.
    if (s.width < size.width && s.height < size.height) return data;
    encoder.addFrame(UIImage_QZ_Utility::fastCropToSize(frames[i], size), i < delays.size() ? delays[i] : 0.1);
  }
  auto encoded = encoder.encode();
  return encoded ? *encoded : data;
}

}  // namespace NSData_GIF
