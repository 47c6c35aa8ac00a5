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
  if (frames.empty()) frames.push_back(image);
  const double delay = frames.size() > 1 && image->duration() > 0 ? image->duration() / frames.size() : 0.1;
  platform::ui::GifEncoder encoder;
  for (const auto& frame : frames) {
    platform::ui::Size s = frame->size();
    if (s.width < size.width && s.height < size.height) return data;
    encoder.addFrame(UIImage_QZ_Utility::fastCropToSize(frame, size), delay);
  }
  auto encoded = encoder.encode();
  return encoded ? *encoded : data;
}

}  // namespace NSData_GIF
