/*
 * Declares database access for groups, where a save replaces the stored list as a whole.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZGroupDAO.h"

class QZGroupDAOImpl : public QZBaseDAOImpl, public QZGroupDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  /* rollback may be null; it becomes true on failure and is otherwise left alone. */
  void saveGroupsDatabaseRollback(const Groups& groups, Database& db, bool* rollback) override;
  std::shared_ptr<QZGroup> queryGroupWithIdDatabase(const Text& groupId, Database& db) override;
  Groups queryGroupsWithLimitDatabase(unsigned limit, Database& db) override;
  bool removeAllGroupsInDatabase(Database& db) override;
};
