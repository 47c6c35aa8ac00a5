/*
 * Builds native and web application records in two steps: applyBase fills the shared catalogue
 * fields, then each reader adds the keys of its own kind. When the base reader yields no record,
 * the result is null, so callers must check it.
 */
#include "lorvist_common/net/MFAppDataModel.h"

#include "lorvist_common/net/MFWebAppDataModel.h"

using namespace PUXRecordReading;

namespace {

// The catalogue fields read by the base reader, onto a record of a derived kind.
bool applyBase(const platform::Value& dict, BaseAppDataModel& app) {
  // The base reader creates its own object, so its fields are copied across one by one; a field
  // added to the base record needs a line here too.
  auto base = BaseAppDataModel::initWithDictionary(dict);
  if (!base) return false;
  app.setAppID(base->appID());
  app.setAppClientID(base->appClientID());
  app.setAppName(base->appName());
  app.setAppLogo(base->appLogo());
  app.setAppType(base->appType());
  app.setAppDescribe(base->appDescribe());
  app.setData(base->data());
  return true;
}

}  // namespace

std::shared_ptr<MFAppDataModel> MFAppDataModel::initWithDictionary(const platform::Value& dict) {
  auto app = std::make_shared<MFAppDataModel>();
  if (!applyBase(dict, *app)) return nullptr;
  applyInt(dict, "appStatus", app->appStatus());
  applyText(dict, "appClientSchema", app->appClientSchema());
  applyText(dict, "downloadURL", app->appDldURL());
  applyText(dict, "appClientVersion", app->appVersion());
  return app;
}

// Differs from initWithDictionary in the download key and the description source.
std::shared_ptr<MFAppDataModel> MFAppDataModel::initWithDictionary2(const platform::Value& dict) {
  auto app = std::make_shared<MFAppDataModel>();
  if (!applyBase(dict, *app)) return nullptr;
  applyInt(dict, "appStatus", app->appStatus());
  applyText(dict, "appClientSchema", app->appClientSchema());
  applyText(dict, "appDldURL", app->appDldURL());
  applyText(dict, "appClientVersion", app->appVersion());
  // Must come after applyBase, which sets the description and would otherwise overwrite the note.
  applyText(dict, "appNote", app->appDescribe());
  return app;
}

std::shared_ptr<MFWebAppDataModel> MFWebAppDataModel::initWithDictionary(const platform::Value& dict) {
  auto app = std::make_shared<MFWebAppDataModel>();
  if (!applyBase(dict, *app)) return nullptr;
  applyText(dict, "webURL", app->webURL());
  return app;
}
