// The editor's pictures: sizes and the JPEG rule, writing on the editor's
// own queue, a stored draft's pictures reloaded in identifier order, the
// preview's deletions, the video size texts and the action bar.
#include "PostFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "feed/screens/QZPostActionMenuView.h"
#include "feed/screens/QZPostPhotoPreviewController.h"
#include "media/QZVideoPlayerController.h"
#include "media/QZImagePostPreviewView.h"
#include "media/QZVideoPlayerManager.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/media/CameraSource.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/Movie.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Snapshot.h"
#include "support/MainLoopWatch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

namespace post {
namespace {

using platform::ui::Image;

class PostAttachmentsTest : public PostTest {};

TEST_F(PostAttachmentsTest, PicturesAreRedrawnForEightHundredBySixHundredAndKeptUnderTheJpegRule) {
  // The shared box scaling fits the picture's longer side to the box's, so a
  // tall picture is redrawn to 800 high.
  struct Case {
    int w, h;
    int outW, outH;
  };
  const Case cases[] = {{4000, 3000, 800, 600}, {700, 900, 622, 800}, {640, 480, 640, 480}, {801, 100, 800, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const std::string path = appHome() + "/p-" + std::to_string(c.w);
    ASSERT_TRUE(PostViewController::writePictureFile(picture(c.w, c.h), path));
    auto back = Image::imageWithContentsOfFile(path);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->size().width, c.outW, 1);
    EXPECT_NEAR(back->size().height, c.outH, 1);
  }
  // 200 KB exactly stays at quality 1; above it the picture is encoded again.
  EXPECT_FALSE(PostViewController::isCompressed(platform::Data::fromString(std::string(200 * 1024, 'x'))));
  EXPECT_FALSE(PostViewController::isCompressed(platform::Data::fromString(std::string(201 * 1024 - 1, 'x'))));
  EXPECT_TRUE(PostViewController::isCompressed(platform::Data::fromString(std::string(205 * 1024, 'x'))));
  // A noisy 800 × 600 picture is well over 200 KB at quality 1: its file is the 0.75 one.
  std::vector<uint32_t> noise(800 * 600);
  uint32_t seed = 7;
  for (auto& p : noise) p = 0xFF000000u | ((seed = seed * 1103515245u + 12345u) >> 8);
  auto noisy = Image::imageWithPixels(800, 600, noise);
  const auto full = platform::ui::JPEGRepresentation(noisy, 1.0), reduced = platform::ui::JPEGRepresentation(noisy, 0.75);
  ASSERT_TRUE(full && reduced && PostViewController::isCompressed(*full));
  ASSERT_TRUE(PostViewController::writePictureFile(noisy, appHome() + "/noisy"));
  EXPECT_EQ(platform::FileManager::attributesOfItemAtPath(appHome() + "/noisy")->size, reduced->length());
}

TEST_F(PostAttachmentsTest, PicturesAreWrittenOnTheEditorsQueueAndDeletingCancelsWaitingWrites) {
  auto editor = openEditor(QZDraft::kNewStatus);
  std::vector<std::shared_ptr<Image>> big;
  for (int i = 0; i < 4; ++i) big.push_back(picture(4000, 3000, 0xFF000000u + i));
  module_entry::MainLoopWatch watch;
  for (auto& p : big) editor->savePickedImage(p);
  // The paths are given out at once, the files come later off the main thread.
  ASSERT_EQ(editor->pickedImageCachePath().size(), 4u);
  runFor(0.3);
  EXPECT_TRUE(watch.longestTurnWithin(20));
  editor->waitForPictureWrites();
  for (const auto& p : editor->pickedImageCachePath()) EXPECT_TRUE(platform::FileManager::fileExistsAtPath(p)) << p;

  // Writes still waiting are cancelled and nothing is left behind.
  for (int i = 0; i < 6; ++i) editor->savePickedImage(picture(4000, 3000));
  auto paths = editor->pickedImageCachePath();
  editor->removeLocalCachedPickImage();
  EXPECT_TRUE(editor->pickedImageCachePath().empty());
  editor->waitForPictureWrites();
  for (const auto& p : paths) EXPECT_FALSE(platform::FileManager::fileExistsAtPath(p)) << p;
}

TEST_F(PostAttachmentsTest, AStoredDraftsPicturesGetTheirPathsInIdentifierOrder) {
  const std::vector<std::string> ids = {libraryPicture(100, 50), libraryPicture(200, 50), libraryPicture(300, 50),
                                        "platform-asset://gone"};
  auto editor = PostViewController::init();
  editor->setPickedImage(ids);
  // The paths exist at once, one per identifier, in order.
  ASSERT_EQ(editor->pickedImageCachePath().size(), 4u);
  auto d = QZDraft::initWithType(QZDraft::kNewStatus);
  d->saved = true;
  editor->setDraft(d);
  nav->presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(editor), false, nullptr);
  ASSERT_TRUE(runUntil([&] { return editor->selectedImagesAssetUrl().size() == 3; }, 10));
  editor->waitForPictureWrites();
  // The identifier the library does not know went with its path.
  ASSERT_EQ(editor->pickedImageCachePath().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(editor->selectedImagesAssetUrl()[i], ids[i]);
    auto written = Image::imageWithContentsOfFile(editor->pickedImageCachePath()[i]);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size().width, 100 * (i + 1));
  }
  EXPECT_FALSE(editor->imagePreviewView()->isHidden());
  EXPECT_EQ(editor->textView()->attachedView(), editor->imagePreviewView());
}

// A stored draft of nine large photographs, reopened as the drafts list
// reopens one, then sent: no turn of either decodes them all, every picture
// shows in its own place once decoded, and the post carries the nine whole
// and in order.
TEST_F(PostAttachmentsTest, ANineLargePictureDraftOpensAndSendsWithoutAStall) {
  constexpr int kCount = 9;
  auto baseOf = [](int i) { return std::array<int, 3>{30 + i * 24, 220 - i * 22, 60 + (i % 3) * 60}; };
  std::vector<std::string> ids;
  for (int i = 0; i < kCount; ++i) {
    // Grain around one colour: photographs cost their decoder much more than
    // one flat colour does.
    const auto base = baseOf(i);
    std::vector<uint32_t> px(1800 * 3200);
    uint32_t seed = 11u + static_cast<uint32_t>(i);
    for (auto& p : px) {
      seed = seed * 1103515245u + 12345u;
      const int n = static_cast<int>((seed >> 16) % 33) - 16;
      auto c = [&](int v) { return static_cast<uint32_t>(std::clamp(v + n, 0, 255)); };
      p = 0xFF000000u | (c(base[0]) << 16) | (c(base[1]) << 8) | c(base[2]);
    }
    std::optional<std::string> id;
    bool done = false;
    platform::media::PhotoLibrary::shared()->writeImageToSavedPhotosAlbum(
        Image::imageWithPixels(1800, 3200, std::move(px)), [&](std::optional<std::string> url, std::optional<platform::Error>) {
          id = url;
          done = true;
        });
    ASSERT_TRUE(runUntil([&] { return done; }, 20));
    ASSERT_TRUE(id);
    ids.push_back(*id);
  }
  // The mean colour tells the pictures apart whatever size they come in.
  auto meanOf = [](const std::shared_ptr<Image>& image) {
    std::array<double, 3> sum{};
    for (int y = 0; y < image->pixelHeight(); y += 7)
      for (int x = 0; x < image->pixelWidth(); x += 7) {
        uint8_t rgba[4];
        image->rgbaAt(x, y, rgba);
        for (int k = 0; k < 3; ++k) sum[k] += rgba[k];
      }
    const double n = std::ceil(image->pixelHeight() / 7.0) * std::ceil(image->pixelWidth() / 7.0);
    return std::array<int, 3>{static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
  };
  auto isPicture = [&](const std::shared_ptr<Image>& image, int i) {
    if (!image) return false;
    const auto mean = meanOf(image), base = baseOf(i);
    for (int k = 0; k < 3; ++k)
      if (std::abs(mean[k] - base[k]) > 8) return false;
    return true;
  };

  module_entry::MainLoopWatch opening;
  auto editor = PostViewController::init();
  editor->setPickedImage(ids);
  auto d = QZDraft::initWithType(QZDraft::kNewStatus);
  d->saved = true;
  editor->setDraft(d);
  nav->presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(editor), false, nullptr);
  auto tile = [&](int i) {
    return std::dynamic_pointer_cast<platform::ui::ImageView>(
        editor->imagePreviewView()->viewWithTag(QZImagePostPreviewView::kImageTagBase + i));
  };
  ASSERT_TRUE(runUntil(
      [&] {
        for (int i = 0; i < kCount; ++i)
          if (!tile(i) || !tile(i)->image()) return false;
        return true;
      },
      30));
  editor->waitForPictureWrites();
  runFor(0.2);
  opening.stop();
  EXPECT_TRUE(opening.longestTurnWithin(20));
  ASSERT_EQ(editor->selectedImagesAssetUrl(), ids);
  const auto paths = editor->pickedImageCachePath();
  ASSERT_EQ(paths.size(), static_cast<size_t>(kCount));
  std::vector<std::pair<int, int>> sizes;
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(isPicture(tile(i)->image(), i));
    auto written = Image::imageWithContentsOfFile(paths[i]);
    ASSERT_TRUE(isPicture(written, i));
    sizes.emplace_back(written->pixelWidth(), written->pixelHeight());
  }

  const std::string text = "九张照片的草稿";
  editor->textView()->setText(text);
  module_entry::MainLoopWatch sending;
  editor->send();
  ASSERT_TRUE(runUntil([&] { return serverStatusesWithText(text) == 1; }, 60));
  runFor(0.2);
  sending.stop();
  EXPECT_TRUE(sending.longestTurnWithin(20));
  const Value data = microblog_->dataSet();
  const Value* pictures = nullptr;
  for (const auto& s : data["statuses"])
    if (s.value("text", "") == text) pictures = platform::find(s, "pictures");
  ASSERT_TRUE(pictures && pictures->is_array());
  ASSERT_EQ(pictures->size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    const std::string fileId = (*pictures)[static_cast<size_t>(i)].value("fileId", "");
    auto bytes = platform::Data::fromBase64(data["uploads"][fileId]["content"].get<std::string>());
    ASSERT_TRUE(bytes);
    auto uploaded = Image::imageWithData(*bytes);
    ASSERT_TRUE(isPicture(uploaded, i));
    EXPECT_EQ(std::make_pair(uploaded->pixelWidth(), uploaded->pixelHeight()), sizes[static_cast<size_t>(i)]);
  }
}

TEST_F(PostAttachmentsTest, ThePreviewDeletesPagesAndReportsWhatIsLeft) {
  struct Result : QZPostPhotoPreviewDelegate {
    int calls = 0;
    bool done = false;
    UserInfo info;
    void postPhotoPreviewDoneUserInfo(QZPostPhotoPreviewController&, bool d, const UserInfo& i) override {
      ++calls;
      done = d;
      info = i;
    }
  };
  auto result = std::make_shared<Result>();
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    paths.push_back(appHome() + "/page" + std::to_string(i));
    const uint32_t colours[3] = {0xFFE04040u, 0xFF40E040u, 0xFF4040E0u};
    ASSERT_TRUE(PostViewController::writePictureFile(picture(300, 200, colours[i]), paths.back()));
  }
  auto preview = QZPostPhotoPreviewController::init();
  preview->delegate = result;
  preview->setCachedImageURLs(paths);
  preview->setCachedAssetURLs({"a0", "a1", "a2"});
  preview->currentIndex = 2;
  nav->presentViewControllerAnimatedCompletion(preview, false, nullptr);
  runFor(0.2);
  const size_t layers = preview->view()->layer()->sublayers().size();
  // What the window shows: the toolbar's trash between 取消 and 完成, and
  // the page of the picture at the current index.
  auto shown = [&](platform::ui::Rect area, auto&& wanted) {
    platform::ui::View::runLayoutPass();
    auto picture = platform::ui::snapshotView(window, 1);
    int n = 0;
    for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y)
      for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
        uint8_t c[4];
        picture->rgbaAt(x, y, c);
        if (wanted(c)) ++n;
      }
    return n;
  };
  auto light = [](const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
  EXPECT_GT(shown(platform::ui::Rect{140, 518, 40, 40}, light), 40) << "no trash between 取消 and 完成";
  // The last page of three: the new last page shows.
  preview->deletePhoto();
  EXPECT_EQ(preview->currentIndex, 1u);
  EXPECT_EQ(preview->cachedAssetURLs(), (std::vector<std::string>{"a0", "a1"}));
  preview->currentIndex = 0;
  preview->deletePhoto();
  EXPECT_EQ(preview->currentIndex, 0u);
  EXPECT_EQ(preview->cachedImageURLs(), (std::vector<std::string>{paths[1]}));
  runFor(1.0);  // the throw-away animations end and their layers go
  EXPECT_FALSE(preview->transitionLayer());
  // Both, also the first one's, cut short by the second delete: a page left
  // behind would hold the preview (its animation's delegate) for good.
  EXPECT_EQ(preview->view()->layer()->sublayers().size(), layers);
  auto green = [](const uint8_t* c) { return c[1] > 180 && c[0] < 120 && c[2] < 120; };
  EXPECT_GT(shown(platform::ui::Rect{110, 200, 100, 100}, green), 5000) << "the page left is not shown";
  EXPECT_EQ(result->calls, 0);
  preview->deletePhoto();  // the only one left: done with two empty lists
  EXPECT_EQ(result->calls, 1);
  EXPECT_TRUE(result->done);
  EXPECT_TRUE(result->info.cachedImageURLs.empty() && result->info.cachedAssetURLs.empty());
}

TEST_F(PostAttachmentsTest, ThePreviewsResultThinsTheEditorsPictures) {
  auto editor = openEditor(QZDraft::kNewStatus);
  std::vector<platform::media::PickerInfo> picks;
  for (int i = 0; i < 3; ++i) {
    platform::media::PickerInfo p;
    p.info[platform::media::kPickerReferenceURL] = libraryPicture(100 + i, 100);
    p.originalImage = picture(100 + i, 100);
    picks.push_back(p);
  }
  editor->handelImages(picks);
  editor->waitForPictureWrites();
  auto paths = editor->pickedImageCachePath();
  auto ids = editor->selectedImagesAssetUrl();
  ASSERT_EQ(paths.size(), 3u);
  editor->handlePreviewResult({ids[0], ids[2]}, {paths[0], paths[2]});
  editor->waitForPictureWrites();
  EXPECT_EQ(editor->selectedImagesAssetUrl(), (std::vector<std::string>{ids[0], ids[2]}));
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(paths[1]));
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(paths[2]));
  editor->handlePreviewResult({}, {});
  editor->waitForPictureWrites();
  EXPECT_TRUE(editor->selectedImagesAssetUrl().empty());
  EXPECT_TRUE(editor->imagePreviewView()->isHidden());
  EXPECT_FALSE(editor->actionMenuView()->menuButtonItemAtIndex(QZPostActionMenuView::kPictures)->isSelected());
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(paths[0]));
}

TEST_F(PostAttachmentsTest, VideoSizesAndTheTenthCameraPicture) {
  EXPECT_EQ(PostViewController::videoSizeText(1048575), "1023KB");
  EXPECT_EQ(PostViewController::videoSizeText(1572864), "1.50MB");
  EXPECT_EQ(PostViewController::videoSizeText(0), "0KB");
  platform::media::CameraSource::setAvailable(true);
  auto editor = openEditor(QZDraft::kNewStatus);
  for (int i = 0; i < 9; ++i) editor->savePickedImage(picture(10, 10));
  editor->showPhotoActionOptions();
  auto sheet = editor->currentSheet();
  ASSERT_TRUE(sheet);
  int camera = -1;
  for (int i = 0; i < sheet->numberOfButtons(); ++i)
    if (sheet->buttonTitleAtIndex(i) == "拍照") camera = i;
  ASSERT_GE(camera, 0);
  sheet->tapButtonAtIndex(camera);
  EXPECT_FALSE(nav->presentedViewController()->presentedViewController());  // nothing opened
  EXPECT_TRUE(QZErrorDisplayView::isShowing());
}

// A camera picture goes to the saved photos, joins the identifiers and the
// strip under the text, and gets its file off the main thread.
TEST_F(PostAttachmentsTest, ACameraPictureJoinsTheStripWithItsFile) {
  platform::media::CameraSource::setAvailable(true);
  platform::media::CameraSource::setFrames({picture(4000, 3000)});
  auto editor = openEditor(QZDraft::kNewStatus);
  editor->showImagePicker(true);
  ASSERT_TRUE(runUntil([&] { return editor->presentedViewController() != nullptr; }, 5));
  auto camera = std::dynamic_pointer_cast<platform::media::ImagePickerController>(editor->presentedViewController());
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->sourceType(), platform::media::ImagePickerSourceType::Camera);
  runFor(0.6);  // the camera slides in before a picture can be taken
  module_entry::MainLoopWatch watch;
  ASSERT_TRUE(platform::testing::simulateTakePhoto(*camera));
  ASSERT_TRUE(runUntil([&] { return editor->selectedImagesAssetUrl().size() == 1; }, 10));
  editor->waitForPictureWrites();
  EXPECT_TRUE(watch.longestTurnWithin(20));
  ASSERT_EQ(editor->pickedImageCachePath().size(), 1u);
  auto written = Image::imageWithContentsOfFile(editor->pickedImageCachePath()[0]);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->size().width, 800);
  EXPECT_EQ(editor->textView()->attachedView(), editor->imagePreviewView());
  EXPECT_FALSE(editor->imagePreviewView()->isHidden());
  EXPECT_TRUE(runUntil([&] { return !editor->presentedViewController(); }, 5));
  platform::media::CameraSource::setFrames({});
}

TEST_F(PostAttachmentsTest, TheBarSpreadsItsVisibleButtonsAndTheVideoHintStopsForGood) {
  auto bar = QZPostActionMenuView::initWithFrame({0, 0, 320, 44});
  bar->layoutIfNeeded();
  ASSERT_EQ(bar->menuItems().size(), 6u);
  const int tags[] = {100, 101, 105, 102, 103, 104};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar->menuItems()[i]->tag(), tags[i]);
  // A forward's bar: three buttons in three equal slots.
  for (unsigned i : {0u, 1u, 2u}) bar->menuButtonItemHiddenAtIndex(true, i);
  const unsigned layouts = bar->layoutCount();
  bar->menuButtonItemHiddenAtIndex(true, 0);  // already hidden: no new layout
  EXPECT_EQ(bar->layoutCount(), layouts);
  for (unsigned k = 0; k < 3; ++k)
    EXPECT_NEAR(bar->menuItems()[3 + k]->center().x, 320.0 / 3 * k + 320.0 / 6, 0.5);
  // Two buttons share a centred band 200 wide.
  bar->menuButtonItemHiddenAtIndex(true, 5);
  EXPECT_NEAR(bar->menuItems()[3]->center().x, 60 + 50, 0.5);
  EXPECT_NEAR(bar->menuItems()[4]->center().x, 60 + 150, 0.5);
  EXPECT_EQ(bar->menuButtonItemAtIndex(6), nullptr);

  // A tap on the location button only flips its look.
  auto restored = QZPostActionMenuView::initWithFrame({0, 0, 320, 44});
  restored->menuButtonItemAction(*restored->menuItems()[0]);
  EXPECT_TRUE(restored->menuItems()[0]->isSelected());

  restored->startVedioAnimation();
  EXPECT_TRUE(restored->isLocationAnimating());
  restored->explicitlyStopVedioAnimation();
  EXPECT_FALSE(restored->isLocationAnimating());
  auto again = QZPostActionMenuView::initWithFrame({0, 0, 320, 44});
  again->startVedioAnimation();
  EXPECT_FALSE(again->isLocationAnimating());
  auto stored = QZSession::globalSession()->getPropertyForKeyFromMemoryCache(std::string(QZPostActionMenuView::kVideoHintKey), false);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, Value(false));
}

}  // namespace
}  // namespace post

namespace post {
namespace {

TEST_F(PostAttachmentsTest, PicturesAndAVideoExcludeEachOther) {
  auto editor = openEditor(QZDraft::kNewStatus);
  auto bar = editor->actionMenuView();
  editor->savePickedImage(picture(100, 100));
  bar->menuButtonItemAction(*bar->menuButtonItemAtIndex(QZPostActionMenuView::kVideo));
  runFor(0.2);
  EXPECT_FALSE(nav->presentedViewController()->presentedViewController());  // no recorder
  EXPECT_FALSE(bar->menuButtonItemAtIndex(QZPostActionMenuView::kVideo)->isSelected());
  editor->removeLocalCachedPickImage();

  // A recorded clip: the picture sheet offers nothing but "取消".
  const std::string clip = appHome() + "/clip.mp4";
  ASSERT_TRUE(platform::Data::fromString(std::string(1572864, 'v')).writeToFileAtomically(clip));
  editor->videoCaptureFinishedFilePath(true, clip);
  EXPECT_EQ(editor->videoPath(), clip);
  EXPECT_EQ(editor->videoSize(), "1.50MB");
  EXPECT_TRUE(bar->menuButtonItemAtIndex(QZPostActionMenuView::kVideo)->isSelected());
  editor->showPhotoActionOptions();
  ASSERT_TRUE(editor->currentSheet());
  EXPECT_EQ(editor->currentSheet()->numberOfButtons(), 1);
  EXPECT_EQ(editor->currentSheet()->buttonTitleAtIndex(0), "取消");
  editor->currentSheet()->tapButtonAtIndex(0);
  // Deleting the clip of a new post deletes its file.
  editor->deleteButtonClicked();
  EXPECT_FALSE(editor->videoPath());
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(clip));

  // A cancelled recording leaves no video and no file.
  ASSERT_TRUE(platform::Data::fromString("v").writeToFileAtomically(clip));
  editor->videoCaptureFinishedFilePath(false, clip);
  EXPECT_FALSE(editor->videoPath());
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(clip));
}

// The cover plays the clip on the video page; the clip's end closes the
// page, and so does its back button, whose second end report leaves the
// editor alone.
TEST_F(PostAttachmentsTest, TheVideoCoverPlaysTheClipUntilItEndsOrTheBackButton) {
  const std::string clip = appHome() + "/cover.mp4";
  auto writer = platform::media::av::AssetWriter::initWithPath(clip);
  ASSERT_TRUE(writer->addVideoInput({64, 48, 100000, 10, 0}));
  ASSERT_TRUE(writer->startWriting());
  for (int i = 0; i < 8; ++i)
    writer->appendVideoFrame(*picture(64, 48, 0xFF2040C0u), platform::media::av::MediaTime::withSeconds(i / 10.0));
  writer->finishWriting();
  ASSERT_EQ(writer->status(), platform::media::av::WriterStatus::Completed);

  auto editor = openEditor(QZDraft::kNewStatus);
  EXPECT_TRUE(editor->implementsVideoThumbnailDidTapped()) << "the cover takes taps";
  editor->videoThumbnailDidTapped();
  EXPECT_FALSE(editor->presentedViewController()) << "no clip, no page";
  editor->takeVideo();  // the recorder hands back the clip
  runFor(0.5);
  editor->videoCaptureFinishedFilePath(true, clip);
  runFor(0.5);
  ASSERT_FALSE(editor->presentedViewController());
  // The video card shows at once, whole, inside the text view's frame.
  platform::ui::View::runLayoutPass();
  auto card = editor->imagePreviewView();
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->isHidden());
  EXPECT_EQ(card->frame().height(), 112);
  const auto cardInWindow = card->convertRectToView(card->bounds(), nullptr);
  const auto textInWindow = editor->textView()->convertRectToView(editor->textView()->bounds(), nullptr);
  EXPECT_GE(cardInWindow.minY(), textInWindow.minY());
  EXPECT_LE(cardInWindow.maxY(), textInWindow.maxY()) << "the card is cut off by the text view";
  const auto page = [&] { return std::dynamic_pointer_cast<QZVideoPlayerController>(editor->presentedViewController()); };

  editor->videoThumbnailDidTapped();
  ASSERT_TRUE(page());
  EXPECT_EQ(page()->localFileURL(), clip);
  EXPECT_EQ(page()->delegate().lock(), editor);
  ASSERT_TRUE(runUntil([&] { return QZVideoPlayerManager::sharedInstance()->isPlaying(); }, 3));
  ASSERT_TRUE(runUntil([&] { return !editor->presentedViewController(); }, 6)) << "the end closes the page";

  editor->videoThumbnailDidTapped();
  ASSERT_TRUE(runUntil([&] { return QZVideoPlayerManager::sharedInstance()->isPlaying(); }, 3));
  // The clip starts before the page has slid in; the back button is for a shown page.
  ASSERT_TRUE(runUntil([&] { return !editor->isTransitioning(); }, 3));
  page()->backToPreView();
  runFor(0.6);
  EXPECT_FALSE(editor->presentedViewController());
  EXPECT_FALSE(QZVideoPlayerManager::sharedInstance()->isPlaying());
  EXPECT_FALSE(editorGone()) << "the second report does not close the editor";
  EXPECT_EQ(editor->videoPath(), clip);
}

}  // namespace
}  // namespace post
