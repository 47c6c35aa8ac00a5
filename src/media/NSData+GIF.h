#pragma once
// The GIF test and the frame-by-frame shrinking of an animated picture.
#include "platform/core/Data.h"
#include "platform/ui/Geometry.h"

namespace NSData_GIF {

// The first byte is 'G'; no other byte is looked at.
bool isGIF(const platform::Data& data);
// Every frame fitted into the size (aspect kept, never enlarged) and written
// as a new looping GIF with the frames' delays; the data itself when it is
// no GIF, does not decode, or a frame is smaller than the size both ways.
platform::Data rawGIF_ToSize(const platform::Data& data, platform::ui::Size size);

}  // namespace NSData_GIF
