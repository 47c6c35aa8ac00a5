/*
 * Runs one prepared SQLite statement whose parameters the caller binds and whose rows it steps
 * through. The typed binds all pass through bindValue, and each operation fetches the raw pointer
 * from handle() first, so once finalized the binds, clearBindings and reset answer false and step
 * answers SQLITE_MISUSE. Failed binds and steps are told to the Database, as are steps of a
 * writing statement that succeed.
 */
#include "platform/db/Statement.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseInternal.h"
#include "platform/db/DbLog.h"

namespace platform::db {

Statement::Statement(Database* db, std::string sql, std::unique_ptr<Impl> impl)
    : db_(db), sql_(std::move(sql)), impl_(std::move(impl)) {}

Statement::~Statement() = default;

sqlite3_stmt* Statement::handle() const { return impl_ ? impl_->handle.stmt : nullptr; }

bool Statement::isFinalized() const { return handle() == nullptr; }

void Statement::finalize() {
  if (impl_) impl_->handle.finalize();
}

bool Statement::bindValue(int index, const SqlValue& value) {
  sqlite3_stmt* raw = handle();
  if (!raw) return false;
  int rc = detail::bindValue(raw, index, value);
  if (rc != SQLITE_OK) db_->noteResult(rc, sql_);
  return rc == SQLITE_OK;
}

bool Statement::bindNull(int index) { return bindValue(index, nullptr); }
bool Statement::bindInt(int index, int value) { return bindValue(index, value); }
bool Statement::bindLongLong(int index, long long value) { return bindValue(index, value); }
bool Statement::bindDouble(int index, double value) { return bindValue(index, value); }
bool Statement::bindText(int index, const std::optional<std::string>& value) { return bindValue(index, value); }
bool Statement::bindData(int index, const Data& value) { return bindValue(index, value); }

bool Statement::clearBindings() {
  sqlite3_stmt* raw = handle();
  return raw && sqlite3_clear_bindings(raw) == SQLITE_OK;
}

int Statement::step() {
  sqlite3_stmt* raw = handle();
  if (!raw) return SQLITE_MISUSE;
  int rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    // Read before noteResult, so the test below sees the state from before this step. The mask
    // leaves SQLite's primary code: 778 & 0xff is 10.
    const int earlierRefusal = db_->refusedWrites_;
    db_->noteResult(rc, sql_);
    // A refusal of writes already told is not told again at each step.
    if (!earlierRefusal || earlierRefusal != (rc & 0xff)) detail::logLine("step error : " + std::to_string(rc));
  } else if (!sqlite3_stmt_readonly(raw)) {
    db_->noteWriteTaken();
  }
  return rc;
}

// Also false when the last step failed, since sqlite3_reset repeats that step's error; bindings
// stay.
bool Statement::reset() {
  sqlite3_stmt* raw = handle();
  return raw && sqlite3_reset(raw) == SQLITE_OK;
}

}  // namespace platform::db
