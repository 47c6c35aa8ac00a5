#include "platform/db/DatabaseQueue.h"

#include "platform/db/DbLog.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform::db {

namespace {

// The queues whose block runs on this thread right now, innermost last.
// Plain arrays with nothing to destroy: a block run from a static
// destructor, after the thread's own objects are gone, still finds them.
constexpr size_t kMaxNestedQueues = 32;
thread_local const DatabaseQueue* tActiveQueues[kMaxNestedQueues];
thread_local size_t tActiveCount = 0;

// Marks the queue as running a block here; `entered` is false when blocks
// of other queues nest too deep (the caller refuses the block).
struct ActiveMark {
  explicit ActiveMark(const DatabaseQueue* q) : entered(tActiveCount < kMaxNestedQueues) {
    if (entered) tActiveQueues[tActiveCount++] = q;
  }
  ~ActiveMark() {
    if (entered) --tActiveCount;
  }
  const bool entered;
};

bool isActiveOnThisThread(const DatabaseQueue* q) {
  return std::find(tActiveQueues, tActiveQueues + tActiveCount, q) != tActiveQueues + tActiveCount;
}

[[noreturn]] void reentered(const std::string& path) {
  log::fatal("db", "the database queue of " + path +
                       " was entered from inside one of its own blocks; it would wait for itself for ever");
}

}  // namespace

DatabaseQueue::DatabaseQueue(std::string path, std::unique_ptr<Database> db) : path_(std::move(path)), db_(std::move(db)) {}

DatabaseQueue::~DatabaseQueue() {
  std::lock_guard lock(mutex_);
  if (db_) db_->close();
}

std::shared_ptr<DatabaseQueue> DatabaseQueue::databaseQueueWithPath(const std::string& path) {
  auto db = Database::databaseWithPath(path);
  if (!db) return nullptr;
  return std::shared_ptr<DatabaseQueue>(new DatabaseQueue(path, std::move(db)));
}

bool DatabaseQueue::isClosed() const {
  std::lock_guard lock(mutex_);
  return !db_;
}

bool DatabaseQueue::run(const char* what, const std::function<void(Database&)>& block) {
  if (isActiveOnThisThread(this)) reentered(path_);
  std::lock_guard lock(mutex_);
  if (!db_) {
    detail::logLine(std::string(what) + " on the closed database queue of " + path_);
    return false;
  }
  {
    ActiveMark mark(this);
    if (!mark.entered) {
      detail::logLine(std::string(what) + " nested in too many other queues' blocks, refused, on " + path_);
      return false;
    }
    block(*db_);
  }
  db_->closeOpenResultSets();
  return true;
}

bool DatabaseQueue::inDatabase(const std::function<void(Database&)>& block) { return run("inDatabase", block); }

bool DatabaseQueue::transaction(bool exclusive, const std::function<void(Database&, bool&)>& block) {
  bool committed = false;
  bool ran = run(exclusive ? "inTransaction" : "inDeferredTransaction", [&](Database& db) {
    if (!(exclusive ? db.beginTransaction() : db.beginDeferredTransaction())) return;
    bool rollback = false;
    block(db, rollback);
    // Open readers would keep the commit from finishing cleanly.
    db.closeOpenResultSets();
    // A failed rollback is logged by the connection; the transaction
    // answers false either way.
    if (rollback) {
      (void)db.rollback();
      return;
    }
    if (db.commit()) {
      committed = true;
      return;
    }
    if (db.isInTransaction()) (void)db.rollback();
  });
  return ran && committed;
}

bool DatabaseQueue::inTransaction(const std::function<void(Database&, bool&)>& block) { return transaction(true, block); }

bool DatabaseQueue::inDeferredTransaction(const std::function<void(Database&, bool&)>& block) {
  return transaction(false, block);
}

void DatabaseQueue::close() {
  if (isActiveOnThisThread(this)) reentered(path_);
  std::lock_guard lock(mutex_);
  if (!db_) return;
  db_->close();
  db_.reset();
}

std::string placeholders(size_t n) {
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
  return s;
}

std::string likeEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '%' || c == '_') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace platform::db
