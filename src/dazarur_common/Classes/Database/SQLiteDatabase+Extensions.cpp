#include "dazarur_common/Classes/Database/SQLiteDatabase+Extensions.h"

namespace SQLiteDatabase_Extensions {

std::shared_ptr<platform::db::Statement> preparedStatementWithSQL(platform::db::Database& db, const std::string& sql) {
  if (!db.isOpen()) return nullptr;
  // The connection logs "DB Error" (and "Database busy" after its busy
  // time-out) itself.
  return db.prepareStatement(sql);
}

}  // namespace SQLiteDatabase_Extensions
