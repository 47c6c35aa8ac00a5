// The module's photo picker: albums, the grid, its strip and the hand-back.
#include "PhotoPickerFixture.h"

#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "platform/ui/Interaction.h"
#include "media/QZImagePickerGroupCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "support/Snapshot.h"

using photostest::PhotoPickerTest;

namespace {

// The tile of grid position p (camera first) once its row is on screen.
std::shared_ptr<QZImagePickerAssetView> pickerTileAt(QZAssetCollectionViewController& grid, unsigned p) {
  // With four columns, position 9 is row 9 / 4 = 2 and column 9 % 4 = 1.
  unsigned n = grid.numberOfColumns();
  auto path = platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(p / n), 0);
  // The jump is not animated and layout follows at once, because a table has cells just for the
  // rows near the screen and the lookup below would otherwise find none.
  grid.tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated(path, platform::ui::TableViewScrollPosition::Middle,
                                                                   false);
  grid.tableView()->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<QZImagePickerAssetCell>(grid.tableView()->cellForRowAtIndexPath(path));
  // Null when the row has no asset cell, which callers do not check for.
  return cell ? cell->assetAtIndex(p % n) : nullptr;
}

}  // namespace

// Walks from the grid opened at once back to the list, into the second album and then into the
// first, since an album's title depends on how its grid was reached.
TEST_F(PhotoPickerTest, AlbumsWithItemsAreListedAndTheFirstOpensAtOnce) {
  for (int i = 0; i < 3; ++i) addPhoto("Saved Photos", i);
  addPhoto("Trip", 10);
  addPhoto("Trip", 11);
  platform::FileManager::createDirectoryAtPath(library + "/Empty", true);
  platform::FileManager::createDirectoryAtPath(library + "/Clips", true);
  // The content is plain text, so nothing but the file name can mark this as a video.
  platform::Data::fromString("movie").writeToFileAtomically(library + "/Clips/a.mp4");
  open();

  // Has to stop the test on failure, as the next lines index both albums.
  ASSERT_EQ(picker->assetsGroups().size(), 2u) << "empty albums and videos under the photo filter are skipped";
  EXPECT_EQ(picker->assetsGroups()[0]->name, "Saved Photos");
  EXPECT_EQ(picker->assetsGroups()[1]->name, "Trip");
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->topViewController(), grid()) << "opens on the first album";
  EXPECT_FALSE(picker->showAssetView);
  EXPECT_EQ(grid()->assetsGroup->name, "Saved Photos");
  // Opened at once, the first album's grid has this general title; reached through its row further
  // down, the same album is titled 相机胶卷.
  EXPECT_EQ(grid()->navigationItem()->title(), "相册");
  EXPECT_EQ(grid()->assets().size(), 3u);

  // Back on the list: rows show poster, name and count; a row pushes the grid again.
  grid()->goBack();
  // The pop is animated. Selecting a row while it is still running would push onto a controller in
  // the middle of a change.
  ASSERT_TRUE(platform::testing::runUntil([&] { return !nav->isTransitioning(); }));
  settle();
  EXPECT_EQ(nav->topViewController(), picker);
  auto cell = std::dynamic_pointer_cast<QZImagePickerGroupCell>(
      picker->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(1, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->titleLabel()->text(), "Trip");
  EXPECT_EQ(cell->countLabel()->text(), "(2)");
  EXPECT_TRUE(cell->imageView()->image());
  // The count is placed from the end of the title, 10 points to its right, so it moves with the
  // length of the album's name.
  EXPECT_DOUBLE_EQ(cell->countLabel()->frame().x(), cell->titleLabel()->frame().maxX() + 10);
  platform::testing::saveSnapshot(window, "albums");
  // Calls the table's delegate method directly with row 1, the place Trip has in the list.
  picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), platform::ui::IndexPath::indexPathForRowInSection(1, 0));
  settle();
  EXPECT_EQ(nav->topViewController(), grid());
  EXPECT_EQ(grid()->navigationItem()->title(), "Trip");
  EXPECT_EQ(grid()->assets().size(), 2u);

  // The saved photos show under their Chinese title, in their row and in
  // the grid their row opens; the album keeps its folder's name.
  grid()->goBack();
  ASSERT_TRUE(platform::testing::runUntil([&] { return !nav->isTransitioning(); }));
  settle();
  auto saved = std::dynamic_pointer_cast<QZImagePickerGroupCell>(
      picker->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(0, 0)));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->titleLabel()->text(), "相机胶卷");
  picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), platform::ui::IndexPath::indexPathForRowInSection(0, 0));
  settle();
  EXPECT_EQ(grid()->navigationItem()->title(), "相机胶卷");
  EXPECT_EQ(grid()->assetsGroup->name, "Saved Photos");
}

TEST_F(PhotoPickerTest, DeniedAccessShowsTheNoPermissionViewOnceAndNoPhotosShowNothing) {
  // Has to come before open(), during which the picker asks for the photos.
  platform::media::PhotoLibrary::shared()->setAccessDenied(true);
  open();
  int covers = 0;
  // Each match adds 1. Counting is needed because viewWithTag gives back one view and would not
  // reveal a second cover lying over the first.
  for (auto& v : picker->view()->subviews()) covers += v->tag() == QZImagePickerController::kNoPermissionViewTag;
  EXPECT_EQ(covers, 1) << "five failed requests, one view";
  EXPECT_EQ(picker->navigationItem()->title(), "");
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  auto labels = picker->view()->viewWithTag(QZImagePickerController::kNoPermissionViewTag)->subviews();
  // The title has to be the cover's first subview; at() throws if there is none instead of reading
  // past the end.
  auto title = std::dynamic_pointer_cast<platform::ui::Label>(labels.at(0));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "iBrenx没有权限访问您的照片");
  auto back = std::dynamic_pointer_cast<platform::ui::Button>(picker->navigationItem()->leftBarButtonItems().back()->customView());
  ASSERT_TRUE(back);
  // Sends the button its touch event without a tap on the screen; the delegate must then hear of
  // one cancel.
  back->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(delegate->cancels, 1);
  // open() is about to replace this window, so it is taken off the screen first.
  window->setHidden(true);

  // Allowed, but no photos at all (a video only): no album, no cover, no grid.
  platform::media::PhotoLibrary::shared()->setAccessDenied(false);
  platform::FileManager::createDirectoryAtPath(library + "/Saved Photos", true);
  platform::Data::fromString("movie").writeToFileAtomically(library + "/Saved Photos/a.mov");
  open();
  EXPECT_TRUE(picker->assetsGroups().empty());
  EXPECT_FALSE(picker->view()->viewWithTag(QZImagePickerController::kNoPermissionViewTag));
  // Just the list itself: with no album to open, no grid is pushed.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(PhotoPickerTest, GridGeometryOnA320PointScreen) {
  for (int i = 0; i < 10; ++i) addPhoto("Saved Photos", i);
  open();
  auto g = grid();
  EXPECT_EQ(g->numberOfColumns(), 4u);
  EXPECT_DOUBLE_EQ(g->margin(), 6);
  // Row height and column step are both 79, which is why the tile in column 1 starts at 6 + 79 =
  // 85 below.
  EXPECT_EQ(*g->tableViewHeightForRowAtIndexPath(*g->tableView(), {0, 0}), 79);
  // Eleven positions in rows of four need three rows, the last one not full.
  EXPECT_EQ(g->tableView()->numberOfRowsInSection(0), 3) << "camera plus 10 photos";
  auto first = std::dynamic_pointer_cast<QZImagePickerAssetCell>(g->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->takeButton()->isHidden());
  EXPECT_TRUE(first->assetAtIndex(0)->bIsCameraView);
  // The camera takes one of the four places in this row, leaving three for photos.
  ASSERT_EQ(first->assets().size(), 3u);
  EXPECT_EQ(first->assets()[0]->fileName(), "P009.png") << "newest first";
  EXPECT_DOUBLE_EQ(first->assetAtIndex(1)->frame().x(), 6 + 79);
  // The last row shows only its photos; a reused first row loses its camera.
  auto last = std::dynamic_pointer_cast<QZImagePickerAssetCell>(g->tableView()->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(last);
  // Rows 0 and 1 use positions 0 to 7, so 8, 9 and 10 remain: P002, P001 and P000. The fourth
  // place has nothing to show and is hidden.
  EXPECT_EQ(last->assets().size(), 3u);
  EXPECT_TRUE(last->assetAtIndex(3)->isHidden());
  EXPECT_TRUE(last->takeButton()->isHidden());
  EXPECT_FALSE(last->assetAtIndex(0)->bIsCameraView);
  EXPECT_EQ(last->assets().back()->fileName(), "P000.png");
  // Thumbnails arrive after the cells do; without the wait the snapshot could show empty tiles.
  ASSERT_TRUE(platform::testing::runUntil([&] { return first->assetAtIndex(1)->imageView()->image() != nullptr; }));
  platform::testing::saveSnapshot(window, "grid");
}

TEST_F(PhotoPickerTest, MultiplePicksAtTheLimitAndTheHandBackInPickingOrder) {
  for (int i = 0; i < 12; ++i) addPhoto("Saved Photos", i);
  open();
  auto g = grid();
  EXPECT_FALSE(g->doneButton()->isEnabled()) << "the chat needs one pick";
  // Positions 1.. are the photos newest first; pick in an order of our own.
  const unsigned order[] = {3, 1, 2, 9, 5, 6, 7, 8, 10};
  // Each tile is looked up just before its tap, as that also scrolls its row into view. The nine
  // taps reach the maximum exactly.
  for (unsigned p : order) platform::testing::tap(pickerTileAt(*g, p));
  EXPECT_EQ(g->selectedAssets().size(), 9u);
  EXPECT_EQ(g->hintLabel()->text(), "9/9");
  EXPECT_TRUE(g->doneButton()->isEnabled());

  // At the limit another photo is refused with the message; a picked one unmarks.
  auto extra = pickerTileAt(*g, 11);
  // Twelve photos fill positions 1 to 12, so 11 is a real photo not yet picked and would be the
  // tenth.
  platform::testing::tap(extra);
  EXPECT_FALSE(extra->selected());
  EXPECT_EQ(g->hintLabel()->text(), "9/9");
  EXPECT_TRUE(QZErrorDisplayView::isShowing());
  // Nothing here dismisses the message; it has to go away by itself.
  ASSERT_TRUE(platform::testing::runUntil([] { return !QZErrorDisplayView::isShowing(); }));
  // Position 10 was the last one picked. Unpicking it shows that the limit blocks new picks but
  // not removals, and brings the count to 8.
  auto picked = pickerTileAt(*g, 10);
  platform::testing::tap(picked);
  EXPECT_FALSE(picked->selected());
  EXPECT_EQ(g->hintLabel()->text(), "8/9");
  platform::testing::saveSnapshot(window, "grid-picked");

  std::vector<std::string> expected;
  // The camera holds position 0, so position p is assets()[p - 1]. Leaving out the unpicked 10
  // gives 3, 1, 2, 9, 5, 6, 7, 8, which differs from the grid's own order and so proves that
  // picking order is kept.
  for (unsigned p : order)
    if (p != 10) expected.push_back(g->assets()[p - 1]->url());
  g->done();
  // Read straight after done() with no turn of the run loop between, so a hand-back made inside
  // the call would fail here.
  EXPECT_TRUE(delegate->multiple.empty()) << "a turn later";
  ASSERT_TRUE(platform::testing::runUntil([&] { return !delegate->multiple.empty(); }));
  EXPECT_TRUE(delegate->multipleOnMain);
  EXPECT_EQ(delegate->willFinish, 1);
  ASSERT_EQ(delegate->multiple[0].size(), 8u);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(photostest::pickedURL(delegate->multiple[0][i]), expected[i]);
    EXPECT_EQ(delegate->multiple[0][i].mediaType(), platform::media::kAssetTypePhoto);
    EXPECT_TRUE(delegate->multiple[0][i].originalImage);
  }
  // done() also makes the current picks the committed ones, the state that cancel() goes back to.
  EXPECT_EQ(g->oldSelectedAssets().size(), 8u);
}

TEST_F(PhotoPickerTest, TheStripFollowsPicksAndCancelRestoresTheCommittedOne) {
  for (int i = 0; i < 6; ++i) addPhoto("Saved Photos", i);
  // Leaves out the minimum, to show that the done button needs a pick even when none is demanded.
  open(true, false);
  auto g = grid();
  EXPECT_FALSE(g->doneButton()->isEnabled()) << "no minimum: still one pick";
  for (unsigned p : {1u, 2u, 3u}) platform::testing::tap(pickerTileAt(*g, p));
  auto strip = g->previewThumbnails();
  ASSERT_EQ(strip.size(), 3u);
  // Thumbnails start at 5 and follow every 55 points: 5, 60, 115.
  EXPECT_DOUBLE_EQ(strip[0]->frame().x(), 5);
  EXPECT_DOUBLE_EQ(strip[2]->frame().x(), 115);
  EXPECT_DOUBLE_EQ(strip[0]->frame().y(), 23);
  // Copied as a number before the tap, because the thumbnail itself moves when the one before it
  // goes.
  const double third = strip[2]->frame().x();

  // Tapping the second thumbnail unpicks it: the third moves left, the tile unmarks.
  platform::testing::tap(strip[1]);
  auto after = g->previewThumbnails();
  ASSERT_EQ(after.size(), 2u);
  // The third thumbnail takes the second's place, 115 - 55 = 60.
  EXPECT_DOUBLE_EQ(after[1]->frame().x(), third - 55);
  EXPECT_FALSE(pickerTileAt(*g, 2)->selected());
  EXPECT_EQ(g->hintLabel()->text(), "2/9");

  // Commit two, change things, cancel: the two come back in their order.
  g->done();
  ASSERT_TRUE(platform::testing::runUntil([&] { return delegate->multiple.size() == 1; }));
  std::vector<std::string> committed;
  // Keeps the URLs as strings, so the later comparison does not hang on asset objects the grid may
  // change.
  for (auto& a : g->oldSelectedAssets()) committed.push_back(a->url());
  // One committed pick is removed and two others added, so both the number and the members differ
  // from what cancel() must bring back.
  platform::testing::tap(g->previewThumbnails()[0]);
  platform::testing::tap(pickerTileAt(*g, 4));
  platform::testing::tap(pickerTileAt(*g, 5));
  g->cancel();
  EXPECT_EQ(delegate->cancels, 1);
  auto restored = g->previewThumbnails();
  ASSERT_EQ(restored.size(), 2u);
  // Comparing place by place checks the order as well as the members.
  EXPECT_EQ(restored[0]->assetURL, committed[0]);
  EXPECT_EQ(restored[1]->assetURL, committed[1]);
  EXPECT_DOUBLE_EQ(restored[0]->frame().x(), 5);
  EXPECT_DOUBLE_EQ(restored[1]->frame().x(), 60);
  ASSERT_EQ(g->selectedAssets().size(), 2u);
  EXPECT_EQ(g->selectedAssets()[0]->url(), committed[0]);
}

// Of the three URLs one is in another album, one is in the album shown and one names no photo at
// all. Just the middle one may become a pick, and the others must not leave gaps in the strip.
TEST_F(PhotoPickerTest, PreselectionOutsideTheAlbumSelectsNothing) {
  std::string inside = addPhoto("Saved Photos", 1);
  addPhoto("Saved Photos", 2);
  std::string outside = addPhoto("Trip", 3);
  // Set before open(), which passes the list to the picker.
  preselection = {urlOf(outside), urlOf(inside), "platform-asset://asset/asset.PNG?id=NONE&ext=PNG"};
  open(true, false);
  auto g = grid();
  ASSERT_EQ(g->selectedAssets().size(), 1u);
  EXPECT_EQ(g->selectedAssets()[0]->url(), urlOf(inside));
  EXPECT_EQ(g->previewThumbnails().size(), 1u);
  // Photo 2 is newer and takes position 1, so the preselected photo 1 stands at position 2.
  EXPECT_TRUE(pickerTileAt(*g, 2)->selected());
  // No tile was tapped: a preselected photo alone is enough for done() to hand back.
  g->done();
  ASSERT_TRUE(platform::testing::runUntil([&] { return !delegate->multiple.empty(); }));
  ASSERT_EQ(delegate->multiple[0].size(), 1u);
  EXPECT_EQ(photostest::pickedURL(delegate->multiple[0][0]), urlOf(inside));
}

TEST_F(PhotoPickerTest, SinglePickIsOneRecordAtOnceAndTheTileStaysDark) {
  // Larger than the others so that a reduced picture can be told from the file's own, and newer
  // than photo 0 so that it stands at position 1.
  std::string path = addPhoto("Saved Photos", 1, 800, 600);
  addPhoto("Saved Photos", 0);
  open(false);
  auto g = grid();
  EXPECT_TRUE(g->view()->viewWithTag(QZAssetCollectionViewController::kBottomBarTag)->isHidden());
  auto tile = pickerTileAt(*g, 1);
  // The last image comparison needs a thumbnail; against a null one it would pass without any
  // darkening.
  ASSERT_TRUE(platform::testing::runUntil([&] { return tile->thumbnail() != nullptr; }));
  platform::testing::tap(tile);
  // No wait after the tap: in single selection the record is handed back before the tap returns,
  // unlike the list from done().
  ASSERT_EQ(delegate->single.size(), 1u);
  EXPECT_EQ(photostest::pickedURL(delegate->single[0]), urlOf(path));
  ASSERT_TRUE(delegate->single[0].originalImage);
  // The file is 800 pixels wide, so 640 shows that a reduced picture was handed over.
  EXPECT_EQ(delegate->single[0].originalImage->pixelWidth(), 640) << "the full-screen picture";
  EXPECT_FALSE(tile->selected()) << "no mark in single selection";
  EXPECT_NE(tile->imageView()->image(), tile->thumbnail()) << "darkened while handed back";
  EXPECT_TRUE(delegate->multiple.empty());
}

TEST_F(PhotoPickerTest, ACameraPhotoJoinsThePicks) {
  for (int i = 0; i < 3; ++i) addPhoto("Saved Photos", i);
  open(true, false);
  auto g = grid();
  platform::testing::tap(pickerTileAt(*g, 2));
  std::vector<uint32_t> pixels(64 * 48, 0xFF336699);
  // Calls the camera's callback directly with a made-up picture, so no camera screen is needed.
  g->imagePickerControllerDidFinishPickingImage(platform::ui::Image::imageWithPixels(64, 48, pixels));
  // done() is not called here; the new photo sets off the hand-back by itself, with the earlier
  // pick ahead of it.
  ASSERT_TRUE(platform::testing::runUntil([&] { return !delegate->multiple.empty(); }));
  ASSERT_EQ(delegate->multiple[0].size(), 2u) << "the earlier pick and the new photo";
  // The seeded files are PNGs, so a JPG URL has to be that of the new photo.
  EXPECT_NE(photostest::pickedURL(delegate->multiple[0][1]).find("asset.JPG"), std::string::npos);
  EXPECT_TRUE(platform::testing::runUntil([&] { return !platform::ui::ProgressHud::hudForView(g->view()); }));

  // With single selection only the new photo goes back.
  window->setHidden(true);
  // A new recorder starts with empty lists, so the first half's hand-back cannot satisfy the
  // checks below. It must be in place before open() passes it on.
  delegate = std::make_shared<photostest::RecordingPickerDelegate>();
  open(false);
  grid()->imagePickerControllerDidFinishPickingImage(platform::ui::Image::imageWithPixels(64, 48, pixels));
  ASSERT_TRUE(platform::testing::runUntil([&] { return !delegate->single.empty(); }));
  EXPECT_NE(photostest::pickedURL(delegate->single[0]).find("asset.JPG"), std::string::npos);
  EXPECT_TRUE(delegate->multiple.empty());
}

TEST_F(PhotoPickerTest, ADelegateThatTakesNoPicksGetsNothing) {
  for (int i = 0; i < 3; ++i) addPhoto("Saved Photos", i);
  delegate->answersFinish = false;
  open();
  platform::testing::tap(pickerTileAt(*grid(), 1));
  grid()->done();
  // Other tests wait until a list arrives, but here none should, so a fixed time has to pass.
  // Checking right after done() would prove nothing, as the list comes a turn later anyway.
  platform::testing::runFor(0.2);
  // The notice that picking is about to finish still goes out; refusing the picks stops just the
  // hand-back.
  EXPECT_EQ(delegate->willFinish, 1);
  EXPECT_TRUE(delegate->multiple.empty());
}
