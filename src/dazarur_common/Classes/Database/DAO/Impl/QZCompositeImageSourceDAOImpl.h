/*
 * Declares the SQLite-backed store for the pictures of an entity, combining the shared statement
 * helpers of the base class with the picture DAO interface. Callers pass the database into each
 * call, so the class itself has no fields and opens no connection.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZCompositeImageSourceDAO.h"

class QZCompositeImageSourceDAOImpl : public QZBaseDAOImpl, public QZCompositeImageSourceDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  void saveCompositeImageSourceEntityIdDatabase(const std::shared_ptr<QZCompositeImageSource>& source,
                                                const Text& entityId, Database& db) override;
  std::shared_ptr<QZCompositeImageSource> queryCompositeImageSourceWithEntityIdDatabase(const Text& entityId,
                                                                                        Database& db) override;
  bool removeCompositeImageSourceWithEntityIdDatabase(const Text& entityId, Database& db) override;
  bool removeCompositeImageSourceInDatabase(Database& db) override;
};
