/*
 * Stores inbox entries in one table that holds two lists: entries saved by type, and those of the
 * all-types list, whose type carries a suffix. One private save and one private read serve both,
 * steered by a flag. A save writes each entry, then its sender through the user DAO, and at the
 * end trims old entries by update time. A read collects the rows with their sender ids first and
 * looks up the users once the result set is closed.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZInboxDAOImpl.h"

#include "dazarur_common/Classes/Database/DAO/Impl/QZStoredValues.h"
#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Model/V2/LatestFeed.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

using namespace SQLiteStatement_Extensions;
namespace stored = QZStoredValues;

namespace {
// Keeps the two lists apart in the shared table: Comment is stored as CommentAll and turned back
// by read(). The type names and patterns in the SQL below, and the length 3 in read(), must agree
// with it.
constexpr const char* kAllSuffix = "All";
// read() takes the columns by position, so this order and its reads have to change together.
constexpr const char* kInboxDAOImplColumns =
    "SELECT lId ,refUserName, participants, networkId, unReadCount, updateTime, isUpdate, isNew, refId, latestFeed, "
    "type, itemsIdentifier, participantsPhoto, isUnRead, groupName, createTime, isDelete, groupId, refUserId, "
    "content, userId, senderUserId FROM inbox ";
}  // namespace

void QZInboxDAOImpl::saveList(const Inboxes& list, bool allTypes, Database& db, bool* rollback) {
  if (list.empty()) return;
  auto s = prepare(db,
                   "REPLACE INTO inbox(lId ,refUserName, participants, networkId, unReadCount, updateTime, isUpdate, "
                   "isNew, refId, latestFeed, type, itemsIdentifier, participantsPhoto, isUnRead, groupName, "
                   "createTime, isDelete, groupId, refUserId, content, userId, senderUserId) VALUES(?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  auto& users = *QZDudizDAOManager::globalDudizDAOManager().userDAO();
  for (const auto& e : list) {
    if (!e) continue;
    // The sender is kept in two ways: its id goes into the row as senderUserId, and the user
    // itself is saved once the row is in.
    auto sender = e->latestFeed ? e->latestFeed->senderUser : nullptr;
    auto type = stored::text(e->type);
    // A missing type becomes plain "All", which still matches the pattern used for trimming.
    if (allTypes) type = type.value_or("") + kAllSuffix;
    int i = 1;
    bindStringAtIndex(s, stored::text(e->_id), i++);
    bindStringAtIndex(s, stored::text(e->refUserName), i++);
    bindStringAtIndex(s, stored::json(e->participants), i++);
    bindStringAtIndex(s, stored::text(e->networkId), i++);
    bindDoubleAtIndex(s, e->unReadCount, i++);
    bindDoubleAtIndex(s, e->updateTime, i++);
    bindBoolAtIndex(s, e->isUpdate, i++);
    bindBoolAtIndex(s, e->isNew, i++);
    bindStringAtIndex(s, stored::text(e->refId), i++);
    bindStringAtIndex(s, e->latestFeed ? stored::json(e->latestFeed->dictionaryRepresentation()) : std::nullopt, i++);
    bindStringAtIndex(s, type, i++);
    bindStringAtIndex(s, stored::text(e->itemsIdentifier), i++);
    bindStringAtIndex(s, stored::json(e->participantsPhoto), i++);
    bindBoolAtIndex(s, e->isUnRead, i++);
    bindStringAtIndex(s, stored::text(e->groupName), i++);
    bindDoubleAtIndex(s, e->createTime, i++);
    bindBoolAtIndex(s, e->isDelete, i++);
    bindStringAtIndex(s, stored::text(e->groupId), i++);
    bindStringAtIndex(s, stored::text(e->refUserId), i++);
    bindStringAtIndex(s, stored::text(e->content), i++);
    bindStringAtIndex(s, stored::text(e->userId), i++);
    bindStringAtIndex(s, sender ? sender->userId : std::nullopt, i++);
    if (!step(s)) {
      // The flag is raised but not lowered, so the caller starts it as false. Entries after the
      // failed one are not tried.
      if (rollback) *rollback = true;
      QZ_DB_LOG("Can not save inbox with id=" + stored::text(e->refId).value_or("(null)"));
      break;
    }
    if (sender) users.saveUsersDatabase({sender}, db);
    resetStatement(s);
  }
  // Trimming runs after a failed entry too. The all-types list shares one limit, while the other
  // has a limit for each of its two types.
  if (allTypes) {
    (void)_cleanExpiredAllTypeInboxWithLimitDatabase(kKeptPerType, db);
  } else {
    (void)_cleanExpiredInboxWithTypeLimitDatabase("Comment", kKeptPerType, db);
    (void)_cleanExpiredInboxWithTypeLimitDatabase("Metion", kKeptPerType, db);
  }
  finalizeStatement(s);
}

void QZInboxDAOImpl::saveInboxListDatabaseRollback(const Inboxes& list, Database& db, bool* rollback) {
  saveList(list, false, db, rollback);
}

void QZInboxDAOImpl::saveAllTypeInboxListDatabaseRollback(const Inboxes& list, Database& db, bool* rollback) {
  saveList(list, true, db, rollback);
}

QZInboxDAO::Inboxes QZInboxDAOImpl::read(const std::string& sql, const platform::db::Arguments& args, bool allTypes,
                                         Database& db) {
  Inboxes out;
  // Filled once per row, like out, so senders[k] belongs to out[k].
  std::vector<Text> senders;
  auto rs = db.executeQuery(sql, args);
  while (rs && rs->next()) {
    auto e = QZInbox::init();
    int i = 0;
    e->_id = stored::fromText(textAt(*rs, i++));
    e->refUserName = stored::fromText(textAt(*rs, i++));
    e->participants = stored::fromJson(textAt(*rs, i++));
    e->networkId = stored::fromText(textAt(*rs, i++));
    e->unReadCount = rs->doubleForColumnIndex(i++);
    e->updateTime = rs->doubleForColumnIndex(i++);
    e->isUpdate = rs->boolForColumnIndex(i++);
    e->isNew = rs->boolForColumnIndex(i++);
    e->refId = stored::fromText(textAt(*rs, i++));
    e->latestFeed = LatestFeed::initWithDictionary(stored::fromJson(textAt(*rs, i++)));
    auto type = textAt(*rs, i++);
    if (allTypes && type) {
      auto at = type->find(kAllSuffix);
      // In "CommentAll" the suffix starts at 7, and erasing 3 characters there leaves "Comment".
      if (at != std::string::npos) type->erase(at, 3);
    }
    e->type = stored::fromText(type);
    e->itemsIdentifier = stored::fromText(textAt(*rs, i++));
    e->participantsPhoto = stored::fromJson(textAt(*rs, i++));
    e->isUnRead = rs->boolForColumnIndex(i++);
    e->groupName = stored::fromText(textAt(*rs, i++));
    e->createTime = rs->doubleForColumnIndex(i++);
    e->isDelete = rs->boolForColumnIndex(i++);
    e->groupId = stored::fromText(textAt(*rs, i++));
    e->refUserId = stored::fromText(textAt(*rs, i++));
    e->content = stored::fromText(textAt(*rs, i++));
    e->userId = stored::fromText(textAt(*rs, i++));
    senders.push_back(textAt(*rs, i++));
    out.push_back(e);
  }
  // The user lookups below query the same database, so the result set is closed before them.
  if (rs) rs->close();
  for (size_t k = 0; k < out.size(); ++k) out[k]->latestFeed->senderUser = QZUser::userWithIdDatabase(senders[k], db);
  return out;
}

// Returns the entries of both lists with their types as stored, so those of the all-types list
// keep the suffix.
QZInboxDAO::Inboxes QZInboxDAOImpl::queryInbox_database(Database& db) {
  return read(sqlJoin(kInboxDAOImplColumns, "ORDER BY updateTime DESC"), {}, false, db);
}

std::optional<QZInboxDAO::Inboxes> QZInboxDAOImpl::queryInboxWithTypeDatabase(const Text& type, Database& db) {
  if (!type) return std::nullopt;
  return read(sqlJoin(kInboxDAOImplColumns, "WHERE type = ? ORDER BY updateTime DESC"), {type}, false, db);
}

// Passing true strips the suffix again, so callers see the types they saved.
QZInboxDAO::Inboxes QZInboxDAOImpl::queryAllTypeInboxwithDatabase(Database& db) {
  return read(sqlJoin(kInboxDAOImplColumns, "WHERE type = 'CommentAll' OR type = 'MetionAll' ORDER BY updateTime DESC"), {},
              true, db);
}

bool QZInboxDAOImpl::inboxExistWithIdDatabase(const Text& inboxId, Database& db) {
  if (!inboxId) return false;
  return db.intForQuery("SELECT count(*) FROM inbox WHERE lId = ?;", {inboxId}) > 0;
}

bool QZInboxDAOImpl::updateInboxStatusWithIdDatabase(const Text& inboxId, Database& db) {
  // SQLite ignores case in column names, so isUnread is the isUnRead column of the other
  // statements. The unread count is zeroed in the same step to agree with the flag.
  return db.executeUpdate("UPDATE inbox SET isUnread = ?, unReadCount = 0 WHERE lId = ?", {false, inboxId});
}

// Works by refId instead of the entry's own id, so it marks all entries that share this refId.
bool QZInboxDAOImpl::updateInboxStatusWithStatusIdDatabase(const Text& refId, Database& db) {
  return db.executeUpdate("UPDATE inbox SET isUnread = ?, unReadCount = 0 WHERE refId = ?", {false, refId});
}

bool QZInboxDAOImpl::removeInbox_database(Database& db) { return db.executeUpdate("DELETE FROM inbox;"); }

bool QZInboxDAOImpl::removeInboxWithTypeDatabase(const Text& type, Database& db) {
  if (!type) return false;
  return db.executeUpdate("DELETE FROM inbox WHERE type=?;", {type});
}

bool QZInboxDAOImpl::removeInboxByInboxIdDatabase(const Text& inboxId, Database& db) {
  if (!inboxId) return false;
  return db.executeUpdate("DELETE FROM inbox WHERE lId = ?;", {inboxId});
}

// The bound is inclusive: an entry updated exactly at the given time goes too.
bool QZInboxDAOImpl::removeInboxByUpdateTimeDatabase(double time, Database& db) {
  return db.executeUpdate("DELETE FROM inbox WHERE updateTime <= ?;", {time});
}

// Finds the oldest of the newest entries of the type and deletes what is older. With limit 20 and
// update times 1 to 25, the newest are 6 to 25, the minimum is 6, and 1 to 5 go. Entries that tie
// with the minimum stay, so more than the limit can remain. With fewer entries than the limit
// nothing is older than the minimum.
bool QZInboxDAOImpl::_cleanExpiredInboxWithTypeLimitDatabase(const std::string& type, unsigned limit, Database& db) {
  return db.executeUpdate(
      "DELETE FROM inbox WHERE type =? AND updateTime < (SELECT MIN(tmp.updateTime) FROM (SELECT updateTime FROM "
      "inbox WHERE type=? ORDER BY updateTime DESC LIMIT ?) AS tmp);",
      {type, type, limit});
}

// The same trimming with one limit for all types ending in All together, so many new entries of
// one type can push out those of another.
bool QZInboxDAOImpl::_cleanExpiredAllTypeInboxWithLimitDatabase(unsigned limit, Database& db) {
  return db.executeUpdate(
      "DELETE FROM inbox WHERE type like '%All' AND updateTime < (SELECT MIN(tmp.updateTime) FROM (SELECT updateTime "
      "FROM inbox WHERE type like '%All' ORDER BY updateTime DESC LIMIT ?) AS tmp);",
      {limit});
}
