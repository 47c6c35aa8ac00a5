#pragma once
// Shared by the module's sources only: SQLite and SQLiteCpp stay out of the
// public headers.
#include "platform/db/SqlValue.h"
#include "platform/db/Statement.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace platform::db {

// A prepared statement, finalized with its owner. SQLiteCpp's statement
// keeps its handle to itself, and the readers below need it, so statements
// use the C interface on SQLiteCpp's connection.
struct PreparedHandle {
  sqlite3_stmt* stmt = nullptr;
  PreparedHandle() = default;
  PreparedHandle(const PreparedHandle&) = delete;
  PreparedHandle& operator=(const PreparedHandle&) = delete;
  ~PreparedHandle() { finalize(); }
  void finalize() {
    if (stmt) sqlite3_finalize(stmt);
    stmt = nullptr;
  }
};

// A statement kept for reuse by its SQL text; `inUse` while a result set
// reads from it, so a second query on the same text gets its own.
struct CachedStatement {
  PreparedHandle handle;
  bool inUse = false;
  sqlite3_stmt* raw() const { return handle.stmt; }
};

struct Statement::Impl {
  PreparedHandle handle;
};

namespace detail {
// SQLITE_OK with a statement, or the error (a text that is no statement
// gives SQLITE_MISUSE).
inline int prepare(sqlite3* db, const std::string& sql, PreparedHandle& out) {
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &out.stmt, &tail);
  if (rc == SQLITE_OK && !out.stmt) return SQLITE_MISUSE;
  return rc;
}
}  // namespace detail

namespace detail {

// Texts and blobs always as copies (SQLITE_TRANSIENT); empty data is an
// empty blob, never NULL.
inline int bindValue(sqlite3_stmt* raw, int index, const SqlValue& value) {
  struct Binder {
    sqlite3_stmt* s;
    int i;
    int operator()(std::nullptr_t) const { return sqlite3_bind_null(s, i); }
    int operator()(long long v) const { return sqlite3_bind_int64(s, i, v); }
    int operator()(double v) const { return sqlite3_bind_double(s, i, v); }
    int operator()(const std::string& v) const {
      return sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    int operator()(const Data& v) const {
      if (v.empty()) return sqlite3_bind_zeroblob(s, i, 0);
      return sqlite3_bind_blob(s, i, v.bytes(), static_cast<int>(v.length()), SQLITE_TRANSIENT);
    }
  };
  return std::visit(Binder{raw, index}, value.storage());
}

}  // namespace detail
}  // namespace platform::db
