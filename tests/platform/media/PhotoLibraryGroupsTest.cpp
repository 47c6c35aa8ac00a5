/*
 * Checks the photo library's groups, their assets and the writing of new ones, on folders under
 * the test's home. A folder in the library is a group and its files are the assets, ordered by
 * modification date, so the helpers set dates by hand. Group enumeration and writes answer later
 * on the main thread; the tests pass in blocks that fill a shared result and drive the run loop
 * until it is marked done. The denied state is set on the shared library and affects reads and
 * writes alike.
 */
#include "platform/media/PhotoLibrary.h"

#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

using platform::media::AssetsFilter;
using platform::media::AssetsGroup;
using platform::media::PhotoLibrary;

namespace {

// Each test starts from a seeded library folder and adds the pictures and files it needs; album
// folders are created on the way.
class PhotoLibraryGroupsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    root_ = appHome() + "/library";
    platform::testing::seedPhotoLibrary(root_);
  }

  // A picture of one colour; `age` seconds older than the ones after it.
  std::string addPicture(const std::string& album, const std::string& name, uint32_t argb, double when) {
    std::string folder = root_ + "/" + album;
    platform::FileManager::createDirectoryAtPath(folder, true);
    std::string path = folder + "/" + name;
    std::vector<uint32_t> pixels(40 * 30, argb);
    EXPECT_TRUE(platform::ui::writePNG(platform::ui::Image::imageWithPixels(40, 30, pixels), path));
    // Files written one after another could get nearly equal dates, and the order of assets
    // depends on them.
    platform::FileManager::setModificationDate(path, platform::Date(when));
    return path;
  }
  void addFile(const std::string& album, const std::string& name, const std::string& bytes) {
    // An empty album name leaves a doubled slash in the path, which the file system reads as one,
    // so the file lands at the top of the library.
    platform::FileManager::createDirectoryAtPath(root_ + "/" + album, true);
    EXPECT_TRUE(platform::Data::fromString(bytes).writeToFileAtomically(root_ + "/" + album + "/" + name));
  }

  // Collects one enumeration. It has ended when the null group arrives or when the failure block
  // runs, whichever the library chooses.
  struct Enumeration {
    std::vector<std::string> names;
    std::vector<int> types;
    int turnsWithTwo = 0;
    bool ended = false;
    int failures = 0;
  };
  Enumeration enumerate(int types) {
    // Shared with the blocks, so a late call still finds it alive if the wait below gives up
    // first.
    auto e = std::make_shared<Enumeration>();
    auto seenThisTurn = std::make_shared<int>(0);
    PhotoLibrary::shared()->enumerateGroupsWithTypes(
        types,
        [e, seenThisTurn](std::shared_ptr<AssetsGroup> g) {
          EXPECT_TRUE(platform::dispatch::isMainThread());
          // A null group is the end mark, not an album, and is kept out of the names.
          if (!g) {
            e->ended = true;
            return;
          }
          e->names.push_back(g->name);
          e->types.push_back(g->type);
        },
        [e](const platform::Error& error) {
          // Denied access is the one failure expected. It ends the enumeration by itself, with no
          // null group needed after it.
          EXPECT_EQ(error.code, PhotoLibrary::kAccessDenied);
          ++e->failures;
          e->ended = true;
        });
    // The blocks must come on a later turn of the run loop, so callers can finish their own set-up
    // after the call.
    EXPECT_TRUE(e->names.empty()) << "reported before the call returned";
    EXPECT_TRUE(platform::testing::runUntil([&] { return e->ended; }));
    return *e;
  }

  std::string root_;
};

}  // namespace

TEST_F(PhotoLibraryGroupsTest, GroupsByTypeSavedPhotosFirstThenANullGroup) {
  addPicture("Trip", "a.png", 0xFFFF0000, 1000);
  addPicture("Saved Photos", "b.png", 0xFFFF0000, 1000);
  addPicture("Album", "c.png", 0xFFFF0000, 1000);
  // A folder without pictures is still a group and appears in the lists below.
  platform::FileManager::createDirectoryAtPath(root_ + "/Empty", true);
  addFile("", "loose.png", "x");  // a file at the top is no album

  // Saved Photos leads although Album sorts before it, and the others follow by name, not in the
  // order they were made. A mask that matches nothing gives the null group alone and is no
  // failure.
  struct Case {
    int types;
    std::vector<std::string> names;
  } cases[] = {
      {platform::media::kAssetsGroupAll, {"Saved Photos", "Album", "Empty", "Trip"}},
      {platform::media::kAssetsGroupSavedPhotos, {"Saved Photos"}},
      {platform::media::kAssetsGroupAlbum, {"Album", "Empty", "Trip"}},
      {platform::media::kAssetsGroupPhotoStream, {}},
      {platform::media::kAssetsGroupEvent | platform::media::kAssetsGroupFaces, {}},
  };
  for (const auto& c : cases) {
    auto e = enumerate(c.types);
    EXPECT_EQ(e.names, c.names) << c.types;
    EXPECT_EQ(e.failures, 0);
  }
  // The first and last types are enough to show that the saved photos group carries its own type
  // and the folders the album type.
  auto all = enumerate(platform::media::kAssetsGroupAll);
  EXPECT_EQ(all.types.front(), platform::media::kAssetsGroupSavedPhotos);
  EXPECT_EQ(all.types.back(), platform::media::kAssetsGroupAlbum);

  // Denied: the failure alone, however the mask reads.
  PhotoLibrary::shared()->setAccessDenied(true);
  auto denied = enumerate(platform::media::kAssetsGroupSavedPhotos);
  EXPECT_EQ(denied.failures, 1);
  EXPECT_TRUE(denied.names.empty());
  // The direct call has no failure block, so denied access shows as an empty list.
  EXPECT_TRUE(PhotoLibrary::shared()->groupsWithTypes(platform::media::kAssetsGroupAll).empty());
}

TEST_F(PhotoLibraryGroupsTest, FilterCountPosterAndEnumerationOrder) {
  // Names and dates run against each other: by name a_new would come first, by date it comes last.
  // The right order can thus come from the dates alone.
  addPicture("Saved Photos", "z_old.png", 0xFFFF0000, 1000);
  addPicture("Saved Photos", "a_new.png", 0xFF0000FF, 3000);
  addPicture("Saved Photos", "m_mid.png", 0xFF00FF00, 2000);
  // The bytes are no movie, yet the file counts as a video below, so the kind does not depend on
  // the content being playable.
  addFile("Saved Photos", "clip.mp4", "not really a movie");
  // Neither picture nor video: five files lie in the folder, but the widest filter counts 4.
  addFile("Saved Photos", "notes.txt", "text");
  platform::FileManager::setModificationDate(root_ + "/Saved Photos/clip.mp4", platform::Date(1500));

  auto group = PhotoLibrary::shared()->groupsWithTypes(platform::media::kAssetsGroupSavedPhotos).at(0);
  struct Case {
    AssetsFilter filter;
    int count;
    std::vector<std::string> oldestFirst;
  } cases[] = {
      {AssetsFilter::AllAssets, 4, {"z_old.png", "clip.mp4", "m_mid.png", "a_new.png"}},
      {AssetsFilter::AllPhotos, 3, {"z_old.png", "m_mid.png", "a_new.png"}},
      {AssetsFilter::AllVideos, 1, {"clip.mp4"}},
  };
  for (const auto& c : cases) {
    // The filter stays on the group and governs the count, the walk and the poster until it is
    // changed.
    group.setAssetsFilter(c.filter);
    EXPECT_EQ(group.numberOfAssets(), c.count);
    std::vector<std::string> forward, backward;
    std::vector<long> indexes;
    bool sawEnd = false;
    // Forward means oldest first. After the last asset comes one call with a null asset and index
    // -1, which must not be taken for an asset.
    group.enumerateAssets(false, [&](std::shared_ptr<platform::media::Asset> a, long index, bool&) {
      if (!a) {
        sawEnd = index == -1;
        return;
      }
      forward.push_back(a->fileName());
      indexes.push_back(index);
    });
    group.enumerateAssets(true, [&](std::shared_ptr<platform::media::Asset> a, long, bool&) {
      // Each name goes in at the front, so a walk from newest to oldest ends up in the same order
      // as the forward one.
      if (a) backward.insert(backward.begin(), a->fileName());
    });
    EXPECT_EQ(forward, c.oldestFirst);
    EXPECT_EQ(backward, c.oldestFirst);
    EXPECT_TRUE(sawEnd);
    // The indexes run from 0, so with 4 assets the last is 3.
    EXPECT_EQ(indexes.back(), c.count - 1);
  }
  // Stopping ends the walk without the closing null asset.
  int calls = 0;
  group.setAssetsFilter(AssetsFilter::AllPhotos);
  group.enumerateAssets(true, [&](std::shared_ptr<platform::media::Asset> a, long, bool& stop) {
    ++calls;
    EXPECT_TRUE(a);
    // The flag is read after each call: with three photos and a stop at the first, one call is
    // made in all.
    stop = true;
  });
  EXPECT_EQ(calls, 1);

  // The poster is the newest photo's thumbnail; a cut movie has no picture.
  auto poster = group.posterImage();
  ASSERT_TRUE(poster);
  uint8_t rgba[4];
  poster->rgbaAt(75, 75, rgba);
  // The newest photo, a_new.png, is the blue one; the oldest is red and the middle one green, so a
  // strong blue value identifies it.
  EXPECT_GT(rgba[2], 200);
  group.setAssetsFilter(AssetsFilter::AllVideos);
  EXPECT_FALSE(group.posterImage());
  auto clip = group.assets().at(0);
  EXPECT_STREQ(clip->type(), platform::media::kAssetTypeVideo);
  // The length of the text written as the clip, 18 bytes.
  EXPECT_EQ(clip->size(), 18);
  platform::FileManager::createDirectoryAtPath(root_ + "/Empty", true);
  // A group can also be built by hand from name, type and folder. With no assets it gives no
  // poster and a count of 0.
  AssetsGroup empty{"Empty", platform::media::kAssetsGroupAlbum, root_ + "/Empty"};
  EXPECT_FALSE(empty.posterImage());
  EXPECT_EQ(empty.numberOfAssets(), 0);
}

// Follows the change notices through good and refused writes, then copies an asset into another
// album.
TEST_F(PhotoLibraryGroupsTest, WritingToSavedPhotosAndAddingToAnAlbum) {
  auto library = PhotoLibrary::shared();
  int changes = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::media::kPhotoLibraryChangedNotification, {}, [&](const platform::Notification&) { ++changes; });

  // What one write reported: a URL on success, an error on refusal, and whether the block ran on
  // the main thread.
  struct Result {
    bool done = false, onMain = false;
    std::optional<std::string> url;
    std::optional<platform::Error> error;
  };
  auto waitFor = [](const std::shared_ptr<Result>& r) {
    EXPECT_TRUE(platform::testing::runUntil([&] { return r->done; }));
    return *r;
  };
  // Makes a write block that keeps its own share of the result, so the result outlives the call
  // that starts the write.
  auto block = [](const std::shared_ptr<Result>& r) {
    return [r](std::optional<std::string> url, std::optional<platform::Error> error) {
      r->done = true;
      r->onMain = platform::dispatch::isMainThread();
      r->url = url;
      r->error = error;
    };
  };

  // A picture turned by its orientation is written upright as JPEG.
  std::vector<uint32_t> pixels(60 * 20, 0xFFFF0000);
  // The pixels are 60 by 20 and the orientation asks for a quarter turn, so the upright file must
  // be 20 by 60.
  auto turned = platform::ui::Image::imageWithPixels(60, 20, pixels, 1, platform::ui::ImageOrientation::Right);
  auto first = std::make_shared<Result>();
  library->writeImageToSavedPhotosAlbum(turned, block(first));
  auto r1 = waitFor(first);
  ASSERT_TRUE(r1.url) << "no URL";
  EXPECT_TRUE(r1.onMain);
  EXPECT_NE(r1.url->find("asset.JPG?id="), std::string::npos);
  auto written = platform::ui::Image::imageWithContentsOfFile(root_ + "/Saved Photos/IMG_0001.JPG");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->pixelWidth(), 20);
  EXPECT_EQ(written->pixelHeight(), 60);

  // Data keeps its own kind and the next free name; bytes that are no
  // picture, a missing video and a folder are refused.
  auto png = platform::ui::PNGRepresentation(platform::ui::Image::imageWithPixels(4, 4, std::vector<uint32_t>(16, ~0u)));
  auto second = std::make_shared<Result>();
  library->writeImageDataToSavedPhotosAlbum(*png, block(second));
  EXPECT_NE(waitFor(second).url->find("asset.PNG"), std::string::npos);
  // The number goes on from IMG_0001.JPG although the extension differs, so numbers are shared
  // between kinds.
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(root_ + "/Saved Photos/IMG_0002.PNG"));
  // One notice for each write that succeeded so far.
  EXPECT_EQ(changes, 2);

  std::string video = appHome() + "/clip.mp4";
  platform::Data::fromString("movie bytes").writeToFileAtomically(video);
  auto third = std::make_shared<Result>();
  // This text passes as a video because the file exists and has a movie's name; the cases below
  // fail on a missing file, a folder or a picture.
  library->writeVideoAtPathToSavedPhotosAlbum(video, block(third));
  auto r3 = waitFor(third);
  ASSERT_TRUE(r3.url);
  EXPECT_NE(r3.url->find("asset.MP4"), std::string::npos);

  // Each case runs through the same kind of block as the good writes. The block must be called on
  // refusal too, or the wait would run out.
  struct Bad {
    const char* what;
    std::function<void(PhotoLibrary::WriteBlock)> write;
  } bad[] = {
      {"text as picture", [&](auto b) { library->writeImageDataToSavedPhotosAlbum(platform::Data::fromString("hello"), b); }},
      {"no picture", [&](auto b) { library->writeImageToSavedPhotosAlbum(nullptr, b); }},
      {"missing video", [&](auto b) { library->writeVideoAtPathToSavedPhotosAlbum(appHome() + "/none.mp4", b); }},
      {"folder as video", [&](auto b) { library->writeVideoAtPathToSavedPhotosAlbum(appHome(), b); }},
      {"picture as video", [&](auto b) { library->writeVideoAtPathToSavedPhotosAlbum(root_ + "/Saved Photos/IMG_0002.PNG", b); }},
  };
  for (const auto& c : bad) {
    auto r = std::make_shared<Result>();
    c.write(block(r));
    auto got = waitFor(r);
    EXPECT_FALSE(got.url) << c.what;
    EXPECT_TRUE(got.error) << c.what;
  }
  // Two pictures and one video make 3; the five refusals add nothing.
  EXPECT_EQ(changes, 3) << "failed writes change nothing";

  // Adding to another album; twice is refused.
  platform::FileManager::createDirectoryAtPath(root_ + "/Trip", true);
  // Trip is the one folder beside Saved Photos, so it is the first in the album list.
  auto trip = library->groupsWithTypes(platform::media::kAssetsGroupAlbum).at(0);
  auto saved = library->groupsWithTypes(platform::media::kAssetsGroupSavedPhotos).at(0);
  auto asset = saved.assets().at(0);
  EXPECT_TRUE(trip.addAsset(*asset));
  // The same asset is recognised the second time, and the count stays at 1.
  EXPECT_FALSE(trip.addAsset(*asset));
  EXPECT_EQ(trip.numberOfAssets(), 1);

  // Denied access also reaches the writer through its block, without a URL, for a picture that was
  // accepted before.
  library->setAccessDenied(true);
  auto denied = std::make_shared<Result>();
  library->writeImageToSavedPhotosAlbum(turned, block(denied));
  EXPECT_FALSE(waitFor(denied).url);
  // The observer refers to the local count of changes, so it is removed while that still exists.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}
