// The demo thread's newest three-picture message, with its pictures served
// by the picture server: a tap opens the gallery on it; its pages sharpen,
// the second is animated, and the third's full-size view shows its
// 2560 x 1920 original, which saving writes into the saved photos.
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Views/QZPhotoTileViewCell.h"
#include "demo_backend/DemoDataSet.h"
#include "media/QZGifTileViewCell.h"
#include "media/QZPhotoGalleryViewController.h"
#include "media/QZPhotoOriginView.h"
#include "media/QZThumbnailView.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "support/FakePictureServer.h"
#include "support/Snapshot.h"
#include "support/WebTesting.h"

#include <algorithm>

namespace dmconv {
namespace {

// Adds a picture server to the conversation fixture and points the demo data's pictures at it, so
// the gallery fetches real image files over a local connection whose requests can be counted.
class DemoPicturesTest : public DMConversationTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::setUpWebViews()) << "the animated page needs a display: run under xvfb-run";
    // The server has to run before the base SetUp, because microblogDataSet writes its base URL
    // into the data.
    ASSERT_TRUE(pictures.start());
    DMConversationTest::SetUp();
  }
  void TearDown() override {
    // The reverse order of SetUp: the screens go before the server they load from.
    DMConversationTest::TearDown();
    pictures.stop();
  }
  std::optional<Value> microblogDataSet() const override {
    auto data = DMConversationTest::microblogDataSet();
    // Without a data set there is nothing to rewrite, so the nullopt goes through unchanged.
    if (!data) return data;
    return demo::withPictureBase(*data, pictures.baseURL());
  }
  // A settled gallery: the paging rest and its sharpening have run.
  void settle() {
    // Four rounds give 4 x 0.3 = 1.2 on the clock and 4 x 0.1 = 0.4 of running. Taking turns lets
    // work started by a timer in one round finish before the next.
    for (int i = 0; i < 4; ++i) {
      advance(0.3);
      runFor(0.1);
    }
  }

  platform::testing::FakePictureServer pictures;
};

// One long walk through the gallery in which each stage starts from the page the last one left.
// Stages cannot be reordered: the request counts near the end depend on what was fetched before.
TEST_F(DemoPicturesTest, AMessagesPicturesPageInTheGalleryAnimatedAtFullSizeAndSaved) {
  auto screen = openThread("t101");
  // The screen opens with 20 of the thread's 30 messages, so the picture message has to be among
  // those.
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 20; }, 10));
  std::shared_ptr<QZDMMessage> message;
  // The loop does not stop at a match, so the last fitting message in screen order is taken. The
  // null checks pass over messages without pictures.
  for (const auto& m : screen->messages())
    if (m->compositeImageSource && m->compositeImageSource->imageSources() &&
        m->compositeImageSource->imageSources()->size() == 3)
      message = m;
  ASSERT_TRUE(message) << "a three-picture message among the newest";
  auto set = message->compositeImageSource;
  const auto& sources = *set->imageSources();
  // The later stages rest on this order: a still picture, a GIF, then the one with the large
  // original.
  EXPECT_FALSE(sources[0]->isGifImage());
  EXPECT_TRUE(sources[1]->isGifImage());
  EXPECT_NE(sources[2]->original.find("/2560x1920/"), std::string::npos);

  auto thumb = QZThumbnailView::thumbnailViewWithSize(QZImageSize::defaultThumbnailImageSize());
  // The thumbnail just carries the picture set to the tap handler, so it needs no loaded image of
  // its own.
  thumb->setImageDataSourceWithNoLoading(set);
  screen->didTapOnThumbnailView(thumb);
  auto gallery = std::dynamic_pointer_cast<QZPhotoGalleryViewController>(screen->presentedViewController());
  ASSERT_TRUE(gallery);
  advance(1);
  ASSERT_TRUE(runUntil([&] { return !screen->isTransitioning(); }, 5));
  // Finds a page's cell among those visible now, or null. It searches afresh at each call, so a
  // poll does not hold on to a cell that has since been replaced.
  auto cellAt = [&](int page) -> std::shared_ptr<QZTileViewCell> {
    for (const auto& c : gallery->tileView()->visibleCells())
      if (QZPhotoGalleryViewController::pageIndexOf(*c) == page) return c;
    return nullptr;
  };
  auto sharp = [&](int page) {
    // The cast gives null both for a missing cell and for a GIF cell, so either counts as not
    // sharp.
    auto photo = std::dynamic_pointer_cast<QZPhotoTileViewCell>(cellAt(page));
    return photo && photo->imageType() == QZPhotoTileViewCell::kImageTypeReal;
  };
  // Calling settle inside the condition moves the manual clock at each poll; waiting alone would
  // not.
  ASSERT_TRUE(runUntil([&] { settle(); return sharp(0); }, 15)) << "the first page sharpens";
  EXPECT_EQ(gallery->titleLabel()->text(), "1/3");

  // The next page is the animated one: no full-size view there.
  platform::ui::testing::dragContent(*gallery->tileView(), {-300, 0}, {0, 0});
  settle();
  // The index counts from zero and the title from one, so index 1 goes with "2/3".
  ASSERT_EQ(gallery->currentIndex(), 1u);
  auto animated = std::dynamic_pointer_cast<QZGifTileViewCell>(cellAt(1));
  ASSERT_TRUE(animated) << "an animated page for the GIF";
  ASSERT_TRUE(runUntil([&] { settle(); return animated->imageType() == QZGifTileViewCell::kImageTypePlaying; }, 20));
  EXPECT_TRUE(gallery->zoomButton()->isHidden());
  EXPECT_EQ(gallery->titleLabel()->text(), "2/3");

  // The last page sharpens, and its full-size view brings the big original.
  platform::ui::testing::dragContent(*gallery->tileView(), {-300, 0}, {0, 0});
  settle();
  ASSERT_EQ(gallery->currentIndex(), 2u);
  // The button is waited for as well, since the next step uses it to open the full-size view.
  ASSERT_TRUE(runUntil([&] { settle(); return sharp(2) && gallery->zoomButton()->isEnabled(); }, 15));
  EXPECT_FALSE(gallery->zoomButton()->isHidden());
  gallery->showOrDismissOriginalView(gallery->zoomButton());
  auto origin = gallery->originView();
  ASSERT_TRUE(origin && origin->superview());
  ASSERT_TRUE(runUntil([&] { settle(); return origin->imageView()->image() != nullptr; }, 20));
  EXPECT_DOUBLE_EQ(origin->imageView()->image()->size().width, 2560);
  EXPECT_DOUBLE_EQ(origin->imageView()->image()->size().height, 1920);
  // One request so far. The same count is checked again after saving, to show that no second
  // download took place.
  EXPECT_EQ(pictures.requestCount("/pictures/2560x1920/dm-27-2.jpg"), 1u);
  EXPECT_NE(platform::testing::saveSnapshot(window, "demo-thread-full-size"), "");

  // Saved, the big original goes into the saved photos as it came.
  gallery->showOrDismissOriginalView(gallery->zoomButton());
  const std::string saved = platform::path::append(platform::media::PhotoLibrary::shared()->rootPath(),
                                                   platform::media::kSavedPhotosAlbumName);
  // Only finished pictures: the library writes each through a temporary file.
  auto files = [&] {
    // Inside this lambda the name pictures means the list, not the server member. A folder that
    // does not exist yet reads as empty.
    std::vector<std::string> pictures;
    for (const auto& name : platform::FileManager::contentsOfDirectoryAtPath(saved).value_or(std::vector<std::string>{}))
      if (platform::media::isLibraryPictureName(name)) pictures.push_back(name);
    return pictures;
  };
  // The album may already hold pictures, so the new one is found by comparing the names before and
  // after.
  const auto before = files();
  gallery->savePhoto();
  ASSERT_TRUE(runUntil([&] { return files().size() == before.size() + 1; }, 10));
  std::string written;
  for (const auto& name : files())
    if (std::find(before.begin(), before.end(), name) == before.end()) written = name;
  // Read back from disk, so the size is that of the written file and not of the image in memory.
  auto picture = platform::ui::Image::imageWithContentsOfFile(platform::path::append(saved, written));
  ASSERT_TRUE(picture) << written;
  EXPECT_DOUBLE_EQ(picture->size().width, 2560);
  EXPECT_DOUBLE_EQ(picture->size().height, 1920);
  EXPECT_EQ(pictures.requestCount("/pictures/2560x1920/dm-27-2.jpg"), 1u) << "saving reuses the fetched original";
  gallery->dismissPhotoGalleryViewController();
  advance(1);
  EXPECT_TRUE(runUntil([&] { return !screen->presentedViewController(); }, 5));
}

}  // namespace
}  // namespace dmconv
