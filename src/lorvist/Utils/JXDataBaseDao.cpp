#include "lorvist/Utils/JXDataBaseDao.h"

#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/db/DatabaseFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using platform::db::Arguments;
using platform::db::Database;
using platform::db::DatabaseQueue;
using platform::db::ResultSet;
using TM = JXDatabaseTableManager;

namespace {

constexpr const char* kDataBaseDaoTag = "JXDataBaseDao";

// A column that older files lack, added at the end of its table.
struct Upgrade {
  int type;
  const char* column;
  const char* definition;
};

// The order matters: files of every earlier version are brought up to date
// by running the missing steps in this order.
constexpr Upgrade kUpgrades[] = {
    {TM::kPrivateGroup, "draft", "'draft' VARCHAR"},
    {TM::kMessage, "notifyType", "'notifyType' INTEGER NOT NULL DEFAULT (0)"},
    {TM::kMessage, "todoStatus", "'todoStatus' VARCHAR"},
    {TM::kPrivateGroup, "notifyUnreadCount", "'notifyUnreadCount' VARCHAR"},
    {TM::kMessage, "notifyDesc", "'notifyDesc' VARCHAR"},
    {TM::kPrivateGroup, "notifyType", "'notifyType' INTEGER NOT NULL DEFAULT (0)"},
    {TM::kPrivateGroup, "notifyDesc", "'notifyDesc' VARCHAR"},
    {TM::kPrivateGroup, "creator", "'creator' VARCHAR"},
    {TM::kMessage, "emojiType", "'emojiType' VARCHAR"},
    {TM::kApplication, "pid", "'pid' VARCHAR"},
    {TM::kPublicGroup, "personId", "'personId' VARCHAR;"},
    {TM::kPublicGroup, "personName", "'personName' VARCHAR;"},
    {TM::kPublicGroup, "defaultPhone", "'defaultPhone' VARCHAR;"},
    {TM::kPublicGroup, "department", "'department' VARCHAR;"},
    {TM::kPublicGroup, "photoUrl", "'photoUrl' VARCHAR;"},
    {TM::kPublicGroup, "personStatus", "'personStatus' INTEGER DEFAULT 0;"},
    {TM::kPublicGroup, "jobTitle", "'jobTitle' VARCHAR;"},
    {TM::kPublicGroup, "wbUserId", "'wbUserId' VARCHAR;"},
    {TM::kPublicAccount, "share", "'share' INTEGER DEFAULT (1);"},
    {TM::kPerson, "share", "'share' INTEGER DEFAULT (1);"},
    {TM::kPrivateGroup, "showInTimeline", "'showInTimeline' INTEGER DEFAULT (1);"},
    {TM::kPerson, "isAdmin", "'isAdmin' INTEGER DEFAULT (0)"},
    {TM::kPrivateGroup, "headerUrl", "'headerUrl' VARCHAR"},
    // The open id of a person, which the organisation chooser looks persons up by.
    {TM::kPerson, "oid", "'oid' VARCHAR"},
};

// An index that older files lack: "<table>_<suffix>" on `columns`.
struct IndexUpgrade {
  int type;
  const char* suffix;
  const char* columns;
};

// History pages read one conversation newest first (ties: received before
// sent, then newest row), the media and search listings the same without the
// direction; a backward scan of this index gives exactly that order.
constexpr IndexUpgrade kIndexUpgrades[] = {
    {TM::kMessage, "groupId_sendTime", "('groupId', 'sendTime', 'direction' DESC)"},
    // A conversation's unseen mentions, read for its banner at every poll's
    // answer: without it each read walks all the conversation's messages.
    {TM::kMessage, "unseenMentions", "(groupId, sendTime DESC) WHERE status = 0 AND notifyType = 1"},
    // A list write replaces each conversation's participants by group id;
    // without an index every replace scans the whole table.
    {TM::kParticipant, "groupId", "('groupId')"},
    // The conversation list's pages: pinned first, then newest first, walked
    // in this order so a page reads its rows and no more. The terms are the
    // pages' ORDER BY exactly, or SQLite does not take the index for it.
    {TM::kPrivateGroup, "timelineOrder", "(((status >> 2) & 1) DESC, lastMsgSendTime DESC)"},
    // The folded public conversations' latest, for the folded row (3: the
    // first public-account type; the queries write the same literal).
    {TM::kPrivateGroup, "foldedLatest", "(lastMsgSendTime DESC) WHERE fold = 1 AND groupType >= 3"},
    // The list's unread sums read this instead of every row, and the to-do
    // check finds its conversations by type.
    {TM::kPrivateGroup, "typeCounts", "(groupType, fold, showInTimeline, unreadCount)"},
};

}  // namespace

std::shared_ptr<JXDataBaseDao> JXDataBaseDao::sharedDatabaseDaoInstance() {
  static ResettableShared<JXDataBaseDao> instance("JXDataBaseDao");
  return instance.get([] { return std::make_shared<JXDataBaseDao>(); });
}

bool JXDataBaseDao::plain(const Context& ctx, const std::function<void(Database&)>& block) {
  if (!ctx.queue) return false;
  return ctx.queue->inDatabase([&](Database& db) {
    db.setLogsErrors(true);
    block(db);
  });
}

bool JXDataBaseDao::transaction(const Context& ctx, const std::function<bool(Database&)>& block) {
  if (!ctx.queue) return false;
  bool ok = false;
  bool committed = ctx.queue->inTransaction([&](Database& db, bool& rollback) {
    db.setLogsErrors(true);
    ok = block(db);
    rollback = !ok;
  });
  return ok && committed;
}

std::shared_ptr<const JXDataBaseDao::Names> JXDataBaseDao::makeNames(const std::string& eId) {
  auto names = std::make_shared<Names>();
  names->eId = eId;
  names->tables.reserve(TM::kTableTypeCount);
  for (int type = 0; type < TM::kTableTypeCount; ++type) {
    auto name = TM::tableNameWithTableTypeEId(type, eId);
    // Without a company every statement fails (and is logged).
    names->tables.push_back(name ? TM::quotedIdentifier(*name) : std::string());
  }
  if (auto groups = TM::tableNameWithTableTypeEId(TM::kPrivateGroup, eId))
    names->unreadSumsTable = TM::quotedIdentifier(unreadSumsTableName(*groups));
  names->insertMessageSql =
      "INSERT OR REPLACE INTO " + names->tables[TM::kMessage] +
      " (msgId,fromUserId,sendTime,msgType,msgLen,content,status,direction,groupId,toUserId,requestType,"
      "fromUserNickName,param,notifyType,notifyDesc,emojiType,todoStatus) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);";
  return names;
}

JXDataBaseDao::Context JXDataBaseDao::makeContext(std::shared_ptr<DatabaseQueue> queue, std::string eId) {
  auto names = makeNames(eId);
  return Context{std::move(queue), std::move(eId), std::move(names)};
}

JXDataBaseDao::Context JXDataBaseDao::context() const {
  std::lock_guard lock(mutex_);
  const std::string& eId = eId_ ? *eId_ : std::string();
  if (!names_ || names_->eId != eId) names_ = makeNames(eId);
  return Context{databaseQueue_, eId, names_};
}

void JXDataBaseDao::setOpenIdEId(const std::string& openId, const std::string& eId) {
  // Both name a folder or a file, and the company id names tables.
  if (!platform::path::isSafeComponent(openId)) {
    platform::log::error(kDataBaseDaoTag, "Invalid parameter not satisfying: openId");
    return;
  }
  if (!platform::path::isSafeComponent(eId)) {
    platform::log::error(kDataBaseDaoTag, "Invalid parameter not satisfying: eId");
    return;
  }
  // The same account and company again: only a store that did not open is
  // tried again.
  {
    std::lock_guard lock(mutex_);
    if (openId_ && *openId_ == openId && eId_ && *eId_ == eId && opened_) return;
  }
  if (reopenIfNotOpened(openId, eId)) return;
  // Another account or company: another person table.
  notePersonWrite();
  Context ctx;
  {
    std::lock_guard lock(mutex_);
    if (openId_ && *openId_ == openId) {
      if (eId_ && *eId_ == eId) return;
      eId_ = eId;
    } else {
      platform::log::debug(kDataBaseDaoTag, "  //切换了账号");
      openId_ = openId;
      databasePath_ = PUXFileManager::lorvistDBPathWithOpenId(openId);
      databaseQueue_ = databasePath_ ? openQueue(*databasePath_) : nullptr;
      eId_ = eId;
      TM::initialize();
    }
    ctx = makeContext(databaseQueue_, *eId_);
  }
  openedIn(ctx);
}

std::shared_ptr<DatabaseQueue> JXDataBaseDao::openQueue(const std::string& path) {
  // A file SQLite cannot read would leave the store inert at every start:
  // it is kept aside (logged) and a new file takes its place. The check
  // reads the file on the store's own connection.
  platform::db::CheckedDatabaseQueue opened = platform::db::openCheckedDatabaseQueue(path);
  if (opened.damagedStays)
    platform::log::error(kDataBaseDaoTag, "The database file cannot be read nor moved aside; no store for this account");
  return opened.queue ? opened.queue : DatabaseQueue::databaseQueueWithPath(path);
}

bool JXDataBaseDao::writable(DatabaseQueue& queue) {
  // SQLite opens a file it may not write (its mode, a read-only disk)
  // for reading without a word.
  bool writable = false;
  (void)queue.inDatabase([&](Database& db) {
    sqlite3* handle = db.sqliteHandle();
    writable = handle && sqlite3_db_readonly(handle, "main") == 0;
  });
  return writable;
}

bool JXDataBaseDao::openedIn(const Context& ctx) {
  const bool opened = ctx.queue && writable(*ctx.queue) && createTablesAndIndexsIn(ctx);
  if (opened) {
    failSendsOfAnEarlierRunIn(ctx);
  } else {
    platform::log::error(kDataBaseDaoTag, "The database file cannot be opened for writing; tried again later");
    // The connection stays for reading what the file holds: every poll
    // would log each statement it refuses (or each table it lacks) again.
    // This line tells the refusal; the store's opening tells its end.
    if (ctx.queue) (void)ctx.queue->inDatabase([](Database& db) { db.setErrorsMuted(true); });
  }
  std::lock_guard lock(mutex_);
  if (ctx.queue == databaseQueue_) opened_ = opened;
  return opened;
}

bool JXDataBaseDao::storeFailedToOpen() const {
  std::lock_guard lock(mutex_);
  return openId_ && !opened_;
}

bool JXDataBaseDao::reopenIfNotOpened() {
  std::optional<std::string> openId, eId;
  {
    std::lock_guard lock(mutex_);
    if (!openId_ || !eId_) return false;
    if (opened_) return true;
    openId = openId_;
    eId = eId_;
  }
  return reopenIfNotOpened(*openId, *eId);
}

bool JXDataBaseDao::reopenIfNotOpened(const std::string& openId, const std::string& eId) {
  std::optional<std::string> path;
  {
    std::lock_guard lock(mutex_);
    if (opened_ || !openId_ || *openId_ != openId || !eId_ || *eId_ != eId || !databasePath_) return false;
    path = databasePath_;
  }
  // A file still not to be written is not opened again at every try (as
  // the open would meet it: with this thread's own rights).
  if (::access(path->c_str(), F_OK) == 0 && ::faccessat(AT_FDCWD, path->c_str(), W_OK, AT_EACCESS) != 0) return false;
  // A new connection, for the file may now be writable; the one the store
  // had stays for reading until this one is.
  auto queue = openQueue(*path);
  if (!queue || !writable(*queue)) return false;
  Context ctx;
  {
    std::lock_guard lock(mutex_);
    if (opened_ || !openId_ || *openId_ != openId || !eId_ || *eId_ != eId) return opened_;
    databaseQueue_ = queue;
    ctx = makeContext(databaseQueue_, *eId_);
  }
  notePersonWrite();
  return openedIn(ctx);
}

void JXDataBaseDao::failSendsOfAnEarlierRunIn(const Context& ctx) {
  if (!ctx.queue) return;
  {
    std::lock_guard lock(mutex_);
    if (!sendsSwept_.insert(databasePath_.value_or("") + '\x1f' + ctx.eId).second) return;
  }
  int failed = 0;
  (void)ctx.queue->inDatabase([&](Database& db) {
    if (db.executeUpdate("UPDATE " + ctx.table(TM::kMessage) + " SET requestType = ? WHERE requestType = ?",
                         {RecordDataModel::kRequestFailed, RecordDataModel::kRequestInProgress}))
      failed = db.changes();
  });
  if (failed > 0)
    platform::log::info(kDataBaseDaoTag, std::to_string(failed) + " messages left sending by an earlier run count as failed");
}

std::optional<std::string> JXDataBaseDao::tableNameWithTableType(int type) const {
  return TM::tableNameWithTableTypeEId(type, context().eId);
}

bool JXDataBaseDao::createTablesAndIndexs() { return createTablesAndIndexsIn(context()); }

bool JXDataBaseDao::createTablesAndIndexsIn(const Context& ctx) {
  if (!ctx.queue) return true;
  bool ok = true;
  bool committed = ctx.queue->inTransaction([&](Database& db, bool&) {
    db.setLogsErrors(true);
    // The file's tables and indexes in one look, and columns from the
    // schema the connection has already read: a file already up to date
    // then costs no statement per table, index or column (names compare
    // without case, as SQLite's do).
    std::set<std::string> present = schemaNames(db);
    // The statement is made only for what is missing.
    auto ensure = [&](const std::string& name, const std::function<std::string()>& sql) {
      if (present.count(lowerAscii(name))) return;
      if (ok) ok = db.executeUpdate(sql());
      if (ok) present.insert(lowerAscii(name));
    };
    // The company's table names by type, unquoted (empty without a company).
    std::vector<std::string> names(TM::kTableTypeCount);
    for (int type = 0; type < TM::kTableTypeCount; ++type) {
      auto name = TM::tableNameWithTableTypeEId(type, ctx.eId);
      auto sql = [&] { return TM::createTableSQLWithTableTypeEId(type, ctx.eId).value_or(""); };
      if (name) ensure(*name, sql);
      else if (ok) ok = db.executeUpdate(sql());
      names[static_cast<size_t>(type)] = name.value_or("");
    }
    for (int type : {TM::kPerson, TM::kPublicAccount}) {
      const std::string& name = names[static_cast<size_t>(type)];
      ensure(name + "_unique_personId", [&] {
        return "CREATE UNIQUE INDEX IF NOT EXISTS " + TM::quotedIdentifier(name + "_unique_personId") + " ON " +
               TM::quotedIdentifier(name) + "('personId');";
      });
    }
    for (const Upgrade& u : kUpgrades) {
      if (!columnInSchema(db, names[static_cast<size_t>(u.type)], u.column) && ok)
        ok = db.executeUpdate("ALTER TABLE " + ctx.table(u.type) + " ADD " + u.definition);
    }
    for (const IndexUpgrade& u : kIndexUpgrades) {
      const std::string& name = names[static_cast<size_t>(u.type)];
      ensure(name + "_" + u.suffix, [&] {
        return "CREATE INDEX IF NOT EXISTS " + TM::quotedIdentifier(name + "_" + u.suffix) + " ON " + ctx.table(u.type) +
               u.columns + ";";
      });
    }
    // After the columns the sums read have been added.
    const std::string& groups = names[static_cast<size_t>(TM::kPrivateGroup)];
    if (ok && !groups.empty()) ok = keepUnreadSumsIn(db, groups, present);
  });
  return ok && committed;
}

std::string JXDataBaseDao::lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::set<std::string> JXDataBaseDao::schemaNames(Database& db) {
  std::set<std::string> names;
  auto rs = db.executeQuery("SELECT name FROM sqlite_master WHERE type IN ('table', 'index', 'trigger')");
  while (rs && rs->next()) names.insert(lowerAscii(rs->stringForColumnIndex(0)));
  if (rs) rs->close();
  return names;
}

bool JXDataBaseDao::columnInSchema(Database& db, const std::string& table, const std::string& column) {
  // The connection's own copy of the schema, kept up to date by its ALTER
  // TABLE: no statement to prepare. SQLite answers for the row id under its
  // other names ("oid" among them) even without such a column: those go by
  // the column list.
  sqlite3* handle = db.sqliteHandle();
  const std::string lower = lowerAscii(column);
  if (!handle) return db.columnExistsInTable(column, table);
  if (lower == "rowid" || lower == "oid" || lower == "_rowid_") {
    // A column of that name is found before the row id, and the row id (or
    // the INTEGER PRIMARY KEY standing for it) is answered as a primary key,
    // which an added column never is: an answer that is no primary key is
    // such a column; any other goes by the column list.
    int primaryKey = 1;
    if (sqlite3_table_column_metadata(handle, nullptr, table.c_str(), column.c_str(), nullptr, nullptr, nullptr,
                                      &primaryKey, nullptr) == SQLITE_OK &&
        !primaryKey)
      return true;
    bool found = false;
    auto rs = db.executeQuery("PRAGMA table_info(" + TM::quotedIdentifier(table) + ")");
    while (!found && rs && rs->next()) found = lowerAscii(rs->stringForColumn("name")) == lower;
    if (rs) rs->close();
    return found;
  }
  return sqlite3_table_column_metadata(handle, nullptr, table.c_str(), column.c_str(), nullptr, nullptr, nullptr, nullptr,
                                       nullptr) == SQLITE_OK;
}

bool JXDataBaseDao::existFieldInTableFieldNameDb(const std::string& table, const std::string& field, Database& db) {
  // By the table's own column list: a name inside a longer column name or
  // inside the table name must not count as present.
  return db.columnExistsInTable(field, table);
}

bool JXDataBaseDao::deleteAllData() {
  Context ctx = context();
  if (!ctx.queue) return true;
  bool ok = true;
  bool ran = ctx.queue->inDatabase([&](Database& db) {
    db.setLogsErrors(true);
    notePersonWrite();
    for (int type = 0; type < TM::kTableTypeCount && ok; ++type) ok = db.executeUpdate("DELETE FROM " + ctx.table(type) + ";");
  });
  return ran && ok;
}

std::shared_ptr<PersonSimpleDataModel> JXDataBaseDao::loadPersonWithResultSet(const ResultSet& rs) {
  auto p = PersonSimpleDataModel::init();
  p->setUserId(rs.intForColumn("id"));
  p->setPersonId(rs.stringForColumn("personId"));
  p->setPersonName(rs.stringForColumn("personName"));
  p->setDefaultPhone(rs.stringForColumn("defaultPhone"));
  p->setFullPinyin(rs.stringForColumn("fullPinyin"));
  p->setPhotoUrl(rs.stringForColumn("photoUrl"));
  p->setStatus(rs.intForColumn("status"));
  p->setDepartment(rs.stringForColumn("department"));
  p->setJobTitle(rs.stringForColumn("jobTitle"));
  p->setWbUserId(rs.stringForColumn("wbUserId"));
  p->setIsAdmin(rs.boolForColumn("isAdmin"));
  for (auto [name, field] : {std::pair{"eid", &p->eid()}, std::pair{"oid", &p->oid()}}) {
    int index = rs.columnIndexForName(name);
    if (index >= 0 && !rs.columnIndexIsNull(index)) *field = rs.stringForColumnIndex(index);
  }
  return p;
}

std::optional<std::string> JXDataBaseDao::openId() const {
  std::lock_guard lock(mutex_);
  return openId_;
}
void JXDataBaseDao::setOpenId(std::optional<std::string> openId) {
  std::lock_guard lock(mutex_);
  openId_ = std::move(openId);
}
std::optional<std::string> JXDataBaseDao::eId() const {
  std::lock_guard lock(mutex_);
  return eId_;
}
void JXDataBaseDao::setEId(std::optional<std::string> eId) {
  std::lock_guard lock(mutex_);
  eId_ = std::move(eId);
}
std::optional<std::string> JXDataBaseDao::databasePath() const {
  std::lock_guard lock(mutex_);
  return databasePath_;
}
void JXDataBaseDao::setDatabasePath(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  databasePath_ = std::move(path);
}
std::shared_ptr<DatabaseQueue> JXDataBaseDao::databaseQueue() const {
  std::lock_guard lock(mutex_);
  return databaseQueue_;
}
void JXDataBaseDao::setDatabaseQueue(std::shared_ptr<DatabaseQueue> queue) {
  std::lock_guard lock(mutex_);
  databaseQueue_ = std::move(queue);
}
