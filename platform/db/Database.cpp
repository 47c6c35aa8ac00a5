/*
 * Wraps one SQLite connection with a cache of prepared statements, result sets and an error state.
 * Updates and queries take a statement from cachedStatement, bind their arguments and step it, an
 * update at once and a query as its result set is read. Outcomes pass through noteResult or
 * noteFailure, which set the last error and decide what is logged. Result sets and caller-held
 * statements are tracked by weak pointers, so close can end them before the connection goes.
 */
#include "platform/db/Database.h"

#include "platform/db/DbLog.h"
#include "platform/db/DatabaseInternal.h"
#include "platform/core/Saturating.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <unordered_map>

namespace platform::db {

namespace {
// Enough for every statement the stores run again and again; the rest are
// finalized once the cache is full.
constexpr size_t kStatementCacheLimit = 256;

// Nothing here asks SQLite how much memory it holds, and keeping that count
// takes a lock at every allocation: it is switched off before the library
// starts (at load, ahead of the first connection; later it is refused and
// the count stays).
const int kMemoryStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}  // namespace

// The weak lists leave ownership with the callers; the cache shares its statements with the result
// sets that are reading them.
struct Database::Impl {
  std::unique_ptr<SQLite::Database> db;
  std::unordered_map<std::string, std::shared_ptr<CachedStatement>> cache;
  std::vector<std::weak_ptr<ResultSet>> resultSets;
  std::vector<std::weak_ptr<Statement>> statements;
};

Database::Database(std::string path, std::unique_ptr<Impl> impl) : path_(std::move(path)), impl_(std::move(impl)) {}

// Result sets and statements may outlive this object and were given a pointer to it, so they are
// shut down first.
Database::~Database() { close(); }

std::unique_ptr<Database> Database::databaseWithPath(const std::string& path) {
  // A file made by this open holds nothing yet: a crash while it is set up
  // leaves a file the stores set aside and make again, so its setting up
  // needs no syncing to the disk.
  struct stat before {};
  // Must be worked out before the open, which creates the file. An existing regular file of zero
  // length counts as new too; a stat failure other than ENOENT does not.
  const bool made = path != ":memory:" && !path.empty() &&
                    (::stat(path.c_str(), &before) != 0 ? errno == ENOENT : S_ISREG(before.st_mode) && before.st_size == 0);
  auto impl = std::make_unique<Impl>();
  try {
    // FULLMUTEX makes SQLite serialize use of the connection across threads; 5000 is the busy
    // timeout in milliseconds.
    impl->db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX,
                                                  5000);
  } catch (const SQLite::Exception& e) {
    detail::logLine("DB Error: " + std::to_string(e.getErrorCode()) + " \"" + e.what() + "\"");
    detail::logLine("error opening database: " + path);
    return nullptr;
  }
  auto db = std::unique_ptr<Database>(new Database(path, std::move(impl)));
  if (path != ":memory:" && !path.empty()) {
    // WAL: a reader never waits for a writer; NORMAL syncing keeps every
    // committed transaction across a crash of the process.
    int mode = 0;
    // Holds only until the NORMAL setting below, so just the switch to WAL on a new file goes
    // unsynced.
    if (made) (void)db->executeUpdate("PRAGMA synchronous=OFF");
    auto rs = db->executeQuery("PRAGMA journal_mode=WAL");
    // SQLite answers with the journal mode now in force, and a switch that could not be made may
    // show only as another name, so the text is compared.
    if (rs && rs->next()) mode = rs->stringForColumnIndex(0) == "wal" ? 1 : 0;
    if (rs) rs->close();
    if (!mode) detail::logLine("Warning: the database " + path + " did not switch to WAL");
    if (!db->executeUpdate("PRAGMA synchronous=NORMAL")) {
      detail::logLine("Warning: the database " + path + " keeps its default syncing");
    }
  }
  return db;
}

bool Database::isOpen() const { return impl_ && impl_->db; }

// Statements go before the connection, because SQLite does not fully close one that still has
// unfinalized statements. A second call returns at once.
void Database::close() {
  if (!isOpen()) return;
  for (auto& weak : impl_->resultSets)
    if (auto rs = weak.lock()) rs->close();
  impl_->resultSets.clear();
  for (auto& weak : impl_->statements)
    if (auto st = weak.lock()) st->finalize();
  impl_->statements.clear();
  impl_->cache.clear();
  impl_->db.reset();
}

sqlite3* Database::sqliteHandle() const { return isOpen() ? impl_->db->getHandle() : nullptr; }

void Database::noteSuccess() {
  lastErrorCode_ = SQLITE_OK;
  lastErrorMessage_.clear();
}

// Returns true when the failure was logged, so the caller knows whether to add the SQL. The last
// error is set before any early return, so hadError works for failures kept quiet too.
bool Database::noteFailure(int rc, const std::string& message) {
  lastErrorCode_ = rc;
  lastErrorMessage_ = message;
  // Extended codes carry the primary code in the low byte: 1032 & 0xff is 8, SQLITE_READONLY.
  const int primary = rc & 0xff;
  const bool refusal = primary == SQLITE_READONLY || primary == SQLITE_FULL;
  // On a full or read-only disk each write would log the same lines. A change from one refusal to
  // the other is still logged.
  if (refusal && refusedWrites_ == primary) return false;
  if (refusal) refusedWrites_ = primary;
  if (!logging()) return false;
  detail::logLine("DB Error: " + std::to_string(rc) + " \"" + message + "\"");
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) detail::logLine("Database busy");
  if (refusal) detail::logLine("DB writes are refused; the same refusal is not logged again until a write goes in");
  return true;
}

// Forgets the refusal, so a later one is logged afresh.
void Database::noteWriteTaken() {
  if (!refusedWrites_) return;
  refusedWrites_ = 0;
  if (logging()) detail::logLine("DB writes are taken again");
}

void Database::noteResult(int rc, const std::string& sql) {
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) {
    noteSuccess();
    return;
  }
  sqlite3* h = sqliteHandle();
  // The message belongs to the connection's latest call, so it must be read before another SQLite
  // call replaces it.
  if (noteFailure(rc, h ? sqlite3_errmsg(h) : sqlite3_errstr(rc))) detail::logLine("DB Query: " + sql);
}

std::shared_ptr<CachedStatement> Database::cachedStatement(const std::string& sql) {
  if (!isOpen()) {
    noteFailure(SQLITE_MISUSE, "The database is not open");
    return nullptr;
  }
  auto it = impl_->cache.find(sql);
  // A statement that an open result set is reading cannot be shared, as a reset would disturb its
  // rows. The same SQL then gets a second statement, which is not cached and lasts only as long as
  // its holders.
  if (it != impl_->cache.end() && !it->second->inUse) return it->second;
  auto entry = std::make_shared<CachedStatement>();
  if (!prepareInto(entry->handle, sql)) return nullptr;
  if (it == impl_->cache.end()) {
    // A full cache drops all its idle statements at once. Those in use stay, so the limit can be
    // exceeded while many result sets are open.
    if (impl_->cache.size() >= kStatementCacheLimit) {
      for (auto c = impl_->cache.begin(); c != impl_->cache.end();)
        c = c->second->inUse ? std::next(c) : impl_->cache.erase(c);
    }
    impl_->cache.emplace(sql, entry);
  }
  return entry;
}

bool Database::prepareInto(PreparedHandle& handle, const std::string& sql) {
  int rc = detail::prepare(sqliteHandle(), sql, handle);
  if (rc == SQLITE_OK) return true;
  handle.finalize();
  // Here the failure lies in the text, not in an SQLite call, so the message is our own. The SQL
  // is logged here because only noteResult adds it by itself.
  if (rc == SQLITE_MISUSE) {
    noteFailure(rc, "not an SQL statement");
    if (logging()) detail::logLine("DB Query: " + sql);
  } else {
    noteResult(rc, sql);
  }
  return false;
}

bool Database::bindArguments(CachedStatement& stmt, const std::string& sql, const Arguments& args) {
  sqlite3_stmt* raw = stmt.raw();
  int expected = sqlite3_bind_parameter_count(raw);
  // SQLite treats unbound parameters as NULL, so two placeholders with one argument would run with
  // a silent NULL; the count check refuses that.
  if (expected != static_cast<int>(args.size())) {
    noteFailure(SQLITE_RANGE, "The bind count (" + std::to_string(args.size()) +
                                  ") is not correct for the # of variables in the query (" + std::to_string(expected) + ")");
    if (logging()) detail::logLine("DB Query: " + sql);
    return false;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    // SQLite numbers parameters from 1, the arguments count from 0.
    int rc = detail::bindValue(raw, static_cast<int>(i) + 1, args[i]);
    if (rc != SQLITE_OK) {
      noteResult(rc, sql);
      return false;
    }
  }
  return true;
}

bool Database::executeUpdate(const std::string& sql, const Arguments& args) {
  auto stmt = cachedStatement(sql);
  if (!stmt) return false;
  bool ok = bindArguments(*stmt, sql, args);
  if (ok) {
    int rc = sqlite3_step(stmt->raw());
    noteResult(rc, sql);
    ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    // A read-only statement succeeding does not show that writes work again.
    if (ok && !sqlite3_stmt_readonly(stmt->raw())) noteWriteTaken();
  }
  // Done after failures as well, and after noteResult has read the message. The reset ends the
  // statement's hold on the database; bindings survive a reset, so they are cleared separately
  // before the cached statement is used again.
  sqlite3_reset(stmt->raw());
  sqlite3_clear_bindings(stmt->raw());
  return ok;
}

std::shared_ptr<ResultSet> Database::executeQuery(const std::string& sql, const Arguments& args) {
  auto stmt = cachedStatement(sql);
  if (!stmt) return nullptr;
  if (!bindArguments(*stmt, sql, args)) {
    sqlite3_clear_bindings(stmt->raw());
    return nullptr;
  }
  noteSuccess();
  // Keeps cachedStatement from handing this statement out while rows are being read. It is set
  // only after binding succeeds, so a failed bind leaves the statement available.
  stmt->inUse = true;
  auto rs = std::shared_ptr<ResultSet>(new ResultSet(this, stmt));
  auto& sets = impl_->resultSets;
  // Entries of destroyed result sets are swept at each query, so the list does not grow without
  // end.
  sets.erase(std::remove_if(sets.begin(), sets.end(), [](auto& w) { return w.expired(); }), sets.end());
  sets.push_back(rs);
  return rs;
}

// Runs several statements separated by semicolons and drops any rows. It stops at the first error,
// and what ran before stays in effect unless a surrounding transaction is rolled back.
bool Database::executeStatements(const std::string& sql) {
  sqlite3* h = sqliteHandle();
  if (!h) {
    noteFailure(SQLITE_MISUSE, "The database is not open");
    return false;
  }
  char* err = nullptr;
  int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    noteFailure(rc, err ? err : sqlite3_errmsg(h));
  } else {
    noteSuccess();
  }
  sqlite3_free(err);
  return rc == SQLITE_OK;
}

int Database::intForQuery(const std::string& sql, const Arguments& args) {
  return static_cast<int>(longLongForQuery(sql, args));
}

// Gives 0 for a failed query and for one without rows, so a 0 alone does not prove that a row was
// found.
long long Database::longLongForQuery(const std::string& sql, const Arguments& args) {
  auto rs = executeQuery(sql, args);
  if (!rs) return 0;
  long long v = rs->next() ? rs->longLongIntForColumnIndex(0) : 0;
  rs->close();
  return v;
}

// Bypasses the cache: the caller owns this statement, and the weak entry only lets close finalize
// it.
std::shared_ptr<Statement> Database::prepareStatement(const std::string& sql) {
  if (!isOpen()) {
    noteFailure(SQLITE_MISUSE, "The database is not open");
    return nullptr;
  }
  auto impl = std::make_unique<Statement::Impl>();
  if (!prepareInto(impl->handle, sql)) return nullptr;
  noteSuccess();
  auto st = std::shared_ptr<Statement>(new Statement(this, sql, std::move(impl)));
  auto& list = impl_->statements;
  list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
  list.push_back(st);
  return st;
}

int Database::changes() const {
  sqlite3* h = sqliteHandle();
  return h ? sqlite3_changes(h) : 0;
}

long long Database::lastInsertRowId() const {
  sqlite3* h = sqliteHandle();
  return h ? sqlite3_last_insert_rowid(h) : 0;
}

bool Database::hadError() const {
  return lastErrorCode_ != SQLITE_OK && lastErrorCode_ != SQLITE_ROW && lastErrorCode_ != SQLITE_DONE;
}

// Takes the write lock at once, so a busy database shows here and not midway. The deferred form
// takes no lock until its first read or write.
bool Database::beginTransaction() { return executeUpdate("BEGIN EXCLUSIVE TRANSACTION"); }
bool Database::beginDeferredTransaction() { return executeUpdate("BEGIN DEFERRED TRANSACTION"); }
bool Database::commit() { return executeUpdate("COMMIT TRANSACTION"); }
bool Database::rollback() { return executeUpdate("ROLLBACK TRANSACTION"); }

// Asks SQLite instead of keeping a flag, because some errors make SQLite roll back by itself.
bool Database::isInTransaction() const {
  sqlite3* h = sqliteHandle();
  return h && !sqlite3_get_autocommit(h);
}

int Database::userVersion() { return intForQuery("PRAGMA user_version"); }

bool Database::setUserVersion(int version) {
  // SQLite takes no parameter here; the text carries our own integer.
  return executeUpdate("PRAGMA user_version = " + std::to_string(version));
}

// Both sides are lowered because SQLite ignores ASCII case in table names: "Orders" finds
// "orders".
bool Database::tableExists(const std::string& table) {
  auto rs = executeQuery("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)", {table});
  bool found = rs && rs->next();
  if (rs) rs->close();
  return found;
}

bool Database::columnExistsInTable(const std::string& column, const std::string& table) {
  auto rs = executeQuery("SELECT 1 FROM pragma_table_info(?) WHERE lower(name) = lower(?)", {table, column});
  bool found = rs && rs->next();
  if (rs) rs->close();
  return found;
}

// Replaces the timeout set at opening: 0.25 becomes 250 milliseconds. Zero or less turns waiting
// off, so a locked database fails at once.
void Database::setBusyRetryTimeout(double seconds) {
  busyTimeout_ = seconds > 0 ? seconds : 0;
  if (sqlite3* h = sqliteHandle()) sqlite3_busy_timeout(h, platform::saturatingCast<int>(std::round(busyTimeout_ * 1000)));
}

void Database::closeOpenResultSets() {
  if (!impl_) return;
  for (auto& weak : impl_->resultSets) {
    // Only sets that a caller still holds and has not closed are reported.
    if (auto rs = weak.lock(); rs && !rs->isClosed()) {
      detail::logLine("Warning: a result set was left open at the end of a block on " + path_ + "; closing it");
      rs->close();
    }
  }
  impl_->resultSets.clear();
}

}  // namespace platform::db
