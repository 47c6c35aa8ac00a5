#include "ImStoreFixture.h"

#include "lorvist_common/net/FoldPublicDataModel.h"
#include "lorvist_common/net/GroupListDataModel.h"

using Groups = JXDataBaseDao::Groups;

namespace {

std::shared_ptr<PersonSimpleDataModel> dataBaseDaoGroupsTestPerson(const std::string& id, const std::string& name, int status = 1) {
  auto p = PersonSimpleDataModel::init();
  p->setPersonId(id);
  p->setPersonName(name);
  p->setStatus(status);
  return p;
}

std::shared_ptr<GroupDataModel> dataBaseDaoGroupsTestGroup(const std::string& id, int type, const std::string& time,
                                      std::vector<std::shared_ptr<PersonSimpleDataModel>> members = {}) {
  auto g = GroupDataModel::init();
  g->setGroupId(id);
  g->setGroupType(type);
  g->setGroupName("name " + id);
  g->setLastMsgSendTime(time);
  g->setParticipant(std::move(members));
  return g;
}

std::shared_ptr<RecordDataModel> dataBaseDaoGroupsTestMessage(const std::string& id, const std::string& time, int type = 2) {
  auto r = RecordDataModel::init();
  r->setMsgId(id);
  r->setSendTime(time);
  r->setMsgType(type);
  r->setContent("content " + id);
  r->setMsgRequestState(RecordDataModel::kRequestDone + 1);
  return r;
}

std::shared_ptr<GroupListDataModel> listOf(std::vector<std::shared_ptr<GroupDataModel>> groups) {
  auto list = GroupListDataModel::init();
  list->setList(std::move(groups));
  return list;
}

std::vector<std::string> idsOf(const Groups& groups) {
  std::vector<std::string> ids;
  for (const auto& g : groups) ids.push_back(g->groupId());
  return ids;
}

class GroupStoreTest : public ImStoreTest {
 protected:
  void SetUp() override {
    ImStoreTest::SetUp();
    dao_->setOpenIdEId("u1", "e1");
  }
  void store(std::vector<std::shared_ptr<GroupDataModel>> groups) {
    ASSERT_TRUE(dao_->insertUpdatePrivateGroupList(listOf(std::move(groups))));
  }
};

TEST_F(GroupStoreTest, AServerWriteKeepsTheLocalFieldsAndStoresLastMessageAndParticipants) {
  auto g = dataBaseDaoGroupsTestGroup("g1", 1, "2026-12-01 10:00:00", {dataBaseDaoGroupsTestPerson("p1", "张三")});
  g->setLastMsg(dataBaseDaoGroupsTestMessage("m1", "2026-12-01 10:00:00", 1));
  g->setLastMsgId("m1");
  g->setINotifyType(2);
  store({g});
  EXPECT_EQ(text("SELECT status FROM message_e1 WHERE msgId = 'm1'"), "1");
  EXPECT_EQ(text("SELECT requestType FROM message_e1 WHERE msgId = 'm1'"), "0");
  EXPECT_EQ(text("SELECT groupId FROM message_e1 WHERE msgId = 'm1'"), "g1");
  EXPECT_EQ(text("SELECT notifyType FROM privategroup_e1"), "1");
  EXPECT_EQ(text("SELECT lastContactTime FROM recently_e1 WHERE personId = 'p1'"), "2026-12-01 10:00:00");

  ASSERT_TRUE(dao_->updateDraftWithGroupId("draft", "g1"));
  ASSERT_TRUE(dao_->updatePrivateGroupListWithUpdateTimeWithGroupId("2026-11-30 00:00:00", "g1"));
  ASSERT_TRUE(dao_->setPrivateGroupListToDeleteWithGroupId("g1"));
  EXPECT_TRUE(dao_->queryPrivateGroupList().empty());

  // The server's next list: its own update time, no draft, the default last message ("" id).
  auto again = dataBaseDaoGroupsTestGroup("g1", 1, "2026-12-02 10:00:00", {dataBaseDaoGroupsTestPerson("p1", "张三"), dataBaseDaoGroupsTestPerson("p2", "李四")});
  again->setUpdateTime("server time");
  store({again});
  EXPECT_EQ(number("SELECT count(*) FROM message_e1"), 1);
  EXPECT_EQ(dao_->queryDraftWithGroupId("g1"), "draft");
  auto shown = dao_->queryPrivateGroupList();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->updateTime(), "2026-11-30 00:00:00");
  ASSERT_EQ(shown[0]->participant().size(), 2u);
  EXPECT_EQ(shown[0]->participant()[1]->personName(), "李四");
}

// The list's last message carries less than a history page: a message the
// store holds keeps its row (sender, side, parameters, read state), for the
// private list and a public account's alike; one it lacks is stored.
TEST_F(GroupStoreTest, AListsLastMessageNeverOverwritesTheStoredCopy) {
  for (bool isPublic : {false, true}) {
    SCOPED_TRACE(isPublic ? "public" : "private");
    const std::string id = isPublic ? "pm1" : "m1", groupId = isPublic ? "pg1" : "g1";
    auto full = RecordDataModel::initWithDictionary(
        {{"msgId", id}, {"fromUserId", "p2"}, {"sendTime", "2026-12-01 10:00:00"}, {"msgType", 3}, {"status", 0},
         {"msgLen", 7}, {"content", "amr"}, {"direction", 0}, {"nickname", "李四"}, {"param", {{"notifyType", 1}}}});
    full->setGroupId(groupId);
    ASSERT_TRUE(dao_->insertRecordsPublicId({full}, isPublic ? std::optional<std::string>("JX-2") : std::nullopt));
    // As the list brings it: no direction (reads as 1), no nickname, no parameters.
    auto g = dataBaseDaoGroupsTestGroup(groupId, isPublic ? 3 : 1, "2026-12-01 10:00:00",
                                        {dataBaseDaoGroupsTestPerson(isPublic ? "JX-2" : "p2", "李四", isPublic ? 9 : 1)});
    g->setLastMsg(RecordDataModel::initWithDictionary(
        {{"msgId", id}, {"fromUserId", "p2"}, {"sendTime", "2026-12-01 10:00:00"}, {"msgType", 3}, {"content", "amr"}}));
    g->setLastMsgId(id);
    if (isPublic) ASSERT_TRUE(dao_->insertUpdatePublicGroupListWithPublicId(listOf({g}), "JX-2"));
    else store({g});
    const std::string row = " FROM message_e1 WHERE msgId = '" + id + "'";
    EXPECT_EQ(text("SELECT direction" + row), "0");
    EXPECT_EQ(text("SELECT fromUserNickName" + row), "李四");
    EXPECT_EQ(text("SELECT msgLen" + row), "7");
    EXPECT_EQ(text("SELECT status" + row), "0");
    EXPECT_EQ(text("SELECT notifyType" + row), "1");
    EXPECT_EQ(text("SELECT lastMsgId FROM " + std::string(isPublic ? "publicgroup_e1" : "privategroup_e1") +
                   " WHERE groupId = '" + groupId + "'"),
              id);
  }
  // A message the store does not hold comes from the list.
  auto g = dataBaseDaoGroupsTestGroup("g2", 1, "2026-12-02 10:00:00", {dataBaseDaoGroupsTestPerson("p3", "王五")});
  g->setLastMsg(RecordDataModel::initWithDictionary(
      {{"msgId", "m2"}, {"fromUserId", "p3"}, {"sendTime", "2026-12-02 10:00:00"}, {"msgType", 2}, {"direction", 0}}));
  g->setLastMsgId("m2");
  store({g});
  EXPECT_EQ(text("SELECT direction FROM message_e1 WHERE msgId = 'm2'"), "0");
  EXPECT_EQ(text("SELECT groupId FROM message_e1 WHERE msgId = 'm2'"), "g2");
}

TEST_F(GroupStoreTest, ParticipantsOfMultiPersonAndPublicConversations) {
  auto account = dataBaseDaoGroupsTestPerson("JX-10000", "小助手", 0x08 | 1);
  account->setMenu("[]");
  auto other = dataBaseDaoGroupsTestPerson("JX-2", "公众号", 0x08 | 1);
  auto g = dataBaseDaoGroupsTestGroup("g2", 2, "2026-12-01 10:00:00", {dataBaseDaoGroupsTestPerson("p1", "张三"), account});
  g->setManager(1);
  auto pub = dataBaseDaoGroupsTestGroup("g3", 3, "2026-12-01 11:00:00", {other});
  pub->setManager(0);
  store({g, pub});
  // Recent contacts: none for the colleague of a multi-person conversation, always for the service account.
  EXPECT_EQ(text("SELECT lastContactTime FROM recently_e1 WHERE personId = 'p1'"), "<none>");
  EXPECT_EQ(text("SELECT lastContactTime FROM recently_e1 WHERE personId = 'JX-10000'"), "2026-12-01 10:00:00");
  EXPECT_EQ(text("SELECT manager FROM publicaccount_e1 WHERE personId = 'JX-10000'"), "1");
  EXPECT_EQ(text("SELECT manager FROM publicaccount_e1 WHERE personId = 'JX-2'"), "0");

  // The colleague met only in the multi-person conversation has no one-to-one conversation.
  EXPECT_FALSE(dao_->queryPrivateGroupWithPerson(dataBaseDaoGroupsTestPerson("p1", "张三")));
  auto found = dao_->queryPrivateGroupWithPerson(account);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->groupId(), "g2");
  EXPECT_EQ(found->participant().size(), 2u);
  EXPECT_FALSE(dao_->queryPrivateGroupWithPerson(nullptr));
  EXPECT_EQ(dao_->queryGroupIdWithPublicPersonId("JX-2"), "g3");
  EXPECT_EQ(dao_->queryPublicGroupWithPublicPersonId("JX-2")->groupId(), "g3");
  EXPECT_EQ(idsOf(dao_->queryPrivateTypeManyGroupList()), std::vector<std::string>{"g2"});
}

TEST_F(GroupStoreTest, AListWithAFailingRowStoresNothingAndSaysSo) {
  store({dataBaseDaoGroupsTestGroup("g1", 1, "2026-12-01 10:00:00")});
  sql("CREATE TRIGGER refuse BEFORE INSERT ON participant_e1 WHEN NEW.personId = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_FALSE(dao_->insertUpdatePrivateGroupList(
      listOf({dataBaseDaoGroupsTestGroup("g2", 1, "2026-12-02 10:00:00", {dataBaseDaoGroupsTestPerson("p1", "a")}), dataBaseDaoGroupsTestGroup("g3", 1, "2026-12-03 10:00:00", {dataBaseDaoGroupsTestPerson("bad", "b")})})));
  EXPECT_EQ(number("SELECT count(*) FROM privategroup_e1"), 1);
  EXPECT_EQ(number("SELECT count(*) FROM person_e1"), 0);

  auto pubList = listOf({dataBaseDaoGroupsTestGroup("pg1", 3, "2026-12-01", {dataBaseDaoGroupsTestPerson("JX-2", "号", 9)})});
  pubList->setPublicMember({dataBaseDaoGroupsTestPerson("bad", "b")});
  sql("CREATE TRIGGER refuseperson BEFORE INSERT ON person_e1 WHEN NEW.personId = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_FALSE(dao_->insertUpdatePublicGroupListWithPublicId(pubList, "JX-2"));
  EXPECT_EQ(number("SELECT count(*) FROM publicgroup_e1"), 0);
  // The service account's list stores no members.
  EXPECT_TRUE(dao_->insertUpdatePublicGroupListWithPublicId(pubList, "JX-10000"));
  EXPECT_FALSE(dao_->insertUpdatePrivateGroupList(listOf({})));
  EXPECT_FALSE(dao_->insertUpdatePublicGroupListWithPublicId(pubList, std::nullopt));
}

TEST_F(GroupStoreTest, PublicAccountListsKeepTheirPersonAndUpdateTime) {
  auto g = dataBaseDaoGroupsTestGroup("pg1", 3, "2026-12-01 10:00:00", {dataBaseDaoGroupsTestPerson("JX-2", "号", 9)});
  g->setLastMsg(dataBaseDaoGroupsTestMessage("m1", "2026-12-01 10:00:00"));
  g->setLastMsgId("m1");
  ASSERT_TRUE(dao_->insertUpdatePublicGroupListWithPublicId(listOf({g}), "JX-2"));
  ASSERT_TRUE(dao_->updatePublicGroupListWithUpdateTimeWithGroupIdWithPublicId("local", "pg1", "JX-2"));
  ASSERT_TRUE(dao_->insertUpdatePublicGroupListWithPublicId(listOf({g}), "JX-2"));
  auto list = dao_->queryPublicGroupListWithPublicId("JX-2");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->updateTime(), "local");
  EXPECT_EQ(list[0]->lastMsg()->content(), "content m1");
  ASSERT_EQ(list[0]->participant().size(), 1u);
  EXPECT_EQ(list[0]->participant()[0]->status(), 9);
  EXPECT_TRUE(dao_->queryPublicGroupListWithPublicId(std::nullopt).empty());

  ASSERT_TRUE(dao_->setPublicGroupListToDeleteWithGroupIdWithPublicId("pg1", "JX-2"));
  EXPECT_EQ(number("SELECT count(*) FROM publicgroup_e1"), 0);
  EXPECT_EQ(number("SELECT count(*) FROM message_e1"), 0);
}

TEST_F(GroupStoreTest, FavouritesIncludeHiddenOnesAndTheUnreadTextSums) {
  auto a = dataBaseDaoGroupsTestGroup("a", 1, "2026-12-01 10:00:00");
  a->setUnreadCount(2);
  auto b = dataBaseDaoGroupsTestGroup("b", 1, "2026-12-02 10:00:00");
  b->setUnreadCount(3);
  b->setStatus(GroupDataModel::kFavoriteBit | 3);
  store({a, b});
  std::string total;
  EXPECT_EQ(idsOf(dao_->queryPrivateGroupList(&total)), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(total, "5");
  ASSERT_TRUE(dao_->setPrivateGroupListToDeleteWithGroupId("b"));
  EXPECT_EQ(idsOf(dao_->queryFavoriteGroupList(&total)), std::vector<std::string>{"b"});
  EXPECT_EQ(idsOf(dao_->queryPrivateGroupList(&total)), std::vector<std::string>{"a"});
  ASSERT_TRUE(dao_->setPrivateGroupListToDeleteWithGroupId("a"));
  dao_->queryPrivateGroupList(&total);
  EXPECT_EQ(total, "0");
}

TEST_F(GroupStoreTest, HidingKeepsEverythingAndARealDeleteTakesMessagesInOneTransaction) {
  auto g = dataBaseDaoGroupsTestGroup("g1", 1, "2026-12-01 10:00:00", {dataBaseDaoGroupsTestPerson("p1", "a")});
  g->setLastMsg(dataBaseDaoGroupsTestMessage("m1", "2026-12-01 10:00:00"));
  store({g});
  ASSERT_TRUE(dao_->deleteGroupAndRecordsWithGroupIdPublicIdRealDel("g1", std::nullopt, false));
  EXPECT_EQ(number("SELECT count(*) FROM privategroup_e1 WHERE showInTimeline = 0"), 1);
  EXPECT_EQ(number("SELECT count(*) FROM participant_e1") + number("SELECT count(*) FROM message_e1"), 2);

  // A message delete that fails undoes the conversation delete.
  sql("CREATE TRIGGER keep BEFORE DELETE ON message_e1 BEGIN SELECT RAISE(ABORT, 'kept'); END");
  EXPECT_FALSE(dao_->deleteGroupAndRecordsWithGroupIdPublicIdRealDel("g1", std::nullopt, true));
  EXPECT_EQ(number("SELECT count(*) FROM privategroup_e1") + number("SELECT count(*) FROM participant_e1"), 2);
  sql("DROP TRIGGER keep");
  ASSERT_TRUE(dao_->deleteGroupAndRecordsWithGroupIdPublicIdRealDel("g1", std::nullopt, true));
  EXPECT_EQ(number("SELECT count(*) FROM privategroup_e1") + number("SELECT count(*) FROM participant_e1") +
                number("SELECT count(*) FROM message_e1"),
            0);
  EXPECT_FALSE(dao_->deleteGroupWithGroupIdPublicIdRealDel("", std::nullopt, true));
}

TEST_F(GroupStoreTest, ALastMessageMissingFromTheMessageTableStillNamesItsIdAndTime) {
  store({dataBaseDaoGroupsTestGroup("g1", 1, "2026-12-01 10:00:00", {dataBaseDaoGroupsTestPerson("p1", "a")})});
  sql("UPDATE privategroup_e1 SET lastMsgId = 'gone'");
  sql("INSERT INTO participant_e1 (groupId, personId) VALUES ('g1', 'nobody')");
  auto g = dao_->queryPrivateGroupWithGroupId("g1");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->lastMsg()->msgId(), "gone");
  EXPECT_EQ(g->lastMsg()->sendTime(), "2026-12-01 10:00:00");
  EXPECT_EQ(g->lastMsg()->msgType(), 0);
  EXPECT_EQ(g->participant().size(), 1u);
  EXPECT_EQ(dao_->queryPrivateGroupWithGroupName("name g1")->groupId(), "g1");
  EXPECT_EQ(dao_->queryPrivateGroupList()[0]->participant().size(), 1u);
}

TEST_F(GroupStoreTest, SmallUpdatesAndParticipantRows) {
  store({dataBaseDaoGroupsTestGroup("g1", 1, "2026-12-01 10:00:00")});
  sql("UPDATE privategroup_e1 SET unreadCount = 4, notifyUnreadCount = '7'");
  EXPECT_EQ(dao_->queryJXTimelinenotifyUnreadCount("g1"), 7u);
  EXPECT_EQ(dao_->queryJXTimelinenotifyUnreadCount("missing"), 0u);
  ASSERT_TRUE(dao_->updateNotifyUnreadWithGroupWithPublicId(dataBaseDaoGroupsTestGroup("g1", 1, ""), std::nullopt));
  EXPECT_EQ(number("SELECT unreadCount FROM privategroup_e1"), 7);
  ASSERT_TRUE(dao_->updateGroupListWithGroupWithPublicId(dataBaseDaoGroupsTestGroup("g1", 1, ""), std::nullopt));
  EXPECT_EQ(number("SELECT unreadCount FROM privategroup_e1"), 0);
  EXPECT_FALSE(dao_->updateGroupListWithUpdateTimeWithGroupIdWithPublicId("", "g1", std::nullopt));
  ASSERT_TRUE(dao_->updatePrivateGroupListWithStatusWithGroupId(7, "g1"));
  EXPECT_EQ(number("SELECT status FROM privategroup_e1"), 7);
  ASSERT_TRUE(dao_->removeDraftWithGroupId("g1"));
  EXPECT_EQ(dao_->queryDraftWithGroupId("g1"), std::nullopt);

  ASSERT_TRUE(dao_->addParticpantWithPersonIdGroupId("p1", "g1"));
  ASSERT_TRUE(dao_->addParticpantWithPersonIdGroupId("p1", "g1"));
  auto ids = dao_->loadPaticipantIds({"g1", "g9"});
  EXPECT_EQ(ids["g1"], (std::vector<std::string>{"p1", "p1"}));
  EXPECT_TRUE(ids.at("g9").empty());
  EXPECT_EQ(dao_->queryPersonIdWithGroupId("g1"), "p1");
  ASSERT_TRUE(dao_->deleteParticpantWithPersonIdGroupId("p1", "g1"));
  EXPECT_TRUE(dao_->loadPaticipantIds({"g1"})["g1"].empty());
  EXPECT_TRUE(dao_->loadPaticipantIds({}).empty());
}

// ---- pages and folding ----------------------------------------------------------

class GroupPageTest : public GroupStoreTest {
 protected:
  void SetUp() override {
    GroupStoreTest::SetUp();
    auto pinnedOld = dataBaseDaoGroupsTestGroup("pinnedOld", 1, "2026-11-01 10:00:00");
    pinnedOld->setStatus(GroupDataModel::kTopBit | 3);
    auto pinnedNew = dataBaseDaoGroupsTestGroup("pinnedNew", 2, "2026-11-02 10:00:00");
    pinnedNew->setStatus(GroupDataModel::kTopBit | 3);
    auto folded = dataBaseDaoGroupsTestGroup("folded", 3, "2026-12-05 10:00:00");
    folded->setUnreadCount(2);
    folded->setLastMsg(dataBaseDaoGroupsTestMessage("f1", "2026-12-05 10:00:00"));
    auto foldedEvent = dataBaseDaoGroupsTestGroup("foldedEvent", 8, "2026-12-06 10:00:00");
    foldedEvent->setLastMsg(dataBaseDaoGroupsTestMessage("f2", "2026-12-06 10:00:00", 9));
    auto open = dataBaseDaoGroupsTestGroup("open", 3, "2026-12-04 10:00:00");
    open->setFold(false);
    auto oneFold = dataBaseDaoGroupsTestGroup("oneFold", 1, "2026-12-03 10:00:00");
    store({pinnedOld, pinnedNew, folded, foldedEvent, open, oneFold});
  }
};

TEST_F(GroupPageTest, PinnedFirstThenNewestAndFoldedPublicAccountsApart) {
  EXPECT_EQ(idsOf(dao_->queryPrivateGroupListWithLimitOffset(10, 0)),
            (std::vector<std::string>{"pinnedNew", "pinnedOld", "open", "oneFold"}));
  EXPECT_EQ(idsOf(dao_->queryPrivateGroupListWithLimitOffset(2, 1)), (std::vector<std::string>{"pinnedOld", "open"}));
  EXPECT_EQ(idsOf(dao_->queryFoldPublicGroupListWithLimitOffset(10, 0)),
            (std::vector<std::string>{"foldedEvent", "folded"}));
  for (long long offset : {4LL, 1000LL, 3000000000LL}) EXPECT_TRUE(dao_->queryPrivateGroupListWithLimitOffset(10, offset).empty());
  auto page = dao_->queryPrivateGroupListWithLimitOffsetFold(1, 0, true);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0]->lastMsg()->msgType(), 9);
  EXPECT_TRUE(page[0]->fold());
}

TEST_F(GroupPageTest, TheFoldedRowSumsHiddenOnesAndSkipsEventMessages) {
  ASSERT_TRUE(dao_->setPrivateGroupListToDeleteWithGroupId("foldedEvent"));
  sql("UPDATE privategroup_e1 SET unreadCount = 5 WHERE groupId = 'foldedEvent'");
  auto row = dao_->queryFoldPublicModel();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->unreadCount(), 7u);
  EXPECT_EQ(row->latestMessage(), "content f1");
  EXPECT_EQ(row->latestMessageTime(), "2026-12-05 10:00:00");
  EXPECT_EQ(row->groupName(), "name folded");
  // Hidden ones do not count in the list's badge.
  EXPECT_EQ(dao_->queryJXTimelineUnreadCount(), 2u);

  sql("UPDATE message_e1 SET msgType = 9");
  EXPECT_FALSE(dao_->queryFoldPublicModel());
  ASSERT_TRUE(dao_->deleteAllFoldPublicGroup());
  EXPECT_TRUE(dao_->queryFoldPublicGroupListWithLimitOffset(10, 0).empty());
  EXPECT_EQ(dao_->queryJXTimelineUnreadCount(), 0u);
}

// The list's one-turn read gives what the separate reads give, in every state.
TEST_F(GroupPageTest, TheListsOneTurnReadMatchesTheSeparateReads) {
  auto todo = dataBaseDaoGroupsTestGroup("todo", GroupDataModel::kNoTodo, "2026-12-07 10:00:00", {dataBaseDaoGroupsTestPerson("JX-10001", "待办")});
  todo->setFold(false);
  auto open = dataBaseDaoGroupsTestGroup("open", 3, "2026-12-04 10:00:00", {dataBaseDaoGroupsTestPerson("pa", "甲"), dataBaseDaoGroupsTestPerson("pb", "乙"), dataBaseDaoGroupsTestPerson("gone", "")});
  open->setFold(false);
  store({todo, open});
  auto participantsOf = [](const Groups& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) {
      std::string ids;
      for (const auto& p : g->participant()) ids += p->personId() + ",";
      out.push_back(g->groupId() + ":" + ids);
    }
    return out;
  };
  const char* changes[] = {
      "",
      "UPDATE privategroup_e1 SET showInTimeline = 0, unreadCount = 5 WHERE groupId = 'foldedEvent'",
      "UPDATE privategroup_e1 SET unreadCount = 3 WHERE groupId = 'pinnedNew'",
      "UPDATE message_e1 SET msgType = 9",
      "DELETE FROM participant_e1 WHERE personId = 'JX-10001'",
  };
  for (const char* change : changes) {
    SCOPED_TRACE(change);
    if (*change) sql(change);
    for (const char* todoId : {"JX-10001", ""}) {
      auto page = dao_->queryTimelinePageWithLimitTodoPersonId(3, todoId);
      auto groups = dao_->queryPrivateGroupListWithLimitOffset(3, 0);
      EXPECT_EQ(idsOf(page.groups), idsOf(groups));
      EXPECT_EQ(participantsOf(page.groups), participantsOf(groups));
      EXPECT_EQ(page.unread, dao_->queryJXTimelineUnreadCount());
      EXPECT_EQ(page.hasTodo, dao_->queryFullPublicGroupWithPersonId(todoId) != nullptr);
      auto fold = dao_->queryFoldPublicModel();
      ASSERT_EQ(page.fold != nullptr, fold != nullptr);
      if (!fold) continue;
      EXPECT_EQ(page.fold->unreadCount(), fold->unreadCount());
      EXPECT_EQ(page.fold->latestMessage(), fold->latestMessage());
      EXPECT_EQ(page.fold->latestMessageType(), fold->latestMessageType());
      EXPECT_EQ(page.fold->latestMessageTime(), fold->latestMessageTime());
      EXPECT_EQ(page.fold->groupName(), fold->groupName());
    }
  }
}

// The list's unread sums as the store keeps them equal a count over every
// conversation after each kind of write: stored anew and written again
// (replaced), read, hidden, folded, unfolded, deleted, emptied, and in a
// file made before the sums were kept.
TEST_F(GroupPageTest, TheKeptUnreadSumsEqualAFullCountAfterEveryWrite) {
  auto fullCount = [&] {
    JXDataBaseDao::TimelineSums sums;
    sums.unread = static_cast<unsigned>(std::stoll(text(
        "SELECT coalesce(sum(unreadCount), 0) FROM privategroup_e1 WHERE showInTimeline = 1")));
    sums.folded = static_cast<unsigned>(std::stoll(text(
        "SELECT coalesce(sum(unreadCount), 0) FROM privategroup_e1 WHERE fold = 1 AND groupType >= 3")));
    return sums;
  };
  auto withUnread = [](const std::string& id, int type, bool fold, int unread) {
    auto g = dataBaseDaoGroupsTestGroup(id, type, "2026-12-10 10:00:00");
    g->setFold(fold);
    g->setUnreadCount(unread);
    return g;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"as set up", [] {}},
      {"new ones stored", [&] { store({withUnread("n1", 1, false, 4), withUnread("n2", 3, true, 6)}); }},
      {"written again with other counts", [&] { store({withUnread("n1", 1, false, 9), withUnread("n2", 3, true, 1)}); }},
      {"a folded one unfolded by the server", [&] { store({withUnread("n2", 3, false, 5)}); }},
      {"read", [&] {
         auto g = dao_->queryPrivateGroupWithGroupId("n1");
         ASSERT_TRUE(g);
         ASSERT_TRUE(dao_->updateGroupListWithGroupWithPublicId(g, std::nullopt));
       }},
      {"hidden", [&] { ASSERT_TRUE(dao_->setPrivateGroupListToDeleteWithGroupId("n2")); }},
      {"counts changed in place", [&] { sql("UPDATE privategroup_e1 SET unreadCount = unreadCount + 3"); }},
      {"folded ones hidden", [&] { ASSERT_TRUE(dao_->deleteAllFoldPublicGroup()); }},
      {"a type changed", [&] { sql("UPDATE privategroup_e1 SET groupType = 8, fold = 1 WHERE groupId = 'oneFold'"); }},
      {"deleted", [&] { ASSERT_TRUE(dao_->deleteGroupWithGroupIdPublicIdRealDel("pinnedOld", std::nullopt, true)); }},
      {"made before the sums were kept", [&] {
         for (const char* t : {"before_insert", "insert", "update", "delete"})
           sql(std::string("DROP TRIGGER unreadsums_privategroup_e1_kept_") + t);
         sql("DROP TABLE unreadsums_privategroup_e1_kept");
         sql("UPDATE privategroup_e1 SET unreadCount = 2");
         ASSERT_TRUE(dao_->createTablesAndIndexs());
       }},
      {"emptied", [&] { ASSERT_TRUE(dao_->deleteAllData()); }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    write();
    const auto kept = dao_->timelineUnreadSums(), full = fullCount();
    EXPECT_EQ(kept.unread, full.unread);
    EXPECT_EQ(kept.folded, full.folded);
    EXPECT_EQ(dao_->queryTimelinePageWithLimitTodoPersonId(1, "").unread, full.unread);
  }
}

// A page read after the last row of the one before gives, page by page,
// the rows and order the list's offset pages give: pinned ones first, ties
// of one time as they were stored, conversations without a time (or with an
// empty one) after the dated ones, hidden and folded ones left out.
TEST_F(GroupPageTest, PagesReadAfterTheLastRowGiveTheOffsetPagesRowsAndOrder) {
  std::vector<std::shared_ptr<GroupDataModel>> more;
  for (int i = 0; i < 60; ++i) {
    const std::string id = "k" + std::to_string(i);
    auto g = dataBaseDaoGroupsTestGroup(id, i % 10 == 3 ? 3 : 1 + i % 2, "2026-12-0" + std::to_string(1 + i % 4) + " 09:00:00",
                                        {dataBaseDaoGroupsTestPerson("p" + std::to_string(i % 5), "某")});
    g->setFold(i % 10 == 3);
    if (i % 7 == 0) g->setStatus(GroupDataModel::kTopBit | 3);
    more.push_back(g);
  }
  store(more);
  for (int i = 0; i < 60; ++i) {
    const std::string id = "'k" + std::to_string(i) + "'";
    if (i % 9 == 0) sql("UPDATE privategroup_e1 SET lastMsgSendTime = NULL WHERE groupId = " + id);
    else if (i % 11 == 0) sql("UPDATE privategroup_e1 SET lastMsgSendTime = '' WHERE groupId = " + id);
    if (i % 13 == 5) ASSERT_TRUE(dao_->setPrivateGroupListToDeleteWithGroupId("k" + std::to_string(i)));
  }
  auto participantsOf = [](const Groups& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) {
      std::string ids = g->groupId() + ":";
      for (const auto& p : g->participant()) ids += p->personId() + ",";
      out.push_back(ids);
    }
    return out;
  };
  const Groups whole = dao_->queryPrivateGroupListWithLimitOffset(1000, 0);
  ASSERT_GT(whole.size(), 45u);
  for (long long size : {1LL, 3LL, 7LL, 20LL, 1000LL}) {
    SCOPED_TRACE(size);
    Groups byOffset, byCursor;
    for (long long offset = 0;; offset += size) {
      auto page = dao_->queryPrivateGroupListWithLimitOffset(size, offset);
      if (page.empty()) break;
      byOffset.insert(byOffset.end(), page.begin(), page.end());
    }
    auto first = dao_->queryTimelinePageWithLimitTodoPersonId(size, "", false);
    byCursor = first.groups;
    for (auto last = first.last; last;) {
      auto rows = dao_->queryTimelineRowsAfter(*last, size);
      ASSERT_LE(rows.groups.size(), static_cast<size_t>(size));
      byCursor.insert(byCursor.end(), rows.groups.begin(), rows.groups.end());
      last = rows.last;
    }
    EXPECT_EQ(idsOf(byCursor), idsOf(whole));
    EXPECT_EQ(idsOf(byCursor), idsOf(byOffset));
    EXPECT_EQ(participantsOf(byCursor), participantsOf(whole));
  }
  // Without the sums the page says nothing of them; they are read apart.
  sql("UPDATE privategroup_e1 SET unreadCount = 2");
  auto page = dao_->queryTimelinePageWithLimitTodoPersonId(3, "", false);
  EXPECT_EQ(page.unread, 0u);
  const auto sums = dao_->timelineUnreadSums();
  EXPECT_EQ(sums.unread, dao_->queryJXTimelineUnreadCount());
  ASSERT_TRUE(dao_->queryFoldPublicModel());
  EXPECT_EQ(sums.folded, dao_->queryFoldPublicModel()->unreadCount());
}

}  // namespace
