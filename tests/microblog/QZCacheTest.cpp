#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"

#include "platform/core/AppHome.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/ui/Image.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

using platform::Data;
using platform::FileManager;
using platform::testing::runUntil;

namespace {

class QZCacheTest : public PlatformTest {
 protected:
  std::string writeFile(const std::string& name, const std::string& contents) {
    std::string path = appHome() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
  static std::string readFile(const std::string& path) {
    auto d = Data::dataWithContentsOfFile(path);
    return d ? d->toString() : std::string("<missing>");
  }
  QZCache& cache() { return *QZCache::sharedCache(); }
};

std::shared_ptr<platform::ui::Image> smallImage() {
  return platform::ui::Image::imageWithPixels(4, 3, std::vector<uint32_t>(12, 0xff3366ccu));
}

}  // namespace

TEST_F(QZCacheTest, KeyIsLowerCaseMd5UpToTheFirstNul) {
  EXPECT_EQ(QZCache::cacheKeyForURL("http://a.b/c.jpg"), QZCache::cacheKeyForURL(std::string("http://a.b/c.jpg\0x", 18)));
  EXPECT_EQ(QZCache::cacheKeyForURL("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(QZCache::cacheKeyForURL(""), "");
  EXPECT_EQ(QZCache::sharedCache()->name(), "dazarur");
  EXPECT_EQ(QZCache::sharedCache(), QZCache::sharedCache());
}

TEST_F(QZCacheTest, BucketFoldersByHash) {
  struct Case {
    uint32_t hash;
    unsigned b, a;
  } cases[] = {{0, 0, 0},
               {4999, 0, 4999},
               {5000, 1, 0},
               {5000u * 5000u - 1, 4999, 4999},
               {5000u * 5000u, 5000, 0},
               {5000u * 5001u - 1, 5000, 4999},
               {5000u * 5001u, 1, 0},
               {4294967295u, 3993, 2295}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hash);
    EXPECT_EQ(QZCacheUtlities::bucketsForHash(c.hash), std::make_pair(c.b, c.a));
  }
  EXPECT_FALSE(QZCacheUtlities::cachePathSuffixForCacheKey(""));
  auto [b, a] = QZCacheUtlities::bucketsForHash(QZCacheUtlities::bucketHashForCacheKey("k"));
  EXPECT_EQ(QZCacheUtlities::cachePathSuffixForCacheKey("k"), std::to_string(b) + "/" + std::to_string(a));
}

TEST_F(QZCacheTest, PathsByKindAndTypeCreateTheirFolders) {
  std::string key = QZCache::cacheKeyForURL("http://host/p.png");
  std::string suffix = *QZCacheUtlities::cachePathSuffixForCacheKey(key);
  std::string caches = platform::AppHome::caches();
  std::string images = caches + "/Pictures/Preview/" + suffix + "/" + key;
  const std::pair<QZCacheImageType, std::string> types[] = {{0, ""},   {1, ""},    {2, "_t"}, {3, "_p"},
                                                            {4, "_o"}, {5, "_pb"}, {6, ""},   {99, ""}};
  for (const auto& [type, tail] : types) {
    SCOPED_TRACE(type);
    EXPECT_EQ(QZCacheUtlities::imageFullPathForCacheKeyImageType(key, type), images + tail);
  }
  bool isDirectory = false;
  EXPECT_TRUE(FileManager::fileExistsAtPath(caches + "/Pictures/Preview/" + suffix, &isDirectory) && isDirectory);
  // The test screen has scale 2.
  EXPECT_EQ(QZCacheUtlities::filenameWithHighResolutionExtension(), "@2x");
  EXPECT_EQ(QZCacheUtlities::avatarFullPathForCacheKey(key), caches + "/Pictures/Avatars/" + suffix + "/" + key + "@2x");
  EXPECT_EQ(QZCacheUtlities::videoPathForCacheKey(key), caches + "/Videos/Video/" + suffix + "/" + key + "@2x");
  EXPECT_FALSE(QZCacheUtlities::imageFullPathForCacheKeyImageType("", 1));
  EXPECT_FALSE(QZCacheUtlities::avatarFullPathForCacheKey(""));

  std::string fresh = appHome() + "/x/y/z/file";
  EXPECT_TRUE(QZCacheUtlities::createParentPathForPathIfNeed(fresh));
  EXPECT_FALSE(QZCacheUtlities::createParentPathForPathIfNeed(fresh));
}

TEST_F(QZCacheTest, StoreThenReadPicturesAndAvatars) {
  const std::string url = "http://host/pic.jpg";
  std::atomic<int> calls{0};
  bool stored = false;
  cache().storeImageForURLImageTypeFinishedBlock(smallImage(), url, QZCacheImageTypePreview, [&](bool ok) {
    EXPECT_TRUE(platform::dispatch::isMainThread());
    stored = ok;
    ++calls;
  });
  ASSERT_TRUE(runUntil([&] { return calls == 1; }));
  EXPECT_TRUE(stored);
  EXPECT_TRUE(cache().hasImageForURLImageType(url, QZCacheImageTypePreview));
  EXPECT_FALSE(cache().hasImageForURLImageType(url, QZCacheImageTypeOriginal));
  auto image = cache().imageForURLImageType(url, QZCacheImageTypePreview);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, 4);

  std::shared_ptr<platform::ui::Image> loaded;
  bool done = false;
  cache().imageForURLImageTypeCompletedBlock(url, QZCacheImageTypePreview, [&](auto img) {
    EXPECT_TRUE(platform::dispatch::isMainThread());
    loaded = img;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_TRUE(loaded);

  // Data goes unchanged; no temporary file is left beside it.
  cache().storeAvatarWithDataForURLWriteToDisk(Data::fromString("avatar"), url, true);
  ASSERT_TRUE(runUntil([&] { return cache().hasAvatarOnDiskForURL(url); }));
  std::string avatar = *QZCacheUtlities::avatarFullPathForCacheKey(QZCache::cacheKeyForURL(url));
  EXPECT_TRUE(runUntil([&] { return readFile(avatar) == "avatar"; }));
  auto siblings = FileManager::contentsOfDirectoryAtPath(std::filesystem::path(avatar).parent_path().string());
  EXPECT_EQ(siblings->size(), 1u);

  cache().storeAvatarWithDataForURLWriteToDisk(Data::fromString("other"), "http://host/b", false);
  EXPECT_FALSE(cache().hasAvatarOnDiskForURL("http://host/b"));
  EXPECT_FALSE(cache().avatarForURLFromDisk(url, false));
}

TEST_F(QZCacheTest, AbsentKeysAndImagesCompleteOnceWithNothing) {
  int completions = 0;
  std::shared_ptr<platform::ui::Image> got = smallImage();
  cache().imageForCacheKeyImageTypeCompletedBlock("", 1, [&](auto img) {
    got = img;
    ++completions;
  });
  platform::testing::runFor(0.05);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(got);

  int avatarCompletions = 0;
  cache().avatarForCacheKeyFromDiskCompletedBlock("", true, [&](auto img) {
    EXPECT_FALSE(img);
    ++avatarCompletions;
  });
  cache().avatarForCacheKeyFromDiskCompletedBlock("k", false, [&](auto img) {
    EXPECT_FALSE(img);
    ++avatarCompletions;
  });
  EXPECT_EQ(avatarCompletions, 2);

  // A missing file still completes once, on the main thread, with nothing.
  bool done = false;
  cache().imageForCacheKeyImageTypeCompletedBlock("absent", 1, [&](auto img) {
    EXPECT_TRUE(platform::dispatch::isMainThread());
    EXPECT_FALSE(img);
    done = true;
  });
  EXPECT_TRUE(runUntil([&] { return done; }));

  int finished = 0;
  cache().storeImageForCacheKeyImageTypeFinishedBlock(nullptr, "k", 1, [&](bool) { ++finished; });
  cache().storeImageForCacheKeyImageTypeFinishedBlock(smallImage(), "", 1, [&](bool) { ++finished; });
  platform::testing::runFor(0.05);
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(cache().hasImageForCacheKeyImageType("k", 1));
  EXPECT_FALSE(cache().hasImageForCacheKeyImageType("", 1));

  bool writeResult = true;
  cache().asyncWriteDataToPathFinishedBlock(std::nullopt, appHome() + "/w", [&](bool ok) { writeResult = ok; });
  EXPECT_FALSE(writeResult);
}

TEST_F(QZCacheTest, AFolderAtThePictureIsNotAnImage) {
  auto path = *QZCacheUtlities::imageFullPathForCacheKeyImageType("key", 2);
  FileManager::createDirectoryAtPath(path, true);
  EXPECT_FALSE(cache().hasImageForCacheKeyImageType("key", 2));
  EXPECT_FALSE(cache().imageDataForCacheKeyImageType("key", 2));
}

TEST_F(QZCacheTest, MoveCopyAndLinkNeverOverwrite) {
  enum Op { Move, Copy, Link };
  for (Op op : {Move, Copy, Link}) {
    SCOPED_TRACE(op);
    std::string key = "key" + std::to_string(op);
    std::string source = writeFile("src" + std::to_string(op), "new");
    auto run = [&](const std::string& src) {
      switch (op) {
        case Move: return cache().moveImageWithCacheKeyImageTypeSrcPath(key, 4, src);
        case Copy: return cache().copyImageWithCacheKeyImageTypeSrcPath(key, 4, src);
        case Link: return cache().linkImageWithCacheKeyImageTypeSrcPath(key, 4, src);
      }
      return false;
    };
    EXPECT_FALSE(run(appHome() + "/missing"));
    EXPECT_TRUE(run(source));
    auto dest = *QZCacheUtlities::imageFullPathForCacheKeyImageType(key, 4);
    EXPECT_EQ(readFile(dest), "new");
    EXPECT_EQ(FileManager::fileExistsAtPath(source), op != Move);

    std::string second = writeFile("second" + std::to_string(op), "second");
    EXPECT_FALSE(run(second));
    EXPECT_EQ(readFile(dest), "new");
    EXPECT_EQ(readFile(second), "second");
  }

  std::string avatarSource = writeFile("a1", "one");
  EXPECT_TRUE(cache().moveAvartarWithCacheKeySrcPath("av", avatarSource));
  std::string again = writeFile("a2", "two");
  EXPECT_FALSE(cache().moveAvartarWithCacheKeySrcPath("av", again));
  EXPECT_EQ(readFile(*QZCacheUtlities::avatarFullPathForCacheKey("av")), "one");

  std::string first = writeFile("u1", "shared");
  ASSERT_TRUE(cache().moveImageWithURLImageTypeSrcPath("http://a", 3, first));
  EXPECT_TRUE(cache().linkImageFromURLSourceTypeToURLType("http://a", 3, "http://b", 5));
  EXPECT_EQ(readFile(*QZCacheUtlities::imageFullPathForCacheKeyImageType(QZCache::cacheKeyForURL("http://b"), 5)),
            "shared");
  EXPECT_FALSE(cache().linkImageFromURLSourceTypeToURLType("http://a", 3, "http://b", 5));
  EXPECT_FALSE(cache().linkImageFromURLSourceTypeToURLType("http://none", 3, "http://c", 5));
  EXPECT_FALSE(cache().linkImageFromURLSourceTypeToURLType("", 3, "http://c", 5));
}

TEST_F(QZCacheTest, VideosAreMovedUnderTheirFileId) {
  std::string source = writeFile("clip", "video");
  cache().storeVideoForFileId(source, "f123");
  EXPECT_EQ(readFile(QZCacheUtlities::defaultVideoStorePath() + "/f123.mp4"), "video");
  EXPECT_FALSE(FileManager::fileExistsAtPath(source));
  std::string other = writeFile("clip2", "v");
  cache().storeVideoForFileId(other, "../escape");
  EXPECT_TRUE(FileManager::fileExistsAtPath(other));
}

TEST_F(QZCacheTest, FolderSizesAndCancelling) {
  std::string plain = writeFile("sizes/plain", std::string(10, 'x'));
  writeFile("sizes/dir/seven", std::string(7, 'x'));
  writeFile("sizes/dir/sub/five", std::string(5, 'x'));
  bool done = false;
  unsigned long long total = 0;
  unsigned count = 0;
  QZCacheUtlities::asyncCalculateFoldersSizeCancelledBlockFinishedBlock(
      {plain, appHome() + "/nothing", appHome() + "/sizes/dir"}, nullptr, [&](unsigned long long t, unsigned c) {
        total = t;
        count = c;
        done = true;
      });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(total, 22u);
  EXPECT_EQ(count, 4u);

  for (int i = 0; i < 150; ++i) writeFile("many/f" + std::to_string(1000 + i), "ab");
  done = false;
  QZCacheUtlities::asyncCalculateFolderSizeCancelledBlockFinishedBlock(
      appHome() + "/many", [] { return true; }, [&](unsigned long long t, unsigned c) {
        total = t;
        count = c;
        done = true;
      });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(count, 100u);
  EXPECT_EQ(total, 99u * 2);
}

TEST_F(QZCacheTest, RemovingPaths) {
  writeFile("gone/a/b", "x");
  bool done = false, removed = false;
  std::optional<platform::Error> error;
  QZCacheUtlities::asyncRemovePathFinishedBlock(appHome() + "/gone", [&](bool r, auto e) {
    removed = r;
    error = e;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_TRUE(removed);
  EXPECT_FALSE(FileManager::fileExistsAtPath(appHome() + "/gone"));

  done = false;
  removed = true;
  QZCacheUtlities::asyncRemovePathFinishedBlock(appHome() + "/gone", [&](bool r, auto e) {
    removed = r;
    error = e;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_FALSE(removed);
  EXPECT_FALSE(error);

  bool called = false;
  QZCacheUtlities::asyncRemovePathFinishedBlock("", [&](bool, auto) { called = true; });
  platform::testing::runFor(0.05);
  EXPECT_FALSE(called);
}

TEST_F(QZCacheTest, SharedPicturesAreLinkedByFileId) {
  auto picture = [](const std::string& id, const std::string& prefix) {
    auto p = QZImageSource::init();
    p->setFileId(id);
    p->thumbnail = prefix + "/t";
    p->middle = prefix + "/m";
    p->original = prefix + "/o";
    return p;
  };
  auto from = QZCompositeImageSource::initWithImageSources({picture("same", "http://a"), picture("x", "http://x")});
  auto to = QZCompositeImageSource::initWithImageSources({picture("same", "http://b"), picture("y", "http://y")});
  ASSERT_TRUE(cache().moveImageWithURLImageTypeSrcPath("http://a/t", 1, writeFile("t", "thumb")));
  ASSERT_TRUE(cache().moveImageWithURLImageTypeSrcPath("http://a/o", 4, writeFile("o", "orig")));
  // Off the main thread the links are made at once.
  std::thread([&] { cache().translateImageSourcesToImageSource(from, to); }).join();
  EXPECT_EQ(cache().imageDataForURLImageType("http://b/t", 1)->toString(), "thumb");
  EXPECT_EQ(cache().imageDataForURLImageType("http://b/o", 4)->toString(), "orig");
  EXPECT_FALSE(cache().hasImageForURLImageType("http://y/t", 1));
}

TEST_F(QZCacheTest, MiddlePictureSizeOfAStatus) {
  QZStatus s;
  EXPECT_EQ(s.middleImageSize(), std::make_pair(0.0, 0.0));
  auto p = QZImageSource::init();
  p->middle = "http://h/m";
  s.compositeImageSource = QZCompositeImageSource::initWithImageSources({p});
  bool done = false;
  cache().storeImageForURLImageTypeFinishedBlock(
      platform::ui::Image::imageWithPixels(40, 20, std::vector<uint32_t>(800, 0xff000000u)), "http://h/m", 2,
      [&](bool) { done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(s.middleImageSize(), std::make_pair(20.0, 10.0));
}
