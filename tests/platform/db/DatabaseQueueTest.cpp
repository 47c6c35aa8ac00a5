/*
 * Drives the SQLite queue, with its database, statement and result set types, mostly on real files
 * in a temporary directory. Tests hand blocks to the queue, which runs them with its connection,
 * and check binding, transactions, locking between two queues on one file, closing, and failures
 * reported by return value and log. One test starts this same binary again as a child process to
 * see a queue used while the program exits. The last one expects the process to die when a queue
 * is entered from its own block.
 */
#include "platform/db/DatabaseQueue.h"

#include "platform/core/Log.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>
#include <thread>
#include <unistd.h>

using namespace platform;
using namespace platform::db;

namespace {

// Opens a queue on a new file with an empty table t for each test. Tests that need a second
// connection open another queue on path_.
class DatabaseQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/dbtest-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/test.db";
    queue_ = DatabaseQueue::databaseQueueWithPath(path_);
    ASSERT_TRUE(queue_);
    EXPECT_TRUE(queue_->inDatabase([](Database& db) {
      // ASSERT macros return from the enclosing function, which is the lambda here, so a failure
      // ends the block and not the test. It also means such a lambda must return void.
      ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, n INTEGER, d DOUBLE, b BLOB)"));
    }));
  }
  void TearDown() override {
    // The queue goes first, so that its connection is closed before the file under it is deleted.
    queue_.reset();
    std::filesystem::remove_all(dir_);
  }
  int count(DatabaseQueue& q) {
    // Starts at -1 so that a block that never ran cannot pass for an empty table.
    int n = -1;
    EXPECT_TRUE(q.inDatabase([&](Database& db) { n = db.intForQuery("SELECT count(*) FROM t"); }));
    return n;
  }

  std::string dir_, path_;
  std::shared_ptr<DatabaseQueue> queue_;
};

TEST_F(DatabaseQueueTest, BoundValuesOfEveryKindReadBackByNameAndIndex) {
  EXPECT_TRUE(queue_->inDatabase([](Database& db) {
    std::string prefix = "na";
    // Temporaries: binds are copies, so nothing dangles.
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id, name, n, d, b) VALUES (?,?,?,?,?)",
                                 {1, prefix + "me", 18446744073709551615ULL, Date(1700000000.5), Data::fromString("xy")}));
    // Row 2 binds an optional without a value as NULL, true as an integer, and empty Data as a
    // blob of length zero.
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id, name, n, d, b) VALUES (?,?,?,?,?)",
                                 {2, std::optional<std::string>(), true, 2.25, Data()}));
    // Row 3 is the counterpart: an empty string is stored as text, and each nullptr as NULL.
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id, name, n, d, b) VALUES (?,?,?,?,?)", {3, "", nullptr, nullptr, nullptr}));

    auto rs = db.executeQuery("SELECT id, name AS Name, n, d, b FROM t ORDER BY id");
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->stringForColumn("NAME"), "name");  // names are case-insensitive
    EXPECT_EQ(rs->unsignedLongLongIntForColumn("n"), 18446744073709551615ULL);
    // SQLite integers are signed 64-bit. The largest unsigned value, 2^64 - 1, is therefore stored
    // as -1, and the unsigned reader turns the same bits back into the original number.
    EXPECT_EQ(rs->longLongIntForColumn("n"), -1);
    EXPECT_DOUBLE_EQ(rs->dateForColumn("d")->timeIntervalSince1970(), 1700000000.5);
    EXPECT_EQ(rs->dataForColumnIndex(4)->toString(), "xy");
    EXPECT_EQ(rs->optionalStringForColumnIndex(1), "name");
    EXPECT_EQ(rs->optionalStringForColumnIndex(2), "-1");
    EXPECT_EQ(rs->optionalStringForColumnIndex(5), std::nullopt) << "no such column";

    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->optionalStringForColumnIndex(1), std::nullopt);
    EXPECT_EQ(rs->optionalStringForColumnIndex(4), "") << "an empty blob is no NULL";
    EXPECT_TRUE(rs->columnIsNull("name"));
    // The plain string reader gives "" for NULL as well as for empty text; columnIsNull or the
    // optional reader tells them apart, as row 3 shows.
    EXPECT_EQ(rs->stringForColumn("name"), "");
    EXPECT_TRUE(rs->boolForColumn("n"));
    EXPECT_DOUBLE_EQ(rs->doubleForColumnIndex(3), 2.25);
    ASSERT_TRUE(rs->dataForColumn("b"));  // empty data is a blob, not NULL
    EXPECT_TRUE(rs->dataForColumn("b")->empty());

    ASSERT_TRUE(rs->next());
    EXPECT_FALSE(rs->columnIsNull("name"));
    EXPECT_EQ(rs->optionalStringForColumnIndex(1), "");
    EXPECT_FALSE(rs->dateForColumn("d"));
    EXPECT_FALSE(rs->dataForColumn("b"));
    EXPECT_EQ(rs->intForColumn("n"), 0);
    EXPECT_FALSE(rs->next());
    // Stepping past the last row closes the result set without a call to close.
    EXPECT_TRUE(rs->isClosed());
  }));
}

TEST_F(DatabaseQueueTest, FailuresAreReturnValuesWithTheErrorLogged) {
  EXPECT_TRUE(queue_->inDatabase([](Database& db) {
    platform::testing::LogCapture capture;
    EXPECT_FALSE(db.executeUpdate("INSERT INTO missing VALUES (?)", {1}));
    std::string log = capture.text();
    EXPECT_TRUE(db.hadError());
    // 1 is SQLITE_ERROR, the general code SQLite gives for SQL it cannot prepare.
    EXPECT_EQ(db.lastErrorCode(), 1);
    EXPECT_NE(log.find("DB Error: 1 \"no such table: missing\""), std::string::npos) << log;

    EXPECT_EQ(db.executeQuery("SELECT nothing FROM t"), nullptr);
    // A wrong number of arguments fails rather than binding NULLs.
    EXPECT_FALSE(db.executeUpdate("INSERT INTO t (id, name) VALUES (?, ?)", {1}));
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id) VALUES (?)", {1}));
    // The successful insert just before has cleared the error left by the failed one.
    EXPECT_FALSE(db.hadError());
    EXPECT_FALSE(db.executeUpdate("INSERT INTO t (id) VALUES (?)", {1}));
    EXPECT_EQ(db.lastErrorCode(), 19);  // constraint

    capture.clear();
    auto rs = db.executeQuery("SELECT id FROM t");
    ASSERT_TRUE(rs && rs->next());
    // An unknown column name is no failure: the reader answers 0 or "" and leaves a warning in the
    // log.
    EXPECT_EQ(rs->intForColumn("nope"), 0);
    EXPECT_EQ(rs->stringForColumn("nope"), "");
    log = capture.text();
    EXPECT_NE(log.find("Warning: I could not find the column named 'nope'."), std::string::npos);
  }));
}

TEST_F(DatabaseQueueTest, TransactionsCommitOrRollBack) {
  // inTransaction returns true when the block's work was committed, and false when the block asked
  // for a rollback through its flag.
  EXPECT_TRUE(queue_->inTransaction([](Database& db, bool&) { EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id) VALUES (1)")); }));
  EXPECT_FALSE(queue_->inTransaction([](Database& db, bool& rollback) {
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id) VALUES (2)"));
    rollback = true;
  }));
  EXPECT_TRUE(queue_->inDeferredTransaction([](Database& db, bool&) {
    EXPECT_TRUE(db.isInTransaction());
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id) VALUES (3)"));
  }));
  // A block that ends the transaction itself leaves nothing to commit.
  EXPECT_FALSE(queue_->inTransaction([](Database& db, bool&) { EXPECT_TRUE(db.executeUpdate("ROLLBACK")); }));
  // Rows 1 and 3 were committed; row 2 went with its rollback.
  EXPECT_EQ(count(*queue_), 2);
}

TEST_F(DatabaseQueueTest, ReaderDoesNotWaitForAWriterAndWritersWaitBoundedly) {
  // A second queue on the same path has a connection of its own, so SQLite's file locks apply
  // between the two.
  auto other = DatabaseQueue::databaseQueueWithPath(path_);
  ASSERT_TRUE(other);
  EXPECT_TRUE(queue_->inTransaction([&](Database& db, bool&) {
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id) VALUES (1)"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(count(*other), 0);  // sees the last commit, at once
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    EXPECT_TRUE(other->inDatabase([](Database& o) {
      // Shortens the wait for the lock. The outer transaction cannot end until this block returns,
      // so waiting longer would never help the insert.
      o.setBusyRetryTimeout(0.2);
      platform::testing::LogCapture capture;
      EXPECT_FALSE(o.executeUpdate("INSERT INTO t (id) VALUES (2)"));
      std::string log = capture.text();
      // 5 is SQLITE_BUSY.
      EXPECT_EQ(o.lastErrorCode(), 5);
      EXPECT_NE(log.find("Database busy"), std::string::npos);
    }));
  }));
  EXPECT_EQ(count(*other), 1);
}

TEST_F(DatabaseQueueTest, ResultSetsLeftOpenAreClosedWhenTheBlockEnds) {
  // Declared outside the block so that the result set object outlives it and can be examined
  // afterwards.
  std::shared_ptr<ResultSet> kept;
  platform::testing::LogCapture capture;
  EXPECT_TRUE(queue_->inDatabase([&](Database& db) {
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id) VALUES (1)"));
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id) VALUES (2)"));
    // The same text twice at once: each reader has its own statement.
    auto a = db.executeQuery("SELECT id FROM t ORDER BY id");
    auto b = db.executeQuery("SELECT id FROM t ORDER BY id");
    // a moves one row and b two. If both shared one statement, these steps would advance a single
    // cursor and a would not still stand on id 1.
    ASSERT_TRUE(a->next() && b->next() && b->next());
    EXPECT_EQ(a->intForColumnIndex(0), 1);
    EXPECT_EQ(b->intForColumnIndex(0), 2);
    kept = a;
    // Empties the log here, so that the "left open" message found below must come from the end of
    // the block.
    capture.clear();
  }));
  std::string log = capture.text();
  EXPECT_TRUE(kept->isClosed());
  EXPECT_NE(log.find("left open"), std::string::npos);
  EXPECT_FALSE(kept->next());
  EXPECT_EQ(count(*queue_), 2);
}

TEST_F(DatabaseQueueTest, StatementBindsByPositionAndReportsStepAnswers) {
  EXPECT_TRUE(queue_->inDatabase([](Database& db) {
    // One statement serves three inserts. SQLite refuses new values on a statement that has been
    // stepped and not reset, so each round ends with reset.
    auto st = db.prepareStatement("INSERT INTO t (id, name, b) VALUES (?, ?, ?)");
    ASSERT_TRUE(st);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_TRUE(st->bindInt(1, i));
      EXPECT_TRUE(st->bindText(2, i == 2 ? std::nullopt : std::optional<std::string>("n" + std::to_string(i))));
      EXPECT_TRUE(st->bindData(3, Data()));
      // 101 is SQLITE_DONE: the insert ran and has no rows to return.
      EXPECT_EQ(st->step(), 101);
      EXPECT_TRUE(st->reset());
    }
    // Id 1 exists since the first round, so the step below fails with 19, the constraint code.
    EXPECT_TRUE(st->bindInt(1, 1));
    platform::testing::LogCapture capture;
    EXPECT_EQ(st->step(), 19);
    EXPECT_TRUE(capture.contains("step error : 19"));
    st->finalize();
    // 21 is SQLITE_MISUSE, the answer for a statement that is already finalized.
    EXPECT_EQ(st->step(), 21);

    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM t WHERE name IS NULL"), 1);
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM t WHERE b IS NOT NULL AND length(b) = 0"), 3);
    EXPECT_EQ(db.prepareStatement("SELEC"), nullptr);
  }));
}

TEST_F(DatabaseQueueTest, SchemaHelpersAndUserVersion) {
  EXPECT_TRUE(queue_->inDatabase([](Database& db) {
    EXPECT_EQ(db.userVersion(), 0);
    EXPECT_TRUE(db.setUserVersion(7));
    EXPECT_EQ(db.userVersion(), 7);
    // Table and column names match without regard to case, but in full: "T" finds t, while "nam"
    // does not find name.
    EXPECT_TRUE(db.tableExists("T"));
    EXPECT_FALSE(db.tableExists("u"));
    EXPECT_TRUE(db.columnExistsInTable("NAME", "t"));
    EXPECT_FALSE(db.columnExistsInTable("nam", "t"));
    EXPECT_TRUE(db.executeStatements("CREATE TABLE u (x); INSERT INTO u VALUES (1); INSERT INTO u VALUES (2);"));
    EXPECT_EQ(db.intForQuery("SELECT sum(x) FROM u"), 3);
    EXPECT_FALSE(db.executeStatements("INSERT INTO nowhere VALUES (1);"));
    // A query without rows gives 0, the same as a stored 0, so a caller who must tell them apart
    // needs executeQuery.
    EXPECT_EQ(db.intForQuery("SELECT x FROM u WHERE x > ?", {5}), 0);
  }));
}

TEST_F(DatabaseQueueTest, LikeEscapingMatchesWildcardsLiterally) {
  EXPECT_EQ(placeholders(0), "");
  EXPECT_EQ(placeholders(3), "?,?,?");
  // Written without the C++ escapes, 50%_a\b becomes 50\%\_a\\b. The backslash has to be escaped
  // too, because the query names it as the ESCAPE character.
  EXPECT_EQ(likeEscaped("50%_a\\b"), "50\\%\\_a\\\\b");
  EXPECT_TRUE(queue_->inDatabase([](Database& db) {
    int id = 0;
    for (const char* name : {"50% off", "50 % off", "a_b", "axb", "it's", "back\\slash"})
      EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id, name) VALUES (?, ?)", {++id, name}));
    auto hits = [&](const std::string& text) {
      return db.intForQuery("SELECT count(*) FROM t WHERE name LIKE ? ESCAPE '\\'", {"%" + likeEscaped(text) + "%"});
    };
    // The pattern is %0\%%, which finds "50% off" but not "50 % off". Unescaped, it would match
    // both.
    EXPECT_EQ(hits("0%"), 1);
    // An unescaped underscore stands for one arbitrary character and would match all six names;
    // here a_b alone is found.
    EXPECT_EQ(hits("_"), 1);
    EXPECT_EQ(hits("'"), 1);
    EXPECT_EQ(hits("\\"), 1);
    EXPECT_EQ(hits("x"), 1);
  }));
}

TEST_F(DatabaseQueueTest, PlaceholdersChangesAndRowIds) {
  EXPECT_TRUE(queue_->inDatabase([](Database& db) {
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id) VALUES (?)", {i}));
    Arguments ids = {2, 4, 9};
    // The number of question marks must equal the number of arguments, so both come from ids. No
    // row has id 9, which leaves 2 and 4.
    EXPECT_EQ(db.intForQuery("SELECT count(*) FROM t WHERE id IN (" + placeholders(ids.size()) + ")", ids), 2);
    EXPECT_TRUE(db.executeUpdate("DELETE FROM t WHERE id > ?", {3}));
    // Rows 4 and 5 were deleted.
    EXPECT_EQ(db.changes(), 2);
    EXPECT_TRUE(db.executeUpdate("INSERT INTO t (name) VALUES ('z')"));
    // Without AUTOINCREMENT, SQLite picks the largest id in the table plus one. Row 3 is now the
    // last, so the deleted id 4 is used again.
    EXPECT_EQ(db.lastInsertRowId(), 4);
  }));
}

TEST_F(DatabaseQueueTest, CloseWaitsForTheRunningBlockAndLaterCallsFail) {
  // Both flags are shared between the worker and the test thread, hence atomic.
  std::atomic<bool> inside{false}, finished{false};
  std::thread worker([&] {
    EXPECT_TRUE(queue_->inDatabase([&](Database& db) {
      inside = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_TRUE(db.executeUpdate("INSERT INTO t (id) VALUES (1)"));
      finished = true;
    }));
  });
  while (!inside) std::this_thread::yield();
  // The worker is known to be inside its block by now and sleeps for 200 ms. A close that did not
  // wait would return with finished still false.
  queue_->close();
  EXPECT_TRUE(finished);
  worker.join();
  EXPECT_TRUE(queue_->isClosed());
  bool ran = false;
  EXPECT_FALSE(queue_->inDatabase([&](Database&) { ran = true; }));
  EXPECT_FALSE(queue_->inTransaction([&](Database&, bool&) { ran = true; }));
  EXPECT_FALSE(ran);
  auto again = DatabaseQueue::databaseQueueWithPath(path_);
  // The row written while close was waiting has been kept in the file.
  EXPECT_EQ(count(*again), 1);
}

TEST_F(DatabaseQueueTest, OpeningAFileThatCannotBeCreatedGivesNothing) {
  // Missing parent folders are not created, and the caller gets a null pointer.
  EXPECT_EQ(DatabaseQueue::databaseQueueWithPath(dir_ + "/no/such/folder/x.db"), nullptr);
  EXPECT_TRUE(DatabaseQueue::databaseQueueWithPath(":memory:"));
}

// Carries the database path from the parent test to the child process, which inherits the
// environment.
constexpr const char* kExitDatabaseVariable = "LORVIST_TEST_EXIT_DATABASE";
// Shared by the child's loop and the parent's final count, so the two cannot drift apart.
constexpr int kRowsAtExit = 200;

// The child's part: a queue kept by a static object that writes from its
// destructor, after this thread's own objects were destroyed at exit (as a
// screen does that saves its state when the program ends).
TEST(DatabaseQueueAtExit, DISABLED_ChildWritesFromAStaticDestructor) {
  const char* path = std::getenv(kExitDatabaseVariable);
  // The variable is absent when somebody runs the disabled tests by hand, and then there is no
  // database to write to.
  if (!path) GTEST_SKIP() << "run by the exit test only";
  struct WritesAtExit {
    std::shared_ptr<DatabaseQueue> queue;
    ~WritesAtExit() {
      // Small blocks taken first get the memory the thread's objects gave
      // back; nothing may write into them.
      std::vector<std::unique_ptr<char[]>> blocks;
      // The blocks are zeroed before the writes and compared with zero after them, so a stray
      // write into one shows up as a nonzero byte.
      for (int i = 0; i < 64; ++i) blocks.push_back(std::make_unique<char[]>(8));
      for (auto& b : blocks) std::fill_n(b.get(), 8, 0);
      for (int i = 0; i < kRowsAtExit; ++i)
        (void)queue->inTransaction([&](Database& db, bool&) {
          (void)db.executeUpdate("INSERT INTO t (name) VALUES (?)", {std::string(40 + i % 50, 'x')});
        });
      for (auto& b : blocks)
        if (std::any_of(b.get(), b.get() + 8, [](char c) { return c != 0; })) {
          std::printf("freed memory was written\n");
          // _Exit skips the usual cleanup at exit, including the flushing of stdio buffers, so the
          // message would be lost without this.
          std::fflush(stdout);
          std::_Exit(3);
        }
    }
  };
  // Constructed when this line is first reached and destroyed during exit, after the test has
  // returned; the inserts happen then.
  static WritesAtExit atExit;
  atExit.queue = DatabaseQueue::databaseQueueWithPath(path);
  ASSERT_TRUE(atExit.queue);
  EXPECT_TRUE(atExit.queue->inDatabase([](Database& db) { ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (name TEXT)")); }));
}

TEST_F(DatabaseQueueTest, AStoreWrittenFromAStaticDestructorEndsTheProcessCleanly) {
  char self[4096];
  // readlink does not add a terminating zero. One byte is held back for it and filled in below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  const std::string path = dir_ + "/at-exit.db";
  setenv(kExitDatabaseVariable, path.c_str(), 1);
  // The filter picks the child test, and the second flag is needed as well because googletest
  // passes over names that begin with DISABLED_.
  testsupport::ChildProcess child({self, "--gtest_filter=DatabaseQueueAtExit.DISABLED_ChildWritesFromAStaticDestructor",
                                   "--gtest_also_run_disabled_tests"});
  unsetenv(kExitDatabaseVariable);
  ASSERT_TRUE(child.started());
  // The child returns 3 if it found its zeroed blocks changed; a crash or a failed assertion also
  // gives something other than 0.
  EXPECT_EQ(child.waitForExit(std::chrono::seconds(60)), 0) << child.output();
  // glibc names malloc in many of its heap corruption messages.
  EXPECT_EQ(child.output().find("malloc"), std::string::npos) << child.output();
  auto queue = DatabaseQueue::databaseQueueWithPath(path);
  ASSERT_TRUE(queue);
  // Results inside the destructor are ignored, so this count is the proof that each insert was
  // committed.
  EXPECT_EQ(count(*queue), kRowsAtExit);
}

using DatabaseQueueDeathTest = DatabaseQueueTest;

TEST_F(DatabaseQueueDeathTest, EnteringTheQueueFromItsOwnBlockStopsNamingTheFile) {
  // In this style the death test child runs the binary afresh instead of continuing from a bare
  // fork, which matters once other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)queue_->inDatabase([&](Database&) { (void)queue_->inDatabase([](Database&) {}); }),
               "test\\.db.*own blocks");
  // Enters the queue again through a helper, from a transaction block this time.
  EXPECT_DEATH((void)queue_->inTransaction([&](Database&, bool&) { count(*queue_); }), "test\\.db");
  // Another queue from inside a block is fine.
  auto other = DatabaseQueue::databaseQueueWithPath(":memory:");
  EXPECT_TRUE(queue_->inDatabase([&](Database&) { EXPECT_TRUE(other->inDatabase([](Database&) {})); }));
}

}  // namespace
