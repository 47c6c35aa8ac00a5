/*
 * Runs an image picker against a photo library on disk and a camera with preset frames, and checks
 * what reaches its delegate. The fixture writes the albums before a test makes its picker, and a
 * recorder keeps what the delegate is handed so that it can be read after a simulated pick or
 * shot. Two tests put the picker in a window instead, one to see a cancel take it away and one to
 * count the pixels its grid draws.
 */
#include "platform/media/ImagePickerController.h"

#include "platform/core/FileManager.h"
#include "platform/media/CameraSource.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

namespace {

using platform::media::ImagePickerController;
using platform::media::ImagePickerSourceType;
using platform::media::PickerInfo;

class ImagePickerRecorder : public platform::media::ImagePickerControllerDelegate {
 public:
  void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&, const PickerInfo& info) override {
    picks.push_back(info);
  }
  std::vector<PickerInfo> picks;
};

class ImagePickerControllerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    root = appHome() + "/library";
    platform::testing::seedPhotoLibrary(root);
    // Both albums hold a picture of the same name, so the counts come to 2 for the whole library
    // and 1 for one album, and a path is told apart by its folder alone.
    for (const char* album : {"Saved Photos", "Trip"}) {
      ASSERT_TRUE(platform::FileManager::createDirectoryAtPath(root + "/" + album));
      auto image = platform::ui::Image::imageWithColorSize(platform::ui::Color::redColor(), {40, 30}, 1);
      ASSERT_TRUE(platform::ui::writePNG(image, root + "/" + album + "/IMG_0001.png"));
    }
    // A folder inside an album must not be listed as an asset: the count of 2 would otherwise
    // become 3.
    ASSERT_TRUE(platform::FileManager::createDirectoryAtPath(root + "/Trip/deeper"));
    recorder = std::make_shared<ImagePickerRecorder>();
  }
  void TearDown() override {
    // The frames are static state of the camera source and would outlive the test that set them.
    platform::media::CameraSource::setFrames({});
    PlatformTest::TearDown();
  }
  std::string root;
  std::shared_ptr<ImagePickerRecorder> recorder;
};

TEST_F(ImagePickerControllerTest, SourcesListWhatTheyShow) {
  auto picker = ImagePickerController::init();
  EXPECT_EQ(picker->listedAssets().size(), 2u);
  picker->setSourceType(ImagePickerSourceType::SavedPhotosAlbum);
  ASSERT_EQ(picker->listedAssets().size(), 1u);
  EXPECT_NE(picker->listedAssets()[0]->path().find("Saved Photos"), std::string::npos);
  EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
}

TEST_F(ImagePickerControllerTest, APickHandsOverThePictureUnderItsKeys) {
  auto picker = ImagePickerController::init();
  picker->setDelegate(recorder);
  // With editing allowed the pick carries an edited image too; the camera test leaves this unset
  // and expects none.
  picker->setAllowsEditing(true);
  platform::testing::simulatePickAsset(*picker, *picker->listedAssets()[0]);
  ASSERT_EQ(recorder->picks.size(), 1u);
  const PickerInfo& info = recorder->picks[0];
  EXPECT_EQ(info.mediaType(), "public.image");
  ASSERT_TRUE(info.imageForKey(platform::media::kPickerOriginalImage));
  EXPECT_EQ(info.imageForKey(platform::media::kPickerOriginalImage)->size().width, 40);
  EXPECT_TRUE(info.imageForKey(platform::media::kPickerEditedImage));
  // The value under this key is the type string, so asking for it as an image gives null.
  EXPECT_FALSE(info.imageForKey(platform::media::kPickerMediaType));
  EXPECT_TRUE(info.info[platform::media::kPickerReferenceURL].get<std::string>().starts_with("platform-asset://"));
}

TEST_F(ImagePickerControllerTest, TheCameraTakesItsCurrentFrame) {
  auto picker = ImagePickerController::init();
  picker->setSourceType(ImagePickerSourceType::Camera);
  picker->setDelegate(recorder);
  platform::media::CameraSource::setAvailable(false);
  EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
  // A shot without a camera must fail and also leave the delegate alone: the count of 1 pick
  // further down would be 2 otherwise.
  EXPECT_FALSE(platform::testing::simulateTakePhoto(*picker));
  platform::media::CameraSource::setAvailable(true);
  platform::media::CameraSource::setFrames(
      {platform::ui::Image::imageWithColorSize(platform::ui::Color::blueColor(), {64, 48}, 1)});
  ASSERT_TRUE(platform::testing::simulateTakePhoto(*picker));
  ASSERT_EQ(recorder->picks.size(), 1u);
  EXPECT_EQ(recorder->picks[0].originalImage->size().width, 64);
  EXPECT_FALSE(recorder->picks[0].editedImage);
}

TEST_F(ImagePickerControllerTest, CancelWithoutAnAnswerDismissesThePicker) {
  auto window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
  // This local hides the fixture's path string of the same name.
  auto root = platform::ui::ViewController::init();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  auto picker = ImagePickerController::init();
  root->presentViewControllerAnimatedCompletion(picker, false, nullptr);
  ASSERT_EQ(root->presentedViewController(), picker);
  platform::testing::simulateCancel(*picker);
  // No delegate is set, so the picker has to dismiss itself; the run loop is driven until that has
  // happened or the limit of 5 is reached.
  EXPECT_TRUE(platform::testing::runUntil([&] { return !root->presentedViewController(); }, 5));
  window->setRootViewController(nullptr);
}

}  // namespace

namespace {

// A picture larger than its square in the album's grid ends at the square's
// edge: nothing of it shows over the bar or over its neighbours.
TEST_F(ImagePickerControllerTest, TheAlbumsPicturesStayInTheirSquares) {
  // The fixture's own pictures are red, so a blue pixel in the snapshot can come from this one
  // alone.
  auto big = platform::ui::Image::imageWithColorSize(platform::ui::Color::blueColor(), {640, 480}, 1);
  ASSERT_TRUE(platform::ui::writePNG(big, root + "/Trip/IMG_0002.png"));
  auto window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
  auto host = platform::ui::ViewController::init();
  window->setRootViewController(host);
  window->makeKeyAndVisible();
  auto picker = ImagePickerController::init();
  host->presentViewControllerAnimatedCompletion(picker, false, nullptr);
  platform::ui::View::runLayoutPass();
  // At scale 1 a pixel is a point, which lets the scan below use view coordinates.
  auto picture = platform::ui::snapshotView(window, 1);
  ASSERT_TRUE(picture);
  auto blue = [&](int x, int y) {
    uint8_t c[4];
    picture->rgbaAt(x, y, c);
    return c[2] > 200 && c[0] < 60 && c[1] < 60;
  };
  // The scan covers a 320 by 568 screen and counts rows 0 to 63 as the bar; another screen size
  // needs other limits here.
  int shown = 0, overBar = 0;
  for (int y = 0; y < 568; ++y)
    for (int x = 0; x < 320; ++x)
      if (blue(x, y)) (y < 64 ? overBar : shown) += 1;
  EXPECT_GT(shown, 0) << "the picture shows";
  // A square has sides of 79, which makes 6241 pixels at most. Filling its height unclipped, a 4:3
  // picture would be about 105 wide and cover some 8300.
  EXPECT_LE(shown, 79 * 79) << "the picture spills past its square";
  EXPECT_EQ(overBar, 0) << "the picture shows over the bar";
  window->setRootViewController(nullptr);
}

}  // namespace
