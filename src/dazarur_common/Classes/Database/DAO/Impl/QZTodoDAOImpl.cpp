#include "dazarur_common/Classes/Database/DAO/Impl/QZTodoDAOImpl.h"

#include "dazarur_common/Classes/Database/DAO/Impl/QZStoredValues.h"
#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Model/V2/Action.h"
#include "dazarur_common/Classes/Model/V2/QZTodo.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

using namespace SQLiteStatement_Extensions;
namespace stored = QZStoredValues;

namespace {
// read() consumes these columns by position with a running index, so this order and the order of
// its assignments must change together.
constexpr const char* kTodoDAOImplColumns =
    "SELECT todoId, fromId, fromType, networkId, actName, createDate, contentHead, title, toUserId, fromUserId, "
    "connectType, updateDate, actDate, status, content, action, taskCommentCount FROM todo ";
}

// The flag is set to true on failure and otherwise left untouched, so the caller has to initialise
// it; a null pointer is accepted.
void QZTodoDAOImpl::saveTodoListDatabaseRollback(const Todos& list, Database& db, bool* rollback) {
  if (list.empty()) return;
  auto s = prepare(db,
                   "REPLACE INTO todo(todoId, fromId, fromType, networkId, actName, createDate, contentHead, title, "
                   "toUserId, fromUserId, connectType, updateDate, actDate, status, content, action, "
                   "taskCommentCount) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  auto& users = *QZDudizDAOManager::globalDudizDAOManager().userDAO();
  for (const auto& t : list) {
    if (!t) continue;
    // Starting from an empty array means an item without actions is stored as [] and not as null.
    platform::Value actions = platform::Value::array();
    if (t->action)
      for (const auto& a : *t->action)
        if (a) actions.push_back(a->dictionaryRepresentation());
    int i = 1;
    bindStringAtIndex(s, t->todoId.is_null() ? stored::text(t->fromId) : stored::text(t->todoId), i++);
    bindStringAtIndex(s, stored::text(t->fromId), i++);
    bindStringAtIndex(s, stored::text(t->fromType), i++);
    bindStringAtIndex(s, stored::text(t->networkId), i++);
    bindStringAtIndex(s, stored::text(t->actName), i++);
    bindDateAtIndex(s, t->createDate, i++);
    bindStringAtIndex(s, stored::text(t->contentHead), i++);
    bindStringAtIndex(s, stored::text(t->title), i++);
    bindStringAtIndex(s, stored::text(t->toUserId), i++);
    bindStringAtIndex(s, stored::text(t->fromUserId), i++);
    bindStringAtIndex(s, stored::text(t->connectType), i++);
    bindDateAtIndex(s, t->updateDate, i++);
    bindDateAtIndex(s, t->actDate, i++);
    bindStringAtIndex(s, stored::text(t->status), i++);
    bindStringAtIndex(s, stored::text(t->content), i++);
    bindStringAtIndex(s, stored::json(actions), i++);
    bindStringAtIndex(s, stored::text(t->taskCommentCount), i++);
    // The first failure ends the loop: rows already written stay unless the caller rolls back, and
    // later items are not tried.
    if (!step(s)) {
      if (rollback) *rollback = true;
      QZ_DB_LOG("Can not save todo with id=" + stored::text(t->fromId).value_or("(null)"));
      break;
    }
    if (t->toUser && t->fromUser) users.saveUsersDatabase({t->toUser, t->fromUser}, db);
    // A stepped SQLite statement must be reset before it accepts the bindings of the next item.
    resetStatement(s);
  }
  finalizeStatement(s);
}

// Runs in two passes so that the user lookups happen after the result set is closed. The SQL must
// select exactly the columns of kTodoDAOImplColumns; a failed query gives an empty list.
QZTodoDAO::Todos QZTodoDAOImpl::read(const std::string& sql, const platform::db::Arguments& args, Database& db) {
  Todos out;
  // Runs parallel to out: entry k holds the parsed action column of out[k] until the second pass.
  std::vector<platform::Value> actionLists;
  auto rs = db.executeQuery(sql, args);
  while (rs && rs->next()) {
    auto t = QZTodo::init();
    int i = 0;
    t->todoId = stored::fromText(textAt(*rs, i++));
    t->fromId = stored::fromText(textAt(*rs, i++));
    t->fromType = stored::fromText(textAt(*rs, i++));
    t->networkId = stored::fromText(textAt(*rs, i++));
    t->actName = stored::fromText(textAt(*rs, i++));
    t->createDate = dateAt(*rs, i++);
    t->contentHead = stored::fromText(textAt(*rs, i++));
    t->title = stored::fromText(textAt(*rs, i++));
    t->toUserId = stored::fromText(textAt(*rs, i++));
    t->fromUserId = stored::fromText(textAt(*rs, i++));
    t->connectType = stored::fromText(textAt(*rs, i++));
    t->updateDate = dateAt(*rs, i++);
    t->actDate = dateAt(*rs, i++);
    t->status = stored::fromText(textAt(*rs, i++));
    t->content = stored::fromText(textAt(*rs, i++));
    actionLists.push_back(stored::fromJson(textAt(*rs, i++)));
    t->taskCommentCount = stored::fromText(textAt(*rs, i++));
    out.push_back(t);
  }
  if (rs) rs->close();
  for (size_t k = 0; k < out.size(); ++k) {
    auto& t = out[k];
    t->toUser = QZUser::userWithIdDatabase(stored::text(t->toUserId), db);
    t->fromUser = QZUser::userWithIdDatabase(stored::text(t->fromUserId), db);
    auto actions = std::make_shared<QZTodo::Actions>();
    // Null or unparsable action text is not an array, so the item gets an empty action list and
    // not a null pointer.
    if (actionLists[k].is_array())
      for (const auto& a : actionLists[k]) actions->push_back(Action::modelObjectWithDictionary(a));
    t->action = actions;
  }
  return out;
}

// A missing status gives nullopt, which callers can tell from an empty list of matches. An empty
// status selects both 30 and 50, newest createDate first, while a given status is matched exactly
// and sorted by updateDate.
std::optional<QZTodoDAO::Todos> QZTodoDAOImpl::queryTodoWithTypeDatabase(const Text& status, Database& db) {
  if (!status) return std::nullopt;
  if (status->empty())
    return read(sqlJoin(kTodoDAOImplColumns, "WHERE status = 30 or status = 50 ORDER BY createDate DESC"), {}, db);
  return read(sqlJoin(kTodoDAOImplColumns, "WHERE status = ? ORDER BY updateDate DESC"), {status}, db);
}

// Reads the status as queryTodoWithTypeDatabase does, so an empty status removes the rows with 30
// or 50 that the query would list.
bool QZTodoDAOImpl::removeTodoWithTypeDatabase(const Text& status, Database& db) {
  if (!status) return false;
  if (status->empty()) return db.executeUpdate("DELETE FROM todo WHERE status='30' or status='50';");
  return db.executeUpdate("DELETE FROM todo WHERE status=?;", {status});
}

bool QZTodoDAOImpl::removeTodoWithIDDatabase(const Text& todoId, Database& db) {
  if (!todoId) return false;
  return db.executeUpdate("DELETE FROM todo WHERE todoId=?;", {todoId});
}

// The time limit is inclusive: an item updated exactly at that time is deleted too. The status is
// compared literally, and rows with a NULL updateDate do not match.
bool QZTodoDAOImpl::removeTodoWithTypeByTimeDatabase(const Text& status, const std::optional<platform::Date>& time,
                                                     Database& db) {
  if (!status || !time) return false;
  return db.executeUpdate("DELETE FROM todo WHERE status=? AND updateDate <= ?;", {status, *time});
}

QZTodoDAO::Todos QZTodoDAOImpl::queryTodo_database(Database& db) {
  return read(sqlJoin(kTodoDAOImplColumns, "ORDER BY updateDate DESC"), {}, db);
}

bool QZTodoDAOImpl::removeTodo_database(Database& db) { return db.executeUpdate("DELETE FROM todo;"); }
