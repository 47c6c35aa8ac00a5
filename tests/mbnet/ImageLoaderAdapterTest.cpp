/*
 * Runs the image loader adapter against a local server and the real cache, with stub views that
 * merely note what they are told. A request hands its picture back at once when the cache has it;
 * otherwise it returns nothing and a download or file read answers the waiting view later through
 * its callback. That is why the tests check the return value first, then turn the run loop until
 * an answer arrives, and count the server's requests to tell a cached answer from a fetched one.
 * Avatars and pictures go through separate stubs because their callbacks differ.
 */
#include "MbNetFixture.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Model/V2/QZAvatarDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Services/Model/QZAvatarLoader.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZImageLoaderAdapter.h"
#include "dazarur_common/Classes/Services/Model/QZImageSourceLoader.h"
#include "foundation/QZUtility.h"
#include "platform/ui/Image.h"
#include "support/MainLoopWatch.h"

namespace mbnet {
namespace {

using platform::ui::Image;

// Makes real PNG bytes of one plain colour, so the decoder has something to decode. Scale 1 keeps
// the pixel size equal to the numbers passed in.
std::string png(int w, int h) {
  return platform::ui::PNGRepresentation(
             Image::imageWithColorSize(platform::ui::Color::colorWithRedGreenBlueAlpha(0, 1, 0, 1), {double(w), double(h)}, 1))
      ->toString();
}

// An avatar known by its URL alone. The cache key is worked out from the URL on each call, so
// there is no stored key to remove. The type is passed in because the adapter treats types
// differently.
class AvatarSource : public QZAvatarDataSource {
 public:
  AvatarSource(std::string url, int type) : url_(std::move(url)), type_(type) {}
  int getAvatarType() const override { return type_; }
  std::shared_ptr<QZImageSize> avatarScaleToSize() const override { return QZImageSize::initWithWidthHeight(76, 76); }
  std::optional<std::string> getAvatarLoadURL() const override { return url_; }
  std::optional<std::string> getAvatarCacheKey() override { return QZCache::cacheKeyForURL(url_); }
  void removeAvatarCacheKey() override {}

 private:
  std::string url_;
  int type_;
};

// Several views may write to one log, which makes the order of their answers visible. " got" needs
// both an image and success; anything else is " none". The log is a plain pointer, so it must
// outlive the views.
class AvatarView : public QZAvatarLoader {
 public:
  AvatarView(std::string name, std::vector<std::string>* log, std::string url, int type = 1)
      : name_(std::move(name)), log_(log), source_(std::make_shared<AvatarSource>(std::move(url), type)) {}
  std::shared_ptr<QZAvatarDataSource> getAvatarDataSource() override { return source_; }
  std::shared_ptr<Image> defaultAvatar() override { return nullptr; }
  void avatarDidFinishLoadForURLSucceed(const std::shared_ptr<Image>& image, const std::string&, bool ok) override {
    log_->push_back(name_ + (image && ok ? " got" : " none"));
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
  std::shared_ptr<AvatarSource> source_;
};

// Says it has an image but offers no URL of any size, so the one URL in play is the one a test
// passes to the adapter. Only the cache key is real, made the same way as the tests make it; a
// missing URL is keyed as an empty string.
class PictureSource : public QZImageDataSource {
 public:
  bool hasImageSource() const override { return true; }
  bool hasManyImageSource() const override { return false; }
  bool isTimeLineDataSource() const override { return true; }
  std::shared_ptr<QZImageSource> getTimeLineImageSourceAtIndex(int) const override { return nullptr; }
  std::optional<std::string> thumbnailImageURL() const override { return std::nullopt; }
  URLs thumbnailImageURLs() const override { return std::nullopt; }
  std::optional<std::string> middleImageURL() const override { return std::nullopt; }
  URLs middleImageURLs() const override { return std::nullopt; }
  std::optional<std::string> bigImageURL() const override { return std::nullopt; }
  URLs bigImageURLs() const override { return std::nullopt; }
  std::optional<std::string> cacheKeyForImageSourceURL(const std::optional<std::string>& url) override {
    return QZCache::cacheKeyForURL(url.value_or(""));
  }
  URLs noRawURLs() const override { return std::nullopt; }
};

// Turns each callback into one word. For pictures, success with an image is "picture", success
// without one is "empty", and no success is "failed" even if an image came along. The data
// callback has just "data" and "failed".
class PictureView : public QZImageSourceLoader {
 public:
  std::shared_ptr<QZImageDataSource> getImageDataSource() override { return source_; }
  std::shared_ptr<Image> defaultPlaceholderImage() override { return nullptr; }
  std::shared_ptr<QZImageSize> optimalImageSize() override { return QZImageSize::initWithWidthHeight(side, side); }
  void imageSourceLoaderDidFinishLoadCacheKeySucceed(const std::shared_ptr<Image>& image, const std::string&,
                                                     bool ok) override {
    answers.push_back(image && ok ? "picture" : (ok ? "empty" : "failed"));
  }
  void imageDataSourceLoaderDidFinishLoadCacheKeySucceed(const std::optional<platform::Data>& data, const std::string&,
                                                         bool ok) override {
    answers.push_back(data && ok ? "data" : "failed");
  }
  std::vector<std::string> answers;
  // Both sides of the size the view asks for. The default of 200 is larger than the small pictures
  // served here; set it before the request, since the view is asked for its size during the load.
  float side = 200;

 private:
  std::shared_ptr<PictureSource> source_ = std::make_shared<PictureSource>();
};

class ImageLoaderAdapterTest : public MbNetTest {
 protected:
  // Looked up at each use, so the fixture keeps no pointer of its own to an adapter beyond the
  // reset in TearDown.
  std::shared_ptr<QZImageLoaderAdapter> adapter() { return QZDudizServicesContext::defaultContext()->getImageLoaderAdapter(); }
};

TEST_F(ImageLoaderAdapterTest, ACachedAvatarNeedsNoDownload) {
  const std::string url = plain_.baseURL() + "/cached.png";
  QZCache::sharedCache()->storeAvatarWithDataForURLWriteToDisk(platform::Data::fromString(png(20, 20)), url, true);
  // The avatar has to be on disk before it is asked for, or the request could miss the cache and
  // go to the server.
  ASSERT_TRUE(runUntil([&] { return QZCache::sharedCache()->hasAvatarOnDiskForURL(url); }));
  std::vector<std::string> log;
  auto view = std::make_shared<AvatarView>("a", &log, url);
  // The cached image comes back as the return value. No view is left waiting under the URL, and
  // the server is not asked at all.
  EXPECT_TRUE(adapter()->avatarWithLoaderFromNetwork(view, true));
  EXPECT_FALSE(adapter()->isRequestAvatarURL(url));
  EXPECT_EQ(plain_.requestCount(), 0u);
}

// The second view asks while the first one's download is still under way and joins it. One request
// then answers both, in the order they asked, and the waiting list for the URL is empty
// afterwards.
TEST_F(ImageLoaderAdapterTest, OneAvatarDownloadAnswersEveryViewInOrder) {
  plain_.on("GET", "/face.png", [](const FakeServer::Request&) {
    FakeServer::Response r = FakeServer::text(png(30, 30), 200, "image/png");
    // The delay holds the download open long enough for the second view to ask before it ends.
    r.delay = 0.2;
    return r;
  });
  const std::string url = plain_.baseURL() + "/face.png";
  std::vector<std::string> log;
  auto first = std::make_shared<AvatarView>("first", &log, url);
  auto second = std::make_shared<AvatarView>("second", &log, url);
  auto other = std::make_shared<AvatarView>("third", &log, url, 3);  // never fetched by type
  EXPECT_FALSE(adapter()->avatarWithLoaderFromNetwork(first, true));
  bool asyncCalled = false;
  // The block is called with no image, since nothing is cached yet. The picture itself reaches the
  // view later through its own callback, as it does for the first view.
  adapter()->asyncLoadAvatarWithLoaderFromNetworkCompletedBlock(second, true, [&](auto image) {
    asyncCalled = true;
    EXPECT_FALSE(image);
  });
  ASSERT_TRUE(runUntil([&] { return log.size() == 2; }));
  EXPECT_TRUE(asyncCalled);
  EXPECT_EQ(log, (std::vector<std::string>{"first got", "second got"}));
  EXPECT_EQ(plain_.requestCount("/face.png"), 1u);
  EXPECT_FALSE(adapter()->isRequestAvatarURL(url));
  // A new address, because the first one is cached by now and could be answered without the
  // network. With type 3 the adapter returns nothing and sends nothing.
  const std::string lone = plain_.baseURL() + "/type3.png";
  auto typeThree = std::make_shared<AvatarView>("t3", &log, lone, 3);
  EXPECT_FALSE(adapter()->avatarWithLoaderFromNetwork(typeThree, true));
  // That no request is made can only be seen after the run loop has had time to send one.
  runFor(0.1);
  EXPECT_EQ(plain_.requestCount("/type3.png"), 0u);
  (void)other;
}

// A 404 is reported to the view as "failed". When a second request for a picture already in
// transfer is dropped, the view that was waiting is forgotten without an answer, yet the first
// transfer runs on and fills the cache.
TEST_F(ImageLoaderAdapterTest, APictureViewHearsOfFailureButNotOfADrop) {
  plain_.on("GET", "/gone.png", [](const FakeServer::Request&) { return FakeServer::statusOnly(404); });
  auto view = std::make_shared<PictureView>();
  EXPECT_FALSE(adapter()->imageWithLoaderForURLCacheTypeFromNetwork(view, plain_.baseURL() + "/gone.png", 2, true));
  ASSERT_TRUE(runUntil([&] { return !view->answers.empty(); }));
  EXPECT_EQ(view->answers, std::vector<std::string>{"failed"});

  plain_.on("GET", "/ok.png", [](const FakeServer::Request&) {
    FakeServer::Response r = FakeServer::text(png(40, 40), 200, "image/png");
    // Keeps the first transfer running while the second request is made; without that there would
    // be nothing to drop it for.
    r.delay = 0.3;
    return r;
  });
  const std::string url = plain_.baseURL() + "/ok.png";
  auto fine = std::make_shared<PictureView>();
  EXPECT_FALSE(adapter()->imageWithLoaderForURLCacheTypeFromNetwork(fine, url, 2, true));
  // A second request of the same picture is dropped by the transfer queue.
  auto services = QZDudizServicesContext::defaultContext()->getQZDudizServices();
  // Goes straight to the services, past the adapter's own entry point, but with the same URL and
  // cache key, so that the transfer queue sees the duplicate.
  services->statusesImageSourceUrlCacheTypeScaleToSizeUserInfo(
      adapter(), url, 2, QZImageSize::initWithWidthHeight(200, 200), Value::array({2, QZCache::cacheKeyForURL(url), 0}));
  EXPECT_FALSE(adapter()->isRequestImageSourceURL(QZCache::cacheKeyForURL(url)));
  // Waits twice the server's delay of 0.3, so the first transfer has ended and an answer to the
  // view would have shown by now.
  runFor(0.6);
  EXPECT_TRUE(fine->answers.empty());
  EXPECT_TRUE(QZCache::sharedCache()->hasImageForURLImageType(url, 2));
  // Now cached: the next view gets it at once.
  auto later = std::make_shared<PictureView>();
  EXPECT_TRUE(adapter()->imageWithLoaderForURLCacheTypeFromNetwork(later, url, 2, true));
}

// The same kind of download answers through the picture callback or the data callback, depending
// on which adapter method was asked. Each half uses its own address, so the second is a true
// download and not a hit on the first one's cache entry.
TEST_F(ImageLoaderAdapterTest, PictureDownloadsAnswerTheViewWithPictureOrData) {
  plain_.serveFile("/p.png", png(40, 40));
  auto view = std::make_shared<PictureView>();
  EXPECT_FALSE(adapter()->imageWithLoaderForURLCacheTypeFromNetwork(view, plain_.baseURL() + "/p.png", 3, true));
  ASSERT_TRUE(runUntil([&] { return !view->answers.empty(); }));
  EXPECT_EQ(view->answers, std::vector<std::string>{"picture"});
  plain_.serveFile("/d.png", png(40, 40));
  auto dataView = std::make_shared<PictureView>();
  EXPECT_FALSE(adapter()->imageDataWithLoaderForURLCacheTypeFromNetwork(dataView, plain_.baseURL() + "/d.png", 2, true));
  ASSERT_TRUE(runUntil([&] { return !dataView->answers.empty(); }));
  EXPECT_EQ(dataView->answers, std::vector<std::string>{"data"});
  // An empty URL yields nothing at once.
  EXPECT_FALSE(adapter()->imageWithLoaderForURLCacheTypeFromNetwork(view, std::string(""), 2, true));
}

// Data for an unsent picture comes back directly from the file, with no callback and no request. A
// path outside the folder yields nothing, even where a file exists.
TEST_F(ImageLoaderAdapterTest, UnsentPicturesAreReadOnlyFromTheirOwnFolder) {
  auto folder = QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(13, 2, true);
  ASSERT_TRUE(folder);
  const std::string inside = *folder + "/photo1.jpg";
  ASSERT_TRUE(platform::Data::fromString("unsent bytes").writeToFileAtomically(inside));
  // This file exists, so a refusal cannot be put down to a missing file. Its name contains
  // "Unsend" as well, so a check that merely looked for that word in the path would let it
  // through.
  const std::string outside = appHome() + "/Unsend-secret.txt";
  ASSERT_TRUE(platform::Data::fromString("secret").writeToFileAtomically(outside));
  auto view = std::make_shared<PictureView>();
  EXPECT_EQ(adapter()->imageDataWithLoaderForURLCacheTypeFromNetwork(view, inside, 2, true)->toString(), "unsent bytes");
  // In turn: a full path elsewhere, a path that starts in the folder and climbs out with "..", a
  // relative path, and the folder itself without a file name.
  for (const std::string& path : {outside, *folder + "/../../../home/Unsend-secret.txt", std::string("Unsend/photo1.jpg"),
                                  *folder + "/"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(adapter()->imageDataWithLoaderForURLCacheTypeFromNetwork(view, path, 2, true));
  }
  EXPECT_EQ(plain_.requestCount(), 0u);
}

// A picture of this device is shown from its file only inside the module's
// own folders, and lands in the cache as a download would.
TEST_F(ImageLoaderAdapterTest, LocalPicturesComeOnlyFromTheModulesFolders) {
  auto picked = QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(
      QZImageLoaderAdapter::kPickedPicturesDirectory, 2, true);
  ASSERT_TRUE(picked);
  const std::string inside = *picked + "/123_abc_0_dm";
  ASSERT_TRUE(platform::Data::fromString(png(30, 20)).writeToFileAtomically(inside));
  const std::string outside = appHome() + "/elsewhere.png";
  ASSERT_TRUE(platform::Data::fromString(png(30, 20)).writeToFileAtomically(outside));
  // Only the file inside the folder is shown. The third path begins with the right folder but
  // leaves it through "..", so comparing the start of the raw path would not be enough; the last
  // one is in the right place but names no file.
  struct Case {
    std::string path;
    std::string answer;
  } cases[] = {{inside, "picture"}, {outside, "failed"}, {*picked + "/../../elsewhere.png", "failed"},
               {*picked + "/missing", "failed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto view = std::make_shared<PictureView>();
    // Even the good file is not returned here. Its picture arrives later through the callback, so
    // a caller handles local files and downloads alike.
    EXPECT_FALSE(adapter()->imageWithLoaderForURLCacheTypeFromNetwork(view, c.path, 3, true));
    ASSERT_TRUE(runUntil([&] { return !view->answers.empty(); }));
    EXPECT_EQ(view->answers, std::vector<std::string>{c.answer});
  }
  // A new view now gets the picture as the return value, which shows that the load in the first
  // case stored it under its path.
  EXPECT_TRUE(adapter()->imageWithLoaderForURLCacheTypeFromNetwork(std::make_shared<PictureView>(), inside, 3, false))
      << "cached for the next view";
  EXPECT_EQ(plain_.requestCount(), 0u);
}

// The view hears of a camera-sized download without a long main-loop turn.
TEST_F(ImageLoaderAdapterTest, ABigDownloadIsDecodedOffTheMainThread) {
  const std::string jpeg = cameraSizedJpeg();
  // The helper gives an empty string when encoding fails; going on would only test a broken
  // download.
  ASSERT_FALSE(jpeg.empty());
  plain_.serveFile("/camera.jpg", jpeg);
  auto view = std::make_shared<PictureView>();
  view->side = 5000;  // kept at full size, as the gallery's full-size view keeps it
  // Made before the request, so that the turns which start the load, receive the bytes and tell
  // the view are all measured.
  module_entry::MainLoopWatch watch;
  EXPECT_FALSE(adapter()->imageWithLoaderForURLCacheTypeFromNetwork(view, plain_.baseURL() + "/camera.jpg", 4, true));
  ASSERT_TRUE(runUntil([&] { return !view->answers.empty(); }, 20));
  EXPECT_EQ(view->answers, std::vector<std::string>{"picture"});
  runFor(0.05);  // the watch notes a turn when the next one starts
  EXPECT_TRUE(watch.longestTurnWithin(20));
}

// A view stored with true waits under the new URL alone: storing it under b takes it off a. Stored
// with false under c, it keeps its place under b. Removing the view clears it from every URL it
// was stored under. The URLs serve as plain keys here.
TEST_F(ImageLoaderAdapterTest, ExclusiveAvatarViewsWaitForOneURL) {
  std::vector<std::string> log;
  auto view = std::make_shared<AvatarView>("v", &log, "http://h/a");
  adapter()->storeAvatarLoaderForKeyExclusive(view, "http://h/a", true);
  adapter()->storeAvatarLoaderForKeyExclusive(view, "http://h/b", true);
  EXPECT_FALSE(adapter()->isRequestAvatarURL("http://h/a"));
  EXPECT_TRUE(adapter()->isRequestAvatarURL("http://h/b"));
  adapter()->storeAvatarLoaderForKeyExclusive(view, "http://h/c", false);
  EXPECT_TRUE(adapter()->isRequestAvatarURL("http://h/b"));
  adapter()->removeAvatarLoader(view);
  EXPECT_FALSE(adapter()->isRequestAvatarURL("http://h/b"));
  EXPECT_FALSE(adapter()->isRequestAvatarURL("http://h/c"));
}

}  // namespace
}  // namespace mbnet
