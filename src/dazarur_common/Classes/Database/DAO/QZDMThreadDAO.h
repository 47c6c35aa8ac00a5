#pragma once
// Direct-message threads: the 20 newest kept after every save, pinned
// threads kept apart (one thread may be stored once pinned, once not).
#include "platform/db/Database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZDMThread;

class QZDMThreadDAO {
 public:
  using Database = platform::db::Database;
  using Text = std::optional<std::string>;
  using Threads = std::vector<std::shared_ptr<QZDMThread>>;
  virtual ~QZDMThreadDAO() = default;

  virtual void saveDMThreadsDatabaseRollback(const Threads& threads, Database& db, bool* rollback) = 0;
  virtual std::shared_ptr<QZDMThread> queryDMThreadWithIdDatabase(const Text& threadId, Database& db) = 0;
  // Unpinned threads, newest first; -1 is no limit.
  virtual Threads queryDMThreadsWithLimitDatabase(int limit, Database& db) = 0;
  virtual Threads queryTopDMThreads_database(Database& db) = 0;
  virtual bool setTopDMThreadWithIdDatabase(const Text& threadId, Database& db) = 0;
  virtual bool cancelTopDMThreadWithIdDatabase(const Text& threadId, Database& db) = 0;
  virtual bool resetTopStatus_database(Database& db) = 0;
  virtual bool removeTopDMThreads_database(Database& db) = 0;
  virtual bool removeDMThreadWithIdDatabase(const Text& threadId, Database& db) = 0;
  virtual bool removeAllDMThreadsInDatabase(Database& db) = 0;
};
