// Pictures into the chat from the album picker and the camera: fitted,
// compressed, sent in pick order as uploads, camera photos saved.
#include "ChatFixture.h"

#include <algorithm>

#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "media/PixvaneCache.h"
#include "media/PixvaneImageSource.h"
#include "media/PixvaneManager.h"
#include "media/QZImagePickerController.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/media/CameraSource.h"
#include "platform/media/ImagePickerController.h"
#include "platform/media/PhotoBrowser.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Interaction.h"
#include "support/MainLoopWatch.h"

namespace chat {
namespace {

std::shared_ptr<platform::ui::Image> chatPictureTestImage(double w, double h) {
  return platform::ui::Image::imageWithColorSize(platform::ui::Color::colorWithRedGreenBlueAlpha(0.2, 0.5, 0.8, 1),
                                                 {w, h}, 1);
}

TEST(ChatPictures, PicturesAreFittedInto640By1096) {
  struct Case {
    double w, h;
    double fittedW, fittedH;
  } cases[] = {{1280, 960, 640, 480}, {1000, 3000, 365, 1096}, {640, 1096, 640, 1096}, {20, 30, 20, 30}, {700, 100, 640, 91}};
  for (const auto& c : cases) {
    auto picture = JXChatViewController::preparePicture(chatPictureTestImage(c.w, c.h));
    ASSERT_TRUE(picture) << c.w << "x" << c.h;
    EXPECT_NEAR(picture->image->size().width, c.fittedW, 1) << c.w << "x" << c.h;
    EXPECT_NEAR(picture->image->size().height, c.fittedH, 1) << c.w << "x" << c.h;
    EXPECT_LE(std::max(picture->thumbnail->size().width, picture->thumbnail->size().height), 90.5);
    EXPECT_GT(picture->bytes, 0u);
  }
  EXPECT_FALSE(JXChatViewController::preparePicture(nullptr));
}

class ChatPictureTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    g = storedGroupOfThree();
    library = platform::path::append(appHome(), "seeded-photos");
    saved = platform::path::append(library, platform::media::kSavedPhotosAlbumName);
    ASSERT_TRUE(platform::FileManager::createDirectoryAtPath(saved));
    // Ten pictures whose widths tell them apart.
    for (int i = 0; i < 10; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "IMG_%04d.png", i + 1);
      ASSERT_TRUE(platform::ui::writePNG(chatPictureTestImage(100 + 10 * i, 60), platform::path::append(saved, name)));
    }
    platform::testing::seedPhotoLibrary(library);
    open(g);
  }
  void TearDown() override {
    platform::media::CameraSource::setFrames({});
    ChatTest::TearDown();
  }
  // Finished pictures only: the library writes each through a temporary file.
  size_t savedCount() {
    auto names = platform::FileManager::contentsOfDirectoryAtPath(saved).value_or(std::vector<std::string>{});
    return std::count_if(names.begin(), names.end(), platform::media::isLibraryPictureName);
  }
  // The width of the picture the server got for a sent message.
  int uploadedWidth(const std::shared_ptr<RecordDataModel>& record) {
    auto bytes = im->fileOf(record->msgId());
    if (!bytes) return -1;
    auto image = platform::ui::Image::imageWithData(ContactUtils::scrambleData(platform::Data::fromString(*bytes)));
    return image ? static_cast<int>(image->size().width) : -1;
  }
  std::vector<std::shared_ptr<RecordDataModel>> pictures() {
    std::vector<std::shared_ptr<RecordDataModel>> out;
    for (const auto& r : chat->recordsList())
      if (r->msgType() == RecordDataModel::kPicture) out.push_back(r);
    return out;
  }
  bool allAnswered() {
    for (const auto& r : chat->recordsList())
      if (r->msgRequestState() == RecordDataModel::kRequestInProgress) return false;
    return chat->picturesPending() == 0;
  }

  std::shared_ptr<GroupDataModel> g;
  std::string library, saved;
};

TEST_F(ChatPictureTest, NinePicturesFromTheAlbumGoInPickOrder) {
  chat->photoBtnClick();
  auto presented = std::dynamic_pointer_cast<QZNavigationController>(chat->presentedViewController());
  ASSERT_TRUE(presented);
  auto picker = std::dynamic_pointer_cast<QZImagePickerController>(presented->viewControllers().front());
  ASSERT_TRUE(picker);
  // It opens on the saved photos at once.
  auto grid = picker->assetCollectionViewController();
  ASSERT_TRUE(runUntil([&] {
    return presented->topViewController() == grid && grid->assets().size() == 10 && !chat->isTransitioning() &&
           !presented->isTransitioning();
  }));
  window->layoutIfNeeded();
  // Taps the tile of the i-th seeded picture ("IMG_000<i+1>.png").
  auto tapPicture = [&](size_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04zu.png", i + 1);
    size_t k = 0;
    while (k < grid->assets().size() && grid->assets()[k]->fileName() != name) ++k;
    ASSERT_LT(k, grid->assets().size()) << name;
    unsigned n = grid->numberOfColumns(), p = static_cast<unsigned>(k) + 1;  // the camera comes first
    auto path = platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(p / n), 0);
    grid->tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated(path, platform::ui::TableViewScrollPosition::Middle,
                                                                      false);
    grid->tableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<QZImagePickerAssetCell>(grid->tableView()->cellForRowAtIndexPath(path));
    ASSERT_TRUE(cell);
    platform::testing::tap(cell->assetAtIndex(p % n));
  };
  const std::vector<size_t> order = {8, 0, 3, 5, 1, 9, 2, 7, 4};
  for (size_t i : order) tapPicture(i);
  ASSERT_EQ(grid->selectedAssets().size(), 9u);
  // A tenth is refused.
  tapPicture(6);
  EXPECT_EQ(grid->selectedAssets().size(), 9u);
  module_entry::MainLoopWatch watch;
  grid->done();
  // The picks come a turn later, read off main.
  EXPECT_TRUE(runUntil([&] { return chat->isSendingImage() || !pictures().empty(); }));
  ASSERT_TRUE(runUntil([&] { return pictures().size() == 9 && allAnswered(); }, 60));
  EXPECT_TRUE(watch.longestTurnWithin(20));
  EXPECT_TRUE(runUntil([&] { return !chat->isSendingImage(); }, 5));
  const auto sent = pictures();
  for (size_t k = 0; k < order.size(); ++k) {
    EXPECT_EQ(sent[k]->msgRequestState(), RecordDataModel::kRequestDone) << k;
    EXPECT_EQ(sent[k]->content(), "[图片]");
    EXPECT_EQ(uploadedWidth(sent[k]), static_cast<int>(100 + 10 * order[k])) << k;
  }
  // Picked from the album: nothing is saved back.
  EXPECT_EQ(savedCount(), 10u);
}

TEST_F(ChatPictureTest, ACameraPhotoIsSentFittedAndSaved) {
  platform::media::CameraSource::setAvailable(true);
  platform::media::CameraSource::setFrames({chatPictureTestImage(1280, 960)});
  chat->cameraBtnClick();
  auto camera = std::dynamic_pointer_cast<platform::media::ImagePickerController>(chat->presentedViewController());
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->sourceType(), platform::media::ImagePickerSourceType::Camera);
  ASSERT_TRUE(platform::testing::simulateTakePhoto(*camera));
  ASSERT_TRUE(runUntil([&] { return pictures().size() == 1 && allAnswered(); }, 30));
  EXPECT_TRUE(runUntil([&] { return !chat->presentedViewController() && !chat->isSendingImage(); }, 5));
  auto record = pictures().front();
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_EQ(uploadedWidth(record), 640);
  EXPECT_TRUE(runUntil([&] { return savedCount() == 11; }, 10));

  // Opened in the browser, the sent picture comes back from the server at
  // its full size, not as its thumbnail.
  installPhotoBrowserLoader();
  int row = static_cast<int>(chat->bubbleArray().size()) - 1;
  while (row >= 0 && chat->bubbleArray()[static_cast<size_t>(row)]->record != record) --row;
  ASSERT_GE(row, 0);
  auto cell = std::dynamic_pointer_cast<BubbleTableViewCell>(chat->tableViewCellForRowAtIndexPath(
      *chat->bubbleTable(), platform::ui::IndexPath::indexPathForRowInSection(row, 0)));
  ASSERT_TRUE(cell);
  cell->bubbleBtnTapPressed();
  ASSERT_TRUE(chat->browser());
  auto shownWidth = [&] {
    auto page = chat->browser()->pageDisplayedAtIndex(chat->browser()->currentIndex());
    auto image = page ? page->photoImageView()->image() : nullptr;
    return image ? static_cast<int>(image->size().width * image->scale()) : 0;
  };
  EXPECT_TRUE(runUntil([&] { return shownWidth() == 640; }, 10)) << "shown " << shownWidth() << " wide";
  platform::media::PhotoBrowser::setDefaultPhotoLoader(nullptr);
}

// A text and a picture that failed, both resent at once: one send goes at
// a time, and the poll brings the text's copy (the conversation read back
// from the store) while the picture is still on its way. Once its
// answer came, every row shows its message sent, the picture drawn from
// its cache, in the order the store gives them.
TEST_F(ChatPictureTest, TwoResendsInFlightEndSentAndInTheStoresOrder) {
  const int port = im->server().port();
  im->stop();
  chat->contentView()->setText("先发的一条");
  chat->sendBtnClick();
  auto text = chat->recordsList().back();
  platform::media::CameraSource::setAvailable(true);
  platform::media::CameraSource::setFrames({chatPictureTestImage(1280, 960)});
  chat->cameraBtnClick();
  auto camera = std::dynamic_pointer_cast<platform::media::ImagePickerController>(chat->presentedViewController());
  ASSERT_TRUE(camera);
  ASSERT_TRUE(platform::testing::simulateTakePhoto(*camera));
  ASSERT_TRUE(runUntil([&] { return pictures().size() == 1 && allAnswered(); }, 30));
  // The camera gone, the chat on screen again listens for the poll.
  ASSERT_TRUE(runUntil([&] { return !chat->presentedViewController() && !chat->isSendingImage(); }, 5));
  auto picture = pictures().front();
  ASSERT_EQ(text->msgRequestState(), RecordDataModel::kRequestFailed);
  ASSERT_EQ(picture->msgRequestState(), RecordDataModel::kRequestFailed);
  settle();

  // The server back where it was (the pictures are cached under its address).
  const Value data = im->dataSet();
  im = std::make_unique<FakeImServer>(data);
  ASSERT_TRUE(im->start(port));
  waitPastTheLastPoll();
  im->holdAnswers("/rxLite/convers/send.action");
  chat->resendRecord(text);
  chat->resendRecord(picture);
  ASSERT_TRUE(runUntil([&] { return im->heldAnswers() == 1; }, 20));
  pollChat();
  im->releaseAnswers();
  ASSERT_TRUE(runUntil([&] { return text->msgRequestState() != RecordDataModel::kRequestInProgress &&
                                    picture->msgRequestState() != RecordDataModel::kRequestInProgress; }, 40));
  settle();
  ASSERT_EQ(picture->msgRequestState(), RecordDataModel::kRequestDone);
  ASSERT_TRUE(im->fileOf(picture->msgId()));
  std::vector<std::string> stored;
  for (const auto& r : dao()->queryRecordWithGroupIdToUserIdPublicIdPageCount("g1", std::nullopt, std::nullopt, 0, 100))
    stored.insert(stored.begin(), r->msgId());
  EXPECT_EQ(rowIds(), stored);
  for (const auto& row : chat->bubbleArray()) {
    EXPECT_EQ(row->record->msgRequestState(), RecordDataModel::kRequestDone) << row->record->msgId();
    if (row->record->msgType() != RecordDataModel::kPicture) continue;
    EXPECT_EQ(row->record->msgId(), picture->msgId());
    const auto thumbnail = row->record->thumbnailPictureUrl();
    ASSERT_TRUE(thumbnail);
    bool cached = false;
    PixvaneManager::sharedManager()->imageCache()->queryDiskCacheForKeyDone(
        *thumbnail, [&](PixvaneCache::ImagePtr image, ImageCacheType) { cached = image != nullptr; });
    EXPECT_TRUE(runUntil([&] { return cached; }, 5)) << "the picture's row has nothing to draw";
  }
}

// A picture message with nothing in either cache fails at once instead of going out empty.
TEST_F(ChatPictureTest, APictureWithoutBytesFailsAtOnce) {
  auto record = chat->textRecordWithContent("[图片]");
  record->setMsgType(RecordDataModel::kPicture);
  chat->sendWithRecord(record);
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestFailed);
  platform::testing::drainMainQueue();
  auto stored = dao()->queryRecordWithGroupIdToUserIdPublicIdPageCount("g1", std::nullopt, std::nullopt, 0, 100);
  bool kept = false;
  for (const auto& r : stored) kept |= r->msgId() == record->msgId() && r->msgRequestState() == RecordDataModel::kRequestFailed;
  EXPECT_TRUE(kept);
  EXPECT_EQ(im->fileOf(record->msgId()), std::nullopt);
}

}  // namespace
}  // namespace chat
