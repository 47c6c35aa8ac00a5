#pragma once
// Statements of the microblog store's data-access objects. A busy or locked
// file is waited for by the connection's busy time-out (a few seconds),
// then the prepare or step fails with the connection's log line; there is
// no unbounded retry.
#include "platform/db/Database.h"

#include <memory>
#include <string>

namespace SQLiteDatabase_Extensions {

// A statement for the caller alone, bindings clear; nullptr when the
// connection is closed or the text does not prepare to a statement. A
// batch save prepares the same texts again and again (one user per status),
// so a statement given back is kept per connection and text and handed out
// again, reset; one still held is never handed out twice. Giving it back is
// dropping the pointer.
std::shared_ptr<platform::db::Statement> preparedStatementWithSQL(platform::db::Database& db, const std::string& sql);

}  // namespace SQLiteDatabase_Extensions
