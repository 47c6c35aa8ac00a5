// The views below the module reach app-wide state through the interface
// the module registers, so they work, and are tried, with a state of a
// test's own; and no folder below the module includes it.
#include "ToolkitTest.h"

#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/Views/QZNavigationMenuButton.h"
#include "foundation/AppWideState.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform::ui;

namespace {

// Hands out a window chosen by the test and notes the controllers it is asked about. The noted
// pointers own nothing and serve for comparison only.
class RecordingAppWideState : public AppWideState {
 public:
  std::shared_ptr<Window> shown;
  std::vector<const ViewController*> laidOut;
  std::shared_ptr<Window> window() override { return shown; }
  void setExtendedLayout(const std::shared_ptr<ViewController>& controller) override {
    laidOut.push_back(controller.get());
    // Goes on to the base class, so that recording does not replace the work itself.
    AppWideState::setExtendedLayout(controller);
  }
};

class AppWideStateTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The registered state is shared by the whole program, so the earlier one is kept and put back
    // in TearDown; later tests would otherwise ask this fixture's state.
    previous_ = AppWideState::current();
    AppWideState::registerState(state);
  }
  void TearDown() override {
    AppWideState::registerState(previous_);
    ToolkitTest::TearDown();
  }
  std::shared_ptr<RecordingAppWideState> state = std::make_shared<RecordingAppWideState>();

 private:
  std::shared_ptr<AppWideState> previous_;
};

}  // namespace

TEST_F(AppWideStateTest, NavigationAndTheMenuButtonAskTheRegisteredState) {
  auto root = ViewController::init();
  auto nav = QZNavigationController::initWithRootViewController(root);
  auto pushed = ViewController::init();
  nav->pushViewControllerAnimated(pushed, false);
  // The root is reported too, although it was never pushed by the test.
  EXPECT_EQ(state->laidOut, (std::vector<const ViewController*>{root.get(), pushed.get()}));
  EXPECT_EQ(pushed->edgesForExtendedLayout(), kRectEdgeNone);

  // The title sits in the middle of the state's window, wherever the button is.
  state->shown = Window::initWithFrame({0, 0, 200, 300});
  auto button = QZNavigationMenuButton::initWithFrame({0, 0, 100, 44});
  state->shown->addSubview(button);
  button->menuTitleLabel()->setText("标题");
  button->layoutIfNeeded();
  // Half of the window's 200. The button's own middle would be 50, so the two cannot be confused.
  EXPECT_DOUBLE_EQ(button->menuTitleLabel()->center().x, 100);
}

TEST(Layers, NoFolderBelowTheModuleIncludesIt) {
  // PROJECT_SOURCE_DIR has to be set in the environment.
  const std::filesystem::path src = std::filesystem::path(std::getenv("PROJECT_SOURCE_DIR")) / "src";
  for (const char* folder : {"foundation", "dazarur_common", "lorvist_common", "lorvist/Utils", "lorvist/Function", "sdk",
                             "BrenxSDK_MQTT_PushService"}) {
    // A folder that does not exist is passed over, not counted as a failure.
    if (!std::filesystem::exists(src / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // A plain text search: an include that is commented out counts as well.
      EXPECT_EQ(text.str().find("#include \"module/"), std::string::npos) << entry.path();
    }
  }
}
