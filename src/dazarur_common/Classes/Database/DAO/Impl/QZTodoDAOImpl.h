/*
 * Declares the to-do store, which combines the abstract DAO interface with the shared helpers of
 * QZBaseDAOImpl and holds no fields of its own.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZTodoDAO.h"

class QZTodoDAOImpl : public QZBaseDAOImpl, public QZTodoDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  void saveTodoListDatabaseRollback(const Todos& list, Database& db, bool* rollback) override;
  /* The outer optional is empty only when no status was given; no matches give an empty list. */
  std::optional<Todos> queryTodoWithTypeDatabase(const Text& status, Database& db) override;
  bool removeTodoWithTypeDatabase(const Text& status, Database& db) override;
  bool removeTodoWithIDDatabase(const Text& todoId, Database& db) override;
  bool removeTodoWithTypeByTimeDatabase(const Text& status, const std::optional<platform::Date>& time,
                                        Database& db) override;
  Todos queryTodo_database(Database& db) override;
  bool removeTodo_database(Database& db) override;

 private:
  /* Shared by both queries, which differ only in their WHERE and ORDER BY parts. */
  Todos read(const std::string& sql, const platform::db::Arguments& args, Database& db);
};
