#pragma once
// The row cursor of a query. Columns are found by name (case-insensitive)
// or by position from 0. A result set is closed by `close`, by reading past
// its last row, when it is destroyed, or when the queue block that made it
// ends.
#include "platform/core/Data.h"
#include "platform/core/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform::db {

class Database;
struct CachedStatement;
struct PreparedHandle;

class ResultSet {
 public:
  ~ResultSet();
  ResultSet(const ResultSet&) = delete;
  ResultSet& operator=(const ResultSet&) = delete;

  // Moves to the next row; false at the end or on an error (both close it).
  [[nodiscard]] bool next();
  void close();
  bool isClosed() const { return stmt_ == nullptr; }

  int columnCount() const;
  std::string columnNameForIndex(int index) const;
  // -1 (with a warning) when the query has no such column.
  int columnIndexForName(const std::string& name) const;

  bool columnIndexIsNull(int index) const;
  bool columnIsNull(const std::string& name) const;

  // NULL reads as the empty text; columnIsNull tells the two apart.
  std::string stringForColumnIndex(int index) const;
  // The column's text, or nothing when its value is NULL (or the index is
  // out of range): columnIndexIsNull and stringForColumnIndex in one read of
  // the value.
  std::optional<std::string> optionalStringForColumnIndex(int index) const;
  std::string stringForColumn(const std::string& name) const;
  int intForColumnIndex(int index) const;
  int intForColumn(const std::string& name) const;
  long longForColumnIndex(int index) const;
  long longForColumn(const std::string& name) const;
  long long longLongIntForColumnIndex(int index) const;
  long long longLongIntForColumn(const std::string& name) const;
  unsigned long long unsignedLongLongIntForColumnIndex(int index) const;
  unsigned long long unsignedLongLongIntForColumn(const std::string& name) const;
  bool boolForColumnIndex(int index) const;
  bool boolForColumn(const std::string& name) const;
  double doubleForColumnIndex(int index) const;
  double doubleForColumn(const std::string& name) const;
  // Seconds since 1970; nothing for NULL.
  std::optional<Date> dateForColumnIndex(int index) const;
  std::optional<Date> dateForColumn(const std::string& name) const;
  // Nothing for NULL; a zero-length blob gives empty data.
  std::optional<Data> dataForColumnIndex(int index) const;
  std::optional<Data> dataForColumn(const std::string& name) const;

 private:
  friend class Database;
  ResultSet(Database* db, std::shared_ptr<CachedStatement> stmt);
  bool validIndex(int index) const;

  Database* db_;
  std::shared_ptr<CachedStatement> stmt_;
  mutable std::unordered_map<std::string, int> columns_;  // lower-case name -> index
  mutable bool columnsLoaded_ = false;
};

}  // namespace platform::db
