// The post editor's image strip: the grid, the add tile, the video panel,
// taps, late answers of the photo library, and what a person sees.
#include "media/QZImagePostPreviewView.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Path.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/Snapshot.h"

#include <cstdlib>

namespace {

using platform::testing::runUntil;

// Records what the strip reports through its delegate, so that a test can tap first and compare
// plain values afterwards. It never calls back into the strip.
class ImageStripListener : public QZImagePostPreviewViewDelegate {
 public:
  void imagePostPreviewDidTapAtIndex(QZImagePostPreviewView&, unsigned index) override { taps.push_back(index); }
  // A call with yes adds 1 and a call with no adds 100. After one tap the total must be 1, so a
  // missing call, a repeated one and a wrong flag all show up in a single comparison.
  void imagePostPreviewDidTapAddedButton(QZImagePostPreviewView&, bool yes) override { addTaps += yes ? 1 : 100; }
  bool implementsVideoThumbnailDidTapped() const override { return true; }
  void videoThumbnailDidTapped() override { ++videoTaps; }
  void deleteButtonClicked() override { ++deletes; }
  std::vector<unsigned> taps;
  int addTaps = 0, videoTaps = 0, deletes = 0;
};

// Gives each test six one-colour pictures in a photo library of its own and a strip inside a
// window 320 points wide. A test sets the list of URLs, waits with tilesShown until the tiles have
// come, and then reads frames by tag or sends taps whose results land in the listener.
class ImageStripTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The strip's own pictures, as the application ships them.
    const std::string shipped = std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/";
    for (const char* name : {"gallery_add_photo@2x.png", "videoplay_s@2x.png", "video_delete@2x.png"}) {
      auto data = platform::Data::dataWithContentsOfFile(shipped + name);
      ASSERT_TRUE(data) << name;
      ASSERT_TRUE(data->writeToFileAtomically(platform::path::append(resourcesPath(), name)));
    }
    const std::string library = platform::path::append(appHome(), "Library/Photos");
    const std::string album = platform::path::append(library, "Camera Roll");
    ASSERT_TRUE(platform::FileManager::createDirectoryAtPath(album));
    // The folder exists before the library is seeded with it, and below each asset URL is asked
    // for only once its file has been written.
    platform::testing::seedPhotoLibrary(library);
    const uint32_t colours[] = {0xFFED473B, 0xFF20C000, 0xFF2E88FC, 0xFFF5A623, 0xFF8E44AD, 0xFF3F3F3F};
    // urls[i] belongs to IMG_i.png. The six colours differ, so a snapshot tells which picture sits
    // in which tile.
    for (int i = 0; i < 6; ++i) {
      auto image = platform::ui::Image::imageWithPixels(300, 200, std::vector<uint32_t>(300 * 200, colours[i]));
      const std::string path = platform::path::append(album, platform::format("IMG_%d.png", {i}));
      ASSERT_TRUE(platform::ui::writePNG(image, path));
      urls.push_back(*platform::media::PhotoLibrary::shared()->assetURLForPath(path));
    }
    window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
    window->setBackgroundColor(platform::ui::Color::whiteColor());
    window->makeKeyAndVisible();
    // The height starts at 0 because the strip sets it from its contents; the tests read 78, 156
    // or 112 back from the frame.
    strip = QZImagePostPreviewView::initWithFrame({0, 100, 320, 0});
    strip->delegate = listener;
    window->addSubview(strip);
  }
  // The first n URLs, with n at most 6, the number seeded. first(0) is an empty list, which is how
  // a test clears the pictures.
  std::vector<std::string> first(size_t n) { return {urls.begin(), urls.begin() + static_cast<long>(n)}; }
  // Tiles appear only when the library has answered, so this drives the run loop until each tag
  // from the base to base + n - 1 has a view. With n = 0 the condition holds at once.
  bool tilesShown(size_t n) {
    return runUntil([&] {
      for (size_t i = 0; i < n; ++i)
        if (!strip->viewWithTag(QZImagePostPreviewView::kImageTagBase + static_cast<int>(i))) return false;
      return true;
    });
  }
  std::vector<std::string> urls;
  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<QZImagePostPreviewView> strip;
  std::shared_ptr<ImageStripListener> listener = std::make_shared<ImageStripListener>();
};

TEST_F(ImageStripTest, TheGridGrowsByRowsAndTheAddTileTakesTheNextSlot) {
  struct Case {
    size_t pictures;
    bool add;
    double height, addX, addY;
    bool addHidden;
  };
  // Slots are 78 apart, a 70 wide tile plus a gap of 8, four to a row. The add tile after 3
  // pictures is at x = 8 + 3 * 78 = 242 in the first row; after 5 it is in the second row at x = 8
  // + 78 = 86. The height is 78 per row, and the add tile's y is that height minus 70: 78 gives 8,
  // 156 gives 86, and an empty strip gives -70.
  const Case cases[] = {{3, true, 78, 242, 8, false},
                        {4, true, 156, 8, 86, false},
                        {4, false, 78, 8, 8, true},
                        {5, true, 156, 86, 86, false},
                        {0, true, 0, 8, -70, false}};
  // All cases run on the same strip, so each one also checks that the layout left by the case
  // before it is fully replaced, shrinking as well as growing.
  for (const auto& k : cases) {
    SCOPED_TRACE(platform::format("%d pictures, add %d", {static_cast<int>(k.pictures), k.add ? 1 : 0}));
    strip->setShowAddedButton(k.add);
    strip->setAssetURLs(first(k.pictures));
    // The frames are read before waiting for the tiles: the layout follows from the number of URLs
    // and must not depend on the library's answers.
    EXPECT_EQ(strip->frame().size.height, k.height);
    const auto add = strip->viewWithTag(QZImagePostPreviewView::kAddButtonTag);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->frame().origin.x, k.addX);
    EXPECT_EQ(add->frame().origin.y, k.addY);
    EXPECT_EQ(add->isHidden(), k.addHidden);
    ASSERT_TRUE(tilesShown(k.pictures));
    // With no pictures this asks for the tag just below the first tile's, so the result is used
    // only when there is at least one picture.
    const auto tile = strip->viewWithTag(QZImagePostPreviewView::kImageTagBase + static_cast<int>(k.pictures) - 1);
    if (k.pictures) {
      EXPECT_EQ(tile->frame().size.width, 70);
    }
  }
}

TEST_F(ImageStripTest, TapsReachTheDelegate) {
  strip->setShowAddedButton(true);
  strip->setAssetURLs(first(3));
  ASSERT_TRUE(tilesShown(3));
  // Tile tags count up from 100, so 102 is the third picture, and the delegate must receive its
  // zero-based index 2.
  platform::testing::tap(strip->viewWithTag(102));
  platform::testing::tap(strip->viewWithTag(QZImagePostPreviewView::kAddButtonTag));
  EXPECT_EQ(listener->taps, (std::vector<unsigned>{2}));
  EXPECT_EQ(listener->addTaps, 1);
  platform::testing::saveSnapshot(window, "three-pictures-and-add-tile");
  strip->setAssetURLs(first(5));
  ASSERT_TRUE(tilesShown(5));
  platform::testing::saveSnapshot(window, "five-pictures");
}

TEST_F(ImageStripTest, AnswersForAnEarlierListAreDropped) {
  strip->setAssetURLs(first(4));
  // The second list is set before the run loop turns again, so the four answers for the first list
  // are still outstanding when it is replaced.
  strip->setAssetURLs({urls[5]});
  ASSERT_TRUE(tilesShown(1));
  // The one expected tile is already there; the extra time lets late answers arrive, so that a
  // wrongly added tile would be counted below.
  platform::testing::runFor(0.3);
  int tiles = 0;
  for (const auto& v : strip->subviews())
    if (v->tag() >= QZImagePostPreviewView::kImageTagBase && v->tag() < QZImagePostPreviewView::kImageTagBase + 10) ++tiles;
  EXPECT_EQ(tiles, 1);
  // So are those of pictures a video replaced.
  strip->setAssetURLs(first(3));
  strip->setVideoThumbnailWithSize(platform::ui::Image::imageWithPixels(80, 80, std::vector<uint32_t>(6400, 0xFF3F3F3F)),
                                   "2.4M");
  platform::testing::runFor(0.3);
  EXPECT_EQ(strip->viewWithTag(QZImagePostPreviewView::kImageTagBase), nullptr);
}

TEST_F(ImageStripTest, AVideoReplacesThePicturesAndPicturesReplaceTheVideo) {
  strip->setShowAddedButton(true);
  strip->setAssetURLs(first(2));
  ASSERT_TRUE(tilesShown(2));
  strip->setVideoThumbnailWithSize(platform::ui::Image::imageWithPixels(80, 80, std::vector<uint32_t>(6400, 0xFF2E88FC)),
                                   "3.1M");
  EXPECT_EQ(strip->frame().size.height, 112);
  EXPECT_EQ(strip->viewWithTag(100), nullptr);
  EXPECT_TRUE(strip->viewWithTag(QZImagePostPreviewView::kAddButtonTag)->isHidden());
  // The video switches the add tile off as a setting, and does not merely hide its view.
  EXPECT_FALSE(strip->showAddedButton());
  auto panel = strip->viewWithTag(QZImagePostPreviewView::kVideoPanelTag);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->frame(), (platform::ui::Rect{10, 8, 300, 86}));
  std::vector<std::string> texts;
  for (const auto& v : panel->subviews())
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(v)) texts.push_back(label->text());
  // The labels are compared in subview order, so the size has to be added to the panel before the
  // hint.
  EXPECT_EQ(texts, (std::vector<std::string>{"3.1M", "点击查看"}));
  platform::testing::saveSnapshot(window, "video");
  platform::testing::tap(panel->subviews().front());
  EXPECT_EQ(listener->videoTaps, 1);

  // Without a picture and size text the panel itself remains but carries no labels. It is looked
  // up again because the strip may have built a new one.
  strip->setVideoThumbnailWithSize(nullptr, "");
  panel = strip->viewWithTag(QZImagePostPreviewView::kVideoPanelTag);
  int labels = 0;
  for (const auto& v : panel->subviews()) labels += std::dynamic_pointer_cast<platform::ui::Label>(v) ? 1 : 0;
  EXPECT_EQ(labels, 0);
  strip->setAssetURLs(first(1));
  EXPECT_EQ(strip->viewWithTag(QZImagePostPreviewView::kVideoPanelTag), nullptr);
  EXPECT_EQ(strip->frame().size.height, 78);
}

TEST_F(ImageStripTest, TheDeleteButtonRemovesThePanelThenTellsTheDelegate) {
  strip->setVideoThumbnail(platform::ui::Image::imageWithPixels(80, 80, std::vector<uint32_t>(6400, 0xFF2E88FC)));
  auto panel = strip->viewWithTag(QZImagePostPreviewView::kVideoPanelTag);
  ASSERT_TRUE(panel);
  std::shared_ptr<platform::ui::View> remove;
  // The delete button is recognised by its type among the panel's subviews. Once the tap returns,
  // one delete must have been reported and the panel must be gone.
  for (const auto& v : panel->subviews())
    if (std::dynamic_pointer_cast<platform::ui::Button>(v)) remove = v;
  ASSERT_TRUE(remove);
  platform::testing::tap(remove);
  EXPECT_EQ(listener->deletes, 1);
  EXPECT_EQ(strip->viewWithTag(QZImagePostPreviewView::kVideoPanelTag), nullptr);
}

}  // namespace
