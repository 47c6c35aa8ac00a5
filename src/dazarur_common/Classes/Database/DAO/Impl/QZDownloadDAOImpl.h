/*
 * Declares database access for downloads. The class adds no data members, so callers hand the
 * Database to each public method.
 */
#pragma once
#include "dazarur_common/Classes/Database/DAO/Impl/QZBaseDAOImpl.h"
#include "dazarur_common/Classes/Database/DAO/QZDownloadDAO.h"

class QZDownloadDAOImpl : public QZBaseDAOImpl, public QZDownloadDAO {
 public:
  using Database = platform::db::Database;
  using Text = QZBaseDAOImpl::Text;
  void saveDownloadsDatabase(const Downloads& downloads, Database& db) override;
  void saveDownloadDatabase(const std::shared_ptr<QZDownload>& download, Database& db) override;
  std::optional<Downloads> queryDownloadsWithAttachmentIdDatabase(const Text& attachmentId, Database& db) override;
  Downloads queryAllFinishedDownloadsDatabase(int state, Database& db) override;
  bool removeDownloadWithIdDatabase(const Text& downloadId, Database& db) override;
  bool removeAllDownloadsInDatabase(Database& db) override;

 private:
  /* Static, so a list can be built from the rows of a result set without an object. */
  static Downloads downloadsWithResultSet(ResultSet& rs);
};
