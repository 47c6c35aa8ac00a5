/*
 * One status is stored, looked up or removed at a time, and a separate method clears them all. A
 * lookup yields a shared pointer, so a caller has to test it for null before use.
 */
#pragma once
// Statuses shared from an outside site, with their pictures.
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>

class QZExtendStatus;

class QZExtendStatusDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  virtual ~QZExtendStatusDAO() = default;

  virtual void saveExtendStatusDatabase(const std::shared_ptr<QZExtendStatus>& status, Database& db) = 0;
  virtual std::shared_ptr<QZExtendStatus> queryExtendStatusWithIdDatabase(const Text& statusId, Database& db) = 0;
  virtual bool removeExtendStatusWithIdDatabase(const Text& statusId, Database& db) = 0;
  virtual bool removeAllExtendStatusesInDatabase(Database& db) = 0;
};
