/*
 * Posts requests to the cloud server and decides which address they go to. Setup takes a stored
 * host preference first, then the base cached for the process, then the host named in the bundle's
 * info dictionary. The request methods pack their arguments as strings and post them; the outcome
 * passes through performWithErrorCodeObjcet, which may fill the cache, on its way to the target
 * given at setup. A client gets its base at setup, so a later change of the cache reaches only
 * clients made afterwards.
 */
#include "lorvist_common/net/TesselClient.h"

#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Bundle.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"

#include <cctype>

using platform::Value;
using TesselClientText = TesselClient::Text;

namespace {

// The cloud base kept for the process; read and written on the main thread only.
std::optional<std::string>& cachedBase() {
  static std::optional<std::string> base;
  return base;
}
// The constant exists only so that its initialiser runs at start-up and registers the reset; with
// it, one test's cached base does not leak into the next.
[[maybe_unused]] const bool tesselClientRegistered = [] {
  platform::testing::registerSingletonReset("TesselClient.cloudBase", [] { cachedBase().reset(); });
  return true;
}();

bool startsWithNoCase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// An absent argument is sent as an empty string, so its key is still in the body.
std::string tesselClientT(const TesselClientText& s) { return s.value_or(""); }

bool networkReachable() {
  return platform::net::Reachability::reachabilityForInternetConnection()->isReachable();
}

}  // namespace

std::shared_ptr<TesselClient> TesselClient::initWithTargetAction(std::shared_ptr<void> target, PUXAction action) {
  auto c = std::shared_ptr<TesselClient>(new TesselClient);
  c->setUpTesselWithTargetAction(std::move(target), std::move(action));
  return c;
}

void TesselClient::setUpTesselWithTargetAction(std::shared_ptr<void> target, PUXAction action) {
  setUpWithTargetActionConnectionFlags(std::move(target), std::move(action), {1, 0, 0, 0, false});
  auto ip = platform::UserDefaults::standardUserDefaults()->stringForKey(kPreferenceIPKey);
  // A stored host replaces the cached base for the whole process. An empty or missing one changes
  // nothing, so a base cached earlier stays in use after the preference is removed.
  if (ip && !ip->empty()) cachedBase() = baseForHost(*ip);
  // The built-in address is used here without being cached; that waits for
  // performWithErrorCodeObjcet.
  setBaseUrlString(cachedBase().value_or(builtInBaseUrl()));
}

std::string TesselClient::baseForHost(const std::string& host) {
  std::string base = host;
  if (!startsWithNoCase(base, "http://") && !startsWithNoCase(base, "https://")) base = "http://" + base;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + kBasePath;
}

// Gives an empty string when the key is missing or its value is not a string.
std::string TesselClient::cloudAuthDefaultHost() {
  const Value* v = platform::find(platform::Bundle::mainBundle()->infoDictionary(), kCloudAuthDefaultHostInfoKey);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::string TesselClient::builtInBaseUrl() { return baseForHost(cloudAuthDefaultHost()); }

std::string TesselClient::tesseloBaseUrl() { return cachedBase().value_or(builtInBaseUrl()); }

// NO until a base is cached. The comparison is by text, so a stored host that works out to the
// built-in address also counts.
bool TesselClient::connectedByDomain() { return cachedBase() && *cachedBase() == builtInBaseUrl(); }

// Reachability is asked at the time of this call, not when the error arose, so the answer for one
// error can change.
bool TesselClient::connectedHostError() const { return (errorCode() == 1 || errorCode() == 2) && networkReachable(); }

void TesselClient::performWithErrorCodeObjcet(int code, const PUXConnectResult& result) {
  // Done before the base class takes over, so a target that makes a new client or asks
  // connectedByDomain in its callback already sees the base. An existing base, such as one from a
  // stored host, is not overwritten. The code is not looked at: an error fills the cache too when
  // the network is reachable.
  if (!cachedBase() && networkReachable()) cachedBase() = builtInBaseUrl();
  PUXConnect::performWithErrorCodeObjcet(code, result);
}

// No header is handed on. Calls that name no time-out get the default from the declaration.
void TesselClient::send(const std::string& path, const Value& body, double timeout) {
  postBodyHeaderTimeout(path, body, std::nullopt, timeout);
}

void TesselClient::authWithCust3gNoUserName(const TesselClientText& cust3gNo, const TesselClientText& userName) {
  send("/auth.action", {{"cust3gNo", tesselClientT(cust3gNo)}, {"userName", tesselClientT(userName)},
                        {"deviceId", UIDevice_Additions::uniqueDeviceIdentifier()}});
}

// The customer number travels as "mID" here, not as "cust3gNo" as in most neighbouring requests.
// QZParamFetchManager reads the answer's "params".
void TesselClient::getAppParamsWithCust3gNo(const TesselClientText& cust3gNo) {
  send("/appParamsJX.action", {{"mID", tesselClientT(cust3gNo)}, {"deviceId", UIDevice_Additions::uniqueDeviceIdentifier()}});
}

void TesselClient::instructionsWithCust3gNoUserName(const TesselClientText& cust3gNo, const TesselClientText& userName) {
  send("/instructions.action", {{"cust3gNo", tesselClientT(cust3gNo)}, {"deviceId", UIDevice_Additions::uniqueDeviceIdentifier()},
                                {"userName", tesselClientT(userName)}});
}

void TesselClient::checkVersion() { post("/checkVersion.action"); }

void TesselClient::customerSearchWithWord(const TesselClientText& word) { send("/customerSearch.action", {{"word", tesselClientT(word)}}); }

void TesselClient::signtosWithCust3gNoUserName(const TesselClientText& cust3gNo, const TesselClientText& userName) {
  send("/signtos.action", {{"cust3gNo", tesselClientT(cust3gNo)}, {"userName", tesselClientT(userName)}});
}

void TesselClient::customerLogoDownloadWithCust3gNoLastUpdateTime(const TesselClientText& cust3gNo, const TesselClientText& lastUpdateTime) {
  send("/customerLogoDownload.action", {{"cust3gNo", tesselClientT(cust3gNo)}, {"lastUpdateTime", tesselClientT(lastUpdateTime)}});
}

void TesselClient::customerPublicKeyWithCust3gNo(const TesselClientText& cust3gNo) {
  send("/customerPublicKey.action", {{"cust3gNo", tesselClientT(cust3gNo)}});
}

void TesselClient::demoAccount() { post("/demoAccount.action"); }

void TesselClient::appInfo() { post("/appInfo.action"); }

// The numbers go out as decimal text and unchecked: type 1, begin 0, count 20 become "1", "0" and
// "20", and a negative value would be sent as it is.
void TesselClient::appRecommendationsWithTypeBeginCount(int type, int begin, int count) {
  send("/appRecommendations.action",
       {{"type", std::to_string(type)}, {"begin", std::to_string(begin)}, {"count", std::to_string(count)}});
}

// The server's keys differ from the argument names: cust3g goes as "mID" and searchKey as "key".
void TesselClient::appRecommendWithTypeCust3gUserNameSearchKey(int type, const TesselClientText& cust3g, const TesselClientText& userName,
                                                              const TesselClientText& searchKey) {
  send("/appRecommendJX.action",
       {{"type", std::to_string(type)}, {"mID", tesselClientT(cust3g)}, {"userName", tesselClientT(userName)}, {"key", tesselClientT(searchKey)}});
}

void TesselClient::appDefaultCust3gUserName(const TesselClientText& cust3g, const TesselClientText& userName) {
  send("/appTabJX2.action", {{"mID", tesselClientT(cust3g)}, {"userName", tesselClientT(userName)}});
}

// The one request here that sets its own time-out instead of taking the default of send.
void TesselClient::evaluationswithCust3gNoUserName(const TesselClientText& cust3gNo, const TesselClientText& userName) {
  send("/checkSurvey.action",
       {{"cust3gNo", tesselClientT(cust3gNo)}, {"userName", tesselClientT(userName)}, {"deviceId", UIDevice_Additions::uniqueDeviceIdentifier()}},
       kSurveyTimeout);
}

void TesselClient::registerWithCustNamePhoneName(const TesselClientText& custName, const TesselClientText& phone, const TesselClientText& name) {
  send("/register.action", {{"custName", tesselClientT(custName)}, {"phone", tesselClientT(phone)}, {"name", tesselClientT(name)}});
}

void TesselClient::getLightAppURLWithMidAppidOpenTokenUrlParam(const TesselClientText& mid, const TesselClientText& appid, const TesselClientText& openToken,
                                                              const TesselClientText& urlParam) {
  send("/getLightAppURL.action",
       {{"mid", tesselClientT(mid)}, {"appid", tesselClientT(appid)}, {"openToken", tesselClientT(openToken)}, {"urlParam", tesselClientT(urlParam)}});
}

void TesselClient::appopenToken(const TesselClientText& token) {
  send("/appOpenToken.action", {{"deviceId", UIDevice_Additions::uniqueDeviceIdentifier()},
                                {"deviceType", "iphone"},
                                {"salt", tesselClientT(token)},
                                {"openId", tesselClientT(token)}});
}

// Builds one push message whose fields change with updateFlag. Both forms share the group, creator
// and token; the flag decides whose id goes in "userid" and under which key the groupName argument
// travels.
void TesselClient::AddGroupWithGroupIdEidCreatidGroupnameUpdatFlagAddid(const TesselClientText& groupId, const TesselClientText& eid,
                                                                       const TesselClientText& creatorId, const TesselClientText& groupName,
                                                                       const TesselClientText& updateFlag, const TesselClientText& addId) {
  auto user = PUXConfig::sharedConfig()->user();
  // Reads one optional text of the signed-in user through a pointer to its getter; with no user or
  // no value it gives an empty string, so the keys stay in the body.
  auto field = [&](const std::optional<std::string>& (UserDataModel::*get)() const) {
    return user ? tesselClientT((*user.*get)()) : std::string();
  };
  Value body = {{"groupid", tesselClientT(groupId)},
                {"eid", tesselClientT(eid)},
                {"creatorid", tesselClientT(creatorId)},
                {"updateFlag", tesselClientT(updateFlag)},
                {"userloginname", PUXSetting::sharedSetting()->userName},
                // The token below authenticates the user: the account password is not sent.
                {"userloginpassword", ""},
                {"openToken", field(&UserDataModel::token)}};
  // The comparison is exact, so "s" or an absent flag takes the other branch. With "S" and the
  // name "Team", the body has "groupName" "Team" and the signed-in user's id and name, and addId
  // is not used.
  if (tesselClientT(updateFlag) == "S") {
    body["userid"] = field(&UserDataModel::userId);
    body["groupName"] = tesselClientT(groupName);
    body["userName"] = field(&UserDataModel::name);
  } else {
    // Here "userid" is the addId argument rather than the signed-in user, and the groupName
    // argument goes out as "uuid"; no user name is sent.
    body["userid"] = tesselClientT(addId);
    body["uuid"] = tesselClientT(groupName);
  }
  send("/aPPPushMessage.action", body);
}
