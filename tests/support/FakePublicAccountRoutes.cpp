/*
 * Registers handlers on the two fake servers and keeps the public accounts they work on.
 * installIm() copies the usable accounts and login tokens of the data set into one Directory,
 * which its handlers share. An IM request passes through a common wrapper that takes the
 * directory's lock, checks the token and gathers the parameters before the action itself runs. The
 * application-centre handlers check no token and keep no state: they answer from catalogue() or
 * with fixed data. Answers of both kinds come in the same envelope of success, error, errorCode
 * and data.
 */
#include "support/FakePublicAccountRoutes.h"

#include "support/FakeCloudServer.h"
#include "support/FakeImServer.h"
#include "support/FakeServer.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform::testing::FakePublicAccountRoutes {
namespace {

using FakePublicAccountRoutesRequest = FakeServer::Request;
using FakePublicAccountRoutesResponse = FakeServer::Response;

// The public-account bit and the available bit of a person's status.
constexpr int kDefaultStatus = 0x08 | 0x01;

// A missing field and a null one both come back as "", so callers need only one test for
// emptiness.
std::string fakePublicAccountRoutesTextAt(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  if (!v || v->is_null()) return "";
  return v->is_string() ? v->get<std::string>() : textOf(*v);
}
// "1" or "0" from a text, a number or a boolean; `fallback` otherwise.
std::string fakePublicAccountRoutesFlagAt(const Value& obj, const char* key, const char* fallback) {
  const Value* v = find(obj, key);
  if (!v || v->is_null()) return fallback;
  if (v->is_boolean()) return v->get<bool>() ? "1" : "0";
  // Any number but zero counts as set: 5 becomes "1". The result is a text because the directory
  // compares these flags as texts.
  return intOf(*v) != 0 ? "1" : "0";
}
bool boolAt(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v && (v->is_boolean() ? v->get<bool>() : intOf(*v) != 0);
}

FakePublicAccountRoutesResponse fakePublicAccountRoutesEnvelope(const Value& data) {
  return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
}
// The refusal is told by the body, not by an HTTP status chosen here. In this code 2 stands for a
// token that isn't known, and 1 for a bad parameter, an unknown account or a forbidden change.
FakePublicAccountRoutesResponse fakePublicAccountRoutesRefusal(const std::string& message, int code) {
  return FakeServer::json({{"success", false}, {"error", message}, {"errorCode", code}, {"data", nullptr}});
}

// Fields of a JSON object body come first and form fields are laid over them, so a form field wins
// over a JSON one of the same name, and the last of a repeated form field wins. A body that is
// JSON but no object is left aside. Form values are texts, while JSON ones keep their types.
Value fakePublicAccountRoutesParams(const FakePublicAccountRoutesRequest& r) {
  Value v = Value::object();
  if (auto j = r.json(); j && j->is_object()) v = *j;
  for (const auto& [k, val] : r.form) v[k] = val;
  return v;
}

// The state behind the IM actions, changed by subscribing. The wrapper in installIm() holds the
// mutex for the whole of an action, so an action must not lock it again: the mutex isn't
// recursive.
struct Directory {
  std::mutex mutex;
  Value accounts = Value::array();
  Value tokens = Value::array();
};

}  // namespace

// Fills in what the data set leaves out: both subscription flags become "1", "manager" and "fold"
// false. A status counts only when it is a number; otherwise the default is 0x08 | 0x01 = 9.
Value accountOf(const Value& a) {
  const Value* status = find(a, "status");
  return {{"id", fakePublicAccountRoutesTextAt(a, "id")},
          {"name", fakePublicAccountRoutesTextAt(a, "name")},
          {"photoUrl", fakePublicAccountRoutesTextAt(a, "photoUrl")},
          {"status", status && status->is_number() ? intOf(*status) : kDefaultStatus},
          {"subscribe", fakePublicAccountRoutesFlagAt(a, "subscribe", "1")},
          {"canUnsubscribe", fakePublicAccountRoutesFlagAt(a, "canUnsubscribe", "1")},
          {"manager", boolAt(a, "manager")},
          {"fold", boolAt(a, "fold")},
          {"share", true},
          {"note", fakePublicAccountRoutesTextAt(a, "note")}};
}

// Built anew at each call, so a caller may change its copy freely. The class ids must agree with
// those that "/appsClassify.action" lists.
Value catalogue() {
  return Value::array({
      Value{{"appId", 102}, {"appClientId", 10200}, {"appName", "移动办公"}, {"appType", 1}, {"appDesc", "企业移动办公"},
            {"appClientSchema", "dazarur://"}, {"classifyId", "c1"}, {"classifyName", "办公"}},
      Value{{"appId", 205}, {"appClientId", 20500}, {"appName", "报销"}, {"appType", 2}, {"appDesc", "在线报销"},
            {"webURL", "http://127.0.0.1/apps/expense"}, {"classifyId", "c1"}, {"classifyName", "办公"}},
      Value{{"appId", 0}, {"appClientId", 0}, {"appName", "考勤"}, {"appType", 5}, {"pid", "pid-attendance"},
            {"classifyId", "c2"}, {"classifyName", "人事"}},
  });
}

// Accounts without an id are left out, as no action could find them, and so are persons without a
// token. A data set with no tokens has every IM action refused.
void installIm(FakeImServer& im, const Value& dataSet) {
  auto directory = std::make_shared<Directory>();
  if (const Value* accounts = find(dataSet, "publicAccounts"); accounts && accounts->is_array())
    for (const Value& a : *accounts)
      if (a.is_object() && !fakePublicAccountRoutesTextAt(a, "id").empty()) directory->accounts.push_back(accountOf(a));
  if (const Value* persons = find(dataSet, "persons"); persons && persons->is_array())
    for (const Value& p : *persons)
      if (p.is_object() && !fakePublicAccountRoutesTextAt(p, "token").empty()) directory->tokens.push_back(fakePublicAccountRoutesTextAt(p, "token"));

  using Handler = std::function<FakePublicAccountRoutesResponse(Directory&, const Value&)>;
  auto route = [&im, directory](const std::string& path, Handler handler) {
    // The handler holds the directory by shared pointer, so the accounts outlive this function for
    // as long as the routes do.
    auto serve = [directory, handler](const FakePublicAccountRoutesRequest& r) {
      std::lock_guard lock(directory->mutex);
      bool known = false;
      // A request without the header reads as "", which matches nothing because empty tokens were
      // never stored.
      for (const Value& t : directory->tokens) known = known || t == r.header("openToken");
      if (!known) return fakePublicAccountRoutesRefusal("登录已失效，请重新登录", 2);
      return handler(*directory, fakePublicAccountRoutesParams(r));
    };
    // The server URL ends with "/", so the paths arrive with two slashes.
    im.server().on("POST", path, serve);
    im.server().on("POST", "/" + path, serve);
  };
  // The pointer leads into the accounts array, so it may be used only while the lock is held and
  // the array doesn't grow. An empty id finds nothing.
  auto byId = [](Directory& d, const std::string& id) -> Value* {
    for (Value& a : d.accounts)
      if (!id.empty() && a["id"] == id) return &a;
    return nullptr;
  };

  route("/rxLite/convers/pubacct/publicAccountList.action",
        [](Directory& d, const Value&) { return fakePublicAccountRoutesEnvelope(d.accounts); });
  route("/rxLite/convers/pubacct/publicAccountsInfo.action", [byId](Directory& d, const Value& p) {
    // The ids have to come in a JSON body, since a form field is a text and not an array. Accounts
    // are answered in the order asked for; unknown ids are skipped, and an id given twice is
    // answered twice.
    const Value* ids = find(p, "ids");
    if (!ids || !ids->is_array()) return fakePublicAccountRoutesRefusal("参数错误", 1);
    Value list = Value::array();
    for (const Value& id : *ids)
      if (id.is_string())
        if (Value* a = byId(d, id.get<std::string>())) list.push_back(*a);
    return fakePublicAccountRoutesEnvelope({{"list", list}});
  });
  route("/rxLite/convers/pubacct/subscribePublicAccount.action", [byId](Directory& d, const Value& p) {
    Value* a = byId(d, fakePublicAccountRoutesTextAt(p, "id"));
    if (!a) return fakePublicAccountRoutesRefusal("公共号不存在", 1);
    // Anything but "1", a missing field included, means unsubscribing.
    std::string flag = fakePublicAccountRoutesTextAt(p, "data") == "1" ? "1" : "0";
    // Checked before the account is touched, so a refusal leaves it as it was. Subscribing needs
    // no such permission.
    if (flag == "0" && (*a)["canUnsubscribe"] != "1") return fakePublicAccountRoutesRefusal("该公共号不能取消订阅", 1);
    (*a)["subscribe"] = flag;
    return fakePublicAccountRoutesEnvelope(Value::object());
  });
  route("/rxLite/convers/pubacct/publicAccountInfo.action", [byId](Directory& d, const Value& p) {
    // The directory is asked first, so an account of the data set wins over the built-in answer
    // with the same id.
    const std::string id = fakePublicAccountRoutesTextAt(p, "id");
    Value* a = byId(d, id);
    if (a) return fakePublicAccountRoutesEnvelope(*a);
    // Every company has the file-transfer assistant, though no data set
    // lists it among its conversations.
    if (id == "JX-0060b6fb-b5e9-4764-a36d-e3be66276586")
      return fakePublicAccountRoutesEnvelope({{"id", id}, {"name", "文件传输助手"}, {"photoUrl", ""}, {"subscribe", "1"},
                                              {"canUnsubscribe", "0"}});
    return fakePublicAccountRoutesRefusal("公共号不存在", 1);
  });
}

void install(FakeImServer& im, FakeCloudServer& cloud, const Value& dataSet) {
  installIm(im, dataSet);
  const std::string base = FakeCloudServer::kBasePath;
  auto list = [](const Value& apps) { return fakePublicAccountRoutesEnvelope({{"list", apps}, {"count", apps.size()}}); };
  auto all = [list](const FakePublicAccountRoutesRequest&) { return list(catalogue()); };
  for (const char* path : {"/portal/appsJX.action", "/portal/hotApps.action", "/appRecommendJX2.action",
                           "/queryUserAppList.action"})
    cloud.server().on("POST", base + path, all);
  // Applications of a class, or those whose name holds the key.
  cloud.server().on("POST", base + "/appsJX2.action", [list](const FakePublicAccountRoutesRequest& r) {
    Value p = fakePublicAccountRoutesParams(r), apps = Value::array();
    std::string classId = fakePublicAccountRoutesTextAt(p, "classifyId"), key = fakePublicAccountRoutesTextAt(p, "key");
    // Either test is enough, so a request with both a class and a key gets the union. Class "c1"
    // alone gives the applications 102 and 205. With both fields empty the list is empty. The key
    // is compared byte by byte, so letter case matters.
    for (const Value& app : catalogue())
      if ((!classId.empty() && app["classifyId"] == classId) ||
          (!key.empty() && app["appName"].get<std::string>().find(key) != std::string::npos))
        apps.push_back(app);
    return list(apps);
  });
  cloud.server().on("POST", base + "/appsClassify.action", [](const FakePublicAccountRoutesRequest&) {
    return fakePublicAccountRoutesEnvelope({{"list", Value::array({Value{{"classifyId", "c1"}, {"classifyName", "办公"}},
                                            Value{{"classifyId", "c2"}, {"classifyName", "人事"}}})}});
  });
  // These are accepted without effect: the catalogue answers the same afterwards.
  for (const char* path : {"/addAppToUser.action", "/delAppFromUser.action", "/portal/countQuery.action"})
    cloud.server().on("POST", base + path, [](const FakePublicAccountRoutesRequest&) { return fakePublicAccountRoutesEnvelope(Value::object()); });
}

}  // namespace platform::testing::FakePublicAccountRoutes
