/*
 * Exercises the check that sorts a database file into readable, damaged or missing, and the
 * helpers that move a damaged file aside or open a queue on a good one. The fixture gives each
 * test a temporary directory of its own. Tests put raw bytes or a real SQLite database there, call
 * the helper, and look at what is on disk afterwards. The truncated cases are cut from the bytes
 * of one real database.
 */
#include "platform/db/DatabaseFile.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseQueue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using platform::db::DatabaseFileState;

class DatabaseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/dbfile-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void write(const std::string& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a caller reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces are the end-of-stream iterator. A file that cannot be opened reads as an
    // empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A database with one row, all of it in the main file.
  std::string realDatabase() {
    // Journal mode DELETE keeps committed rows out of a -wal file, and the inner scope lets go of
    // the database before the bytes are read, so the returned string is a complete database.
    const std::string path = dir_ + "/real.db";
    {
      auto db = platform::db::Database::databaseWithPath(path);
      EXPECT_TRUE(db && db->executeUpdate("PRAGMA journal_mode=DELETE"));
      EXPECT_TRUE(db->executeUpdate("CREATE TABLE t(x)") && db->executeUpdate("INSERT INTO t VALUES(1)"));
    }
    return read(path);
  }

  std::string dir_;
};

TEST_F(DatabaseFileTest, OnlyWhatSQLiteCannotReadCountsAsDamaged) {
  const std::string real = realDatabase();
  struct Case {
    const char* name;
    std::string bytes;
    DatabaseFileState expected;
  };
  // SQLite takes a zero-length file for an empty database, hence Readable. Its header is 100 bytes
  // long, so 60 bytes end inside the header, while 1000 bytes hold the whole header but not the
  // page it announces.
  const Case cases[] = {
      {"a database", real, DatabaseFileState::Readable},
      {"an empty file", "", DatabaseFileState::Readable},
      {"garbage", std::string(4096, 'x'), DatabaseFileState::Damaged},
      {"cut inside the header", real.substr(0, 60), DatabaseFileState::Damaged},
      {"cut inside the first page", real.substr(0, 1000), DatabaseFileState::Damaged},
  };
  for (const auto& c : cases) {
    const std::string path = dir_ + "/case.db";
    write(path, c.bytes);
    EXPECT_EQ(platform::db::databaseFileStateAtPath(path), c.expected) << c.name;
    // The check itself changes nothing.
    EXPECT_EQ(read(path), c.bytes) << c.name;
  }
  EXPECT_EQ(platform::db::databaseFileStateAtPath(dir_ + "/none.db"), DatabaseFileState::Missing);
  fs::create_directories(dir_ + "/folder.db");
  // Something exists at this path but cannot be read as a database, so a folder counts as Damaged
  // and not as Missing.
  EXPECT_EQ(platform::db::databaseFileStateAtPath(dir_ + "/folder.db"), DatabaseFileState::Damaged);
}

TEST_F(DatabaseFileTest, TheCheckGivesAReadableFilesUserVersion) {
  const std::string path = dir_ + "/versioned.db";
  {
    auto db = platform::db::Database::databaseWithPath(path);
    ASSERT_TRUE(db && db->setUserVersion(7) && db->executeUpdate("CREATE TABLE t(x)"));
  }
  std::optional<int> version;
  // A readable file makes this return true and stay in place, and the version comes back through
  // the pointer.
  EXPECT_TRUE(platform::db::setAsideDamagedDatabaseFile(path, &version));
  EXPECT_EQ(version, 7);
  write(path, std::string(4096, 'x'));
  EXPECT_EQ(platform::db::databaseFileStateAtPath(path, &version), DatabaseFileState::Damaged);
  // The variable still held 7 from the call above, so this shows that the check clears it instead
  // of leaving an old version behind.
  EXPECT_FALSE(version);
  EXPECT_EQ(platform::db::databaseFileStateAtPath(dir_ + "/none.db", &version), DatabaseFileState::Missing);
  EXPECT_FALSE(version);
}

TEST_F(DatabaseFileTest, MovingAsideKeepsEveryEarlierFileAndTheJournalBeside) {
  const std::string path = dir_ + "/x.db";
  // The first round takes the name x.db.kept. The second finds it in use and moves to x.db.kept-2,
  // and its log follows the new name as x.db.kept-2-wal.
  for (const char* content : {"first", "second"}) {
    write(path, content);
    write(path + "-wal", std::string(content) + " log");
    ASSERT_TRUE(platform::db::moveDatabaseFileAside(path, path + ".kept"));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(read(path + ".kept"), "first");
  EXPECT_EQ(read(path + ".kept-2"), "second");
  EXPECT_EQ(read(path + ".kept-2-wal"), "second log");
  EXPECT_FALSE(platform::db::moveDatabaseFileAside(dir_ + "/none.db", dir_ + "/none.kept"));

  // Only a damaged file is set aside.
  const std::string real = realDatabase();
  write(path, real);
  EXPECT_TRUE(platform::db::setAsideDamagedDatabaseFile(path));
  EXPECT_EQ(read(path), real);
  write(path, "garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage garbage");
  EXPECT_TRUE(platform::db::setAsideDamagedDatabaseFile(path));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::exists(path + ".damaged"));
}

TEST_F(DatabaseFileTest, TheCheckedQueueIsHandedBackOnlyForAReadableFile) {
  const std::string real = realDatabase();
  struct Case {
    const char* name;
    std::string bytes;
    bool queue;  // else: moved aside as damaged, or left for the caller to make
    bool aside;
  };
  const Case cases[] = {
      {"a database", real, true, false},
      {"an empty file", "", false, false},
      {"garbage", std::string(4096, 'x'), false, true},
      {"cut inside the header", real.substr(0, 60), false, true},
      {"cut inside the first page", real.substr(0, 1000), false, true},
  };
  for (const auto& c : cases) {
    const std::string path = dir_ + "/case.db";
    // Without this, a file set aside by an earlier case would still be there when the current case
    // is checked for one.
    fs::remove(path + ".damaged");
    write(path, c.bytes);
    auto opened = platform::db::openCheckedDatabaseQueue(path);
    EXPECT_EQ(opened.queue != nullptr, c.queue) << c.name;
    EXPECT_FALSE(opened.damagedStays) << c.name;
    EXPECT_EQ(fs::exists(path + ".damaged"), c.aside) << c.name;
    if (c.aside) {
      EXPECT_FALSE(fs::exists(path)) << c.name;
      EXPECT_EQ(read(path + ".damaged"), c.bytes) << c.name;
    }
    if (opened.queue) {
      // The queue is the store's own: its rows are there.
      int rows = 0;
      EXPECT_TRUE(opened.queue->inDatabase([&](platform::db::Database& db) {
        auto rs = db.executeQuery("SELECT count(*) FROM t");
        if (rs && rs->next()) rows = rs->intForColumnIndex(0);
      }));
      EXPECT_EQ(rows, 1);
      EXPECT_EQ(opened.userVersion, 0);
      // The next case writes other bytes to the same path, so the connection is closed first.
      opened.queue->close();
    }
  }
  // A missing file is not made here; a folder in its place goes aside.
  auto none = platform::db::openCheckedDatabaseQueue(dir_ + "/none.db");
  EXPECT_FALSE(none.queue);
  EXPECT_FALSE(fs::exists(dir_ + "/none.db"));
  fs::create_directories(dir_ + "/folder.db");
  EXPECT_FALSE(platform::db::openCheckedDatabaseQueue(dir_ + "/folder.db").queue);
  // The folder is renamed as it is, so the name with the suffix is a directory too.
  EXPECT_TRUE(fs::is_directory(dir_ + "/folder.db.damaged"));

  const std::string versioned = dir_ + "/versioned.db";
  {
    auto db = platform::db::Database::databaseWithPath(versioned);
    ASSERT_TRUE(db && db->setUserVersion(7) && db->executeUpdate("CREATE TABLE t(x)"));
  }
  auto opened = platform::db::openCheckedDatabaseQueue(versioned);
  EXPECT_TRUE(opened.queue);
  // The 0 seen above is what SQLite gives when no version was set; 7 shows that the number is read
  // from the file.
  EXPECT_EQ(opened.userVersion, 7);
}

}  // namespace
