/*
 * Declares database access for extend statuses. Saving and loading each end in a private step that
 * handles the pictures, and that step reads the mask of the status, so the mask must be set before
 * it.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZExtendStatusDAO.h"

class QZExtendStatusDAOImpl : public QZBaseDAOImpl, public QZExtendStatusDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  void saveExtendStatusDatabase(const std::shared_ptr<QZExtendStatus>& status, Database& db) override;
  /* Null for a missing id and for an id without a row. */
  std::shared_ptr<QZExtendStatus> queryExtendStatusWithIdDatabase(const Text& statusId, Database& db) override;
  bool removeExtendStatusWithIdDatabase(const Text& statusId, Database& db) override;
  bool removeAllExtendStatusesInDatabase(Database& db) override;

 private:
  void _saveExtendStatusExtraSourceDatabase(const std::shared_ptr<QZExtendStatus>& status, Database& db);
  void _queryExtendStatusExtraSourceDatabase(const std::shared_ptr<QZExtendStatus>& status, Database& db);
};
