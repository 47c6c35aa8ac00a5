#pragma once
// One SQLite connection (through SQLiteCpp). Failures never throw: they are
// return values, `lastErrorCode`/`lastErrorMessage`, and, while `logsErrors`
// is on, the line `DB Error: <code> "<message>"`. A connection is used from
// inside its queue's blocks only (see DatabaseQueue).
#include "platform/db/ResultSet.h"
#include "platform/db/SqlValue.h"
#include "platform/db/Statement.h"

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace platform::db {

using Arguments = std::vector<SqlValue>;

class Database {
 public:
  // Opens (creating it when missing) the file, or ":memory:". Files use the
  // WAL journal, so readers never wait for a writer.
  [[nodiscard]] static std::unique_ptr<Database> databaseWithPath(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& databasePath() const { return path_; }
  bool isOpen() const;
  // Closes every open result set and statement first.
  void close();

  [[nodiscard]] bool executeUpdate(const std::string& sql, const Arguments& args = {});
  // nullptr on error.
  [[nodiscard]] std::shared_ptr<ResultSet> executeQuery(const std::string& sql, const Arguments& args = {});
  // Several statements separated by ";", without arguments (sqlite3_exec).
  [[nodiscard]] bool executeStatements(const std::string& sql);
  // Column 0 of the first row; 0 when there is no row or on error.
  [[nodiscard]] int intForQuery(const std::string& sql, const Arguments& args = {});
  [[nodiscard]] long long longLongForQuery(const std::string& sql, const Arguments& args = {});
  // An uncached statement owned by the caller; nullptr when it does not prepare.
  [[nodiscard]] std::shared_ptr<Statement> prepareStatement(const std::string& sql);

  int changes() const;
  long long lastInsertRowId() const;
  bool hadError() const;
  int lastErrorCode() const { return lastErrorCode_; }
  const std::string& lastErrorMessage() const { return lastErrorMessage_; }

  bool logsErrors() const { return logsErrors_; }
  void setLogsErrors(bool on) { logsErrors_ = on; }
  // A connection whose owner tells its failures itself, once (a store kept
  // only for reading while it refuses writes): none of them reaches the
  // log, whatever `logsErrors` says.
  bool errorsMuted() const { return errorsMuted_; }
  void setErrorsMuted(bool on) { errorsMuted_ = on; }

  // BEGIN EXCLUSIVE / BEGIN DEFERRED.
  [[nodiscard]] bool beginTransaction();
  [[nodiscard]] bool beginDeferredTransaction();
  [[nodiscard]] bool commit();
  [[nodiscard]] bool rollback();
  bool isInTransaction() const;

  [[nodiscard]] int userVersion();
  [[nodiscard]] bool setUserVersion(int version);
  [[nodiscard]] bool tableExists(const std::string& table);
  [[nodiscard]] bool columnExistsInTable(const std::string& column, const std::string& table);

  // Busy waits are bounded: 5 s by default.
  void setBusyRetryTimeout(double seconds);
  double busyRetryTimeout() const { return busyTimeout_; }

  // The raw connection, for the system's own statement extensions.
  sqlite3* sqliteHandle() const;

  // Closes the result sets the block left open, with a warning (queue use).
  void closeOpenResultSets();

 private:
  friend class ResultSet;
  friend class Statement;
  struct Impl;
  Database(std::string path, std::unique_ptr<Impl> impl);

  std::shared_ptr<CachedStatement> cachedStatement(const std::string& sql);
  bool prepareInto(PreparedHandle& handle, const std::string& sql);
  bool bindArguments(CachedStatement& stmt, const std::string& sql, const Arguments& args);
  // Records the connection's error state after a call; logs failures.
  void noteResult(int rc, const std::string& sql);
  void noteSuccess();
  // Whether the failure was logged.
  bool noteFailure(int rc, const std::string& message);
  // A statement that wrote went in: a refusal of writes has ended.
  void noteWriteTaken();
  bool logging() const { return logsErrors_ && !errorsMuted_; }

  std::string path_;
  std::unique_ptr<Impl> impl_;
  int lastErrorCode_ = 0;
  std::string lastErrorMessage_;
  bool logsErrors_ = true;
  bool errorsMuted_ = false;
  // SQLITE_READONLY or SQLITE_FULL while writes are refused, else 0: the
  // same refusal at every later write (each poll's) is logged only once.
  int refusedWrites_ = 0;
  double busyTimeout_ = 5.0;
};

}  // namespace platform::db
