/*
 * Shows photo browsers in a window and checks paging, loading, taps, selection and the two ways of
 * closing. Photos come from a delegate that builds URLs or from a list given up front, and test
 * loaders answer at once with plain pictures, so no network is touched. The clock is manual: a
 * test moves time with advance, which decides when a tap counts as single and when an animation is
 * over.
 */
#include "platform/media/PhotoBrowser.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

using platform::media::Photo;
using platform::media::PhotoBrowser;
using platform::media::PhotoBrowserDelegate;
using namespace platform::ui;

namespace {

// An opaque picture of one colour; the tests look at its size, not its content.
std::shared_ptr<Image> browserTestPicture(int w, int h) {
  return Image::imageWithPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFF336699));
}

// Photos behind URLs; counts what the browser asked.
struct UrlPhotos : PhotoBrowserDelegate {
  // Tests change this after the browser exists; the browser sees the new value when it next asks.
  unsigned count = 5;
  int asked = 0;
  std::vector<unsigned> displayed;
  unsigned numberOfPhotosInPhotoBrowser(PhotoBrowser&) override { return count; }
  std::optional<Photo> photoBrowserPhotoAtIndex(PhotoBrowser&, unsigned i) override {
    ++asked;
    return Photo::photoWithUrl("http://127.0.0.1/p" + std::to_string(i) + ".jpg", nullptr, "http://127.0.0.1/t.jpg");
  }
  void photoBrowserDidDisplayPhotoAtIndex(PhotoBrowser&, unsigned i) override { displayed.push_back(i); }
};

class PhotoBrowserTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Real time would make the tap delays depend on the speed of the machine.
    useManualClock();
    window = Window::initWithFrame({0, 0, 320, 568});
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  // The browser pushed on a navigation controller in the window.
  std::shared_ptr<NavigationController> show(const std::shared_ptr<PhotoBrowser>& browser) {
    auto root = ViewController::init();
    // The browser goes on top of an empty root controller, so it is pushed and the navigation bar
    // serves it.
    auto nav = NavigationController::initWithRootViewController(root);
    window->setRootViewController(nav);
    nav->pushViewControllerAnimated(browser, false);
    // Time moves first and layout runs after, so the pages are in place when the caller looks at
    // them.
    advance(0.1);
    View::runLayoutPass();
    return nav;
  }
  std::shared_ptr<Window> window;
};

}  // namespace

TEST_F(PhotoBrowserTest, OpensAtTheIndexAndLoadsOnlyTheNeighbours) {
  auto photos = std::make_shared<UrlPhotos>();
  auto browser = PhotoBrowser::initWithDelegate(photos);
  std::vector<std::string> loaded;
  // The loader answers inside the call, so the list holds the requests in the order they were
  // made.
  browser->setPhotoLoader([&](const Photo& p, std::function<void(std::shared_ptr<Image>)> done) {
    loaded.push_back(p.url);
    done(browserTestPicture(400, 300));
  });
  int notices = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, platform::media::kPhotoBrowserPhotoLoadedNotification, {},
                                                            [&](const platform::Notification&) { ++notices; });
  // Set before the browser is shown, so the first pages built are those around index 3 and not
  // those at the start.
  browser->setCurrentPhotoIndex(3);
  show(browser);
  EXPECT_EQ(browser->currentIndex(), 3u);
  // The title counts from 1, the index from 0.
  EXPECT_EQ(browser->title(), "4 / 5");
  // The current page and one neighbour on each side: 2, 3 and 4 of the five photos.
  EXPECT_EQ(browser->visiblePages().size(), 3u);
  // Each page asks for its thumbnail first, then its picture.
  EXPECT_EQ(loaded, (std::vector<std::string>{"http://127.0.0.1/t.jpg", "http://127.0.0.1/p2.jpg", "http://127.0.0.1/t.jpg",
                                              "http://127.0.0.1/p3.jpg", "http://127.0.0.1/t.jpg", "http://127.0.0.1/p4.jpg"}));
  // Six loads but three notices: a page announces its picture, not its thumbnail.
  EXPECT_EQ(notices, 3);
  auto page = browser->pageDisplayedAtIndex(3);
  ASSERT_TRUE(page && page->hasImage());
  // The page offset shows the fourth page.
  EXPECT_DOUBLE_EQ(browser->pagingScrollView()->contentOffset().x, 3 * browser->pagingScrollView()->bounds().size.width);
  browser->showNextPhotoAnimated(false);
  EXPECT_EQ(browser->currentIndex(), 4u);
  // The last photo is already showing, so there is no step past it and no wrap to the first.
  browser->showNextPhotoAnimated(false);
  EXPECT_EQ(browser->currentIndex(), 4u);
  EXPECT_EQ(photos->displayed.back(), 4u);
  // The observer holds a reference to a local counter, which must not be reached once the test is
  // over.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(PhotoBrowserTest, IndexIsClampedAndAnEmptyBrowserShowsNothing) {
  auto photos = std::make_shared<UrlPhotos>();
  photos->count = 2;
  auto browser = PhotoBrowser::initWithDelegate(photos);
  // With 2 photos, index 9 is cut to 1, the last one.
  browser->setCurrentPhotoIndex(9);
  EXPECT_EQ(browser->currentIndex(), 1u);
  photos->count = 0;
  // The reload makes the browser ask for the count again; with no photos the index falls from 1
  // back to 0.
  browser->reloadData();
  show(browser);
  EXPECT_EQ(browser->currentIndex(), 0u);
  EXPECT_TRUE(browser->visiblePages().empty());
}

TEST_F(PhotoBrowserTest, SingleTapTogglesControlsLaterDoubleTapZoomsInstead) {
  auto browser = PhotoBrowser::initWithPhotos({Photo::photoWithImage(browserTestPicture(600, 400))});
  auto nav = show(browser);
  EXPECT_FALSE(browser->areControlsHidden());
  // A single tap has to wait in case a second follows. Nothing may change after 0.1, and the
  // controls must be gone at 0.25 in all, so the delay lies between the two.
  browser->handleTapAtPoint({160, 280});
  advance(0.1);
  EXPECT_FALSE(browser->areControlsHidden());
  advance(0.15);
  EXPECT_TRUE(browser->areControlsHidden());
  EXPECT_TRUE(nav->isNavigationBarHidden());

  auto page = browser->pageDisplayedAtIndex(0);
  ASSERT_TRUE(page);
  // Kept as the reference for zooming in and for coming back.
  const double fitted = page->zoomScale();
  // No time passes between the two taps, which makes them a double tap.
  browser->handleTapAtPoint({160, 280});
  browser->handleTapAtPoint({160, 280});
  // Long enough for a held single tap to fire, if one were left, and for the zoom to end.
  advance(1);
  EXPECT_TRUE(browser->areControlsHidden());  // the double tap did not toggle them
  EXPECT_GT(page->zoomScale(), fitted * 1.5);
  browser->handleTapAtPoint({160, 280});
  browser->handleTapAtPoint({160, 280});
  advance(1);
  EXPECT_NEAR(page->zoomScale(), fitted, 1e-6);
}

TEST_F(PhotoBrowserTest, SelectionAndSwitchesShowInTheToolbar) {
  auto browser = PhotoBrowser::initWithPhotos({Photo::photoWithImage(browserTestPicture(10, 10)),
                                               Photo::photoWithImage(browserTestPicture(10, 10))});
  browser->displaySelectionButtons = true;
  browser->displayNavArrows = true;
  show(browser);
  EXPECT_FALSE(browser->selectionButton()->isHidden());
  // The browser stands on the first of two photos, so the way back is closed and the way on is
  // open.
  EXPECT_FALSE(browser->previousButton()->isEnabled());
  EXPECT_TRUE(browser->nextButton()->isEnabled());
  browser->setPhotoSelectedAtIndex(0, true);
  EXPECT_TRUE(browser->isPhotoSelectedAtIndex(0));
  EXPECT_TRUE(browser->selectionButton()->isSelected());
  browser->showGrid(false);
  EXPECT_TRUE(browser->isShowingGrid());
  browser->hideGrid();
  EXPECT_FALSE(browser->isShowingGrid());
}

namespace {

// A browser presented on its own (a status's gallery, an avatar) loads
// through the application's loader, thumbnail then picture, and its own bar
// (title and 完成) takes it away; pushed, the navigation bar does that and
// the own bar stays hidden.
TEST_F(PhotoBrowserTest, APresentedBrowserLoadsByTheDefaultLoaderAndClosesByItsOwnBar) {
  std::vector<std::string> asked;
  PhotoBrowser::setDefaultPhotoLoader([&](const Photo& p, std::function<void(std::shared_ptr<Image>)> done) {
    asked.push_back(p.url);
    // The widths differ, 40 for a thumbnail and 400 for a picture, so the check on the page can
    // tell which one ended up there.
    done(browserTestPicture(p.url.find("thumb") != std::string::npos ? 40 : 400, 300));
  });
  auto root = ViewController::init();
  window->setRootViewController(root);
  // The first photo has a thumbnail and the second has none, so two photos lead to three requests.
  auto browser = PhotoBrowser::initWithPhotos({Photo::photoWithUrl("http://127.0.0.1/a.jpg", nullptr, "http://127.0.0.1/a-thumb.jpg"),
                                               Photo::photoWithUrl("http://127.0.0.1/b.jpg")});
  root->presentViewControllerAnimatedCompletion(browser, false, nullptr);
  advance(0.1);
  View::runLayoutPass();
  EXPECT_EQ(asked, (std::vector<std::string>{"http://127.0.0.1/a-thumb.jpg", "http://127.0.0.1/a.jpg", "http://127.0.0.1/b.jpg"}));
  auto page = browser->pageDisplayedAtIndex(0);
  ASSERT_TRUE(page && page->hasImage());
  EXPECT_DOUBLE_EQ(page->photoImageView()->image()->size().width, 400);
  ASSERT_TRUE(browser->topBar());
  EXPECT_FALSE(browser->topBar()->isHidden());
  // The point is given in the button's own coordinates and converted for the tap, so the test goes
  // through normal touch handling instead of calling the button's action.
  const Point done = browser->doneButton()->convertPointToView({28, 22}, nullptr);
  platform::testing::tap(done);
  // Gives the dismissal time to finish before the presenter is asked.
  advance(0.5);
  EXPECT_FALSE(root->presentedViewController());

  auto pushed = PhotoBrowser::initWithPhotos({Photo::photoWithUrl("http://127.0.0.1/c.jpg")});
  show(pushed);
  EXPECT_TRUE(pushed->topBar()->isHidden());
  EXPECT_TRUE(pushed->pageDisplayedAtIndex(0)->hasImage());
  // The default loader is static and refers to a local list, so it has to be taken back before the
  // test ends.
  PhotoBrowser::setDefaultPhotoLoader(nullptr);
}

}  // namespace
