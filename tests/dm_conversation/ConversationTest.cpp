// The conversation screen: which thread opens, the store first and then
// the server, the 30-second update while visible, older pages, the order of
// unsent messages, and the failures of its answers.
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "platform/core/NotificationCenter.h"

namespace dmconv {
namespace {

class ConversationTest : public DMConversationTest {};

TEST_F(ConversationTest, TemporaryThreadIds) {
  struct Case {
    std::vector<std::string> ids;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {{"p06", "p01"}, "tempThreadId+p01+p06"},
      {{"p10", "p9", "p01"}, "tempThreadId+p01+p10+p9"},
      {{"p01", "a+b"}, std::nullopt},  // a "+" could not be split again
      {{"p01", ""}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Screen::temporaryThreadIdForUserIds(c.ids), c.id);
    if (!c.id) continue;
    auto back = Screen::userIdsOfTemporaryThreadId(*c.id);
    ASSERT_TRUE(back);
    auto sorted = c.ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(*back, sorted);
  }
  for (const char* bad : {"t101", "tempThreadId++p01", "tempThreadIdp01", "tempThreadId+p01+"})
    EXPECT_FALSE(Screen::userIdsOfTemporaryThreadId(bad)) << bad;
  EXPECT_TRUE(Screen::isTemporaryThreadId(std::string("tempThreadId+p01")));
  EXPECT_FALSE(Screen::isTemporaryThreadId(std::nullopt));
}

TEST_F(ConversationTest, TheStoredThreadOfTheTwoIsFoundByTheirIdsNotByAName) {
  // A namesake's thread carries the same subject; a pinned one of the pair is not looked at.
  storeThread("t-namesake", "张伟", "p01,p31", false, 2, 300);
  storeThread("t-pinned", "张伟", "p01,p06", true, 2, 400);
  storeThread("t-group", "张伟", "p01,p06,p07", false, 3, 500);
  auto fresh = Screen::initWithParticipants({me(), user("p06", "张伟")});
  EXPECT_EQ(fresh->dmThreadID(), "tempThreadId+p01+p06");
  storeThread("t-old", "张伟", "p06,p01", false, 2, 100);
  storeThread("t-new", "另一个名字", "p01,p06", false, 2, 200);
  EXPECT_EQ(Screen::initWithParticipants({me(), user("p06", "张伟")})->dmThreadID(), "t-new");
  // The order of the two given does not matter.
  EXPECT_EQ(Screen::initWithParticipants({user("p06", "张伟"), me()})->dmThreadID(), "t-new");
  EXPECT_TRUE(Screen::initWithParticipants({me(), user("p06", "张伟")})->couldNotAddParticipant());
  // A server id holding "+" makes no thread id at all.
  EXPECT_FALSE(Screen::initWithParticipants({me(), user("p0+6", "张伟")})->dmThreadID());
}

TEST_F(ConversationTest, ATemporaryThreadAsksNothingAndIsTitledByTheOther) {
  auto unsent = message("local-1", 50, "p01", "还没发出去");
  unsent->threadId = "tempThreadId+p01+p06";
  unsent->messageState = QZDMMessage::kStateUndelivered;
  storeUnsent(unsent);
  auto screen = openWith("p06", "张伟");
  ASSERT_TRUE(runUntilCount(screen, 1));
  EXPECT_EQ(screen->title(), "张伟");
  EXPECT_TRUE(screen->messages()[0]->isSendFailure());
  ASSERT_TRUE(screen->messages()[0]->sender);
  EXPECT_EQ(screen->messages()[0]->sender->userId, "p01");
  advance(31);
  runFor(0.3);
  for (const auto& r : microblog_->server().requests()) EXPECT_EQ(r.path.find("direct_messages"), std::string::npos) << r.path;
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 0u);
  // More than two: the several-persons title.
  auto group = push(Screen::initWithDMThreadID(std::string("tempThreadId+p01+p06+p07")));
  runFor(0.2);
  EXPECT_EQ(group->title(), "多人私信(3人)");
}

}  // namespace
}  // namespace dmconv
