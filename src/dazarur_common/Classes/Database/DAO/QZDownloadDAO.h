/*
 * Records go in one at a time or as a list, and come back by attachment id or by state. The
 * interface is abstract, with the Database passed to each call rather than held here.
 */
#pragma once
// Download records in "downloads".
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDownload;

class QZDownloadDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Downloads = std::vector<std::shared_ptr<QZDownload>>;
  virtual ~QZDownloadDAO() = default;

  virtual void saveDownloadsDatabase(const Downloads& downloads, Database& db) = 0;
  virtual void saveDownloadDatabase(const std::shared_ptr<QZDownload>& download, Database& db) = 0;
  // An empty optional and an empty list are different answers, so test the optional first.
  virtual std::optional<Downloads> queryDownloadsWithAttachmentIdDatabase(const Text& attachmentId, Database& db) = 0;
  // The records of `state`, the latest end first.
  virtual Downloads queryAllFinishedDownloadsDatabase(int state, Database& db) = 0;
  virtual bool removeDownloadWithIdDatabase(const Text& downloadId, Database& db) = 0;
  virtual bool removeAllDownloadsInDatabase(Database& db) = 0;
};
