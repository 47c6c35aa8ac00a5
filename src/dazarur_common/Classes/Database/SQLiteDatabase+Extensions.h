#pragma once
// Statements of the microblog store's data-access objects. A busy or locked
// file is waited for by the connection's busy time-out (a few seconds),
// then the prepare fails with the connection's log line; there is no
// unbounded retry.
#include "platform/db/Database.h"

#include <memory>
#include <string>

namespace SQLiteDatabase_Extensions {

// One uncached statement owned by the caller; nullptr when the connection
// is closed or the text does not prepare to a statement.
std::shared_ptr<platform::db::Statement> preparedStatementWithSQL(platform::db::Database& db, const std::string& sql);

}  // namespace SQLiteDatabase_Extensions
