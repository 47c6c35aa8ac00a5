// Rows written by an older version, with NULL in every column but the key,
// read as the records' defaults.
#include "MbStoreFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZABPersonDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZApplicationDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZAttachmentDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZCompositeImageSourceDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDMThreadDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDownloadDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZExtendStatusDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZGroupDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZInboxDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusExtraMessageDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZTodoDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZTopicDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZVoteDAO.h"
#include "dazarur_common/Classes/Model/V2/QZGroup.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZTodo.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"

namespace {

using platform::db::Database;

class QZOldRowsTest : public MbStoreTest {};

// The rows go in as raw SQL, since a save through a DAO could fill in values and hide the NULL.
// The ASSERT checks stand before an index or a dereference, where a missing row would otherwise
// crash the test instead of failing it.
TEST_F(QZOldRowsTest, EveryReadOfANullRowGivesDefaults) {
  // Besides the key, a row names the columns its query filters on, such as type for statuses_v2 or
  // group_id for group statuses. Some ids are shared on purpose: "o" owns an attachment and a
  // picture, "t" links a thread to its sent and unsent messages, and "v" links a vote to its
  // option. A new table needs a row here and a read below.
  const char* rows[] = {
      "INSERT INTO statuses_v2(id, type) VALUES('s', 0)",
      "INSERT INTO forwarded_statuses(id) VALUES('f')",
      "INSERT INTO mention_me_statuses(id) VALUES('m')",
      "INSERT INTO comment_me_statuses(id) VALUES('c')",
      "INSERT INTO group_statuses_v2(id, group_id) VALUES('g', 'G')",
      "INSERT INTO extend_statuses(id) VALUES('e')",
      "INSERT INTO status_extra_messages(id) VALUES('x')",
      "INSERT INTO users(user_id) VALUES('nullrow-user')",
      "INSERT INTO frequent_contacts(user_id) VALUES('nullrow-user')",
      "INSERT INTO ab_persons(pid, user_id) VALUES('p', 'u')",
      "INSERT INTO downloads(id, name, entity_id, url) VALUES('d', 'n', 'e', 'u')",
      "INSERT INTO attachments(id, object_id) VALUES('a', 'o')",
      "INSERT INTO images_source(file_id, entity_id) VALUES('i', 'o')",
      "INSERT INTO groups(id) VALUES('gr')",
      "INSERT INTO drafts(id) VALUES(1)",
      "INSERT INTO dm_threads(thread_id) VALUES('t')",
      "INSERT INTO dm_thread_messages(message_id, thread_id) VALUES('dm', 't')",
      "INSERT INTO unsend_messages(message_id, thread_id) VALUES('um', 't')",
      "INSERT INTO votes(vote_id) VALUES('v')",
      "INSERT INTO vote_options(vote_id) VALUES('v')",
      "INSERT INTO inbox(lId, type) VALUES('l', 'Comment')",
      "INSERT INTO todo(fromId, todoId) VALUES('f', 't')",
      "INSERT INTO Topic(topicid) VALUES('tp')",
      "INSERT INTO application(appId) VALUES('ap')",
  };
  for (const char* row : rows) sql(row);
  auto& d = daos();
  inDb([&](Database& db) {
    auto statuses = d.statusDAO()->queryStatusesWithTLTypeLimitDatabase(0, 20, db);
    ASSERT_EQ(statuses.size(), 1u);
    // Missing objects and dates stay absent, while counters become 0, so a reader can tell an
    // unknown date from a real one but not an unknown count from zero.
    EXPECT_FALSE(statuses[0]->author);
    EXPECT_FALSE(statuses[0]->createdAt);
    EXPECT_EQ(statuses[0]->commentsCount(), 0);
    EXPECT_TRUE(d.statusDAO()->queryForwardedStatusWithIdDatabase(std::string("f"), db));
    EXPECT_EQ(d.statusDAO()->queryMentionMeStatusesWithLimitDatabase(20, db).size(), 1u);
    EXPECT_EQ(d.statusDAO()->queryCommentMeStatusesWithLimitDatabase(20, db).size(), 1u);
    EXPECT_EQ(d.statusDAO()->queryGroupStatusesWithGroupIdLimitDatabase(std::string("G"), 20, db)->size(), 1u);
    EXPECT_EQ(d.extendStatusDAO()->queryExtendStatusWithIdDatabase(std::string("e"), db)->createdAt, 0u);
    EXPECT_EQ(d.statusExtraMessageDAO()->queryStatusExtraMessageWithIdDatabase(std::string("x"), db)->needFinishDate, 0);
    auto user = d.userDAO()->queryUserWithIdDatabase(std::string("nullrow-user"), db);
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->username);
    // The contact exists but has no type, and it is not found under type 0. In SQL a comparison of
    // NULL with 0 is not true, so such rows drop out of a filtered query.
    EXPECT_EQ(d.userDAO()->queryFrequentcontactsWithTypeFrom(0, db).size(), 0u);
    EXPECT_EQ(d.ABPersonDAO()->queryABPersonsByUserIdDatabase(std::string("u"), db).size(), 1u);
    // Unlike the contact above, a download whose row names no state must be found under state 0.
    EXPECT_EQ(d.downloadDAO()->queryAllFinishedDownloadsDatabase(0, db).size(), 1u);
    EXPECT_EQ(d.attachmentDAO()->queryAttachmentsWithObjectIdDatabase(std::string("o"), db)->size(), 1u);
    EXPECT_TRUE(d.compositeImageSourceDAO()->queryCompositeImageSourceWithEntityIdDatabase(std::string("o"), db));
    // NULL gives no date. A group saved through the DAO without a date reads back as time 0
    // instead, as the groups test in QZSmallDAOsTest.cpp expects, so both forms occur.
    EXPECT_FALSE(d.groupDAO()->queryGroupWithIdDatabase(std::string("gr"), db)->latestMsgDate);
    EXPECT_EQ(d.draftDAO()->queryAllDraftsWithDraftIdDatabase(1, db).size(), 1u);
    EXPECT_TRUE(d.dmThreadDAO()->queryDMThreadWithIdDatabase(std::string("t"), db));
    EXPECT_EQ(d.dmMessageDAO()->queryDMMessagesWithThreadIdLimitDatabase(std::string("t"), 20, db)->size(), 1u);
    EXPECT_EQ(d.dmMessageDAO()->queryUnsendDMMessagesWithThreadIdDatabase(std::string("t"), db)->size(), 1u);
    auto vote = d.voteDAO()->queryVoteWithIdDatabase(std::string("v"), db);
    ASSERT_TRUE(vote);
    // A missing selection stays missing and does not turn into an empty list. The option row has
    // nothing but its vote_id, and that is enough to attach it to the vote.
    EXPECT_FALSE(vote->selectedOptionIDs);
    EXPECT_EQ(vote->voteOptions->size(), 1u);
    auto inbox = d.inboxDAO()->queryInbox_database(db);
    ASSERT_EQ(inbox.size(), 1u);
    // Participants become a null value, yet latestFeed is present even for NULL, so code that uses
    // the feed does not need a check of its own for such rows.
    EXPECT_TRUE(inbox[0]->participants.is_null());
    EXPECT_TRUE(inbox[0]->latestFeed);
    auto todos = d.todoDAO()->queryTodo_database(db);
    ASSERT_EQ(todos.size(), 1u);
    // Actions follow the feed's pattern: NULL gives an empty list, not a null pointer. The first
    // operand guards the dereference in the second.
    EXPECT_TRUE(todos[0]->action && todos[0]->action->empty());
    EXPECT_FALSE(todos[0]->createDate);
    EXPECT_EQ(d.topicDAO()->queryTopic_database(db).size(), 1u);
    EXPECT_EQ(d.applicationDAO()->queryAllApplicationsFromDB(db).size(), 1u);
  });
}

// SQLite keeps text such as 'many' or 'soon' in a numeric column when it cannot convert it, so a
// read can meet the wrong type. The cases differ: participants is not JSON at all, while
// latestFeed and action are valid JSON of the wrong shape, an array for an object and an object
// for a list.
TEST_F(QZOldRowsTest, ValuesOfTheWrongTypeReadWithoutHarm) {
  sql("INSERT INTO inbox(lId, type, participants, latestFeed, unReadCount) VALUES('l', 'Comment', 'not json', "
      "'[1,2]', 'many')");
  sql("INSERT INTO todo(fromId, todoId, action, createDate) VALUES('f', 't', '{\"no\":\"list\"}', 'soon')");
  sql("INSERT INTO users(user_id, followees, is_team_user) VALUES('wrongtype-user', 'seven', x'00ff')");
  inDb([&](Database& db) {
    auto inbox = daos().inboxDAO()->queryInbox_database(db);
    ASSERT_EQ(inbox.size(), 1u);
    // Text that does not parse gives the same null value as a NULL column, and the entry itself is
    // still returned. One bad column must not cost the whole row.
    EXPECT_TRUE(inbox[0]->participants.is_null());
    ASSERT_TRUE(inbox[0]->latestFeed);
    auto todos = daos().todoDAO()->queryTodo_database(db);
    ASSERT_EQ(todos.size(), 1u);
    EXPECT_TRUE(todos[0]->action->empty());
    auto user = daos().userDAO()->queryUserWithIdDatabase(std::string("wrongtype-user"), db);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->followersCount, 0);
  });
}

}  // namespace
