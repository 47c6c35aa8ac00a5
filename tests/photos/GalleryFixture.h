/*
 * Gives the gallery tests a local picture server, a photo library in the test's own folder, a
 * window with a plain root screen, and helpers that act on the gallery shown there. A test
 * describes its pictures, turns them into an image source, and has it presented and waited for.
 * The helpers that page or look up cells go through the shared gallery member, so it must be
 * filled first, by presenting through the fixture or by the test itself. Tear-down uses the same
 * member to decide whether a gallery has to be closed.
 */
#pragma once
// The photo gallery over picture sets of the fake picture server, presented
// from a plain screen in a 320 × 568 window, with the gallery's pictures,
// the strings table and a seeded photo library; web views under the
// virtual display.
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Views/QZPhotoPreviewTileViewCell.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "media/QZGifTileViewCell.h"
#include "media/QZPhotoGalleryViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/FakePictureServer.h"
#include "support/ModuleResourcesTest.h"
#include "support/RunLoopDriving.h"
#include "support/WebTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gallerytest {

// The addresses of one picture in three sizes. A size may be an empty string, which tests use for
// a picture without that size.
struct Picture {
  std::string thumbnail, middle, big;
  bool gif = false;
};

// A picture of the set whose every size is one generated picture.
inline Picture generated(const platform::testing::FakePictureServer& server, int w, int h, const std::string& name,
                         bool gif = false) {
  // All three sizes share this one address, so the server's request count for it covers every size
  // together.
  std::string url = server.pictureURL(w, h, name, gif ? "gif" : "jpg");
  return {url, url, url, gif};
}

// Keeps the order, so picture n becomes page n. The gif flag reaches the source only as its file
// type. An empty list gives a source without pictures.
inline std::shared_ptr<QZCompositeImageSource> pictureSet(const std::vector<Picture>& pictures) {
  QZCompositeImageSource::Sources sources;
  for (const auto& p : pictures) {
    auto s = QZImageSource::init();
    s->thumbnail = p.thumbnail;
    s->middle = p.middle;
    s->original = p.big;
    s->fileType = p.gif ? "image/gif" : "image/jpeg";
    sources.push_back(s);
  }
  return QZCompositeImageSource::initWithImageSources(std::move(sources));
}

inline std::shared_ptr<platform::ui::Image> solidPicture(int w, int h, uint32_t argb) {
  // The width is widened before the multiplication, so the product is not computed in int.
  return platform::ui::Image::imageWithPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb));
}

class GalleryTest : public platform::testing::ModuleResourcesTest {
 protected:
  void SetUp() override {
    ModuleResourcesTest::SetUp();
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without web views or the server.
    ASSERT_TRUE(testsupport::setUpWebViews()) << "the animated page needs a display: run under xvfb-run";
    ASSERT_TRUE(pictures.start());
    for (const char* name : {"default_image_plachloder@2x.png", "segment_black_button_bg@2x.png",
                             "segment_black_button_highlighted_bg@2x.png", "gallery_save_icon@2x.png",
                             "gallery_save_icon_highlighted@2x.png", "gallery_save_icon_disable@2x.png",
                             "preview_zoomin_icon@2x.png", "preview_zoomout_icon@2x.png", "warning_icon@2x.png",
                             "zh-Hans.lproj/Localizable.strings"})
      copyAppResource(name);
    library = appHome() + "/library";
    platform::testing::seedPhotoLibrary(library);
    window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
    root = platform::ui::ViewController::init();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // The observer is registered under the fixture's address and its block writes to the fixture,
    // so TearDown has to remove it before the fixture is destroyed.
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {QZPhotoGalleryViewController::kModalViewShowNotification,
                             QZPhotoGalleryViewController::kModalViewHideNotification})
      center.addObserver(this, name, {}, [this](const platform::Notification& n) { modalNotes.push_back(n.name); });
  }
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A test may have closed the gallery already, or never opened one. The dismissal is not
    // animated, and the short run lets it finish before the gallery is let go and its server
    // stopped.
    if (gallery && root->presentedViewController()) {
      root->dismissViewControllerAnimatedCompletion(false, nullptr);
      platform::testing::runFor(0.05);
    }
    gallery.reset();
    window->setHidden(true);
    pictures.stop();
    ModuleResourcesTest::TearDown();
  }

  // Presents the gallery on the set and waits until it is on screen.
  std::shared_ptr<QZPhotoGalleryViewController> open(const std::shared_ptr<QZImageDataSource>& set, unsigned index) {
    // Presenting can give null, as it does for a set without pictures. The member is set before
    // the wait because the helpers and TearDown read it.
    gallery = QZPhotoGalleryViewController::presentFrom(root, set, index);
    EXPECT_TRUE(gallery);
    EXPECT_TRUE(platform::testing::runUntil(
        [&] { return gallery && root->presentedViewController() == gallery && !root->isTransitioning(); }));
    return gallery;
  }
  // Both conditions are needed: a dismissal still under way does not count as closed.
  bool closed() const { return !root->presentedViewController() && !root->isTransitioning(); }

  QZTileView& tile() { return *gallery->tileView(); }
  std::shared_ptr<QZTileViewCell> centre() { return gallery->tileView()->centerTileViewCell(); }
  // Gives null both when the page has no visible cell and when its cell is of another class, so a
  // null does not tell which. Tests that page or open first check for it.
  std::shared_ptr<QZPhotoPreviewTileViewCell> photoPage(int page) {
    for (const auto& c : gallery->tileView()->visibleCells())
      if (QZPhotoGalleryViewController::pageIndexOf(*c) == page) return std::dynamic_pointer_cast<QZPhotoPreviewTileViewCell>(c);
    return nullptr;
  }
  std::shared_ptr<QZGifTileViewCell> gifPage(int page) {
    for (const auto& c : gallery->tileView()->visibleCells())
      if (QZPhotoGalleryViewController::pageIndexOf(*c) == page) return std::dynamic_pointer_cast<QZGifTileViewCell>(c);
    return nullptr;
  }
  // A user's swipe of one page: +1 to the next, −1 to the previous.
  void page(int direction) {
    // A step to the next page is a move of −300 in x, and a step back one of +300.
    platform::ui::testing::dragContent(tile(), {-300.0 * direction, 0}, {0, 0});
  }
  // Puts a picture in the disk cache as a JPEG of that quality.
  static void cache(const std::string& url, QZCacheImageType type, const std::shared_ptr<platform::ui::Image>& image,
                    float quality = 1.0f) {
    QZCache::sharedCache()->storeImageDataForURLImageType(UIImage_QZ_Utility::asJPEGDataWithQuality(image, quality), url,
                                                          type);
    // The cache writes off the main thread.
    EXPECT_TRUE(platform::testing::runUntil([&] { return QZCache::sharedCache()->hasImageForURLImageType(url, type); }));
  }
  // The finished pictures of the library's saved-photos album (each is
  // written through a temporary file first).
  std::vector<std::string> savedPhotos() const {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code passed in, an album folder that does not exist yet gives an empty list
    // instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(library + "/" + platform::media::kSavedPhotosAlbumName, ec))
      if (platform::media::isLibraryPictureName(e.path().filename().string()))
        files.push_back(e.path().filename().string());
    return files;
  }

  platform::testing::FakePictureServer pictures;
  std::shared_ptr<platform::ui::Window> window;
  std::shared_ptr<platform::ui::ViewController> root;
  std::shared_ptr<QZPhotoGalleryViewController> gallery;
  // Names of the show and hide notifications in the order they came, so a test can check the whole
  // sequence.
  std::vector<std::string> modalNotes;
  std::string library;
};

}  // namespace gallerytest
