/*
 * Records downloads in the downloads table, with their paths, state and byte progress. Saving a
 * single download goes through the batch save, and both queries feed the same row reader, so their
 * column lists must stay in the same order. The state column is spelled downdload_state in each
 * statement, and that spelling has to match the table.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZDownloadDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"

using namespace SQLiteStatement_Extensions;

void QZDownloadDAOImpl::saveDownloadsDatabase(const Downloads& downloads, Database& db) {
  if (downloads.empty()) return;
  auto s = prepare(db,
                   "REPLACE INTO downloads(id, name, entity_id, entity_type, start_at, end_at, url, path, temp_path, "
                   "downdload_state, current_byte, max_byte, mime_type) VALUES( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
  for (const auto& d : downloads) {
    if (!d) continue;
    int i = 1;
    bindStringAtIndex(s, d->downloadId, i++);
    bindStringAtIndex(s, d->name, i++);
    bindStringAtIndex(s, d->entityId, i++);
    bindIntAtIndex(s, d->entityType, i++);
    bindDoubleAtIndex(s, d->startAt, i++);
    bindDoubleAtIndex(s, d->endAt, i++);
    bindStringAtIndex(s, d->url, i++);
    bindStringAtIndex(s, d->path, i++);
    bindStringAtIndex(s, d->tempPath, i++);
    bindIntAtIndex(s, d->downloadState, i++);
    // Byte counts are bound and read as unsigned 64-bit values, since a 32-bit int would overflow
    // for files of 2 GiB and more.
    bindUnsignedLongLongAtIndex(s, d->currentByte, i++);
    bindUnsignedLongLongAtIndex(s, d->maxByte, i++);
    bindStringAtIndex(s, d->mimeType, i++);
    // A failure is logged and the next download is still tried; unlike the message and thread
    // saves there is no rollback flag.
    if (!step(s)) QZ_DB_LOG("Can not save download with id=" + d->downloadId.value_or("(null)"));
    resetStatement(s);
  }
  finalizeStatement(s);
}

void QZDownloadDAOImpl::saveDownloadDatabase(const std::shared_ptr<QZDownload>& download, Database& db) {
  if (download) saveDownloadsDatabase({download}, db);
}

QZDownloadDAO::Downloads QZDownloadDAOImpl::downloadsWithResultSet(ResultSet& rs) {
  Downloads out;
  while (rs.next()) {
    auto d = QZDownload::init();
    d->downloadId = textAt(rs, 0);
    d->name = textAt(rs, 1);
    d->entityId = textAt(rs, 2);
    // A NULL type becomes -1, because reading it as an integer would give 0 and look like a stored
    // type 0.
    d->entityType = rs.columnIndexIsNull(3) ? -1 : rs.intForColumnIndex(3);
    d->startAt = rs.doubleForColumnIndex(4);
    d->endAt = rs.doubleForColumnIndex(5);
    d->url = textAt(rs, 6);
    d->path = textAt(rs, 7);
    d->tempPath = textAt(rs, 8);
    d->downloadState = rs.intForColumnIndex(9);
    d->currentByte = rs.unsignedLongLongIntForColumnIndex(10);
    d->maxByte = rs.unsignedLongLongIntForColumnIndex(11);
    d->mimeType = textAt(rs, 12);
    out.push_back(d);
  }
  return out;
}

// The attachment id is compared with the id column, the same one that holds downloadId on saving.
// A missing id gives nullopt, a failed query an empty list.
std::optional<QZDownloadDAO::Downloads> QZDownloadDAOImpl::queryDownloadsWithAttachmentIdDatabase(
    const Text& attachmentId, Database& db) {
  if (!attachmentId) return std::nullopt;
  auto rs = db.executeQuery(
      "SELECT id, name, entity_id, entity_type, start_at, end_at, url , path, temp_path, downdload_state, "
      "current_byte, max_byte, mime_type FROM downloads WHERE id = ?;",
      {attachmentId});
  if (!rs) return Downloads();
  return downloadsWithResultSet(*rs);
}

// Which state counts as finished is up to the caller: rows are matched on the number passed in and
// returned with the latest end time first.
QZDownloadDAO::Downloads QZDownloadDAOImpl::queryAllFinishedDownloadsDatabase(int state, Database& db) {
  auto rs = db.executeQuery(
      "SELECT id, name, entity_id, entity_type, start_at, end_at, url, path, temp_path, downdload_state, "
      "current_byte, max_byte ,mime_type FROM downloads WHERE downdload_state = ? ORDER BY end_at DESC;",
      {state});
  if (!rs) return {};
  return downloadsWithResultSet(*rs);
}

// Deletes only the database row; the files named by path and temp_path are not touched here.
bool QZDownloadDAOImpl::removeDownloadWithIdDatabase(const Text& downloadId, Database& db) {
  if (!downloadId) return false;
  return db.executeUpdate("DELETE FROM downloads WHERE id = ?;", {downloadId});
}

bool QZDownloadDAOImpl::removeAllDownloadsInDatabase(Database& db) { return db.executeUpdate("DELETE FROM downloads;"); }
