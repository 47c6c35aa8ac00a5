#pragma once
// A database file that SQLite cannot read (garbage, cut short, a folder in
// its place) would fail every start the same way and drop every write. It is
// moved aside, never deleted (it may still hold what a person typed), so a
// new file can take its place.
#include <memory>
#include <optional>
#include <string>

namespace platform::db {

enum class DatabaseFileState { Missing, Readable, Damaged };

// Reads the file's header and schema on a connection of its own, which it
// closes again; a missing file is no damage (SQLite makes a new one). With
// `userVersion`, a readable file's user version goes there.
DatabaseFileState databaseFileStateAtPath(const std::string& path, std::optional<int>* userVersion = nullptr);

// Renames the file with its journal files to `aside`, or `aside` + "-2",
// "-3" … when that name is taken. The new path, or nothing when the file
// could not be renamed (it then stays where it was).
[[nodiscard]] std::optional<std::string> moveDatabaseFileAside(const std::string& path, const std::string& aside);

// Moves a damaged file aside as "<path>.damaged" with a log line naming
// where it went. false only when a damaged file is still at the path. With
// `userVersion`, a readable file's user version goes there (read on the
// same connection, so a store need not open one more to ask).
[[nodiscard]] bool setAsideDamagedDatabaseFile(const std::string& path, std::optional<int>* userVersion = nullptr);

class DatabaseQueue;

// What `openCheckedDatabaseQueue` found: `queue` only for a readable file,
// with its user version when it could be read; `damagedStays` when a damaged
// file could not be moved aside.
struct CheckedDatabaseQueue {
  std::shared_ptr<DatabaseQueue> queue;
  std::optional<int> userVersion;
  bool damagedStays = false;
};

// As `setAsideDamagedDatabaseFile`, the check made on the connection of a
// queue opened on the file, which is handed back when the file is readable:
// its header and schema are read once. A missing file is left to the caller
// to make (no queue, nothing opened).
CheckedDatabaseQueue openCheckedDatabaseQueue(const std::string& path);

}  // namespace platform::db
