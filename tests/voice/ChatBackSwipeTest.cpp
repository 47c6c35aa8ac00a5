// A finger that starts on the hold-to-talk button and moves away does not
// take the chat back: the back swipe leaves it to the take.
#include "module/QZNavigationController2.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Interaction.h"
#include "voice/VoiceFixture.h"

#include <algorithm>

namespace voice {
namespace {

// Puts the chat inside the module's own navigation controller, in a shown window, so that the back
// swipe and the hold-to-talk button compete for the same finger.
class ChatBackSwipeTest : public VoiceTest {
 protected:
  void SetUp() override {
    VoiceTest::SetUp();
    serveVoiceGroup("g1", "张伟", 1, {"p02"}, Value::array());
    auto g = group("g1", "张伟", 1, {"p02"});
    storeGroup(g);
    chat = JXChatViewController::initWithGroupPubAccountMode(g, nullptr, JXChatViewController::kChatModeNormal);
    auto root = platform::ui::ViewController::init();
    modules = QZNavigationController2::initWithRootViewController(root);
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(modules);
    window->makeKeyAndVisible();
    // The chat lies on top of a root controller. Without one below it there would be nothing to go
    // back to, and the test could not notice a swipe that got through.
    modules->pushViewControllerAnimated(chat, false);
    settle();
    window->layoutIfNeeded();
  }
  void TearDown() override {
    // The window lets go of the controllers before the base fixture takes its own parts down.
    if (window) window->setRootViewController(nullptr);
    modules.reset();
    VoiceTest::TearDown();
  }
  static bool hasAction(const platform::ui::GestureRecognizer& g, const std::string& name) {
    const auto names = g.actionNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  std::shared_ptr<QZNavigationController2> modules;
};

TEST_F(ChatBackSwipeTest, AFingerFromTheHoldToTalkButtonStaysInTheChatAndCancelsOutside) {
  auto pan = chat->panrecognizer();
  ASSERT_TRUE(pan) << "the chat takes the navigation's back swipe";
  // The cast is needed for the comparison: the delegate base may lie at another address than the
  // chat object itself.
  EXPECT_EQ(pan->delegate().get(), static_cast<platform::ui::GestureRecognizerDelegate*>(chat.get()));
  EXPECT_TRUE(hasAction(*pan, "panned:"));
  EXPECT_TRUE(hasAction(*pan, "panGestureRecognizer:"));
  ASSERT_FALSE(chat->recordButton()->isHidden());

  const auto from = platform::testing::screenCenterOf(chat->recordButton());
  // The finger goes right, as a back swipe would, and also up, which takes it off the button.
  platform::testing::drag(from, {from.x + 150, from.y - 200}, 1.2, 24);
  EXPECT_TRUE(chat::runUntil([&] { return !chat->recordingHud(); }, 5)) << "released outside: the take is cancelled";
  EXPECT_EQ(modules->topViewController(), chat) << "the chat did not go back";
  EXPECT_TRUE(uploads().empty());
  EXPECT_TRUE(hasAction(*pan, "panned:")) << "the back swipe is there again for the next finger";
}

}  // namespace
}  // namespace voice
