// Pictures of the conversation for people to look at: the demo thread with
// every kind of message, a failed message, and the input bar's states.
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "platform/ui/Image.h"
#include "support/Snapshot.h"

namespace dmconv {
namespace {

class SnapshotTest : public DMConversationTest {
 protected:
  void draw(const std::string& name) {
    for (int i = 0; i < 4; ++i) {
      advance(0.1);
      runFor(0.02);
    }
    platform::ui::View::runLayoutPass();
    EXPECT_FALSE(platform::testing::saveSnapshot(window, name).empty()) << name;
    EXPECT_TRUE(platform::ui::testing::missingImageNames().empty()) << name;
  }
};

TEST_F(SnapshotTest, TheDemoThreadAFailedMessageAndTheBarsStates) {
  auto screen = openThread("t101");
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 20; }, 10));
  microblog_->changeDataSet([](Value& d) { d["testSwitches"]["messageRefusal"] = Value{{"code", 400}, {"message", "拒收"}}; });
  auto bar = screen->chatInputView();
  bar->textView()->setText("这一条发不出去");
  bar->send();
  auto failed = screen->messages().back();
  ASSERT_TRUE(runUntil([&] { return failed->isSendFailure() && !(failed->messageState & QZDMMessage::kStateSending); }, 10));
  // The refusal's notice goes first.
  advance(3);
  runFor(0.1);
  draw("thread-with-failed-message");
  bar->moreButtonTapped();
  draw("bar-more");
  bar->expressionButtonTapped();
  draw("bar-expressions");
  bar->collapse();
  bar->voiceSwitch();
  draw("bar-voice");
  bar->voiceSwitch();
  draw("bar-keyboard");
}

}  // namespace
}  // namespace dmconv
