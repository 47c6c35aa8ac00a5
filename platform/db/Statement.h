#pragma once
// A prepared statement for callers that bind by position themselves.
// Indexes are 1-based, as in SQLite. Texts and blobs are bound as copies.
#include "platform/core/Data.h"
#include "platform/db/SqlValue.h"

#include <memory>
#include <optional>
#include <string>

struct sqlite3_stmt;

namespace platform::db {

class Database;

class Statement {
 public:
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  [[nodiscard]] bool bindNull(int index);
  [[nodiscard]] bool bindInt(int index, int value);
  [[nodiscard]] bool bindLongLong(int index, long long value);
  [[nodiscard]] bool bindDouble(int index, double value);
  // Nothing binds NULL.
  [[nodiscard]] bool bindText(int index, const std::optional<std::string>& value);
  // Always a blob, also for empty data (never NULL).
  [[nodiscard]] bool bindData(int index, const Data& value);
  [[nodiscard]] bool bindValue(int index, const SqlValue& value);
  [[nodiscard]] bool clearBindings();

  // One step; SQLite's answer (100 a row, 101 done). Error answers are
  // logged as "step error : %d".
  [[nodiscard]] int step();
  [[nodiscard]] bool reset();
  void finalize();
  bool isFinalized() const;

  // The raw statement, for readers of a returned row; null once finalized.
  sqlite3_stmt* handle() const;
  const std::string& sql() const { return sql_; }

 private:
  friend class Database;
  struct Impl;
  Statement(Database* db, std::string sql, std::unique_ptr<Impl> impl);

  Database* db_;
  std::string sql_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::db
