/*
 * Checks the picture helpers through sizes, pixels, encoded bytes and object identity. Images
 * passed straight to a helper come from blank(), while pictures looked up by name must first be
 * written to the resources folder with writePicture. Some helpers return the very object they were
 * given when there is nothing to do, so those checks compare pointers and not contents.
 */
#include "UiTestSupport.h"

#include "foundation/UIButton+QZ_Utility.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "foundation/UILabel+QZ_Utility.h"

#include <gtest/gtest.h>

using namespace platform::ui;
namespace U = UIImage_QZ_Utility;

namespace {
class ImageUtilityTest : public UiTest {
 protected:
  // Scale 1 keeps points and pixels equal, so the sizes in the tests can be read as either.
  static std::shared_ptr<Image> blank(double w, double h) { return Image::imageWithColorSize(Color::blueColor(), {w, h}, 1); }
};
}  // namespace

TEST_F(ImageUtilityTest, ScalingIntoABox) {
  struct Case {
    Size image, box;
    int type;
    Size expected;
  };
  // For oblong images type 2 uses the smaller of the two ratios and type 1 the larger. 900 x 300
  // in 800 x 600 gives 0.89 and 2, so type 2 yields 800 x 266.7, cut to 266. 500 x 1000 in 300 x
  // 300 gives 0.6 and 0.3, so type 1 yields 300 x 600.
  const Case cases[] = {
      {{1000, 500}, {100, 200}, 2, {200, 100}},  // the box is turned to landscape first
      {{500, 1000}, {300, 300}, 1, {300, 600}},  // shorter side fits
      {{900, 300}, {800, 600}, 2, {800, 266}},   // cut to whole points
      {{300, 900}, {800, 600}, 2, {266, 800}},
      // A square takes the box's longer side, as the algorithm has it.
      {{1000, 1000}, {200, 100}, 2, {200, 200}},
  };
  for (const auto& c : cases) {
    auto out = U::scaleToSizeType(blank(c.image.width, c.image.height), c.box, c.type);
    EXPECT_EQ(out->size(), c.expected) << describe(c.image) << " in " << describe(c.box);
    EXPECT_EQ(out->scale(), 1);
  }
  auto small = blank(50, 40);
  EXPECT_EQ(U::fastCropToSize(small, {100, 200}), small);  // the same object
  EXPECT_EQ(U::fastCropToSize(nullptr, {100, 200}), nullptr);
  // The blur preview turns the box as the first case above does: 100 x 200 becomes 200 x 100 for a
  // landscape image.
  EXPECT_EQ(U::generateBlurPreviewImageWithSize(blank(1000, 500), {100, 200})->size(), (Size{200, 100}));
}

TEST_F(ImageUtilityTest, NormalizedLocalImage) {
  EXPECT_EQ(U::normalizedLocalImage(blank(900, 300))->size(), (Size{800, 266}));
  auto fits = blank(700, 600);
  EXPECT_EQ(U::normalizedLocalImage(fits), fits);
}

TEST_F(ImageUtilityTest, JpegQualityIsClamped) {
  auto img = blank(16, 16);
  // Comparing whole encodings shows that 1.7 was treated as exactly 1.0, which a size check could
  // not.
  EXPECT_EQ(U::asJPEGDataWithQuality(img, 1.7f), JPEGRepresentation(img, 1.0));
  EXPECT_EQ(U::asJPEGDataWithQuality(img, -0.2f), JPEGRepresentation(img, 0.0));
  EXPECT_FALSE(U::asJPEGDataWithQuality(nullptr, 0.5f));
}

TEST_F(ImageUtilityTest, SubImagesAndOverlays) {
  auto img = blank(10, 10)->imageWithScale(2);
  // The rectangle counts pixels: at scale 2 the image is 10 x 10 pixels but only 5 x 5 points, and
  // a height of 6 still comes back as 6.
  EXPECT_EQ(U::imageAtRect(img, {0, 0, 4, 6})->pixelHeight(), 6);
  auto over = U::maskWithImage(img, Image::imageWithColorSize(Color(1, 0, 0, 1), {1, 1}, 1));
  uint8_t c[4];
  // The base is blue, so a red value of 255 here means the 1 x 1 overlay was stretched over the
  // image.
  over->rgbaAt(3, 3, c);
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(over->size(), img->size());
  EXPECT_EQ(U::maskWithImage(img, nullptr), img);
}

TEST_F(ImageUtilityTest, FileIconsAndNamedStretchables) {
  EXPECT_EQ(U::iconNameByFileEntensionIsBig("/tmp/Report.DOCX", true), "word_big");
  EXPECT_EQ(U::iconNameByFileEntensionIsBig("README", false), "doc");
  // Only the last path component counts; the dot in the folder name must not be taken for the
  // extension.
  EXPECT_EQ(U::iconNameByFileEntensionIsBig("a.tar/b.zip", false), "zip");
  EXPECT_EQ(U::iconNameByFileEntensionIsBig("x.pptx", false), "ppt");
  EXPECT_EQ(U::iconNameByFileEntensionIsBig("x.unknown", true), "doc_big");
  writePicture("word_big", 32, 40);
  EXPECT_TRUE(U::imageByFileEntensionIsBig("a.doc", true));

  writePicture("frame", 30, 20);
  auto s = U::stretchableImageWithImageNameLeftCapWidthTopCapHeight("frame", 10, 5);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->leftCapWidth(), 10);
  EXPECT_EQ(s->topCapHeight(), 5);
  EXPECT_FALSE(U::stretchableImageWithImageNameLeftCapWidthTopCapHeight(std::nullopt, 1, 1));
  EXPECT_FALSE(U::stretchableImageWithImageNameLeftCapWidthTopCapHeight("missing", 1, 1));
  auto r = U::stretchableImageWithImageNameResizableImageWithCapInsets("frame", {1, 2, 3, 4});
  EXPECT_EQ(r->capInsets(), (EdgeInsets{1, 2, 3, 4}));
}

TEST_F(ImageUtilityTest, ButtonAndLabelFactories) {
  writePicture("pill", 31, 21);
  auto b = Button::init();
  UIButton_QZ_Utility::addImageWithNameForStateIsBackground(*b, "pill", kControlStateHighlighted, true);
  auto bg = b->backgroundImageForState(kControlStateHighlighted);
  ASSERT_TRUE(bg);
  // The caps are half the picture's size, cut to whole points: 31 / 2 gives 15 and 21 / 2 gives
  // 10.
  EXPECT_EQ(bg->leftCapWidth(), 15);
  EXPECT_EQ(bg->topCapHeight(), 10);
  UIButton_QZ_Utility::addImageWithNameForStateIsBackground(*b, "pill", kControlStateNormal, false);
  EXPECT_TRUE(b->imageForState(kControlStateNormal));

  auto l = UILabel_QZ_Utility::infoLabelForTableFooterView({0, 0, 320, 30});
  EXPECT_EQ(l->frame(), (Rect{0, 0, 320, 30}));
  EXPECT_EQ(l->font(), Font::systemFontOfSize(15));
  EXPECT_EQ(l->textAlignment(), TextAlignment::Center);
  EXPECT_EQ(l->autoresizingMask(), kAutoresizingFlexibleWidth);
}
