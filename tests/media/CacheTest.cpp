/*
 * Exercises the disk and memory cache for pictures directly, without any network. A key is hashed
 * to a file name, the name to two bucket folders, and the store writes there on a background queue
 * while memory is filled at once. Tests that look at files therefore wait for pending writes
 * first, and tests that look at the disk tier clear memory first, since memory answers before it.
 * Lookups report through callbacks that need the main loop, apart from those answered inside the
 * call.
 */
#include "MediaTest.h"
#include "dazarur_common/Classes/Database/QZCache.h"
#include "platform/core/Crypto.h"
#include "platform/core/FileManager.h"

#include <filesystem>

using platform::Data;
using platform::FileManager;

namespace {

class CacheTest : public MediaTest {
 protected:
  // Pending writes are waited for, so an empty result means that no file was written, not that it
  // is late. Asking for the path may create its folders but not the file.
  std::optional<Data> fileOf(const std::string& key) {
    cache->waitForDiskWrites();
    return Data::dataWithContentsOfFile(cache->defaultCachePathForKey(key));
  }
  // Compares the first two signature bytes. The length is tested first, so short data is not read
  // past its end.
  static bool isPNG(const Data& d) { return d.length() > 8 && d.bytes()[0] == 137 && d.bytes()[1] == 'P'; }
  static bool isJPEG(const Data& d) { return d.length() > 2 && d.bytes()[0] == 0xFF && d.bytes()[1] == 0xD8; }
};

TEST_F(CacheTest, BucketsOfAHash) {
  struct Case {
    uint32_t hash;
    unsigned b, a;
  };
  // The second number is hash % 5000. The first is the quotient q = hash / 5000, taken modulo 5000
  // only when q is above 5000, so q = 5000 stays 5000 while 5001 gives 1 and 10000 gives 0. For
  // the largest hash, q is 858993 with remainder 2295, and 858993 % 5000 is 3993.
  const Case cases[] = {
      {4999, 0, 4999},
      {5000u * 5000u - 1, 4999, 4999},
      {5000u * 5000u, 5000, 0},
      {5000u * 5000u + 34, 5000, 34},
      {5000u * 5001u - 1, 5000, 4999},
      {5000u * 5001u, 1, 0},
      {5000u * 5003u + 21, 3, 21},
      {5000u * 10000u, 0, 0},
      {4294967295u, 3993, 2295},
  };
  for (const auto& c : cases) {
    auto [b, a] = QZCacheUtlities::bucketsForHash(c.hash);
    EXPECT_EQ(b, c.b) << c.hash;
    EXPECT_EQ(a, c.a) << c.hash;
  }
  // The name's buckets are the microblog cache's, so both trees follow one rule.
  std::string name = platform::crypto::md5("http://p.example.com/a.jpg_t").hex();
  auto [b, a] = QZCacheUtlities::bucketsForHash(QZCacheUtlities::bucketHashForCacheKey(name));
  EXPECT_EQ(PixvaneCache::cachePathSuffixForCacheKey(name), std::to_string(b) + "/" + std::to_string(a));
  // Without a name there is no suffix, rather than a default bucket.
  EXPECT_EQ(PixvaneCache::cachePathSuffixForCacheKey(std::nullopt), std::nullopt);
}

TEST_F(CacheTest, AskingForAPathMakesItsBuckets) {
  std::string key = "http://p.example.com/a.jpg_t";
  std::string name = platform::crypto::md5(key).hex();
  std::string expected = cache->diskCachePath() + "/" + *PixvaneCache::cachePathSuffixForCacheKey(name) + "/" + name;
  // The result tells whether a folder was made, not whether one exists: true the first time, false
  // once it is there.
  EXPECT_TRUE(PixvaneCache::createParentPathForPathIfNeed(expected));
  EXPECT_FALSE(PixvaneCache::createParentPathForPathIfNeed(expected));
  // Removing the whole root takes away the folder made above, so the directory check below can
  // only pass if asking for the path creates it again.
  std::filesystem::remove_all(cache->diskCachePath());
  EXPECT_EQ(cache->defaultCachePathForKey(key), expected);
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(expected).parent_path()));
  EXPECT_EQ(cache->defaultCachePathForKey(key), expected);
  EXPECT_EQ(cache->getCachPath(), cache->diskCachePath());
}

TEST_F(CacheTest, StoreWritesTheEncodedPictureAndTheDownloadedBytes) {
  auto image = picture(8, 6);
  Data jpegBytes = *platform::ui::JPEGRepresentation(image, 0.5);
  Data pngBytes = *platform::ui::PNGRepresentation(image);
  // Three bytes that match neither signature, standing for a download of unknown kind.
  Data shortBytes = Data::fromString("abc");

  // Equal keys: the downloaded bytes win.
  cache->storeImageForKeyRecalculateFromImageImageDataForKeyToDisk(image, "u", false, jpegBytes, "u", true);
  EXPECT_EQ(fileOf("u"), jpegBytes);

  struct Case {
    std::optional<Data> bytes;
    bool jpeg;
  };
  // The file under the picture's key is encoded anew, in the kind of the downloaded bytes: JPEG
  // for JPEG, PNG for everything else, including unknown or absent bytes.
  const Case cases[] = {{jpegBytes, true}, {pngBytes, false}, {shortBytes, false}, {std::nullopt, false}};
  int n = 0;
  for (const auto& c : cases) {
    // The counter moves only in the second initializer, which runs after the first, so both keys
    // of a round share a number, such as k0 and d0.
    std::string key = "k" + std::to_string(n), dataKey = "d" + std::to_string(n++);
    cache->storeImageForKeyRecalculateFromImageImageDataForKeyToDisk(image, key, true, c.bytes, dataKey, true);
    auto file = fileOf(key);
    ASSERT_TRUE(file) << key;
    EXPECT_EQ(isJPEG(*file), c.jpeg) << key;
    EXPECT_EQ(isPNG(*file), !c.jpeg) << key;
    // The bytes are kept unchanged under their own key. In the last round there are none, and both
    // sides are empty.
    EXPECT_EQ(fileOf(dataKey), c.bytes) << key;
    EXPECT_TRUE(cache->imageFromMemoryCacheForKey(key)) << key;
  }

  // Without a picture nothing is written, the bytes neither.
  cache->storeImageForKeyRecalculateFromImageImageDataForKeyToDisk(nullptr, "none", false, jpegBytes, "noneData", true);
  EXPECT_FALSE(fileOf("none"));
  EXPECT_FALSE(fileOf("noneData"));
  // Memory only.
  cache->storeImageForKeyToDisk(image, "memory", false);
  EXPECT_FALSE(fileOf("memory"));
  EXPECT_TRUE(cache->imageFromMemoryCacheForKey("memory"));
  EXPECT_FALSE(cache->diskImageExistsWithKey("memory"));
  EXPECT_TRUE(cache->diskImageExistsWithKey("k0"));
}

TEST_F(CacheTest, RawDataLookups) {
  // Two keys from one store call: the picture goes under the first and the raw bytes under the
  // second, so a data lookup can be told from a picture lookup.
  cache->storeImageForKeyRecalculateFromImageImageDataForKeyToDisk(picture(4, 4), "img", false, Data::fromString("BYTES!!!!"),
                                                                   "raw", true);
  std::vector<std::pair<std::optional<Data>, ImageCacheType>> answers;
  auto record = [&](std::optional<Data> d, ImageCacheType t) { answers.push_back({d, t}); };

  // No key: at once, type 0, no token.
  EXPECT_EQ(cache->queryDiskDataCacheForKeyDone(std::nullopt, record), nullptr);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].second, ImageCacheTypeNone);
  // With nobody to answer, no lookup is started and no token returned.
  EXPECT_EQ(cache->queryDiskDataCacheForKeyDone("raw", nullptr), nullptr);

  // Found and missing both answer on main with type 1; the memory store is not asked.
  cache->storeImageForKeyToDisk(picture(2, 2), "onlyInMemory", false);
  EXPECT_TRUE(cache->queryDiskDataCacheForKeyDone("raw", record));
  EXPECT_TRUE(cache->queryDiskDataCacheForKeyDone("missing", record));
  EXPECT_TRUE(cache->queryDiskDataCacheForKeyDone("onlyInMemory", record));
  // Cancelled before its turn on the queue: never answers.
  cache->ioQueue()->async([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
  // The sleeping block still occupies the queue, so the cancel on the next line comes before this
  // lookup gets its turn.
  auto cancelled = cache->queryDiskDataCacheForKeyDone("raw", record);
  cancelled->cancel();
  ASSERT_TRUE(platform::testing::runUntil([&] { return answers.size() >= 4; }));
  // Gives a wrong fifth answer time to show up. The four expected are the one without a key plus
  // raw, missing and onlyInMemory, in the order asked.
  platform::testing::runFor(0.2);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[1].first, Data::fromString("BYTES!!!!"));
  EXPECT_EQ(answers[1].second, ImageCacheTypeDisk);
  EXPECT_EQ(answers[2].first, std::nullopt);
  EXPECT_EQ(answers[2].second, ImageCacheTypeDisk);
  EXPECT_EQ(answers[3].first, std::nullopt);
}

TEST_F(CacheTest, ImageLookupsGoMemoryThenDisk) {
  cache->storeImageForKey(picture(30, 20), "p");
  // The file must be there before memory is cleared further down, or the disk lookup could miss.
  cache->waitForDiskWrites();
  std::vector<std::pair<std::shared_ptr<platform::ui::Image>, ImageCacheType>> answers;
  auto record = [&](std::shared_ptr<platform::ui::Image> i, ImageCacheType t) { answers.push_back({i, t}); };
  // No token comes back, because a memory hit has answered before the call returns and leaves
  // nothing to cancel.
  EXPECT_EQ(cache->queryDiskCacheForKeyDone("p", record), nullptr);
  ASSERT_EQ(answers.size(), 1u);  // synchronously from memory
  EXPECT_EQ(answers[0].second, ImageCacheTypeMemory);

  cache->clearMemory();
  EXPECT_TRUE(cache->queryDiskCacheForKeyDone("p", record));
  ASSERT_TRUE(platform::testing::runUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[1].second, ImageCacheTypeDisk);
  ASSERT_TRUE(answers[1].first);
  EXPECT_EQ(answers[1].first->pixelWidth(), 30);
  EXPECT_TRUE(cache->imageFromMemoryCacheForKey("p"));  // kept in memory again

  cache->clearMemory();
  EXPECT_TRUE(cache->imageFromDiskCacheForKey("p"));
  cache->removeImageForKeyFromDisk("p", true);
  EXPECT_FALSE(cache->diskImageExistsWithKey("p"));
  EXPECT_FALSE(cache->imageFromDiskCacheForKey("p"));
}

TEST_F(CacheTest, ClearingAndAgeCleaning) {
  cache->storeImageForKey(picture(4, 4), "old");
  cache->storeImageForKey(picture(4, 4), "new");
  cache->waitForDiskWrites();
  auto oldPath = cache->defaultCachePathForKey("old");
  // The file is dated eight days back, beyond the age that cleaning tolerates. The writes were
  // waited for above, since a later write would bring a fresh date.
  FileManager::setModificationDate(oldPath, platform::Date(platform::Date::now().timeIntervalSince1970() - 8 * 24 * 3600));
  cache->cleanDisk();
  EXPECT_FALSE(cache->diskImageExistsWithKey("old"));
  EXPECT_TRUE(cache->diskImageExistsWithKey("new"));
  cache->clearDisk();
  EXPECT_FALSE(cache->diskImageExistsWithKey("new"));
  // Clearing empties the root but leaves the folder itself in place.
  EXPECT_TRUE(std::filesystem::is_directory(cache->diskCachePath()));
}

TEST_F(CacheTest, ReadOnlyFoldersAreSearchedAfterTheRoot) {
  // A second cache rooted in that folder writes the file, so it lies under the same buckets and
  // hashed name that the first cache will look for.
  auto other = PixvaneCache::initWithDiskCachePath(appHome() + "/bundled");
  other->storeImageForKeyRecalculateFromImageImageDataForKeyToDisk(picture(3, 3), "shipped", false,
                                                                   Data::fromString("SHIPPED!"), "shipped", true);
  other->waitForDiskWrites();
  cache->addReadOnlyCachePath(appHome() + "/bundled");
  std::optional<Data> found;
  // A miss would also leave the data empty, so a separate flag tells that the answer has come.
  bool done = false;
  cache->queryDiskDataCacheForKeyDone("shipped", [&](std::optional<Data> d, ImageCacheType) {
    found = d;
    done = true;
  });
  ASSERT_TRUE(platform::testing::runUntil([&] { return done; }));
  EXPECT_EQ(found, Data::fromString("SHIPPED!"));
}

}  // namespace
