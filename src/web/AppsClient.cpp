/*
 * Turns public-account and application-centre actions into a path and a JSON body and hands them
 * to the inherited post calls. The bodies combine the action's arguments with shared state read at
 * the time of the call: the user in PUXConfig, the account and company settings in PUXSetting, and
 * the device identifier. Public-account actions run through postPublic, which first switches the
 * base URL and adds the token header; the others post on the base the object has at that moment.
 * The actions return nothing themselves: the target and action given at creation are handed to the
 * base class.
 */
#include "web/AppsClient.h"

#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/QZAppDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/StringNumbers.h"
#include "platform/core/Saturating.h"

#include <cmath>

using platform::Value;
using AppsClientText = AppsClient::Text;

namespace {

// Absent text becomes "", so a body key built with it is still sent.
std::string t(const AppsClientText& s) { return s.value_or(""); }

// The user is looked up again on every use, so a changed user shows in the next request; with no
// user the helpers built on this give "".
std::shared_ptr<UserDataModel> appsClientUser() { return PUXConfig::sharedConfig()->user(); }
std::string appsClientUserToken() { return appsClientUser() ? t(appsClientUser()->token()) : ""; }
std::string userId() { return appsClientUser() ? t(appsClientUser()->userId()) : ""; }
std::string openId() { return appsClientUser() ? t(appsClientUser()->openId()) : ""; }
std::string userEid() { return appsClientUser() ? t(appsClientUser()->eid()) : ""; }
std::string userName() { return appsClientUser() ? t(appsClientUser()->name()) : ""; }

std::string companyNumber() { return PUXSetting::sharedSetting()->cust3gNo; }
std::string accountName() { return PUXSetting::sharedSetting()->userName; }
std::string deviceId() { return UIDevice_Additions::uniqueDeviceIdentifier(); }

// The decimal text of a flag's integer value: a number (or boolean) as it
// is, a numeric text read as the phone reads it, anything else 0.
std::string integerText(const std::optional<Value>& flag) {
  // Zero stays for an absent or null flag, an array or an object. A true flag gives "1" and 2.9
  // gives "2"; a float beyond the integer range goes through the saturating cast, since a plain
  // cast would be undefined behaviour.
  long long n = 0;
  if (flag) {
    if (flag->is_boolean()) n = flag->get<bool>() ? 1 : 0;
    else if (flag->is_number_integer()) n = flag->get<long long>();
    else if (flag->is_number_float()) n = platform::saturatingCast<long long>(std::trunc(flag->get<double>()));
    else if (flag->is_string()) n = platform::text::intValue(flag->get<std::string>());
  }
  return std::to_string(n);
}

// An argument passed on unchanged; absent or null is the empty text.
Value passed(const std::optional<Value>& v) { return PUXConnect::checkNullOrNil(v); }

bool nonEmpty(const std::optional<std::string>& s) { return s && !s->empty(); }

}  // namespace

std::shared_ptr<AppsClient> AppsClient::initWithTargetAction(std::shared_ptr<void> target, PUXAction action) {
  // The constructor is private, so std::make_shared cannot reach it.
  auto c = std::shared_ptr<AppsClient>(new AppsClient);
  c->setUpTesselWithTargetAction(std::move(target), std::move(action));
  return c;
}

Value AppsClient::wfHeader() { return Value{{"openToken", appsClientUserToken()}}; }

void AppsClient::useImServer() { setBaseUrlString(PUXSetting::sharedSetting()->url()); }

// The base has to be switched before the post, or the path would go out on whatever base was set
// earlier.
void AppsClient::postPublic(const char* path, const std::optional<Value>& body) {
  useImServer();
  postBodyHeader(path, body, wfHeader());
}

void AppsClient::getPublicList() { postPublic(kPublicListPath, std::nullopt); }

void AppsClient::getPublicListWithPublicIds(const std::optional<Value>& ids) {
  postPublic(kPublicListWithIdsPath, Value{{"ids", passed(ids)}});
}

void AppsClient::attentionWithdata(const AppsClientText& publicId, const std::optional<Value>& flag) {
  postPublic(kAttentionPath, Value{{"id", t(publicId)}, {"data", integerText(flag)}});
}

void AppsClient::getPublicAccount(const AppsClientText& publicId) { postPublic(kPublicAccountPath, Value{{"id", t(publicId)}}); }

// Both getApps and getHotApps start from this body; getHotApps adds "type" to its own copy.
Value AppsClient::appsBody() {
  return Value{{"mID", companyNumber()},
               {"appClientId", kAppClientId},
               {"appId", kAppId},
               {"userName", accountName()},
               {"deviceId", deviceId()},
               {"instanceName", PUXConfig::sharedConfig()->instanceName},
               {"platform", "1"}};
}

void AppsClient::getApps() { postBodyHeader(kAppsPath, appsBody(), wfHeader()); }

void AppsClient::getHotApps(const AppsClientText& type) {
  Value body = appsBody();
  body["type"] = t(type);
  postBodyHeader(kHotAppsPath, body, wfHeader());
}

// Same path as getAllApps: "type" alone tells the two requests apart, "1" here and "0" there.
void AppsClient::getRecommendApps() {
  postBody(kRecommendAppsPath,
           Value{{"type", "1"}, {"mID", companyNumber()}, {"userName", accountName()}, {"openid", openId()}});
}

void AppsClient::getAllApps() {
  postBody(kRecommendAppsPath,
           Value{{"type", "0"}, {"mID", companyNumber()}, {"userName", accountName()}, {"openid", openId()}});
}

void AppsClient::getclassApps(const AppsClientText& classId) {
  postBody(kClassAppsPath, Value{{"type", "0"},
                                 {"mID", companyNumber()},
                                 {"userName", accountName()},
                                 {"classifyId", t(classId)},
                                 {"openid", userId()}});
}

void AppsClient::getclass() {
  postBody(kClassPath,
           Value{{"type", kClassPath}, {"mID", companyNumber()}, {"userName", accountName()}, {"classify", "classify"}});
}

// Shares its path with getclassApps, but sends "key" in place of "type" and "classifyId". The
// early return also guarantees that the key holds a value before it is dereferenced.
void AppsClient::searchAppsWithKey(const AppsClientText& key) {
  if (!nonEmpty(key)) return;
  postBody(kClassAppsPath,
           Value{{"mID", companyNumber()}, {"userName", accountName()}, {"key", *key}, {"openid", userId()}});
}

// The record's type picks the id: 1, 3 and 4 use appID, kPidApp uses pid. For these an absent id
// still gives "", so the key is sent empty; only other types give none and leave the key out.
std::optional<std::string> AppsClient::postAppIdsOfApp(const QZAppDataModel& app) {
  switch (app.appType()) {
    case 1:
    case 3:
    case 4:
      return t(app.appID());
    case QZAppDataModel::kPidApp:
      return t(app.pid());
    default:
      return std::nullopt;
  }
}

// The record's type plays no part here. A client id loses its last two digits by integer division,
// so "10234" gives "102" and "57" gives "0"; a non-empty pid then replaces that result. With both
// empty or absent there is none.
std::optional<std::string> AppsClient::deleteAppIdsOfApp(const QZAppDataModel& app) {
  std::optional<std::string> ids;
  if (nonEmpty(app.appClientID())) ids = std::to_string(platform::text::intValue(*app.appClientID()) / 100);
  if (nonEmpty(app.pid())) ids = *app.pid();
  return ids;
}

// A null record, or one without an id, is still posted, with "appIds" left out of the body.
void AppsClient::postOneApp(const std::shared_ptr<QZAppDataModel>& app) {
  Value body{{"personId", userId()}};
  if (app)
    if (auto ids = postAppIdsOfApp(*app)) body["appIds"] = *ids;
  body["deviceId"] = deviceId();
  postBody(kAddAppPath, body);
}

// Uses the path of postOneApp, but passes the caller's value on as "appIds", which stays in the
// body as empty text when absent.
void AppsClient::postAllLocalApps(const std::optional<Value>& appIds) {
  postBody(kAddAppPath, Value{{"personId", userId()}, {"appIds", passed(appIds)}, {"deviceId", deviceId()}});
}

// Mirrors postOneApp, but deleteAppIdsOfApp chooses the id: a type 1 record with both an appID and
// a pid is added by its appID and deleted by its pid.
void AppsClient::deleteOneApp(const std::shared_ptr<QZAppDataModel>& app) {
  Value body{{"personId", userId()}};
  if (app)
    if (auto ids = deleteAppIdsOfApp(*app)) body["appIds"] = *ids;
  body["deviceId"] = deviceId();
  postBody(kDeleteAppPath, body);
}

// Only posts the removal to the server; no locally stored list is read or changed here.
void AppsClient::deleteFromNSUserDefaultWithApps(const std::optional<Value>& appIds) {
  postBody(kDeleteAppPath, Value{{"personId", userId()}, {"appIds", passed(appIds)}, {"deviceId", deviceId()}});
}

// "mID" comes from the user record's eid here, while the other bodies that carry it take the
// company number from the settings.
void AppsClient::queryAppList() {
  postBody(kUserAppListPath, Value{{"personId", userId()}, {"mID", userEid()}, {"openid", openId()}});
}

// "userid" carries the account name from the settings and "username" the name in the user record,
// so the two come from different sources.
void AppsClient::countQueryWithappflag(const AppsClientText& appId, const AppsClientText& appFlag) {
  postBody(kCountQueryPath, Value{{"eid", companyNumber()},
                                  {"eidname", PUXSetting::sharedSetting()->customerName},
                                  {"FAppid", t(appId)},
                                  {"userid", accountName()},
                                  {"username", userName()},
                                  {"appclassify", t(appFlag)}});
}
