/*
 * Keeps status extra messages in the status_extra_messages table, addressed by their id. A message
 * goes in through one prepared REPLACE with positional bindings and comes back through a SELECT
 * whose column positions are hard-coded in the reader. Both sides depend on the order of the
 * columns in their SQL text, so a new column has to be added to the text and to the matching bind
 * or read at once.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZStatusExtraMessageDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"

using namespace SQLiteStatement_Extensions;

void QZStatusExtraMessageDAOImpl::saveStatusExtraMessageDatabase(const std::shared_ptr<QZStatusExtraMessage>& message,
                                                                 Database& db) {
  // A null message is ignored before any statement is prepared.
  if (!message) return;
  auto s = prepare(db,
                   "REPLACE INTO status_extra_messages(id, application_url, type, reference_id, "
                   "tenant_id,exectors_id,exectors_name,visibility,needFinish_date,content) VALUES(?, ?, ?, ?, ?, ?, "
                   "?, ?, ?,?)");
  // SQLite numbers bind parameters from 1, so id takes 1 and content takes 10; the binds below
  // must stay in the order of the column list.
  int i = 1;
  bindStringAtIndex(s, message->extraId, i++);
  bindStringAtIndex(s, message->applicationURL, i++);
  bindStringAtIndex(s, message->type, i++);
  bindStringAtIndex(s, message->referenceId, i++);
  bindStringAtIndex(s, message->tenantId, i++);
  bindStringAtIndex(s, message->exectorId, i++);
  bindStringAtIndex(s, message->exctorName, i++);
  bindStringAtIndex(s, message->visibility, i++);
  bindDoubleAtIndex(s, message->needFinishDate, i++);
  bindStringAtIndex(s, message->content, i++);
  // A failed write is only logged, and the caller gets no sign of it.
  if (!step(s)) QZ_DB_LOG("Can not save status extra message with id=" + message->extraId.value_or("(null)"));
  finalizeStatement(s);
}

std::shared_ptr<QZStatusExtraMessage> QZStatusExtraMessageDAOImpl::queryStatusExtraMessageWithIdDatabase(
    const Text& extraId, Database& db) {
  if (!extraId) return nullptr;
  auto rs = db.executeQuery(
      "SELECT application_url, type, reference_id, tenant_id,exectors_id,exectors_name,visibility,needFinish_date,"
      "content FROM status_extra_messages WHERE id = ?;",
      {extraId});
  if (!rs || !rs->next()) return nullptr;
  auto m = QZStatusExtraMessage::init();
  // The id is not among the selected columns, so it is copied from the argument and column 0 is
  // application_url.
  m->extraId = extraId;
  m->applicationURL = textAt(*rs, 0);
  m->type = textAt(*rs, 1);
  m->referenceId = textAt(*rs, 2);
  m->tenantId = textAt(*rs, 3);
  m->exectorId = textAt(*rs, 4);
  m->exctorName = textAt(*rs, 5);
  m->visibility = textAt(*rs, 6);
  m->needFinishDate = rs->doubleForColumnIndex(7);
  m->content = textAt(*rs, 8);
  rs->close();
  return m;
}

bool QZStatusExtraMessageDAOImpl::removeStatusExtraMessageWithIdDatabase(const Text& extraId, Database& db) {
  // Without an id nothing is deleted and the answer is false.
  if (!extraId) return false;
  return db.executeUpdate("DELETE FROM status_extra_messages WHERE id=?;", {extraId});
}

bool QZStatusExtraMessageDAOImpl::removeAllStatusExtraMessagesInDatabase(Database& db) {
  return db.executeUpdate("DELETE FROM status_extra_messages;");
}
