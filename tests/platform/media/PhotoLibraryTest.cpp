#include "platform/media/PhotoLibrary.h"

#include "platform/core/AppHome.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/ui/Image.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

using platform::media::Asset;
using platform::media::PhotoLibrary;

namespace {

class PhotoLibraryTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    root_ = appHome() + "/library";
    platform::testing::seedPhotoLibrary(root_);
  }

  // A picture of `width` × `height` pixels in an album; its path.
  std::string addPicture(const std::string& album, const std::string& name, int width, int height) {
    std::string folder = root_ + "/" + album;
    platform::FileManager::createDirectoryAtPath(folder, true);
    // Left half red, right half blue, so a crop from the middle shows both.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = x < width / 2 ? 0xFFFF0000 : 0xFF0000FF;
    std::string path = folder + "/" + name;
    EXPECT_TRUE(platform::ui::writePNG(platform::ui::Image::imageWithPixels(width, height, pixels), path));
    return path;
  }

  // The answer to an asset request, run to its end on main.
  struct Answer {
    bool answered = false, onMain = false;
    std::shared_ptr<Asset> asset;
    std::optional<platform::Error> error;
  };
  Answer ask(const std::string& url) {
    auto answer = std::make_shared<Answer>();
    PhotoLibrary::shared()->assetForURLResultBlockFailureBlock(
        url,
        [answer](std::shared_ptr<Asset> asset) {
          answer->answered = true;
          answer->onMain = platform::dispatch::isMainThread();
          answer->asset = asset;
        },
        [answer](const platform::Error& error) {
          answer->answered = true;
          answer->onMain = platform::dispatch::isMainThread();
          answer->error = error;
        });
    EXPECT_FALSE(answer->answered) << "answered before the call returned";
    EXPECT_TRUE(platform::testing::runUntil([&] { return answer->answered; }));
    return *answer;
  }

  std::string root_;
};

}  // namespace

TEST_F(PhotoLibraryTest, AssetsByUrlWithThumbnailAndFullScreenPicture) {
  std::string wide = addPicture("Saved Photos", "IMG_0001.png", 1600, 400);
  addPicture("Trip", "IMG_0002.png", 10, 10);
  auto url = PhotoLibrary::shared()->assetURLForPath(wide);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->rfind("platform-asset://asset/asset.PNG?id=", 0), 0u) << *url;
  EXPECT_NE(url->find("&ext=PNG"), std::string::npos);
  // Stable, and different for another picture.
  EXPECT_EQ(PhotoLibrary::shared()->assetURLForPath(wide), url);
  EXPECT_NE(PhotoLibrary::shared()->assetURLForPath(root_ + "/Trip/IMG_0002.png"), url);

  auto answer = ask(*url);
  EXPECT_TRUE(answer.onMain);
  ASSERT_TRUE(answer.asset);
  EXPECT_EQ(answer.asset->url(), *url);
  EXPECT_EQ(answer.asset->path(), wide);

  auto thumbnail = answer.asset->thumbnail();
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->pixelWidth(), 150);
  EXPECT_EQ(thumbnail->pixelHeight(), 150);
  uint8_t left[4], right[4];
  thumbnail->rgbaAt(10, 75, left);
  thumbnail->rgbaAt(140, 75, right);
  EXPECT_GT(left[0], 200);  // cut from the middle: red on the left, blue on the right
  EXPECT_GT(right[2], 200);

  // Fitted into the 640 × 1136 pixels of the screen, the shape kept.
  auto screen = answer.asset->fullScreenImage();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->pixelWidth(), 640);
  EXPECT_EQ(screen->pixelHeight(), 160);
  EXPECT_EQ(answer.asset->fullResolutionImage()->pixelWidth(), 1600);

  // A small picture is not enlarged.
  auto small = ask(*PhotoLibrary::shared()->assetURLForPath(root_ + "/Trip/IMG_0002.png"));
  ASSERT_TRUE(small.asset);
  EXPECT_EQ(small.asset->fullScreenImage()->pixelWidth(), 10);
}

TEST_F(PhotoLibraryTest, UnknownAssetsDeniedAccessAndPathsOutside) {
  std::string picture = addPicture("Saved Photos", "a.png", 20, 20);
  auto url = *PhotoLibrary::shared()->assetURLForPath(picture);

  // A URL that names no picture answers a null asset, not a failure.
  auto unknown = ask("platform-asset://asset/asset.PNG?id=00000000-0000-0000-0000-000000000000&ext=PNG");
  EXPECT_TRUE(unknown.answered && !unknown.asset && !unknown.error);
  EXPECT_FALSE(ask("http://example.com/a.png").asset);
  // A picture removed since its URL was handed out is gone.
  platform::FileManager::removeItemAtPath(picture);
  EXPECT_FALSE(ask(url).asset);

  PhotoLibrary::shared()->setAccessDenied(true);
  auto denied = ask(url);
  ASSERT_TRUE(denied.error);
  EXPECT_TRUE(denied.onMain);
  EXPECT_EQ(denied.error->code, PhotoLibrary::kAccessDenied);

  for (const std::string& path : {appHome() + "/a.png", root_ + "/a.png", root_ + "/Album/deeper/a.png",
                                  root_ + "/Album/notes.txt", root_ + "/../library/Album/a.png"})
    EXPECT_FALSE(PhotoLibrary::shared()->assetURLForPath(path)) << path;
}

TEST_F(PhotoLibraryTest, DefaultsToAFolderOfTheAppHome) {
  PhotoLibrary::shared()->setRootPath(std::nullopt);
  EXPECT_EQ(PhotoLibrary::shared()->rootPath(), platform::AppHome::root() + "/Media/PhotoLibrary");
}
