// The last photo of the library offered on a card when the plus board opens,
// its preview in the photo browser's picker bars, and the send from there.
#include "ChatFixture.h"

#include "lorvist_common/net/MessageShareTextOrImageDataModel.h"
#include "media/Vistaroll.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressHud.h"
#include "platform/core/UserDefaults.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace chat {
namespace {

// Follows a recent photo from the library to a sent message. A test writes an image into the saved
// photos album with a chosen age, opens the chat, which looks at the library, and then opens the
// plus board, where the card appears. Pressing the card pushes a one-photo preview, and its send
// button adds a picture record that names the library asset. The order matters: the photo must
// exist before the chat opens, and the board must open before the card can show. The first two
// tests check the address parsing and size texts by themselves.
TEST(ChatLastPhotoParts, QueryParametersOfALibraryAddress) {
  using Map = std::map<std::string, std::string>;
  struct Case {
    const char* url;
    Map params;
  } cases[] = {
      {"platform-asset://asset/asset.JPG?id=7A1B&ext=JPG", {{"id", "7A1B"}, {"ext", "JPG"}}},
      {"platform-asset://asset/asset.JPG", {}},
      {"x?flag&a=1=2&=empty", {{"a", "1"}, {"", "empty"}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(JXChatViewController::translateURLParamToDictionary(c.url), c.params) << c.url;
}

// A unit is left only when the number exceeds 1024, so 1024 itself stays in bytes. 328704 / 1024
// gives exactly 321KB, and one and a half megabytes are rounded up to 2MB. Terabytes are the last
// unit, so larger sizes just grow to 5120TB, and a negative size reads as zero.
TEST(ChatLastPhotoParts, SizesInTheLargestUnitWithoutDecimals) {
  struct Case {
    long long bytes;
    const char* text;
  } cases[] = {{0, "0bytes"}, {1024, "1024bytes"}, {328704, "321KB"}, {1536 * 1024, "2MB"},
               {5LL << 40, "5TB"}, {5LL << 50, "5120TB"}, {-3, "0bytes"}};
  for (const auto& c : cases) EXPECT_EQ(Vistaroll::imageSizeText(c.bytes), c.text) << c.bytes;
}

class ChatLastPhotoTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    library = platform::path::append(appHome(), "seeded-photos");
    saved = platform::path::append(library, platform::media::kSavedPhotosAlbumName);
    // The album's folder must exist before the library is seeded and before any photo is written
    // into it.
    ASSERT_TRUE(platform::FileManager::createDirectoryAtPath(saved));
    platform::testing::seedPhotoLibrary(library);
  }
  // A photo of the library taken `secondsAgo` seconds ago.
  std::string takePhoto(const std::string& name, double secondsAgo) {
    const std::string path = platform::path::append(saved, name);
    auto image = platform::ui::Image::imageWithColorSize(platform::ui::Color::colorWithRedGreenBlueAlpha(0.8, 0.3, 0.2, 1),
                                                         {800, 600}, 1);
    EXPECT_TRUE(platform::ui::writePNG(image, path));
    // The photo's age is the file's last write time, so this has to follow the writing of the
    // image, which would set the time to now. Fractions of a second survive the conversion, which
    // the cases around sixty seconds depend on.
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() -
                  std::chrono::duration_cast<std::filesystem::file_time_type::duration>(std::chrono::duration<double>(secondsAgo)));
    return path;
  }
  // The chat opened and its look at the library over.
  void openChat() {
    g = storedGroupOfThree();
    open(g);
    platform::testing::runFor(0.3);
  }
  void openBoard() {
    // The click only starts the board's opening; the run loop then gets time to finish it before a
    // test looks at the card.
    chat->addBtnClick();
    platform::testing::runFor(0.4);
  }
  std::shared_ptr<GroupDataModel> g;
  std::string library, saved;
};

// The offer has two flags: one says that a fresh photo was found, the other that the card is on
// screen. Finding the photo sets only the first, and opening the board sets the second.
TEST_F(ChatLastPhotoTest, APhotoOfTheLastMinuteIsOfferedOnceWhenTheBoardOpens) {
  takePhoto("IMG_0001.png", 30);
  openChat();
  ASSERT_TRUE(runUntil([&] { return !chat->photos().empty(); }));
  EXPECT_TRUE(chat->bShouldShowViewLastPhoto());
  EXPECT_FALSE(chat->bShowingViewLastPhoto()) << "only the plus board shows it";
  openBoard();
  ASSERT_TRUE(chat->bShowingViewLastPhoto());
  auto card = chat->viewLastPhoto();
  const double W = platform::ui::Screen::mainScreen().bounds().size.width;
  EXPECT_DOUBLE_EQ(card->frame().origin.x + card->frame().size.width, W - 4);
  // The toolbar's frame is in its own parent's coordinates and the card's is in those of the
  // chat's view, so one is converted before the card's bottom edge is compared with the bar's top.
  const auto bar = chat->toolbarImageView()->superview()->convertRectToView(chat->toolbarImageView()->frame(), chat->view().get());
  EXPECT_DOUBLE_EQ(card->frame().origin.y + card->frame().size.height, bar.origin.y);
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "last_photo_card").empty());

  // Ten seconds later it goes, and the photo is remembered.
  ASSERT_TRUE(runUntil([&] { return !chat->bShowingViewLastPhoto() && card->alpha() == 0; }, 12));
  // The address of the offered photo is kept in the user defaults, outside the chat object. That
  // is why a chat opened later finds the same photo but does not offer it.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults()->stringForKey(JXChatViewController::kMostRecentPhotoKey),
            std::optional<std::string>(chat->photos().front().url));
  EXPECT_FALSE(chat->bShouldShowViewLastPhoto());
  // Not offered again, in this chat or another.
  chat->hideInputBoard();
  openBoard();
  EXPECT_FALSE(chat->bShowingViewLastPhoto());
  nav->popViewControllerAnimated(false);
  openChat();
  ASSERT_TRUE(runUntil([&] { return !chat->photos().empty(); }));
  // The photo is still young enough to be listed, as the wait above shows, so it is the remembered
  // address and not its age that stops the offer.
  EXPECT_FALSE(chat->bShouldShowViewLastPhoto());
}

TEST_F(ChatLastPhotoTest, OnlyPhotosOfTheLastSixtySecondsCount) {
  struct Case {
    // The edge lies a little past sixty: 60.4 seconds still counts and 61.5 does not.
    double secondsAgo;
    bool offered;
  } cases[] = {{61.5, false}, {60.4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsAgo);
    // The album is emptied before each case, so that only the photo with the age under test can be
    // found.
    for (const auto& name : platform::FileManager::contentsOfDirectoryAtPath(saved).value_or(std::vector<std::string>{}))
      platform::FileManager::removeItemAtPath(platform::path::append(saved, name));
    takePhoto("IMG_0002.png", c.secondsAgo);
    // The first case has no chat yet; later ones leave the old chat so that a new one looks at the
    // library afresh.
    if (chat) nav->popViewControllerAnimated(false);
    openChat();
    // A fixed wait, because the case that expects no photo has no event to wait for.
    platform::testing::runFor(0.5);
    EXPECT_EQ(!chat->photos().empty(), c.offered);
  }
}

TEST_F(ChatLastPhotoTest, TheCardOpensTheOnePhotoPreviewWhoseSendNamesTheAsset) {
  takePhoto("IMG_0003.png", 5);
  openChat();
  ASSERT_TRUE(runUntil([&] { return !chat->photos().empty(); }));
  openBoard();
  ASSERT_TRUE(chat->bShowingViewLastPhoto());
  chat->buttonLastPhotoPressed();
  platform::testing::runFor(0.5);
  auto browser = chat->mwbrowser();
  ASSERT_TRUE(browser);
  ASSERT_EQ(nav->topViewController(), browser);
  EXPECT_TRUE(browser->bSinlgePhotoMode);
  // One photo, already chosen: the send button can show a count of 1 at once, and the selection
  // button is made fully transparent.
  EXPECT_EQ(browser->selections, std::vector<bool>{true});
  ASSERT_TRUE(browser->selectedButton());
  EXPECT_EQ(browser->selectedButton()->alpha(), 0);
  EXPECT_EQ(browser->buttonSendSum()->titleForState(platform::ui::kControlStateNormal), std::optional<std::string>("1"));
  EXPECT_FALSE(browser->buttonSendSum()->isHidden());
  EXPECT_TRUE(browser->buttonImageCheckbox()->isSelected()) << "the original starts on";
  // The size is worked out later than the preview appears, so the label is read only once no size
  // is pending.
  ASSERT_TRUE(runUntil([&] { return browser->pendingSizes() == 0; }));
  EXPECT_EQ(browser->labelImageSize()->text().rfind("原图 (", 0), 0u) << browser->labelImageSize()->text();
  EXPECT_FALSE(platform::testing::saveSnapshot(window, "last_photo_preview").empty());
  // The toggle only tells the chat.
  browser->buttonCheckboxPressed();
  EXPECT_FALSE(chat->bSendOriginal());
  EXPECT_EQ(browser->labelImageSize()->text(), "原图");

  const size_t before = chat->recordsList().size();
  browser->buttonSendPresssed();
  // The record is not there as soon as the button is pressed, so the test runs the loop until the
  // list has grown by one.
  ASSERT_TRUE(runUntil([&] { return chat->recordsList().size() == before + 1; }));
  auto record = chat->recordsList().back();
  EXPECT_EQ(record->msgType(), RecordDataModel::kPicture);
  ASSERT_TRUE(record->param());
  auto asset = std::dynamic_pointer_cast<MessageShareTextOrImageDataModel>(record->param()->paramObject());
  ASSERT_TRUE(asset);
  // The asset's name and extension are the id and ext parameters of the photo's address: one
  // ending in "?id=7A1B&ext=JPG" would give "7A1B" and "JPG".
  const auto query = JXChatViewController::translateURLParamToDictionary(chat->photos().front().url);
  EXPECT_EQ(asset->name(), std::optional<std::string>(query.at("id")));
  EXPECT_EQ(asset->ext(), std::optional<std::string>(query.at("ext")));
  ASSERT_TRUE(runUntil([&] { return nav->topViewController() == chat; }));
}

TEST_F(ChatLastPhotoTest, ThePreviewSelectsAtMostNine) {
  openChat();
  std::vector<platform::media::Photo> photos;
  auto browser = Vistaroll::initWithDelegate(std::weak_ptr<VistarollDelegate>());
  browser->displaySelectionButtons = true;
  browser->selections = std::vector<bool>(10, true);
  // Nine of the ten flags stay set, which is the limit, so the tap below asks for a tenth. Both
  // the button and the flag must stay off.
  browser->selections[9] = false;
  nav->pushViewControllerAnimated(browser, false);
  window->layoutIfNeeded();
  ASSERT_TRUE(browser->selectedButton());
  EXPECT_FALSE(browser->selectedButton()->isSelected());
  browser->selectedButtonTapped();
  EXPECT_FALSE(browser->selectedButton()->isSelected()) << "a tenth is refused";
  EXPECT_FALSE(browser->selections[9]);
  // Without a selection the send does nothing.
  browser->selections.assign(10, false);
  browser->buttonSendPresssed();
  EXPECT_TRUE(platform::ui::ProgressHud::allHudsForView(browser->view()).empty());
}

}  // namespace
}  // namespace chat
