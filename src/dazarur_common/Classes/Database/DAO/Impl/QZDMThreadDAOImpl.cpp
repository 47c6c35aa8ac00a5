/*
 * Stores the list of direct message threads in dm_threads, where a thread may have a pinned and an
 * unpinned row, told apart by is_Top. Saving writes a batch, records the latest senders through
 * the user DAO and then removes old unpinned threads. The queries share one column list and one
 * row reader, which looks up the latest senders after the rows are read. Pinning and unpinning go
 * through a single routine that copes with both rows being present.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZDMThreadDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

using namespace SQLiteStatement_Extensions;

namespace {
// Stands between the avatar URLs in their single text column, so it must not occur inside a URL.
// Changing it would leave lists already stored unsplittable.
constexpr const char* kThreadDAOImplSeparator = "__qzsp__";
constexpr unsigned kKeptThreads = 20;
// The row reader takes these columns by position, 0 to 13, so the order here and the indexes there
// have to change together.
constexpr const char* kThreadDAOImplColumns =
    "SELECT thread_id, subject, thread_avatar_url, created_at, updated_at, latest_dm_id, latest_dm_text, "
    "latest_dm_sender_id, unread_count, participant_ids, participants_count, participant_urls, public, is_Top FROM "
    "dm_threads ";
}  // namespace

// A missing list is stored as NULL rather than as empty text, and the split below turns NULL back
// into a missing list.
QZDMThreadDAOImpl::Text QZDMThreadDAOImpl::_combineAvatarURLs(const TextList& urls) {
  if (!urls) return std::nullopt;
  return joined(*urls, kThreadDAOImplSeparator);
}

QZDMThreadDAOImpl::TextList QZDMThreadDAOImpl::_splitAvatarURLs(const Text& text) {
  if (!text) return std::nullopt;
  return split(*text, kThreadDAOImplSeparator);
}

// One statement serves the whole batch. The first failing row sets the flag, if one was given, and
// ends the loop; the flag is never reset here, so the caller starts it at false. The cleanup runs
// in either case.
void QZDMThreadDAOImpl::saveDMThreadsDatabaseRollback(const Threads& threads, Database& db, bool* rollback) {
  if (threads.empty()) return;
  auto s = prepare(db,
                   "REPLACE INTO dm_threads(thread_id, subject, thread_avatar_url, created_at, updated_at, "
                   "latest_dm_id, latest_dm_text, latest_dm_sender_id, unread_count, participant_ids, "
                   "participants_count, participant_urls, public, is_Top) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ?)");
  auto& users = *QZDudizDAOManager::globalDudizDAOManager().userDAO();
  for (const auto& t : threads) {
    if (!t) continue;
    int i = 1;
    bindStringAtIndex(s, t->threadId, i++);
    bindStringAtIndex(s, t->subject, i++);
    bindStringAtIndex(s, t->avatarURL, i++);
    bindDoubleAtIndex(s, t->createdAt, i++);
    bindDoubleAtIndex(s, t->updatedAt, i++);
    bindStringAtIndex(s, t->latestDMId, i++);
    bindStringAtIndex(s, t->latestDMText, i++);
    bindStringAtIndex(s, t->latestDMSenderId, i++);
    bindIntAtIndex(s, static_cast<int32_t>(t->unreadCount()), i++);
    bindStringAtIndex(s, t->participantIDs, i++);
    bindIntAtIndex(s, static_cast<int32_t>(t->participantsCount), i++);
    bindStringAtIndex(s, _combineAvatarURLs(t->participantAvatarURLs), i++);
    bindBoolAtIndex(s, t->isPublic, i++);
    bindBoolAtIndex(s, t->isTop, i++);
    if (!step(s)) {
      if (rollback) *rollback = true;
      QZ_DB_LOG("Can not save dm thread with id=" + t->threadId.value_or("(null)"));
      break;
    }
    // Reached only when the thread row was written; the row itself holds just the sender's id.
    users.saveUserDatabase(t->latestSender, db);
    resetStatement(s);
  }
  finalizeStatement(s);
  if (!_cleanExpiredThreadWithLimitDatabase(kKeptThreads, db)) QZ_DB_LOG("can't clean expired threads");
}

// Expects a result set built from the shared column list and reads it to its end.
QZDMThreadDAO::Threads QZDMThreadDAOImpl::_dmThreadsWithResultSetDatabase(ResultSet& rs, Database& db) {
  Threads out;
  while (rs.next()) {
    auto t = QZDMThread::init();
    t->threadId = textAt(rs, 0);
    t->subject = textAt(rs, 1);
    t->avatarURL = textAt(rs, 2);
    t->createdAt = rs.doubleForColumnIndex(3);
    t->updatedAt = rs.doubleForColumnIndex(4);
    t->latestDMId = textAt(rs, 5);
    t->latestDMText = textAt(rs, 6);
    t->latestDMSenderId = textAt(rs, 7);
    t->setUnreadCount(static_cast<unsigned>(rs.intForColumnIndex(8)));
    t->participantIDs = textAt(rs, 9);
    t->participantsCount = static_cast<unsigned>(rs.intForColumnIndex(10));
    t->participantAvatarURLs = _splitAvatarURLs(textAt(rs, 11));
    t->isPublic = rs.boolForColumnIndex(12);
    t->isTop = rs.boolForColumnIndex(13);
    out.push_back(t);
  }
  // Runs after the last row was read, so user lookups do not interleave with stepping through the
  // threads on the same database.
  for (const auto& t : out) t->latestSender = QZUser::userWithIdDatabase(t->latestDMSenderId, db);
  return out;
}

std::shared_ptr<QZDMThread> QZDMThreadDAOImpl::queryDMThreadWithIdDatabase(const Text& threadId, Database& db) {
  if (!threadId) return nullptr;
  // At most the pinned and the unpinned copy; the first row counts.
  auto rs = db.executeQuery(sqlJoin(kThreadDAOImplColumns, "WHERE thread_id = ?"), {threadId});
  if (!rs) return nullptr;
  auto one = _dmThreadsWithResultSetDatabase(*rs, db);
  return one.empty() ? nullptr : one.front();
}

// Covers unpinned threads only, the most recently updated first; pinned ones have their own query
// without a limit. In SQLite a negative limit means no limit.
QZDMThreadDAO::Threads QZDMThreadDAOImpl::queryDMThreadsWithLimitDatabase(int limit, Database& db) {
  auto rs = db.executeQuery(sqlJoin(kThreadDAOImplColumns, "WHERE is_Top=? ORDER BY updated_at DESC LIMIT ?"), {false, limit});
  if (!rs) return {};
  return _dmThreadsWithResultSetDatabase(*rs, db);
}

QZDMThreadDAO::Threads QZDMThreadDAOImpl::queryTopDMThreads_database(Database& db) {
  auto rs = db.executeQuery(sqlJoin(kThreadDAOImplColumns, "WHERE is_Top=? ORDER BY updated_at DESC"), {true});
  if (!rs) return {};
  return _dmThreadsWithResultSetDatabase(*rs, db);
}

// Brings a thread to the wanted pinned state and leaves no row in the opposite one. To pin a
// thread that has both rows, the unpinned one is deleted; if it has only the unpinned row, that
// row is switched instead.
bool QZDMThreadDAOImpl::moveTop(const Text& threadId, bool toTop, Database& db) {
  if (!threadId) return false;
  // A copy already in the wanted state: drop the other one.
  if (_dMThreadExistWithIdIsTopDatabase(threadId, toTop, db))
    return removeDMThreadWithIdIsTopDatabase(threadId, !toTop, db);
  // No row is in the wanted state here, so switching the other one cannot produce a second row
  // with the same id and state.
  return db.executeUpdate("UPDATE dm_threads SET is_Top = ? WHERE thread_id = ?", {toTop, threadId});
}

bool QZDMThreadDAOImpl::setTopDMThreadWithIdDatabase(const Text& threadId, Database& db) {
  return moveTop(threadId, true, db);
}

bool QZDMThreadDAOImpl::cancelTopDMThreadWithIdDatabase(const Text& threadId, Database& db) {
  return moveTop(threadId, false, db);
}

bool QZDMThreadDAOImpl::resetTopStatus_database(Database& db) {
  return db.executeUpdate("UPDATE dm_threads SET is_Top = ? WHERE is_Top = ?", {false, true});
}

// Unpinned rows stay, even for a thread whose pinned row is deleted.
bool QZDMThreadDAOImpl::removeTopDMThreads_database(Database& db) {
  return db.executeUpdate("DELETE FROM dm_threads WHERE is_Top=?", {true});
}

// Takes away the pinned and the unpinned row together, as is_Top is not part of the condition.
bool QZDMThreadDAOImpl::removeDMThreadWithIdDatabase(const Text& threadId, Database& db) {
  if (!threadId) return false;
  return db.executeUpdate("DELETE FROM dm_threads WHERE thread_id=?;", {threadId});
}

bool QZDMThreadDAOImpl::removeAllDMThreadsInDatabase(Database& db) { return db.executeUpdate("DELETE FROM dm_threads;"); }

bool QZDMThreadDAOImpl::removeDMThreadWithIdIsTopDatabase(const Text& threadId, bool isTop, Database& db) {
  if (!threadId) return false;
  return db.executeUpdate("DELETE FROM dm_threads WHERE thread_id=? AND is_Top=?;", {threadId, isTop});
}

bool QZDMThreadDAOImpl::_dMThreadExistWithIdIsTopDatabase(const Text& threadId, bool isTop, Database& db) {
  if (!threadId) return false;
  return db.intForQuery("SELECT count(*) FROM dm_threads WHERE thread_id=? AND is_Top=?;", {threadId, isTop}) > 0;
}

// Deletes unpinned threads older than the newest `limit` ones, sparing those with unsent messages.
// Pinned threads are never deleted but do count towards the limit: with limit 2 and times 90
// (pinned), 80, 70 and 60, the boundary is 80, so 70 and 60 go. Threads tied with the boundary
// stay.
bool QZDMThreadDAOImpl::_cleanExpiredThreadWithLimitDatabase(unsigned limit, Database& db) {
  return db.executeUpdate(
      "DELETE FROM dm_threads WHERE is_Top =? AND thread_id NOT IN (SELECT thread_id FROM unsend_messages) AND "
      "updated_at < (SELECT MIN(tmp.updated_at) FROM (SELECT updated_at FROM dm_threads ORDER BY updated_at DESC "
      "LIMIT ?) AS tmp);",
      {false, limit});
}
