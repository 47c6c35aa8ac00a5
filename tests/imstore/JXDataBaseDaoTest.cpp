/*
 * Checks how the store opens, lays out, upgrades and protects its database. setOpenIdEId drives
 * it: the account picks the file, the company picks a set of tables inside that file, and tables,
 * columns and indexes are brought up to date during the selection. Tests then look at the result
 * through raw SQL on the same queue, through a log of the statements run, or through SQLite's
 * query plans. Several tests prepare the file on disk first, and that must happen before the
 * selection that opens it.
 */
#include "ImStoreFixture.h"

#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "support/ReadOnlyFiles.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <vector>

using platform::db::Database;

namespace {

// Every statement the connection runs, as written.
struct StatementLog {
  std::vector<std::string> statements;
  // SQLite calls this as each statement starts, passing the context given at registration and,
  // last, the SQL text with its placeholders unexpanded. The text belongs to SQLite, so it is
  // copied into the list.
  static int trace(unsigned, void* self, void*, void* sql) {
    static_cast<StatementLog*>(self)->statements.emplace_back(static_cast<const char*>(sql));
    return 0;
  }
  // rfind with position 0 can match only at the start, so this is a prefix test, and the bool adds
  // 1 or 0. "CREATE" therefore counts tables and both sorts of index together.
  size_t starting(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& s : statements) n += s.rfind(prefix, 0) == 0;
    return n;
  }
};

// The connection keeps the address of the log, so the log must outlive the statements being
// traced. Only what runs after this call is recorded.
void traceInto(JXDataBaseDao& dao, StatementLog& log) {
  EXPECT_TRUE(dao.databaseQueue()->inDatabase(
      [&](Database& db) { sqlite3_trace_v2(db.sqliteHandle(), SQLITE_TRACE_STMT, &StatementLog::trace, &log); }));
}

std::vector<std::string> columnsOf(ImStoreTest& t, JXDataBaseDao& dao, const std::string& table) {
  std::vector<std::string> names;
  EXPECT_TRUE(dao.databaseQueue()->inDatabase([&](Database& db) {
    auto rs = db.executeQuery("SELECT name FROM pragma_table_info(?)", {table});
    while (rs && rs->next()) names.push_back(rs->stringForColumnIndex(0));
  }));
  return names;
}

TEST(JXDatabaseTableManagerTest, NamesAndCreateTextsOnlyForKnownTypesAndACompany) {
  // 0 and 10 are the two ends of the known types; 11 and -1 just outside them give neither a name
  // nor a create text.
  EXPECT_EQ(JXDatabaseTableManager::tableNameWithTableTypeEId(0, "e1"), "privategroup_e1");
  EXPECT_EQ(JXDatabaseTableManager::tableNameWithTableTypeEId(10, "e1"), "annount_e1");
  EXPECT_EQ(JXDatabaseTableManager::tableNameWithTableTypeEId(9, "e1"), "qz_msg_readstate_e1");
  for (auto [type, eid] : {std::pair{11, "e1"}, std::pair{-1, "e1"}, std::pair{3, ""}}) {
    EXPECT_FALSE(JXDatabaseTableManager::tableNameWithTableTypeEId(type, eid)) << type;
    EXPECT_FALSE(JXDatabaseTableManager::createTableSQLWithTableTypeEId(type, eid)) << type;
  }
  // A double quote inside the company id is doubled, so the whole name stays one quoted identifier
  // instead of ending early.
  EXPECT_EQ(JXDatabaseTableManager::createTableSQLWithTableTypeEId(2, "e\"1"),
            "CREATE TABLE IF NOT EXISTS \"participant_e\"\"1\" ('groupId' VARCHAR NOT NULL, 'personId' VARCHAR NOT NULL);");
}

TEST_F(ImStoreTest, FirstSelectionCreatesTheFileAndTheCompanysTablesWithIndexes) {
  dao_->setOpenIdEId("u1", "e1");
  std::string path = home_ + "/Documents/lorvist/u1/jx.db";
  EXPECT_EQ(dao_->databasePath(), path);
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(path));
  // "_" stands for any character in LIKE, so it is escaped to match only names that really end in
  // "_e1". The 11 tables correspond to types 0 to 10.
  EXPECT_EQ(number("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name LIKE '%\\_e1' ESCAPE '\\'"), 11);
  EXPECT_EQ(number("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                   "('person_e1_unique_personId', 'publicaccount_e1_unique_personId')"),
            2);
  auto group = columnsOf(*this, *dao_, "privategroup_e1");
  ASSERT_EQ(group.size(), 17u);
  // These two columns are added by ALTER TABLE after the table is made, and SQLite appends added
  // columns, so they sit at the end.
  EXPECT_EQ(group[15], "notifyUnreadCount");
  EXPECT_EQ(group[16], "creator");
  EXPECT_EQ(columnsOf(*this, *dao_, "application_e1").back(), "pid");
  EXPECT_EQ(dao_->tableNameWithTableType(6), "message_e1");
  EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
}

TEST_F(ImStoreTest, ReselectingRunsNothingAndAnotherCompanyGetsItsOwnTables) {
  dao_->setOpenIdEId("u1", "e1");
  sql("INSERT INTO privategroup_e1 (groupId) VALUES ('g1')");
  // Kept to compare connections later. Holding it also keeps the object alive, so a new queue
  // cannot turn up at the same address and look like the old one.
  auto queue = dao_->databaseQueue();
  StatementLog log;
  // The log starts after the first selection, so the statements that created the e1 tables are not
  // in it.
  traceInto(*dao_, log);

  dao_->setOpenIdEId("u1", "e1");
  // Choosing the same account and company again must cost nothing, not even a check of the schema.
  EXPECT_TRUE(log.statements.empty());

  dao_->setOpenIdEId("u1", "e2");
  EXPECT_EQ(dao_->databaseQueue(), queue);  // the same file and connection
  // Eleven tables, two unique indexes, four added columns and six plain indexes make up a new
  // company's set. A change to the schema has to change these counts.
  EXPECT_EQ(log.starting("CREATE TABLE IF NOT EXISTS"), 11u);
  EXPECT_EQ(log.starting("CREATE UNIQUE INDEX"), 2u);
  // creator, notifyUnreadCount and pid are not in the first table texts, nor the person's open id.
  EXPECT_EQ(log.starting("ALTER TABLE"), 4u);
  EXPECT_EQ(log.starting("CREATE INDEX IF NOT EXISTS"), 6u);
  EXPECT_TRUE(dao_->createTablesAndIndexs());

  // Emptied so that the next counts cover only the return to e1.
  log.statements.clear();
  dao_->setOpenIdEId("u1", "e1");
  // Its tables, columns and indexes are all there: nothing to make again.
  EXPECT_EQ(log.starting("CREATE"), 0u);
  EXPECT_EQ(log.starting("ALTER TABLE"), 0u);
  EXPECT_EQ(number("SELECT count(*) FROM privategroup_e1"), 1);
  EXPECT_EQ(number("SELECT count(*) FROM privategroup_e2"), 0);

  // Erasing one company leaves the other's rows.
  sql("INSERT INTO message_e2 (msgId) VALUES ('m')");
  // The selected company is e1 at this point, so its rows go and those of e2 stay.
  EXPECT_TRUE(dao_->deleteAllData());
  EXPECT_EQ(number("SELECT count(*) FROM privategroup_e1"), 0);
  EXPECT_EQ(number("SELECT count(*) FROM message_e2"), 1);

  // Another account: another file, the old connection let go.
  dao_->setOpenIdEId("u2", "e1");
  EXPECT_NE(dao_->databaseQueue(), queue);
  EXPECT_EQ(dao_->databasePath(), home_ + "/Documents/lorvist/u2/jx.db");
}

TEST_F(ImStoreTest, UnsafeIdsAreRefusedAndTheStoreStaysEmptyBeforeASelection) {
  // The account becomes a folder name and the company part of the table names. An empty text, a
  // slash, "." and ".." are refused in either place.
  for (auto [openId, eId] : {std::pair{"", "e1"}, std::pair{"a/b", "e1"}, std::pair{".", "e1"}, std::pair{"..", "e1"},
                             std::pair{"u1", ""}, std::pair{"u1", "x/y"}, std::pair{"u1", ".."}, std::pair{"u1", "."}}) {
    dao_->setOpenIdEId(openId, eId);
    // A refused selection leaves neither an id nor a connection, even where one of the two ids was
    // good.
    EXPECT_FALSE(dao_->openId()) << openId << " " << eId;
    EXPECT_FALSE(dao_->databaseQueue());
  }
  // "u1" was good in four of the pairs, yet its folder must not appear: both ids are checked
  // before anything is made on disk.
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(home_ + "/Documents/lorvist/u1"));

  // With nothing selected, writes report failure, reads come back empty and out-parameters stay as
  // they were.
  auto record = RecordDataModel::init();
  record->setMsgId("m1");
  record->setGroupId("g1");
  auto group = GroupDataModel::init();
  group->setGroupId("g1");
  bool atEnd = false;
  EXPECT_FALSE(dao_->insertRecordToUserIdNeedUpdateGroupPublicId(record, std::nullopt, true, std::nullopt));
  EXPECT_FALSE(dao_->insertRecordsPublicId({record}, std::nullopt));
  EXPECT_TRUE(dao_->queryRecordWithGroupIdToUserIdPublicIdPageCount("g1", std::nullopt, std::nullopt, 0, 20).empty());
  EXPECT_TRUE(dao_->queryRecordsWithGroupIdToUserIdPublicIdFromMsgId("g1", std::nullopt, std::nullopt, "m1").empty());
  EXPECT_TRUE(dao_->queryNotifyRecordsWithGroupId(std::string("g1")).empty());
  EXPECT_TRUE(dao_->queryAllDocumentsWithGroupIdToUserIdPageIndexIsAtEnd("g1", std::nullopt, 0, atEnd).empty());
  EXPECT_FALSE(atEnd);
  EXPECT_FALSE(dao_->deleteRecordWithMsgId("m1"));
  EXPECT_FALSE(dao_->updateAllRecordsToReadWithGroup(group));
  EXPECT_FALSE(dao_->queryPersonWithPersonId("p1"));
  EXPECT_FALSE(dao_->tableNameWithTableType(0));
  // Unlike the row writes above, these two report success when there is no store, as there is
  // nothing for them to do.
  EXPECT_TRUE(dao_->createTablesAndIndexs());
  EXPECT_TRUE(dao_->deleteAllData());
}

// The earliest layout of the tables, before any column was added.
void writeEarliestFile(const std::string& path) {
  // The queue is local, so this function's hold on the file ends before the store opens the same
  // path.
  auto q = platform::db::DatabaseQueue::databaseQueueWithPath(path);
  ASSERT_TRUE(q);
  EXPECT_TRUE(q->inDatabase([](Database& db) {
    // The column counts matter to the upgrade test, which cuts its lists after them: 10 in
    // privategroup_e1, 9 in publicgroup_e1 and 13 in message_e1. Tables such as participant_e1 are
    // left out, so the upgrade has to create tables as well as add columns. One row each in three
    // tables lets the test see what happens to old data.
    EXPECT_TRUE(db.executeStatements(
        "CREATE TABLE privategroup_e1 ('groupId' VARCHAR PRIMARY KEY NOT NULL, 'groupType' INTEGER NOT NULL DEFAULT 1, "
        "'groupName' VARCHAR, 'unreadCount' INTEGER NOT NULL DEFAULT 0, 'lastMsgId' VARCHAR, 'lastMsgSendTime' VARCHAR, "
        "'status' INTEGER NOT NULL DEFAULT 3, 'updateTime' VARCHAR, 'menu' VARCHAR, 'fold' INTEGER NOT NULL DEFAULT 1);"
        "CREATE TABLE publicgroup_e1 ('groupId' VARCHAR PRIMARY KEY NOT NULL, 'publicId' VARCHAR NOT NULL, "
        "'groupType' INTEGER NOT NULL DEFAULT (1), 'groupName' VARCHAR, 'unreadCount' INTEGER NOT NULL DEFAULT (0), "
        "'lastMsgId' VARCHAR, 'lastMsgSendTime' VARCHAR, 'status' INTEGER NOT NULL DEFAULT (3), 'updateTime' VARCHAR);"
        "CREATE TABLE person_e1 ('id' INTEGER PRIMARY KEY AUTOINCREMENT DEFAULT NULL, 'personId' VARCHAR DEFAULT NULL, "
        "'personName' VARCHAR, 'defaultPhone' VARCHAR, 'department' VARCHAR, 'fullPinyin' VARCHAR, 'photoUrl' VARCHAR, "
        "'status' INTEGER DEFAULT 0, 'jobTitle' VARCHAR, 'note' VARCHAR, 'reply' VARCHAR, 'subscribe' VARCHAR, "
        "'canUnsubscribe' VARCHAR, 'menu' VARCHAR, 'wbUserId' VARCHAR);"
        "CREATE TABLE publicaccount_e1 ('id' integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL, 'personId' varchar, "
        "'personName' varchar, 'manager' integer DEFAULT (0));"
        "CREATE TABLE message_e1 ('msgId' VARCHAR PRIMARY KEY NOT NULL, 'fromUserId' VARCHAR, 'sendTime' VARCHAR, "
        "'msgType' INTEGER NOT NULL DEFAULT (0), 'msgLen' INTEGER NOT NULL DEFAULT (0), 'content' VARCHAR, "
        "'status' INTEGER NOT NULL DEFAULT (1), 'direction' INTEGER DEFAULT (1), 'fromUserNickName' VARCHAR, "
        "'groupId' VARCHAR, 'toUserId' VARCHAR, 'requestType' INTEGER NOT NULL DEFAULT (0), 'param' VARCHAR);"
        "CREATE TABLE application_e1 ('appClientId' VARCHAR PRIMARY KEY NOT NULL, 'appType' VARCHAR, 'appName' VARCHAR, "
        "'appLogo' VARCHAR, 'appClientSchema' VARCHAR, 'appWebURL' VARCHAR, 'appDldURL' VARCHAR);"
        "INSERT INTO privategroup_e1 (groupId, groupName) VALUES ('g1', 'old');"
        "INSERT INTO message_e1 (msgId, content, groupId) VALUES ('m1', 'hello', 'g1');"
        "INSERT INTO person_e1 (personId, personName) VALUES ('p1', '张三');"));
  }));
}

TEST_F(ImStoreTest, AnOldFileIsUpgradedInOrderWithTheDeclaredDefaults) {
  std::string folder = home_ + "/Documents/lorvist/u1";
  // The store has not been selected yet, so the folder has to be made by hand for the old file.
  std::filesystem::create_directories(folder);
  writeEarliestFile(folder + "/jx.db");

  dao_->setOpenIdEId("u1", "e1");
  // A second run over the upgraded file must succeed as well.
  EXPECT_TRUE(dao_->createTablesAndIndexs());
  std::vector<std::string> group = columnsOf(*this, *dao_, "privategroup_e1");
  // Skips the 10 original columns and leaves the 7 added ones in the order of their ALTER TABLE
  // statements. The order differs from a fresh file, where creator is last, so code must find
  // columns by name and not by position.
  std::vector<std::string> added(group.begin() + 10, group.end());
  EXPECT_EQ(added, (std::vector<std::string>{"draft", "notifyUnreadCount", "notifyType", "notifyDesc", "creator",
                                             "showInTimeline", "headerUrl"}));
  std::vector<std::string> message = columnsOf(*this, *dao_, "message_e1");
  EXPECT_EQ(std::vector<std::string>(message.begin() + 13, message.end()),
            (std::vector<std::string>{"notifyType", "todoStatus", "notifyDesc", "emojiType"}));
  std::vector<std::string> pub = columnsOf(*this, *dao_, "publicgroup_e1");
  EXPECT_EQ(std::vector<std::string>(pub.begin() + 9, pub.end()),
            (std::vector<std::string>{"personId", "personName", "defaultPhone", "department", "photoUrl", "personStatus",
                                      "jobTitle", "wbUserId"}));
  auto person = columnsOf(*this, *dao_, "person_e1");
  EXPECT_EQ(std::vector<std::string>(person.end() - 3, person.end()),
            (std::vector<std::string>{"share", "isAdmin", "oid"}));
  // Existing files get the history index too, and history pages read through it without sorting.
  EXPECT_EQ(number("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'message_e1_groupId_sendTime'"), 1);
  // EXPLAIN QUERY PLAN describes how SQLite would run the statement without running it. Its detail
  // rows are joined here so that they can be searched as one text.
  std::string plan;
  EXPECT_TRUE(dao_->databaseQueue()->inDatabase([&](platform::db::Database& db) {
    auto rs = db.executeQuery(
        "EXPLAIN QUERY PLAN SELECT msgId FROM message_e1 WHERE msgType != 9 AND groupId = ? "
        "ORDER BY sendTime DESC, direction ASC, rowid DESC LIMIT ? OFFSET ?",
        {"g1", 20, 0});
    while (rs && rs->next()) plan += rs->stringForColumn("detail") + "\n";
  }));
  EXPECT_NE(plan.find("message_e1_groupId_sendTime"), std::string::npos) << plan;
  // SQLite reports a temporary B-tree when it has to sort. Its absence shows that the index
  // already delivers the rows in the wanted order.
  EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
  // And a conversation's participants are replaced through their own index, not by a scan.
  plan.clear();
  EXPECT_TRUE(dao_->databaseQueue()->inDatabase([&](platform::db::Database& db) {
    // Only the plan is asked for, so no participant is deleted.
    auto rs = db.executeQuery("EXPLAIN QUERY PLAN DELETE FROM participant_e1 WHERE groupId = ?", {"g1"});
    while (rs && rs->next()) plan += rs->stringForColumn("detail") + "\n";
  }));
  EXPECT_NE(plan.find("participant_e1_groupId"), std::string::npos) << plan;
  EXPECT_EQ(columnsOf(*this, *dao_, "publicaccount_e1").back(), "share");

  // A column added with ALTER TABLE gives existing rows its declared default, so the old group
  // reads 0 and 1 here without any UPDATE.
  EXPECT_EQ(number("SELECT notifyType FROM privategroup_e1 WHERE groupId = 'g1'"), 0);
  EXPECT_EQ(number("SELECT showInTimeline FROM privategroup_e1 WHERE groupId = 'g1'"), 1);
  EXPECT_EQ(text("SELECT groupName FROM privategroup_e1"), "old");
  EXPECT_EQ(number("SELECT notifyType FROM message_e1 WHERE msgId = 'm1'"), 0);
  EXPECT_EQ(number("SELECT share FROM person_e1"), 1);

  // The old rows read through the store.
  auto page = dao_->queryRecordWithGroupIdToUserIdPublicIdPageCount("g1", std::nullopt, std::nullopt, 0, 10);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0]->content(), "hello");
  auto p = dao_->queryPersonWithPersonId("p1");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->personName(), "张三");
  EXPECT_TRUE(p->share());
  // The old row was stored without this value, so it must read as absent.
  EXPECT_FALSE(p->eid());
}

TEST_F(ImStoreTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsANewOne) {
  const std::string folder = home_ + "/Documents/lorvist/u1";
  const std::string path = folder + "/jx.db";
  // Two things can stand in the file's place: bytes that are no database, and a folder with
  // something in it.
  for (bool asFolder : {false, true}) {
    SCOPED_TRACE(asFolder ? "a folder" : "garbage");
    // A new store for each pass lets go of the connection from the pass before, whose folder is
    // removed next. Selecting u1 and e1 again on the old store would run nothing.
    dao_ = std::make_shared<JXDataBaseDao>();
    // This also clears the ".damaged" copy of the first pass, so the second pass has to make its
    // own.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(asFolder ? path + "/inside" : folder);
    if (!asFolder) ASSERT_TRUE(platform::Data::fromString(std::string(3000, '\x7f')).writeToFileAtomically(path));

    dao_->setOpenIdEId("u1", "e1");
    ASSERT_TRUE(dao_->databaseQueue());
    EXPECT_EQ(number("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name LIKE '%\\_e1' ESCAPE '\\'"), 11);
    auto person = PersonSimpleDataModel::init();
    person->setPersonId(std::string("p1"));
    person->setPersonName(std::string("张三"));
    // The replacement must take writes, not just exist with its tables.
    EXPECT_TRUE(dao_->insertPersonSimple(person));
    bool isDirectory = false;
    EXPECT_TRUE(platform::FileManager::fileExistsAtPath(path + ".damaged", &isDirectory));
    // Whether the thing set aside is a folder shows that it is the original, moved as it was.
    EXPECT_EQ(isDirectory, asFolder);
  }
}

// A file the store may not write when the account is chosen (read-only):
// it is neither set aside nor replaced, what it holds is still read and
// writes are refused; the next selection once it may be written opens it,
// and only then do the messages an earlier run left sending count as failed.
TEST_F(ImStoreTest, AReadOnlyFileIsKeptForReadingAndOpenedForWritingOnceItMayBe) {
  const std::string path = home_ + "/Documents/lorvist/u1/jx.db";
  // Counts messages still marked as being sent, the mark that an interrupted run leaves behind.
  auto sending = [&] {
    return number("SELECT count(*) FROM message_e1 WHERE requestType = ?", {RecordDataModel::kRequestInProgress});
  };
  dao_->setOpenIdEId("u1", "e1");
  EXPECT_FALSE(dao_->storeFailedToOpen());
  // Written with raw SQL so that the row keeps its in-progress mark, as if the app had stopped in
  // the middle of sending.
  sql("INSERT INTO message_e1 (msgId, groupId, content, requestType) VALUES ('C1', 'g1', '发送中', ?)",
      {RecordDataModel::kRequestInProgress});
  dao_ = std::make_shared<JXDataBaseDao>();  // the earlier run ends
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

  auto person = PersonSimpleDataModel::init();
  person->setPersonId(std::string("p1"));
  person->setPersonName(std::string("张三"));
  {
    // A process run as root may write to a file whatever its mode says. The guard covers just this
    // block, where the 0444 mode has to hold.
    platform::testing::WithoutOverridingFileModes readOnly;
    // The second pass repeats the same selection: while the file cannot be written, choosing it
    // again must neither give up the reading connection nor report success.
    for (int selection = 0; selection < 2; ++selection) {
      SCOPED_TRACE(selection);
      dao_->setOpenIdEId("u1", "e1");
      EXPECT_TRUE(dao_->storeFailedToOpen());
      EXPECT_FALSE(dao_->reopenIfNotOpened());
      ASSERT_TRUE(dao_->databaseQueue());
      // Reading works, and the message keeps its in-progress mark because the change to failed
      // would itself be a write.
      EXPECT_EQ(sending(), 1);
      EXPECT_FALSE(dao_->insertPersonSimple(person));
    }
  }
  // A file that merely refuses writes is not damaged, so it must not be moved aside.
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(path + ".damaged"));

  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // The ids are unchanged, yet this selection does work: the shortcut for reselecting holds only
  // once the file was opened for writing.
  dao_->setOpenIdEId("u1", "e1");
  EXPECT_FALSE(dao_->storeFailedToOpen());
  // The one interrupted message moves from in progress to failed, so the counts go from 1 and 0 to
  // 0 and 1.
  EXPECT_EQ(sending(), 0);
  EXPECT_EQ(number("SELECT count(*) FROM message_e1 WHERE requestType = ?", {RecordDataModel::kRequestFailed}), 1);
  EXPECT_TRUE(dao_->insertPersonSimple(person));
}

// The shared store starts afresh with the other singletons, so tests pass in any order.
TEST_F(ImStoreTest, TheSharedStoreIsMadeAgainAfterASingletonReset) {
  auto first = JXDataBaseDao::sharedDatabaseDaoInstance();
  first->setOpenIdEId("u1", "e1");
  EXPECT_EQ(JXDataBaseDao::sharedDatabaseDaoInstance(), first);
  // first still holds the old store, so the new one cannot reuse its address and the comparison
  // below means something.
  platform::testing::resetSingletons();
  auto second = JXDataBaseDao::sharedDatabaseDaoInstance();
  EXPECT_NE(second, first);
  // The selection goes with the old store, so callers must select again after a reset.
  EXPECT_FALSE(second->openId());
  EXPECT_FALSE(second->databaseQueue());
}

}  // namespace

// The conversation list's reads walk an index and stop at their rows: none
// scans and sorts every stored conversation (a page at 100k conversations
// costs what it costs at 1k).
TEST_F(ImStoreTest, TheConversationListsReadsGoThroughIndexesInsteadOfSortingEveryConversation) {
  dao_->setOpenIdEId("u1", "e1");
  // Pairs a query with the index it must go through; args are bound in the order of its
  // placeholders.
  struct Case {
    const char* what;
    std::string query;
    platform::db::Arguments args;
    const char* index;
  };
  // SQLite uses an index on an expression only where the query spells the same expression, so the
  // status term in the first query must stay in step with its index. (status >> 2) & 1 reads bit
  // 2: a status of 3 gives 0 and a status of 4 gives 1, and DESC puts the ones first.
  const std::vector<Case> cases = {
      {"a page", "SELECT groupId FROM privategroup_e1 a WHERE a.showInTimeline = ? AND (a.groupType < ? OR "
                 "(a.groupType >= ? AND a.fold = 0)) ORDER BY ((a.status >> 2) & 1) DESC, a.lastMsgSendTime DESC "
                 "LIMIT ? OFFSET ?",
       {1, 3, 3, 20, 0}, "privategroup_e1_timelineOrder"},
      {"the folded row's latest", "SELECT groupName FROM privategroup_e1 a WHERE a.fold = 1 AND a.groupType >= 3 "
                                  "AND a.showInTimeline = 1 ORDER BY a.lastMsgSendTime DESC LIMIT 1",
       {}, "privategroup_e1_foldedLatest"},
      {"the to-do check", "SELECT 1 FROM privategroup_e1 t JOIN participant_e1 c ON c.groupId = t.groupId "
                          "WHERE t.groupType = ? AND c.personId = ?",
       {8, "p1"}, "privategroup_e1_typeCounts"},
  };
  for (const auto& c : cases) {
    std::string plan;
    EXPECT_TRUE(dao_->databaseQueue()->inDatabase([&](platform::db::Database& db) {
      auto rs = db.executeQuery("EXPLAIN QUERY PLAN " + c.query, c.args);
      while (rs && rs->next()) plan += rs->stringForColumn("detail") + "\n";
    }));
    // Both checks are needed. A plan can name the right index for finding rows and still sort them
    // afterwards, which the second check rules out.
    EXPECT_NE(plan.find(c.index), std::string::npos) << c.what << ":\n" << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << c.what << ":\n" << plan;
  }
}
