/*
 * Writes application records to the application table and reads the whole table back. Both
 * directions depend on column order: the SELECT list matches the reads in
 * applicationWithResultSet, and the REPLACE list matches the order of the bindings.
 */
#include "dazarur_common/Classes/Database/DAO/Impl/QZApplicationDAOImpl.h"

#include "dazarur_common/Classes/Database/QZDBLog.h"
#include "dazarur_common/Classes/Model/V2/QZApplication.h"

using namespace SQLiteStatement_Extensions;

QZApplicationDAO::Applications QZApplicationDAOImpl::queryAllApplicationsFromDB(Database& db) {
  Applications out;
  // No ORDER BY is given, so callers can't rely on the order of the result. A failed query looks
  // the same as an empty table.
  auto rs = db.executeQuery(
      "SELECT appId, desc, detailDesc, httpUrl, iconUrl, installUrl, key, mobileType, name, networkId, schemeUrl, "
      "tenantId, appVersion, needAuth FROM application");
  while (rs && rs->next()) out.push_back(applicationWithResultSet(*rs));
  return out;
}

std::shared_ptr<QZApplication> QZApplicationDAOImpl::applicationWithResultSet(const ResultSet& rs) {
  auto a = QZApplication::init();
  // The index moves on with each read, so a field added or moved here needs the same change in the
  // SELECT.
  int i = 0;
  a->appId = textAt(rs, i++);
  a->desc = textAt(rs, i++);
  a->detailDesc = textAt(rs, i++);
  a->httpUrl = textAt(rs, i++);
  a->iconUrl = textAt(rs, i++);
  a->installUrl = textAt(rs, i++);
  a->key = textAt(rs, i++);
  a->mobileType = textAt(rs, i++);
  a->name = textAt(rs, i++);
  a->networkId = textAt(rs, i++);
  a->schemeUrl = textAt(rs, i++);
  a->tenantId = textAt(rs, i++);
  a->appVersion = textAt(rs, i++);
  a->needAuth = rs.boolForColumnIndex(i++);
  return a;
}

void QZApplicationDAOImpl::saveApplicationsDatabase(const Applications& applications, Database& db) {
  if (applications.empty()) return;
  auto s = prepare(db,
                   "REPLACE INTO application(appId, desc, detailDesc, httpUrl, iconUrl, installUrl, key, mobileType, "
                   "name, networkId, schemeUrl, tenantId, appVersion, needAuth) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?)");
  for (const auto& a : applications) {
    if (!a) continue;
    int i = 1;
    // The 13 text fields take parameters 1 to 13 in the order of the column list, which leaves 14
    // for needAuth.
    for (const auto* field : {&a->appId, &a->desc, &a->detailDesc, &a->httpUrl, &a->iconUrl, &a->installUrl, &a->key,
                              &a->mobileType, &a->name, &a->networkId, &a->schemeUrl, &a->tenantId, &a->appVersion})
      bindStringAtIndex(s, *field, i++);
    bindBoolAtIndex(s, a->needAuth, i++);
    // A row that fails is logged and skipped, and the rest of the batch is still saved.
    if (!step(s)) QZ_DB_LOG("can not save application with id = " + a->appId.value_or("(null)"));
    resetStatement(s);
  }
  finalizeStatement(s);
}
