#pragma once
// The serial queue that owns one connection: blocks run one at a time, the
// caller waits. A block that enters its own queue again would wait for
// itself for ever; that is caught and stops the process with the file named.
#include "platform/db/Database.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform::db {

class DatabaseQueue {
 public:
  // nullptr when the file cannot be opened.
  static std::shared_ptr<DatabaseQueue> databaseQueueWithPath(const std::string& path);
  ~DatabaseQueue();

  const std::string& path() const { return path_; }

  // false when the queue is closed (the block does not run).
  [[nodiscard]] bool inDatabase(const std::function<void(Database&)>& block);
  // BEGIN EXCLUSIVE, then COMMIT unless the block set `rollback`. false when
  // the transaction did not begin, was rolled back, or the commit failed
  // (which rolls back).
  [[nodiscard]] bool inTransaction(const std::function<void(Database&, bool& rollback)>& block);
  [[nodiscard]] bool inDeferredTransaction(const std::function<void(Database&, bool& rollback)>& block);

  // Waits for the running block; later calls return false with a log line.
  void close();
  bool isClosed() const;

 private:
  DatabaseQueue(std::string path, std::unique_ptr<Database> db);
  bool run(const char* what, const std::function<void(Database&)>& block);
  bool transaction(bool exclusive, const std::function<void(Database&, bool&)>& block);

  std::string path_;
  mutable std::mutex mutex_;
  std::unique_ptr<Database> db_;
};

// "?,?,?" for `n` arguments; "" for none.
std::string placeholders(size_t n);
// The text with "\", "%" and "_" escaped by "\", for `LIKE ? ESCAPE '\'`.
std::string likeEscaped(const std::string& text);

}  // namespace platform::db
