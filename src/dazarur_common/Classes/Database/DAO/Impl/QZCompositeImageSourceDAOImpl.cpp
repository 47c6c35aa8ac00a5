/*
 * Keeps the pictures of one entity as rows of the images_source table, one row per picture, tied
 * together by entity_id. Saving writes the pictures of a composite through one prepared statement,
 * and querying gathers the rows back into a new composite. The caller supplies the entity id and
 * the open database, so nothing is remembered between calls; direct messages pass their message id
 * as the entity id.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZCompositeImageSourceDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"

using namespace SQLiteStatement_Extensions;

void QZCompositeImageSourceDAOImpl::saveCompositeImageSourceEntityIdDatabase(
    const std::shared_ptr<QZCompositeImageSource>& source, const Text& entityId, Database& db) {
  // Leaving before prepare means there is no statement to finalize on this path.
  if (!entityId || !source || !source->imageSources() || source->imageSources()->empty()) return;
  auto s = prepare(db,
                   "REPLACE INTO images_source(file_id,entity_id,file_name,file_type,is_upload,thumbnail, middle, "
                   "original, noRawUrl) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const auto& item : *source->imageSources()) {
    if (!item) continue;
    bindStringAtIndex(s, orNull(item->fileId()), 1);
    bindStringAtIndex(s, entityId, 2);
    bindStringAtIndex(s, orNull(item->fileName), 3);
    bindStringAtIndex(s, orNull(item->fileType), 4);
    bindBoolAtIndex(s, item->isUpload, 5);
    bindStringAtIndex(s, orNull(item->thumbnail), 6);
    bindStringAtIndex(s, orNull(item->middle), 7);
    bindStringAtIndex(s, orNull(item->original), 8);
    bindStringAtIndex(s, orNull(item->noRawUrl), 9);
    // A failed row is logged and the loop goes on, so the remaining pictures are still tried.
    if (!step(s)) {
      QZ_DB_LOG("Can not save composite image source with entity id=" + *entityId);
      QZ_DB_LOG("item.filid = " + item->fileId());
      QZ_DB_LOG("item.thumbnail = " + item->thumbnail);
    }
    // SQLite refuses new bindings on a stepped statement until it is reset, so this runs after a
    // failed step too.
    resetStatement(s);
  }
  finalizeStatement(s);
}

std::shared_ptr<QZCompositeImageSource> QZCompositeImageSourceDAOImpl::queryCompositeImageSourceWithEntityIdDatabase(
    const Text& entityId, Database& db) {
  if (!entityId) return nullptr;
  QZCompositeImageSource::Sources items;
  auto rs = db.executeQuery(
      "SELECT file_id, entity_id, file_name,file_type, is_upload, thumbnail, middle, original, noRawUrl FROM "
      "images_source WHERE entity_id=?;",
      {entityId});
  while (rs && rs->next()) {
    auto item = QZImageSource::init();
    // Result columns count from 0 in SELECT order, while the bindings in the save count from 1.
    item->setFileId(stringAt(*rs, 0));
    item->entityId = stringAt(*rs, 1);
    item->fileName = stringAt(*rs, 2);
    item->fileType = stringAt(*rs, 3);
    item->isUpload = rs->boolForColumnIndex(4);
    item->thumbnail = stringAt(*rs, 5);
    item->middle = stringAt(*rs, 6);
    item->original = stringAt(*rs, 7);
    item->noRawUrl = stringAt(*rs, 8);
    items.push_back(item);
  }
  // No rows and a failed query both give null, never an empty composite.
  if (items.empty()) return nullptr;
  return QZCompositeImageSource::initWithImageSources(std::move(items));
}

bool QZCompositeImageSourceDAOImpl::removeCompositeImageSourceWithEntityIdDatabase(const Text& entityId, Database& db) {
  if (!entityId) return false;
  return db.executeUpdate("DELETE FROM images_source WHERE entity_id=?;", {entityId});
}

bool QZCompositeImageSourceDAOImpl::removeCompositeImageSourceInDatabase(Database& db) {
  return db.executeUpdate("DELETE FROM images_source;");
}
