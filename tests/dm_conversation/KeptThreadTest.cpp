// A conversation opened with a colleague keeps the thread the server named
// for it: its history comes with that answer, reopening shows the stored
// page at once and the server's after its answer, the user's own messages
// among them in time order (dated by the server's clock of now), and every
// failed one with its resend, under the kept thread.
#include "DMConversationFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDMThreadDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZServerDateReader.h"
#include "support/FakeMicroblogSocialRoutes.h"

#include <atomic>

namespace dmconv {
namespace {

// Eleven days after the demo thread's history: what is sent today is dated today.
constexpr double kToday = 1797400000.0 + 11 * 86400;

class KeptThreadTest : public DMConversationTest {
 protected:
  void SetUp() override {
    DMConversationTest::SetUp();
    advance(kToday - platform::Date::now().timeIntervalSince1970());
    // The thread's own answer held back while asked to, so what the store
    // holds shows before anything of the server.
    microblog_->addAnswerFilter([this](const mbnet::FakeMicroblogServer::Action& a, mbnet::FakeServer::Response& answer) {
      if (holdThread && a.path == "direct_messages/thread/t101.json") answer.delay = 1.0;
    });
  }
  std::shared_ptr<QZDMMessage> send(const std::shared_ptr<Screen>& screen, const std::string& text) {
    auto bar = screen->chatInputView();
    bar->textView()->setText(text);
    const size_t before = screen->messages().size();
    bar->textViewShouldChangeTextInRangeReplacementText(*bar->textView(), {text.size(), 0}, "\n");
    if (screen->messages().size() != before + 1) return nullptr;
    auto m = screen->messages().back();
    if (!runUntil([&] { return !(m->messageState & QZDMMessage::kStateSending); }, 10)) return nullptr;
    return m;
  }
  void refuse(bool on) {
    microblog_->changeDataSet([&](Value& d) {
      d["testSwitches"]["messageRefusal"] = on ? Value{{"code", 400}, {"message", "对方不在线"}} : Value(nullptr);
    });
  }
  void leave() {
    navigation->popViewControllerAnimated(false);
    runFor(0.1);
  }
  std::shared_ptr<QZDMThread> storedThread(const std::string& id) {
    std::shared_ptr<QZDMThread> out;
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [&](platform::db::Database& db) -> std::any {
          out = QZDudizDAOManager::globalDudizDAOManager().dmThreadDAO()->queryDMThreadWithIdDatabase(id, db);
          return {};
        },
        nullptr);
    return out;
  }
  static std::vector<std::string> texts(const std::shared_ptr<Screen>& screen) {
    std::vector<std::string> out;
    for (const auto& m : screen->messages()) out.push_back(m->message.value_or(""));
    return out;
  }
  static bool inTimeOrder(const std::shared_ptr<Screen>& screen) {
    const auto& list = screen->messages();
    for (size_t i = 1; i < list.size(); ++i)
      if (list[i]->createdAt < list[i - 1]->createdAt) return false;
    return true;
  }
  std::atomic<bool> holdThread{false};
};

TEST_F(KeptThreadTest, ThePairsThreadIsKeptOnceNamedAndReopensOnItsMessagesOwnOnesInTimeOrder) {
  auto screen = openWith("p06", "张伟");
  ASSERT_EQ(screen->dmThreadID(), "tempThreadId+p01+p06");
  auto first = send(screen, "周五的评审改到下午");
  ASSERT_TRUE(first && (first->messageState & QZDMMessage::kStateDelivered));
  EXPECT_EQ(screen->dmThreadID(), "t101");
  // The server dates it by its clock of now.
  const Value t101 = fakeThread("t101");
  ASSERT_TRUE(t101.is_object());
  const auto dated = QZServerDateReader::dateFromText(t101["messages"].back().value("created_at", ""), false);
  ASSERT_TRUE(dated);
  EXPECT_NEAR(dated->timeIntervalSince1970(), kToday, 1.0) << t101["messages"].back().value("created_at", "");
  // The thread's history comes with the answer that named it, with no wait
  // for the next update.
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 20; }, 10)) << screen->messages().size();
  EXPECT_EQ(pageRequests("t101"), 1u);
  EXPECT_EQ(screen->messages().back(), first);
  auto kept = storedThread("t101");
  ASSERT_TRUE(kept) << "the pair's thread is stored";
  EXPECT_EQ(kept->participantsCount, 2u);
  EXPECT_EQ(kept->participantIDs, "p01,p06");
  EXPECT_EQ(kept->subject, "张伟");
  EXPECT_FALSE(kept->isTop);

  // A second one a minute later, into the kept thread; then 张伟 answers.
  advance(60);
  auto second = send(screen, "三楼会议室");
  ASSERT_TRUE(second && (second->messageState & QZDMMessage::kStateDelivered));
  leave();
  advance(60);
  microblog_->changeDataSet([&](Value& d) {
    for (Value& t : d["dmThreads"])
      if (t.value("id", "") == "t101")
        t["messages"].push_back({{"id", "dm2999"}, {"text", "好，三楼见"}, {"sender_id", "p06"},
                                 {"created_at", platform::testing::microblogTimeText(platform::Date::now())}});
  });

  // Reopened: the kept thread, its stored page (both own messages last, in
  // the order sent) before the server answers, then the server's reply below them.
  holdThread = true;
  const size_t pagesBefore = pageRequests("t101");
  screen = openWith("p06", "张伟");
  EXPECT_EQ(screen->dmThreadID(), "t101");
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() == 20; }, 10)) << screen->messages().size();
  EXPECT_EQ(pageRequests("t101"), pagesBefore) << "shown from the store before the server's answer";
  auto shown = texts(screen);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2], "周五的评审改到下午");
  EXPECT_EQ(shown.back(), "三楼会议室");
  EXPECT_TRUE(inTimeOrder(screen));
  holdThread = false;
  ASSERT_TRUE(runUntil([&] { return !screen->messages().empty() && screen->messages().back()->message == "好，三楼见"; }, 10))
      << texts(screen).back();
  shown = texts(screen);
  EXPECT_EQ(shown[shown.size() - 3], "周五的评审改到下午");
  EXPECT_EQ(shown[shown.size() - 2], "三楼会议室");
  EXPECT_TRUE(inTimeOrder(screen));
  EXPECT_EQ(screen->messages().size(), 20u);
}

TEST_F(KeptThreadTest, EveryFailedMessageStaysWithTheKeptThreadAndIsResentFromItsMenu) {
  // The first one refused while the thread is still temporary, the second
  // one names it, the third one refused in the named thread.
  refuse(true);
  auto screen = openWith("p06", "张伟");
  auto early = send(screen, "在吗");
  ASSERT_TRUE(early && early->isSendFailure());
  advance(5);
  refuse(false);
  auto named = send(screen, "周五的评审改到下午");
  ASSERT_TRUE(named && (named->messageState & QZDMMessage::kStateDelivered));
  ASSERT_EQ(screen->dmThreadID(), "t101");
  refuse(true);
  advance(60);
  auto late = send(screen, "三楼会议室");
  ASSERT_TRUE(late && late->isSendFailure());
  EXPECT_TRUE(unsentIn("tempThreadId+p01+p06").empty());
  EXPECT_EQ(unsentIn("t101").size(), 2u) << "both failed ones are the kept thread's";
  leave();

  // Reopened with the back end still refusing: both failed ones show below
  // the thread's messages, each with its failure (the bubble's resend mark).
  screen = openWith("p06", "张伟");
  ASSERT_EQ(screen->dmThreadID(), "t101");
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() >= 20 && texts(screen).back() == "三楼会议室"; }, 10));
  auto shown = texts(screen);
  EXPECT_EQ(shown[shown.size() - 3], "周五的评审改到下午");
  EXPECT_EQ(shown[shown.size() - 2], "在吗");
  EXPECT_EQ(shown.back(), "三楼会议室");
  EXPECT_TRUE(screen->messages()[shown.size() - 2]->isSendFailure());
  EXPECT_TRUE(screen->messages().back()->isSendFailure());
  EXPECT_FALSE(screen->messages()[shown.size() - 3]->isSendFailure());

  // Resent from their menus once the back end takes messages again: on the
  // server, out of the unsent ones, and shown as sent on the next opening.
  refuse(false);
  for (const auto& m : {screen->messages()[shown.size() - 2], screen->messages().back()}) {
    screen->showFailedMessageMenu(m);
    ASSERT_TRUE(screen->actionSheet());
    screen->actionSheet()->tapButtonAtIndex(0);
    ASSERT_TRUE(runUntil([&] { return !(m->messageState & QZDMMessage::kStateSending); }, 10));
    EXPECT_FALSE(m->isSendFailure());
    advance(5);
    runFor(0.1);
  }
  EXPECT_TRUE(unsentIn("t101").empty());
  const Value t101 = fakeThread("t101");
  EXPECT_EQ(t101["messages"][t101["messages"].size() - 2].value("text", ""), "在吗");
  EXPECT_EQ(t101["messages"].back().value("text", ""), "三楼会议室");
  leave();
  screen = openWith("p06", "张伟");
  ASSERT_TRUE(runUntil([&] { return screen->messages().size() >= 20 && texts(screen).back() == "三楼会议室"; }, 10));
  shown = texts(screen);
  EXPECT_EQ(shown.back(), "三楼会议室");
  EXPECT_EQ(shown[shown.size() - 2], "在吗");
  for (const auto& m : screen->messages()) EXPECT_FALSE(m->isSendFailure()) << m->message.value_or("");
}

}  // namespace
}  // namespace dmconv
