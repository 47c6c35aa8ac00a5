// Colour emoji come from a bitmap font with large strikes; they must be
// measured and drawn at the size of the text around them.
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/Text.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class EmojiTextTest : public PlatformTest {};

// The inked rectangle of a picture in pixels (any pixel not fully clear).
struct Ink {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  int width() const { return maxX < 0 ? 0 : maxX - minX + 1; }
  int height() const { return maxY < 0 ? 0 : maxY - minY + 1; }
};

Ink inkOf(const Image& image) {
  Ink ink;
  for (int y = 0; y < image.pixelHeight(); ++y)
    for (int x = 0; x < image.pixelWidth(); ++x) {
      uint8_t rgba[4];
      image.rgbaAt(x, y, rgba);
      if (rgba[3] < 32) continue;
      ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
    }
  return ink;
}

}  // namespace

TEST_F(EmojiTextTest, AnEmojiDoesNotChangeTheMeasuredLine) {
  for (double size : {12.0, 16.0, 30.0}) {
    SCOPED_TRACE(size);
    Font f = Font::systemFontOfSize(size);
    Size plain = TextMeasurer::sizeWithFont("新的一段", f);
    Size withEmoji = TextMeasurer::sizeWithFont("新的一段👍", f);
    EXPECT_NEAR(withEmoji.height, plain.height, 1);
    // About one em wide, as the glyph is drawn.
    double emojiWidth = withEmoji.width - plain.width;
    EXPECT_GE(emojiWidth, size * 0.9);
    EXPECT_LE(emojiWidth, size * 1.5);

    TextAttributes a;
    a.font = f;
    TextLayout two(AttributedString("一👍\n二", a), {0, 0});
    ASSERT_EQ(two.lineCount(), 2);
    EXPECT_NEAR(two.lineRects()[0].height(), two.lineRects()[1].height(), 0.5);
  }
}

TEST_F(EmojiTextTest, AnEmojiIsDrawnAtTheTextSize) {
  Font f = Font::systemFontOfSize(16);
  Size line = TextMeasurer::sizeWithFont("👍", f);
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    ImageRenderer r({60, 60}, false, scale);
    r.context().drawTextAtPoint("👍", f, Color::blackColor(), {10, 10});
    Ink ink = inkOf(*r.image());
    EXPECT_GE(ink.height(), 16 * scale * 0.9);
    EXPECT_LE(ink.height(), 24 * scale);
    EXPECT_LE(ink.width(), 24 * scale);
    // Within the measured line, with a pixel of slack for antialiasing.
    EXPECT_GE(ink.minY, (10 - 1) * scale);
    EXPECT_LE(ink.maxY, (10 + line.height + 1) * scale);
    EXPECT_GE(ink.minX, (10 - 1) * scale);
    EXPECT_LE(ink.maxX, (10 + line.width + 1) * scale);
  }
}
