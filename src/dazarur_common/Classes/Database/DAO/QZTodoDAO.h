/*
 * A status text selects the list for a query or a removal, and an item can also be removed by its
 * own id.
 */
#pragma once
// To-do items. The empty status selects the default list (statuses 30 and
// 50, the tasks).
#include "platform/core/Date.h"
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZTodo;

class QZTodoDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Todos = std::vector<std::shared_ptr<QZTodo>>;
  virtual ~QZTodoDAO() = default;

  virtual void saveTodoListDatabaseRollback(const Todos& list, Database& db, bool* rollback) = 0;
  // The optional keeps no answer apart from a list without items.
  virtual std::optional<Todos> queryTodoWithTypeDatabase(const Text& status, Database& db) = 0;
  virtual bool removeTodoWithTypeDatabase(const Text& status, Database& db) = 0;
  virtual bool removeTodoWithIDDatabase(const Text& todoId, Database& db) = 0;
  // The time may be absent; it is a platform::Date here, where the inbox removal by time takes a
  // plain double.
  virtual bool removeTodoWithTypeByTimeDatabase(const Text& status, const std::optional<platform::Date>& time,
                                                Database& db) = 0;
  virtual Todos queryTodo_database(Database& db) = 0;
  virtual bool removeTodo_database(Database& db) = 0;
};
