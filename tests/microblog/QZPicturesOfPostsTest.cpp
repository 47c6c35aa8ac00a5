// Pictures of posts not uploaded yet: the module's folders, local pictures
// cached under their future server URLs, and pictures picked from the
// photo library.
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZUtility.h"
#include "platform/core/AppHome.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

using platform::FileManager;

namespace {

// Every test starts and ends with nobody signed in. The current user lives in the global manager
// context, so a user left there would change the per-user folders the next test sees.
class QZPicturesOfPostsTest : public PlatformTest {
 protected:
  // The base fixture is set up first, so the sign-out already runs inside the test environment.
  void SetUp() override {
    PlatformTest::SetUp();
    signIn(std::nullopt);
  }
  // The sign-out comes before the base teardown, the reverse of SetUp.
  void TearDown() override {
    signIn(std::nullopt);
    PlatformTest::TearDown();
  }

  // No value means signed out. The change takes effect for the next folder lookup without
  // rebuilding the utility.
  static void signIn(const std::optional<std::string>& userId) {
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(userId);
  }
  static std::shared_ptr<QZUtility> utility() { return QZUtility::defaultUtility(); }

  // Writes a plain red PNG, making the folders above it first. The scale of 1 makes width and
  // height count pixels, which the size checks rely on. Returning the path lets a call stand as an
  // argument, and because of that return value the check is an EXPECT: ASSERT needs a void
  // function.
  std::string writePicture(const std::string& path, int width, int height) {
    FileManager::createDirectoryAtPath(platform::path::parent(path), true);
    auto image = platform::ui::Image::imageWithColorSize(platform::ui::Color::colorWithRedGreenBlueAlpha(1, 0, 0, 1), {double(width), double(height)}, 1);
    EXPECT_TRUE(platform::ui::writePNG(image, path));
    return path;
  }

  // No path, nothing at the path and a plain file at the path all count as false.
  static bool isDirectory(const std::optional<std::string>& path) {
    bool directory = false;
    return path && FileManager::fileExistsAtPath(*path, &directory) && directory;
  }
};

}  // namespace

TEST_F(QZPicturesOfPostsTest, FoldersByCodeAndArea) {
  const std::string caches = platform::AppHome::caches();
  struct Case {
    // The two arguments of the lookup. Both decide: 12 has a folder in area 2 and none in area 1,
    // while 1 has one in area 1 and none in area 2.
    unsigned code, area;
    std::optional<std::string> path;
  } shared[] = {
      {12, 2, caches + "/Pictures/Preview"}, {11, 2, caches + "/Pictures/Avatars"},
      {140, 2, caches + "/Videos/Video"},    {110, 2, caches + "/dazarur/Temp"},
      {24, 2, caches + "/Audio/AudioTemp"},  {1, 1, platform::AppHome::documents()},
      {12, 1, std::nullopt},                 {1, 2, std::nullopt},
      {999, 2, std::nullopt},                {12, 3, std::nullopt},
  };
  // Looked up without creating, so a known pair gives its path whether or not the folder exists.
  for (const auto& c : shared)
    EXPECT_EQ(utility()->searchDirectoryInDomainMaskNeedCreate(c.code, c.area, false), c.path) << c.code << "-" << c.area;

  // Per-user folders follow whoever is signed in, and nobody has none.
  EXPECT_FALSE(utility()->searchDirectoryInDomainMaskNeedCreate(50, 2, true));
  EXPECT_FALSE(utility()->searchDirectoryInDomainMaskNeedCreate(120, 2, false));
  // The same codes now give a path, so the missing user was what held them back.
  signIn(std::string("u1"));
  EXPECT_EQ(utility()->searchDirectoryInDomainMaskNeedCreate(51, 2, false), caches + "/u1/Database");
  // The user's id is not always directly under the caches folder: 120 puts it below dazarur, 51 at
  // the top.
  EXPECT_EQ(utility()->searchDirectoryInDomainMaskNeedCreate(120, 2, false), caches + "/dazarur/u1/Uploads");
  signIn(std::string("u2"));
  // 50 is the user's own root, the folder that holds Database for 51.
  EXPECT_EQ(utility()->searchDirectoryInDomainMaskNeedCreate(50, 2, false), caches + "/u2");
  EXPECT_EQ(utility()->uniqueUserToken(), "u2");
  // An id from the server that would step out of its folder names none.
  for (const char* bad : {"..", "a/b", "."}) {
    // The id becomes one path component. With "..", code 51 would give caches/../Database, beside
    // the caches folder; with "." it would give caches/Database, which belongs to no user.
    signIn(std::string(bad));
    EXPECT_FALSE(utility()->searchDirectoryInDomainMaskNeedCreate(51, 2, true)) << bad;
  }

  // Made only when asked, with the folders above it.
  signIn(std::string("u1"));
  // The path comes back although nothing is there yet, so a caller can't take a returned path as
  // proof that the folder exists.
  auto logs = utility()->searchDirectoryInDomainMaskNeedCreate(55, 2, false);
  EXPECT_FALSE(isDirectory(logs));
  EXPECT_EQ(utility()->searchDirectoryInDomainMaskNeedCreate(55, 2, true), logs);
  EXPECT_TRUE(isDirectory(logs));
}

TEST_F(QZPicturesOfPostsTest, LocalPicturesAreCachedUnderTheirServerUrls) {
  // The base has https and port 8443, while the URLs expected below have http and no port. Only
  // host and path are carried over.
  QZDudizServicesContext::defaultContext()->setServerBaseURL("https://mb.example.com:8443/microblog");
  // No list and an empty list both give no composite, not one without pictures.
  EXPECT_FALSE(utility()->compositeImageSourceByLocalImageSources(std::nullopt));
  EXPECT_FALSE(utility()->compositeImageSourceByLocalImageSources(std::vector<std::string>{}));

  // The two widths differ, so the check for 40 pixels further down also shows that the first
  // picture comes first.
  auto a = writePicture(appHome() + "/pick/a.png", 40, 30);
  auto b = writePicture(appHome() + "/pick/b.png", 8, 8);
  auto composite = utility()->compositeImageSourceByLocalImageSources(std::vector<std::string>{a, b});
  ASSERT_TRUE(composite);
  ASSERT_EQ(composite->imageSources()->size(), 2u);
  auto cache = QZCache::sharedCache();
  for (const auto& source : *composite->imageSources()) {
    // The three URLs differ only in what follows the file id, which is read back from the source
    // because the test can't know it beforehand.
    const std::string prefix = "http://mb.example.com/microblog/filesvr/" + source->fileId();
    EXPECT_EQ(source->thumbnail, prefix + "?thumbnail");
    EXPECT_EQ(source->middle, prefix);
    EXPECT_EQ(source->original, prefix + "?big");
    // Every size the feed asks for finds the picture once the write is done.
    ASSERT_TRUE(platform::testing::runUntil([&] {
      return cache->hasImageForURLImageType(source->thumbnail, QZCacheImageTypeThumbnail);
    }));
    // Only the thumbnail is waited for. The other sizes have to be in the cache by then. Original,
    // preview and blurred preview share one URL and are told apart by the type alone.
    EXPECT_TRUE(cache->hasImageForURLImageType(source->original, QZCacheImageTypeOriginal));
    EXPECT_TRUE(cache->hasImageForURLImageType(source->original, QZCacheImageTypePreview));
    EXPECT_TRUE(cache->hasImageForURLImageType(source->original, QZCacheImageTypeBlurredPreview));
    EXPECT_TRUE(cache->hasImageForURLImageType(source->middle, QZCacheImageTypeMiddle));
  }
  // Equal ids would give equal URLs, and one picture would replace the other in the cache.
  EXPECT_NE(composite->imageSources()->at(0)->fileId(), composite->imageSources()->at(1)->fileId());
  auto middle = cache->imageForURLImageType(composite->firstMiddleURL().value(), QZCacheImageTypeMiddle);
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->pixelWidth(), 40);

  // The status standing for a draft being sent shows them.
  auto draft = QZDraft::initWithType(QZDraft::kNewStatus);
  auto status = draft->sendingStatusVideoPath(std::vector<std::string>{a}, std::nullopt);
  ASSERT_TRUE(status->compositeImageSource);
  EXPECT_EQ(status->compositeImageSource->imageSources()->size(), 1u);
  // Compared as a whole, so no other bit may be set besides the one for pictures.
  EXPECT_EQ(status->extraSourceMask, QZStatus::kHasPictures);
  EXPECT_FALSE(draft->sendingStatusVideoPath(std::vector<std::string>{}, std::nullopt)->compositeImageSource);
}

TEST_F(QZPicturesOfPostsTest, PickedPicturesComeFromThePhotoLibrary) {
  const std::string library = appHome() + "/library";
  // The library has to be in place before an asset URL can be asked for.
  platform::testing::seedPhotoLibrary(library);
  // The file is written while the argument is evaluated, so it exists when the library looks it
  // up. At 2000 × 1000 it exceeds both limits checked below.
  auto url = platform::media::PhotoLibrary::shared()->assetURLForPath(
      writePicture(library + "/Saved Photos/IMG_1.png", 2000, 1000));
  ASSERT_TRUE(url);
  auto cache = QZCache::sharedCache();

  auto picked = QZImageSource::init();
  picked->rawFileUrl = *url;
  EXPECT_EQ(picked->assetLibrary(), picked->assetLibrary());
  picked->fetchThumbImage();
  EXPECT_TRUE(picked->thumbnail.empty());  // asked for, not there yet
  // The fetch finishes on the run loop, so the test has to drive it.
  ASSERT_TRUE(platform::testing::runUntil([&] { return !picked->thumbnail.empty(); }));
  // The thumbnail is cached under the asset URL itself and the original under that URL plus
  // "?origin", which keeps the two entries apart.
  EXPECT_EQ(picked->thumbnail, *url);
  auto thumbnail = cache->imageForURLImageType(*url, QZCacheImageTypeThumbnail);
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->pixelWidth(), 150);

  // A counter and not a flag, so that a second call would show.
  int completions = 0;
  picked->fetchOrignImage([&] { ++completions; });
  ASSERT_TRUE(platform::testing::runUntil([&] { return completions == 1; }));
  EXPECT_EQ(picked->original, *url + "?origin");
  // Reduced for sending: the full-screen picture, at most 800 × 600.
  auto original = cache->imageForURLImageType(*url + "?origin", QZCacheImageTypeOriginal);
  ASSERT_TRUE(original);
  // Width is the tighter limit: 2000 to 800 is a factor of 2.5, 1000 to 600 only about 1.67. With
  // its shape kept, the picture ends at 800 × 400.
  EXPECT_LE(original->size().width, 800);
  EXPECT_LE(original->size().height, 600);
  // A present original is not fetched again, and its completion is not called.
  picked->fetchOrignImage([&] { ++completions; });
  EXPECT_EQ(completions, 1);

  // Another picker of the same picture finds both in the cache at once.
  auto again = QZImageSource::init();
  again->rawFileUrl = *url;
  // The new source has empty URLs of its own, so only the cache can fill them within the call.
  again->fetchThumbImage();
  EXPECT_EQ(again->thumbnail, *url);
  bool done = false;
  again->fetchOrignImage([&] { done = true; });
  // A cached original does call the completion, before the fetch returns. Only a source whose own
  // original is already set skips it.
  EXPECT_TRUE(done);
  EXPECT_EQ(again->original, *url + "?origin");

  // A picture the library no longer has, or a library closed to us, leaves
  // the URLs empty and calls nothing.
  auto gone = QZImageSource::init();
  gone->rawFileUrl = "platform-asset://asset/asset.PNG?id=00000000-0000-0000-0000-000000000000&ext=PNG";
  // Shared by the three failing cases below, and must still be false after the last one.
  bool called = false;
  gone->fetchThumbImage();
  gone->fetchOrignImage([&] { called = true; });
  // There is no event to wait for, so the loop runs for a fixed time to let a late callback show
  // itself.
  platform::testing::runFor(0.3);
  EXPECT_TRUE(gone->thumbnail.empty() && gone->original.empty());
  platform::media::PhotoLibrary::shared()->setAccessDenied(true);
  auto denied = QZImageSource::init();
  // A second picture is needed: the first is in the cache by now and could be had without the
  // library.
  denied->rawFileUrl = *platform::media::PhotoLibrary::shared()->assetURLForPath(
      writePicture(library + "/Saved Photos/IMG_2.png", 10, 10));
  denied->fetchOrignImage([&] { called = true; });
  platform::testing::runFor(0.3);
  EXPECT_TRUE(denied->original.empty());
  EXPECT_FALSE(called);
  EXPECT_TRUE(logs().contains("error="));

  // Without a picked picture nothing is asked.
  auto plain = QZImageSource::init();
  // With no rawFileUrl there is nothing to look up, so the calls end at once.
  plain->fetchThumbImage();
  plain->fetchOrignImage([&] { called = true; });
  EXPECT_FALSE(called);
}
