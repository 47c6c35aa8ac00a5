/*
 * Stores drafts in the drafts table, one row to a draft, and rebuilds QZDraft objects from it.
 * Saving writes a whole row, while the updates change chosen columns of a row that is already
 * there. The draft queries pass their rows to one shared converter, whose column positions must
 * match the SELECT lists. Asset URLs are archived into image_data, which those queries leave out
 * and a separate method fetches. The sending column splits the drafts into two kinds for counting
 * and listing.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZDraftDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Value.h"

using namespace SQLiteStatement_Extensions;

namespace {

// The two last columns hold each other's values by name: "uploadedImages"
// holds the extra comment-or-forward flag and "do_extra_comment_or_forward"
// the uploaded picture ids. Every statement here keeps that layout.
constexpr const char* kListColumns =
    "SELECT id, type, created_at, content, status_content, comment_on_status_id, comment_on_comment_id,reply_name, "
    "forwarded_id,group_id, group_name, mask,latitude,longitude,address,video_path,sending,uploadedImages,"
    "do_extra_comment_or_forward FROM drafts ";

// Packs the asset URLs into one archived array for image_data. Without URLs there is no archive at
// all, which updateDraftDatabase turns into an SQL null.
std::optional<platform::Data> assetArchive(const QZDraft& draft) {
  if (draft.assetURLs.empty()) return std::nullopt;
  platform::Value list = platform::Value::array();
  for (const auto& url : draft.assetURLs) list.push_back(url);
  return platform::KeyedArchiver::archivedDataWithRootValue(list);
}

// Joins the ids with commas and puts none in front, so a and b give "a,b". No list gives nullopt
// but an empty list gives an empty string, and draftFromRow treats the two differently. An id must
// not hold a comma itself, since it would be read back as two.
std::optional<std::string> uploadedList(QZDraft& draft) {
  auto images = draft.uploadedImages();
  if (!images) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < images->size(); ++i) out += (i ? "," : "") + (*images)[i];
  return out;
}

// `first` is the column of "type": 1 in the by-author list, 2 by id.
std::shared_ptr<QZDraft> draftFromRow(const platform::db::ResultSet& rs, int first) {
  auto d = std::make_shared<QZDraft>();
  auto text = [&](int i) -> std::optional<std::string> {
    if (rs.columnIndexIsNull(i)) return std::nullopt;
    return rs.stringForColumnIndex(i);
  };
  // Marks the object as backed by a row and gives it the row's id, so that a later update or
  // delete by draftId() reaches the same row.
  d->saved = true;
  d->setDraftId(rs.intForColumnIndex(0));
  // One running index walks the columns from type onwards, so these reads must keep the order of
  // both SELECT lists. A column added in the middle shifts everything after it.
  int i = first;
  d->type = static_cast<unsigned>(rs.intForColumnIndex(i++));
  d->creationDate = platform::Date(rs.doubleForColumnIndex(i++));
  d->content = text(i++);
  d->originalStatusContent = text(i++);
  d->commentForStatusId = text(i++);
  d->commentForCommentId = text(i++);
  d->replyScreenName = text(i++);
  d->forwardedStatusId = text(i++);
  d->groupId = text(i++);
  d->groupName = text(i++);
  d->mask = static_cast<unsigned>(rs.intForColumnIndex(i++));
  d->coordinate.latitude = static_cast<float>(rs.doubleForColumnIndex(i++));
  d->coordinate.longitude = static_cast<float>(rs.doubleForColumnIndex(i++));
  d->address = text(i++);
  d->videoPath = text(i++);
  d->sending = rs.intForColumnIndex(i++) != 0;
  d->doExtraCommentOrForward = rs.boolForColumnIndex(i++);
  auto uploaded = text(i++);
  auto images = d->uploadedImages();
  if (images) {
    // A null column empties the list, an empty string leaves it as the new draft made it, and any
    // other text replaces it.
    if (!uploaded) images->clear();
    else if (!uploaded->empty()) {
      images->clear();
      size_t start = 0;
      // For "12,7" the first round finds the comma at 2 and adds "12"; the second starts at 3,
      // finds no comma, adds "7" up to the end and stops.
      while (true) {
        size_t at = uploaded->find(',', start);
        images->push_back(uploaded->substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
      }
    }
  }
  return d;
}

}  // namespace

bool QZDraftDAOImpl::saveDraftDatabase(const std::shared_ptr<QZDraft>& draft, Database& db) {
  if (!draft) return false;
  // The id is the draft's own, unique in the process (see QZDraft), so the
  // REPLACE never overwrites another draft.
  auto s = prepare(db,
                   "REPLACE INTO drafts(id, type, author_id, created_at, content, status_content, "
                   "comment_on_status_id, comment_on_comment_id, reply_name, forwarded_id, group_id, group_name, "
                   "image_data, mask,latitude, longitude, address, video_path, sending, "
                   "uploadedImages,do_extra_comment_or_forward) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ? ,?, ?, ?);");
  auto& d = *draft;
  const int id = d.draftId();
  // The binds follow the column list of the REPLACE one by one, counting from 1 as SQLite does.
  // Moving a line without its column stores values under the wrong names.
  int i = 1;
  bindIntAtIndex(s, id, i++);
  bindIntAtIndex(s, static_cast<int32_t>(d.type), i++);
  bindStringAtIndex(s, d.authorId, i++);
  bindDoubleAtIndex(s, d.creationDate.timeIntervalSince1970(), i++);
  bindStringAtIndex(s, d.content, i++);
  bindStringAtIndex(s, d.originalStatusContent, i++);
  bindStringAtIndex(s, d.commentForStatusId, i++);
  bindStringAtIndex(s, d.commentForCommentId, i++);
  bindStringAtIndex(s, d.replyScreenName, i++);
  bindStringAtIndex(s, d.forwardedStatusId, i++);
  bindStringAtIndex(s, d.groupId, i++);
  bindStringAtIndex(s, d.groupName, i++);
  bindDataAtIndex(s, assetArchive(d), i++);
  // The computed realMask() is stored here and in the update; draftFromRow puts the stored number
  // into mask.
  bindIntAtIndex(s, static_cast<int32_t>(d.realMask()), i++);
  bindFloatAtIndex(s, static_cast<float>(d.coordinate.latitude), i++);
  bindFloatAtIndex(s, static_cast<float>(d.coordinate.longitude), i++);
  bindStringAtIndex(s, d.address, i++);
  bindStringAtIndex(s, d.videoPath, i++);
  bindBoolAtIndex(s, d.isSending(), i++);
  bindBoolAtIndex(s, d.doExtraCommentOrForward, i++);
  bindStringAtIndex(s, uploadedList(d), i++);
  // The result is kept so that the statement can be finalized on success and failure alike before
  // returning.
  const bool saved = step(s);
  if (!saved) QZ_DB_LOG("Can not save draft with id=" + std::to_string(id));
  finalizeStatement(s);
  return saved;
}

// Columns not named in the statement, such as type, author_id, created_at and address, keep what
// saveDraftDatabase wrote. An id without a row changes nothing, because UPDATE does not insert.
bool QZDraftDAOImpl::updateDraftDatabase(const std::shared_ptr<QZDraft>& draft, Database& db) {
  if (!draft) return false;
  auto& d = *draft;
  auto archive = assetArchive(d);
  // Writing null clears an archive stored earlier, so removing the last asset URL takes effect in
  // the row.
  platform::db::SqlValue image = archive ? platform::db::SqlValue(*archive) : platform::db::SqlValue(nullptr);
  return db.executeUpdate(
      "UPDATE drafts SET content=?, status_content=?, image_data=?, mask=?, video_path=?, sending=?, "
      "do_extra_comment_or_forward=? WHERE id=?;",
      {d.content, d.originalStatusContent, image, d.realMask(), d.videoPath, d.isSending(), uploadedList(d),
       d.draftId()});
}

// Pass 0 or 1: the queries by kind compare with exactly these two, whereas draftFromRow takes any
// nonzero value as sending.
bool QZDraftDAOImpl::updateDraftWithIdSendingTypeDatabase(int draftId, unsigned sending, Database& db) {
  return db.executeUpdate("UPDATE drafts SET sending=? WHERE id=?;", {sending, draftId});
}

unsigned QZDraftDAOImpl::queryAllDraftsCountInDatabase(Database& db) {
  return queryCountDatabase("SELECT COUNT(id) FROM drafts;", db);
}

// kKindAll drops the filter and kKindSending looks for sending=1. Any other kind counts the drafts
// with sending=0.
unsigned QZDraftDAOImpl::queryAllDraftsCountWithTypeDatabase(int kind, Database& db) {
  if (kind == kKindAll) return queryAllDraftsCountInDatabase(db);
  int sending = kind == kKindSending ? 1 : 0;
  return static_cast<unsigned>(db.intForQuery("SELECT COUNT(id) FROM drafts WHERE sending=?;", {sending}));
}

// Maps the kind as the count does. The ids come in no promised order, as the query has no ORDER
// BY, and a null result set gives an empty list.
std::vector<int> QZDraftDAOImpl::queryAllDraftIdsWithTypeDatabase(int kind, Database& db) {
  std::shared_ptr<platform::db::ResultSet> rs;
  if (kind == kKindAll) rs = db.executeQuery("SELECT id FROM drafts;");
  else rs = db.executeQuery("SELECT id FROM drafts WHERE sending=?;", {kind == kKindSending ? 1 : 0});
  std::vector<int> ids;
  while (rs && rs->next()) ids.push_back(rs->intForColumnIndex(0));
  return ids;
}

std::optional<QZDraftDAO::Drafts> QZDraftDAOImpl::queryAllDraftsWithAuthorIdDatabase(const Text& authorId,
                                                                                     Database& db) {
  return queryAllDraftsWithAuthorIdTypeDatabase(authorId, kKindAll, db);
}

std::optional<QZDraftDAO::Drafts> QZDraftDAOImpl::queryAllDraftsWithAuthorIdTypeDatabase(const Text& authorId,
                                                                                         int kind, Database& db) {
  // Nullopt stands for a missing author id. An author without drafts gives an empty list instead.
  if (!authorId) return std::nullopt;
  std::shared_ptr<platform::db::ResultSet> rs;
  if (kind == kKindAll)
    rs = db.executeQuery(sqlJoin(kListColumns, "WHERE author_id = ? ORDER BY created_at DESC;"), {authorId});
  else
    rs = db.executeQuery(sqlJoin(kListColumns, "WHERE author_id = ? and sending = ? ORDER BY created_at DESC;"),
                         {authorId, kind == kKindSending ? 1 : 0});
  Drafts out;
  while (rs && rs->next()) {
    auto d = draftFromRow(*rs, 1);
    // The shared column list has no author_id because the query already filters by it, so the
    // argument is used.
    d->authorId = authorId;
    out.push_back(d);
  }
  return out;
}

QZDraftDAO::Drafts QZDraftDAOImpl::queryAllDraftsWithDraftIdDatabase(int draftId, Database& db) {
  Drafts out;
  auto rs = db.executeQuery(
      "SELECT id, author_id,type, created_at, content, status_content, comment_on_status_id, "
      "comment_on_comment_id,reply_name, forwarded_id,group_id, group_name, mask,latitude,longitude,address,"
      "video_path, sending, uploadedImages,do_extra_comment_or_forward FROM drafts WHERE id = ?;",
      {draftId});
  while (rs && rs->next()) {
    auto d = draftFromRow(*rs, 2);
    // The caller gave just a draft id, so this query selects the author as well, at column 1, and
    // null stays nullopt.
    d->authorId = rs->columnIndexIsNull(1) ? std::nullopt : std::optional<std::string>(rs->stringForColumnIndex(1));
    out.push_back(d);
  }
  return out;
}

// Fetches the archive that the draft queries leave out. Nullopt comes back when no row has the id.
std::optional<platform::Data> QZDraftDAOImpl::queryDraftImageDataWithIdDatabase(int draftId, Database& db) {
  auto rs = db.executeQuery("SELECT image_data FROM drafts WHERE id=?;", {draftId});
  std::optional<platform::Data> data;
  if (rs && rs->next()) data = rs->dataForColumnIndex(0);
  // At most one row is read, not the whole result, so the result set is closed by hand before
  // returning.
  if (rs) rs->close();
  return data;
}

bool QZDraftDAOImpl::removeDraftWithIdDatabase(int draftId, Database& db) {
  return db.executeUpdate("DELETE FROM drafts WHERE id=?;", {draftId});
}

bool QZDraftDAOImpl::removeAllDraftsInDatabase(Database& db) { return db.executeUpdate("DELETE FROM drafts;"); }
