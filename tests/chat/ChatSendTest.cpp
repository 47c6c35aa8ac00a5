// The send path against the fake IM server: the echo row, the server's ids,
// failures that keep the echo for a resend, and what never goes out.
#include "ChatFixture.h"

#include "lorvist/Controller/Chat/BubbleImageView.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "platform/core/Intents.h"
#include "platform/core/Regex.h"
#include "platform/core/Text.h"
#include "platform/db/Database.h"
#include "platform/core/Testing.h"
#include "platform/ui/MenuController.h"
#include "support/RunLoopDriving.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace chat {
namespace {

class ChatSendTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    g = storedGroupOfThree();
    open(g);
    platform::testing::clearIntents();
  }

  std::shared_ptr<RecordDataModel> stored(const std::string& msgId) {
    for (const auto& r : dao()->queryRecordWithGroupIdToUserIdPublicIdPageCount("g1", std::nullopt, std::nullopt, 0, 1000))
      if (r->msgId() == msgId) return r;
    return nullptr;
  }
  int soundsPlayed() {
    int n = 0;
    for (const auto& i : platform::testing::intents())
      if (i.kind == "sound" && i.payload.value("sound", 0) == 1004) ++n;
    return n;
  }
  // Waits until the message is no longer sending.
  void waitAnswered(const std::shared_ptr<RecordDataModel>& record) {
    ASSERT_TRUE(runUntil([&] { return record->msgRequestState() != RecordDataModel::kRequestInProgress; }, 40));
    platform::testing::drainMainQueue();
  }
  std::shared_ptr<RecordDataModel> typeAndSend(const std::string& text) {
    chat->contentView()->setText(text);
    const size_t before = chat->recordsList().size();
    chat->sendBtnClick();
    if (chat->recordsList().size() == before) return nullptr;
    return chat->recordsList().back();
  }

  std::shared_ptr<GroupDataModel> g;
};

TEST_F(ChatSendTest, TextGoesOutWithItsEchoThenTakesTheServersIds) {
  auto record = typeAndSend("你好😀");
  ASSERT_TRUE(record);
  // The echo is stored at once, sending, under a client id.
  const std::string clientId = record->msgId();
  EXPECT_TRUE(platform::text::Regex::make("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")->matchesWhole(clientId));
  auto echo = stored(clientId);
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->msgRequestState(), RecordDataModel::kRequestInProgress);
  EXPECT_EQ(echo->msgType(), 2);
  EXPECT_EQ(echo->nickname(), "我");
  EXPECT_EQ(echo->fromUserId(), "p01");
  EXPECT_EQ(echo->msgLen(), 4);  // UTF-16 units: the emoji counts two
  EXPECT_EQ(chat->rowOfTableView(clientId), static_cast<int>(chat->bubbleArray().size()) - 1);
  EXPECT_EQ(chat->contentView()->text(), "");

  waitAnswered(record);
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_NE(record->msgId(), clientId);
  EXPECT_FALSE(stored(clientId));
  auto sent = stored(record->msgId());
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_EQ(sent->sendTime(), record->sendTime());
  // Two others in the group have not read it yet.
  EXPECT_EQ(record->msgUnreadCount(), 2);
  EXPECT_EQ(soundsPlayed(), 1);
  const Value messages = im->dataSet()["groups"][0]["messages"];
  EXPECT_EQ(messages.back()["content"], "你好😀");
  EXPECT_EQ(messages.back()["msgId"], record->msgId());
  const auto bodies = bodiesAt("/rxLite/convers/send.action");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["clientMsgId"], clientId);
  EXPECT_EQ(bodies[0]["toUserId"], "");
}

TEST_F(ChatSendTest, BlankTextIsNotSentButLineBreaksAre) {
  struct Case {
    const char* text;
    bool sent;
  } cases[] = {{"", false}, {"   ", false}, {" \t \t", false}, {"\n", true}, {" \n ", true}, {"a", true}};
  for (const auto& c : cases) {
    auto record = typeAndSend(c.text);
    EXPECT_EQ(record != nullptr, c.sent) << "[" << c.text << "]";
    if (record) waitAnswered(record);
  }
}

TEST_F(ChatSendTest, OnlyTextVoicePictureAndFileKindsGo) {
  for (int type : {0, 5, 6, 7, 9}) {
    auto record = chat->textRecordWithContent("x");
    record->setMsgType(type);
    chat->sendWithRecord(record);
    EXPECT_FALSE(stored(record->msgId())) << type;
    EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestInProgress) << type;
  }
  platform::testing::drainMainQueue();
  EXPECT_TRUE(bodiesAt("/rxLite/convers/send.action").empty());
}

// Answers that cannot replace the client's ids: the echo stays, failed, and can be sent again.
TEST_F(ChatSendTest, UnusableAnswersMarkTheMessageFailedAndKeepTheEcho) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  } cases[] = {
      {"data a list", 200, R"({"success":true,"error":"","errorCode":0,"data":[1,2]})"},
      {"msgId a number", 200, R"({"success":true,"error":"","errorCode":0,"data":{"msgId":17,"groupId":"g1"}})"},
      {"no msgId", 200, R"({"success":true,"error":"","errorCode":0,"data":{"groupId":"g1","sendTime":"x"}})"},
      {"cut body", 200, R"({"success":true,"error":"","errorCode":0,"data":{"msgId":"m9)"},
      {"refused", 200, R"({"success":false,"error":"no","errorCode":1,"data":{}})"},
      {"HTTP 500", 500, R"({"success":true,"error":"","errorCode":0,"data":{"msgId":"m9"}})"},
  };
  for (const auto& c : cases) {
    answerRaw("rxLite/convers/send.action", [c] { return FakeServer::text(c.body, c.status, "application/json"); });
    auto record = typeAndSend(std::string("失败 ") + c.name);
    ASSERT_TRUE(record) << c.name;
    const std::string clientId = record->msgId();
    waitAnswered(record);
    EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestFailed) << c.name;
    EXPECT_EQ(record->msgId(), clientId) << c.name;
    auto echo = stored(clientId);
    ASSERT_TRUE(echo) << c.name;
    EXPECT_EQ(echo->msgRequestState(), RecordDataModel::kRequestFailed) << c.name;
  }
  EXPECT_EQ(soundsPlayed(), 0);

  // The server answers again: the same record goes out once more and takes its ids.
  startServer(im->dataSet());
  auto failed = chat->recordsList().back();
  const std::string clientId = failed->msgId();
  chat->resendRecord(failed);
  EXPECT_EQ(failed->msgRequestState(), RecordDataModel::kRequestInProgress);
  waitAnswered(failed);
  EXPECT_EQ(failed->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_FALSE(stored(clientId));
  EXPECT_TRUE(stored(failed->msgId()));
  EXPECT_EQ(soundsPlayed(), 1);
}

TEST_F(ChatSendTest, AMessageOnItsWayWhenKilledShowsFailedWithResendAtTheNextStart) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child sends, never drawing nor turning the shared main loop, and
    // waits to be killed with its message on the way.
    if (!typeAndSend("断电前发出的消息")) _exit(3);
    for (;;) pause();
  }
  std::shared_ptr<RecordDataModel> left;
  platform::testing::pollUntil(
      [&] {
        for (const auto& r : dao()->queryRecordWithGroupIdToUserIdPublicIdPageCount("g1", std::nullopt, std::nullopt, 0, 1000))
          if (r->content() == "断电前发出的消息") left = r;
        return left != nullptr;
      },
      std::chrono::seconds(5), std::chrono::milliseconds(25));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
  ASSERT_TRUE(left);
  ASSERT_EQ(left->msgRequestState(), RecordDataModel::kRequestInProgress);

  // The next start: the message is failed, with its mark, its menu and a resend.
  if (window) window->setRootViewController(nullptr);
  chat.reset();
  platform::testing::resetSingletons();
  startServer(im->dataSet());
  open(g);
  const size_t sendsBefore = bodiesAt("/rxLite/convers/send.action").size();
  const int row = static_cast<int>(chat->bubbleArray().size()) - 1;
  ASSERT_GE(row, 0);
  auto record = chat->bubbleArray().back()->record;
  ASSERT_EQ(record->msgId(), left->msgId());
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestFailed);
  EXPECT_EQ(stored(left->msgId())->msgRequestState(), RecordDataModel::kRequestFailed);
  auto cell = std::dynamic_pointer_cast<BubbleTableViewCell>(
      chat->bubbleTable()->cellForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)));
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->sendFailueButton()->isHidden());
  EXPECT_TRUE(cell->activityIndicatorView()->isHidden());
  cell->longPressLogic();
  EXPECT_TRUE(platform::ui::MenuController::sharedMenuController().isMenuVisible());
  platform::ui::MenuController::sharedMenuController().setMenuVisibleAnimated(false, false);
  // Nothing goes out by itself; the resend sends it once.
  platform::testing::runFor(0.5);
  EXPECT_EQ(bodiesAt("/rxLite/convers/send.action").size(), sendsBefore);
  chat->resendRecord(record);
  waitAnswered(record);
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_EQ(bodiesAt("/rxLite/convers/send.action").size(), sendsBefore + 1);
  EXPECT_FALSE(stored(left->msgId()));
}

TEST_F(ChatSendTest, NoServerMarksTheMessageFailed) {
  im->stop();
  auto record = typeAndSend("没有服务器");
  ASSERT_TRUE(record);
  waitAnswered(record);
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestFailed);
  EXPECT_TRUE(stored(record->msgId()));
}

// When the store cannot swap the rows, the sent message keeps its client id
// and is no longer shown as sending.
TEST_F(ChatSendTest, AFailedSwapKeepsTheClientIdAsSent) {
  // The server's ids begin with "m": the store refuses every row under one.
  auto table = dao()->tableNameWithTableType(6);
  ASSERT_TRUE(table);
  bool made = false;
  ASSERT_TRUE(dao()->databaseQueue()->inDatabase([&](platform::db::Database& db) {
    made = db.executeUpdate("CREATE TEMP TRIGGER refuse_server_ids BEFORE INSERT ON \"" + *table + "\"" +
                            " WHEN NEW.msgId LIKE 'm%' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }));
  ASSERT_TRUE(made);
  auto record = typeAndSend("换不了");
  ASSERT_TRUE(record);
  const std::string clientId = record->msgId();
  waitAnswered(record);
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_EQ(record->msgId(), clientId);
  auto kept = stored(clientId);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_EQ(soundsPlayed(), 1);
}

TEST_F(ChatSendTest, ANewOneToOneConversationNamesItsRecipient) {
  auto fresh = GroupDataModel::initWithParticipant(PersonSimpleDataModel::initWithDictionary({{"id", "p04"}, {"name", "成员p04"}}));
  fresh->setGroupType(GroupDataModel::kOneToOne);
  // The server does not know the conversation before its first message.
  answerRaw("rxLite/convers/recordTimeline.action", [] {
    return FakeServer::text(R"({"success":false,"error":"会话不存在","errorCode":1,"data":{}})", 200, "application/json");
  });
  window->setRootViewController(nullptr);
  open(fresh);
  auto record = typeAndSend("第一句");
  ASSERT_TRUE(record);
  waitAnswered(record);
  const auto bodies = bodiesAt("/rxLite/convers/send.action");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["toUserId"], "p04");
  EXPECT_EQ(bodies[0]["groupId"], "");
  EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_FALSE(record->groupId().empty());
}

TEST_F(ChatSendTest, SendAnswersOfEveryShape) {
  struct Case {
    const char* name;
    Value envelope;
    std::optional<std::string> msgId;
    int unread;
  } cases[] = {
      {"good", {{"success", true}, {"data", {{"msgId", "m1"}, {"groupId", "g"}, {"sendTime", "t"}, {"unreadUserCount", 3}}}}, "m1", 3},
      {"count as text", {{"success", true}, {"data", {{"msgId", "m1"}, {"unreadUserCount", "4"}}}}, "m1", 4},
      {"count missing", {{"success", true}, {"data", {{"msgId", "m1"}}}}, "m1", 0},
      {"count a list", {{"success", true}, {"data", {{"msgId", "m1"}, {"unreadUserCount", Value::array()}}}}, "m1", 0},
      {"groupId a number", {{"success", true}, {"data", {{"msgId", "m1"}, {"groupId", 5}}}}, "m1", 0},
      {"msgId empty", {{"success", true}, {"data", {{"msgId", ""}}}}, std::nullopt, 0},
      {"msgId null", {{"success", true}, {"data", {{"msgId", nullptr}}}}, std::nullopt, 0},
      {"msgId an object", {{"success", true}, {"data", {{"msgId", Value::object()}}}}, std::nullopt, 0},
      {"data text", {{"success", true}, {"data", "m1"}}, std::nullopt, 0},
      {"data null", {{"success", true}, {"data", nullptr}}, std::nullopt, 0},
      {"not a success", {{"success", false}, {"data", {{"msgId", "m1"}}}}, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    auto result = PUXResultDataModel::initWithDictionary(c.envelope);
    result->setSuccess(c.envelope["success"].get<bool>());
    result->setData(c.envelope["data"]);
    auto answer = JXChatViewController::sendAnswerOfResult(*result);
    EXPECT_EQ(answer.has_value(), c.msgId.has_value()) << c.name;
    if (answer && c.msgId) {
      EXPECT_EQ(answer->msgId, *c.msgId) << c.name;
      EXPECT_EQ(answer->unreadUserCount, c.unread) << c.name;
    }
  }
}

// Every text carries notifyType "1" in its parameters, the user's own too,
// and the server's copy of one comes back with the next poll, before or
// after the send's answer, as an unseen message. Neither order makes the
// user's own message a mention, unseen or counted.
TEST_F(ChatSendTest, AnOwnTextIsNeverAMentionWhicheverOfThePollAndTheAnswerComesFirst) {
  auto returnKey = [&](const std::string& text) {
    chat->contentView()->setText(text);
    chat->textViewShouldChangeTextInRangeReplacementText(*chat->contentView(), {static_cast<unsigned>(text.size()), 0}, "\n");
    return chat->recordsList().back();
  };
  auto storedByText = [&](const std::string& text) -> std::shared_ptr<RecordDataModel> {
    for (const auto& r : dao()->queryRecordWithGroupIdToUserIdPublicIdPageCount("g1", std::nullopt, std::nullopt, 0, 1000))
      if (r->content() == text) return r;
    return nullptr;
  };
  auto expectOwn = [&](const std::string& text, const char* when) {
    SCOPED_TRACE(std::string(text) + ", " + when);
    auto row = storedByText(text);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status(), 1);
    EXPECT_EQ(row->iNotifyType(), 0);
    EXPECT_TRUE(dao()->queryNotifyRecordsWithGroupId(std::string("g1")).empty());
    for (const auto& shown : chat->bubbleArray())
      if (shown->record->content() == text) EXPECT_TRUE(shown->record->status() == 1 && shown->record->iNotifyType() == 0);
    EXPECT_TRUE(chat->mArrayNotifyRecords().empty());
    EXPECT_TRUE(chat->bannerView()->isHidden());
    EXPECT_EQ(dao()->queryJXTimelinenotifyUnreadCount("g1"), 0u);
  };
  // The poll first: the answer waits on the server while the copy comes back.
  waitPastTheLastPoll();
  im->holdAnswers("/rxLite/convers/send.action");
  auto first = returnKey("me-1 hello");
  ASSERT_TRUE(first);
  ASSERT_TRUE(runUntil([&] { return im->heldAnswers() == 1; }, 20));
  pollChat();
  ASSERT_EQ(rowIds().back().front(), 'm') << "the poll brought no copy: " << [&] {
    std::string asked;
    for (const auto& b : bodiesAt("/rxLite/convers/recordTimeline.action")) asked += " [" + b.value("lastUpdateTime", std::string()) + "]";
    return "asked since" + asked;
  }();
  expectOwn("me-1 hello", "the copy before the answer");
  im->releaseAnswers();
  waitAnswered(first);
  settle();
  expectOwn("me-1 hello", "the answer after the copy");
  // The answer first, then the copy.
  waitPastTheLastPoll();
  auto second = returnKey("me-2 hello");
  ASSERT_TRUE(second);
  waitAnswered(second);
  expectOwn("me-2 hello", "the answer before the copy");
  pollChat();
  expectOwn("me-2 hello", "the copy after the answer");
  expectOwn("me-1 hello", "both");
  EXPECT_EQ(rowIds().size(), 4u);
  // The copy first, then the answer lost on its way: the copy is the one
  // row and the one bubble of the message, not a failed second one.
  waitPastTheLastPoll();
  im->holdAnswers("/rxLite/convers/send.action");
  auto third = returnKey("me-3 hello");
  ASSERT_TRUE(runUntil([&] { return im->heldAnswers() == 1; }, 20));
  pollChat();
  im->releaseAnswers("/rxLite/convers/send.action", true);
  waitAnswered(third);
  settle();
  expectOwn("me-3 hello", "the copy before a lost answer");
  int shown = 0;
  for (const auto& row : chat->bubbleArray()) shown += row->record->content() == "me-3 hello";
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(rowIds().size(), 5u);
  EXPECT_EQ(storedCount("g1"), 5u);
}

// The server's copy of a message on its way stored by another way than the
// chat's poll (the conversation list's sync, which stores a conversation's
// last message): the message stays in the chat, once and sent under the
// copy's id, whether the list tells the chat of the copy or the answer,
// lost, finds it in the store.
TEST_F(ChatSendTest, ACopyStoredByAnotherWayKeepsTheMessageSentWhenItsAnswerIsLost) {
  auto copyOf = [&](const std::string& clientId) -> std::shared_ptr<RecordDataModel> {
    const Value data = im->dataSet();
    for (const Value& group : data["groups"])
      for (const Value& m : group["messages"])
        if (m.value("clientMsgId", std::string()) == clientId) {
          auto copy = RecordDataModel::initWithDictionary(m);
          copy->setGroupId("g1");
          return copy;
        }
    return nullptr;
  };
  for (const bool told : {true, false}) {
    SCOPED_TRACE(told ? "the list tells the chat" : "the answer finds it");
    const std::string text = told ? "me-told hello" : "me-found hello";
    waitPastTheLastPoll();
    im->holdAnswers("/rxLite/convers/send.action");
    auto record = typeAndSend(text);
    ASSERT_TRUE(record);
    const std::string clientId = record->msgId();
    ASSERT_TRUE(runUntil([&] { return im->heldAnswers() == 1; }, 20));
    auto copy = copyOf(clientId);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(dao()->insertRecordsPublicId({copy}, std::nullopt));
    ASSERT_EQ(dao()->hasRecordWithMsgId(clientId), std::optional<bool>(false));
    if (told) {
      chat->takeServerCopy(copy);
      EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestDone);
      EXPECT_EQ(record->msgId(), copy->msgId());
    }
    im->releaseAnswers("/rxLite/convers/send.action", true);
    ASSERT_TRUE(runUntil([&] { return im->heldAnswers() == 0; }, 20));
    runUntil([&] { return record->msgRequestState() == RecordDataModel::kRequestDone; }, 20);
    settle();
    EXPECT_EQ(record->msgRequestState(), RecordDataModel::kRequestDone);
    EXPECT_EQ(record->msgId(), copy->msgId());
    int shown = 0;
    for (const auto& row : chat->bubbleArray())
      if (row->record->content() == text) {
        ++shown;
        EXPECT_EQ(row->record->msgRequestState(), RecordDataModel::kRequestDone);
      }
    EXPECT_EQ(shown, 1);
    auto row = stored(copy->msgId());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->msgRequestState(), RecordDataModel::kRequestDone);
    EXPECT_EQ(row->content(), text);
    EXPECT_FALSE(stored(clientId));
  }
}

// A send lays out its own row only; the rows already shown stay as they
// were, through the server's answer too, unless their message changed.
TEST_F(ChatSendTest, ASendAddsItsOwnRowAndKeepsTheRowsShown) {
  for (const char* text : {"第一条", "第二条"}) {
    auto r = typeAndSend(text);
    ASSERT_TRUE(r);
    waitAnswered(r);
  }
  const auto before = chat->bubbleArray();
  ASSERT_GE(before.size(), 2u);
  auto record = typeAndSend("第三条，一条长一点的消息，看看它的行是不是只为它自己排");
  ASSERT_TRUE(record);
  ASSERT_EQ(chat->bubbleArray().size(), before.size() + 1);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(chat->bubbleArray()[i], before[i]) << "row " << i << " was made again";
  EXPECT_EQ(chat->bubbleArray().back()->record, record);
  // The answer changes its own row only; a message whose text changed
  // meanwhile gets a row laid out anew at the next build of the list.
  const auto changed = before.back()->record;
  changed->setContent(std::string(200, 'x'));
  const double oldHeight = before.back()->cellHeight;
  waitAnswered(record);
  ASSERT_EQ(chat->bubbleArray().size(), before.size() + 1);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(chat->bubbleArray()[i], before[i]) << "row " << i;
  EXPECT_EQ(chat->bubbleArray().back()->record, record);
  chat->reloadData();
  ASSERT_EQ(chat->bubbleArray().size(), before.size() + 1);
  for (size_t i = 0; i + 1 < before.size(); ++i) EXPECT_EQ(chat->bubbleArray()[i], before[i]) << "row " << i;
  EXPECT_NE(chat->bubbleArray()[before.size() - 1], before.back());
  EXPECT_GT(chat->bubbleArray()[before.size() - 1]->cellHeight, oldHeight);
}

// The answer to a send and the removal of a row change the rows in place:
// they come out as a build of the whole list gives them, time headers and
// heights included, also where the header moves to the rows after.
TEST_F(ChatSendTest, AnAnswerOrARemovalLeavesTheRowsAWholeBuildGives) {
  auto headers = [&] {
    std::string marks;
    for (const auto& row : chat->bubbleArray()) marks += row->header ? 'H' : '-';
    return marks;
  };
  // Headers at A, C and E: each more than 300 seconds after the last one.
  const Value messages = Value::array({chatMessage("A", "p02", 0), chatMessage("B", "p02", 200),
                                       chatMessage("C", "p02", 400), chatMessage("D", "p02", 500),
                                       chatMessage("E", "p02", 800)});
  struct Case {
    const char* name;
    const char* removed;        // a row removed, or
    int answeredAt;             // the server's time of a send (seconds as the messages')
    const char* marksAfter;     // the headers after it
  } cases[] = {
      {"the first row", "A", 0, "H--H"},  // B takes A's header, C's goes, E keeps its own
      {"a row with a header", "C", 0, "H-H-"},  // D takes it, E then follows D too closely
      {"a row without one", "D", 0, "H-HH"},
      {"the last row", "E", 0, "H-H-"},
      {"a send answered close to E", nullptr, 850, "H-H-H-"},
      {"a send answered later", nullptr, 1200, "H-H-HH"},
  };
  int sends = 0;
  serveGroup("g2", "测试组", 2, {"p02", "p03"}, messages);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(dao()->deleteAllData());
    auto g2 = group("g2", "测试组", 2, {"p02", "p03"});
    storeGroup(g2);
    open(g2);
    ASSERT_EQ(headers(), "H-H-H");
    const auto before = chat->bubbleArray();
    if (c.removed) {
      const int row = chat->rowOfTableView(c.removed);
      ASSERT_GE(row, 0);
      auto bubble = BubbleImageView::initWithFrame({});
      bubble->setRecord(before[static_cast<size_t>(row)]->record);
      chat->bubbleDidDeleteMsgCell(*bubble, nullptr);
    } else {
      const std::string id = "s-" + std::to_string(++sends);
      const std::string body = R"({"success":true,"error":"","errorCode":0,"data":{"msgId":")" + id +
                               R"(","groupId":"g2","sendTime":")" + chatTimeAt(c.answeredAt) + R"(","unreadUserCount":1}})";
      answerRaw("rxLite/convers/send.action", [body] { return FakeServer::text(body, 200, "application/json"); });
      auto record = typeAndSend("回答");
      ASSERT_TRUE(record);
      waitAnswered(record);
      ASSERT_EQ(record->msgId(), id);
    }
    window->layoutIfNeeded();
    EXPECT_EQ(headers(), c.marksAfter);
    // Rows whose message and header stayed are the rows that were shown.
    for (const auto& row : chat->bubbleArray())
      if (std::find(before.begin(), before.end(), row) == before.end())
        EXPECT_TRUE(!c.removed && row == chat->bubbleArray().back()) << row->record->msgId() << " was made again";
    expectRowsOfAWholeBuild();
  }
}

}  // namespace
}  // namespace chat
