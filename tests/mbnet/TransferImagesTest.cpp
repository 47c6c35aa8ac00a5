/*
 * Downloads pictures and files from a fake server through the services object and checks where the
 * bytes end up. A test registers a route, then picture() starts the request with a FinishProbe as
 * delegate and runs the loop until the probe is told of a finish or a drop. The probe reads the
 * shared QZCache inside the finish callback, so the expectations describe the cache at that moment
 * and not some time later. Avatars and file downloads go through their own service calls.
 */
#include "MbNetFixture.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestTransferQueue.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "platform/core/FileManager.h"
#include "platform/ui/Image.h"
#include "support/MainLoopWatch.h"

namespace mbnet {
namespace {

using platform::ui::Image;

// A PNG starts with byte 0x89 and a JPEG with 0xFF, so the tests below can tell from the first
// stored byte whether a picture was encoded again.
std::string transferImagesTestPng(int w, int h) {
  auto image = Image::imageWithColorSize(platform::ui::Color::colorWithRedGreenBlueAlpha(0.2, 0.4, 0.6, 1), {double(w), double(h)}, 1);
  return platform::ui::PNGRepresentation(image)->toString();
}

std::string transferImagesTestGif(int w, int h) {
  platform::ui::GifEncoder encoder;
  for (double shade : {0.1, 0.9})
    encoder.addFrame(Image::imageWithColorSize(platform::ui::Color::colorWithRedGreenBlueAlpha(shade, 0, 0, 1), {double(w), double(h)}, 1),
                     0.1);
  return encoder.encode()->toString();
}

// Notes, at the finish, what the cache already holds.
class FinishProbe : public QZRequestWrapperDelegate {
 public:
  void requestWrapperResponseWrapperRequestDidFinish(const Wrapper& w, const std::shared_ptr<QZResponseWrapper>& r,
                                                     const Request&) override {
    finished = true;
    valid = r->isValidResponse();
    const std::string url = w->url().value_or("");
    // Types are tried in ascending order, so a test can compare the whole vector, for example {3,
    // 4}, without sorting.
    for (unsigned type = 2; type <= 5; ++type)
      if (QZCache::sharedCache()->hasImageForURLImageType(url, type)) types.push_back(type);
    avatar = QZCache::sharedCache()->hasAvatarOnDiskForURL(url);
    temp = w->downloadTemporaryPath();
  }
  // Counts as an end too, so picture() stops waiting on a dropped request instead of running into
  // its limit.
  void didDropRequestWrapperError(const Wrapper&, const std::optional<platform::Error>&) override { dropped = true; }
  bool finished = false, valid = false, avatar = false, dropped = false;
  std::vector<unsigned> types;
  std::string temp;
};

class TransferImagesTest : public MbNetTest {
 protected:
  std::shared_ptr<QZDudizServicesImpl> services() {
    return std::static_pointer_cast<QZDudizServicesImpl>(QZDudizServicesContext::defaultContext()->getQZDudizServices());
  }
  // Returns the probe even when the wait fails, since EXPECT_TRUE does not leave the method. The
  // user info carries the type, the cache key of the full URL and kind, in that order.
  std::shared_ptr<FinishProbe> picture(const std::string& path, unsigned type, float w, float h, int kind = 0) {
    auto probe = std::make_shared<FinishProbe>();
    services()->statusesImageSourceUrlCacheTypeScaleToSizeUserInfo(
        probe, plain_.baseURL() + path, type, QZImageSize::initWithWidthHeight(w, h),
        Value::array({type, QZCache::cacheKeyForURL(plain_.baseURL() + path), kind}));
    EXPECT_TRUE(runUntil([&] { return probe->finished || probe->dropped; }, 10));
    return probe;
  }
};

// A 50 by 40 picture fits in 100 by 100, so the stored bytes must equal the served ones. Type 2
// fills type 2 alone, while type 3 also fills type 4; the ?p in the second request gives it a URL
// of its own in the cache.
TEST_F(TransferImagesTest, APictureWithinSizeIsMovedIntoTheCache) {
  const std::string bytes = transferImagesTestPng(50, 40);
  plain_.serveFile("/small.png", bytes);
  auto probe = picture("/small.png", 2, 100, 100);
  EXPECT_EQ(probe->types, std::vector<unsigned>{2});
  EXPECT_EQ(QZCache::sharedCache()->imageDataForURLImageType(plain_.baseURL() + "/small.png", 2)->toString(), bytes);
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(probe->temp));
  auto preview = picture("/small.png?p", 3, 100, 100);
  EXPECT_EQ(preview->types, (std::vector<unsigned>{3, 4}));
}

// A camera-sized picture is decoded off the main thread: no turn of the
// main loop waits for it, whether it is kept as it came or scaled.
TEST_F(TransferImagesTest, ABigPictureIsDecodedWithoutALongMainLoopTurn) {
  const std::string jpeg = cameraSizedJpeg();
  ASSERT_FALSE(jpeg.empty());
  plain_.serveFile("/camera.jpg", jpeg);
  for (float side : {5000.f, 100.f}) {
    SCOPED_TRACE(side);
    // A separate query for each side keeps the second pass from finding the first one's picture in
    // the cache.
    const std::string path = "/camera.jpg?" + std::to_string(int(side));
    module_entry::MainLoopWatch watch;
    auto probe = picture(path, 2, side, side);
    ASSERT_TRUE(probe->finished);
    EXPECT_EQ(probe->types, std::vector<unsigned>{2});
    runFor(0.05);  // the watch notes a turn when the next one starts
    EXPECT_TRUE(watch.longestTurnWithin(25));
  }
}

// A 300 by 200 picture exceeds 100 by 100 and leaves type 5 as well as 3 and 4, unlike the small
// preview above.
TEST_F(TransferImagesTest, ALargerPictureIsScaledBeforeTheFinish) {
  plain_.serveFile("/big.png", transferImagesTestPng(300, 200));
  auto probe = picture("/big.png", 3, 100, 100);
  EXPECT_EQ(probe->types, (std::vector<unsigned>{3, 4, 5}));
  auto scaled = QZCache::sharedCache()->imageDataForURLImageType(plain_.baseURL() + "/big.png", 3);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->bytes()[0], 0xFF);  // JPEG
  EXPECT_EQ(scaled->bytes()[1], 0xD8);
  auto image = Image::imageWithData(*scaled);
  ASSERT_TRUE(image);
  EXPECT_LE(image->pixelWidth(), 100);
  // Exactly the size asked for is still scaled (the 0.01 margin).
  plain_.serveFile("/exact.png", transferImagesTestPng(100, 100));
  auto exact = picture("/exact.png", 2, 100, 100);
  EXPECT_EQ(QZCache::sharedCache()->imageDataForURLImageType(plain_.baseURL() + "/exact.png", 2)->bytes()[0], 0xFF);
}

// The last argument puts 1 in the user info as kind. Asked for as type 3, the animation is stored
// under 2 and 3, and the leading 'G' shows it is still a GIF.
TEST_F(TransferImagesTest, AGifIsStoredAsThumbnailAndPreview) {
  plain_.serveFile("/anim.gif", transferImagesTestGif(40, 30));
  auto probe = picture("/anim.gif", 3, 100, 100, 1);
  EXPECT_EQ(probe->types, (std::vector<unsigned>{2, 3}));
  EXPECT_EQ(QZCache::sharedCache()->imageDataForURLImageType(plain_.baseURL() + "/anim.gif", 2)->bytes()[0], 'G');
}

TEST_F(TransferImagesTest, AnAvatarGoesToTheAvatarStore) {
  plain_.serveFile("/face.png", transferImagesTestPng(30, 30));
  auto probe = std::make_shared<FinishProbe>();
  services()->accountAvatarUrlScaleToSize(probe, plain_.baseURL() + "/face.png", QZImageSize::initWithWidthHeight(76, 76));
  ASSERT_TRUE(runUntil([&] { return probe->finished; }));
  EXPECT_TRUE(probe->avatar);
  EXPECT_TRUE(probe->types.empty());
}

TEST_F(TransferImagesTest, AnErrorPageIsNeverCached) {
  // The body is a real PNG with an image content type, so the 404 status is the one thing that can
  // keep it out of the cache.
  plain_.on("GET", "/missing.png", [](const FakeServer::Request&) {
    return FakeServer::text(transferImagesTestPng(10, 10), 404, "image/png");
  });
  auto probe = picture("/missing.png", 2, 100, 100);
  EXPECT_FALSE(probe->valid);
  EXPECT_TRUE(probe->types.empty());
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(probe->temp));
}

TEST_F(TransferImagesTest, AFileDownloadEndsAtItsDestinationOnlyWhenItSucceeded) {
  // The download URL is relative, and the route it must reach has this domain in its path.
  services()->setCurrentCommunityDomain(std::string("10109"));
  struct Case {
    int status;
    bool arrives;
  };
  for (Case c : {Case{200, true}, Case{500, false}}) {
    SCOPED_TRACE(c.status);
    microblog_->server().on("GET", "/snsapi/10109/files/doc.txt", [c](const FakeServer::Request&) {
      return FakeServer::text("file body", c.status);
    });
    auto download = QZDownload::init();
    download->url = "/files/doc.txt";
    download->downloadId = "77";
    // Each case has its own destination, doc200.txt or doc500.txt, so the file of the first cannot
    // pass for that of the second; the part file is shared.
    download->path = appHome() + "/doc" + std::to_string(c.status) + ".txt";
    download->tempPath = appHome() + "/doc.part";
    bool done = false, failed = false;
    services()->startDownloadWithDownloadDelegateCompletionBlock(
        download, {}, [&](const auto&, const auto&, bool f) {
          done = true;
          failed = f;
        });
    ASSERT_TRUE(runUntil([&] { return done; }));
    // Lets work still queued behind the completion run before the files are looked at.
    runFor(0.05);
    EXPECT_EQ(platform::FileManager::fileExistsAtPath(*download->path), c.arrives);
    EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*download->tempPath));
    if (c.arrives && platform::FileManager::fileExistsAtPath(*download->path)) {
      EXPECT_EQ(platform::Data::dataWithContentsOfFile(*download->path)->toString(), "file body");
    }
  }
}

}  // namespace
}  // namespace mbnet
