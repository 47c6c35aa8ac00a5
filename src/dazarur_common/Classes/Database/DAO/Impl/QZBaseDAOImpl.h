#pragma once
// The stateless base of the microblog data-access objects. Every operation
// takes the connection of a block already running on the database queue
// (as a rule a QZDatabaseHelper block); a DAO never opens the database,
// begins or ends a transaction, or changes thread. Batch saves prepare one
// statement, bind each record from index 1, step and reset it; rows are
// read by column position, and NULL columns read as the record's defaults.
#include "dazarur_common/Classes/Database/SQLiteDatabase+Extensions.h"
#include "dazarur_common/Classes/Database/SQLiteStatement+Extensions.h"
#include "platform/core/Date.h"
#include "platform/db/Database.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QZDBManager;

class QZBaseDAOImpl {
 public:
  using Text = std::optional<std::string>;
  using Database = platform::db::Database;
  using ResultSet = platform::db::ResultSet;
  using Statement = std::shared_ptr<platform::db::Statement>;

  virtual ~QZBaseDAOImpl() = default;

  QZDBManager& dbManager() const;
  // Column 0 of the first row; 0 for no SQL, no row or an error.
  uint32_t queryCountDatabase(const Text& sql, Database& db) const;

 protected:
  static Statement prepare(Database& db, const std::string& sql) {
    return SQLiteDatabase_Extensions::preparedStatementWithSQL(db, sql);
  }
  static void resetStatement(const Statement& s) {
    if (s) (void)s->reset();
  }
  // Gives the statement back (see preparedStatementWithSQL).
  static void finalizeStatement(Statement& s) { s.reset(); }
  // NULL reads as nothing.
  static Text textAt(const ResultSet& rs, int index);
  // NULL reads as the empty text (fields that are plain texts).
  static std::string stringAt(const ResultSet& rs, int index) { return rs.stringForColumnIndex(index); }
  static std::optional<platform::Date> dateAt(const ResultSet& rs, int index) { return rs.dateForColumnIndex(index); }
  // A plain text field binds NULL when empty, so a NOT NULL key column
  // refuses a record without its id.
  static Text orNull(const std::string& s) { return s.empty() ? Text() : Text(s); }
  // A statement's column list and its tail, joined out of line.
  static std::string sqlJoin(std::string_view head, std::string_view tail);
  static std::string joined(const std::vector<std::string>& parts, const std::string& separator);
  static std::vector<std::string> split(const std::string& text, const std::string& separator);
};
