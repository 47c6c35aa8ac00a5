/*
 * Groups are written as one full list and read back singly by id or as a list cut at a limit.
 */
#pragma once
// The microblog group list, replaced as a whole on each save.
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZGroup;

class QZGroupDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Groups = std::vector<std::shared_ptr<QZGroup>>;
  virtual ~QZGroupDAO() = default;

  // Pass every group that should remain, since those left out of the list are not carried over.
  virtual void saveGroupsDatabaseRollback(const Groups& groups, Database& db, bool* rollback) = 0;
  virtual std::shared_ptr<QZGroup> queryGroupWithIdDatabase(const Text& groupId, Database& db) = 0;
  virtual Groups queryGroupsWithLimitDatabase(unsigned limit, Database& db) = 0;
  virtual bool removeAllGroupsInDatabase(Database& db) = 0;
};
