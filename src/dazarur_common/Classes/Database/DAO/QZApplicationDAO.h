/*
 * An abstract contract for storing and listing entries: the Database is handed in on each call,
 * and entries travel as whole lists of shared pointers.
 */
#pragma once
// The application centre's entries.
#include "platform/db/Database.h"

#include <memory>
#include <vector>

class QZApplication;

class QZApplicationDAO {
 public:
  using Database = platform::db::Database;
  using Applications = std::vector<std::shared_ptr<QZApplication>>;
  virtual ~QZApplicationDAO() = default;

  virtual Applications queryAllApplicationsFromDB(Database& db) = 0;
  virtual void saveApplicationsDatabase(const Applications& applications, Database& db) = 0;
};
