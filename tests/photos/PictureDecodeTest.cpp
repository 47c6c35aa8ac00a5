// Pictures from outside: bombs and broken bytes fail before any pixel, and
// shrinking an animation keeps each frame's delay.
#include "media/NSData+GIF.h"
#include "platform/core/Data.h"
#include "platform/ui/Image.h"
#include "support/HostileServers.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// A PNG that declares `side` × `side` and holds two rows.
std::string declaredSquarePng(unsigned side) {
  // PNG stores its integers with the highest byte first: 100000 is 0x000186A0 and goes out as 00
  // 01 86 A0.
  auto be32 = [](std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  auto chunk = [&](std::string& out, const char* type, const std::string& body) {
    // The length counts the body alone, while the checksum below covers the type and the body
    // together.
    be32(out, static_cast<uint32_t>(body.size()));
    std::string typed = std::string(type) + body;
    out += typed;
    be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
  };
  std::string out("\x89PNG\r\n\x1a\n", 8), header;
  be32(header, side);
  be32(header, side);
  // The explicit length keeps the zero bytes; without it the string would end after two. With the
  // two sides this makes the 13 bytes a PNG header needs.
  header += std::string("\x08\x02\x00\x00\x00", 5);
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  chunk(out, "IEND", "");
  return out;
}

class PictureDecodeTest : public platform::testing::PlatformTest {};

}  // namespace

TEST_F(PictureDecodeTest, DeclaredSizesOverTheBoundAndBrokenBytesDecodeToNothing) {
  namespace hostile = platform::testing::hostile;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"PNG of 100,000 x 100,000", declaredSquarePng(100000)},
      {"PNG one past the side bound", declaredSquarePng(16385)},
      {"PNG of 20,000 x 20,000", hostile::pngBomb()},
      {"JPEG of 20,000 x 20,000", hostile::jpegBomb()},
      {"GIF screen of 65,535 x 65,535", hostile::gifScreenBomb()},
      {"GIF of many big frames", hostile::gifFramesBomb()},
      {"text", "this is no picture"},
      {"empty", ""},
      {"PNG cut after its signature", std::string("\x89PNG\r\n\x1a\n", 8)},
      {"GIF header only", "GIF89a"},
  };
  for (const auto& c : cases) {
    platform::Data data = platform::Data::fromString(c.bytes);
    EXPECT_FALSE(platform::ui::Image::imageWithData(data)) << c.what;
    // Shrinking hands such data back untouched rather than failing.
    EXPECT_EQ(NSData_GIF::rawGIF_ToSize(data, {60, 60}), data) << c.what;
  }
}

TEST_F(PictureDecodeTest, ShrinkingAnAnimationKeepsEachFramesDelay) {
  platform::ui::GifEncoder encoder;
  const double delays[] = {0.1, 0.5, 0.2};
  for (int i = 0; i < 3; ++i) {
    // Each frame gets its own opaque red: 0x40, 0x80, then 0xC0 in the red byte. For i = 2 the
    // pixel is 0xFFC00000.
    std::vector<uint32_t> pixels(120 * 90, 0xFF000000u | static_cast<uint32_t>(0x40 * (i + 1)) << 16);
    encoder.addFrame(platform::ui::Image::imageWithPixels(120, 90, pixels), delays[i]);
  }
  auto gif = *encoder.encode();
  auto small = NSData_GIF::rawGIF_ToSize(gif, {60, 60});
  // Data that can't be shrunk comes back unchanged, so equality here would mean the checks below
  // looked at the original animation.
  ASSERT_NE(small, gif);
  auto image = platform::ui::Image::imageWithData(small);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->images().size(), 3u);
  // Fitting 120 × 90 into 60 × 60 halves it, so the width lands exactly on 60.
  EXPECT_EQ(image->images()[0]->pixelWidth(), 60);
  auto kept = image->frameDurations();
  ASSERT_EQ(kept.size(), 3u);
  // GIF delays are whole hundredths of a second, so the tolerance allows one unit of rounding per
  // frame.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(kept[static_cast<size_t>(i)], delays[i], 0.011) << i;
  // The total is 0.1 + 0.5 + 0.2 = 0.8.
  EXPECT_NEAR(image->duration(), 0.8, 0.02);
}
