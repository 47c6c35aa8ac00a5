// Picking photos for the page: fitted PNGs in Documents, paths in picking order.
#include "DevicePluginFixture.h"

#include "platform/core/FileManager.h"
#include "platform/core/Regex.h"
#include "platform/device/Device.h"
#include "platform/media/AlbumPickerController.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Image.h"
#include "plugins/CameraCDVPlugin.h"
#include "sdk/Application.h"

using namespace deviceplugins;
using platform::Value;
using platform::media::AlbumPickerController;
using platform::web::CommandStatus;

namespace {

// Each test starts with a photo library seeded on disk and the plugin attached. openPicker then
// sends the page's own command and waits until the picker is presented. Tests tap on that picker
// and read what the plugin sends back from the delegate, by callback id. Work may finish later on
// the run loop, so results are awaited with runUntil before they are checked.
class PhotoPickingTest : public DevicePluginTest {
 protected:
  void SetUp() override {
    DevicePluginTest::SetUp();
    library = appHome() + "/seeded-library";
    // The four colours are 0xAARRGGBB and differ from each other, so a saved file can be traced to
    // its source by one pixel. The shapes differ too: a square, a wide and a tall picture, so that
    // fitting has to scale each one differently.
    addPhoto("Saved Photos", "a.png", 100, 100, 0xFFFF0000u);
    addPhoto("Saved Photos", "b.png", 700, 400, 0xFF00FF00u);
    addPhoto("Saved Photos", "c.png", 200, 800, 0xFF0000FFu);
    addPhoto("Holiday", "d.png", 10, 10, 0xFF000000u);
    // The picture files have to be on disk before the folder is handed over as the library.
    platform::testing::seedPhotoLibrary(library);
    platform::FileManager::createDirectoryAtPath(sdk::Application::getDocumentDicPath());
    attach(plugin);
  }
  void addPhoto(const std::string& album, const std::string& name, int w, int h, uint32_t colour) {
    platform::FileManager::createDirectoryAtPath(library + "/" + album);
    // The cast comes before the multiplication, so the pixel count is worked out in size_t and not
    // in int.
    auto image = platform::ui::Image::imageWithPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour));
    // A failed ASSERT here returns from this helper only; SetUp carries on and the test still
    // runs.
    ASSERT_TRUE(platform::ui::writePNG(image, library + "/" + album + "/" + name));
  }
  // Returns null when no picker shows up, so callers assert on the result. The wait uses EXPECT
  // because gtest's ASSERT macros can't be used in a function that returns a value.
  std::shared_ptr<AlbumPickerController> openPicker(const std::string& id = "pick") {
    call(*plugin, "getPhotoFromPhotolibrary", Value::array(), id);
    EXPECT_TRUE(platform::testing::runUntil([&] { return presented<AlbumPickerController>() != nullptr; }));
    settle();
    return presented<AlbumPickerController>();
  }
  std::string library;
  std::shared_ptr<CameraCDVPlugin> plugin = std::make_shared<CameraCDVPlugin>();
};

TEST_F(PhotoPickingTest, ThreePicksAnswerThreePathsInPickingOrder) {
  auto picker = openPicker();
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->currentGroup());
  EXPECT_EQ(picker->currentGroup()->type, platform::media::kAssetsGroupSavedPhotos) << "opens on the saved photos";
  EXPECT_TRUE(picker->selectedAssets().empty());
  ASSERT_EQ(picker->currentAssets().size(), 3u);
  EXPECT_FALSE(picker->cancelButton()->isHidden());
  // Row 2 is the blue c.png, row 0 the red a.png and row 1 the green b.png. Picking them out of
  // grid order tells picking order apart from album order.
  ASSERT_TRUE(picker->tapItemAtIndex(2));
  ASSERT_TRUE(picker->tapItemAtIndex(0));
  ASSERT_TRUE(picker->tapItemAtIndex(1));
  picker->tapDone();

  // The first read mostly gives the variable its type. The predicate below assigns it again on
  // each round, so after the wait it holds the answers that ended it.
  auto answers = delegate->answersFor("pick");
  ASSERT_TRUE(platform::testing::runUntil([&] { return !(answers = delegate->answersFor("pick")).empty(); }));
  // All three paths travel in one answer, as an array, and not in one answer per photo.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, CommandStatus::OK);
  EXPECT_FALSE(answers[0].successAnswer) << "this plugin answers through the delegate's send operation";
  const Value& paths = answers[0].message;
  ASSERT_TRUE(paths.is_array());
  ASSERT_EQ(paths.size(), 3u);
  // The folder path is escaped because it may hold characters with a meaning in a pattern, such as
  // a dot. The file name must be an upper-case UUID, so the names of the library's files don't
  // carry over.
  auto name = platform::text::Regex::make(platform::text::Regex::escapedPattern(sdk::Application::getDocumentDicPath()) +
                                    "/[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png");
  ASSERT_TRUE(name);
  // Blue, red, green: the order of the taps 2, 0, 1.
  std::vector<uint32_t> colours = {0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u};
  for (size_t i = 0; i < 3; ++i) {
    std::string path = paths[i].get<std::string>();
    EXPECT_TRUE(name->matchesWhole(path)) << path;
    auto saved = platform::ui::Image::imageWithContentsOfFile(path);
    ASSERT_TRUE(saved) << path;
    // Every source ends up 350 by 400 whatever its shape, the rest of the canvas being left
    // transparent.
    EXPECT_EQ(saved->pixelWidth(), 350);
    EXPECT_EQ(saved->pixelHeight(), 400);
    uint8_t centre[4];
    // The centre lies inside the picture for all three shapes. At half size b.png covers rows 100
    // to 300, c.png at half size covers columns 125 to 225, and a.png is drawn 350 by 350.
    saved->rgbaAt(175, 200, centre);
    EXPECT_EQ(centre[3], 255);
    // rgbaAt fills the bytes in the order red, green, blue, alpha. They are packed again as
    // 0xAARRGGBB to compare with the seeded colours; alpha is put in as 0xFF since the line above
    // has checked it.
    EXPECT_EQ((uint32_t{0xFF} << 24) | (uint32_t{centre[0]} << 16) | (uint32_t{centre[1]} << 8) | centre[2], colours[i]);
  }
  // After a successful answer the picker goes away by itself; the write failure test below shows
  // the opposite case.
  EXPECT_TRUE(platform::testing::runUntil([&] { return container->presentedViewController() == nullptr; }));
}

TEST_F(PhotoPickingTest, ASquareIsSavedWithTransparentBandsAboveAndBelow) {
  auto square = platform::ui::Image::imageWithPixels(100, 100, std::vector<uint32_t>(100 * 100, 0xFFFF0000u));
  // The scale is the smaller of 350/100 = 3.5 and 400/100 = 4, so the square is drawn 350 by 350
  // and centred.
  auto fitted = CameraCDVPlugin::imageByScalingToSizeImg({350, 400}, square);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->pixelWidth(), 350);
  EXPECT_EQ(fitted->pixelHeight(), 400);
  auto alphaAt = [&](int x, int y) {
    uint8_t p[4];
    fitted->rgbaAt(x, y, p);
    return p[3];
  };
  // Drawn 350 high: bands of 25 above and below.
  EXPECT_EQ(alphaAt(175, 0), 0);
  // The samples stand two pixels either side of the edges at rows 25 and 375, so smoothing along
  // an edge doesn't decide the result.
  EXPECT_EQ(alphaAt(175, 23), 0);
  EXPECT_EQ(alphaAt(175, 27), 255);
  // Column 2 is already opaque: the picture spans the full width and has no side bands.
  EXPECT_EQ(alphaAt(2, 200), 255);
  EXPECT_EQ(alphaAt(175, 372), 255);
  EXPECT_EQ(alphaAt(175, 377), 0);
  // A tall picture gets its bands left and right.
  auto tall = CameraCDVPlugin::imageByScalingToSizeImg(
      {350, 400}, platform::ui::Image::imageWithPixels(100, 400, std::vector<uint32_t>(100 * 400, 0xFF000000u)));
  uint8_t p[4];
  // For 100 by 400 the smaller scale is 400/400 = 1, so the picture stays 100 wide and covers
  // columns 125 to 225. Column 10 is in the left band and column 175 in the middle of the picture.
  tall->rgbaAt(10, 200, p);
  EXPECT_EQ(p[3], 0);
  tall->rgbaAt(175, 200, p);
  EXPECT_EQ(p[3], 255);
  // No picture at all (a video): a fully transparent image.
  auto empty = CameraCDVPlugin::imageByScalingToSizeImg({350, 400}, nullptr);
  // A null source still gives an image object, so a caller has something to write out for an item
  // without a picture.
  ASSERT_TRUE(empty);
  empty->rgbaAt(175, 200, p);
  EXPECT_EQ(p[3], 0);
}

TEST_F(PhotoPickingTest, TheOpenAlbumsTitleIsTheOneItsScreensShow) {
  auto picker = openPicker();
  ASSERT_TRUE(picker);
  // Collects the text of every label directly under the picker's view. Comparing with a list of
  // one also proves that no second label is left over when another album opens.
  auto title = [&] {
    std::vector<std::string> texts;
    for (const auto& v : picker->view()->subviews())
      if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(v)) texts.push_back(label->text());
    return texts;
  };
  // The saved photos album is shown under this title and not under its folder name "Saved Photos";
  // an album such as Holiday keeps its own name.
  EXPECT_EQ(title(), std::vector<std::string>{"相机胶卷"});
  for (const auto& group : picker->groups())
    if (group.name == "Holiday") picker->openGroup(group);
  EXPECT_EQ(title(), std::vector<std::string>{"Holiday"});
}

TEST_F(PhotoPickingTest, ATapOnAnItemOfTheGridPicksItAndASecondUnpicksIt) {
  auto picker = openPicker();
  ASSERT_TRUE(picker);
  std::shared_ptr<platform::ui::ScrollView> grid;
  for (const auto& v : picker->view()->subviews())
    if (auto g = std::dynamic_pointer_cast<platform::ui::ScrollView>(v)) grid = g;
  ASSERT_TRUE(grid);
  // The views are looked up again at each call, so the second tap lands on what the grid shows by
  // then, even if its views were made anew after the first.
  auto items = [&] {
    std::vector<std::shared_ptr<platform::ui::ImageView>> out;
    for (const auto& v : grid->subviews())
      if (auto i = std::dynamic_pointer_cast<platform::ui::ImageView>(v)) out.push_back(i);
    return out;
  };
  ASSERT_EQ(items().size(), 3u);
  platform::testing::tap(items()[1]);
  ASSERT_TRUE(platform::testing::runUntil([&] { return picker->selectedAssets().size() == 1; }));
  // The url identifies the photo, so the check doesn't depend on both lists holding the same
  // object.
  EXPECT_EQ(picker->selectedAssets()[0]->url(), picker->currentAssets()[1]->url());
  platform::testing::tap(items()[1]);
  ASSERT_TRUE(platform::testing::runUntil([&] { return picker->selectedAssets().empty(); }));
}

TEST_F(PhotoPickingTest, CancelAnswersNothingAndALaterCallTakesOverTheCallback) {
  auto picker = openPicker("first");
  ASSERT_TRUE(picker);
  picker->cancelButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_TRUE(platform::testing::runUntil([&] { return container->presentedViewController() == nullptr; }));
  settle();
  // Cancelling sends neither an error nor an empty list; the page's first call is simply left
  // without an answer.
  EXPECT_TRUE(delegate->answersFor("first").empty());

  picker = openPicker("second");
  ASSERT_TRUE(picker);
  // The pending id is read from the class and not from an instance. The second call has replaced
  // "first", which is why a later pick can only answer "second".
  EXPECT_EQ(CameraCDVPlugin::pendingCallbackId(), "second");
  picker->tapItemAtIndex(0);
  picker->tapDone();
  EXPECT_TRUE(platform::testing::runUntil([&] { return !delegate->answersFor("second").empty(); }));
  EXPECT_TRUE(delegate->answersFor("first").empty());
}

TEST_F(PhotoPickingTest, AWriteFailureAnswersFailedAndThePickerStays) {
  std::string documents = sdk::Application::getDocumentDicPath();
  // SetUp made Documents a folder. It has to go first so that a plain file can take its path,
  // after which no PNG can be created below it.
  platform::FileManager::removeItemAtPath(documents);
  ASSERT_TRUE(platform::Data::fromString("not a folder").writeToFileAtomically(documents));
  auto picker = openPicker();
  ASSERT_TRUE(picker);
  picker->tapItemAtIndex(0);
  picker->tapItemAtIndex(1);
  picker->tapDone();
  ASSERT_TRUE(platform::testing::runUntil([&] { return !delegate->answersFor("pick").empty(); }));
  auto answer = delegate->answersFor("pick")[0];
  // The status doesn't tell failure from success here. The page has to look at the message: an
  // array of paths when it worked, the text "Failed" when not.
  EXPECT_EQ(answer.status, CommandStatus::OK) << "kept as the page knows it: OK with a text";
  EXPECT_EQ(answer.message, "Failed");
  settle();
  // Still the very same picker, so the user can try again or cancel.
  EXPECT_EQ(presented<AlbumPickerController>(), picker);
}

TEST_F(PhotoPickingTest, OnATabletThePickerHasNoCancelButton) {
  // The facts are copied, changed in one field and put back, which keeps the other facts as they
  // were. This has to happen before the picker is opened.
  auto facts = platform::device::Device::currentDevice().facts();
  facts.userInterfaceIdiom = 1;
  platform::device::Device::currentDevice().setFacts(facts);
  auto picker = openPicker();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->cancelButton()->isHidden());
}

}  // namespace
