// The confirmation page inside the system picker and the status bar of the
// system pickers: either button closes the whole picker, with or without a
// delegate that answers; only the camera hides the bar.
#include "media/QZPicturePickedPreviewViewController.h"
#include "media/UIImagePickerController_Addition.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>

namespace {

// Presents system pickers on a root controller in a visible window and checks how they close and
// what they do to the status bar. The recording delegate counts confirm and cancel calls, and the
// fixture gives each test its own root and window. One test pushes the confirmation page onto a
// picker and taps its toolbar buttons. The other compares the shared application's status bar
// while a library picker and then a camera picker are up, and after each has gone.
class PreviewOutcome : public QZPicturePickedPreviewViewControllerDelegate {
 public:
  // When false, both responds queries say no, so the page has a delegate that is set but handles
  // neither button.
  bool answers = true;
  int confirms = 0, cancels = 0;
  std::shared_ptr<platform::ui::Image> confirmed;
  bool respondsToConfirmSeleted() const override { return answers; }
  void confirmSeleted(const std::shared_ptr<platform::ui::Image>& image) override {
    ++confirms;
    confirmed = image;
  }
  bool respondsToCancleSelected() const override { return answers; }
  void cancleSelected() override { ++cancels; }
};

class PickedPreviewTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    root = std::make_shared<platform::ui::ViewController>();
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  // The hook is set through a static call and belongs to no single picker, so one left behind
  // could act on pickers of later tests.
  void TearDown() override {
    platform::media::ImagePickerController::setAppearanceHook(nullptr);
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  // Returns only after the root reports the picker and another half second has run, so callers can
  // read settled state. The previous picker must be gone first, since the root is asked to present
  // directly.
  std::shared_ptr<platform::media::ImagePickerController> presentPicker(platform::media::ImagePickerSourceType type) {
    auto picker = platform::media::ImagePickerController::init();
    picker->setSourceType(type);
    root->presentViewControllerAnimatedCompletion(picker, false, nullptr);
    platform::testing::runUntil([&] { return root->presentedViewController() == picker; });
    platform::testing::runFor(0.5);
    return picker;
  }
  std::shared_ptr<platform::ui::ViewController> root;
  std::shared_ptr<platform::ui::Window> window;
};

TEST_F(PickedPreviewTest, EitherButtonClosesTheWholePicker) {
  // The last two rows expect no delegate calls at all, yet the picker must close just as in the
  // first two.
  struct Case {
    const char* button;
    bool answers;
    int confirms, cancels;
  } cases[] = {{"使用", true, 1, 0}, {"取消", true, 0, 1}, {"使用", false, 0, 0}, {"取消", false, 0, 0}};
  // 30 × 20 gives the 600 pixels the vector holds.
  auto picture = platform::ui::Image::imageWithPixels(30, 20, std::vector<uint32_t>(600, 0xFF20A040u));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.answers ? " answered" : " unanswered"));
    auto picker = presentPicker(platform::media::ImagePickerSourceType::PhotoLibrary);
    auto outcome = std::make_shared<PreviewOutcome>();
    outcome->answers = c.answers;
    auto page = QZPicturePickedPreviewViewController::init();
    page->setImage(picture);
    page->setDelegate(outcome);
    picker->pushViewControllerAnimated(page, true);
    // Lets the animated push finish before the page's views are read and tapped.
    platform::testing::runFor(0.6);
    ASSERT_EQ(page->imageView()->image(), picture);
    EXPECT_TRUE(picker->isNavigationBarHidden());
    const auto& items = page->toobar()->items();
    ASSERT_EQ(items.size(), 5u);
    // The title is wrapped in a std::string because comparing two char pointers would compare
    // addresses. Confirm is the last of five items and cancel the first.
    auto button = std::string(c.button) == "使用" ? items[4] : items[0];
    EXPECT_EQ(button->title(), c.button);
    platform::testing::tap(button->barView());
    platform::testing::runUntil([&] { return !root->presentedViewController(); });
    EXPECT_FALSE(root->presentedViewController()) << "the picker itself is gone";
    EXPECT_EQ(outcome->confirms, c.confirms);
    EXPECT_EQ(outcome->cancels, c.cancels);
    if (c.confirms) {
      EXPECT_EQ(outcome->confirmed, picture);
    }
  }
}

TEST_F(PickedPreviewTest, OnlyTheCameraHidesTheStatusBar) {
  // Installing twice must give the same results as installing once.
  installImagePickerStatusBarBehaviour();
  installImagePickerStatusBarBehaviour();
  auto& app = platform::ui::Application::sharedApplication();
  // The application object is shared, so the bar is put in a known visible state first.
  app.setStatusBarHiddenAnimated(false, false);
  auto library = presentPicker(platform::media::ImagePickerSourceType::PhotoLibrary);
  EXPECT_FALSE(app.isStatusBarHidden());
  EXPECT_EQ(app.statusBarStyle(), platform::ui::StatusBarStyle::LightContent);
  library->dismissViewControllerAnimatedCompletion(false, nullptr);
  platform::testing::runFor(0.5);
  EXPECT_FALSE(app.isStatusBarHidden());

  auto camera = presentPicker(platform::media::ImagePickerSourceType::Camera);
  EXPECT_TRUE(app.isStatusBarHidden());
  camera->dismissViewControllerAnimatedCompletion(false, nullptr);
  // The bar is read only after the camera picker has gone and a further half second has passed.
  platform::testing::runUntil([&] { return !root->presentedViewController(); });
  platform::testing::runFor(0.5);
  EXPECT_FALSE(app.isStatusBarHidden());
}

}  // namespace
