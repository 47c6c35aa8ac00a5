#include "platform/db/DatabaseFile.h"

#include "platform/db/DatabaseQueue.h"
#include "platform/db/DbLog.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform::db {

namespace {

constexpr const char* kDatabaseSidecars[] = {"-wal", "-shm", "-journal"};

bool databaseFileEntryExists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// Reading the schema reads the header and the first page: garbage and a
// file cut inside its header fail here. With `userVersion`, the file's user
// version goes there when it could be read.
int readHeaderAndSchema(sqlite3* handle, std::optional<int>* userVersion) {
  // One row each: the count, then the user version.
  std::vector<std::string> rows;
  int rc = sqlite3_exec(
      handle, "SELECT count(*) FROM sqlite_master; PRAGMA user_version;",
      [](void* out, int columns, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(columns > 0 && values[0] ? values[0] : "");
        return 0;
      },
      &rows, nullptr);
  if (rc == SQLITE_OK && userVersion && rows.size() == 2) *userVersion = std::atoi(rows[1].c_str());
  return rc;
}

DatabaseFileState stateForResult(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK:
      return DatabaseFileState::Readable;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_FORMAT:
      return DatabaseFileState::Damaged;
    default:
      // Busy, locked or out of memory say nothing about the file itself.
      return DatabaseFileState::Readable;
  }
}

}  // namespace

DatabaseFileState databaseFileStateAtPath(const std::string& path, std::optional<int>* userVersion) {
  if (userVersion) userVersion->reset();
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return DatabaseFileState::Missing;
  if (!S_ISREG(st.st_mode)) return DatabaseFileState::Damaged;
  sqlite3* handle = nullptr;
  // Read-only and without creating anything: the check must not change the file.
  int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) rc = readHeaderAndSchema(handle, userVersion);
  sqlite3_close_v2(handle);
  return stateForResult(rc);
}

std::optional<std::string> moveDatabaseFileAside(const std::string& path, const std::string& asideBase) {
  std::string aside = asideBase;
  for (int n = 2; databaseFileEntryExists(aside); ++n) aside = asideBase + "-" + std::to_string(n);
  if (std::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
  // The journal goes with its file: a write-ahead log may hold the newest rows.
  for (const char* side : kDatabaseSidecars) {
    std::string from = path + side;
    if (databaseFileEntryExists(from) && std::rename(from.c_str(), (aside + side).c_str()) != 0)
      detail::logLine("Warning: could not move " + from + " beside " + aside);
  }
  return aside;
}

namespace {

bool moveDamagedFileAside(const std::string& path) {
  auto aside = moveDatabaseFileAside(path, path + ".damaged");
  if (!aside) {
    detail::logLine("The database " + path + " cannot be read nor moved aside");
    return false;
  }
  detail::logLine("The database " + path + " cannot be read: kept as " + *aside + ", a new one is started");
  return true;
}

}  // namespace

bool setAsideDamagedDatabaseFile(const std::string& path, std::optional<int>* userVersion) {
  if (databaseFileStateAtPath(path, userVersion) != DatabaseFileState::Damaged) return true;
  return moveDamagedFileAside(path);
}

CheckedDatabaseQueue openCheckedDatabaseQueue(const std::string& path) {
  CheckedDatabaseQueue opened;
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return opened;
  std::shared_ptr<DatabaseQueue> queue;
  // The store's own connection reads the header and the schema: a readable
  // file's schema is then read once, not once more for a check of its own.
  if (S_ISREG(st.st_mode) && st.st_size > 0) queue = DatabaseQueue::databaseQueueWithPath(path);
  if (!queue) {
    // A folder, an empty file, or one that does not open: the check of its own.
    opened.damagedStays = !setAsideDamagedDatabaseFile(path, &opened.userVersion);
    return opened;
  }
  int rc = SQLITE_OK;
  std::optional<int> version;
  bool ran = queue->inDatabase([&](Database& db) {
    if (sqlite3* handle = db.sqliteHandle()) rc = readHeaderAndSchema(handle, &version);
  });
  if (ran && stateForResult(rc) == DatabaseFileState::Damaged) {
    queue->close();
    opened.damagedStays = !moveDamagedFileAside(path);
    return opened;
  }
  opened.queue = std::move(queue);
  opened.userVersion = version;
  return opened;
}

}  // namespace platform::db
