// The personal applications of the IM store.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXDataBaseDaoRows.h"
#include "lorvist/Utils/JXDatabaseTableManager.h"
#include "lorvist_common/net/MFAppDataModel.h"
#include "lorvist_common/net/MFWebAppDataModel.h"
#include "lorvist_common/net/QZAppDataModel.h"

using platform::db::Arguments;
using platform::db::Database;
using platform::db::SqlValue;
using DataBaseDaoAppsTM = JXDatabaseTableManager;
using JXDataBaseDaoRows::optionalText;

namespace {

// Keeps applications as rows of one table and gives them back as keyed values or as models. A
// dictionary becomes a native or web model by its type, the model becomes a row of values, and
// insertAppRow swaps that row in by a delete and an insert in one transaction. The two full reads
// select whole rows and go by column position, so the table's column order is part of the
// contract. Reads and deletes run through plain, and a reader empties its result when plain
// reports failure.
constexpr int kWebApp = 2;

// Types 1, 3 and 4 go through the native model and the seven-column insert. Type 2 has its own
// model and insert, and the dictionary path refuses other numbers.
bool isNativeType(int type) { return type == 1 || type == 3 || type == 4; }

// The row's keys, in the table's column order.
constexpr const char* kAppKeys[] = {"appClientId", "appType", "appName", "appLogo", "appClientSchema", "webURL",
                                    "downloadURL"};

}  // namespace

// The row must fit the chosen insert value for value: six values when web is true, seven
// otherwise. The client id has to come first, because the delete binds row.front().
bool JXDataBaseDao::insertAppRow(const Arguments& row, bool web) {
  Context ctx = context();
  const std::string& name = ctx.table(DataBaseDaoAppsTM::kApplication);
  std::string insert = web ? "INSERT INTO " + name +
                                 " (appClientId, appType, appName, appLogo, appWebURL, appDldURL) VALUES (?,?,?,?,?,?);"
                           : "INSERT INTO " + name +
                                 " (appClientId, appType, appName, appLogo, appClientSchema, appWebURL, appDldURL) "
                                 "VALUES (?,?,?,?,?,?,?);";
  // The old row goes only when the new one comes in.
  return transaction(ctx, [&](Database& db) {
    return db.executeUpdate("DELETE FROM " + name + " WHERE appClientId = ?;", {row.front()}) && db.executeUpdate(insert, row);
  });
}

// The argument picks the model, not the dictionary's own type: 3 builds a native model, 2 a web
// one, and 5 returns false with nothing written.
bool JXDataBaseDao::insertPersonalAppWithAppType(const platform::Value& app, int appType) {
  if (!app.is_object()) return false;
  if (isNativeType(appType)) return insertPersonalApp2WithAppType(MFAppDataModel::initWithDictionary(app), appType);
  if (appType == kWebApp) return insertPersonalApp2WithAppType(MFWebAppDataModel::initWithDictionary(app), appType);
  return false;
}

// The model's class and the argument have to agree. A native model passed with appType 2 matches
// neither cast and gives false.
bool JXDataBaseDao::insertPersonalApp2WithAppType(const std::shared_ptr<BaseAppDataModel>& app, int appType) {
  if (!app) return false;
  // The type column keeps the record's own type, not the argument.
  if (auto native = std::dynamic_pointer_cast<MFAppDataModel>(app); native && isNativeType(appType))
    return insertAppRow({native->appClientID(), std::to_string(native->appType()), native->appName(), native->appLogo(),
                             native->appClientSchema(), std::string(), native->appDldURL()},
                        false);
  if (auto web = std::dynamic_pointer_cast<MFWebAppDataModel>(app); web && appType == kWebApp)
    return insertAppRow({web->appClientID(), std::to_string(web->appType()), web->appName(), web->appLogo(),
                             web->webURL(), std::string()},
                        true);
  return false;
}

// Uses the seven-column insert whatever the type, so the client schema is stored too. A missing
// web URL is written as an empty string.
bool JXDataBaseDao::insertPersonalAppDataModel(const std::shared_ptr<QZAppDataModel>& app) {
  if (!app) return false;
  // A pid app is stored under its pid in the appClientId column; queryPersonalAppList turns this
  // around when it reads.
  const auto& key = app->appType() == QZAppDataModel::kPidApp ? app->pid() : app->appClientID();
  return insertAppRow({key, std::to_string(app->appType()), app->appName(), app->appLogo(), app->appClientSchema(),
                           app->webURL().value_or(""), app->downloadURL()},
                      false);
}

// Rows of type 3 stay, and so does a row whose type is null, since a comparison with null is not
// true in SQL.
bool JXDataBaseDao::deleteAllPersonApps() {
  Context ctx = context();
  bool ok = false;
  bool ran = plain(ctx, [&](Database& db) { ok = db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoAppsTM::kApplication) + " where appType !=3"); });
  return ran && ok;
}

// Matches the appClientId column, so a pid app is removed by passing its pid.
bool JXDataBaseDao::deletePersonalApp(const std::string& appClientId) {
  if (appClientId.empty()) return false;
  Context ctx = context();
  bool ok = false;
  bool ran = plain(ctx, [&](Database& db) {
    ok = db.executeUpdate("DELETE FROM " + ctx.table(DataBaseDaoAppsTM::kApplication) + " WHERE appClientId = ?;", {appClientId});
  });
  return ran && ok;
}

// Gives the key column as stored, pids included. The select has no ORDER BY, so callers can't rely
// on the order.
std::vector<std::string> JXDataBaseDao::queryPersonalAppsID() {
  std::vector<std::string> ids;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT appClientId FROM " + ctx.table(DataBaseDaoAppsTM::kApplication) + ";");
    while (rs && rs->next()) ids.push_back(rs->stringForColumnIndex(0));
  });
  if (!ran) ids.clear();
  return ids;
}

std::vector<platform::Value> JXDataBaseDao::queryPersonalApps() {
  std::vector<platform::Value> apps;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT * FROM " + ctx.table(DataBaseDaoAppsTM::kApplication) + ";");
    while (rs && rs->next()) {
      platform::Value app = platform::Value::object();
      // Stops at seven columns or at the table's last one, whichever comes first, so kAppKeys is
      // never read past its end. An eighth column is not reported here.
      for (int i = 0; i < 7 && i < rs->columnCount(); ++i) {
        // Every key but the logo only when the column holds a value.
        if (auto value = optionalText(*rs, i)) app[kAppKeys[i]] = *value;
        else if (i == 3) app[kAppKeys[i]] = "";
      }
      apps.push_back(std::move(app));
    }
  });
  if (!ran) apps.clear();
  return apps;
}

std::vector<std::shared_ptr<QZAppDataModel>> JXDataBaseDao::queryPersonalAppList() {
  std::vector<std::shared_ptr<QZAppDataModel>> apps;
  Context ctx = context();
  bool ran = plain(ctx, [&](Database& db) {
    auto rs = db.executeQuery("SELECT * FROM " + ctx.table(DataBaseDaoAppsTM::kApplication) + ";");
    while (rs && rs->next()) {
      auto app = QZAppDataModel::init();
      // The type has to be set first: the next step reads it back to decide whether column 0 is a
      // pid or a client id.
      app->setAppType(rs->intForColumnIndex(1));
      if (app->appType() == QZAppDataModel::kPidApp) app->setPid(optionalText(*rs, 0));
      else app->setAppClientID(optionalText(*rs, 0));
      app->setAppName(optionalText(*rs, 2));
      app->setAppLogo(optionalText(*rs, 3));
      app->setAppClientSchema(optionalText(*rs, 4));
      app->setWebURL(optionalText(*rs, 5));
      app->setDownloadURL(optionalText(*rs, 6));
      // A filled eighth column wins over the pid taken from column 0: with "A" in column 0 and "B"
      // in column 7, a pid app ends up with "B".
      if (rs->columnCount() > 7 && !rs->columnIndexIsNull(7)) app->setPid(rs->stringForColumnIndex(7));
      apps.push_back(std::move(app));
    }
  });
  if (!ran) apps.clear();
  return apps;
}
