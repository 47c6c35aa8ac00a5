/*
 * Runs the whole loading path: the manager asks memory, then disk, then the downloader, shrinks
 * the picture to the wanted option and stores it under a key of its own. Most tests start loads,
 * turn the main loop until the recorded answers arrive, and compare them with the requests the
 * local server counted. That count is the main evidence of whether an answer was shared, cached or
 * fetched again. Failures, cancelling, delegates, progress and the image views built on top are
 * covered with the same tools. Delays on the server hold a download open so that other steps can
 * happen meanwhile.
 */
#include "MediaTest.h"
#include "media/UIImageView+PixvaneScale.h"
#include "dazarur_common/Classes/Views/QZImageView.h"
#include "platform/core/FileManager.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetErrors.h"
#include "platform/ui/ImageView.h"
#include "support/HostileServers.h"

#include <atomic>
#include <chrono>
#include <thread>

using platform::Data;
using platform::URL;
namespace net = platform::net;

namespace {

class LoaderTest : public MediaTest {
 protected:
  // Names the same picture as url640: loads take the address, request counts take the path, so
  // both must be given equal arguments.
  std::string path640(const std::string& name, const std::string& ext = "jpg") {
    return "/pictures/640x480/" + name + "." + ext;
  }
  std::string url640(const std::string& name, const std::string& ext = "jpg") {
    return pictures.pictureURL(640, 480, name, ext);
  }
  // The key is the full cache key, with the option's suffix. Waiting for writes makes an absent
  // file a firm result.
  std::optional<Data> diskFile(const std::string& key) {
    cache->waitForDiskWrites();
    return Data::dataWithContentsOfFile(cache->defaultCachePathForKey(key));
  }
};

TEST_F(LoaderTest, ManyAskersShareOneRequestAndAreAnsweredOnMain) {
  // Keeps the first download open long enough for the other askers to join it.
  pictures.setDelay(0.2);
  // Filled without a lock, also for the worker's load, because the answers are delivered on main,
  // as each one confirms below.
  std::vector<LoadAnswer> answers;
  for (int i = 0; i < 10; ++i)
    manager->downloadWithURLOptionsImageScaleProgressCompleted(url640("shared"), ImageLoadRetryFailed |
                                                               ImageLoadLowPriority, 2, nullptr, recorder(answers));
  // Another asker on a worker thread.
  std::thread worker([&] {
    manager->downloadWithURLOptionsImageScaleProgressCompleted(url640("shared"), 0, 2, nullptr, recorder(answers));
  });
  // Ten askers from the loop and one from the worker. Their options differ, which does not keep
  // them from sharing the request.
  ASSERT_TRUE(platform::testing::runUntil([&] { return answers.size() == 11; }));
  worker.join();
  EXPECT_EQ(pictures.requestCount(path640("shared")), 1u);
  for (const auto& a : answers) {
    EXPECT_TRUE(a.onMain);
    ASSERT_TRUE(a.image);
    // Option 2 brings the width to 200, and the height follows: 480 × 200 / 640 = 150.
    EXPECT_EQ(a.image->pixelWidth(), 200);
    EXPECT_EQ(a.image->pixelHeight(), 150);
    EXPECT_EQ(a.type, ImageCacheTypeNone);
    EXPECT_TRUE(a.finished);
    EXPECT_FALSE(a.error);
    EXPECT_EQ(a.url->absoluteString(), url640("shared"));
  }
  // An operation may leave the running list only after its callback, so this is waited for and not
  // read once.
  EXPECT_TRUE(platform::testing::runUntil([&] { return manager->runningOperationsCount() == 0; }));
}

TEST_F(LoaderTest, MemoryThenDiskThenNetwork) {
  auto first = loadAndWait(url640("tiers"), 2);
  ASSERT_TRUE(first.image);
  EXPECT_EQ(first.type, ImageCacheTypeNone);
  // Without this wait the file might be missing when memory is cleared, and the third load would
  // go to the network.
  cache->waitForDiskWrites();

  // From memory, inside the call.
  std::vector<LoadAnswer> answers;
  manager->downloadWithURLOptionsImageScaleProgressCompleted(url640("tiers"), 0, 2, nullptr, recorder(answers));
  // Checked with no turn of the main loop in between, which proves that the callback ran before
  // the call returned.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].type, ImageCacheTypeMemory);
  // The very same object is handed out, not a second decode.
  EXPECT_EQ(answers[0].image, first.image);

  // Without memory, the disk answers; the network is not asked.
  cache->clearMemory();
  auto fromDisk = loadAndWait(url640("tiers"), 2);
  EXPECT_EQ(fromDisk.type, ImageCacheTypeDisk);
  ASSERT_TRUE(fromDisk.image);
  EXPECT_EQ(fromDisk.image->pixelWidth(), 200);
  // A disk hit puts the picture back into memory under the suffixed key, so the next load need not
  // read the file.
  EXPECT_TRUE(cache->imageFromMemoryCacheForKey(url640("tiers") + "_t"));
  EXPECT_EQ(pictures.requestCount(path640("tiers")), 1u);
}

TEST_F(LoaderTest, EachOptionIsShrunkAndCachedUnderItsOwnKey) {
  // The proportions are kept in each row: option 1 gives 68 wide and 480 × 68 / 640 = 51 high,
  // option 3 gives 480 × 360. Option 4 ends at 640 because 320 points at scale 2 are exactly the
  // picture's width.
  struct Case {
    ImageScaleOption option;
    const char* suffix;
    int w, h;
  };
  // 640 × 480 on a 320 × 568 screen at scale 2.
  const Case cases[] = {{0, "", 640, 480}, {1, "_a", 68, 51}, {2, "_t", 200, 150}, {3, "_m", 480, 360},
                        {4, "_p", 640, 480}};
  std::string url = url640("sizes");
  auto original = platform::testing::FakePictureServer::generatedPicture(path640("sizes"));
  ASSERT_TRUE(original);
  size_t requests = 0;
  for (const auto& c : cases) {
    // The key is the address plus the option's suffix; option 0 adds none, so its key is the
    // address itself.
    EXPECT_EQ(manager->cacheKeyForURLImageScale(URL::URLWithString(url), c.option), url + c.suffix);
    auto a = loadAndWait(url, c.option);
    ASSERT_TRUE(a.image) << c.option;
    EXPECT_EQ(a.image->pixelWidth(), c.w) << c.option;
    EXPECT_EQ(a.image->pixelHeight(), c.h) << c.option;
    // Every size is an entry of its own: each one downloads.
    EXPECT_EQ(pictures.requestCount(path640("sizes")), ++requests) << c.option;
    // Decoding the stored file shows that the shrunk picture was written, not the download.
    auto file = diskFile(url + c.suffix);
    ASSERT_TRUE(file) << c.option;
    auto decoded = platform::ui::Image::imageWithData(*file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), c.w) << c.option;
    EXPECT_TRUE(manager->diskImageExistsForURLImageScale(URL::URLWithString(url), c.option));
  }
  // The full-size key holds the downloaded bytes as they came.
  EXPECT_EQ(diskFile(url), Data::fromString(*original));
  EXPECT_EQ(manager->diskImagePathForURLImageScale(URL::URLWithString(url), 2), cache->defaultCachePathForKey(url + "_t"));
  cache->clearMemory();
  // Returns the picture directly instead of through a callback. Memory was just cleared, so it has
  // to come from the file.
  auto sync = manager->diskImageForURLOptions(URL::URLWithString(url), 2);
  ASSERT_TRUE(sync);
  EXPECT_EQ(sync->pixelWidth(), 200);
}

TEST_F(LoaderTest, BrokenAnswersFailAndCacheNothing) {
  // Served as a JPEG, yet the bytes do not decode: the content decides, not the declared type.
  pictures.addPicture("/broken.jpg", "this is no picture", "image/jpeg");
  // Picture bombs: refused before decoding, failed like any broken answer.
  pictures.addPicture("/bomb.gif", platform::testing::hostile::gifScreenBomb(), "image/gif");
  pictures.addPicture("/bomb.png", platform::testing::hostile::pngBomb(), "image/png");
  struct Case {
    std::string url;
    std::string path;
  };
  const Case cases[] = {{pictures.baseURL() + "/missing.jpg", "/missing.jpg"},
                        {pictures.baseURL() + "/broken.jpg", "/broken.jpg"},
                        {pictures.baseURL() + "/bomb.gif", "/bomb.gif"},
                        {pictures.baseURL() + "/bomb.png", "/bomb.png"}};
  for (const auto& c : cases) {
    auto a = loadAndWait(c.url, 2);
    EXPECT_FALSE(a.image) << c.path;
    ASSERT_TRUE(a.error) << c.path;
    EXPECT_EQ(a.error->domain, net::kURLErrorDomain);
    EXPECT_EQ(a.type, ImageCacheTypeNone);
    // Neither the shrunk picture nor the raw download may be kept, since a cached broken answer
    // would later be taken for a hit.
    EXPECT_FALSE(diskFile(c.url + "_t")) << c.path;
    EXPECT_FALSE(diskFile(c.url)) << c.path;
    EXPECT_FALSE(cache->imageFromMemoryCacheForKey(c.url + "_t")) << c.path;
    // Every case uses its own address, so the count is exactly one after the first failure. This
    // count is what makes the next plain load refuse.
    EXPECT_EQ(manager->failedCountForURL(*URL::URLWithString(c.url)), 1u);

    // Failed before: without retry it fails at once, with no request.
    size_t requests = pictures.requestCount(c.path);
    std::vector<LoadAnswer> answers;
    auto op = manager->downloadWithURLOptionsImageScaleProgressCompleted(c.url, 0, 2, nullptr, recorder(answers));
    ASSERT_EQ(answers.size(), 1u);
    // The refusal carries the same code as an address that is none, whatever the first failure
    // was.
    EXPECT_EQ(answers[0].error->code, net::kURLErrorFileDoesNotExist);
    EXPECT_FALSE(manager->isRunningOperation(op));
    // With retry it asks again.
    loadAndWait(c.url, 2, ImageLoadRetryFailed);
    // The count was taken before the refused load, so one more in total proves both things: the
    // refusal sent nothing and the retry sent one request.
    EXPECT_EQ(pictures.requestCount(c.path), requests + 1) << c.path;
  }
}

TEST_F(LoaderTest, DownloadedBytesThatAreNoPicture) {
  struct Case {
    const char* name;
    std::string bytes;
    bool picture;
  };
  // The two signature rows pass their length explicitly. The JPEG one contains a zero byte, where
  // a plain text constructor would stop after four bytes instead of taking all ten.
  const Case cases[] = {
      {"empty", "", false},
      {"html", "<html><body>404</body></html>", false},
      {"json", "{\"error\":\"no such file\"}", false},
      {"truncated jpeg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), false},
      {"png signature only", std::string("\x89PNG\r\n\x1a\n", 8), false},
      {"jpeg", *platform::testing::FakePictureServer::generatedPicture("/pictures/4x3/a.jpg"), true},
      {"png", *platform::testing::FakePictureServer::generatedPicture("/pictures/4x3/a.png"), true},
      {"gif", *platform::testing::FakePictureServer::generatedPicture("/pictures/4x3/a.gif"), true},
  };
  for (const auto& c : cases) {
    auto image = PixvaneDownloader::decodedImageWithData(Data::fromString(c.bytes));
    EXPECT_EQ(image != nullptr, c.picture) << c.name;
    if (image) {
      EXPECT_EQ(image->pixelWidth(), 4) << c.name;
    }
  }
  // The disk encoding of a picture follows the downloaded bytes' kind.
  auto gif = PixvaneDownloader::decodedImageWithData(
      Data::fromString(*platform::testing::FakePictureServer::generatedPicture("/pictures/4x3/a.gif")));
  auto gifBytes = Data::fromString(*platform::testing::FakePictureServer::generatedPicture("/pictures/4x3/a.gif"));
  // A GIF keeps its downloaded bytes, so its frames survive on disk; encoding the picture again
  // could lose them.
  EXPECT_EQ(PixvaneCache::encodedDataForImage(gif, gifBytes), gifBytes);
  // Usable bytes alone are not enough: without a decoded picture there is nothing to store.
  EXPECT_FALSE(PixvaneCache::encodedDataForImage(nullptr, gifBytes));
}

// Avatar addresses are asked for with "&spec=180" appended; the picture
// server lets such parameters go and nothing else.
TEST_F(LoaderTest, ThePictureServerAnswersAvatarAddressesWithTheirParameters) {
  // Only what follows an ampersand is dropped. A longer extension, a further path part, a question
  // mark or an unsupported kind still gets no picture.
  const std::pair<const char*, bool> cases[] = {
      {"/pictures/4x3/a.png", true},           {"/pictures/4x3/a.png&spec=180", true},
      {"/pictures/4x3/a.jpg&spec=25&x=1", true}, {"/pictures/4x3/a.pngx", false},
      {"/pictures/4x3/a.png/b", false},        {"/pictures/4x3/a.png?spec=180", false},
      {"/pictures/4x3/a.bmp&spec=180", false},
  };
  for (const auto& [path, picture] : cases) {
    auto bytes = platform::testing::FakePictureServer::generatedPicture(path);
    EXPECT_EQ(bytes.has_value(), picture) << path;
    if (bytes) EXPECT_TRUE(PixvaneDownloader::decodedImageWithData(Data::fromString(*bytes))) << path;
  }
}

TEST_F(LoaderTest, URLsThatAreNoneFailAtOnce) {
  std::vector<LoadAnswer> answers;
  const platform::Value wrong[] = {platform::Value(), platform::Value(42), platform::Value(true),
                                   platform::Value::object(), platform::Value::array(), platform::Value("")};
  for (const auto& v : wrong) {
    // Retry is switched on so that a refusal cannot be blamed on an earlier failure of the same
    // address.
    auto op = manager->downloadWithURLOptionsImageScaleProgressCompleted(v, ImageLoadRetryFailed, 2, nullptr,
                                                                         recorder(answers));
    EXPECT_FALSE(manager->isRunningOperation(op)) << v.dump();
  }
  manager->downloadWithURLOptionsImageScaleProgressCompleted(std::optional<URL>{}, 0, 0, nullptr, recorder(answers));
  // Six wrong values plus the empty URL. The main loop has not turned, so all seven were answered
  // inside their calls.
  ASSERT_EQ(answers.size(), 7u);
  for (const auto& a : answers) {
    EXPECT_FALSE(a.image);
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->code, net::kURLErrorFileDoesNotExist);
    EXPECT_EQ(a.type, ImageCacheTypeNone);
    EXPECT_TRUE(a.finished);
  }
  EXPECT_EQ(manager->runningOperationsCount(), 0u);
  // A URL given as text and as a value loads like the URL.
  auto fromValue = std::vector<LoadAnswer>{};
  // The counterpart to the refused values: text holding a real address is accepted and loaded
  // normally.
  manager->downloadWithURLOptionsImageScaleProgressCompleted(platform::Value(url640("text")), 0, 2, nullptr,
                                                             recorder(fromValue));
  ASSERT_TRUE(platform::testing::runUntil([&] { return !fromValue.empty(); }));
  EXPECT_TRUE(fromValue[0].image);
}

// A picture of this device (a message being sent keeps its file by its
// path) is read from its file, with or without the "file:" scheme, and the
// network layer is never asked for it.
TEST_F(LoaderTest, PicturesOfThisDeviceAreReadFromTheirFiles) {
  // A path is an address only without blanks; a "file:" URL escapes them.
  const std::string folder = appHome() + "/Temp", spaced = appHome() + "/Temp files";
  for (const auto& f : {folder, spaced}) {
    ASSERT_TRUE(platform::FileManager::createDirectoryAtPath(f));
    // The names carry no extension, so the kind of picture can only be found from the bytes.
    ASSERT_TRUE(platform::ui::PNGRepresentation(picture(40, 30))->writeToFileAtomically(f + "/sent_dm"));
  }
  ASSERT_TRUE(Data::fromString("no picture").writeToFileAtomically(folder + "/text_dm"));
  // The rows cover a plain path, an escaped file address with a blank in its folder, a file that
  // is not there, and one that exists but holds text. The last two must give different codes, so a
  // caller can tell a lost file from an unreadable one.
  const struct {
    std::string url;
    int error;  // 0: the picture
  } cases[] = {{folder + "/sent_dm", 0},
               {URL::fileURLWithPath(spaced + "/sent_dm").absoluteString(), 0},
               {folder + "/gone_dm", net::kURLErrorFileDoesNotExist},
               {folder + "/text_dm", net::kURLErrorCannotDecodeContentData}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto answer = loadAndWait(c.url, ImageScaleOptionFull, ImageLoadRetryFailed);
    if (c.error == 0) {
      ASSERT_TRUE(answer.image);
      EXPECT_EQ(answer.image->pixelWidth(), 40);
      EXPECT_FALSE(answer.error);
    } else {
      EXPECT_FALSE(answer.image);
      ASSERT_TRUE(answer.error);
      EXPECT_EQ(answer.error->code, c.error);
    }
  }
  // Counts requests the downloader itself started, so an attempt that never reached the picture
  // server would be noticed too.
  EXPECT_EQ(manager->imageDownloader()->requestsStarted(), 0u);
  for (const auto& entry : logs().entries()) EXPECT_NE(entry.tag, "net") << entry.message;
}

TEST_F(LoaderTest, CancellingOneAskerLeavesTheOthers) {
  // The download must still be open when the first asker is cancelled; otherwise both would
  // already have been answered.
  pictures.setDelay(0.3);
  std::vector<LoadAnswer> kept, cancelled;
  auto a = manager->downloadWithURLOptionsImageScaleProgressCompleted(url640("cancel"), 0, 2, nullptr, recorder(cancelled));
  auto b = manager->downloadWithURLOptionsImageScaleProgressCompleted(url640("cancel"), 0, 2, nullptr, recorder(kept));
  // Wait until both wait for the download, then drop one.
  ASSERT_TRUE(platform::testing::runUntil([&] { return pictures.requestCount(path640("cancel")) == 1; }));
  a->cancel();
  // Cancelling takes effect at once, without waiting for the main loop or the shared download.
  EXPECT_FALSE(manager->isRunningOperation(a));
  ASSERT_TRUE(platform::testing::runUntil([&] { return !kept.empty(); }));
  // The other asker has its picture by now; the extra time would let a wrong answer to the
  // cancelled one arrive.
  platform::testing::runFor(0.1);
  EXPECT_TRUE(kept[0].image);
  EXPECT_TRUE(cancelled.empty());
  EXPECT_EQ(manager->runningOperationsCount(), 0u);

  // Cancelled before the cache answers: no answer at all, not running.
  cache->clearMemory();
  // Holds the disk queue for 50 ms, so the lookup is still waiting when the cancel comes. The
  // picture is on its way from the cache, not the server, and memory had to be cleared because a
  // hit there answers inside the call.
  cache->ioQueue()->async([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
  auto c = manager->downloadWithURLOptionsImageScaleProgressCompleted(url640("cancel"), 0, 2, nullptr, recorder(cancelled));
  EXPECT_TRUE(manager->isRunningOperation(c));
  c->cancel();
  EXPECT_FALSE(manager->isRunningOperation(c));
  platform::testing::runFor(0.3);
  EXPECT_TRUE(cancelled.empty());
  // Every asker gone: the download itself stops.
  auto d = manager->downloadWithURLOptionsImageScaleProgressCompleted(url640("gone"), 0, 2, nullptr, recorder(cancelled));
  ASSERT_TRUE(platform::testing::runUntil([&] { return pictures.requestCount(path640("gone")) == 1; }));
  d->cancel();
  // The download is gone as soon as its last asker cancels, not when the server would have
  // answered.
  EXPECT_EQ(manager->imageDownloader()->downloadsInFlight(), 0u);
  // Longer than the 0.3 delay set above, so a download that went on would have finished and
  // reported by now.
  platform::testing::runFor(0.5);
  EXPECT_TRUE(cancelled.empty());
}

TEST_F(LoaderTest, ADownloaderLetGoOffMainStopsItsRequestsOnMain) {
  // The last holder of a downloader can be a worker (a file read, a decode, a
  // cache answer); its requests still stop on main, and report to nobody.
  pictures.setDelay(platform::testing::FakeServer::kMaxDelay);
  // A downloader of its own, apart from the manager's, so that this test alone decides when the
  // last reference goes.
  auto downloader = PixvaneDownloader::init();
  int answered = 0;
  downloader->downloadImageWithURLOptionsProgressCompleted(
      url640("held"), 0, nullptr, [&](auto&&...) { ++answered; });
  ASSERT_TRUE(platform::testing::runUntil([&] { return pictures.requestCount(path640("held")) == 1; }));
  // Exactly one request is open beforehand. Without this check, the zero waited for below could be
  // reached with nothing ever stopped.
  ASSERT_EQ(net::testing::requestsInFlight(), 1u);
  // Written on the worker and read on main, hence atomic.
  std::atomic<bool> released = false;
  // The reference is moved into the block, leaving none behind on main. The block is mutable so it
  // can reset its copy, and that reset on the worker gives up the test's last hold.
  platform::dispatch::globalQueue(platform::dispatch::Priority::High).async([&, d = std::move(downloader)]() mutable {
    d.reset();
    released = true;
  });
  ASSERT_TRUE(platform::testing::runUntil([&] { return released.load(); }));
  // Waited for, since the worker only lets go; the requests end when main gets to run.
  EXPECT_TRUE(platform::testing::runUntil([] { return net::testing::requestsInFlight() == 0; }));
  platform::testing::drainMainQueue();
  EXPECT_EQ(answered, 0);
}

TEST_F(LoaderTest, TheMemoryStoreStaysUnderItsBound) {
  // Room for about forty thumbnails of 48 × 36.
  cache->setMaxMemoryCost(40 * 48 * 36);
  size_t answered = 0, pictured = 0, worst = 0;
  // Fifty times what fits: the bound of 40 × 48 × 36 = 69120 holds forty pictures, and 2000 are
  // loaded, so older ones have to be dropped again and again.
  const int kPictures = 2000;
  int next = 0;
  // A few loads at a time, as a scrolling list asks.
  std::function<void()> more = [&] {
    // Ends the chain: once the last number is handed out, further answers start no more loads.
    if (next >= kPictures) return;
    int n = next++;
    manager->downloadWithURLOptionsImageScaleProgressCompleted(
        pictures.pictureURL(48, 36, "m" + std::to_string(n)), ImageLoadCacheMemoryOnly, 2, nullptr,
        [&](ImageLoadImagePtr image, std::optional<platform::Error>, std::optional<URL>, ImageCacheType, bool) {
          // These counters, and the function itself, are captured by reference. They must outlive
          // the last answer, which the wait for all 2000 below ensures.
          ++answered;
          if (image) ++pictured;
          // Sampled at every answer, so a short rise above the bound is caught even if the final
          // cost is low again.
          worst = std::max(worst, cache->memoryCost());
          more();
        });
  };
  // Starts twelve chains. Each answer starts one more load, so about twelve stay open until the
  // numbers run out.
  for (int i = 0; i < 12; ++i) more();
  ASSERT_TRUE(platform::testing::runUntil([&] { return answered == kPictures; }, 120));
  EXPECT_EQ(pictured, static_cast<size_t>(kPictures));
  EXPECT_LE(worst, cache->maxMemoryCost());
  EXPECT_LE(cache->memoryCost(), cache->maxMemoryCost());
  // A store that kept nothing would also stay under the bound, so something must remain.
  EXPECT_GT(cache->memoryCount(), 0u);
  // Memory only: nothing on disk, so after the memory goes a load downloads again.
  std::string url = pictures.pictureURL(48, 36, "m1999");
  EXPECT_FALSE(diskFile(url + "_t"));
  cache->clearMemory();
  loadAndWait(url, 2);
  // Numbers run from 0 to 1999, so this is the last picture loaded above: one request then, and
  // one now that neither memory nor disk has it.
  EXPECT_EQ(pictures.requestCount("/pictures/48x36/m1999.jpg"), 2u);
}

TEST_F(LoaderTest, AnimatedPicturesKeepTheirFrames) {
  // At 300 pixels a still picture would be shrunk to 200 by option 2, so the width shows that
  // animations are left alone.
  std::string url = pictures.pictureURL(300, 300, "anim", "gif");
  auto a = loadAndWait(url, 2);
  ASSERT_TRUE(a.image);
  EXPECT_TRUE(a.image->isAnimatedGif());
  EXPECT_EQ(a.image->images().size(), 3u);
  EXPECT_EQ(a.image->pixelWidth(), 300);  // never scaled
  // From disk the frames are still there.
  cache->clearMemory();
  auto again = loadAndWait(url, 2);
  EXPECT_EQ(again.type, ImageCacheTypeDisk);
  ASSERT_TRUE(again.image);
  // Three frames after a disk read mean that the stored file is still the animation and not a
  // single encoded frame.
  EXPECT_EQ(again.image->images().size(), 3u);

  // A data load at full size hands back the GIF's bytes, from disk the second time.
  auto gifBytes = Data::fromString(*platform::testing::FakePictureServer::generatedPicture("/pictures/300x300/anim.gif"));
  std::vector<LoadAnswer> answers;
  // Full size has a key of its own, separate from the option 2 loads above, so this first data
  // load cannot be answered from their file.
  manager->downloadWithURLOptionsImageScaleProgressCompletedWithNSData(url, 0, 0, nullptr, dataRecorder(answers));
  ASSERT_TRUE(platform::testing::runUntil([&] { return answers.size() == 1; }));
  EXPECT_EQ(answers[0].data, gifBytes);
  manager->downloadWithURLOptionsImageScaleProgressCompletedWithNSData(url, 0, 0, nullptr, dataRecorder(answers));
  ASSERT_TRUE(platform::testing::runUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[1].data, gifBytes);
  EXPECT_EQ(answers[1].type, ImageCacheTypeDisk);
  // A disk hit on a data load brings the bytes alone; callers that need a picture must decode
  // them.
  EXPECT_FALSE(answers[1].image);
}

TEST_F(LoaderTest, DataLoadsAtAnOptionReturnTheScaledFile) {
  std::string url = url640("data");
  std::vector<LoadAnswer> answers;
  manager->downloadWithURLOptionsImageScaleProgressCompletedWithNSData(url, 0, 2, nullptr, dataRecorder(answers));
  ASSERT_TRUE(platform::testing::runUntil([&] { return answers.size() == 1; }));
  ASSERT_TRUE(answers[0].image);
  EXPECT_EQ(answers[0].image->pixelWidth(), 200);
  // A fresh download hands back the original bytes next to the shrunk picture. The second load
  // below gets the stored file of 200 pixels instead, so the data differs with its source, and
  // callers must not rely on its size.
  EXPECT_EQ(answers[0].data, Data::fromString(*platform::testing::FakePictureServer::generatedPicture(path640("data"))));
  // The second load is meant to find the shrunk file, which therefore has to be written first.
  cache->waitForDiskWrites();
  manager->downloadWithURLOptionsImageScaleProgressCompletedWithNSData(url, 0, 2, nullptr, dataRecorder(answers));
  ASSERT_TRUE(platform::testing::runUntil([&] { return answers.size() == 2; }));
  ASSERT_TRUE(answers[1].data);
  EXPECT_EQ(platform::ui::Image::imageWithData(*answers[1].data)->pixelWidth(), 200);
  EXPECT_EQ(pictures.requestCount(path640("data")), 1u);
}

TEST_F(LoaderTest, RefreshReportsTheCachedPictureThenTheNewOne) {
  std::string url = url640("refresh");
  // Fills the cache, so the refreshing load has an old picture to report first.
  loadAndWait(url, 2);
  std::vector<LoadAnswer> answers;
  manager->downloadWithURLOptionsImageScaleProgressCompleted(url, ImageLoadRefreshCached, 2, nullptr, recorder(answers));
  // One load calls its completion twice here, so a caller using this option must cope with a
  // second answer.
  ASSERT_TRUE(platform::testing::runUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[0].type, ImageCacheTypeMemory);
  EXPECT_EQ(answers[1].type, ImageCacheTypeNone);
  // One request filled the cache and the other was the refresh, sent in spite of the memory hit.
  EXPECT_EQ(pictures.requestCount(path640("refresh")), 2u);
}

// Refuses every download and counts how often it was asked. The result is optional, so false is an
// explicit no, distinct from having no opinion.
struct Veto : PixvaneManagerDelegate {
  int asked = 0;
  std::optional<bool> imageManagerShouldDownloadImageForURL(PixvaneManager&, const URL&) override {
    ++asked;
    return false;
  }
};

TEST_F(LoaderTest, ADelegateCanVetoTheDownload) {
  auto veto = std::make_shared<Veto>();
  manager->setDelegate(veto);
  auto a = loadAndWait(url640("veto"), 2);
  EXPECT_EQ(veto->asked, 1);
  // A veto is reported with neither picture nor error, so a missing error alone does not mean
  // success.
  EXPECT_FALSE(a.image);
  EXPECT_FALSE(a.error);
  EXPECT_EQ(a.type, ImageCacheTypeNone);
  EXPECT_EQ(pictures.requestCount(path640("veto")), 0u);
}

TEST_F(LoaderTest, ProgressIsReportedWhileDownloading) {
  std::vector<std::pair<long long, long long>> progress;
  std::vector<LoadAnswer> answers;
  manager->downloadWithURLOptionsImageScaleProgressCompleted(
      pictures.pictureURL(1200, 900, "big"), 0, 2,
      [&](long long received, long long expected) { progress.push_back({received, expected}); }, recorder(answers));
  ASSERT_TRUE(platform::testing::runUntil([&] { return !answers.empty(); }));
  ASSERT_FALSE(progress.empty());
  auto size = platform::testing::FakePictureServer::generatedPicture("/pictures/1200x900/big.jpg")->size();
  // The last report has to cover the whole body. Earlier reports depend on how the bytes arrive
  // and are left unchecked.
  EXPECT_EQ(progress.back().first, static_cast<long long>(size));
}

using LoaderDeathTest = LoaderTest;

// EXPECT_DEATH runs the call in a child process, so the abort does not end the test run, and
// matches the text against what the child prints. The alias gives the suite a name ending in
// DeathTest, which GoogleTest runs before other suites.
TEST_F(LoaderDeathTest, ALoadWithoutCompletionIsRefused) {
  EXPECT_DEATH(manager->downloadWithURLOptionsImageScaleProgressCompleted(url640("x"), 0, 2, nullptr, nullptr),
               "Invalid parameter not satisfying: completedBlock");
}

TEST_F(LoaderTest, ImageViewsLoadAtTheirOptionAndCancelThePreviousLoad) {
  auto view = platform::ui::ImageView::initWithFrame({0, 0, 100, 100});
  auto placeholder = picture(2, 2);
  // Keeps the first load open while the second one is set on the same view.
  pictures.setDelay(0.2);
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScale(view, URL::URLWithString(url640("first")), placeholder, 2);
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_TRUE(UIImageView_PixvaneScale::currentImageLoad(view));
  std::vector<std::string> completed;
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScaleOptionsCompleted(
      view, URL::URLWithString(url640("second")), nullptr, 3, ImageLoadRetryFailed,
      [&](ImageLoadImagePtr, std::optional<platform::Error>, std::optional<URL> u, ImageCacheType) {
        completed.push_back(u->absoluteString());
      });
  // The second call brought no placeholder, so the old one is removed at once rather than left
  // standing until the picture comes.
  EXPECT_EQ(view->image(), nullptr);
  ASSERT_TRUE(platform::testing::runUntil([&] { return !completed.empty(); }));
  // Longer than the server's delay, so an answer of the replaced load would show up as a second
  // entry.
  platform::testing::runFor(0.3);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], url640("second"));
  ASSERT_TRUE(view->image());
  // Option 3 gives 480 pixels; the replaced load would have left 200.
  EXPECT_EQ(view->image()->pixelWidth(), 480);
  // A finished load is forgotten by the view, so it does not look busy and nothing stale is left
  // to cancel.
  EXPECT_FALSE(UIImageView_PixvaneScale::currentImageLoad(view));
  // No URL: only the placeholder.
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScale(view, std::nullopt, placeholder, 2);
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_FALSE(UIImageView_PixvaneScale::currentImageLoad(view));
}

TEST_F(LoaderTest, ToolkitImageViewsFetchOverTheNetwork) {
  auto view = QZImageView::initWithFrame({0, 0, 40, 40});
  view->setImageURL(url640("toolkit"));
  ASSERT_TRUE(platform::testing::runUntil([&] { return view->image() != nullptr; }));
  // This view takes no scale option and shows the picture at its full 640 pixels, unlike the
  // thumbnails above.
  EXPECT_EQ(view->image()->pixelWidth(), 640);
  EXPECT_EQ(pictures.requestCount(path640("toolkit")), 1u);

  // Local files are still read directly.
  std::string file = appHome() + "/local.png";
  // The width of 9 differs from the network picture's, so the check below can tell that the file
  // was read.
  ASSERT_TRUE(platform::ui::writePNG(picture(9, 9), file));
  auto local = QZImageView::initWithFrame({0, 0, 40, 40});
  local->setImageURL(file);
  ASSERT_TRUE(platform::testing::runUntil([&] { return local->image() != nullptr; }));
  EXPECT_EQ(local->image()->pixelWidth(), 9);
}

}  // namespace
