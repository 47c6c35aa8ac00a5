// From a colleague's card of the colleague tab to a direct message on the
// demo company: its "AB_ACTION_SEND_DM" opens the thread with the demo user
// and 张伟, a text goes into their thread on the back end, and the answer
// that names the thread brings that thread's history.
#include "ColleagueFixture.h"
#include "contacts/QZABPersonActionHelper.h"
#include "contacts/QZABPersonDetailsViewController.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "feed/dm/QZDMConversationViewController.h"
#include "support/FakeMicroblogSocialRoutes.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::runFor;
using platform::testing::runUntil;

class ColleagueDirectMessageTest : public ColleagueTest {
 protected:
  void SetUp() override {
    ColleagueTest::SetUp();
    useManualClock(platform::Date(1797400000.0));
    platform::testing::addMicroblogSocialRoutes(*microblog_);
  }
};

TEST_F(ColleagueDirectMessageTest, TheCardsMessageActionSendsIntoThePairsThreadAndBringsItsHistory) {
  auto person = colleague("p06", "张伟", {"13800000006"});
  auto card = show(QZABPersonDetailsViewController::initWithABPerson(person));
  auto helper = card->actionHelper();
  ASSERT_TRUE(helper);
  helper->setPickedPerson(person);
  helper->showContactMainActionMenu(person);
  ASSERT_TRUE(helper->actionSheet());
  EXPECT_EQ(helper->actionSheet()->buttonTitleAtIndex(0), "发短邮");
  helper->actionSheet()->tapButtonAtIndex(0);
  // The push is animated on the test's clock.
  for (int i = 0; i < 10 && nav_->isTransitioning(); ++i) {
    advance(0.1);
    runFor(0.02);
  }
  ASSERT_FALSE(nav_->isTransitioning());
  runFor(0.1);
  auto screen = std::dynamic_pointer_cast<QZDMConversationViewController>(nav_->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->dmThreadID(), "tempThreadId+p01+p06");
  EXPECT_EQ(screen->title(), "张伟");

  // Its view comes with the push, which a loaded machine may still be making.
  ASSERT_TRUE(runUntil([&] { return screen->chatInputView() && screen->chatInputView()->textView(); }, 5));
  auto bar = screen->chatInputView();
  bar->textView()->setText("演示环境里的一条短邮");
  bar->send();
  ASSERT_EQ(screen->messages().size(), 1u);
  auto sent = screen->messages()[0];
  ASSERT_TRUE(runUntil([&] { return sent->messageState & QZDMMessage::kStateDelivered; }, 10));
  EXPECT_EQ(screen->dmThreadID(), "t101");
  const platform::Value data = microblog_->dataSet();
  bool held = false;
  for (const auto& t : data["dmThreads"])
    if (t.value("id", "") == "t101") held = t["messages"].back().value("text", "") == "演示环境里的一条短邮";
  EXPECT_TRUE(held) << "the back end's thread holds it";

  // The thread's history comes with that answer.
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 20; }, 10));
  EXPECT_EQ(screen->messages().back()->message, "演示环境里的一条短邮");
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "conversation-after-update");
}

}  // namespace
