#include "dazarur_common/Classes/Database/QZDBManager.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDBSchema.h"
#include "dazarur_common/Classes/Database/QZDraftManager.h"
#include "foundation/QZConfigurationContext.h"
#include "foundation/QZUtility.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"
#include "platform/db/DatabaseFile.h"

#include <sqlite3.h>

#include <map>
#include <set>
#include <vector>

namespace {

constexpr unsigned kDatabaseFolder = 51;
// Where an outdated file waits while its drafts and unsent messages are
// carried into the rebuilt one.
constexpr const char* kOutdatedSuffix = ".outdated";
// Where an outdated file stays when not all of them could be carried.
constexpr const char* kKeptSuffix = ".kept";

void removeSidecars(const std::string& path) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string side = path + suffix;
    if (platform::FileManager::fileExistsAtPath(side)) (void)platform::FileManager::removeItemAtPath(side);
  }
}

std::vector<std::string> columnsOf(platform::db::Database& db, const std::string& schema, const std::string& table) {
  std::vector<std::string> out;
  auto rs = db.executeQuery("PRAGMA " + schema + ".table_info(" + table + ")");
  while (rs && rs->next()) out.push_back(rs->stringForColumn("name"));
  return out;
}

// Copies the rows the server cannot give back (drafts, unsent direct
// messages with their pictures and attachments) from the attached outdated
// file. Only columns both files have are copied; their names come from
// this schema, so nothing of the old file steers the statement. A table
// that does not go over in one statement (an older key type, one bad row)
// goes row by row, so every row that fits is carried. true when every row
// was carried.
bool carryTableRows(platform::db::Database& db, const char* table, const std::string& where) {
  auto oldColumns = columnsOf(db, "outdated", table);
  if (oldColumns.empty()) return true;
  std::set<std::string> old(oldColumns.begin(), oldColumns.end());
  std::string list;
  for (const auto& c : columnsOf(db, "main", table)) {
    if (!old.count(c)) continue;
    if (!list.empty()) list += ", ";
    list += "\"" + c + "\"";
  }
  if (list.empty()) return true;
  const std::string insert = std::string("INSERT OR REPLACE INTO main.") + table + "(" + list + ") SELECT " + list +
                             " FROM outdated." + table;
  if (db.executeUpdate("SAVEPOINT carry") && db.executeUpdate(insert + where) && db.executeUpdate("RELEASE carry"))
    return true;
  // The failed statement left nothing behind; now one row at a time.
  (void)db.executeUpdate("ROLLBACK TO carry");
  (void)db.executeUpdate("RELEASE carry");
  auto rows = db.executeQuery(std::string("SELECT rowid FROM outdated.") + table + where);
  if (!rows) return false;
  std::vector<long long> ids;
  while (rows->next()) ids.push_back(rows->longLongIntForColumnIndex(0));
  rows->close();
  size_t failed = 0;
  for (long long id : ids)
    if (!db.executeUpdate(insert + " WHERE rowid = ?", {id})) ++failed;
  if (failed) QZ_DB_LOG(std::string("Can not carry ") + std::to_string(failed) + " of the rows of " + table);
  return failed == 0;
}

bool carryUnrecoverableRows(platform::db::Database& db, const std::string& outdatedPath) {
  if (!db.executeUpdate("ATTACH DATABASE ? AS outdated", {outdatedPath})) {
    QZ_DB_LOG("Can not read the outdated database with path=" + outdatedPath);
    return false;
  }
  struct Copy {
    const char* table;
    const char* where;
  };
  const Copy copies[] = {
      {"drafts", ""},
      {"unsend_messages", ""},
      {"images_source", " WHERE entity_id IN (SELECT message_id FROM outdated.unsend_messages)"},
      {"attachments", " WHERE object_id IN (SELECT message_id FROM outdated.unsend_messages)"},
  };
  bool hasUnsent = db.intForQuery("SELECT count(*) FROM outdated.sqlite_master WHERE type='table' AND name=?",
                                  {"unsend_messages"}) > 0;
  bool all = true;
  for (const auto& copy : copies) {
    if (*copy.where && !hasUnsent) continue;
    if (!carryTableRows(db, copy.table, copy.where)) all = false;
  }
  if (!db.executeUpdate("DETACH DATABASE outdated")) QZ_DB_LOG("Can not detach the outdated database");
  return all;
}

}  // namespace

QZDBManager& QZDBManager::sharedDBManager() {
  static QZDBManager* manager = [] {
    auto* m = new QZDBManager;
    platform::testing::registerSingletonReset("QZDBManager", [m] { m->close(); });
    return m;
  }();
  return *manager;
}

std::shared_ptr<platform::db::DatabaseQueue> QZDBManager::databaseQueue() const {
  std::lock_guard lock(mutex_);
  return databaseQueue_;
}

void QZDBManager::setDatabaseQueue(const std::shared_ptr<platform::db::DatabaseQueue>& queue) {
  std::lock_guard lock(mutex_);
  databaseQueue_ = queue;
}

std::optional<std::string> QZDBManager::communityId() const {
  std::lock_guard lock(mutex_);
  return communityId_;
}

void QZDBManager::setCommunityId(const std::optional<std::string>& id) {
  std::lock_guard lock(mutex_);
  communityId_ = id;
}

uint32_t QZDBManager::requiredUserVersion() {
  auto configuration = QZConfigurationContext::getCurrentConfigurationContext()->getDefaultPlistInstance();
  return configuration ? configuration->getBaseDatabaseUserVersion() : 0;
}

std::optional<std::string> QZDBManager::databasePathForCommunity(const std::string& communityId) {
  // The id names one file in the folder, no more.
  if (!platform::path::isSafeComponent(communityId)) return std::nullopt;
  auto folder = QZUtility::defaultUtility()->searchDirectoryInDomainMaskNeedCreate(kDatabaseFolder,
                                                                                   QZUtility::kCachesArea, false);
  if (!folder) return std::nullopt;
  return platform::path::append(*folder, communityId + ".db");
}

bool QZDBManager::tryConnectToCommunity(const std::optional<std::string>& communityId) {
  if (!communityId || communityId->empty()) {
    QZ_DB_LOG("Refused to connect without a community id");
    return false;
  }
  if (this->communityId() != communityId) {
    if (auto queue = databaseQueue()) queue->close();
    setDatabaseQueue(nullptr);
    setCommunityId(communityId);
  }
  if (databaseQueue()) return false;
  if (!connect()) return false;
  // A start of the store: no post of an earlier run can still be sending.
  // The reset reads the upload tasks, which live on the main thread; the
  // sign-in opens the store on a background queue, and the reset then runs
  // on main next, before what the sign-in does there after the open.
  if (platform::isMainThread()) QZDraftManager::shareDraftManager().resetSendingDraftsLeftByAnEarlierRun();
  else platform::dispatch::mainQueue().async([] { QZDraftManager::shareDraftManager().resetSendingDraftsLeftByAnEarlierRun(); });
  return true;
}

bool QZDBManager::isConnectingWithCommunity(const std::optional<std::string>& communityId) const {
  std::lock_guard lock(mutex_);
  return communityId && communityId_ == communityId && databaseQueue_ != nullptr;
}

void QZDBManager::close() {
  auto queue = databaseQueue();
  if (queue) queue->close();
  std::lock_guard lock(mutex_);
  databaseQueue_.reset();
  communityId_.reset();
}

void QZDBManager::deleteCurrentCompanyDataBase() {
  auto id = communityId();
  auto path = id ? databasePathForCommunity(*id) : std::nullopt;
  // The queue goes first, so no connection holds the file while it goes.
  if (auto queue = databaseQueue()) queue->close();
  if (path && platform::FileManager::fileExistsAtPath(*path)) {
    if (!platform::FileManager::removeItemAtPath(*path)) QZ_DB_LOG("error happend can not remove " + *path);
    removeSidecars(*path);
  }
  close();
}

std::optional<platform::Data> QZDBManager::_databaseSchemaAsData() const {
  auto bundlePath = platform::Bundle::mainBundle()->pathForResource("Common", "bundle");
  if (!bundlePath) return std::nullopt;
  auto bundle = platform::Bundle::bundleWithPath(*bundlePath);
  auto file = bundle ? bundle->pathForResource("createV2", "sql", "SQL") : std::nullopt;
  if (!file) return std::nullopt;
  return platform::Data::dataWithContentsOfFile(*file);
}

bool QZDBManager::connect() {
  auto id = communityId();
  auto maybePath = id ? databasePathForCommunity(*id) : std::nullopt;
  if (!maybePath) {
    QZ_DB_LOG("No database path for the community");
    return false;
  }
  const std::string path = *maybePath;
  const uint32_t required = requiredUserVersion();
  const std::string outdatedPath = path + kOutdatedSuffix;

  // A file SQLite cannot read would fail this and every later start: it is
  // kept aside and a new one made. The check reads the file on the store's
  // own connection, kept when the file is up to date.
  auto opened = platform::db::openCheckedDatabaseQueue(path);
  if (opened.damagedStays) {
    QZ_DB_LOG("Can not open the database with path=" + path);
    return false;
  }
  std::optional<int> storedVersion = opened.userVersion;
  auto queue = std::move(opened.queue);
  // An outdated file left by a start that stopped while carrying its rows
  // still holds them: kept, never deleted.
  if (platform::FileManager::fileExistsAtPath(outdatedPath)) {
    auto kept = platform::db::moveDatabaseFileAside(outdatedPath, path + kKeptSuffix);
    // The user's drafts may be in that file.
    platform::log::warning("QZDB", QZ_DB_PREFIX + "An outdated database was left at " + outdatedPath + ", kept as " +
                                       kept.value_or(outdatedPath));
    if (!kept) {
      if (queue) queue->close();
      return false;
    }
  }

  // Availability: the version read by the check above, or else read on a
  // connection: the store's own when the check left it open.
  bool available = false;
  if (platform::FileManager::fileExistsAtPath(path)) {
    bool outdated = false;
    if (storedVersion) {
      if (static_cast<uint32_t>(*storedVersion) < required) outdated = true;
      else available = true;
    } else if (queue) {
      (void)queue->inDatabase([&](platform::db::Database& db) {
        const bool logs = db.logsErrors();
        db.setLogsErrors(false);
        auto rs = db.executeQuery("PRAGMA user_version;");
        if (rs && rs->next()) {
          auto stored = static_cast<uint32_t>(rs->intForColumnIndex(0));
          if (stored < required) outdated = true;
          else available = true;
        }
        if (rs) rs->close();
        db.setLogsErrors(logs);
      });
    } else if (auto check = platform::db::Database::databaseWithPath(path)) {
      check->setLogsErrors(false);
      auto rs = check->executeQuery("PRAGMA user_version;");
      if (rs && rs->next()) {
        auto stored = static_cast<uint32_t>(rs->intForColumnIndex(0));
        if (stored < required) outdated = true;
        else available = true;
      }
      if (rs) rs->close();
      check->close();
    } else {
      QZ_DB_LOG("Can not open the database with path=" + path);
    }
    if (outdated) {
      // Set aside rather than deleted: its drafts and unsent messages move
      // into the new file. An outdated file that cannot be moved must not
      // stay in use under the new version, nor be deleted with them.
      if (queue) queue->close();
      queue = nullptr;
      if (!platform::db::moveDatabaseFileAside(path, outdatedPath)) {
        QZ_DB_LOG("Can not remove database with path=" + path + " and error:the file stays");
        return false;
      }
    }
  }
  // Made again below: no connection may hold the file meanwhile.
  if (!available && queue) {
    queue->close();
    queue = nullptr;
  }

  if (!available) {
    auto folder = platform::path::parent(path);
    bool isDirectory = false;
    if (!(platform::FileManager::fileExistsAtPath(folder, &isDirectory) && isDirectory) &&
        !platform::FileManager::createDirectoryAtPath(folder, true))
      QZ_DB_LOG("Can not create database parent path=" + folder);
    auto setup = platform::db::Database::databaseWithPath(path);
    const bool hasOutdated = platform::FileManager::fileExistsAtPath(outdatedPath);
    bool ok = setup != nullptr;
    if (!setup)
      QZ_DB_LOG("Can not open the database with error code=" + std::to_string(SQLITE_CANTOPEN) + " message:" + path);
    const auto tables = ok ? QZDBSchema::tablesNameToSchema() : std::map<std::string, std::string>();
    // The whole schema in one transaction: one commit, not one per table.
    const bool grouped = ok && sqlite3_exec(setup->sqliteHandle(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& [statement, label] : tables) {
      char* error = nullptr;
      if (sqlite3_exec(setup->sqliteHandle(), statement.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        QZ_DB_LOG("fail to create table : " + label + ". with error : " + (error ? error : ""));
        sqlite3_free(error);
        ok = false;
        break;
      }
    }
    if (grouped) {
      char* error = nullptr;
      if (ok && sqlite3_exec(setup->sqliteHandle(), "COMMIT", nullptr, nullptr, &error) != SQLITE_OK) {
        QZ_DB_LOG(std::string("fail to create the tables. with error : ") + (error ? error : ""));
        ok = false;
      }
      sqlite3_free(error);
      if (!ok) (void)sqlite3_exec(setup->sqliteHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool carried = !hasOutdated;
    if (ok) {
      if (!setup->setUserVersion(static_cast<int>(required)))
        QZ_DB_LOG("Set database user version with error code=" + std::to_string(setup->lastErrorCode()) +
                  " message:" + setup->lastErrorMessage());
      if (hasOutdated) carried = carryUnrecoverableRows(*setup, outdatedPath);
    }
    if (setup) setup->close();
    if (hasOutdated) {
      if (carried) {
        if (!platform::FileManager::removeItemAtPath(outdatedPath))
          QZ_DB_LOG("Can not remove database with path=" + outdatedPath + " and error:the file stays");
        removeSidecars(outdatedPath);
      } else {
        // Drafts and unsent messages exist nowhere else.
        auto kept = platform::db::moveDatabaseFileAside(outdatedPath, path + kKeptSuffix);
        // Someone may have to fetch the user's words from that file.
        platform::log::warning("QZDB", QZ_DB_PREFIX + "Not every draft and unsent message of " + outdatedPath +
                                           " could be carried over: kept as " + kept.value_or(outdatedPath));
      }
    }
    if (!ok) return false;
  }

  if (!queue) queue = platform::db::DatabaseQueue::databaseQueueWithPath(path);
  setDatabaseQueue(queue);
  return queue != nullptr;
}
