/*
 * Checks how the database manager opens, replaces and closes the one database file of a user's
 * community. The fixture connects to c1 at version 3 before each test; many tests then close the
 * manager, change the file or the configured version, and connect again. Resetting the singletons
 * between these steps stands in for a restart of the app. Results are read either through the
 * manager's queue or over a separate connection, which shows what really stands in the file.
 */
#include "MbStoreFixture.h"

#include "dazarur_common/Classes/Database/QZDBSchema.h"
#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDraftDAO.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "platform/core/AppHome.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"
#include "platform/db/Database.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using platform::db::Database;

// Makes a folder immutable while it lives, so nothing in it can be moved
// or removed; not every file system or user may do this.
class ImmutableFolder {
 public:
  // The flags are read before they are changed because the destructor needs the old value. If
  // opening or either ioctl fails, set_ stays false and the folder is left as it was.
  explicit ImmutableFolder(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY)) {
    if (fd_ < 0 || ioctl(fd_, FS_IOC_GETFLAGS, &flags_) != 0) return;
    int immutable = flags_ | FS_IMMUTABLE_FL;
    set_ = ioctl(fd_, FS_IOC_SETFLAGS, &immutable) == 0;
  }
  ~ImmutableFolder() {
    // The saved flags are written back instead of just clearing the immutable bit, so other flags
    // of the folder survive. Without this step the temporary home could not be removed afterwards.
    if (set_) (void)ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
    if (fd_ >= 0) close(fd_);
  }
  bool isSet() const { return set_; }

 private:
  int fd_;
  int flags_ = 0;
  bool set_ = false;
};

// The fixture signs in the user "me", so community c1 maps to me/Database/c1.db under the caches
// folder.
std::string pathOf(const std::string& community) {
  return platform::path::append(platform::AppHome::caches(), "me/Database/" + community + ".db");
}

class QZDBManagerTest : public MbStoreTest {
 protected:
  // Opens a connection of its own, so it also works while the manager is closed. A file that
  // cannot be opened gives -1, which no expected version equals.
  static int storedVersion(const std::string& path) {
    auto db = Database::databaseWithPath(path);
    return db ? db->userVersion() : -1;
  }
  static long long count(const std::string& path, const std::string& query) {
    auto db = Database::databaseWithPath(path);
    return db ? db->longLongForQuery(query) : -1;
  }
};

TEST_F(QZDBManagerTest, AFirstConnectMakesTheFileWithEveryTableAndTheConfiguredVersion) {
  const auto path = pathOf("c1");
  ASSERT_TRUE(platform::FileManager::fileExistsAtPath(path));
  EXPECT_EQ(storedVersion(path), static_cast<int>(kVersion));
  // The count is taken from the file itself and again from the schema map below, so a table that
  // is added or dropped has to be changed in both numbers.
  EXPECT_EQ(count(path, "SELECT count(*) FROM sqlite_master WHERE type='table'"), 31);
  // Only the automatic indexes of the keys, no index, trigger or view of our own.
  EXPECT_EQ(count(path, "SELECT count(*) FROM sqlite_master WHERE type IN ('trigger','view') OR "
                        "(type='index' AND name NOT LIKE 'sqlite_autoindex%')"),
            0);
  EXPECT_EQ(QZDBSchema::tablesNameToSchema().size(), 31u);
  EXPECT_TRUE(manager().isConnectingWithCommunity(std::string("c1")));
}

TEST_F(QZDBManagerTest, TheSameCommunityAgainKeepsTheQueueAndAnotherSwitches) {
  auto first = manager().databaseQueue();
  // False here means that no new connection was made, not that the connect went wrong: the queue
  // stays the same object.
  EXPECT_FALSE(manager().tryConnectToCommunity(std::string("c1")));
  EXPECT_EQ(manager().databaseQueue(), first);

  EXPECT_TRUE(manager().tryConnectToCommunity(std::string("c2")));
  // The test still holds the old queue, so switching must close it explicitly; dropping the
  // manager's own reference would leave it open.
  EXPECT_TRUE(first->isClosed());
  EXPECT_FALSE(manager().isConnectingWithCommunity(std::string("c1")));
  EXPECT_TRUE(manager().isConnectingWithCommunity(std::string("c2")));
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(pathOf("c2")));

  manager().close();
  EXPECT_FALSE(manager().isConnectingWithCommunity(std::string("c2")));
  EXPECT_FALSE(manager().communityId());
  EXPECT_FALSE(manager().databaseQueue());
}

// The id becomes part of the file name. With "../c1" the path would leave the user's Database
// folder, so the connect is refused before a queue exists.
TEST_F(QZDBManagerTest, ACommunityIdThatIsNoFileNameOrNothingIsRefused) {
  manager().close();
  EXPECT_FALSE(manager().tryConnectToCommunity(std::nullopt));
  EXPECT_FALSE(manager().tryConnectToCommunity(std::string("../c1")));
  EXPECT_FALSE(manager().databaseQueue());
}

TEST_F(QZDBManagerTest, AFileAtTheRequiredVersionKeepsItsRows) {
  sql("INSERT INTO users(user_id, name) VALUES('u', 'kept')");
  manager().close();
  EXPECT_TRUE(manager().tryConnectToCommunity(std::string("c1")));
  EXPECT_EQ(text("SELECT name FROM users"), "kept");
}

// Cached rows can be fetched from the server again, whereas drafts and unsent messages exist
// nowhere else. That is why a rebuild drops the user row but has to carry the draft, the message
// and its attachment.
TEST_F(QZDBManagerTest, AnOutdatedFileIsRebuiltEmptyButKeepsDraftsAndUnsentMessages) {
  auto draft = QZDraft::initWithType(QZDraft::kNewStatus);
  draft->content = "unsent post";
  auto message = QZDMMessage::init();
  message->messageId = "m1";
  message->threadId = "t1";
  message->message = "voice";
  message->extraSourceMask = QZDMMessage::kMaskAttachments;
  auto voice = QZAttachment::init();
  voice->fileId = "f1";
  // The attachment belongs to the message through this id, which equals messageId; the count on
  // object_id below relies on it.
  voice->objectId = "m1";
  voice->filename = "v.amr";
  voice->url = "/files/v.amr";
  message->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, voice);
  inDb([&](Database& db) {
    EXPECT_TRUE(daos().draftDAO()->saveDraftDatabase(draft, db));
    daos().dmMessageDAO()->saveUnsendDMMessageDatabaseRollback(message, db, nullptr);
    EXPECT_TRUE(db.executeUpdate("INSERT INTO users(user_id, name) VALUES('u', 'cached')"));
  });
  manager().close();

  // Raises the required version from 3 to 4 while the file still says 3, which makes it outdated
  // at the next connect.
  setRequiredVersion(kVersion + 1);
  platform::testing::resetSingletons();
  ASSERT_TRUE(manager().tryConnectToCommunity(std::string("c1")));
  EXPECT_EQ(storedVersion(pathOf("c1")), static_cast<int>(kVersion + 1));
  EXPECT_EQ(number("SELECT count(*) FROM users"), 0);
  EXPECT_EQ(text("SELECT content FROM drafts WHERE id=?", {draft->draftId()}), "unsent post");
  inDb([&](Database& db) {
    auto unsent = daos().dmMessageDAO()->queryUnsendDMMessagesWithThreadIdDatabase(std::string("t1"), db);
    ASSERT_TRUE(unsent);
    ASSERT_EQ(unsent->size(), 1u);
    ASSERT_TRUE((*unsent)[0]->attachments);
    EXPECT_EQ((*unsent)[0]->attachments->front()->url, "/files/v.amr");
  });
  EXPECT_EQ(number("SELECT count(*) FROM attachments WHERE object_id='m1'"), 1);
  // The ".outdated" name is temporary: once the rows are carried over, no such file may remain.
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(pathOf("c1") + ".outdated"));
}

TEST_F(QZDBManagerTest, AnOutdatedFileThatCannotGoFailsTheConnectInsteadOfStayingInUse) {
  manager().close();
  setRequiredVersion(kVersion + 1);
  platform::testing::resetSingletons();
  const auto path = pathOf("c1");
  {
    // Readable without a journal file beside it, so the version check works.
    auto db = Database::databaseWithPath(path);
    ASSERT_TRUE(db);
    auto rs = db->executeQuery("PRAGMA journal_mode=DELETE");
    ASSERT_TRUE(rs && rs->next());
  }
  {
    // The lock lasts until the end of this block. Its destructor has to run before the second
    // connect, which needs to remove the file.
    ImmutableFolder locked(platform::path::parent(path));
    if (!locked.isSet()) GTEST_SKIP() << "this file system keeps no immutable folders";
    EXPECT_FALSE(manager().tryConnectToCommunity(std::string("c1")));
    EXPECT_FALSE(manager().databaseQueue());
    EXPECT_TRUE(logs().contains("Can not remove database with path=" + path));
  }
  // The failed connect must leave the old file untouched, still at version 3, so that the later
  // attempt finds it and can rebuild it as version 4.
  EXPECT_EQ(storedVersion(path), static_cast<int>(kVersion));
  // Once the file can go, it is rebuilt.
  EXPECT_TRUE(manager().tryConnectToCommunity(std::string("c1")));
  EXPECT_EQ(storedVersion(path), static_cast<int>(kVersion + 1));
}

TEST_F(QZDBManagerTest, WithoutAConfiguredVersionEveryReadableFileIsKept) {
  sql("INSERT INTO users(user_id, name) VALUES('u', 'kept')");
  manager().close();
  writeResource("dazarur_conf.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict/>\n</plist>\n");
  platform::testing::resetSingletons();
  // A missing key reads as 0. The file at version 3 is then not taken for outdated, so its rows
  // stay.
  EXPECT_EQ(QZDBManager::requiredUserVersion(), 0u);
  EXPECT_TRUE(manager().tryConnectToCommunity(std::string("c1")));
  EXPECT_EQ(text("SELECT name FROM users"), "kept");
}

TEST_F(QZDBManagerTest, AFileThatCannotBeReadIsKeptAsideAndANewOneTakesItsPlace) {
  manager().close();
  const auto path = pathOf("bad");
  const std::string garbage(4096, 'x');
  // A real database cut inside its first page.
  std::string cut;
  {
    const auto donor = pathOf("donor");
    {
      auto db = Database::databaseWithPath(donor);
      ASSERT_TRUE(db);
      // Without a write-ahead log the table goes into the main file, whose bytes are copied next.
      // The inner block closes the connection before that copy.
      ASSERT_TRUE(db->executeUpdate("PRAGMA journal_mode=DELETE"));
      ASSERT_TRUE(db->executeUpdate("CREATE TABLE t(x)"));
    }
    auto bytes = platform::Data::dataWithContentsOfFile(donor);
    ASSERT_TRUE(bytes);
    // An SQLite file starts with a header of 100 bytes, so 60 bytes keep the correct opening but
    // break off inside the header.
    cut = bytes->toString().substr(0, 60);
  }
  struct Case {
    const char* name;
    std::string content;  // empty: a folder stands at the path
  };
  // The cases share one path, so each round closes the manager and removes both the database and
  // the ".damaged" item left by the round before.
  const Case cases[] = {{"garbage", garbage}, {"cut short", cut}, {"a folder", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager().close();
    (void)platform::FileManager::removeItemAtPath(path);
    (void)platform::FileManager::removeItemAtPath(path + ".damaged");
    // The folder gets a child, so it is not empty and has to be moved aside as a whole.
    if (c.content.empty()) ASSERT_TRUE(platform::FileManager::createDirectoryAtPath(path + "/inside"));
    else ASSERT_TRUE(platform::Data::fromString(c.content).writeToFileAtomically(path));

    ASSERT_TRUE(manager().tryConnectToCommunity(std::string("bad")));
    EXPECT_EQ(storedVersion(path), static_cast<int>(kVersion));
    EXPECT_TRUE(logs().contains("kept as " + path + ".damaged"));
    bool isDirectory = false;
    ASSERT_TRUE(platform::FileManager::fileExistsAtPath(path + ".damaged", &isDirectory));
    // The item set aside must be of the same kind as the one found: a folder stays a folder, and a
    // file keeps its exact bytes.
    EXPECT_EQ(isDirectory, c.content.empty());
    if (!c.content.empty())
      EXPECT_EQ(platform::Data::dataWithContentsOfFile(path + ".damaged")->toString(), c.content);
    // Writes reach the new file.
    auto draft = QZDraft::initWithType(QZDraft::kNewStatus);
    inDb([&](Database& db) { EXPECT_TRUE(daos().draftDAO()->saveDraftDatabase(draft, db)); });
    EXPECT_EQ(number("SELECT count(*) FROM drafts"), 1);
  }
}

TEST_F(QZDBManagerTest, ADraftThatCannotBeStoredSaysSo) {
  // The trigger aborts the insert whose content is "refused", so the save fails inside SQLite
  // while the table and connection are otherwise in order.
  failInsertsOf("drafts", "content", "refused");
  auto draft = QZDraft::initWithType(QZDraft::kNewStatus);
  draft->content = "refused";
  inDb([&](Database& db) { EXPECT_FALSE(daos().draftDAO()->saveDraftDatabase(draft, db)); });
  EXPECT_TRUE(logs().contains("Can not save draft with id=" + std::to_string(draft->draftId())));
}

TEST_F(QZDBManagerTest, DraftsThatDoNotFitTheNewFileKeepTheOutdatedFileAside) {
  manager().close();
  const auto path = pathOf("c1");
  (void)platform::FileManager::removeItemAtPath(path);
  {
    // An older drafts table keyed by text.
    auto db = Database::databaseWithPath(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->executeUpdate("CREATE TABLE drafts(id TEXT PRIMARY KEY, type INTEGER, content TEXT)"));
    // Both ids are text here, but the new table wants numbers. '7' converts to 7 and is carried
    // over; 'd-old' has no numeric form and stays behind.
    ASSERT_TRUE(db->executeUpdate("INSERT INTO drafts VALUES('d-old', 0, 'only here'), ('7', 0, 'fits')"));
    // The old table is stamped with version 3 so that the required version 4 below marks the file
    // as outdated, not as damaged.
    ASSERT_TRUE(db->setUserVersion(static_cast<int>(kVersion)));
  }
  setRequiredVersion(kVersion + 1);
  platform::testing::resetSingletons();
  ASSERT_TRUE(manager().tryConnectToCommunity(std::string("c1")));
  // What fits is carried, the rest stays in the kept file.
  EXPECT_EQ(text("SELECT content FROM drafts WHERE id=7"), "fits");
  EXPECT_EQ(number("SELECT count(*) FROM drafts"), 1);
  const auto kept = path + ".kept";
  EXPECT_EQ(count(kept, "SELECT count(*) FROM drafts WHERE id='d-old'"), 1);
  // Said at warning level: the words are not lost, but someone has to fetch them.
  bool warned = false;
  // The level is checked along with the text, since a plain search of the log would also accept
  // the message at a lower level.
  for (const auto& e : logs().entries())
    warned = warned || (e.level == platform::log::Level::Warning && e.message.find("kept as " + kept) != std::string::npos);
  EXPECT_TRUE(warned) << logs().text();
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(path + ".outdated"));

  // A later upgrade keeps the first kept file and finds a name of its own.
  manager().close();
  setRequiredVersion(kVersion + 2);
  platform::testing::resetSingletons();
  ASSERT_TRUE(manager().tryConnectToCommunity(std::string("c1")));
  EXPECT_EQ(count(kept, "SELECT count(*) FROM drafts WHERE id='d-old'"), 1);
  EXPECT_EQ(number("SELECT count(*) FROM drafts"), 1);
  // The file upgraded this time holds just draft 7, which fits the new table, so nothing is left
  // over that would need a second kept file.
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(kept + "-2"));
}

TEST_F(QZDBManagerTest, NobodySignedInGivesNoDatabase) {
  manager().close();
  // The user's id is a folder in the database path, so without one there is no place to open a
  // file.
  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
  EXPECT_FALSE(manager().tryConnectToCommunity(std::string("c1")));
}

TEST_F(QZDBManagerTest, DeletingTheCurrentFileClosesTheManager) {
  manager().deleteCurrentCompanyDataBase();
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(pathOf("c1")));
  EXPECT_FALSE(manager().databaseQueue());
  EXPECT_FALSE(manager().communityId());
}

TEST_F(QZDBManagerTest, TheSchemaKeysStatusesByTypeAndGivesDownloadsTheirDefaults) {
  sql("INSERT INTO statuses_v2(id, type) VALUES('s', 1)");
  // The key is the pair of id and type. The REPLACE meets ('s', 1) and overwrites it, while ('s',
  // 2) is a new row, which leaves two rows and not three.
  sql("REPLACE INTO statuses_v2(id, type) VALUES('s', 1)");
  sql("INSERT INTO statuses_v2(id, type) VALUES('s', 2)");
  EXPECT_EQ(number("SELECT count(*) FROM statuses_v2"), 2);
  sql("INSERT INTO downloads(id, name, entity_id, url) VALUES('d', 'n', 'e', 'u')");
  // In SQLite joining text with NULL gives NULL, so one missing default would turn the whole
  // result into "<null>".
  EXPECT_EQ(text("SELECT entity_type || ',' || downdload_state || ',' || current_byte || ',' || max_byte FROM downloads"),
            "-1,0,0,-1");
  // Identical rows go in twice to show that the tables number their rows themselves and put no
  // unique rule on these columns.
  for (int i = 0; i < 2; ++i) {
    sql("INSERT INTO e_contacts DEFAULT VALUES");
    sql("INSERT INTO e_addresses(address, uid, username) VALUES('a', 1, 'u')");
  }
  EXPECT_EQ(number("SELECT count(*) FROM e_addresses"), 2);
  sql("INSERT INTO e_attachments(uid, filename, contentType, username) VALUES(1, 'a', 'b', 'c')");
  sql("INSERT INTO e_attachments(uid, filename, contentType, username) VALUES(1, 'a', 'b', 'c')");
  EXPECT_EQ(number("SELECT count(*) FROM e_attachments"), 2);
  EXPECT_EQ(number("SELECT count(*) FROM e_contacts"), 2);
}

}  // namespace
