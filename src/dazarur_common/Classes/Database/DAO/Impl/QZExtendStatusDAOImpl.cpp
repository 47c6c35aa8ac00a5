/*
 * Writes extend statuses to the extend_statuses table and reads them back by id. A status is
 * stored in two parts: its own fields fill one row, while its pictures go to the composite image
 * source DAO under the same id. The mask column records whether there are pictures, and saving and
 * loading both test it before they call that DAO.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZExtendStatusDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Database/DAO/QZCompositeImageSourceDAO.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"

using namespace SQLiteStatement_Extensions;

namespace {
// An extend status carries pictures only.
constexpr unsigned kPictures = 1;
}

void QZExtendStatusDAOImpl::saveExtendStatusDatabase(const std::shared_ptr<QZExtendStatus>& status, Database& db) {
  if (!status) return;
  auto s = prepare(db,
                   "REPLACE INTO extend_statuses(id, site, content, sender_name, fwd_sender_name, fwd_content, "
                   "created_at, forwarded_at, mask) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
  int i = 1;
  bindStringAtIndex(s, status->statusId, i++);
  bindStringAtIndex(s, status->site, i++);
  bindStringAtIndex(s, status->content, i++);
  bindStringAtIndex(s, status->senderName, i++);
  bindStringAtIndex(s, status->forwardedSenderName, i++);
  bindStringAtIndex(s, status->forwardedContent, i++);
  // A number above 2147483647 is stored as a negative one, and the cast to unsigned in the query
  // turns it back: 3000000000 goes in as -1294967296.
  bindIntAtIndex(s, static_cast<int32_t>(status->createdAt), i++);
  bindIntAtIndex(s, static_cast<int32_t>(status->forwardedAt), i++);
  bindIntAtIndex(s, static_cast<int32_t>(status->extraSourceMask), i++);
  bool ok = step(s);
  // Finalized before the result is tested, so neither way out leaves the statement open.
  finalizeStatement(s);
  if (!ok) {
    QZ_DB_LOG("Can not save extend status with id=" + status->statusId.value_or("(null)"));
    return;
  }
  // Reached after the row has been stored, so a failed row saves no pictures.
  _saveExtendStatusExtraSourceDatabase(status, db);
}

void QZExtendStatusDAOImpl::_saveExtendStatusExtraSourceDatabase(const std::shared_ptr<QZExtendStatus>& status,
                                                                 Database& db) {
  // Tests one bit and not the whole mask: 1 and 3 save pictures, 2 does not.
  if (status->extraSourceMask & kPictures)
    QZDudizDAOManager::globalDudizDAOManager().compositeImageSourceDAO()->saveCompositeImageSourceEntityIdDatabase(
        status->compositeImageSource, status->statusId, db);
}

void QZExtendStatusDAOImpl::_queryExtendStatusExtraSourceDatabase(const std::shared_ptr<QZExtendStatus>& status,
                                                                  Database& db) {
  if (status->extraSourceMask & kPictures)
    status->compositeImageSource =
        QZDudizDAOManager::globalDudizDAOManager().compositeImageSourceDAO()->queryCompositeImageSourceWithEntityIdDatabase(
            status->statusId, db);
}

std::shared_ptr<QZExtendStatus> QZExtendStatusDAOImpl::queryExtendStatusWithIdDatabase(const Text& statusId,
                                                                                       Database& db) {
  if (!statusId) return nullptr;
  auto rs = db.executeQuery(
      "SELECT site, content, sender_name, fwd_sender_name, fwd_content, created_at, forwarded_at, mask FROM "
      "extend_statuses WHERE id = ?;",
      {statusId});
  if (!rs || !rs->next()) return nullptr;
  auto e = QZExtendStatus::init();
  // The id is not selected, so it comes from the argument and column 0 is site.
  e->statusId = statusId;
  e->site = textAt(*rs, 0);
  e->content = textAt(*rs, 1);
  e->senderName = textAt(*rs, 2);
  e->forwardedSenderName = textAt(*rs, 3);
  e->forwardedContent = textAt(*rs, 4);
  e->createdAt = static_cast<unsigned>(rs->intForColumnIndex(5));
  e->forwardedAt = static_cast<unsigned>(rs->intForColumnIndex(6));
  e->extraSourceMask = static_cast<unsigned>(rs->intForColumnIndex(7));
  // Closed first, because the picture lookup runs its own query on the same connection.
  rs->close();
  // Needs statusId and the mask, both set above: the mask decides whether pictures are looked up
  // and the id finds them.
  if (e->extraSourceMask) _queryExtendStatusExtraSourceDatabase(e, db);
  return e;
}

// Deletes the row alone and makes no call to the picture DAO.
bool QZExtendStatusDAOImpl::removeExtendStatusWithIdDatabase(const Text& statusId, Database& db) {
  if (!statusId) return false;
  return db.executeUpdate("DELETE FROM extend_statuses WHERE id=?;", {statusId});
}

bool QZExtendStatusDAOImpl::removeAllExtendStatusesInDatabase(Database& db) {
  return db.executeUpdate("DELETE FROM extend_statuses;");
}
