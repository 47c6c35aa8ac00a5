/*
 * Declares the store for application records, which saves in batches and loads the table as a
 * whole.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZApplicationDAO.h"

class QZApplicationDAOImpl : public QZBaseDAOImpl, public QZApplicationDAO {
 public:
  using Database = platform::db::Database;
  Applications queryAllApplicationsFromDB(Database& db) override;
  void saveApplicationsDatabase(const Applications& applications, Database& db) override;
  /* Expects a result set already placed on a row, with the columns in the order of
     queryAllApplicationsFromDB. */
  static std::shared_ptr<QZApplication> applicationWithResultSet(const ResultSet& rs);
};
