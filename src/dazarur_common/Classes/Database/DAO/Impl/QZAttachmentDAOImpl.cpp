/*
 * Stores attachments under the id of the object they belong to, and finds or deletes them by that
 * id. Saving one attachment goes through the batch save.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZAttachmentDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"

using namespace SQLiteStatement_Extensions;

void QZAttachmentDAOImpl::saveAttachmentsDatabase(const Attachments& attachments, Database& db) {
  if (attachments.empty()) return;
  auto s = prepare(db, "REPLACE INTO attachments(id, object_id, name, content_type, url, file_size) VALUES(?, ?, ?, ?, ?, ?);");
  for (const auto& a : attachments) {
    if (!a) continue;
    // Empty texts are bound as NULL, so an attachment without a value leaves the column unset
    // instead of storing an empty string.
    bindStringAtIndex(s, orNull(a->fileId), 1);
    bindStringAtIndex(s, orNull(a->objectId), 2);
    bindStringAtIndex(s, orNull(a->filename), 3);
    bindStringAtIndex(s, orNull(a->contentType), 4);
    bindStringAtIndex(s, orNull(a->url), 5);
    bindLongLongAtIndex(s, a->fileSize, 6);
    // A failure is logged and the loop goes on to the next attachment.
    if (!step(s)) QZ_DB_LOG("Can not save attachment with id=" + a->fileId);
    resetStatement(s);
  }
  finalizeStatement(s);
}

void QZAttachmentDAOImpl::saveAttachmentDatabase(const std::shared_ptr<QZAttachment>& attachment, Database& db) {
  if (attachment) saveAttachmentsDatabase({attachment}, db);
}

std::optional<QZAttachmentDAO::Attachments> QZAttachmentDAOImpl::queryAttachmentsWithObjectIdDatabase(
    const Text& objectId, Database& db) {
  // No id gives nothing at all, while an id without rows, or a failed query, gives an empty list.
  if (!objectId) return std::nullopt;
  Attachments out;
  auto rs = db.executeQuery("SELECT id, name, content_type, url, file_size FROM attachments WHERE object_id=?;",
                            {objectId});
  while (rs && rs->next()) {
    auto a = QZAttachment::init();
    a->fileId = stringAt(*rs, 0);
    a->filename = stringAt(*rs, 1);
    a->contentType = stringAt(*rs, 2);
    a->url = stringAt(*rs, 3);
    a->fileSize = static_cast<long long>(rs->unsignedLongLongIntForColumnIndex(4));
    // The object id is not among the selected columns; it is known from the condition.
    a->objectId = *objectId;
    out.push_back(a);
  }
  return out;
}

bool QZAttachmentDAOImpl::removeAttachmentsForObjectIdDatabase(const Text& objectId, Database& db) {
  if (!objectId) return false;
  return db.executeUpdate("DELETE FROM attachments WHERE object_id=?;", {objectId});
}
