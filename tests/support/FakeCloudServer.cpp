/*
 * Answers a client's cloud sign-in traffic from one in-memory data set: finding the company,
 * authenticating a person and handing out the IM server's address. The constructor routes each
 * listed action to handle(), and the setters change what later answers hold. One mutex guards the
 * data, addresses, waiting instructions, forced failures and callback, so a test may call the
 * setters while requests arrive. handle() narrows as it goes: forced failures first, then actions
 * that need no company number, then those that need it, and last those that also need a known
 * person.
 */
#include "support/FakeCloudServer.h"

#include "platform/core/Data.h"
#include "support/FakeImServer.h"

namespace platform::testing {
namespace {

using FakeCloudServerRequest = FakeServer::Request;
using FakeCloudServerResponse = FakeServer::Response;

// Reads a field leniently: a missing key or a null gives "", and a value that is not a string goes
// through textOf, so an id sent as a number can still be compared as text.
std::string textAt(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  if (!v || v->is_null()) return "";
  return v->is_string() ? v->get<std::string>() : textOf(*v);
}

// Success and refusal carry the same four keys and set no HTTP status of their own, so a client
// tells them apart by "success" and "errorCode".
FakeCloudServerResponse fakeCloudServerEnvelope(const Value& data) {
  return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
}
// handle() uses code 1 for something unknown (company, user, application, request) and 2 for a
// token that matches no person.
FakeCloudServerResponse fakeCloudServerRefusal(const std::string& message, int code, const Value& data = nullptr) {
  return FakeServer::json({{"success", false}, {"error", message}, {"errorCode", code}, {"data", data}});
}

// An action must be listed here to get a route; a branch in handle() alone is not reached. One
// listed without a branch of its own falls through to the authentication answer at the end of
// handle().
const char* const kFakeCloudServerActions[] = {
    "/auth.action", "/appParamsJX.action", "/instructions.action", "/checkVersion.action", "/customerSearch.action",
    "/signtos.action", "/customerLogoDownload.action", "/customerPublicKey.action", "/demoAccount.action",
    "/appInfo.action", "/appRecommendations.action", "/appRecommendJX.action", "/appTabJX2.action",
    "/checkSurvey.action", "/register.action", "/getLightAppURL.action", "/appOpenToken.action",
    "/aPPPushMessage.action"};

}  // namespace

FakeCloudServer::FakeCloudServer() : FakeCloudServer(FakeImServer::defaultDataSet()) {}

// The open-system API is given the same server_, which is why both answer on one host and port.
// handle() reads the "company", "persons" and "cloud" keys without checking for them, so
// cloudDataOf has to supply them.
FakeCloudServer::FakeCloudServer(const Value& dataSet)
    : openSystem_(server_, dataSet), data_(FakeOpenSystemServer::cloudDataOf(dataSet)) {
  for (const char* action : kFakeCloudServerActions) {
    // The handler outlives this loop, so it captures its own string copy of the action.
    std::string a = action;
    server_.on("POST", kBasePath + a, [this, a](const FakeCloudServerRequest& r) { return handle(a, r); });
  }
}

std::string FakeCloudServer::host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

void FakeCloudServer::setImServerURL(std::string url) {
  std::lock_guard lock(mutex_);
  imServerURL_ = std::move(url);
}

void FakeCloudServer::setWebBaseURL(std::string url) {
  std::lock_guard lock(mutex_);
  webBaseURL_ = std::move(url);
}

// Replaces a list still waiting for that user. The key is the data set's userName, not the phone
// number: handle() first resolves either to the person and then looks here by userName.
void FakeCloudServer::setInstructionsForUser(const std::string& userName, const Value& list) {
  std::lock_guard lock(mutex_);
  instructions_[userName] = list;
}

// The time decides who receives the logo: a client that already sends this same time gets an empty
// logo, so new bytes need a new time to be fetched.
void FakeCloudServer::setLogo(const std::string& bytes, const std::string& lastUpdateTime) {
  std::lock_guard lock(mutex_);
  data_["cloud"]["logo"] = Data::fromString(bytes).base64();
  data_["cloud"]["logoTime"] = lastUpdateTime;
}

// The refusal lasts for every request to the action until status 0 lifts it. The name is compared
// whole, with its leading slash.
void FakeCloudServer::failAction(const std::string& action, int status) {
  std::lock_guard lock(mutex_);
  if (status == 0) failures_.erase(action);
  else failures_[action] = status;
}

// handle() calls this function while holding mutex_, which is not recursive, so the function must
// not call this object's setters or companyParams().
void FakeCloudServer::setJoinRequestAnswer(
    std::function<bool(const std::string& groupId, const std::string& personId, bool accepted)> answer) {
  std::lock_guard lock(mutex_);
  joinAnswer_ = std::move(answer);
}

Value FakeCloudServer::companyParams() const {
  std::lock_guard lock(mutex_);
  return data_["cloud"]["params"];
}

FakeCloudServerResponse FakeCloudServer::handle(const std::string& action, const FakeCloudServerRequest& r) {
  std::lock_guard lock(mutex_);
  // Comes before the body is looked at, so a forced failure applies whatever the request holds.
  if (auto it = failures_.find(action); it != failures_.end()) return FakeServer::text("refused", it->second);
  auto body = r.json();
  // A missing body or one that is not an object becomes an empty object: every field then reads as
  // "" and the request ends in an ordinary answer or refusal.
  Value p = body && body->is_object() ? *body : Value::object();
  const Value& company = data_["company"];
  const Value& cloud = data_["cloud"];
  const std::string eid = company["eid"].get<std::string>();
  // The pointer leads into data_ and holds only while the lock does. An empty name is excluded, as
  // it would match a person whose phone is stored as "".
  auto personNamed = [&](const std::string& userName) -> const Value* {
    for (const Value& person : data_["persons"])
      // A phone sign-in names the person by the number.
      if (!userName.empty() && (person["userName"] == userName || person["defaultPhone"] == userName)) return &person;
    return nullptr;
  };
  // The company number comes as "cust3gNo" or, in the catalogue actions, "mID".
  std::string number = find(p, "cust3gNo") ? textAt(p, "cust3gNo") : textAt(p, "mID");

  if (action == "/checkVersion.action")
    return fakeCloudServerEnvelope({{"updateFlag", 0}, {"newVersion", "4.4.4"}, {"iosURL", ""}, {"message", ""}, {"updateNote", ""}});
  if (action == "/customerSearch.action") {
    std::string word = textAt(p, "word");
    Value found = Value::array();
    // Part of the name is enough, but the number must match whole. The empty word is ruled out
    // first because find("") succeeds on any string.
    if (!word.empty() && (company["name"].get<std::string>().find(word) != std::string::npos || eid == word))
      found.push_back({{"cust3gNo", eid}, {"customerName", company["name"]}});
    return fakeCloudServerEnvelope(found);
  }
  if (action == "/demoAccount.action") {
    const Value& first = data_["persons"].empty() ? Value::object() : data_["persons"][0];
    return fakeCloudServerEnvelope({{"cust3gNo", eid}, {"userName", textAt(first, "userName")}, {"password", cloud["password"]}});
  }
  if (action == "/appInfo.action" || action == "/register.action" || action == "/checkSurvey.action" ||
      action == "/signtos.action")
    return fakeCloudServerEnvelope(Value::object());
  if (action == "/appRecommendations.action" || action == "/appRecommendJX.action" || action == "/appTabJX2.action")
    return fakeCloudServerEnvelope({{"list", Value::array()}, {"count", 0}});
  if (action == "/customerPublicKey.action") return fakeCloudServerEnvelope({{"publicKey", ""}});
  if (action == "/getLightAppURL.action" && !webBaseURL_.empty()) {
    // Only the applications of the company; the given address parameter rides along.
    const std::string appid = textAt(p, "appid"), param = textAt(p, "urlParam");
    // Limiting the id to these characters keeps it a single path segment: "a/b" is refused, while
    // "app-1" with parameter "x=1" gives "<base>/lightapp/app-1.html?x=1".
    if (appid.empty() || appid.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz-_") != std::string::npos)
      return fakeCloudServerRefusal("应用不存在", 1);
    return fakeCloudServerEnvelope({{"url", webBaseURL_ + "/lightapp/" + appid + ".html" + (param.empty() ? "" : "?" + param)}});
  }
  if (action == "/getLightAppURL.action")
    return fakeCloudServerEnvelope({{"url", "http://127.0.0.1/lightapp/" + textAt(p, "appid") + "?" + textAt(p, "urlParam")}});
  if (action == "/appOpenToken.action") return fakeCloudServerEnvelope({{"openToken", "app-" + textAt(p, "openId")}});
  if (action == "/aPPPushMessage.action") {
    for (const Value& person : data_["persons"])
      if (!textAt(p, "openToken").empty() && person["token"] == textAt(p, "openToken")) {
        // Only "Y" counts as accepting; any other flag reaches the function as false. The
        // function's own false means the request is unknown, not that the person was turned down.
        if (joinAnswer_ && !joinAnswer_(textAt(p, "groupid"), textAt(p, "userid"), textAt(p, "updateFlag") == "Y"))
          return fakeCloudServerRefusal("申请不存在", 1);
        return fakeCloudServerEnvelope(Value::object());
      }
    return fakeCloudServerRefusal("登录已失效，请重新登录", 2);
  }

  // The rest belong to one company.
  if (number != eid) return fakeCloudServerRefusal("企业不存在", 1);
  // Parameters and logo need just the company number, so both are answered before a person is
  // looked up.
  if (action == "/appParamsJX.action") return fakeCloudServerEnvelope({{"params", cloud["params"]}});
  if (action == "/customerLogoDownload.action") {
    bool current = textAt(p, "lastUpdateTime") == cloud["logoTime"].get<std::string>();
    return fakeCloudServerEnvelope({{"logo", current ? "" : cloud["logo"].get<std::string>()}, {"lastUpdateTime", cloud["logoTime"]}});
  }
  const Value* person = personNamed(textAt(p, "userName"));
  if (!person) return fakeCloudServerRefusal("用户不存在", 1);
  if (action == "/instructions.action") {
    auto it = instructions_.find((*person)["userName"].get<std::string>());
    if (it == instructions_.end()) return fakeCloudServerEnvelope({{"desc", ""}, {"instructions", Value::array()}});
    // Copied before the erase, which destroys the stored list. The next ask finds no entry and
    // gets the empty answer above.
    Value list = it->second;
    instructions_.erase(it);
    return fakeCloudServerEnvelope(list);
  }
  // "/auth.action"
  return fakeCloudServerEnvelope({{"welcome", cloud["welcome"]},
                   {"url", imServerURL_},
                   {"security", 0},
                   {"customerName", company["name"]},
                   {"authToken", (*person)["token"]},
                   {"params", cloud["params"]},
                   {"appId", cloud["appId"]},
                   {"loginUser", (*person)["userName"]},
                   {"instanceName", cloud["instanceName"]},
                   {"jxOpen", cloud["jxOpen"]}});
}

}  // namespace platform::testing
