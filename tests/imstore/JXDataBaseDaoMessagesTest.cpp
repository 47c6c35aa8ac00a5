#include "ImStoreFixture.h"

#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "support/RunLoopDriving.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using platform::Value;
using Records = JXDataBaseDao::Records;

namespace {

std::shared_ptr<RecordDataModel> dataBaseDaoMessagesTestMessage(const std::string& id, const std::string& time, const std::string& group = "g1",
                                         int dataBaseDaoMessagesTestType = 2) {
  auto r = RecordDataModel::init();
  r->setMsgId(id);
  r->setSendTime(time);
  r->setGroupId(group);
  r->setMsgType(dataBaseDaoMessagesTestType);
  r->setContent("text of " + id);
  return r;
}

std::vector<std::string> dataBaseDaoMessagesTestIds(const Records& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(r->msgId());
  return out;
}

class MessageStoreTest : public ImStoreTest {
 protected:
  void SetUp() override {
    ImStoreTest::SetUp();
    dao_->setOpenIdEId("u1", "e1");
    sql("INSERT INTO privategroup_e1 (groupId, lastMsgId, lastMsgSendTime, unreadCount, notifyUnreadCount, notifyType, "
        "notifyDesc) VALUES ('g1', 'm0', '2026-12-01 10:00:00', 5, '2', 1, 'notice')");
    sql("INSERT INTO publicgroup_e1 (groupId, publicId) VALUES ('g1', 'pub')");
  }
  bool store(const std::shared_ptr<RecordDataModel>& r, bool updateGroup = false,
             std::optional<std::string> toUserId = std::nullopt, std::optional<std::string> publicId = std::nullopt) {
    return dao_->insertRecordToUserIdNeedUpdateGroupPublicId(r, toUserId, updateGroup, publicId);
  }
  std::string lastMsg(const std::string& table = "privategroup_e1") {
    return text("SELECT lastMsgId || ' ' || lastMsgSendTime FROM " + table + " WHERE groupId = 'g1'");
  }
  Records page(int offset, int count, const std::string& group = "g1", std::optional<std::string> person = std::nullopt) {
    return dao_->queryRecordWithGroupIdToUserIdPublicIdPageCount(group, person, std::nullopt, offset, count);
  }
};

TEST_F(MessageStoreTest, StoringWritesTheRowAsTheRecordCarriesIt) {
  EXPECT_FALSE(store(nullptr));

  auto withGroup = dataBaseDaoMessagesTestMessage("m1", "2026-12-02 09:00:00");
  withGroup->setStrNotifyDesc(std::nullopt);
  EXPECT_TRUE(store(withGroup, false, std::string("p9")));
  EXPECT_EQ(text("SELECT toUserId FROM message_e1 WHERE msgId = 'm1'"), "");
  EXPECT_EQ(text("SELECT param FROM message_e1 WHERE msgId = 'm1'"), "");
  EXPECT_EQ(text("SELECT notifyDesc FROM message_e1 WHERE msgId = 'm1'"), "<null>");

  auto oneToOne = dataBaseDaoMessagesTestMessage("m2", "2026-12-02 09:01:00", "");
  EXPECT_TRUE(store(oneToOne, false, std::string("p9")));
  EXPECT_EQ(text("SELECT toUserId FROM message_e1 WHERE msgId = 'm2'"), "p9");

  // The same id again replaces the whole row.
  auto again = dataBaseDaoMessagesTestMessage("m1", "2026-12-02 09:00:00");
  again->setContent("edited");
  again->setStatus(1);
  again->setMsgRequestState(2);
  again->setTodoStatus("undo");
  auto param = MessageParamDataModel::initWithDictionaryType(Value{{"ext", "png"}, {"name", "a.png"}}, 8);
  again->setParam(param);
  again->setMsgType(8);
  EXPECT_TRUE(store(again));
  EXPECT_EQ(number("SELECT count(*) FROM message_e1 WHERE msgId = 'm1'"), 1);

  auto read = page(0, 10);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->content(), "edited");
  EXPECT_EQ(read[0]->status(), 1);
  EXPECT_EQ(read[0]->msgRequestState(), 2);
  EXPECT_EQ(read[0]->todoStatus(), "undo");
  ASSERT_TRUE(read[0]->param());
  EXPECT_NE(read[0]->param()->paramString()->find("\"ext\" : \"png\""), std::string::npos);
  EXPECT_EQ(read[0]->groupId(), "g1");

  auto plain = page(0, 10, "", std::string("p9"));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_FALSE(plain[0]->param());
  EXPECT_EQ(plain[0]->groupId(), "");
}

TEST_F(MessageStoreTest, TheConversationsLastMessageOnlyMovesForward) {
  EXPECT_TRUE(store(dataBaseDaoMessagesTestMessage("m1", "2026-12-02 09:00:00"), true));
  EXPECT_EQ(lastMsg(), "m1 2026-12-02 09:00:00");
  // An older message is stored but does not become the last one.
  EXPECT_TRUE(store(dataBaseDaoMessagesTestMessage("old", "2026-11-30 09:00:00"), true));
  EXPECT_EQ(lastMsg(), "m1 2026-12-02 09:00:00");
  EXPECT_EQ(number("SELECT count(*) FROM message_e1 WHERE msgId = 'old'"), 1);
  // No send time: stored, conversation untouched.
  EXPECT_TRUE(store(dataBaseDaoMessagesTestMessage("m2", ""), true));
  EXPECT_EQ(lastMsg(), "m1 2026-12-02 09:00:00");
  // An empty public-account id still picks the public-account table.
  EXPECT_TRUE(store(dataBaseDaoMessagesTestMessage("m3", "2026-12-03 09:00:00"), true, std::nullopt, std::string()));
  EXPECT_EQ(lastMsg(), "m1 2026-12-02 09:00:00");
  EXPECT_EQ(lastMsg("publicgroup_e1"), "m3 2026-12-03 09:00:00");
  // The other counters stay as they were.
  EXPECT_EQ(number("SELECT unreadCount FROM privategroup_e1"), 5);
}

TEST_F(MessageStoreTest, AListIsWrittenWhollyOrNotAtAll) {
  // Out of order, as a server page may come: the newest one wins.
  EXPECT_TRUE(dao_->insertRecordsPublicId(
      {dataBaseDaoMessagesTestMessage("a", "2026-12-05 10:00:00"), dataBaseDaoMessagesTestMessage("b", "2026-12-07 10:00:00"), dataBaseDaoMessagesTestMessage("c", "2026-12-06 10:00:00")},
      std::nullopt));
  EXPECT_EQ(lastMsg(), "b 2026-12-07 10:00:00");
  EXPECT_TRUE(dao_->insertRecordsPublicId({}, std::nullopt));

  sql("CREATE TRIGGER refuse BEFORE INSERT ON message_e1 WHEN NEW.msgId = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_FALSE(dao_->insertRecordsPublicId(
      {dataBaseDaoMessagesTestMessage("d", "2026-12-09 10:00:00"), dataBaseDaoMessagesTestMessage("bad", "2026-12-08 10:00:00"), dataBaseDaoMessagesTestMessage("e", "2026-12-08 11:00:00")},
      std::nullopt));
  EXPECT_EQ(number("SELECT count(*) FROM message_e1"), 3);
  EXPECT_EQ(lastMsg(), "b 2026-12-07 10:00:00");
}

// A server's copy naming the client id of a row left sending or failed (its
// answer was lost) takes that row's place, the conversation's last message
// with it; a copy from another sender leaves the row alone. The copy comes
// unseen and, as every text does, with notifyType 1: the user's own stays
// seen and no notice, a colleague's is one.
TEST_F(MessageStoreTest, TheServersCopyTakesThePlaceOfItsSendersRowUnderTheClientId) {
  struct Case {
    const char* name;
    const char* copySender;
    const char* copyClientId;
    bool rowStays;
    bool notice;
  } cases[] = {
      {"own copy", "u1", "C1", false, false},
      {"another sender's", "u2", "C1", true, true},
      {"no client id", "u1", "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto row = dataBaseDaoMessagesTestMessage("C1", "2026-12-09 10:00:00");
    row->setFromUserId("u1");
    row->setMsgRequestState(RecordDataModel::kRequestFailed);
    ASSERT_TRUE(store(row, true));
    auto copy = dataBaseDaoMessagesTestMessage("m9", "2026-12-09 09:59:59");
    copy->setFromUserId(c.copySender);
    copy->setClientMsgId(c.copyClientId);
    copy->setMsgDirection(c.copySender == std::string("u1") ? 1 : 0);
    copy->setINotifyType(1);
    EXPECT_TRUE(dao_->insertRecordsPublicId({copy}, std::nullopt));
    EXPECT_EQ(dataBaseDaoMessagesTestIds(dao_->queryNotifyRecordsWithGroupId(std::string("g1"))),
              c.notice ? std::vector<std::string>{"m9"} : std::vector<std::string>{});
    EXPECT_EQ(number("SELECT status FROM message_e1 WHERE msgId = 'm9'"), c.notice ? 0 : 1);
    EXPECT_EQ(number("SELECT count(*) FROM message_e1 WHERE msgId = 'C1'"), c.rowStays ? 1 : 0);
    EXPECT_EQ(number("SELECT count(*) FROM message_e1 WHERE msgId = 'm9'"), 1);
    EXPECT_EQ(lastMsg(), c.rowStays ? "C1 2026-12-09 10:00:00" : "m9 2026-12-09 09:59:59");
    sql("DELETE FROM message_e1");
    sql("UPDATE privategroup_e1 SET lastMsgId = 'm0', lastMsgSendTime = '2026-12-01 10:00:00'");
  }
}

TEST_F(MessageStoreTest, AKilledListWriteLeavesAllOrNothing) {
  constexpr int kListSize = 3000;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A store of its own in the child; lists one after the other until killed.
    auto dao = std::make_shared<JXDataBaseDao>();
    dao->setOpenIdEId("u1", "e1");
    for (int list = 0;; ++list) {
      Records records;
      for (int i = 0; i < kListSize; ++i)
        records.push_back(dataBaseDaoMessagesTestMessage(std::to_string(list) + "-" + std::to_string(i), "2026-12-10 10:00:00"));
      dao->insertRecordsPublicId(records, std::nullopt);
    }
  }
  // Let the child write a few lists, then kill it in the middle of one.
  const bool twoLists =
      platform::testing::runUntil([&] { return number("SELECT count(*) FROM message_e1") >= 2 * kListSize; }, 30);
  usleep(37000);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(twoLists) << "the child did not write two lists";

  auto reopened = std::make_shared<JXDataBaseDao>();
  reopened->setOpenIdEId("u1", "e1");
  std::swap(dao_, reopened);
  EXPECT_EQ(text("PRAGMA integrity_check"), "ok");
  long long lists = number("SELECT count(DISTINCT substr(msgId, 1, instr(msgId, '-') - 1)) FROM message_e1");
  EXPECT_GE(lists, 2);
  EXPECT_EQ(number("SELECT count(*) FROM message_e1"), lists * kListSize);
}

TEST_F(MessageStoreTest, HistoryPagesOrderPageAndLeaveOutEvents) {
  dao_->insertRecordsPublicId({dataBaseDaoMessagesTestMessage("t1", "2026-12-01 08:00:00"), dataBaseDaoMessagesTestMessage("t2", "2026-12-01 09:00:00"),
                               dataBaseDaoMessagesTestMessage("ev", "2026-12-01 09:30:00", "g1", 9), dataBaseDaoMessagesTestMessage("t3", "2026-12-01 09:00:00")},
                              std::nullopt);
  auto received = dataBaseDaoMessagesTestMessage("t4", "2026-12-01 09:00:00");
  received->setMsgDirection(0);
  store(received);
  // Newest first; equal times: received before sent, then the later stored first.
  EXPECT_EQ(dataBaseDaoMessagesTestIds(page(0, 10)), (std::vector<std::string>{"t4", "t3", "t2", "t1"}));
  EXPECT_EQ(dataBaseDaoMessagesTestIds(page(1, 2)), (std::vector<std::string>{"t3", "t2"}));
  EXPECT_EQ(dataBaseDaoMessagesTestIds(page(-5, 0)), (std::vector<std::string>{"t4", "t3", "t2", "t1"}));
  for (int i = 0; i < 120; ++i) store(dataBaseDaoMessagesTestMessage("x" + std::to_string(i), "2025-01-01 00:00:00"));
  EXPECT_EQ(page(-5, 0).size(), 100u);
  EXPECT_TRUE(page(0, 10, "", std::string()).empty());

  auto from = dao_->queryRecordsWithGroupIdToUserIdPublicIdFromMsgId("g1", std::nullopt, std::nullopt, "t2");
  EXPECT_EQ(dataBaseDaoMessagesTestIds(from), (std::vector<std::string>{"t4", "t3", "t2"}));
  EXPECT_TRUE(dao_->queryRecordsWithGroupIdToUserIdPublicIdFromMsgId("g1", std::nullopt, std::nullopt, "nope").empty());
  EXPECT_TRUE(dao_->queryRecordsWithGroupIdToUserIdPublicIdFromMsgIdToduStatus("", std::nullopt, std::nullopt, "t2", "undo")
                  .empty());
}

TEST_F(MessageStoreTest, ToDoPagesSelectByTheirState) {
  auto undo = dataBaseDaoMessagesTestMessage("u", "2026-12-01 08:00:00");
  undo->setTodoStatus("undo");
  auto done = dataBaseDaoMessagesTestMessage("d", "2026-12-01 08:01:00");
  done->setTodoStatus("done");
  store(undo);
  store(done);
  store(dataBaseDaoMessagesTestMessage("none", "2026-12-01 08:02:00"));
  sql("INSERT INTO message_e1 (msgId, groupId, sendTime, msgType) VALUES ('null', 'g1', '2026-12-01 08:03:00', 2)");
  auto todo = [&](std::optional<std::string> s) {
    return dataBaseDaoMessagesTestIds(dao_->queryRecordWithGroupIdToUserIdPublicIdPageCountTodoStatus("g1", std::nullopt, std::nullopt, 0, 10, s));
  };
  EXPECT_EQ(todo(std::string("undo")), (std::vector<std::string>{"u"}));
  EXPECT_EQ(todo(std::string("done")), (std::vector<std::string>{"d"}));
  EXPECT_EQ(todo(std::string("later")), (std::vector<std::string>{"none"}));
  EXPECT_EQ(todo(std::nullopt), (std::vector<std::string>{"none"}));
}

TEST_F(MessageStoreTest, ReadMarkingZeroesTheCountersAndNoticesClearTheNotifyFields) {
  auto notice = [&](const std::string& id, int dataBaseDaoMessagesTestType) {
    auto r = dataBaseDaoMessagesTestMessage(id, "2026-12-02 10:00:00", "g1", dataBaseDaoMessagesTestType);
    r->setMsgDirection(0);  // a colleague's
    r->setINotifyType(1);
    return r;
  };
  store(notice("n1", 2));
  store(notice("n2", 9));
  store(dataBaseDaoMessagesTestMessage("plain", "2026-12-02 11:00:00"));
  EXPECT_EQ(dataBaseDaoMessagesTestIds(dao_->queryNotifyRecordsWithGroupId(std::string("g1"))).size(), 2u);  // events count as notices
  EXPECT_TRUE(dao_->queryNotifyRecordsWithGroupId(std::nullopt).empty());

  EXPECT_FALSE(dao_->updateNotifyRecordStatusWithMsgIdGroupId("", "g1"));
  EXPECT_EQ(number("SELECT notifyType FROM privategroup_e1"), 1);
  EXPECT_TRUE(dao_->updateNotifyRecordStatusWithMsgIdGroupId("n1", "g1"));
  EXPECT_EQ(number("SELECT notifyType FROM privategroup_e1"), 1);  // n2 is still unread
  EXPECT_TRUE(dao_->updateNotifyRecordStatusWithMsgIdGroupId("n2", "g1"));
  EXPECT_EQ(number("SELECT notifyType FROM privategroup_e1"), 0);
  EXPECT_EQ(text("SELECT notifyDesc FROM privategroup_e1"), "");

  auto group = GroupDataModel::init();
  EXPECT_FALSE(dao_->updateAllRecordsToReadWithGroup(group));
  group->setGroupId("g1");
  EXPECT_TRUE(dao_->updateAllRecordsToReadWithGroup(group));
  EXPECT_EQ(number("SELECT unreadCount FROM privategroup_e1"), 0);
  EXPECT_EQ(number("SELECT count(*) FROM message_e1 WHERE status = 0"), 0);
  EXPECT_EQ(number("SELECT notifyUnreadCount FROM privategroup_e1"), 2);
  EXPECT_TRUE(dao_->updateNotifyRecordsToReadWithGroup(group));
  EXPECT_EQ(number("SELECT notifyUnreadCount FROM privategroup_e1"), 0);

  EXPECT_FALSE(dao_->updateNotifyTypeNotifyDescWithGroupId(3, std::string("x"), ""));
  EXPECT_TRUE(dao_->updateNotifyTypeNotifyDescWithGroupId(3, std::string("x"), "no such group"));
}

TEST_F(MessageStoreTest, DeletingByIdAndByConversation) {
  store(dataBaseDaoMessagesTestMessage("m1", "2026-12-02 09:00:00"), true);
  store(dataBaseDaoMessagesTestMessage("m2", "2026-12-02 09:01:00", "g2"));
  EXPECT_FALSE(dao_->deleteRecordWithMsgId(""));
  EXPECT_TRUE(dao_->deleteRecordWithMsgId("unknown"));
  EXPECT_TRUE(dao_->deleteRecordWithMsgId("m1"));
  EXPECT_EQ(lastMsg(), "m1 2026-12-02 09:00:00");  // the conversation is not touched
  EXPECT_FALSE(dao_->deleteRecordsWithGroupId(""));
  EXPECT_TRUE(dao_->deleteRecordsWithGroupId("g2"));
  EXPECT_EQ(number("SELECT count(*) FROM message_e1"), 0);
}

}  // namespace
