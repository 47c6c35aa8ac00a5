// The photo gallery: where it opens, downloads that sharpen once paging
// rests, the full-size view and closing taps, the animated page's buttons,
// failures, saving, lists shorter than the pages, and the main loop while
// paging over real downloads.
#include "GalleryFixture.h"
#include "platform/ui/NoticeWindow.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "media/QZPhotoOriginView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Label.h"
#include "platform/web/WebView.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

namespace gallerytest {
namespace {

using platform::testing::runFor;
using platform::testing::runUntil;
using Cell = QZPhotoTileViewCell;

// A set whose lists may be shorter than the pages, or missing.
class RaggedSet : public QZImageDataSource {
 public:
  // A list left unset is missing altogether, which is not the same as one that is present but
  // shorter than the pages. Tests fill only the lists they need.
  URLs thumbnails, middles, bigs;
  bool hasImageSource() const override { return true; }
  bool hasManyImageSource() const override { return true; }
  bool isTimeLineDataSource() const override { return true; }
  std::shared_ptr<QZImageSource> getTimeLineImageSourceAtIndex(int) const override { return nullptr; }
  std::optional<std::string> thumbnailImageURL() const override { return std::nullopt; }
  URLs thumbnailImageURLs() const override { return thumbnails; }
  std::optional<std::string> middleImageURL() const override { return std::nullopt; }
  URLs middleImageURLs() const override { return middles; }
  std::optional<std::string> bigImageURL() const override { return std::nullopt; }
  URLs bigImageURLs() const override { return bigs; }
  std::optional<std::string> cacheKeyForImageSourceURL(const std::optional<std::string>& url) override {
    // An absent or empty address has no key. The others go through the cache's own key function,
    // so they match the keys the tests compute.
    if (!url || url->empty()) return std::nullopt;
    return QZCache::cacheKeyForURL(*url);
  }
  URLs noRawURLs() const override { return std::nullopt; }
};

// Counts how often the gallery asks for its set, so a test can show that loading the view asks
// just once.
class Opener : public QZPhotoGalleryViewControllerDataSource {
 public:
  std::shared_ptr<QZImageDataSource> set;
  int asked = 0;
  std::shared_ptr<QZImageDataSource> imageSourceForPhotoGalleryViewController(QZPhotoGalleryViewController&) override {
    ++asked;
    return set;
  }
};

class PhotoGalleryTest : public GalleryTest {
 protected:
  std::vector<Picture> photos(int count, const std::string& stem, int w = 200, int h = 300) {
    std::vector<Picture> out;
    // The address depends only on size, stem and index, so the same arguments give the same
    // addresses again, while a stem of its own gives a test addresses that others do not use.
    for (int i = 0; i < count; ++i) out.push_back(generated(pictures, w, h, stem + std::to_string(i)));
    return out;
  }
};

TEST_F(PhotoGalleryTest, OpensAtTheAskedPageWithItsTitle) {
  struct Case {
    int pages;
    unsigned index;
    double offsetX;
    unsigned current;
    const char* title;
  } cases[] = {
      {1, 0, 0, 0, "1/1"},
      {1, 3, 0, 0, "1/1"},  // a single picture: no offset, first page
      {5, 3, 1080, 3, "4/5"},  // (320 + 40) × 3
      {5, 0, 0, 0, "1/5"},
      {5, 9, 1440, 4, "5/5"},  // past the end: the last page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages at " + std::to_string(c.index));
    auto opener = std::make_shared<Opener>();
    opener->set = pictureSet(photos(c.pages, "open" + std::to_string(c.pages)));
    // Built by hand instead of through presentFrom, so that an index past the end can be handed in
    // and the state checked before any download has come in.
    auto g = QZPhotoGalleryViewController::initWithNibNameBundle();
    EXPECT_EQ(g->modalTransitionStyle(), 2);
    g->setDataSource(opener);
    g->setPhotoSourceURLs(*opener->set->bigImageURLs());
    g->setCurrentIndex(c.index);
    // Asking for the view loads it, and the loading reads the data source, the addresses and the
    // index. All of them have to be set before this line.
    g->view();
    EXPECT_EQ(opener->asked, 1);
    EXPECT_EQ(g->imageDataSource(), opener->set);
    EXPECT_DOUBLE_EQ(g->tileView()->contentOffset().x, c.offsetX);
    EXPECT_EQ(g->currentIndex(), c.current);
    EXPECT_EQ(g->titleLabel()->text(), c.title);
    // No run loop has turned since the view was loaded, so no picture can be there to save or
    // enlarge.
    EXPECT_FALSE(g->saveButton()->isEnabled());
    EXPECT_FALSE(g->zoomButton()->isEnabled());
    // The full-size view exists from the start but joins the view tree only when it is asked for.
    EXPECT_FALSE(g->originView()->superview());
    EXPECT_EQ(g->zoomButton()->superview(), g->view());
    EXPECT_EQ(g->saveButton()->superview(), g->headerBar());
  }
  // A set without pictures opens nothing.
  EXPECT_FALSE(QZPhotoGalleryViewController::presentFrom(root, pictureSet({}), 0));
  EXPECT_FALSE(root->presentedViewController());
}

TEST_F(PhotoGalleryTest, ADownloadedPhotoSharpensAndTheStatusBarComesBack) {
  auto& app = platform::ui::Application::sharedApplication();
  // The application object is shared by the tests, so the bar is put in a known state first. The
  // last checks then show that the gallery restored it and did not merely leave its own settings.
  app.setStatusBarStyleAnimated(platform::ui::StatusBarStyle::Default, false);
  app.setStatusBarHiddenAnimated(false, false);
  auto set = pictureSet(photos(3, "fresh", 1200, 1800));
  open(set, 0);
  EXPECT_TRUE(app.isStatusBarHidden());
  EXPECT_EQ(app.statusBarStyle(), platform::ui::StatusBarStyle::LightContent);
  EXPECT_EQ(modalNotes, (std::vector<std::string>{"QZModalViewShowNotification"}));
  ASSERT_TRUE(runUntil([&] { return photoPage(0) && photoPage(0)->imageType() == Cell::kImageTypeReal; }, 10));
  EXPECT_TRUE(runUntil([&] { return gallery->saveButton()->isEnabled() && gallery->zoomButton()->isEnabled(); }));
  EXPECT_FALSE(gallery->zoomButton()->isHidden());
  // Both visible pages were fetched once each; every kind of copy is kept.
  ASSERT_TRUE(runUntil([&] { return photoPage(1)->imageType() != Cell::kImageTypePlaceholder; }, 10));
  const auto big = *set->bigImageURLs();
  for (int i : {0, 1}) {
    // The server counts by path, so the base address is cut off the front.
    EXPECT_EQ(pictures.requestCount(big[i].substr(pictures.baseURL().size())), 1u);
    // One download has to leave all three copies in the cache, as no second request is allowed.
    for (QZCacheImageType type : {QZCacheImageTypePreview, QZCacheImageTypeOriginal, QZCacheImageTypeBlurredPreview})
      EXPECT_TRUE(QZCache::sharedCache()->hasImageForURLImageType(big[i], type)) << i << " type " << type;
  }
  EXPECT_NE(platform::testing::saveSnapshot(window, "gallery-photo"), "");

  gallery->dismissPhotoGalleryViewController();
  ASSERT_TRUE(runUntil([&] { return closed(); }));
  EXPECT_FALSE(app.isStatusBarHidden());
  EXPECT_EQ(app.statusBarStyle(), platform::ui::StatusBarStyle::Default);
  EXPECT_EQ(modalNotes.back(), "QZModalViewHideNotification");
}

TEST_F(PhotoGalleryTest, ACachedPageShowsLowQualityUntilPagingHasRestedHalfASecond) {
  auto set = pictureSet(photos(3, "cached"));
  const auto big = *set->bigImageURLs();
  // Pages 1 and 2 get a preview and a low-quality copy in advance, so they never wait for a
  // download and the low-quality state can be seen. Page 0 is left to load normally.
  for (int i : {1, 2}) {
    cache(big[i], QZCacheImageTypePreview, solidPicture(320, 480, 0xFF2266AAu));
    cache(big[i], QZCacheImageTypeBlurredPreview, solidPicture(320, 480, 0xFF2266AAu), 0.0f);
  }
  open(set, 0);
  ASSERT_EQ(photoPage(1)->imageType(), Cell::kImageTypePreview);

  page(+1);
  ASSERT_EQ(gallery->currentIndex(), 1u);
  EXPECT_EQ(gallery->titleLabel()->text(), "2/3");
  EXPECT_EQ(centre(), photoPage(1));
  EXPECT_EQ(photoPage(1)->imageType(), Cell::kImageTypePreview);
  // The sharpening is scheduled by the stop but not done yet; this flag is what the test can see
  // of it.
  EXPECT_TRUE(gallery->hasPendingRefresh());
  // At 0.3 seconds the half second is not over, so the page must still be in low quality.
  runFor(0.3);
  EXPECT_EQ(photoPage(1)->imageType(), Cell::kImageTypePreview);
  ASSERT_TRUE(runUntil([&] { return photoPage(1)->imageType() == Cell::kImageTypeReal; }, 1));
  EXPECT_FALSE(gallery->hasPendingRefresh());

  // Scrolling again within the half second: the first sharpening never
  // comes; the page sharpens half a second after the second stop.
  page(+1);
  ASSERT_EQ(photoPage(2)->imageType(), Cell::kImageTypePreview);
  runFor(0.3);
  // A drag of 10 points is too short to change the page, but it is a scroll and a new stop, which
  // has to start the wait again.
  platform::ui::testing::dragContent(tile(), {10, 0}, {0, 0});
  ASSERT_EQ(gallery->currentIndex(), 2u);
  // This makes 0.65 seconds since the first stop and 0.35 since the second. A timer left from the
  // first would have fired at 0.5, while the second is not due yet.
  runFor(0.35);
  EXPECT_EQ(photoPage(2)->imageType(), Cell::kImageTypePreview) << "sharpened on the first stop's time";
  EXPECT_TRUE(runUntil([&] { return photoPage(2)->imageType() == Cell::kImageTypeReal; }, 1));
}

TEST_F(PhotoGalleryTest, ASingleTapClosesTheGalleryEvenOverTheFullSizeView) {
  auto set = pictureSet(photos(2, "full"));
  const auto big = *set->bigImageURLs();
  // The two copies differ in width, 320 and 1000, so the size of the shown image tells which one
  // the full-size view took.
  cache(big[0], QZCacheImageTypePreview, solidPicture(320, 480, 0xFF884422u));
  cache(big[0], QZCacheImageTypeOriginal, solidPicture(1000, 1500, 0xFF884422u));
  open(set, 0);
  ASSERT_TRUE(runUntil([&] { return gallery->zoomButton()->isEnabled(); }));
  auto zoom = gallery->zoomButton();
  platform::testing::tap(zoom);
  auto origin = gallery->originView();
  ASSERT_EQ(origin->superview(), gallery->view());
  const auto& subviews = gallery->view()->subviews();
  // Gives a view's place among the subviews, where a higher index is drawn further to the front.
  auto at = [&](const std::shared_ptr<platform::ui::View>& v) { return std::find(subviews.begin(), subviews.end(), v) - subviews.begin(); };
  EXPECT_EQ(at(origin) + 1, at(zoom)) << "directly below the zoom button";
  EXPECT_GT(at(origin), at(gallery->headerBar()));
  EXPECT_EQ(zoom->imageForState(platform::ui::kControlStateNormal),
            platform::ui::Image::imageNamed("preview_zoomout_icon.png"));
  ASSERT_TRUE(origin->imageView()->image());
  // A width of 1000 means the stored original; the preview would give 320.
  EXPECT_DOUBLE_EQ(origin->imageView()->image()->size().width, 1000);

  // The zoom button again puts it away...
  platform::testing::tap(zoom);
  EXPECT_FALSE(origin->superview());
  // The large picture is let go when the view is put away, not kept in a hidden view.
  EXPECT_FALSE(origin->imageView()->image());
  // ...and a single tap inside it closes the whole gallery.
  platform::testing::tap(zoom);
  ASSERT_EQ(origin->superview(), gallery->view());
  platform::testing::tap(platform::ui::Point{160, 300});
  EXPECT_TRUE(runUntil([&] { return closed(); }, 2));
}

TEST_F(PhotoGalleryTest, TheAnimatedPageHidesTheZoomAndFreezesWhileDragged) {
  auto set = pictureSet({generated(pictures, 120, 90, "moving", true), generated(pictures, 200, 300, "still")});
  open(set, 0);
  ASSERT_TRUE(gifPage(0));
  ASSERT_TRUE(runUntil([&] { return gifPage(0)->imageType() == QZGifTileViewCell::kImageTypePlaying; }, 10));
  ASSERT_TRUE(runUntil([&] { return gallery->saveButton()->isEnabled(); }));
  EXPECT_TRUE(gallery->zoomButton()->isHidden());
  // Called directly because the button is hidden and cannot be tapped. The method itself has to
  // refuse on an animated page.
  gallery->showOrDismissOriginalView(gallery->zoomButton());
  EXPECT_FALSE(gallery->originView()->superview()) << "no full-size view over an animated page";
  ASSERT_TRUE(runUntil([&] { return gifPage(0)->fittedLoads() > 0; }, 10));
  EXPECT_NE(platform::testing::saveSnapshot(window, "gallery-animated"), "");

  // Frozen when the drag begins, parked with its substitute once off screen.
  page(+1);
  // The page is still found after the swipe because its cell is kept next to the centre one. It
  // must be back at its substitute with no hold left in the page.
  EXPECT_EQ(gifPage(0)->imageType(), QZGifTileViewCell::kImageTypeLoading);
  EXPECT_FALSE(gifPage(0)->jsIntervalID());
  EXPECT_EQ(gallery->currentIndex(), 1u);
  // The wait is longer than the half second of rest, after which the buttons are expected to match
  // the page now in the centre.
  runFor(0.6);
  EXPECT_FALSE(gallery->zoomButton()->isHidden());
  page(-1);
  // Playing resumes without a wait, but the zoom button is checked only after the rest below.
  EXPECT_EQ(gifPage(0)->imageType(), QZGifTileViewCell::kImageTypePlaying) << "resumed once the page settled";
  runFor(0.6);
  EXPECT_TRUE(gallery->zoomButton()->isHidden());

  // A single tap on the picture closes the gallery.
  platform::testing::tap(platform::ui::Point{160, 300});
  // The animated cell holds back a lone tap until a double tap is ruled out, so the closing is
  // waited for.
  EXPECT_TRUE(runUntil([&] { return closed(); }, 2));
}

TEST_F(PhotoGalleryTest, AFinishedDownloadUpdatesOnlyTheFirstPageOfItsAddress) {
  // Pages 0 and 1 share one address, so one answer could fit both of them.
  Picture same = generated(pictures, 200, 300, "twice");
  auto set = pictureSet({same, same, generated(pictures, 200, 300, "other")});
  open(set, 0);
  ASSERT_TRUE(runUntil([&] { return photoPage(0)->imageType() == Cell::kImageTypeReal; }, 10));
  // Gives a second update time to arrive, so the unchanged neighbour is no accident of timing.
  runFor(0.3);
  EXPECT_EQ(photoPage(1)->imageType(), Cell::kImageTypePlaceholder);
  // The shared address is fetched once, although two visible pages show it.
  EXPECT_EQ(pictures.requestCount("/pictures/200x300/twice.jpg"), 1u);
}

TEST_F(PhotoGalleryTest, ProgressAndLateAnswersReachOnlyTheirOwnVisiblePage) {
  // The delay holds the real answers back, so both pages keep their rings while the test calls the
  // loader callbacks by hand.
  pictures.setDelay(2);
  auto set = pictureSet({generated(pictures, 200, 300, "slow0"), generated(pictures, 200, 300, "slow1"),
                         generated(pictures, 120, 90, "slow-gif", true)});
  open(set, 0);
  ASSERT_TRUE(photoPage(0)->progressView());
  ASSERT_TRUE(photoPage(1)->progressView());
  const auto big = *set->bigImageURLs();
  auto monitor = QZRequestProgressMonitor::initWithNameSourceMaxBytes("", "", 1000);
  // 400 of 1000 bytes makes 0.4, well away from the 0.01 at which a ring starts.
  monitor->setCurrentBytes(400);
  gallery->imageSourceLoaderWithCacheKeyProgressMonitor(QZCache::cacheKeyForURL(big[1]), monitor);
  EXPECT_DOUBLE_EQ(photoPage(1)->progressView()->progress(), 0.01) << "not the centre page";
  // This callback carries progress for animated pages. The key belongs to a still photo, so its
  // ring must not move, although it is the centre page.
  gallery->imageDataSourceLoaderWithCacheKeyProgressMonitor(QZCache::cacheKeyForURL(big[0]), monitor);
  EXPECT_DOUBLE_EQ(photoPage(0)->progressView()->progress(), 0.01) << "not an animated page";
  gallery->imageSourceLoaderWithCacheKeyProgressMonitor(QZCache::cacheKeyForURL(big[0]), monitor);
  EXPECT_NEAR(photoPage(0)->progressView()->progress(), 0.4, 1e-6);

  // Answers for addresses no visible page shows: the box for a failure, no
  // page touched.
  gallery->imageSourceLoaderDidFinishLoadCacheKeySucceed(solidPicture(10, 10, 0xFF000000u), "no-such-key", true);
  // The key belongs to the third page, which is not on screen. The failure is shown to the user
  // all the same, but no visible page takes it.
  gallery->imageDataSourceLoaderDidFinishLoadCacheKeySucceed(std::nullopt, QZCache::cacheKeyForURL(set->middleImageURLs()->at(2)), false);
  EXPECT_TRUE(QZErrorDisplayView::isShowing());
  EXPECT_EQ(photoPage(0)->imageType(), Cell::kImageTypePlaceholder);
  EXPECT_EQ(photoPage(1)->imageType(), Cell::kImageTypePlaceholder);
  gallery->dismissPhotoGalleryViewController();
  ASSERT_TRUE(runUntil([&] { return closed(); }));
  pictures.setDelay(0);
}

TEST_F(PhotoGalleryTest, SavingBeforeTheFullSizePictureIsThereOnlyFetchesIt) {
  // Pages of previews whose full-size pictures have addresses of their own.
  auto set = std::make_shared<RaggedSet>();
  // The full-size address differs from the one the page shows, so loading the page does not bring
  // the full-size picture into the cache.
  set->bigs = std::vector<std::string>{pictures.pictureURL(900, 1200, "full-only")};
  auto g = QZPhotoGalleryViewController::initWithNibNameBundle();
  g->setImageDataSource(set);
  g->setPhotoSourceURLs({pictures.pictureURL(200, 300, "preview-only")});
  // Presented without the fixture's open, so the member is set here for the page lookup and for
  // TearDown.
  gallery = g;
  root->presentViewControllerAnimatedCompletion(g, true, nullptr);
  ASSERT_TRUE(runUntil([&] { return photoPage(0) && photoPage(0)->imageType() == Cell::kImageTypeReal; }, 10));
  // The library starts out seeded, so the test compares with this count and not with zero.
  const size_t before = savedPhotos().size();
  gallery->savePhoto();
  ASSERT_TRUE(runUntil([&] { return QZCache::sharedCache()->hasImageForURLImageType(set->bigs->at(0), QZCacheImageTypeOriginal); }, 10));
  // Time for a wrongly triggered save to show up once the download is in.
  runFor(0.3);
  EXPECT_EQ(pictures.requestCount("/pictures/900x1200/full-only.jpg"), 1u);
  EXPECT_EQ(savedPhotos().size(), before) << "nothing written while it downloads";
  // The arriving full-size picture must not change the state of a page that is already sharp.
  EXPECT_EQ(photoPage(0)->imageType(), Cell::kImageTypeReal);
  // Once there, the next save writes it.
  gallery->savePhoto();
  EXPECT_TRUE(runUntil([&] { return savedPhotos().size() == before + 1; }, 5));
}

TEST_F(PhotoGalleryTest, AFailedDownloadShowsTheBoxAndTheSubstitute) {
  pictures.addPicture("/broken.jpg", "not a picture");
  struct Case {
    std::string big;
    bool middleCached, box;
  } cases[] = {
      {pictures.baseURL() + "/missing.jpg", false, true},
      {pictures.baseURL() + "/missing2.jpg", true, true},
      {pictures.baseURL() + "/broken.jpg", false, false},  // an answer that is no picture
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.big);
    // The flag becomes part of the name, "middle0" or "middle1", so the copy cached for one case
    // is not found by the cases that must have none.
    std::string middle = pictures.pictureURL(120, 180, "middle" + std::to_string(c.middleCached));
    if (c.middleCached) cache(middle, QZCacheImageTypeMiddle, solidPicture(120, 180, 0xFF00AA00u));
    open(pictureSet({{"", middle, c.big}}), 0);
    // State 0 is what a page ends in when its picture could not be had.
    ASSERT_TRUE(runUntil([&] { return photoPage(0)->imageType() == 0; }, 10));
    auto shown = photoPage(0)->imageView()->image();
    ASSERT_TRUE(shown);
    // The width shows which substitute was chosen: 120 for the cached middle size, otherwise that
    // of the gallery's placeholder.
    EXPECT_DOUBLE_EQ(shown->size().width, c.middleCached ? 120 : gallery->defaultPlaceholderImage()->size().width);
    EXPECT_FALSE(gallery->saveButton()->isEnabled());
    if (c.box) {
      EXPECT_TRUE(QZErrorDisplayView::isShowing());
      bool found = false;
      // The block calls itself for every subview, which needs a named std::function. It searches
      // the whole window, so it does not matter which view holds the box.
      std::function<void(const std::shared_ptr<platform::ui::View>&)> walk = [&](const auto& v) {
        if (auto l = std::dynamic_pointer_cast<platform::ui::Label>(v); l && l->text() == "下载图片失败") found = true;
        for (const auto& s : v->subviews()) walk(s);
      };
      walk(window);
      EXPECT_TRUE(found);
    }
    gallery->dismissPhotoGalleryViewController();
    ASSERT_TRUE(runUntil([&] { return closed(); }));
    ASSERT_TRUE(runUntil([&] { return !QZErrorDisplayView::isShowing(); }, 3));  // room for the next box
  }
  // An animated page: its thumbnail data, else the placeholder's.
  open(pictureSet({{"", pictures.baseURL() + "/missing.gif", pictures.baseURL() + "/missing-big.gif", true}}), 0);
  // Neither the middle nor the big address exists, and nothing was cached for them, so the page
  // has only a substitute to show.
  ASSERT_TRUE(runUntil([&] { return gifPage(0)->imageType() == QZGifTileViewCell::kImageTypeFailed; }, 10));
  EXPECT_TRUE(QZErrorDisplayView::isShowing());
  EXPECT_FALSE(gifPage(0)->progressView());
  EXPECT_FALSE(gallery->saveButton()->isEnabled());
}

TEST_F(PhotoGalleryTest, SaveWritesTheFullSizePictureAndShowsTheBanner) {
  auto set = pictureSet(photos(2, "keep", 700, 1000));
  open(set, 0);
  ASSERT_TRUE(runUntil([&] { return gallery->saveButton()->isEnabled(); }, 10));
  // Taken before the tap, as the library already holds its seeded pictures.
  const size_t before = savedPhotos().size();
  platform::testing::tap(gallery->saveButton());
  ASSERT_TRUE(runUntil([&] { return savedPhotos().size() == before + 1; }, 5));
  ASSERT_TRUE(runUntil([&] {
    auto banner = QZNotificationView::defaultMessageNotificationView();
    // The banner is a shared object, so its text alone could be left from elsewhere. Its host ties
    // it to this gallery.
    return platform::ui::NoticeWindow::hostOfNotice(*banner) == gallery->view() && banner->message() == "已保存到相册";
  }));
  auto written = platform::ui::Image::imageWithContentsOfFile(library + "/Saved Photos/" + savedPhotos().back());
  ASSERT_TRUE(written);
  EXPECT_DOUBLE_EQ(written->size().width, 700) << "the full-size picture, not the preview";

  // An album that refuses: nothing written, no banner.
  QZNotificationView::defaultMessageNotificationView()->dismiss();
  // The first banner has to be gone, or it would be taken for one from the refused save.
  runFor(0.4);
  platform::media::PhotoLibrary::shared()->setAccessDenied(true);
  gallery->savePhoto();
  runFor(0.5);
  EXPECT_EQ(savedPhotos().size(), before + 1);
  EXPECT_NE(platform::ui::NoticeWindow::hostOfNotice(*QZNotificationView::defaultMessageNotificationView()), gallery->view());
  // The photo library object is shared, so the refusal is lifted again for the tests that follow.
  platform::media::PhotoLibrary::shared()->setAccessDenied(false);
}

TEST_F(PhotoGalleryTest, ListsShorterThanThePagesLeaveTheLastPagesWithoutAddresses) {
  auto set = std::make_shared<RaggedSet>();
  // Four pages get two full-size addresses and one thumbnail, so lookups run past the end of each
  // list.
  set->bigs = std::vector<std::string>{pictures.pictureURL(200, 300, "r0"), pictures.pictureURL(200, 300, "r1")};
  set->thumbnails = std::vector<std::string>{pictures.pictureURL(100, 100, "t0")};
  // middles: none at all
  auto g = QZPhotoGalleryViewController::initWithNibNameBundle();
  g->setImageDataSource(set);
  // This list sets the number of pages. The last page has an address here, though the full-size
  // list ends at index 1.
  g->setPhotoSourceURLs({set->bigs->at(0), "", pictures.pictureURL(200, 300, "r2"), pictures.pictureURL(200, 300, "r3")});
  gallery = g;
  root->presentViewControllerAnimatedCompletion(g, true, nullptr);
  ASSERT_TRUE(runUntil([&] { return root->presentedViewController() == g && !root->isTransitioning(); }));
  ASSERT_TRUE(runUntil([&] { return photoPage(0)->imageType() == Cell::kImageTypeReal; }, 10));
  EXPECT_EQ(photoPage(1)->imageType(), 0) << "an empty address: the substitute for good";
  for (int i = 0; i < 3; ++i) {
    page(+1);
    runFor(0.1);
  }
  ASSERT_EQ(gallery->currentIndex(), 3u);
  // The last page still loads and sharpens, because it shows the address from the page list.
  ASSERT_TRUE(runUntil([&] { return photoPage(3)->imageType() == Cell::kImageTypeReal; }, 10));
  // No full-size address for the last page: saving and zooming find nothing.
  const size_t before = savedPhotos().size();
  gallery->savePhoto();
  gallery->showOrDismissOriginalView(gallery->zoomButton());
  runFor(0.3);
  // With no full-size address there is nothing to fetch or write, so the count stays the same even
  // after a wait.
  EXPECT_EQ(savedPhotos().size(), before);
  EXPECT_FALSE(gallery->originView()->imageView()->image());
}

TEST_F(PhotoGalleryTest, PagingOverRealDownloadsKeepsTheMainLoopTurning) {
  // WebKit starts its processes with the first web view of a program (over
  // 100 ms here): that start belongs to no page of the gallery.
  {
    auto warm = platform::web::WebView::initWithFrame({0, 0, 10, 10});
    window->addSubview(warm);
    warm->loadHTMLStringBaseURL("<p>", "");
    bool done = false;
    // The answer can come only once the web process is running, so waiting for it takes the
    // start-up out of the measured time.
    warm->evaluateJavaScriptCompletion("1", [&](const platform::Value&, const std::optional<platform::Error>&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }, 10));
    warm->removeFromSuperview();
  }
  // Pictures larger than the preview size, so that every page goes through
  // the scaled, full-size and low-quality copies.
  std::vector<Picture> set;
  // The animated picture is fourth of six, so it is passed on the way out and again on the way
  // back.
  for (int i = 0; i < 6; ++i)
    set.push_back(i == 3 ? generated(pictures, 160, 120, "loop-gif", true) : generated(pictures, 700, 1050, "loop" + std::to_string(i)));
  // Starts after the warm-up and before the gallery opens, so the presentation and all the paging
  // are measured.
  module_entry::MainLoopWatch watch;
  open(pictureSet(set), 0);
  for (int i = 0; i < 5; ++i) {
    page(+1);
    // 0.7 seconds is longer than the half second of rest, so each page on the way out also gets
    // its sharpening. On the way back, 0.2 seconds moves on before that is due.
    runFor(0.7);
  }
  for (int i = 0; i < 5; ++i) {
    page(-1);
    runFor(0.2);
  }
  ASSERT_TRUE(runUntil([&] { return photoPage(0) && photoPage(0)->imageType() == Cell::kImageTypeReal; }, 10));
  EXPECT_EQ(pictures.requestCount("/pictures/700x1050/loop5.jpg"), 1u);
  // The animated page is visited twice but fetched once, so the second visit used what was already
  // there.
  EXPECT_EQ(pictures.requestCount("/pictures/160x120/loop-gif.gif"), 1u);
  // The low-quality copy of the last page must have been made too, so the measured turns include
  // the work of scaling and storing.
  EXPECT_TRUE(QZCache::sharedCache()->hasImageForURLImageType(set[5].big, QZCacheImageTypeBlurredPreview));
  EXPECT_TRUE(watch.longestTurnWithin(25));
}

}  // namespace
}  // namespace gallerytest
