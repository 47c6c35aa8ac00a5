/*
 * Draws small pictures with known colours through ImageRenderer, puts them through the Image
 * functions and compares single pixels, sizes and scales with values worked out by hand. The
 * fixture's helper supplies a two-coloured picture, whose halves show at once whether left and
 * right survived a step. Encoded bytes come from the PNG, JPEG and GIF writers and go back through
 * Image::imageWithData, so writer and reader are checked together. Lossless paths are compared
 * exactly, lossy ones by size or with thresholds.
 */
#include "platform/ui/Image.h"
#include "platform/ui/ImageRenderer.h"

#include "support/HostileServers.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace platform::ui;

namespace {

class ImageTest : public PlatformTest {
 protected:
  // A w × h picture: left half red, right half blue.
  static std::shared_ptr<Image> halves(int w, int h, double scale = 1) {
    // The sizes passed in are pixels while the renderer and its context work in points, hence the
    // division by scale. For 40 × 20 at scale 2 the canvas is 20 × 10 points and red covers the
    // first 10 of them.
    ImageRenderer r({w / scale, h / scale}, false, scale);
    r.context().setFillColor(Color::redColor());
    r.context().fillRect({0, 0, w / scale / 2, h / scale});
    r.context().setFillColor(Color::blueColor());
    r.context().fillRect({w / scale / 2, 0, w / scale / 2, h / scale});
    return r.image();
  }
  // The assertion in here returns from this helper alone; the calling test records the failure and
  // runs on.
  void writeResourcePng(const std::string& name, int w, int h, double scale) {
    auto png = PNGRepresentation(halves(w, h, scale));
    ASSERT_TRUE(png);
    writeResource(name, png->toString());
  }
  // Coordinates are pixels, not points. The bytes are widened to int so that a failed comparison
  // prints numbers instead of characters.
  static std::array<int, 4> rgba(const Image& img, int x, int y) {
    uint8_t c[4];
    img.rgbaAt(x, y, c);
    return {c[0], c[1], c[2], c[3]};
  }
};

}  // namespace

TEST_F(ImageTest, PngRoundTripKeepsPixelsAndJpegDecodes) {
  auto img = halves(8, 4);
  auto png = PNGRepresentation(img);
  ASSERT_TRUE(png);
  auto back = Image::imageWithData(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), (Size{8, 4}));
  EXPECT_EQ(rgba(*back, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  // (0, 0) and (7, 3) are opposite corners, one in each half, so a mirrored or shortened picture
  // would show up here.
  EXPECT_EQ(rgba(*back, 7, 3), (std::array<int, 4>{0, 0, 255, 255}));

  auto jpeg = JPEGRepresentation(img, 0.9);
  ASSERT_TRUE(jpeg);
  auto decoded = Image::imageWithData(*jpeg);
  ASSERT_TRUE(decoded);
  // JPEG is lossy, so the width is compared and no exact colour is.
  EXPECT_EQ(decoded->pixelWidth(), 8);
  // Bytes in no known picture format give an empty result, and so does encoding a null image
  // below.
  EXPECT_FALSE(Image::imageWithData(platform::Data::fromString("not a picture")));
  EXPECT_FALSE(JPEGRepresentation(nullptr, 1));
}

TEST_F(ImageTest, JpegQualityIsClampedToTheUnitRange) {
  ImageRenderer r({64, 64}, true, 1);
  // Sixteen stripes run from (0, 1, 0.5) to (0.9375, 0.0625, 0.5). Their edges give the encoder
  // detail to lose, which is what sets the lowest and highest quality apart.
  for (int i = 0; i < 64; i += 4) {
    r.context().setFillColor(Color(i / 64.0, 1 - i / 64.0, 0.5));
    r.context().fillRect({double(i), 0, 4, 64});
  }
  auto img = r.image();
  EXPECT_EQ(JPEGRepresentation(img, 1.7), JPEGRepresentation(img, 1.0));
  EXPECT_EQ(JPEGRepresentation(img, -0.2), JPEGRepresentation(img, 0.0));
  // This also rules out that the equalities above hold because every encoding came out empty.
  EXPECT_NE(JPEGRepresentation(img, 0.0), JPEGRepresentation(img, 1.0));
}

TEST_F(ImageTest, NamedImagesPreferTheDoubleResolutionFile) {
  // The two icon files have different proportions of pixels to points on purpose: 40 × 20 at scale
  // 2 is 20 × 10 points, while the plain file would give 10 × 5. The size therefore tells which
  // file was loaded.
  writeResourcePng("icon@2x.png", 40, 20, 2);
  writeResourcePng("icon.png", 10, 5, 1);
  writeResourcePng("plain.png", 6, 6, 1);
  writeResourcePng("dir/deep.png", 4, 4, 1);
  auto icon = Image::imageNamed("icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->scale(), 2);
  EXPECT_EQ(icon->size(), (Size{20, 10}));
  EXPECT_EQ(Image::imageNamed("icon.png"), Image::imageNamed("icon.png"));  // cached
  EXPECT_EQ(Image::imageNamed("plain.png")->scale(), 1);
  // A name may carry a directory and leave out the extension; with no @2x file beside it, the
  // plain one is found.
  EXPECT_TRUE(Image::imageNamed("dir/deep"));
  EXPECT_FALSE(Image::imageNamed("missing.png"));
  EXPECT_FALSE(Image::imageNamed(""));
}

TEST_F(ImageTest, CropScaleAndOrientation) {
  auto img = halves(10, 4);
  // The rectangle runs from x 5 to 105 and the bitmap ends at 10, so 5 columns remain. They are
  // the blue half, which starts at 10 / 2 = 5.
  auto right = img->croppedToPixelRect({5, 0, 100, 4});  // clipped to the bitmap
  ASSERT_TRUE(right);
  EXPECT_EQ(right->pixelWidth(), 5);
  EXPECT_EQ(rgba(*right, 0, 0)[2], 255);
  // A rectangle wholly outside the bitmap gives no image instead of an empty one.
  EXPECT_FALSE(img->croppedToPixelRect({20, 20, 5, 5}));

  auto big = img->scaledToPixelSize(20, 8);
  EXPECT_EQ(big->pixelWidth(), 20);
  // The corners lie far from the colour border, now at x 10, so blending between neighbours while
  // scaling cannot reach them.
  EXPECT_EQ(rgba(*big, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(rgba(*big, 19, 7), (std::array<int, 4>{0, 0, 255, 255}));

  // Turned a quarter to the right, red (the stored left) ends on top.
  auto turned = img->imageWithOrientation(ImageOrientation::Right);
  // The reported size already has its sides swapped by the orientation; applying the orientation
  // below yields a bitmap that really is 4 wide and 10 high.
  EXPECT_EQ(turned->size(), (Size{4, 10}));
  auto upright = turned->imageWithOrientationApplied();
  EXPECT_EQ(upright->pixelWidth(), 4);
  EXPECT_EQ(upright->pixelHeight(), 10);
  // The border between the colours is now at y 5, so rows 1 and 8 are well inside the red and the
  // blue part.
  EXPECT_EQ(rgba(*upright, 2, 1)[0], 255);
  EXPECT_EQ(rgba(*upright, 2, 8)[2], 255);
}

TEST_F(ImageTest, StretchableCapsStayFixedWhileTheMiddleStretches) {
  // 5 × 1: red | green | blue columns 2, 1, 2 wide.
  ImageRenderer r({5, 1}, false, 1);
  r.context().setFillColor(Color::redColor());
  r.context().fillRect({0, 0, 2, 1});
  r.context().setFillColor(Color::greenColor());
  r.context().fillRect({2, 0, 1, 1});
  r.context().setFillColor(Color::blueColor());
  r.context().fillRect({3, 0, 2, 1});
  // A left cap of 2 leaves one column to stretch, so the right cap is 5 - 2 - 1 = 2.
  auto s = r.image()->stretchableImageWithLeftCapWidthTopCapHeight(2, 0);
  EXPECT_EQ(s->capInsets().left, 2);
  EXPECT_EQ(s->capInsets().right, 2);
  ImageRenderer out({20, 1}, false, 1);
  // At 20 wide the caps take columns 0–1 and 18–19, and the green column fills the 16 between. The
  // samples below are the last red column, the middle and the first blue one.
  s->drawInRect(out.context(), {0, 0, 20, 1});
  auto drawn = out.image();
  EXPECT_EQ(rgba(*drawn, 1, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(rgba(*drawn, 10, 0), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(rgba(*drawn, 18, 0), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(ImageTest, StretchedPiecesMeetWithoutASeamBetweenDevicePixels) {
  // A plain white plate drawn over black where the pieces' borders fall
  // between device pixels (a bar's button at y 9.5, a field at 7.5): every
  // pixel inside the plate is the plate's own white.
  struct Case {
    const char* name;
    Rect at;
    double scale;
    // Picks between equal insets of 10 and a cap pair of 15 and 14, which leaves a single point to
    // stretch in a 30 × 29 plate.
    bool capsByInsets;
  };
  const Case cases[] = {
      {"button at half a point", {8.5, 9.5, 70, 30}, 1, false},
      {"field at half a point", {10, 7.5, 300, 29}, 1, false},
      {"insets, tiled", {3.5, 2.5, 41, 23}, 1, true},
      {"on a double-density screen", {4.25, 6.25, 50, 30}, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto plate = Image::imageWithColorSize(Color::whiteColor(), {30, 29}, 2);
    plate = c.capsByInsets ? plate->resizableImageWithCapInsets({10, 10, 10, 10})
                           : plate->stretchableImageWithLeftCapWidthTopCapHeight(15, 14);
    ImageRenderer r({c.at.maxX() + 4, c.at.maxY() + 4}, true, c.scale);
    r.context().setFillColor(Color::blackColor());
    // Black underneath makes a seam visible: two white pieces each blended at half coverage into
    // the same pixel give 0.5 + 0.5 × 0.5 = 0.75, about 191 instead of 255.
    r.context().fillRect({0, 0, c.at.maxX() + 4, c.at.maxY() + 4});
    plate->drawInRect(r.context(), c.at);
    auto out = r.image();
    // Rounding the start up and the end down leaves out the edge pixels, which the plate covers in
    // part and which may rightly be grey. For the first case x runs from 8.5 to 78.5, so columns 9
    // to 77 are checked.
    const int x0 = static_cast<int>(std::ceil(c.at.minX() * c.scale)), x1 = static_cast<int>(c.at.maxX() * c.scale);
    const int y0 = static_cast<int>(std::ceil(c.at.minY() * c.scale)), y1 = static_cast<int>(c.at.maxY() * c.scale);
    // Counting first gives one failure per case instead of one per pixel. Red alone is enough,
    // since black over white mixes to grey.
    int darker = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (rgba(*out, x, y)[0] != 255) ++darker;
    EXPECT_EQ(darker, 0);
  }
}

TEST_F(ImageTest, ColourImagesAndPatternFills) {
  auto px = Image::imageWithColorSize(Color(1, 0, 0, 0.5), {1, 1}, 2);
  EXPECT_EQ(px->pixelWidth(), 2);
  EXPECT_EQ(px->size(), (Size{1, 1}));
  // Half of 255 is 127.5, rounded up to 128. One point at scale 2 is two pixels, so (1, 1) is the
  // last one.
  EXPECT_EQ(rgba(*px, 1, 1)[3], 128);

  auto tile = halves(2, 2);
  ImageRenderer r({8, 2}, false, 1);
  r.context().setFillColor(Color::colorWithPatternImage(tile));
  r.context().fillRect({0, 0, 8, 2});
  auto out = r.image();
  // The tile is two pixels wide and repeats from x 0, so even columns are red and odd ones blue;
  // columns 4 and 5 belong to the third tile.
  EXPECT_EQ(rgba(*out, 4, 0)[0], 255);
  EXPECT_EQ(rgba(*out, 5, 0)[2], 255);
}

TEST_F(ImageTest, GifFramesRoundTripWithTheirDelays) {
  GifEncoder enc;
  enc.addFrame(Image::imageWithColorSize(Color::redColor(), {6, 6}, 1), 0.2);
  enc.addFrame(Image::imageWithColorSize(Color::greenColor(), {6, 6}, 1), 0.3);
  auto gif = enc.encode();
  ASSERT_TRUE(gif);
  auto img = Image::imageWithData(*gif);
  ASSERT_TRUE(img);
  EXPECT_TRUE(img->isAnimatedGif());
  ASSERT_EQ(img->images().size(), 2u);
  // The duration is the sum of the frame delays, 0.2 + 0.3.
  EXPECT_NEAR(img->duration(), 0.5, 1e-9);
  // The palette keeps five bits per channel.
  EXPECT_GE(rgba(*img->images()[0], 3, 3)[0], 240);
  // With five bits 255 becomes 31, which is 248 when shifted back, so the bounds leave room for
  // that loss.
  EXPECT_GE(rgba(*img->images()[1], 3, 3)[1], 240);
  EXPECT_LE(rgba(*img->images()[1], 3, 3)[0], 8);
  // An encoder without frames has nothing to write and returns an empty result.
  EXPECT_FALSE(GifEncoder().encode());
}

TEST_F(ImageTest, PictureBombsAreRefusedBeforeDecoding) {
  namespace hostile = platform::testing::hostile;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // At four bytes a pixel, 20000 x 20000 needs 1.6 GB. In the last case one frame takes 64 MB and
  // it is the sum over 200 frames, 12.8 GB, that is too much.
  const Case cases[] = {
      {"PNG of 20000 x 20000", hostile::pngBomb()},
      {"JPEG of 20000 x 20000", hostile::jpegBomb()},
      {"BMP of 20000 x 20000", hostile::bmpBomb()},
      {"GIF screen of 65535 x 65535", hostile::gifScreenBomb()},
      {"GIF of 200 frames of 4000 x 4000", hostile::gifFramesBomb()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Image::imageWithData(platform::Data::fromString(c.bytes)));
  }
  // Pictures within the bounds still decode, animated ones included.
  auto png = PNGRepresentation(halves(64, 32));
  ASSERT_TRUE(png);
  auto decoded = Image::imageWithData(*png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 64);
  GifEncoder gif;
  gif.addFrame(halves(16, 16), 0.1);
  gif.addFrame(halves(16, 16), 0.1);
  auto gifBytes = gif.encode();
  ASSERT_TRUE(gifBytes);
  auto animated = Image::imageWithData(*gifBytes);
  ASSERT_TRUE(animated);
  // The two frames are the same picture and must still count as two.
  EXPECT_EQ(animated->images().size(), 2u);
}

// A thumbnail's decode comes at the smallest size covering its box, in the
// picture's proportions, and never larger than the picture.
TEST_F(ImageTest, ADecodeFillingABoxComesAtTheBoxsSizeInThePicturesProportions) {
  struct Case {
    const char* kind;
    int width, height, boxWidth, boxHeight, expectedWidth, expectedHeight;
  };
  // The larger of the two side ratios decides, capped at 1. For 640 × 480 in a box of 100 these
  // are 0.156 and 0.208, so the result is 133 × 100, with 133.3 rounded down.
  const Case cases[] = {
      {"jpg", 800, 600, 150, 150, 200, 150},  // landscape: the height fills
      {"jpg", 600, 800, 150, 150, 150, 200},  // portrait: the width fills
      {"png", 640, 480, 100, 100, 133, 100},
      {"jpg", 120, 90, 150, 150, 120, 90},    // smaller than the box: as it is
      {"gif", 300, 300, 150, 150, 150, 150},  // decoded whole, then scaled
  };
  for (const auto& c : cases) {
    auto picture = halves(c.width, c.height);
    std::optional<platform::Data> data;
    // The kind is made a std::string because == on two char pointers would compare addresses.
    if (std::string(c.kind) == "jpg") data = JPEGRepresentation(picture, 0.9);
    else if (std::string(c.kind) == "png") data = PNGRepresentation(picture);
    else {
      GifEncoder gif;
      gif.addFrame(picture, 0.1);
      data = gif.encode();
    }
    ASSERT_TRUE(data) << c.kind;
    auto image = Image::imageWithDataFillingPixelSize(*data, c.boxWidth, c.boxHeight);
    ASSERT_TRUE(image) << c.kind << " " << c.width;
    EXPECT_EQ(image->pixelWidth(), c.expectedWidth) << c.kind << " " << c.width << "x" << c.height;
    EXPECT_EQ(image->pixelHeight(), c.expectedHeight) << c.kind << " " << c.width << "x" << c.height;
    // Still the picture: red on the left, blue on the right.
    EXPECT_GT(rgba(*image, 2, image->pixelHeight() / 2)[0], 200) << c.kind;
    // Both samples sit a little inside the outer edges, and the threshold of 200 leaves room for
    // JPEG loss and the GIF palette.
    EXPECT_GT(rgba(*image, image->pixelWidth() - 3, image->pixelHeight() / 2)[2], 200) << c.kind;
  }
}
