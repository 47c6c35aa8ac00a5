#include "dazarur_common/Classes/Database/QZDBManager.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDBSchema.h"
#include "foundation/QZConfigurationContext.h"
#include "foundation/QZUtility.h"
#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"

#include <sqlite3.h>

#include <set>
#include <vector>

namespace {

constexpr unsigned kDatabaseFolder = 51;
// Where an outdated file waits while its drafts and unsent messages are
// carried into the rebuilt one.
constexpr const char* kOutdatedSuffix = ".outdated";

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
// this schema, so nothing of the old file steers the statement.
void carryUnrecoverableRows(platform::db::Database& db, const std::string& outdatedPath) {
  if (!db.executeUpdate("ATTACH DATABASE ? AS outdated", {outdatedPath})) {
    QZ_DB_LOG("Can not read the outdated database with path=" + outdatedPath);
    return;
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
  for (const auto& copy : copies) {
    if (*copy.where && !hasUnsent) continue;
    auto oldColumns = columnsOf(db, "outdated", copy.table);
    if (oldColumns.empty()) continue;
    std::set<std::string> old(oldColumns.begin(), oldColumns.end());
    std::string list;
    for (const auto& c : columnsOf(db, "main", copy.table)) {
      if (!old.count(c)) continue;
      if (!list.empty()) list += ", ";
      list += "\"" + c + "\"";
    }
    if (list.empty()) continue;
    std::string sql = std::string("INSERT OR REPLACE INTO main.") + copy.table + "(" + list + ") SELECT " + list +
                      " FROM outdated." + copy.table + copy.where;
    if (!db.executeUpdate(sql)) QZ_DB_LOG(std::string("Can not carry the rows of ") + copy.table);
  }
  if (!db.executeUpdate("DETACH DATABASE outdated")) QZ_DB_LOG("Can not detach the outdated database");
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
  return connect();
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

  // Availability check on a short-lived connection of its own.
  bool available = false;
  if (platform::FileManager::fileExistsAtPath(path)) {
    bool outdated = false;
    if (auto check = platform::db::Database::databaseWithPath(path)) {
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
      // into the new file. An outdated file that cannot be moved nor
      // removed must not stay in use under the new version.
      if (platform::FileManager::fileExistsAtPath(outdatedPath)) (void)platform::FileManager::removeItemAtPath(outdatedPath);
      if (!platform::FileManager::moveItemAtPath(path, outdatedPath) && !platform::FileManager::removeItemAtPath(path)) {
        QZ_DB_LOG("Can not remove database with path=" + path + " and error:the file stays");
        return false;
      }
      removeSidecars(path);
    }
  }

  if (!available) {
    auto folder = platform::path::parent(path);
    bool isDirectory = false;
    if (!(platform::FileManager::fileExistsAtPath(folder, &isDirectory) && isDirectory) &&
        !platform::FileManager::createDirectoryAtPath(folder, true))
      QZ_DB_LOG("Can not create database parent path=" + folder);
    auto setup = platform::db::Database::databaseWithPath(path);
    if (!setup) {
      QZ_DB_LOG("Can not open the database with error code=" + std::to_string(SQLITE_CANTOPEN) +
                " message:" + path);
      return false;
    }
    bool ok = true;
    for (const auto& [statement, label] : QZDBSchema::tablesNameToSchema()) {
      char* error = nullptr;
      if (sqlite3_exec(setup->sqliteHandle(), statement.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        QZ_DB_LOG("fail to create table : " + label + ". with error : " + (error ? error : ""));
        sqlite3_free(error);
        ok = false;
        break;
      }
    }
    if (ok) {
      if (!setup->setUserVersion(static_cast<int>(required)))
        QZ_DB_LOG("Set database user version with error code=" + std::to_string(setup->lastErrorCode()) +
                  " message:" + setup->lastErrorMessage());
      if (platform::FileManager::fileExistsAtPath(outdatedPath)) carryUnrecoverableRows(*setup, outdatedPath);
    }
    setup->close();
    if (platform::FileManager::fileExistsAtPath(outdatedPath)) {
      if (!platform::FileManager::removeItemAtPath(outdatedPath))
        QZ_DB_LOG("Can not remove database with path=" + outdatedPath + " and error:the file stays");
      removeSidecars(outdatedPath);
    }
    if (!ok) return false;
  }

  auto queue = platform::db::DatabaseQueue::databaseQueueWithPath(path);
  setDatabaseQueue(queue);
  return queue != nullptr;
}
