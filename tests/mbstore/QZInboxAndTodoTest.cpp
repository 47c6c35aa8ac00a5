/*
 * Saves inbox entries and to-dos through their DAOs and checks what is trimmed, which key a row
 * gets and how nested values are stored. Inbox entries can be saved by type or as one combined
 * list; both share the inbox table and differ in the stored type. Times are small numbers, so the
 * rows that survive a trim can be worked out by hand. The raw counts are mostly taken after the
 * transaction ends, except where a rollback would wipe out the evidence.
 */
#include "MbStoreFixture.h"

#include "dazarur_common/Classes/Database/DAO/Impl/QZInboxDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZTodoDAO.h"
#include "dazarur_common/Classes/Model/V2/Action.h"
#include "dazarur_common/Classes/Model/V2/LatestFeed.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/Model/V2/QZTodo.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

namespace {

using platform::Value;
using platform::db::Database;

class QZInboxAndTodoTest : public MbStoreTest {
 protected:
  // Precondition: the DAO behind daos() really is a QZInboxDAOImpl, or the cast gives null and the
  // dereference is undefined. The reference stays valid because daos() still owns the object after
  // the temporary pointer is gone.
  QZInboxDAOImpl& inbox() { return *std::dynamic_pointer_cast<QZInboxDAOImpl>(daos().inboxDAO()); }
  static std::shared_ptr<QZInbox> entry(const std::string& id, const std::string& type, double time) {
    auto e = QZInbox::init();
    e->_id = id;
    e->refId = "ref-" + id;
    e->type = type;
    e->updateTime = time;
    e->latestFeed = LatestFeed::init();
    return e;
  }
};

// The trim drops rows older than the 20th newest of their type. For comments that is c5 at time 5,
// and "tie" has the same time, so 21 stay. Mentions have distinct times and end at 20. The single
// "Other" row stays in spite of its time of -100, and the row saved as "CommentAll" does not count
// as a comment.
TEST_F(QZInboxAndTodoTest, CommentsAndMentionsKeepTwentyEachAndTiesStay) {
  QZInboxDAO::Inboxes list;
  for (int i = 0; i < 25; ++i) list.push_back(entry("c" + std::to_string(i), "Comment", i));
  list.push_back(entry("tie", "Comment", 5));
  for (int i = 0; i < 22; ++i) list.push_back(entry("m" + std::to_string(i), "Metion", i));
  list.push_back(entry("x", "Other", -100));
  inTx([&](Database& db, bool* flag) {
    inbox().saveAllTypeInboxListDatabaseRollback({entry("c0", "Comment", 0)}, db, flag);
    inbox().saveInboxListDatabaseRollback(list, db, flag);
  });
  EXPECT_EQ(number("SELECT count(*) FROM inbox WHERE type='Comment'"), 21);
  EXPECT_EQ(number("SELECT count(*) FROM inbox WHERE type='Metion'"), 20);
  EXPECT_EQ(number("SELECT count(*) FROM inbox WHERE type='Other'"), 1);
  EXPECT_EQ(number("SELECT count(*) FROM inbox WHERE type='CommentAll'"), 1);
}

// Here both types share one limit. Comments take the even times 0 to 28 and mentions the odd times
// 1 to 29, so times 10 to 29 remain. The newest is m14 at 29, followed by c14 at 28.
TEST_F(QZInboxAndTodoTest, TheAllRowsKeepTwentyTogetherAndReadBackWithTheirPlainType) {
  QZInboxDAO::Inboxes list;
  for (int i = 0; i < 15; ++i) {
    list.push_back(entry("c" + std::to_string(i), "Comment", 2 * i));
    list.push_back(entry("m" + std::to_string(i), "Metion", 2 * i + 1));
  }
  inTx([&](Database& db, bool* flag) { inbox().saveAllTypeInboxListDatabaseRollback(list, db, flag); });
  EXPECT_EQ(number("SELECT count(*) FROM inbox"), 20);
  inDb([&](Database& db) {
    auto all = inbox().queryAllTypeInboxwithDatabase(db);
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all[0]->type, "Metion");
    EXPECT_EQ(all[1]->type, "Comment");
    EXPECT_TRUE(inbox().inboxExistWithIdDatabase(std::string("c14"), db));
    // The rows are stored as "CommentAll" and lose the suffix when read as a combined list, so a
    // query for plain "Comment" finds nothing.
    EXPECT_TRUE(inbox().queryInboxWithTypeDatabase(std::string("Comment"), db)->empty());
  });
}

TEST_F(QZInboxAndTodoTest, ParticipantsAndTheLatestFeedTravelAsJson) {
  auto e = entry("e", "Comment", 1);
  e->participants = Value::array({"u1", "u2"});
  e->participantsPhoto = Value::array({"/a.png"});
  e->latestFeed->content = "最新";
  e->latestFeed->senderUser = QZUser::init();
  e->latestFeed->senderUser->userId = uid("sender");
  e->isUnRead = true;
  e->unReadCount = 3;
  auto quiet = entry("q", "Comment", 0);
  inTx([&](Database& db, bool* flag) { inbox().saveInboxListDatabaseRollback({e, quiet}, db, flag); });
  EXPECT_EQ(number("SELECT count(*) FROM users WHERE user_id=?", {uid("sender")}), 1);
  // A feed without a sender stores NULL here. Below it must still come back as a feed, just with
  // no senderUser.
  EXPECT_EQ(text("SELECT senderUserId FROM inbox WHERE lId='q'"), "<null>");
  inDb([&](Database& db) {
    auto list = inbox().queryInboxWithTypeDatabase(std::string("Comment"), db);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    auto& r = (*list)[0];
    EXPECT_EQ(r->participants, Value::array({"u1", "u2"}));
    EXPECT_EQ(r->participantsPhoto, Value::array({"/a.png"}));
    ASSERT_TRUE(r->latestFeed);
    EXPECT_EQ(r->latestFeed->content, "最新");
    ASSERT_TRUE(r->latestFeed->senderUser);
    EXPECT_EQ(r->latestFeed->senderUser->userId, uid("sender"));
    ASSERT_TRUE((*list)[1]->latestFeed);
    EXPECT_FALSE((*list)[1]->latestFeed->senderUser);
    EXPECT_TRUE(inbox().updateInboxStatusWithStatusIdDatabase(std::string("ref-e"), db));
  });
  // The update is addressed by refId, not by lId. The sum starts at 1 + 3 and reaches 0 when both
  // the mark and the counter are cleared.
  EXPECT_EQ(number("SELECT isUnRead + unReadCount FROM inbox WHERE lId='e'"), 0);
}

// The save ends at the first failing row: "ok" is in, "bad" is refused and "never" is not tried.
// The count is taken inside the transaction because the rollback undoes "ok" too. Starting at -1
// keeps a block that did not run from looking like an empty table.
TEST_F(QZInboxAndTodoTest, AFailedInboxRowStopsTheListAndStillTrims) {
  failInsertsOf("inbox", "lId", "bad");
  QZInboxDAO::Inboxes list = {entry("ok", "Comment", 1), entry("bad", "Comment", 2), entry("never", "Comment", 3)};
  long long during = -1;
  bool rollback = inTx([&](Database& db, bool* flag) {
    inbox().saveInboxListDatabaseRollback(list, db, flag);
    during = db.longLongForQuery("SELECT count(*) FROM inbox");
  });
  EXPECT_TRUE(rollback);
  EXPECT_EQ(during, 1);
}

std::shared_ptr<QZTodo> todo(const Value& todoId, const std::string& fromId, const std::string& status, double updated,
                             double inboxAndTodoTestCreated = 0) {
  auto t = QZTodo::init();
  t->todoId = todoId;
  t->fromId = fromId;
  t->status = status;
  t->updateDate = platform::Date(updated);
  t->createDate = platform::Date(inboxAndTodoTestCreated);
  return t;
}

TEST_F(QZInboxAndTodoTest, ToDosAreKeyedByTheirIdOrTheirSenderId) {
  auto& dao = *daos().todoDAO();
  auto withoutId = todo(Value(), "F1", "10", 1);
  auto sameKey = todo("F1", "F2", "10", 2);
  auto withActions = todo("T", "F3", "10", 3);
  auto action = Action::init();
  action->title = "同意";
  action->url = "/act";
  withActions->action = std::make_shared<const QZTodo::Actions>(QZTodo::Actions{action});
  withActions->fromUser = QZUser::init();
  withActions->fromUser->userId = uid("from");
  inDb([&](Database& db) {
    dao.saveTodoListDatabaseRollback({withoutId}, db, nullptr);
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM todo WHERE todoId='F1'"), 1);
    dao.saveTodoListDatabaseRollback({sameKey, withActions}, db, nullptr);
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM todo"), 2);
    // The to-do's fromUser is not copied to the users table, unlike the sender of an inbox feed.
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM users"), 0);
    auto list = dao.queryTodoWithTypeDatabase(std::string("10"), db);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->todoId, "T");
    ASSERT_TRUE((*list)[0]->action);
    ASSERT_EQ((*list)[0]->action->size(), 1u);
    EXPECT_EQ((*list)[0]->action->front()->title, "同意");
    ASSERT_TRUE((*list)[1]->action);
    EXPECT_TRUE((*list)[1]->action->empty());
  });
  EXPECT_EQ(text("SELECT action FROM todo WHERE todoId='F1'"), "[]");
}

TEST_F(QZInboxAndTodoTest, TheEmptyStatusSelectsTheTasks) {
  auto& dao = *daos().todoDAO();
  inDb([&](Database& db) {
    dao.saveTodoListDatabaseRollback({todo("a", "a", "30", 1, 10), todo("b", "b", "50", 2, 20), todo("c", "c", "10", 3, 30)},
                                     db, nullptr);
    auto tasks = dao.queryTodoWithTypeDatabase(std::string(""), db);
    ASSERT_TRUE(tasks);
    ASSERT_EQ(tasks->size(), 2u);
    EXPECT_EQ((*tasks)[0]->todoId, "b");
    EXPECT_FALSE(dao.queryTodoWithTypeDatabase(std::nullopt, db));
    EXPECT_FALSE(dao.removeTodoWithTypeByTimeDatabase(std::string("10"), std::nullopt, db));
    // The cut-off is 2.5 and the row with status 10 was updated at 3, so it stays. The call still
    // returns true, which means that true does not tell whether a row was removed. A missing date,
    // in contrast, is refused with false.
    EXPECT_TRUE(dao.removeTodoWithTypeByTimeDatabase(std::string("10"), platform::Date(2.5), db));
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM todo WHERE status='10'"), 1);
    EXPECT_TRUE(dao.removeTodoWithTypeDatabase(std::string(""), db));
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM todo"), 1);
  });
}

}  // namespace
