#include "dazarur_common/Classes/Database/SQLiteDatabase+Extensions.h"

#include <map>
#include <mutex>
#include <utility>

namespace SQLiteDatabase_Extensions {

namespace {

struct Kept {
  std::shared_ptr<platform::db::Statement> statement;
  bool inUse = false;
};

// Per connection (by its address; a closed connection finalizes its
// statements, which is how a reused address is told apart) and SQL text.
struct Cache {
  std::mutex mutex;
  std::map<std::pair<const platform::db::Database*, std::string>, std::shared_ptr<Kept>> kept;
};

Cache& liteDatabaseExtensionsCache() {
  static Cache* c = new Cache;
  return *c;
}

constexpr size_t kMostKept = 64;

}  // namespace

std::shared_ptr<platform::db::Statement> preparedStatementWithSQL(platform::db::Database& db, const std::string& sql) {
  if (!db.isOpen()) return nullptr;
  auto& c = liteDatabaseExtensionsCache();
  std::shared_ptr<Kept> entry;
  {
    std::lock_guard lock(c.mutex);
    auto& slot = c.kept[{&db, sql}];
    if (!slot) slot = std::make_shared<Kept>();
    if (slot->inUse) {
      entry = nullptr;  // held further up (a nested save of the same kind)
    } else {
      entry = slot;
      entry->inUse = true;
    }
  }
  if (!entry) return db.prepareStatement(sql);
  if (!entry->statement || entry->statement->isFinalized()) {
    // The connection logs "DB Error" (and "Database busy" after its busy
    // time-out) itself.
    entry->statement = db.prepareStatement(sql);
    if (!entry->statement) {
      std::lock_guard lock(c.mutex);
      entry->inUse = false;
      return nullptr;
    }
  }
  {
    std::lock_guard lock(c.mutex);
    if (c.kept.size() > kMostKept) {
      for (auto it = c.kept.begin(); it != c.kept.end();)
        it = it->second->inUse ? std::next(it) : c.kept.erase(it);
    }
  }
  platform::db::Statement* raw = entry->statement.get();
  return std::shared_ptr<platform::db::Statement>(raw, [entry](platform::db::Statement* s) {
    (void)s->reset();
    (void)s->clearBindings();
    std::lock_guard lock(liteDatabaseExtensionsCache().mutex);
    entry->inUse = false;
  });
}

}  // namespace SQLiteDatabase_Extensions
