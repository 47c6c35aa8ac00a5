/*
 * Checks the layer between callers and the database queue: the helper that runs blocks, the
 * registry of data access objects, and the statement binders. Synchronous calls finish the block
 * and the completion before they return, so their results can be read at once. Asynchronous calls
 * deliver theirs on the main thread, so a test must drive the run loop with runUntil before it
 * looks. A block's return value travels to the completion as std::any, which is empty when no
 * database was open.
 */
#include "MbStoreFixture.h"

#include "dazarur_common/Classes/Database/DAO/Impl/QZUserDAOImpl.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/SQLiteDatabase+Extensions.h"
#include "dazarur_common/Classes/Database/SQLiteStatement+Extensions.h"
#include "platform/core/Dispatch.h"
#include "support/RunLoopDriving.h"

#include <atomic>
#include <set>
#include <thread>

namespace {

using platform::db::Database;
using DatabaseHelperTestH = QZDatabaseHelper;
using platform::testing::runUntil;
using namespace SQLiteStatement_Extensions;

class QZDatabaseHelperTest : public MbStoreTest {};

TEST_F(QZDatabaseHelperTest, SynchronousCallsRunTheBlockAndTheCompletionOnTheCallingThread) {
  std::thread::id blockThread, completionThread;
  std::any got;
  // A separate thread is used because on the main thread a completion sent to the main thread
  // would look the same as one run by the caller.
  std::thread worker([&] {
    DatabaseHelperTestH::inDatabaseCompletionBlock(
        [&](Database&) -> std::any {
          blockThread = std::this_thread::get_id();
          return 7;
        },
        [&](const std::any& r) {
          completionThread = std::this_thread::get_id();
          got = r;
        });
    EXPECT_EQ(blockThread, std::this_thread::get_id());
    EXPECT_EQ(completionThread, std::this_thread::get_id());
  });
  // Joining first makes the worker's write to got visible here and ends its use of the captured
  // locals.
  worker.join();
  EXPECT_EQ(std::any_cast<int>(got), 7);
}

TEST_F(QZDatabaseHelperTest, AsynchronousCallsCompleteLaterOnTheMainThread) {
  struct Case {
    const char* name;
    std::function<void(DatabaseHelperTestH::CompletionBlock)> call;
  };
  const Case cases[] = {
      {"plain", [](DatabaseHelperTestH::CompletionBlock c) { DatabaseHelperTestH::asyncInDatabaseCompletionBlock([](Database&) -> std::any { return 1; }, c); }},
      {"exclusive",
       [](DatabaseHelperTestH::CompletionBlock c) { DatabaseHelperTestH::asyncInTransactionCompletionBlock([](Database&, bool*) -> std::any { return 1; }, c); }},
      {"deferred",
       [](DatabaseHelperTestH::CompletionBlock c) {
         DatabaseHelperTestH::asyncInDeferredTransactionCompletionBlock([](Database&, bool*) -> std::any { return 1; }, c);
       }},
  };
  for (const auto& c : cases) {
    std::atomic<bool> done{false};
    bool onMain = false;
    c.call([&](const std::any& r) {
      onMain = platform::dispatch::isMainThread();
      EXPECT_EQ(std::any_cast<int>(r), 1);
      done = true;
    });
    // The completion needs the main thread, which this test occupies until runUntil lets it work,
    // so nothing can have completed yet.
    EXPECT_FALSE(done) << c.name;
    ASSERT_TRUE(runUntil([&] { return done.load(); })) << c.name;
    EXPECT_TRUE(onMain) << c.name;
  }
}

TEST_F(QZDatabaseHelperTest, ARollbackLeavesTheFileUnchangedAndStillCompletes) {
  for (bool deferred : {false, true}) {
    std::any got;
    // The insert itself succeeds; the flag alone undoes it. The result is still handed to the
    // completion, so a caller cannot tell a rollback from it.
    auto block = [](Database& db, bool* rollback) -> std::any {
      EXPECT_TRUE(db.executeUpdate("INSERT INTO users(user_id) VALUES('rolled back')"));
      *rollback = true;
      return std::string("result");
    };
    auto completion = [&](const std::any& r) { got = r; };
    if (deferred) DatabaseHelperTestH::inDeferredTransactionCompletionBlock(block, completion);
    else DatabaseHelperTestH::inTransactionCompletionBlock(block, completion);
    EXPECT_EQ(std::any_cast<std::string>(got), "result");
    EXPECT_EQ(number("SELECT count(*) FROM users"), 0);
  }
  // The counterpart: with the flag left alone the row is committed, and a null completion is
  // accepted.
  DatabaseHelperTestH::inTransactionCompletionBlock(
      [](Database& db, bool*) -> std::any { return db.executeUpdate("INSERT INTO users(user_id) VALUES('kept')"); },
      nullptr);
  EXPECT_EQ(number("SELECT count(*) FROM users"), 1);
}

TEST_F(QZDatabaseHelperTest, WithNoDatabaseOpenTheBlockDoesNotRunAndTheCompletionGetsNothing) {
  manager().close();
  int completions = 0;
  bool ran = false;
  auto plain = [&](Database&) -> std::any {
    ran = true;
    return 1;
  };
  auto tx = [&](Database&, bool*) -> std::any {
    ran = true;
    return 1;
  };
  // Three synchronous and three asynchronous calls share this completion, so six calls are
  // expected. An empty value tells "no database" apart from the 1 the blocks would return.
  auto completion = [&](const std::any& r) {
    EXPECT_FALSE(r.has_value());
    ++completions;
  };
  DatabaseHelperTestH::inDatabaseCompletionBlock(plain, completion);
  DatabaseHelperTestH::inTransactionCompletionBlock(tx, completion);
  DatabaseHelperTestH::inDeferredTransactionCompletionBlock(tx, completion);
  DatabaseHelperTestH::asyncInDatabaseCompletionBlock(plain, completion);
  DatabaseHelperTestH::asyncInTransactionCompletionBlock(tx, completion);
  DatabaseHelperTestH::asyncInDeferredTransactionCompletionBlock(tx, completion);
  ASSERT_TRUE(runUntil([&] { return completions == 6; }));
  EXPECT_FALSE(ran);
}

using QZDatabaseHelperDeathTest = QZDatabaseHelperTest;

TEST_F(QZDatabaseHelperDeathTest, EnteringTheQueueFromItsOwnBlockStopsWithTheFileNamed) {
  // In this style the child process runs the test again from its start instead of forking from a
  // process that may already have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The inner call would wait for a queue that is busy with the outer block, and so for itself.
  // The process has to stop with the file named in its message.
  EXPECT_DEATH(DatabaseHelperTestH::inDatabaseCompletionBlock(
                   [](Database&) -> std::any {
                     DatabaseHelperTestH::inDatabaseCompletionBlock([](Database&) -> std::any { return {}; }, nullptr);
                     return {};
                   },
                   nullptr),
               "c1\\.db");
}

TEST_F(QZDatabaseHelperTest, TheRegistryHandsOutSeventeenStableInstances) {
  auto& d = daos();
  EXPECT_EQ(d.daoMap().size(), 17u);
  std::set<const void*> distinct;
  const void* first[] = {d.ABPersonDAO().get(), d.downloadDAO().get(), d.attachmentDAO().get(), d.userDAO().get(),
                         d.groupDAO().get(), d.compositeImageSourceDAO().get(), d.draftDAO().get(),
                         d.dmThreadDAO().get(), d.dmMessageDAO().get(), d.voteDAO().get(), d.statusDAO().get(),
                         d.extendStatusDAO().get(), d.statusExtraMessageDAO().get(), d.topicDAO().get(),
                         d.inboxDAO().get(), d.todoDAO().get(), d.applicationDAO().get()};
  for (const void* p : first) {
    EXPECT_NE(p, nullptr);
    distinct.insert(p);
  }
  // A set drops repeated pointers, so 17 entries prove that no two accessors share an instance.
  EXPECT_EQ(distinct.size(), 17u);
  const void* fromThread = nullptr;
  std::thread([&] { fromThread = QZDudizDAOManager::globalDudizDAOManager().userDAO().get(); }).join();
  EXPECT_EQ(fromThread, d.userDAO().get());
  // The cast gives both sides the address of the same subobject; an interface pointer and an
  // implementation pointer to one object may differ.
  EXPECT_EQ(d._daoWithClass<QZUserDAOImpl>().get(), static_cast<const void*>(
                                                         dynamic_cast<QZUserDAOImpl*>(d.userDAO().get())));
  struct Unregistered : QZBaseDAOImpl {};
  // A class outside the registry gets a new object at each request. Both objects live until the
  // comparison ends, so their addresses cannot coincide.
  EXPECT_NE(d._daoWithClass<Unregistered>(), d._daoWithClass<Unregistered>());
}

TEST_F(QZDatabaseHelperTest, TheBindersStoreWhatTheySay) {
  inDb([&](Database& db) {
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE t(a, b, c, d, e, f)"));
    auto s = SQLiteDatabase_Extensions::preparedStatementWithSQL(db, "INSERT INTO t VALUES(?, ?, ?, ?, ?, ?)");
    ASSERT_TRUE(s);
    // A temporary text and blob: both are copied at the bind.
    bindStringAtIndex(s, std::string("temporary ") + std::string(40, 'x'), 1);
    // Empty data must be stored as a blob of length 0, not as NULL; typeof tells the two apart.
    bindDataAtIndex(s, platform::Data(), 2);
    // A missing date is stored as the number 0.0, unlike a missing string, which becomes NULL.
    bindDateAtIndex(s, std::nullopt, 3);
    bindBoolAtIndex(s, static_cast<bool>(2), 4);
    bindStringAtIndex(s, std::nullopt, 5);
    // SQLite integers are signed, so this value is kept as -16. Casting it back to unsigned
    // restores the same 64 bits.
    bindUnsignedLongLongAtIndex(s, 0xFFFFFFFFFFFFFFF0ull, 6);
    EXPECT_TRUE(step(s));
    s->finalize();
  });
  EXPECT_EQ(text("SELECT a FROM t"), "temporary " + std::string(40, 'x'));
  EXPECT_EQ(text("SELECT typeof(b) || length(b) FROM t"), "blob0");
  EXPECT_EQ(text("SELECT typeof(c) || c FROM t"), "real0.0");
  EXPECT_EQ(number("SELECT d FROM t"), 1);
  EXPECT_EQ(text("SELECT e FROM t"), "<null>");
  EXPECT_EQ(static_cast<unsigned long long>(number("SELECT f FROM t")), 0xFFFFFFFFFFFFFFF0ull);
}

TEST_F(QZDatabaseHelperTest, SteppingARowCountsAsAFailureAndAFailedPrepareFailsEveryBind) {
  inDb([&](Database& db) {
    auto s = SQLiteDatabase_Extensions::preparedStatementWithSQL(db, "SELECT 1");
    EXPECT_FALSE(step(s));
    // 100 is SQLITE_ROW. The step helper counts just a finished statement as success, so it suits
    // writes and not queries.
    EXPECT_TRUE(logs().contains("step error : 100"));
    s->finalize();
    // SQLite compiles a lone comment to no statement at all, and the helpers must answer false for
    // that null statement.
    auto none = SQLiteDatabase_Extensions::preparedStatementWithSQL(db, "-- only a comment");
    EXPECT_FALSE(none);
    EXPECT_FALSE(bindIntAtIndex(none, 1, 1));
    EXPECT_FALSE(step(none));
    QZUserDAOImpl dao;
    EXPECT_EQ(dao.queryCountDatabase(std::nullopt, db), 0u);
    EXPECT_EQ(dao.queryCountDatabase(std::string("SELECT count(*) FROM users"), db), 0u);
  });
}

TEST_F(QZDatabaseHelperTest, ABusyFileFailsAfterTheTimeOutInsteadOfWaitingForEver) {
  // Another connection holds the write lock.
  auto other = platform::db::Database::databaseWithPath(manager().databaseQueue()->path());
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->beginTransaction());
  inDb([&](Database& db) {
    // The wait is cut to 0.2 seconds to keep the test short and set back to 5 afterwards, because
    // the queue's connection outlives this block.
    db.setBusyRetryTimeout(0.2);
    auto s = SQLiteDatabase_Extensions::preparedStatementWithSQL(db, "INSERT INTO users(user_id) VALUES('x')");
    // The lock may be noticed while preparing or while stepping, so either failure counts.
    EXPECT_FALSE(s && step(s));
    if (s) s->finalize();
    db.setBusyRetryTimeout(5);
  });
  // 5 is SQLITE_BUSY; which of the two messages appears depends on where the lock was met.
  EXPECT_TRUE(logs().contains("step error : 5") || logs().contains("Database busy"));
  (void)other->rollback();
}

}  // namespace
