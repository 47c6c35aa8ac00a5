/*
 * Stores statuses in five tables and rebuilds them with the objects they refer to. A row holds a
 * status's own values and the ids of its author, forwarded status, extend status and extra
 * message, which are saved elsewhere. Saving stores the row first and then those objects. Loading
 * reads the rows, sets the ids aside, closes the result set and then fetches the objects. After a
 * save, four tables are trimmed to their newest rows by created_at; forwarded_statuses is not.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZStatusDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Database/DAO/QZStatusExtraMessageDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZExtendStatusDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZCompositeImageSourceDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZAttachmentDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

#include <functional>

using namespace SQLiteStatement_Extensions;

namespace {

using Statement = QZBaseDAOImpl::Statement;
using StatusDAOImplResultSet = platform::db::ResultSet;
using StatusDAOImplText = std::optional<std::string>;

// Keys of a QueryInfo, the map that carries the ids of related objects from the row reader to
// _queryStatusPropertiesInfoDatabase. They are not column names: user_id, for one, is kept under
// aId.
constexpr const char* kAuthorKey = "aId";
constexpr const char* kForwardedKey = "fwd_statusId";
constexpr const char* kExtendKey = "extend_statusId";
constexpr const char* kExtraKey = "extra_messageId";

QZDudizDAOManager& statusDAOImplDaos() { return QZDudizDAOManager::globalDudizDAOManager(); }

StatusDAOImplText textOf(const StatusDAOImplResultSet& rs, int i) {
  // Keeps a null column apart from an empty text, which readBlock needs to tell whether a related
  // object exists.
  if (rs.columnIndexIsNull(i)) return std::nullopt;
  return rs.stringForColumnIndex(i);
}

// The leading columns every status table shares (the comment table has no
// address). Returns the next bind index.
int bindBlock(const Statement& s, QZStatus& st, bool withAddress) {
  // Bind indexes start at 1. With the address 18 values are bound and 19 is returned; without it
  // 17 are bound and 18 is returned. The caller carries on from there with the columns special to
  // its table.
  int i = 1;
  bindStringAtIndex(s, st.statusId, i++);
  // Related objects go into the row as ids alone, and a missing one passes nullopt. The objects
  // themselves are saved later by _saveStatusPropertiesDatabase.
  bindStringAtIndex(s, st.author ? st.author->userId : std::nullopt, i++);
  bindStringAtIndex(s, st.text, i++);
  bindStringAtIndex(s, st.source, i++);
  bindStringAtIndex(s, st.forwardedStatus ? st.forwardedStatus->statusId : std::nullopt, i++);
  bindStringAtIndex(s, st.extendStatus ? st.extendStatus->statusId : std::nullopt, i++);
  bindStringAtIndex(s, st.extraMessage ? st.extraMessage->extraId : std::nullopt, i++);
  bindDateAtIndex(s, st.createdAt, i++);
  bindDateAtIndex(s, st.updatedAt, i++);
  bindBoolAtIndex(s, st.favorited, i++);
  bindBoolAtIndex(s, st.truncated, i++);
  bindBoolAtIndex(s, st.liked(), i++);
  bindFloatAtIndex(s, st.latitude, i++);
  bindFloatAtIndex(s, st.longitude, i++);
  // Leaving the address out moves the three counts forward by one place, and the SQL of the
  // calling method must do the same.
  if (withAddress) bindStringAtIndex(s, st.address, i++);
  bindIntAtIndex(s, st.commentsCount(), i++);
  bindIntAtIndex(s, st.forwardsCount(), i++);
  bindIntAtIndex(s, st.likedCount(), i++);
  return i;
}

// Reads the shared columns; `next` is then the first further column.
QZStatusDAOImpl::QueryInfo readBlock(const StatusDAOImplResultSet& rs, QZStatus& st, bool withAddress, int& next) {
  // Result columns start at 0, unlike bind indexes, so next ends as 18 with the address and 17
  // without. The reads must keep the order of bindBlock and of the column lists.
  int i = 0;
  st.statusId = textOf(rs, i++);
  // Related ids are only noted here. Loading the objects would start other queries while this
  // result set is still open.
  StatusDAOImplText author = textOf(rs, i++);
  st.text = textOf(rs, i++);
  st.source = textOf(rs, i++);
  StatusDAOImplText forwarded = textOf(rs, i++);
  StatusDAOImplText extend = textOf(rs, i++);
  StatusDAOImplText extra = textOf(rs, i++);
  st.createdAt = rs.dateForColumnIndex(i++);
  st.updatedAt = rs.dateForColumnIndex(i++);
  st.favorited = rs.boolForColumnIndex(i++);
  st.truncated = rs.boolForColumnIndex(i++);
  st.setLiked(rs.boolForColumnIndex(i++));
  st.latitude = static_cast<float>(rs.doubleForColumnIndex(i++));
  st.longitude = static_cast<float>(rs.doubleForColumnIndex(i++));
  if (withAddress) st.address = textOf(rs, i++);
  st.setCommentsCount(rs.intForColumnIndex(i++));
  st.setForwardsCount(rs.intForColumnIndex(i++));
  st.setLikedCount(rs.intForColumnIndex(i++));
  next = i;
  QZStatusDAOImpl::QueryInfo info;
  // A null id gets no entry in the map, and the loader then leaves that object of the status
  // untouched.
  if (author) info[kAuthorKey] = *author;
  if (forwarded) info[kForwardedKey] = *forwarded;
  if (extend) info[kExtendKey] = *extend;
  if (extra) info[kExtraKey] = *extra;
  return info;
}

// After the shared columns come type, mask, group and sending state, in the order
// queryStatusWithIdDatabase reads them.
constexpr const char* kStatusColumns =
    "SELECT id, user_id, content, source, forwarded_status_id, extend_status_id, extra_message_id, created_at, "
    "updated_at, favorited, truncated, liked, latitude, longitude,address, comments_count, forwards_count,liked_count, "
    "type, mask,group_id,group_name,sending_state FROM statuses_v2 ";
constexpr const char* kForwardedColumns =
    "SELECT id, user_id, content, source, forwarded_status_id, extend_status_id, extra_message_id, created_at, "
    "updated_at, favorited, truncated,liked, latitude, longitude,address, comments_count, forwards_count,liked_count, "
    "mask FROM forwarded_statuses WHERE id=?;";
constexpr const char* kMentionColumns =
    "SELECT id, user_id, content, source, forwarded_status_id, extend_status_id, extra_message_id, created_at, "
    "updated_at, favorited, truncated,liked,latitude, longitude, address,comments_count, forwards_count,liked_count, "
    "mask, group_id, group_name FROM mention_me_statuses ORDER BY created_at DESC LIMIT ?;";
// Has no address column, so comments pass false for withAddress both when they are saved and when
// they are loaded.
constexpr const char* kCommentColumns =
    "SELECT id, user_id, content, source, forwarded_status_id, extend_status_id, extra_message_id, created_at, "
    "updated_at, favorited, truncated,liked,latitude, longitude, comments_count, forwards_count,liked_count, mask, "
    "reply_status_id, reply_user_id, reply_screen_name, reply_status_text, reply_comment_text, group_id, group_name "
    "FROM comment_me_statuses ORDER BY created_at DESC LIMIT ?;";
// group_id is not selected, since the query filters by it and the caller fills it in from its
// argument.
constexpr const char* kGroupListColumns =
    "SELECT id, user_id, content, source, forwarded_status_id, extend_status_id, extra_message_id, created_at, "
    "updated_at, favorited, truncated,liked, latitude, longitude,address,comments_count, forwards_count,liked_count,"
    "mask,sending_state FROM group_statuses_v2 WHERE group_id=? ORDER BY updated_at DESC LIMIT ?;";
// Here the group is unknown beforehand, so group_id is selected. It comes last, after
// sending_state, although the save binds it before that column.
constexpr const char* kGroupByIdColumns =
    "SELECT id, user_id, content, source, forwarded_status_id, extend_status_id, extra_message_id, created_at, "
    "updated_at, favorited, truncated, liked,latitude, longitude,address,comments_count, forwards_count,liked_count, "
    "mask,sending_state, group_id FROM group_statuses_v2 WHERE id=?;";

// One list save: bind, step, stop at the first failure (raising the flag),
// save what the status refers to, reset; then close and trim.
template <class T>
void statusDAOImplSaveList(const std::vector<std::shared_ptr<T>>& list, platform::db::Database& db, bool* rollback,
              const std::string& sql, const std::function<void(const Statement&, T&)>& bind,
              const std::string& failure, const std::function<void(const std::shared_ptr<T>&)>& dependents,
              const std::function<void()>& trim) {
  // An empty list does nothing at all, not even the trimming.
  if (list.empty()) return;
  auto s = SQLiteDatabase_Extensions::preparedStatementWithSQL(db, sql);
  for (const auto& status : list) {
    if (!status) continue;
    // bind must set all parameters of the statement from this status, since the same statement is
    // used again for the next one.
    bind(s, *status);
    if (!step(s)) {
      // Raised but not lowered, so the caller starts it as false. Rows stored before the failure
      // stay unless the caller rolls back.
      if (rollback) *rollback = true;
      platform::log::debug("QZDB", failure + status->statusId.value_or("(null)"));
      break;
    }
    // Runs only for a row that was stored. It may save further statuses, which prepare statements
    // of their own and leave this one alone.
    dependents(status);
    if (s) (void)s->reset();
  }
  // This lets go of the statement itself, whereas s->reset() in the loop just readies it for the
  // next row. It happens before the trimming deletes from the same table.
  s.reset();
  // Waits for the end of the list so that the new rows count when the newest are picked. It also
  // runs after a failed row.
  if (trim) trim();
}

template <class T>
void updateCounts(const std::vector<std::shared_ptr<T>>& list, platform::db::Database& db, const std::string& sql,
                  const std::string& failure) {
  if (list.empty()) return;
  auto s = SQLiteDatabase_Extensions::preparedStatementWithSQL(db, sql);
  for (const auto& st : list) {
    if (!st) continue;
    // The given SQL must hold its four placeholders in this order: comments, forwards, likes and
    // id.
    bindIntAtIndex(s, st->commentsCount(), 1);
    bindIntAtIndex(s, st->forwardsCount(), 2);
    bindIntAtIndex(s, st->likedCount(), 3);
    bindStringAtIndex(s, st->statusId, 4);
    // A failure is logged and the next status is still tried, as this helper takes no rollback
    // flag.
    if (!step(s)) platform::log::debug("QZDB", failure + st->statusId.value_or("(null)"));
    if (s) (void)s->reset();
  }
  s.reset();
}

std::string prefixed(int line, const char* function, const std::string& text) {
  return "[" + std::to_string(line) + "] " + function + " " + text;
}

}  // namespace

QZStatusDAOImpl::QueryInfo QZStatusDAOImpl::_statusQueryInfoWithAuthorIdForwardedStatusIdExtendStatusIdExtraMessageId(
    const StatusDAOImplText& authorId, const StatusDAOImplText& forwardedId, const StatusDAOImplText& extendId, const StatusDAOImplText& extraId) {
  // Builds the same map as readBlock, from ids given directly. An id that is missing gets no
  // entry.
  QueryInfo info;
  if (authorId) info[kAuthorKey] = *authorId;
  if (forwardedId) info[kForwardedKey] = *forwardedId;
  if (extendId) info[kExtendKey] = *extendId;
  if (extraId) info[kExtraKey] = *extraId;
  return info;
}

// ---- dependents

void QZStatusDAOImpl::_saveStatusPropertiesDatabase(const std::shared_ptr<QZStatus>& status, Database& db) {
  // Called once the row of the status has been stored. A forwarded status comes back here through
  // saveForwardedStatusesDatabase, so a chain is stored link by link: if a forwards b and b
  // forwards c, then b and c both go to forwarded_statuses.
  statusDAOImplDaos().userDAO()->saveUserDatabase(status->author, db);
  if (status->forwardedStatus) saveForwardedStatusDatabase(status->forwardedStatus, db);
  if (status->extendStatus) statusDAOImplDaos().extendStatusDAO()->saveExtendStatusDatabase(status->extendStatus, db);
  if (status->extraMessage) statusDAOImplDaos().statusExtraMessageDAO()->saveStatusExtraMessageDatabase(status->extraMessage, db);
  // A zero mask means there are neither pictures nor attachments, so the step is skipped.
  if (status->extraSourceMask) _saveStatusExtraSourceDatabase(status, db);
}

void QZStatusDAOImpl::_saveStatusExtraSourceDatabase(const std::shared_ptr<QZStatus>& status, Database& db) {
  // Pictures are filed under the id of the status, which is also how they are looked up again.
  if (status->extraSourceMask & QZStatus::kHasPictures)
    statusDAOImplDaos().compositeImageSourceDAO()->saveCompositeImageSourceEntityIdDatabase(status->compositeImageSource,
                                                                               status->statusId, db);
  // The DAO gets no status id here, yet loading searches by it, so each attachment has to carry
  // that id itself to be found again.
  if ((status->extraSourceMask & QZStatus::kHasAttachmentsOrVideo) && status->attachments)
    statusDAOImplDaos().attachmentDAO()->saveAttachmentsDatabase(*status->attachments, db);
}

void QZStatusDAOImpl::_queryStatusPropertiesInfoDatabase(const std::shared_ptr<QZStatus>& status,
                                                          const QueryInfo& info, Database& db) {
  // Turns a key that is absent into nullopt, so the tests below cover ids that were null in the
  // row.
  auto at = [&](const char* key) -> Text {
    auto it = info.find(key);
    return it == info.end() ? StatusDAOImplText() : StatusDAOImplText(it->second);
  };
  if (auto id = at(kAuthorKey)) status->author = QZUser::userWithIdDatabase(id, db);
  // Recursive: the forwarded status is loaded with its own related objects, through this same
  // method, until a status without a forwarded id ends the chain.
  if (auto id = at(kForwardedKey)) status->forwardedStatus = queryForwardedStatusWithIdDatabase(id, db);
  if (auto id = at(kExtendKey)) status->extendStatus = statusDAOImplDaos().extendStatusDAO()->queryExtendStatusWithIdDatabase(id, db);
  if (auto id = at(kExtraKey))
    status->extraMessage = statusDAOImplDaos().statusExtraMessageDAO()->queryStatusExtraMessageWithIdDatabase(id, db);
  // Reads the mask and statusId of the status itself, not the map, so callers must fill both from
  // the row before they call this method.
  if (status->extraSourceMask) _queryStatusExtraSourceDatabase(status, db);
}

void QZStatusDAOImpl::_queryStatusExtraSourceDatabase(const std::shared_ptr<QZStatus>& status, Database& db) {
  if (status->extraSourceMask & QZStatus::kHasPictures)
    status->compositeImageSource =
        statusDAOImplDaos().compositeImageSourceDAO()->queryCompositeImageSourceWithEntityIdDatabase(status->statusId, db);
  // Each bit is tested by itself, so a status can get pictures and attachments together.
  if (status->extraSourceMask & QZStatus::kHasAttachmentsOrVideo) {
    auto list = statusDAOImplDaos().attachmentDAO()->queryAttachmentsWithObjectIdDatabase(status->statusId, db);
    // No result gives a null pointer and not an empty vector, so users of attachments must test it
    // first.
    status->attachments = list ? std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(std::move(*list)) : nullptr;
  }
}

// ---- statuses_v2

void QZStatusDAOImpl::saveStatusDatabase(const std::shared_ptr<QZStatus>& status, Database& db) {
  if (!status) return;
  // Nobody reads this flag: a failed save is logged but the caller is not told. To learn of it,
  // use saveStatusesDatabaseRollback with a flag.
  bool ownFlag = false;
  saveStatusesDatabaseRollback({status}, db, &ownFlag);
}

void QZStatusDAOImpl::saveStatusesDatabaseRollback(const Statuses& statuses, Database& db, bool* rollback) {
  if (statuses.empty()) return;
  // The trimming after the save covers a single type, that of the first status, or 0 if the first
  // entry is null. A list should therefore hold statuses of one type.
  const unsigned type = statuses.front() ? statuses.front()->type : 0;
  statusDAOImplSaveList<QZStatus>(
      statuses, db, rollback,
      "REPLACE INTO statuses_v2(id, user_id, content, source, forwarded_status_id, extend_status_id, "
      "extra_message_id, created_at, updated_at, favorited, truncated, liked,latitude,longitude, address, "
      "comments_count, forwards_count,liked_count, type, mask, group_id,group_name, sending_state) VALUES (?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,?);",
      [](const Statement& s, QZStatus& st) {
        // The shared 18 columns come first, so type is bound at 19 and sending_state at 23, the
        // last placeholder.
        int i = bindBlock(s, st, true);
        bindIntAtIndex(s, static_cast<int32_t>(st.type), i++);
        bindIntAtIndex(s, static_cast<int32_t>(st.extraSourceMask), i++);
        bindStringAtIndex(s, st.groupId, i++);
        bindStringAtIndex(s, st.groupName, i++);
        bindIntAtIndex(s, static_cast<int32_t>(st.sendingState), i++);
      },
      prefixed(__LINE__, __func__, "Can not save status with id="),
      [&](const std::shared_ptr<QZStatus>& st) { _saveStatusPropertiesDatabase(st, db); },
      [&] {
        // A failed trimming is logged and does not raise the rollback flag, so the saved statuses
        // are kept.
        if (!_cleanExpiredStatusesWithTLTypeLimitDatabase(type, kKeptStatusesPerType, db))
          QZ_DB_LOG("clean the expired statuses with specificed type=" + std::to_string(type) + " did fail.");
      });
}

// Changes the three counts of rows already in statuses_v2. Statuses that are not stored are not
// added.
void QZStatusDAOImpl::updateStatusCountsDatabase(const Statuses& statuses, Database& db) {
  updateCounts(statuses, db, "UPDATE statuses_v2 SET comments_count=?, forwards_count=?,liked_count=? WHERE id=?",
               prefixed(__LINE__, __func__, "Can not update status counts with id="));
}

void QZStatusDAOImpl::updateLikedStatusIdDatabase(bool liked, const StatusDAOImplText& statusId, Database& db) {
  // An empty id is turned away like a missing one, before a statement is prepared.
  if (!statusId || statusId->empty()) return;
  auto s = prepare(db, "UPDATE statuses_v2 SET liked=? WHERE id=?");
  bindBoolAtIndex(s, liked, 1);
  bindStringAtIndex(s, statusId, 2);
  if (!step(s)) QZ_DB_LOG("Can not update status liked with id=" + *statusId);
  // Reset and finalized after a failed step as well, since a failure is logged without returning.
  resetStatement(s);
  finalizeStatement(s);
}

void QZStatusDAOImpl::updateFavoriteStatusIdDatabase(bool favorite, const StatusDAOImplText& statusId, Database& db) {
  // The same id test as for liked. The result of the update is dropped, so a failure goes
  // unreported here.
  if (!statusId || statusId->empty()) return;
  (void)db.executeUpdate("UPDATE statuses_v2 SET favorited=? WHERE id=?", {favorite, statusId});
}

QZStatusDAO::Statuses QZStatusDAOImpl::queryStatusesWithTLTypeLimitDatabase(unsigned type, unsigned limit,
                                                                            Database& db) {
  Statuses out;
  // Grows together with out, one entry per row, so infos[k] holds the related ids of out[k].
  std::vector<QueryInfo> infos;
  auto rs = db.executeQuery(
      "SELECT id, user_id, content, source, forwarded_status_id, extend_status_id, extra_message_id, created_at, "
      "updated_at, favorited,truncated,liked,latitude, longitude,address, comments_count, forwards_count,liked_count, "
      "type, mask,group_id,group_name,sending_state FROM statuses_v2 WHERE type=? ORDER BY created_at DESC LIMIT ?;",
      {type, limit});
  while (rs && rs->next()) {
    auto st = QZStatus::init();
    int i = 0;
    // i is set to 18 by the call, and the reads below go on from there in the order of the SELECT.
    infos.push_back(readBlock(*rs, *st, true, i));
    st->type = static_cast<unsigned>(rs->intForColumnIndex(i++));
    st->extraSourceMask = static_cast<unsigned>(rs->intForColumnIndex(i++));
    st->groupId = textOf(*rs, i++);
    st->groupName = textOf(*rs, i++);
    st->sendingState = static_cast<unsigned>(rs->intForColumnIndex(i++));
    out.push_back(st);
  }
  // Closed before the related objects are loaded, because each of them starts further queries on
  // the same database.
  if (rs) rs->close();
  for (size_t k = 0; k < out.size(); ++k) _queryStatusPropertiesInfoDatabase(out[k], infos[k], db);
  return out;
}

std::shared_ptr<QZStatus> QZStatusDAOImpl::queryStatusWithIdDatabase(const StatusDAOImplText& statusId, Database& db) {
  if (!statusId) return nullptr;
  auto rs = db.executeQuery(sqlJoin(kStatusColumns, " WHERE id=?;"), {statusId});
  // Null both for a failed query and for an id that has no row.
  if (!rs || !rs->next()) return nullptr;
  auto st = QZStatus::init();
  int i = 0;
  auto info = readBlock(*rs, *st, true, i);
  st->type = static_cast<unsigned>(rs->intForColumnIndex(i++));
  st->extraSourceMask = static_cast<unsigned>(rs->intForColumnIndex(i++));
  st->groupId = textOf(*rs, i++);
  st->groupName = textOf(*rs, i++);
  st->sendingState = static_cast<unsigned>(rs->intForColumnIndex(i++));
  // Just one row is needed, so the result set is closed before the related objects are queried.
  rs->close();
  _queryStatusPropertiesInfoDatabase(st, info, db);
  return st;
}

// Deletes the row alone; the author, forwarded status and other related objects saved with it are
// not removed here.
bool QZStatusDAOImpl::removeStatusWithIdDatabase(const StatusDAOImplText& statusId, Database& db) {
  if (!statusId) return false;
  return db.executeUpdate("DELETE FROM statuses_v2 WHERE id=?;", {statusId});
}

bool QZStatusDAOImpl::removeAllStatusesInDatabase(Database& db) { return db.executeUpdate("DELETE FROM statuses_v2;"); }

// Finds the oldest among the newest rows of the type and deletes what is older. With limit 3 and
// created_at 10, 20, 30, 40 and 50, the newest are 50, 40 and 30, the minimum is 30, and 10 and 20
// go. A second row at 30 would stay, so ties can leave more than the limit. With fewer rows than
// the limit nothing is older than the minimum, so nothing goes.
bool QZStatusDAOImpl::_cleanExpiredStatusesWithTLTypeLimitDatabase(unsigned type, unsigned limit, Database& db) {
  return db.executeUpdate(
      "DELETE FROM statuses_v2 WHERE type=? AND created_at < (SELECT MIN(tmp.created_at) FROM (SELECT created_at "
      "FROM statuses_v2 WHERE type=? ORDER BY created_at DESC LIMIT ?) AS tmp);",
      {type, type, limit});
}

// ---- forwarded_statuses

void QZStatusDAOImpl::saveForwardedStatusDatabase(const std::shared_ptr<QZStatus>& status, Database& db) {
  if (status) saveForwardedStatusesDatabase({status}, db);
}

// Unlike the list saves for the other tables, this one takes no rollback flag, goes on after a
// failed row and does no trimming. It is also the recursive step of _saveStatusPropertiesDatabase.
void QZStatusDAOImpl::saveForwardedStatusesDatabase(const Statuses& statuses, Database& db) {
  if (statuses.empty()) return;
  auto s = prepare(db,
                   "REPLACE INTO forwarded_statuses(id, user_id, content, source, forwarded_status_id, "
                   "extend_status_id, extra_message_id, created_at, updated_at, favorited, truncated,liked, latitude, "
                   "longitude, address, comments_count, forwards_count,liked_count, mask) VALUES (?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
  for (const auto& st : statuses) {
    if (!st) continue;
    // Mask is the single column after the shared ones, at bind index 19.
    int i = bindBlock(s, *st, true);
    bindIntAtIndex(s, static_cast<int32_t>(st->extraSourceMask), i++);
    // Related objects are saved only if the row went in; the reset below is needed in both cases
    // before the next round.
    if (!step(s)) QZ_DB_LOG("Can not save forwarded status with id=" + st->statusId.value_or("(null)"));
    else _saveStatusPropertiesDatabase(st, db);
    resetStatement(s);
  }
  finalizeStatement(s);
}

// Loads one link of a chain of forwards and, through _queryStatusPropertiesInfoDatabase, the links
// behind it. If a forwards b and b forwards c, asking for a runs this method three times.
std::shared_ptr<QZStatus> QZStatusDAOImpl::queryForwardedStatusWithIdDatabase(const StatusDAOImplText& statusId, Database& db) {
  if (!statusId) return nullptr;
  auto rs = db.executeQuery(kForwardedColumns, {statusId});
  if (!rs || !rs->next()) return nullptr;
  auto st = QZStatus::init();
  int i = 0;
  auto info = readBlock(*rs, *st, true, i);
  // Must be set before the related objects are loaded, as the mask decides whether pictures and
  // attachments are fetched.
  st->extraSourceMask = static_cast<unsigned>(rs->intForColumnIndex(i++));
  rs->close();
  // A status that forwards itself (a corrupt row) would recurse for ever.
  if (auto f = info.find(kForwardedKey); f != info.end() && f->second == *statusId) info.erase(f);
  _queryStatusPropertiesInfoDatabase(st, info, db);
  return st;
}

bool QZStatusDAOImpl::removeForwardedStatusWithIdDatabase(const StatusDAOImplText& statusId, Database& db) {
  if (!statusId) return false;
  return db.executeUpdate("DELETE FROM forwarded_statuses WHERE id=?;", {statusId});
}

bool QZStatusDAOImpl::removeAllForwardedStatusesInDatabase(Database& db) {
  return db.executeUpdate("DELETE FROM forwarded_statuses;");
}

// ---- mention_me_statuses

void QZStatusDAOImpl::saveMentionMeStatusDatabase(const std::shared_ptr<QZMentionMeStatus>& status, Database& db) {
  if (!status) return;
  // Local and unread, so a failure shows in the log alone.
  bool ownFlag = false;
  saveMentionMeStatusesDatabaseRollback({status}, db, &ownFlag);
}

void QZStatusDAOImpl::saveMentionMeStatusesDatabaseRollback(const MentionMeStatuses& statuses, Database& db,
                                                            bool* rollback) {
  // An empty list needs no test here, as the shared helper returns at once.
  statusDAOImplSaveList<QZMentionMeStatus>(
      statuses, db, rollback,
      "REPLACE INTO mention_me_statuses(id, user_id, content, source, forwarded_status_id, extend_status_id, "
      "extra_message_id, created_at, updated_at, favorited, truncated,liked, latitude, longitude, "
      "address,comments_count, forwards_count, liked_count, mask, group_id, group_name) VALUES (?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
      [](const Statement& s, QZMentionMeStatus& st) {
        // Mentions have no type or sending state, so mask, group_id and group_name follow the
        // shared columns at 19 to 21.
        int i = bindBlock(s, st, true);
        bindIntAtIndex(s, static_cast<int32_t>(st.extraSourceMask), i++);
        bindStringAtIndex(s, st.groupId, i++);
        bindStringAtIndex(s, st.groupName, i++);
      },
      prefixed(__LINE__, __func__, "Can not save mention me status with id="),
      [&](const std::shared_ptr<QZMentionMeStatus>& st) { _saveStatusPropertiesDatabase(st, db); },
      [&] {
        // Mentions share one limit for the whole table, where statuses_v2 has one for each type.
        if (!_cleanExpiredMentionMeStatusesWithLimitDatabase(kKeptMentions, db))
          QZ_DB_LOG("clean the expired mention me statuses did fail.");
      });
}

void QZStatusDAOImpl::updateMentionMeStatusCountsDatabase(const MentionMeStatuses& statuses, Database& db) {
  updateCounts(statuses, db,
               "UPDATE mention_me_statuses SET comments_count=?, forwards_count=?,liked_count = ? WHERE id=?",
               prefixed(__LINE__, __func__, "Can not update mention me status counts with id="));
}

// Newest mentions come first. Rows are read completely before the related objects are fetched, as
// in the timeline query.
QZStatusDAO::MentionMeStatuses QZStatusDAOImpl::queryMentionMeStatusesWithLimitDatabase(unsigned limit, Database& db) {
  MentionMeStatuses out;
  std::vector<QueryInfo> infos;
  auto rs = db.executeQuery(kMentionColumns, {limit});
  while (rs && rs->next()) {
    auto st = QZStatus::make<QZMentionMeStatus>();
    int i = 0;
    infos.push_back(readBlock(*rs, *st, true, i));
    st->extraSourceMask = static_cast<unsigned>(rs->intForColumnIndex(i++));
    st->groupId = textOf(*rs, i++);
    st->groupName = textOf(*rs, i++);
    out.push_back(st);
  }
  if (rs) rs->close();
  for (size_t k = 0; k < out.size(); ++k) _queryStatusPropertiesInfoDatabase(out[k], infos[k], db);
  return out;
}

bool QZStatusDAOImpl::removeMentionMeStatusWithIdDatabase(const StatusDAOImplText& statusId, Database& db) {
  if (!statusId) return false;
  return db.executeUpdate("DELETE FROM mention_me_statuses WHERE id=?;", {statusId});
}

bool QZStatusDAOImpl::removeAllMentionMeStatusesInDatabase(Database& db) {
  return db.executeUpdate("DELETE FROM mention_me_statuses;");
}

// The trimming of statuses_v2 without the type: rows older than the oldest of the newest limit
// rows go, and ties with that one stay.
bool QZStatusDAOImpl::_cleanExpiredMentionMeStatusesWithLimitDatabase(unsigned limit, Database& db) {
  return db.executeUpdate(
      "DELETE FROM mention_me_statuses WHERE created_at < (SELECT MIN(tmp.created_at) FROM (SELECT created_at FROM "
      "mention_me_statuses ORDER BY created_at DESC LIMIT ?) AS tmp);",
      {limit});
}

// ---- comment_me_statuses

void QZStatusDAOImpl::saveCommentMeStatusDatabase(const std::shared_ptr<QZCommentMeStatus>& status, Database& db) {
  if (!status) return;
  // The caller is not told of a failure; the list version with a flag reports it.
  bool ownFlag = false;
  saveCommentMeStatusesDatabaseRollback({status}, db, &ownFlag);
}

void QZStatusDAOImpl::saveCommentMeStatusesDatabaseRollback(const CommentMeStatuses& statuses, Database& db,
                                                            bool* rollback) {
  statusDAOImplSaveList<QZCommentMeStatus>(
      statuses, db, rollback,
      "REPLACE INTO comment_me_statuses(id, user_id, content, source, forwarded_status_id, extend_status_id, "
      "extra_message_id, created_at, updated_at, favorited, truncated, liked, latitude, longitude, comments_count, "
      "forwards_count, liked_count, mask, reply_status_id, reply_user_id, reply_screen_name, reply_status_text, "
      "reply_comment_text, group_id, group_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?);",
      [](const Statement& s, QZCommentMeStatus& st) {
        // Without the address the shared part ends at 17, so mask is bound at 18 and group_name at
        // 25.
        int i = bindBlock(s, st, false);
        bindIntAtIndex(s, static_cast<int32_t>(st.extraSourceMask), i++);
        bindStringAtIndex(s, st.replyStatusId, i++);
        bindStringAtIndex(s, st.replyUserId, i++);
        bindStringAtIndex(s, st.replyScreenName, i++);
        bindStringAtIndex(s, st.replyStatusText, i++);
        bindStringAtIndex(s, st.replyCommentText, i++);
        bindStringAtIndex(s, st.groupId, i++);
        bindStringAtIndex(s, st.groupName, i++);
      },
      prefixed(__LINE__, __func__, "Can not save comment me status with id="),
      [&](const std::shared_ptr<QZCommentMeStatus>& st) {
        _saveStatusPropertiesDatabase(st, db);
        // The status that was commented on is optional. When present it goes into a table of its
        // own kind, and saving it there trims that table too.
        if (!st->status) return;
        // Loading picks the table by isGroup() of the comment and looks up replyStatusId. For the
        // status to be found again, both objects must agree on isGroup(), and replyStatusId must
        // equal the id of the status.
        if (st->status->isGroup()) {
          // A failure to save the commented status does not raise the caller's flag, so the
          // comment itself is kept.
          bool ownFlag = false;
          saveGroupRowsDatabaseRollback({st->status}, db, &ownFlag);
        } else {
          saveStatusDatabase(st->status, db);
        }
      },
      [&] {
        if (!_cleanExpiredCommentMeStatusesWithLimitDatabase(kKeptComments, db))
          QZ_DB_LOG("clean the expired comment me statuses did fail.");
      });
}

void QZStatusDAOImpl::updateCommentMeStatusCountsDatabase(const CommentMeStatuses& statuses, Database& db) {
  updateCounts(statuses, db, "UPDATE comment_me_statuses SET comments_count=?, forwards_count=?,liked_count=? WHERE id=?",
               prefixed(__LINE__, __func__, "Can not update comment me status counts with id="));
}

// Works in two passes: the first reads the rows, the second loads the related objects and then the
// status that was commented on.
QZStatusDAO::CommentMeStatuses QZStatusDAOImpl::queryCommentMeStatusesWithLimitDatabase(unsigned limit, Database& db) {
  CommentMeStatuses out;
  std::vector<QueryInfo> infos;
  auto rs = db.executeQuery(kCommentColumns, {limit});
  while (rs && rs->next()) {
    auto st = QZStatus::make<QZCommentMeStatus>();
    int i = 0;
    infos.push_back(readBlock(*rs, *st, false, i));
    st->extraSourceMask = static_cast<unsigned>(rs->intForColumnIndex(i++));
    st->replyStatusId = textOf(*rs, i++);
    st->replyUserId = textOf(*rs, i++);
    st->replyScreenName = textOf(*rs, i++);
    st->replyStatusText = textOf(*rs, i++);
    st->replyCommentText = textOf(*rs, i++);
    st->groupId = textOf(*rs, i++);
    st->groupName = textOf(*rs, i++);
    out.push_back(st);
  }
  if (rs) rs->close();
  for (size_t k = 0; k < out.size(); ++k) {
    auto& st = out[k];
    _queryStatusPropertiesInfoDatabase(st, infos[k], db);
    // Without a reply id there is nothing to look up and status stays as it was made.
    if (!st->replyStatusId) continue;
    // The comment's group fields were filled in the first pass. The lookup gives null if the
    // status has been trimmed from its table in the meantime.
    if (st->isGroup()) st->status = queryGroupStatusesWithStatusIdDatabase(st->replyStatusId, db);
    else st->status = queryStatusWithIdDatabase(st->replyStatusId, db);
  }
  return out;
}

bool QZStatusDAOImpl::removeCommentMeStatusWithIdDatabase(const StatusDAOImplText& statusId, Database& db) {
  if (!statusId) return false;
  return db.executeUpdate("DELETE FROM comment_me_statuses WHERE id=?;", {statusId});
}

bool QZStatusDAOImpl::removeAllCommentMeStatusesInDatabase(Database& db) {
  return db.executeUpdate("DELETE FROM comment_me_statuses;");
}

// The same trimming as for mentions, on the comment table: one limit for all comments, by
// created_at.
bool QZStatusDAOImpl::_cleanExpiredCommentMeStatusesWithLimitDatabase(unsigned limit, Database& db) {
  return db.executeUpdate(
      "DELETE FROM comment_me_statuses WHERE created_at < (SELECT MIN(tmp.created_at) FROM (SELECT created_at FROM "
      "comment_me_statuses ORDER BY created_at DESC LIMIT ?) AS tmp);",
      {limit});
}

// ---- group_statuses_v2

void QZStatusDAOImpl::saveGroupStatusDatabase(const std::shared_ptr<QZGroupStatus>& status, Database& db) {
  if (!status) return;
  // Unread on purpose of the signature alone: the list version wants a flag, and a failure ends in
  // the log.
  bool ownFlag = false;
  saveGroupStatusesDatabaseRollback({status}, db, &ownFlag);
}

void QZStatusDAOImpl::saveGroupStatusesDatabaseRollback(const GroupStatuses& statuses, Database& db, bool* rollback) {
  // Copies the pointers into a list of the base type; the statuses themselves are shared, not
  // copied. This lets group statuses and the commented statuses of
  // saveCommentMeStatusesDatabaseRollback use one method.
  saveGroupRowsDatabaseRollback(Statuses(statuses.begin(), statuses.end()), db, rollback);
}

void QZStatusDAOImpl::saveGroupRowsDatabaseRollback(const Statuses& statuses, Database& db, bool* rollback) {
  if (statuses.empty()) return;
  // Trimming covers the group of the first status alone, so a list should hold statuses of one
  // group.
  const StatusDAOImplText groupId = statuses.front() ? statuses.front()->groupId : std::nullopt;
  statusDAOImplSaveList<QZStatus>(
      statuses, db, rollback,
      "REPLACE INTO group_statuses_v2(id, user_id, content, source, forwarded_status_id, extend_status_id, "
      "extra_message_id, created_at, updated_at, favorited, truncated, liked, latitude, longitude, address, "
      "comments_count, forwards_count,liked_count, mask, group_id,sending_state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
      [](const Statement& s, QZStatus& st) {
        int i = bindBlock(s, st, true);
        bindIntAtIndex(s, static_cast<int32_t>(st.extraSourceMask), i++);
        // group_id is bound at 20 and sending_state at 21. The group name has no column in this
        // table, so a loaded group status comes back without it.
        bindStringAtIndex(s, st.groupId, i++);
        bindIntAtIndex(s, static_cast<int32_t>(st.sendingState), i++);
      },
      prefixed(__LINE__, __func__, "Can not save group status with id="),
      [&](const std::shared_ptr<QZStatus>& st) { _saveStatusPropertiesDatabase(st, db); },
      [&] {
        if (!_cleanExpiredGroupStatusesLimitDatabase(groupId, kKeptStatusesPerGroup, db))
          QZ_DB_LOG("clean the expired group statuses did fail.");
      });
}

// Works as updateFavoriteStatusIdDatabase does, on the group table. A status stored in both tables
// needs both calls.
void QZStatusDAOImpl::updateGroupStatusFavoriteGroupStatusIdDatabase(bool favorite, const StatusDAOImplText& statusId,
                                                                     Database& db) {
  if (!statusId || statusId->empty()) return;
  (void)db.executeUpdate("UPDATE group_statuses_v2 SET favorited=? WHERE id=?", {favorite, statusId});
}

std::optional<QZStatusDAO::GroupStatuses> QZStatusDAOImpl::queryGroupStatusesWithGroupIdLimitDatabase(
    const StatusDAOImplText& groupId, unsigned limit, Database& db) {
  // Nullopt is kept for a missing group id; a group without stored statuses gives an empty list.
  if (!groupId) return std::nullopt;
  GroupStatuses out;
  std::vector<QueryInfo> infos;
  auto rs = db.executeQuery(kGroupListColumns, {groupId, limit});
  while (rs && rs->next()) {
    auto st = QZStatus::make<QZGroupStatus>();
    int i = 0;
    infos.push_back(readBlock(*rs, *st, true, i));
    st->extraSourceMask = static_cast<unsigned>(rs->intForColumnIndex(i++));
    st->sendingState = static_cast<unsigned>(rs->intForColumnIndex(i++));
    // Taken from the argument, because the column list for this query has no group_id.
    st->groupId = groupId;
    out.push_back(st);
  }
  if (rs) rs->close();
  for (size_t k = 0; k < out.size(); ++k) _queryStatusPropertiesInfoDatabase(out[k], infos[k], db);
  return out;
}

// Returns a single status despite the plural in the name, or null if the id is missing or has no
// row. Comments on group statuses are completed through it.
std::shared_ptr<QZGroupStatus> QZStatusDAOImpl::queryGroupStatusesWithStatusIdDatabase(const StatusDAOImplText& statusId,
                                                                                       Database& db) {
  if (!statusId) return nullptr;
  auto rs = db.executeQuery(kGroupByIdColumns, {statusId});
  if (!rs || !rs->next()) return nullptr;
  auto st = QZStatus::make<QZGroupStatus>();
  int i = 0;
  auto info = readBlock(*rs, *st, true, i);
  st->extraSourceMask = static_cast<unsigned>(rs->intForColumnIndex(i++));
  st->sendingState = static_cast<unsigned>(rs->intForColumnIndex(i++));
  // The last column, read from the row since just the status id was given.
  st->groupId = textOf(*rs, i++);
  rs->close();
  _queryStatusPropertiesInfoDatabase(st, info, db);
  return st;
}

bool QZStatusDAOImpl::removeGroupStatusWithIdDatabase(const StatusDAOImplText& statusId, Database& db) {
  if (!statusId) return false;
  return db.executeUpdate("DELETE FROM group_statuses_v2 WHERE id=?;", {statusId});
}

bool QZStatusDAOImpl::removeAllGroupStatusesInDatabase(Database& db) {
  return db.executeUpdate("DELETE FROM group_statuses_v2;");
}

// Trims one group and leaves the others alone, which is why the group id appears in both the outer
// and the inner query. Age goes by created_at, while the list query sorts by updated_at.
bool QZStatusDAOImpl::_cleanExpiredGroupStatusesLimitDatabase(const StatusDAOImplText& groupId, unsigned limit, Database& db) {
  return db.executeUpdate(
      "DELETE FROM group_statuses_v2 WHERE group_id=? AND created_at < (SELECT MIN(tmp.created_at) FROM (SELECT "
      "created_at FROM group_statuses_v2 WHERE group_id=? ORDER BY created_at DESC LIMIT ?) AS tmp);",
      {groupId, groupId, limit});
}

// Empties the five status tables one after another. The results are dropped, so a failure in one
// does not keep the others from being cleared. Users, extend statuses, extra messages, pictures
// and attachments belong to other DAOs and are not cleared here.
void QZStatusDAOImpl::removeAllDataFromDatabase(Database& db) {
  (void)removeAllStatusesInDatabase(db);
  (void)removeAllForwardedStatusesInDatabase(db);
  (void)removeAllMentionMeStatusesInDatabase(db);
  (void)removeAllCommentMeStatusesInDatabase(db);
  (void)removeAllGroupStatusesInDatabase(db);
}
