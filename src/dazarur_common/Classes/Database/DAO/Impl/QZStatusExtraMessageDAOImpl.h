/*
 * Declares the SQL-backed store for status extra messages, joining the abstract DAO interface with
 * the statement helpers of QZBaseDAOImpl. It adds no fields, so each call works entirely on the
 * Database its caller passes in.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusExtraMessageDAO.h"

class QZStatusExtraMessageDAOImpl : public QZBaseDAOImpl, public QZStatusExtraMessageDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  void saveStatusExtraMessageDatabase(const std::shared_ptr<QZStatusExtraMessage>& message, Database& db) override;
  std::shared_ptr<QZStatusExtraMessage> queryStatusExtraMessageWithIdDatabase(const Text& extraId,
                                                                              Database& db) override;
  bool removeStatusExtraMessageWithIdDatabase(const Text& extraId, Database& db) override;
  bool removeAllStatusExtraMessagesInDatabase(Database& db) override;
};
