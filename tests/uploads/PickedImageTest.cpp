// The picked photo: its thumbnail, its optimisation, its JPEG file and
// the file's life.
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "media/QZPickedImage.h"
#include "platform/core/FileManager.h"
#include "platform/ui/Image.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

namespace {

using platform::testing::runFor;
using platform::testing::runUntil;

// A photo of one colour. The width is widened before the multiplication, so the pixel count is
// computed as a size_t and not as an int.
std::shared_ptr<platform::ui::Image> pickedTestPhoto(int w, int h) {
  return platform::ui::Image::imageWithPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFFED473Bu));
}

class PickedImageListener : public QZPickedImageDelegate {
 public:
  void didFinishOptimalPickedImage(const std::shared_ptr<QZPickedImage>& image) override {
    ++calls;
    last = image;
  }
  int calls = 0;
  std::shared_ptr<QZPickedImage> last;
};

class PickedImageTest : public PlatformTest {};

// At 40 x 30 the photo is below 60 x 48 on both sides and serves as its own thumbnail without
// being enlarged. Equal sides do not count as smaller, so the 60 x 48 photo has none yet.
TEST_F(PickedImageTest, ASmallPhotoIsItsOwnThumbnail) {
  auto p = QZPickedImage::initWithImage(pickedTestPhoto(40, 30));
  p->thumbnailSize = QZImageSize::initWithWidthHeight(60, 48);
  ASSERT_TRUE(p->thumbnail());
  EXPECT_EQ(p->thumbnail()->pixelWidth(), 40);
  EXPECT_EQ(p->thumbnail()->pixelHeight(), 30);
  // A photo as large as the thumbnail gets none until it is optimised.
  auto large = QZPickedImage::initWithImage(pickedTestPhoto(60, 48));
  large->thumbnailSize = p->thumbnailSize;
  EXPECT_EQ(large->thumbnail(), nullptr);
}

TEST_F(PickedImageTest, ALargePhotoIsOptimisedAndGetsACroppedThumbnail) {
  auto listener = std::make_shared<PickedImageListener>();
  auto p = QZPickedImage::initWithImage(pickedTestPhoto(3000, 2000));
  p->delegate = listener;
  p->optimalSize = QZImageSize::initWithWidthHeight(800, 600);
  p->thumbnailSize = QZImageSize::initWithWidthHeight(60, 48);
  // Kept for the comparison below, which shows that optimising puts another image in the photo's
  // place.
  const auto original = p->pickedImage();
  p->optimal();
  // The work ends later, through the delegate, so the run loop is driven until the call comes. The
  // limit of 20 is generous because a photo of six million pixels has to be scaled.
  ASSERT_TRUE(runUntil([&] { return listener->calls == 1; }, 20));
  EXPECT_EQ(listener->last, p);
  ASSERT_TRUE(p->pickedImage());
  EXPECT_NE(p->pickedImage(), original);
  // The photo is 3:2 and must fit into 800 x 600, so the width is the tighter side and the height
  // comes to about 533. Only upper limits are checked.
  EXPECT_LE(p->pickedImage()->size().width, 800);
  EXPECT_LE(p->pickedImage()->size().height, 600);
  ASSERT_TRUE(p->thumbnail());
  // The thumbnail has exactly the asked size although 60 x 48 is 5:4: scaled to a height of 48 the
  // photo would be 72 wide, so 12 columns have to be cut off.
  EXPECT_EQ(p->thumbnail()->pixelWidth(), 60);
  EXPECT_EQ(p->thumbnail()->pixelHeight(), 48);
}

TEST_F(PickedImageTest, WithoutATargetSizeNothingHappens) {
  auto listener = std::make_shared<PickedImageListener>();
  auto p = QZPickedImage::initWithImage(pickedTestPhoto(100, 100));
  p->delegate = listener;
  p->optimal();
  // A callback would come late, so the test gives it time before it concludes that none was made.
  runFor(0.3);
  EXPECT_EQ(listener->calls, 0);
}

TEST_F(PickedImageTest, TheStoredFileLivesAsLongAsTheObject) {
  auto off = QZPickedImage::initWithImage(pickedTestPhoto(20, 20));
  off->diskCacheEnable = false;
  off->store();
  EXPECT_EQ(off->cachePath(false), std::nullopt);

  // Two photos with the same content must not share a file; otherwise the end of one would delete
  // the other's.
  auto a = QZPickedImage::initWithImage(pickedTestPhoto(20, 20));
  auto b = QZPickedImage::initWithImage(pickedTestPhoto(20, 20));
  a->store();
  b->store();
  // The path is copied out because the object is gone when the file is looked for. Here a is the
  // only owner, so reset destroys it and with it the file.
  const std::string path = *a->cachePath(false);
  EXPECT_NE(path, *b->cachePath(false));
  EXPECT_EQ(a->thumbnailPath(), path + "_thumbnail");
  ASSERT_TRUE(platform::FileManager::fileExistsAtPath(path));
  auto decoded = platform::ui::Image::imageWithContentsOfFile(path);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 20);
  a.reset();
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(path));
}

}  // namespace
