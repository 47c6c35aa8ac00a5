#include "support/FakeOpenSystemServer.h"

#include "platform/core/Crypto.h"
#include "platform/core/Data.h"

namespace platform::testing {
namespace {

using FakeOpenSystemServerRequest = FakeServer::Request;
using FakeOpenSystemServerResponse = FakeServer::Response;

// A 1×1 PNG, the demo company's logo.
constexpr const char* kDemoLogo =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

std::string fakeOpenSystemServerTextAt(const Value& obj, const char* key, const std::string& fallback = "") {
  const Value* v = find(obj, key);
  if (!v || v->is_null()) return fallback;
  return v->is_string() ? v->get<std::string>() : textOf(*v);
}
Value objectAt(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v && v->is_object() ? *v : Value::object();
}

FakeOpenSystemServerResponse envelope(const Value& data) {
  return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
}
FakeOpenSystemServerResponse refusal(const std::string& message, int code) {
  return FakeServer::json({{"success", false}, {"error", message}, {"errorCode", code}, {"data", nullptr}});
}

// The DES text the client sends: CBC, PKCS#7, key and vector the first 8
// bytes of the key text (zero-padded), Base64.
std::optional<std::string> desDecrypt(const std::string& base64, const std::string& keyText) {
  auto cipher = Data::fromBase64(base64);
  if (!cipher) return std::nullopt;
  std::string key = keyText.substr(0, 8);
  key.resize(8, '\0');
  Data k = Data::fromString(key);
  auto plain = crypto::desCbc(crypto::CipherOperation::Decrypt, k, k, *cipher);
  if (!plain) return std::nullopt;
  return std::string(plain->view());
}

const char* const kActions[] = {
    "/openaccess/user/loginWithoutPass.action", "/openaccess/user/phonecheck", "/openaccess/user/phonegetcode",
    "/openaccess/user/getcode", "/openaccess/user/valicheckcode", "/openaccess/user/phoneactive",
    "/openaccess/user/phonechangepwd", "/openaccess/user/phonecreatecompany", "/openaccess/person/mobileinvite",
    "/openaccess/user/phoneinvite", "/openaccess/user/phoneupdateperson", "/openaccess/user/elist",
    "/openaccess/user/phonebind/fetchcode", "/openaccess/user/phoneupdate/updatePhoneAccount",
    "/openaccess/user/getPhoneByOpenId", "/openaccess/user/bindemail", "/openauth/getpubacctoken",
    "/openauth2/api/createcontext", "/openaccess/user/getPersonByEidAndOpenIdForMobile",
    "/openaccess/user/getPersonsByOids", "/openaccess/person/getPhotoUrlByOid", "/openaccess/org/getorgbyeid",
    "/openaccess/person/moveorg", "/openaccess/getAdminValue", "/openaccess/person/joindefaultcompany",
    "/openaccess/getAppConfig", "/openaccess/sendAdminMessage"};

}  // namespace

Value FakeOpenSystemServer::cloudDataOf(const Value& dataSet) {
  Value out = Value::object();
  Value company = objectAt(dataSet, "company");
  out["company"] = {{"eid", fakeOpenSystemServerTextAt(company, "eid")}, {"name", fakeOpenSystemServerTextAt(company, "name")}};
  out["persons"] = Value::array();
  const Value* persons = find(dataSet, "persons");
  if (persons && persons->is_array()) {
    for (const Value& p : *persons) {
      if (!p.is_object() || fakeOpenSystemServerTextAt(p, "id").empty()) continue;
      Value person = Value::object();
      for (const char* k : {"id", "userName", "name", "token", "orgId", "department", "jobTitle", "defaultPhone",
                            "photoUrl", "email"})
        person[k] = fakeOpenSystemServerTextAt(p, k);
      person["openId"] = fakeOpenSystemServerTextAt(p, "openId", "open-" + fakeOpenSystemServerTextAt(p, "id"));
      // The microblog token pair the sign-in hands out; the microblog fake
      // accepts it.
      person["oauthToken"] = fakeOpenSystemServerTextAt(p, "oauthToken", "oauth-" + fakeOpenSystemServerTextAt(p, "id"));
      person["oauthTokenSecret"] = fakeOpenSystemServerTextAt(p, "oauthTokenSecret", "oauth-secret-" + fakeOpenSystemServerTextAt(p, "id"));
      out["persons"].push_back(person);
    }
  }
  Value cloud = objectAt(dataSet, "cloud");
  Value params = objectAt(cloud, "params");
  if (!find(cloud, "params")) params = {{"autoLogin", 1}, {"security", 0}, {"invitation", 1}, {"isIntergrationMode", 0}};
  const Value* appId = find(cloud, "appId");
  out["cloud"] = {{"password", fakeOpenSystemServerTextAt(cloud, "password", "demo1234")},
                  {"clientId", fakeOpenSystemServerTextAt(cloud, "clientId", "10200")},
                  {"params", params},
                  {"appId", appId && appId->is_number_integer() ? appId->get<int>() : 101},
                  {"instanceName", fakeOpenSystemServerTextAt(cloud, "instanceName", "lanhe")},
                  {"welcome", fakeOpenSystemServerTextAt(cloud, "welcome", "欢迎使用移动办公")},
                  {"jxOpen", fakeOpenSystemServerTextAt(cloud, "jxOpen", "1")},
                  {"wbNetworkId", fakeOpenSystemServerTextAt(cloud, "wbNetworkId", "n" + fakeOpenSystemServerTextAt(company, "eid"))},
                  {"logo", fakeOpenSystemServerTextAt(cloud, "logo", kDemoLogo)},
                  {"logoTime", fakeOpenSystemServerTextAt(cloud, "logoTime", "2026-12-01 08:00:00")}};
  return out;
}

FakeOpenSystemServer::FakeOpenSystemServer(FakeServer& host, const Value& dataSet) : data_(cloudDataOf(dataSet)) {
  for (const char* path : kActions) {
    std::string p = path;
    host.on("POST", p, [this, p](const FakeOpenSystemServerRequest& r) { return handle(p, r); });
  }
}

std::string FakeOpenSystemServer::password() const {
  std::lock_guard lock(mutex_);
  return data_["cloud"]["password"].get<std::string>();
}

void FakeOpenSystemServer::failPath(const std::string& path, int status) {
  std::lock_guard lock(mutex_);
  if (status == 0) failures_.erase(path);
  else failures_[path] = status;
}

Value FakeOpenSystemServer::userRecordOf(const std::string& personId) const {
  std::lock_guard lock(mutex_);
  for (const Value& p : data_["persons"]) {
    if (p["id"] != personId) continue;
    const std::string id = p["id"].get<std::string>();
    return {{"id", p["id"]},
            {"openId", p["openId"]},
            {"eid", data_["company"]["eid"]},
            {"name", p["name"]},
            {"companyName", data_["company"]["name"]},
            {"department", p["department"]},
            {"jobTitle", p["jobTitle"]},
            {"photoUrl", p["photoUrl"]},
            {"orgId", p["orgId"]},
            {"bindedPhone", p["defaultPhone"]},
            {"bindedEmail", p["email"]},
            {"token", p["token"]},
            {"status", 3},
            {"wbUserId", "wb-" + id},
            {"wbNetworkId", data_["cloud"]["wbNetworkId"]},
            {"oauth_token", p["oauthToken"]},
            {"oauth_token_secret", p["oauthTokenSecret"]}};
  }
  return nullptr;
}

FakeOpenSystemServerResponse FakeOpenSystemServer::handle(const std::string& path, const FakeOpenSystemServerRequest& r) {
  auto body = r.json();
  Value p = body && body->is_object() ? *body : Value::object();
  std::string personId;
  {
    std::lock_guard lock(mutex_);
    if (auto it = failures_.find(path); it != failures_.end()) return FakeServer::text("refused", it->second);
    const Value& company = data_["company"];
    auto personBy = [&](const char* field, const std::string& value) -> const Value* {
      if (value.empty()) return nullptr;
      for (const Value& person : data_["persons"])
        if (person[field] == value) return &person;
      return nullptr;
    };
    if (path == "/openaccess/user/loginWithoutPass.action") {
      if (fakeOpenSystemServerTextAt(p, "eid") != company["eid"].get<std::string>()) return refusal("企业不存在", 1);
      const Value* person = personBy("userName", fakeOpenSystemServerTextAt(p, "userName"));
      // Without a password the sign-in is the company application's own,
      // named by its client id; with one, the password must match.
      bool signedIn = false;
      if (fakeOpenSystemServerTextAt(p, "password").empty()) {
        signedIn = fakeOpenSystemServerTextAt(p, "appClientId") == data_["cloud"]["clientId"].get<std::string>();
      } else {
        auto plain = desDecrypt(fakeOpenSystemServerTextAt(p, "password"), fakeOpenSystemServerTextAt(p, "userName"));
        signedIn = plain && *plain == data_["cloud"]["password"].get<std::string>();
      }
      if (!person || !signedIn) return refusal("用户名或密码错误", 1);
      personId = (*person)["id"].get<std::string>();
    } else if (path == "/openaccess/user/phonecheck") {
      bool known = false;
      for (const Value& person : data_["persons"]) known = known || person["defaultPhone"] == fakeOpenSystemServerTextAt(p, "phone");
      return envelope({{"exists", known}});
    } else if (path == "/openaccess/user/getPhoneByOpenId") {
      const Value* person = personBy("openId", fakeOpenSystemServerTextAt(p, "openId"));
      if (!person || (*person)["token"] != fakeOpenSystemServerTextAt(p, "token")) return refusal("登录已失效，请重新登录", 2);
      return envelope({{"phone", (*person)["defaultPhone"]}});
    } else if (path == "/openaccess/org/getorgbyeid") {
      if (fakeOpenSystemServerTextAt(p, "eid") != company["eid"].get<std::string>()) return refusal("企业不存在", 1);
      return envelope({{"eid", company["eid"]}, {"name", company["name"]}});
    } else if (path == "/openaccess/user/elist") {
      return envelope({{"companys", Value::array({Value{{"id", company["eid"]}, {"name", company["name"]}}})}});
    } else if (path == "/openaccess/getAppConfig") {
      return envelope(Value::object());
    } else if (path == "/openauth2/api/createcontext") {
      const Value* person = personBy("token", r.header("openToken"));
      if (!person) return refusal("登录已失效，请重新登录", 2);
      return envelope({{"access_token", "ctx-" + (*person)["id"].get<std::string>()}, {"eid", fakeOpenSystemServerTextAt(p, "eid")}});
    } else {
      return envelope(Value::object());
    }
  }
  return envelope(userRecordOf(personId));
}

}  // namespace platform::testing
