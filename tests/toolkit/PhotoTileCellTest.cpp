/*
 * Checks the photo page cell: how a picture is fitted and centred, what one, two or three taps do,
 * when the progress ring comes and goes, and what a reset clears. The fixture's page() builds a
 * 320 x 480 cell with a counting delegate and lays it out, so tests can read the scroll view's
 * numbers at once. Tap tests put the cell in a window and let time pass with settle(), because
 * taps are counted over a short delay. The last test feeds cells through a tile view's data source
 * and saves a picture of the result.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/Views/QZPhotoPreviewTileViewCell.h"
#include "dazarur_common/Classes/Views/QZTileView.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/Interaction.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::ui;

namespace {

// `real` counts reports of a real picture, which come for type 2 and not for types 1, 3 and 4;
// `taps` counts single taps.
struct PhotoTileCellTestWatcher : QZPhotoTileViewCellDelegate {
  int real = 0, taps = 0;
  void displayRealImageInPhotoTileViewCell(QZPhotoTileViewCell&) override { ++real; }
  void didTapInPhotoTileViewCell(QZPhotoTileViewCell&) override { ++taps; }
};

// Two bands of colour, 60 and 40 percent high, with a white disc at the upper right, so a flipped
// or stretched picture shows in a snapshot. The disc takes both sides from `w` and stays round at
// any aspect ratio.
std::shared_ptr<Image> photoTileCellTestPicture(double w, double h, Color top = Color(0.2, 0.5, 0.9, 1),
                               Color photoTileCellTestBottom = Color(0.95, 0.75, 0.3, 1)) {
  ImageRenderer r({w, h}, true, 1);
  r.context().setFillColor(top);
  r.context().fillRect({0, 0, w, h * 0.6});
  r.context().setFillColor(photoTileCellTestBottom);
  r.context().fillRect({0, h * 0.6, w, h * 0.4});
  r.context().setFillColor(Color::whiteColor());
  r.context().fillEllipseInRect({w * 0.65, h * 0.15, w * 0.15, w * 0.15});
  return r.image();
}

class PhotoTileCellTest : public ToolkitTest {
 protected:
  // The delegate is set before the picture so that a report raised by displaying it is counted,
  // and the frame before the layout because the fit depends on the page's size.
  std::shared_ptr<QZPhotoPreviewTileViewCell> page(std::shared_ptr<Image> image, int type) {
    auto cell = QZPhotoPreviewTileViewCell::initWithIdentifier("photo");
    cell->setDelegate(watcher);
    cell->setFrame({0, 0, 320, 480});
    cell->displayImageImageType(std::move(image), type);
    cell->layoutIfNeeded();
    return cell;
  }
  std::shared_ptr<PhotoTileCellTestWatcher> watcher = std::make_shared<PhotoTileCellTestWatcher>();
};

struct Gallery : QZTileViewDataSource {
  std::vector<std::shared_ptr<Image>> photos;
  unsigned numberOfColumnsAtTileView(QZTileView&) override { return static_cast<unsigned>(photos.size()); }
  std::shared_ptr<QZTileViewCell> tileViewCellForColumn(QZTileView& tile, int column) override {
    // The cast is unchecked. It holds because the cells made here under "photo" are all of this
    // one class.
    auto cell = std::static_pointer_cast<QZPhotoPreviewTileViewCell>(tile.dequeueReuseableCellWithIndentifier("photo"));
    if (!cell) cell = QZPhotoPreviewTileViewCell::initWithIdentifier("photo");
    // Set before the picture is displayed, since the flag takes effect with the next display call.
    cell->setShowProgress(true);
    // Column 2, the small 120 x 90 picture, is shown as type 1; the others are type 2.
    cell->displayImageImageType(photos[column], column == 2 ? 1 : 2);
    return cell;
  }
};

}  // namespace

TEST_F(PhotoTileCellTest, ThePictureIsFittedToThePage) {
  // `shown` is the picture's size on the page after zooming; the insets are the empty margin on
  // one side.
  struct Case {
    Size image;
    int type;
    double minimum, maximum, zoom;
    Size shown;
    double insetX, insetY;
  };
  // The fit is the smaller of 320 / width and 480 / height. For types 2 and 4 a larger picture
  // starts at that scale as its minimum: 1280 x 480 gives min(0.25, 1) = 0.25. A smaller one keeps
  // minimum 1 and starts at its maximum: 100 x 50 gives min(3.2, 9.6) = 3.2, above the usual 3. An
  // exact fit has no zoom range. Types 1, 3 and the unknown 9 lock the zoom at 1, yet the picture
  // still fills the width.
  const Case cases[] = {
      {{640, 960}, 2, 0.5, 3, 0.5, {320, 480}, 0, 0},
      {{100, 50}, 2, 1, 3.2, 3.2, {320, 160}, 0, 160},
      {{100, 50}, 4, 1, 3.2, 3.2, {320, 160}, 0, 160},
      {{100, 50}, 1, 1, 1, 1, {320, 160}, 0, 160},
      {{100, 50}, 3, 1, 1, 1, {320, 160}, 0, 160},
      {{100, 50}, 9, 1, 1, 1, {320, 160}, 0, 160},
      {{320, 480}, 2, 1, 1, 1, {320, 480}, 0, 0},
      {{1280, 480}, 2, 0.25, 3, 0.25, {320, 120}, 0, 180},
      {{160, 960}, 2, 0.5, 3, 0.5, {80, 480}, 120, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.image.width) + "x" + std::to_string(c.image.height) + " type " +
                 std::to_string(c.type));
    auto cell = page(photoTileCellTestPicture(c.image.width, c.image.height), c.type);
    auto sv = cell->scrollView();
    EXPECT_EQ(sv->frame(), (Rect{0, 0, 320, 480}));
    EXPECT_DOUBLE_EQ(sv->minimumZoomScale(), c.minimum);
    EXPECT_DOUBLE_EQ(sv->maximumZoomScale(), c.maximum);
    EXPECT_DOUBLE_EQ(sv->zoomScale(), c.zoom);
    EXPECT_EQ(cell->imageView()->frame().size, c.shown);
    EXPECT_EQ(sv->contentSize(), c.shown);
    // Half the free space goes on both sides: for 320 x 160 that is (480 - 160) / 2 = 160 above
    // and below.
    EXPECT_EQ(sv->contentInset(), (EdgeInsets{c.insetY, c.insetX, c.insetY, c.insetX}));
    // The offset is the negated inset, which is what places the picture in the middle instead of
    // at the top left.
    EXPECT_EQ(sv->contentOffset(), (Point{-c.insetX, -c.insetY}));
  }
}

TEST_F(PhotoTileCellTest, AnEmptyPictureIsNotFitted) {
  // An image without a size has no fit scale, since the division would be by zero; the zoom stays
  // 1.
  auto cell = page(std::make_shared<Image>(), 2);
  EXPECT_EQ(cell->scrollView()->contentSize(), (Size{0, 0}));
  EXPECT_DOUBLE_EQ(cell->scrollView()->zoomScale(), 1);
  EXPECT_FALSE(cell->canScrollImage());
  cell->displayImageImageType(nullptr, 2);
  // Forces another layout, so the pass with no picture at all is run too.
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->previewImage(), nullptr);
}

TEST_F(PhotoTileCellTest, ASingleTapIsReportedLaterADoubleTapZoomsThreeDoNothing) {
  auto window = showWindow();
  auto cell = page(photoTileCellTestPicture(640, 960), 2);
  window->addSubview(cell);
  Point centre = platform::testing::screenCenterOf(cell);

  platform::testing::tap(centre);
  // A single tap is held back while a second may still follow: nothing at 0.2 s, reported by 0.31
  // s.
  EXPECT_EQ(watcher->taps, 0);
  settle(0.2);
  EXPECT_EQ(watcher->taps, 0);
  settle(0.11);
  EXPECT_EQ(watcher->taps, 1);

  platform::testing::tap(centre, 2);
  settle(0.5);
  EXPECT_EQ(watcher->taps, 1);
  // From the fit of 0.5 a double tap goes to the maximum, and is not reported as a tap.
  EXPECT_DOUBLE_EQ(cell->scrollView()->zoomScale(), 3);
  EXPECT_TRUE(cell->scrollView()->isScrollEnabled());  // zoomed content pans inside the page
  EXPECT_TRUE(cell->canScrollImage());

  platform::testing::tap(centre, 3);
  settle(0.5);
  EXPECT_EQ(watcher->taps, 1);
  // Had the three taps counted as a double tap, the zoom would have gone back to 0.5.
  EXPECT_DOUBLE_EQ(cell->scrollView()->zoomScale(), 3);
  // The counter returns to 0, so the next tap starts a new count.
  EXPECT_EQ(cell->tapCount(), 0u);
}

TEST_F(PhotoTileCellTest, ADoubleTapAtTheMaximumZoomsOut) {
  auto window = showWindow();
  auto cell = page(photoTileCellTestPicture(640, 960), 2);
  window->addSubview(cell);
  View::runLayoutPass();
  cell->handleTapGesture({});  // a handling with no taps counted does nothing
  // Outside the top-left quarter the zoom goes to the minimum; inside it the
  // page is fitted again. Both end at the fit.
  for (Point screen : {Point{200, 300}, Point{40, 40}}) {
    // Set anew on both turns, because the turn before ended at 0.5, where a double tap would zoom
    // in.
    cell->scrollView()->setZoomScale(3);
    cell->scrollView()->setContentOffset({0, 0});
    platform::testing::tap(screen, 2);
    settle(0.7);
    EXPECT_DOUBLE_EQ(cell->scrollView()->zoomScale(), 0.5) << screen.x;
  }
  EXPECT_EQ(cell->imageView()->frame().size, (Size{320, 480}));
  // A picture that may not zoom ignores double taps.
  cell->displayImageImageType(photoTileCellTestPicture(100, 50), 3);
  cell->layoutIfNeeded();
  platform::testing::tap(Point{160, 240}, 2);
  settle(0.5);
  EXPECT_DOUBLE_EQ(cell->scrollView()->zoomScale(), 1);
  EXPECT_EQ(watcher->taps, 0);
}

TEST_F(PhotoTileCellTest, TheRingFollowsTheKindOfPicture) {
  auto cell = page(photoTileCellTestPicture(100, 100), 1);
  // Without the flag, displaying a picture makes no ring.
  EXPECT_EQ(cell->progressView(), nullptr);  // no progress asked for
  cell->setShowProgress(true);
  cell->displayImageImageType(photoTileCellTestPicture(100, 100), 1);
  ASSERT_NE(cell->progressView(), nullptr);
  // The ring hangs on the cell and not on the scroll view, so it does not move or scale with the
  // picture.
  EXPECT_EQ(cell->progressView()->superview(), cell);
  EXPECT_DOUBLE_EQ(cell->progressView()->progress(), 0.01);
  // Centred on the page: (320 - 40) / 2 = 140 and (480 - 40) / 2 = 220.
  EXPECT_EQ(cell->progressView()->frame(), (Rect{140, 220, 40, 40}));
  cell->setShowProgress(false);
  cell->displayImageImageType(photoTileCellTestPicture(100, 100), 1);
  EXPECT_NE(cell->progressView(), nullptr);  // left on screen
  // Clearing the flag does not remove a ring that is already there; showing a picture of type 3
  // does.
  cell->displayImageImageType(photoTileCellTestPicture(100, 100), 3);
  EXPECT_EQ(cell->progressView(), nullptr);
  EXPECT_EQ(watcher->real, 0);

  cell->setShowProgress(true);
  cell->displayImageImageType(photoTileCellTestPicture(100, 100), 4);
  ASSERT_NE(cell->progressView(), nullptr);
  // Well short of complete, so it is the clear picture's arrival that removes the ring, not the
  // progress.
  cell->progressView()->setProgress(0.6);
  auto clear = photoTileCellTestPicture(640, 960);
  cell->displayWithClearImageImageType(clear, 2);
  EXPECT_EQ(cell->progressView(), nullptr);
  EXPECT_EQ(watcher->real, 1);
  EXPECT_TRUE(cell->isDisplayRealImage());
  EXPECT_EQ(cell->previewImage(), clear);
  cell->displayImageImageType(clear, 2);
  // The same picture displayed again is reported again.
  EXPECT_EQ(watcher->real, 2);
}

TEST_F(PhotoTileCellTest, ReuseAndLeavingTheViewResetThePage) {
  auto cell = page(photoTileCellTestPicture(640, 960), 2);
  cell->scrollView()->setZoomScale(2);
  cell->scrollView()->setScrollEnabled(false);
  // Undoes what the user or the page changed: scrolling is on again and the zoom is back at the
  // fit, 0.5.
  cell->shouldCacheCell();
  EXPECT_TRUE(cell->scrollView()->isScrollEnabled());
  EXPECT_DOUBLE_EQ(cell->scrollView()->zoomScale(), 0.5);

  // Everything tied to the old picture goes, insets and offset included; left behind, they would
  // shift the next picture.
  cell->prepareForReuse();
  EXPECT_EQ(cell->imageType(), 1);
  EXPECT_FALSE(cell->isDisplayRealImage());
  EXPECT_EQ(cell->previewImage(), nullptr);
  EXPECT_EQ(cell->imageView(), nullptr);
  EXPECT_EQ(cell->scrollView()->contentSize(), (Size{0, 0}));
  EXPECT_EQ(cell->scrollView()->contentOffset(), (Point{0, 0}));
  EXPECT_EQ(cell->scrollView()->contentInset(), (EdgeInsets{}));
}

TEST_F(PhotoTileCellTest, SnapshotATileViewOfPhotos) {
  auto window = showWindow();
  window->setBackgroundColor(Color::blackColor());
  auto gallery = std::make_shared<Gallery>();
  gallery->photos = {photoTileCellTestPicture(640, 960), photoTileCellTestPicture(800, 600, Color(0.3, 0.7, 0.4, 1), Color(0.6, 0.4, 0.2, 1)),
                     photoTileCellTestPicture(120, 90), photoTileCellTestPicture(960, 640)};
  auto tile = QZTileView::initWithFrameStyleCellWidthPaddingWidth({0, 0, 320, 568}, 1, 320, 20);
  tile->setBackgroundColor(Color::blackColor());
  tile->setDataSource(gallery);
  window->addSubview(tile);
  // Half-way between the second and the third page.
  tile->setContentOffset({540, 0});
  View::runLayoutPass();
  // A 320-point view can touch at most two columns of that width at once, so the list also holds
  // one that is not on screen yet.
  EXPECT_EQ(tile->visibleColumns(), (std::vector<int>{1, 2, 3}));
  auto path = platform::testing::saveSnapshot(window, "photo pages");
  // Asks just that the file was written; its pixels are not compared.
  EXPECT_TRUE(std::filesystem::exists(path));
}
