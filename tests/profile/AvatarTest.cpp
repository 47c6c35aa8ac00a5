// The avatar pipeline and screen: which photos are reduced, when the tiny
// file is cut, working-file names that must stay in the temporary folder,
// the upload that reaches the left menu even after the screen was left,
// and a failed upload.
#include "ProfileFixture.h"

#include "auth/QZAvatarSettingViewController.h"
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZUtility.h"
#include "module/QZLeftMenuTitleView.h"
#include "dazarur_common/Classes/Views/QZAnimationAvatarView.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/media/CameraSource.h"
#include "platform/ui/Image.h"
#include "support/Snapshot.h"

namespace {

using platform::testing::runFor;
using platform::testing::runUntil;
using platform::ui::Image;

// A plain one-coloured picture; in these tests just its width and height decide what the pipeline
// does with it.
std::shared_ptr<Image> photo(double w, double h) {
  return Image::imageWithColorSize(platform::ui::Color(0.2, 0.5, 0.9), {w, h}, 1);
}

class AvatarTest : public ProfileTest {
 protected:
  // The current user is set before the screen is created, because the name label and the
  // working-file names are expected to come from it. The empty root screen beneath gives goBack()
  // somewhere to land.
  std::shared_ptr<QZAvatarSettingViewController> openAvatarScreen(const std::string& userId = kMe) {
    auto me = QZUser::init();
    me->userId = userId;
    me->screenName = "林晓明";
    QZManagerContext::globalManagerContext().userManager().setCurrentUser(me);
    show(platform::ui::ViewController::init());
    return push(QZAvatarSettingViewController::init());
  }
  // A pick as the picker reports it; with `present` the picker is on screen
  // first and gone after. What the pick left right away: the pending
  // reduction and the banner.
  struct Picked {
    // Read straight after the picker's callback, so it tells whether that one call started a
    // reduction.
    bool reducing = false;
    std::string banner;
  };
  // Drives the pipeline through its picker callback, not through taps in the picker. With
  // `present` false the run loop is not turned at all here, so what the caller sees next was done
  // synchronously.
  Picked pick(const std::shared_ptr<QZAvatarPipeline>& pipeline, const std::shared_ptr<Image>& image, bool present = true) {
    std::shared_ptr<platform::media::ImagePickerController> picker;
    if (present) {
      pipeline->presentImagePickerController(false);
      runFor(0.6);
      picker = std::dynamic_pointer_cast<platform::media::ImagePickerController>(nav_->presentedViewController());
    }
    // Covers both `present` == false and a presented screen that is no image picker; the callback
    // takes a reference, so some picker object has to exist.
    if (!picker) picker = platform::media::ImagePickerController::init();
    platform::media::PickerInfo info;
    info.editedImage = image;
    pipeline->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, info);
    // Both values are read before the run loop turns again. Later the reduction may have ended and
    // another banner may have replaced the first.
    Picked out{pipeline->hasAvatarCompressionTask(), bannerText()};
    // Waits for the picker to leave, so that a following pick starts with nothing presented.
    if (present) runUntil([&] { return nav_->presentedViewController() == nullptr; }, 2);
    return out;
  }
  static std::string temporaryFolder() {
    return QZUtility::defaultUtility()
        ->searchDirectoryInDomainMaskNeedCreate(QZAvatarPipeline::kTemporaryDirectory, QZUtility::kCachesArea, true)
        .value_or("");
  }
  // The count grows through the whole test, so tests with several picks compare it with a value
  // taken before the pick.
  size_t uploads() const { return requests("account/update_profile_image.json"); }
};

TEST_F(AvatarTest, OnlyPhotosAbove240AreReducedAndOnlyPhotosAboveTheAvatarSizeGetATinyFile) {
  // The avatar size is asked from the code, so the cases at d and d.width + 1 stay on the border
  // if the default changes.
  const auto d = QZImageSize::defaultUserAvatarSize()->size();
  struct Case {
    double w, h;
    // One side over the limit is enough: 241x10 is reduced although its height is 10, and (d.width
    // + 1)x5 gets a tiny file. Sizes exactly on a limit do not count as above it, so 240x240 is
    // not reduced and a photo of exactly d has no tiny file.
    bool optimised, tiny;
  } cases[] = {
      {240, 240, false, true}, {241, 10, true, true}, {d.width, d.height, false, false}, {20, 20, false, false},
      {d.width + 1, 5, false, true},
  };
  auto screen = openAvatarScreen();
  for (const auto& c : cases) {
    // The notification view is shared by the cases. Emptying it makes sure that the "OPTIMIZING"
    // text read below belongs to this pick.
    QZNotificationView::defaultMessageNotificationView()->setMessage("");
    const size_t before = uploads();
    const Picked picked = pick(screen->pipeline(), photo(c.w, c.h));
    EXPECT_EQ(picked.reducing, c.optimised) << c.w << "x" << c.h;
    if (c.optimised) EXPECT_EQ(picked.banner, text("OPTIMIZING"));
    // The count must pass `before`, since earlier cases have uploaded too, and the reduction must
    // have ended, so that the files checked below are the finished ones.
    ASSERT_TRUE(runUntil([&] { return uploads() > before && !screen->pipeline()->hasAvatarCompressionTask(); }, 5))
        << c.w << "x" << c.h;
    const auto path = screen->avatarPath();
    ASSERT_TRUE(path);
    EXPECT_EQ(platform::path::parent(*path), temporaryFolder());
    EXPECT_TRUE(platform::FileManager::fileExistsAtPath(*path));
    // The tiny file lies beside the avatar file under the same name plus "_tiny".
    EXPECT_EQ(platform::FileManager::fileExistsAtPath(*path + "_tiny"), c.tiny) << c.w << "x" << c.h;
    // Without a tiny file the small avatar is the avatar file's picture.
    ASSERT_TRUE(screen->getTinyAvatar());
    if (!c.tiny) {
      // A photo that was not reduced keeps its width: for 20x20, min(20, 240) gives 20.
      EXPECT_EQ(screen->getTinyAvatar()->size().width, std::min<double>(c.w, 240));
    }
    // The result is deliberately not checked; the wait just lets this case's work settle before
    // the next pick.
    runUntil([&] { return screen->generatedImage() != nullptr; }, 2);
    runFor(0.2);
  }
}

TEST_F(AvatarTest, AnotherPickDeletesTheFirstPairAndNamesTheNextAnew) {
  // The file names carry the clock's seconds, so a clock that stands still makes them predictable.
  useManualClock(platform::Date(1800000000.0));
  auto screen = openAvatarScreen();
  pick(screen->pipeline(), photo(100, 100), false);
  const auto first = screen->avatarPath();
  ASSERT_TRUE(first);
  EXPECT_EQ(platform::path::lastComponent(*first), "p01_1800000000_avatar");
  // Five seconds on, the name changes from 1800000000 to 1800000005. With the same second both
  // picks would share one name, and the deletion of the first file could not be seen.
  advance(5);
  pick(screen->pipeline(), photo(100, 100), false);
  const auto second = screen->avatarPath();
  ASSERT_TRUE(second);
  EXPECT_EQ(platform::path::lastComponent(*second), "p01_1800000005_avatar");
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*first));
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*first + "_tiny"));
}

TEST_F(AvatarTest, AUserIdThatIsNoSafeFileNameFailsToGenerateAndUploadsNothing) {
  struct Case {
    // The id becomes part of a file name, so separators, ".." and a NUL byte are refused. The NUL
    // case passes its length 3, because a std::string built from the bare literal would stop at
    // the NUL and hold just "x".
    std::string id;
    bool ok;
  } cases[] = {{"../../escape", false}, {"a/b", false}, {"..", false}, {std::string("x\0y", 3), false}, {"p01", true}};
  for (const auto& c : cases) {
    QZNotificationView::defaultMessageNotificationView()->setMessage("");
    auto screen = openAvatarScreen(c.id);
    const size_t before = uploads();
    const Picked picked = pick(screen->pipeline(), photo(60, 60), false);
    // One comparison covers both directions: "a/b" must show the failure banner, and "p01" must
    // not.
    EXPECT_EQ(picked.banner == text("GENERATE_AVATAR_DID_FAIL"), !c.ok) << c.id;
    EXPECT_EQ(screen->avatarPath().has_value(), c.ok) << c.id;
    if (!c.ok) EXPECT_EQ(uploads(), before) << c.id;
  }
}

TEST_F(AvatarTest, APickedAvatarReachesTheLeftMenuAlsoAfterTheScreenWasLeft) {
  // The menu exists before the upload and is not touched by the test afterwards, so its new
  // picture can come only from its own reaction to the changed user.
  auto menu = QZLeftMenuTitleView::initWithFrame({0, 0, 260, 130});
  auto screen = openAvatarScreen();
  EXPECT_EQ(screen->title(), "头像");
  EXPECT_EQ(screen->uploadAvatarButton()->titleForState(platform::ui::kControlStateNormal), std::optional<std::string>("上传照片"));
  EXPECT_EQ(screen->nameLabel()->text(), "林晓明");
  platform::testing::saveSnapshot(window_, "avatar_screen");
  // Holds the answer back for half a second, which leaves time to go back while the upload is
  // under way.
  profileRoutes_->setDelay("account/update_profile_image.json", 0.5);
  // At 300 wide the photo is above 240, so this pick takes the longer way through the reduction
  // before the upload.
  pick(screen->pipeline(), photo(300, 200));
  ASSERT_TRUE(runUntil([&] { return uploads() > 0; }, 5));
  nav_->goBack();  // the user leaves before the answer
  // The weak pointer watches the screen after the test has dropped its own reference. If a pending
  // callback kept the screen, it would not expire.
  std::weak_ptr<QZAvatarSettingViewController> weak = screen;
  screen.reset();
  auto& users = QZManagerContext::globalManagerContext().userManager();
  // The screen is gone by now, so the new address is read from the user manager, which must have
  // taken it from the late answer.
  ASSERT_TRUE(runUntil([&] { return users.currentUser() && users.currentUser()->profileImageUrl; }, 5));
  const std::string url = *users.currentUser()->profileImageUrl;
  EXPECT_NE(url.find("avatar-p01-1"), std::string::npos);
  EXPECT_EQ(menu->avatarView()->avatarImageURL(), std::optional<std::string>(url));
  // The key is asked after the address has changed, so it belongs to the updated user, and the new
  // picture must be on disk under it.
  auto key = users.currentUser()->getAvatarCacheKey();
  ASSERT_TRUE(key);
  EXPECT_TRUE(runUntil([&] { return QZCache::sharedCache()->avatarForCacheKeyFromDisk(*key, true) != nullptr; }, 3));
  runUntil([&] { return weak.expired(); }, 2);
  EXPECT_TRUE(weak.expired());  // the answer let go of the screen
}

TEST_F(AvatarTest, AnUploadAnswerThatIsNoUserSaysItFailed) {
  auto screen = openAvatarScreen();
  // These bodies are sent with status 200, so the failure has to be found in the body: wrong
  // container, no id, an id of the wrong type, a cut text, a bare string and null.
  for (const char* body : {"[]", "{}", R"({"id":["p01"]})", R"({"id":"p01","profile_image_url":"ht)", "\"p01\"", "null"}) {
    QZNotificationView::defaultMessageNotificationView()->dismiss();  // the next banner is a new one
    // Without this wait the check below could pass on the banner left by the previous body.
    ASSERT_TRUE(runUntil([&] { return bannerText().empty(); }, 3));
    profileRoutes_->overrideAnswer("account/update_profile_image.json", body, 200);
    pick(screen->pipeline(), photo(60, 60));
    ASSERT_TRUE(runUntil([&] { return bannerText() == text("UPDATE_USER_AVATAR_DID_FAIL"); }, 5)) << body;
    // The user was created without a picture address, so an unset one shows that nothing was taken
    // from the bad answer.
    EXPECT_FALSE(QZManagerContext::globalManagerContext().userManager().currentUser()->profileImageUrl) << body;
  }
}

TEST_F(AvatarTest, AFailedUploadSaysSoAndAPendingReductionBlocksTheButton) {
  auto screen = openAvatarScreen();
  profileRoutes_->overrideAnswer("account/update_profile_image.json", "{\"message\":\"busy\"}", 500);
  pick(screen->pipeline(), photo(60, 60));
  ASSERT_TRUE(runUntil([&] { return bannerText() == text("UPDATE_USER_AVATAR_DID_FAIL"); }, 5));
  EXPECT_FALSE(QZManagerContext::globalManagerContext().userManager().currentUser()->profileImageUrl);

  // The sheet: albums, the camera when there is one, cancel last.
  screen->uploadAvatar();
  auto sheet = screen->pipeline()->actionSheet();
  ASSERT_TRUE(sheet);
  const bool camera = platform::media::CameraSource::isAvailable();
  // With a camera there are three buttons and cancel has index 2; without one there are two and
  // cancel has index 1. Asking the platform lets the test run on machines of both kinds.
  EXPECT_EQ(sheet->numberOfButtons(), camera ? 3 : 2);
  EXPECT_EQ(sheet->cancelButtonIndex(), camera ? 2 : 1);
  sheet->tapButtonAtIndex(sheet->cancelButtonIndex());
  runFor(0.3);

  // Sets the flag by hand instead of starting a real reduction, so the blocked state lasts as long
  // as the test needs it.
  screen->pipeline()->setHasAvatarCompressionTask(true);
  auto previous = screen->pipeline()->actionSheet();
  screen->uploadAvatar();
  // Compares the sheet objects themselves: a second sheet with the same buttons would still be a
  // different pointer.
  EXPECT_EQ(screen->pipeline()->actionSheet(), previous);  // no new sheet
}

}  // namespace
