/*
 * Answers the account actions of a cloud host from an in-memory copy of a test data set. The
 * constructor normalizes the data set through cloudDataOf and routes the listed paths to handle,
 * which reads the JSON body, looks for a configured failure, then answers itself or passes the
 * phone and mail actions to phoneFlow. Passwords and sign-ups stored there change later sign-ins,
 * so the order of requests matters. One non-recursive mutex guards this state: handle holds it
 * while it works and calls userRecordOf, which locks again, only after letting go.
 */
#include "support/FakeOpenSystemServer.h"

#include "platform/core/Crypto.h"
#include "platform/core/Data.h"

#include <random>

namespace platform::testing {
namespace {

using FakeOpenSystemServerRequest = FakeServer::Request;
using FakeOpenSystemServerResponse = FakeServer::Response;

// A 1×1 PNG, the demo company's logo.
constexpr const char* kDemoLogo =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

// The fallback stands in for a missing or null value only. An empty string in the data stays
// empty, and a value that is not a string goes through textOf.
std::string fakeOpenSystemServerTextAt(const Value& obj, const char* key, const std::string& fallback = "") {
  const Value* v = find(obj, key);
  if (!v || v->is_null()) return fallback;
  return v->is_string() ? v->get<std::string>() : textOf(*v);
}
// Gives a copy, and an empty object for a missing key or a value of another kind, so callers can
// look further down without checks.
Value objectAt(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v && v->is_object() ? *v : Value::object();
}

FakeOpenSystemServerResponse fakeOpenSystemServerEnvelope(const Value& data) {
  return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
}
// Has the same four keys as a success, with null data. Refusals set by failPath look different:
// plain text with an HTTP status.
FakeOpenSystemServerResponse fakeOpenSystemServerRefusal(const std::string& message, int code) {
  return FakeServer::json({{"success", false}, {"error", message}, {"errorCode", code}, {"data", nullptr}});
}

// The DES text the client sends: CBC, PKCS#7, key and vector the first 8
// bytes of the key text (zero-padded), Base64.
bool isPhoneFlowPath(const std::string& path) {
  // These paths must match the branches of phoneFlow. Its last branch has no path check, so a path
  // added here without a branch of its own would be handled as "bindemail".
  for (const char* flow : {"/openaccess/user/phonecheck", "/openaccess/user/phonegetcode", "/openaccess/user/getcode",
                           "/openaccess/user/valicheckcode", "/openaccess/user/phoneactive",
                           "/openaccess/user/phonechangepwd", "/openaccess/user/phonebind/fetchcode",
                           "/openaccess/user/phoneupdate/updatePhoneAccount", "/openaccess/user/bindemail"})
    if (path == flow) return true;
  return false;
}

// Gives nothing when the Base64 or the decryption fails, so callers must test the result before
// comparing it.
std::optional<std::string> desDecrypt(const std::string& base64, const std::string& keyText) {
  auto cipher = Data::fromBase64(base64);
  if (!cipher) return std::nullopt;
  // The number "12345678901" gives the key "12345678", and "abc" gives "abc" with five zero bytes.
  // The same eight bytes serve as key and vector.
  std::string key = keyText.substr(0, 8);
  key.resize(8, '\0');
  Data k = Data::fromString(key);
  auto plain = crypto::desCbc(crypto::CipherOperation::Decrypt, k, k, *cipher);
  if (!plain) return std::nullopt;
  return std::string(plain->view());
}

// The constructor routes exactly these paths. One listed here without a branch in handle gets the
// empty success at the end of it.
const char* const kFakeOpenSystemServerActions[] = {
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

// Later code indexes the result without looking for keys, so every key it reads must be filled in
// here, whatever the data set lacks.
Value FakeOpenSystemServer::cloudDataOf(const Value& dataSet) {
  Value out = Value::object();
  Value company = objectAt(dataSet, "company");
  out["company"] = {{"eid", fakeOpenSystemServerTextAt(company, "eid")}, {"name", fakeOpenSystemServerTextAt(company, "name")}};
  out["persons"] = Value::array();
  const Value* persons = find(dataSet, "persons");
  if (persons && persons->is_array()) {
    for (const Value& p : *persons) {
      // An entry without an id is dropped, since the open id and the token pair below are derived
      // from it.
      if (!p.is_object() || fakeOpenSystemServerTextAt(p, "id").empty()) continue;
      Value person = Value::object();
      for (const char* k : {"id", "userName", "name", "token", "orgId", "department", "jobTitle", "defaultPhone",
                            "photoUrl", "email"})
        person[k] = fakeOpenSystemServerTextAt(p, k);
      // A person "u1" without an "openId" gets "open-u1", and in the same way "oauth-u1" and
      // "oauth-secret-u1" below.
      person["openId"] = fakeOpenSystemServerTextAt(p, "openId", "open-" + fakeOpenSystemServerTextAt(p, "id"));
      // The microblog token pair the sign-in hands out; the microblog fake
      // accepts it.
      person["oauthToken"] = fakeOpenSystemServerTextAt(p, "oauthToken", "oauth-" + fakeOpenSystemServerTextAt(p, "id"));
      person["oauthTokenSecret"] = fakeOpenSystemServerTextAt(p, "oauthTokenSecret", "oauth-secret-" + fakeOpenSystemServerTextAt(p, "id"));
      out["persons"].push_back(person);
    }
  }
  // The user's other work circles ({"eid","name","status"}: 1 joined,
  // else waiting) and the persons imported without an account.
  out["otherCompanies"] = Value::array();
  // An entry needs an "eid" to be kept. A status that is missing or not an integer becomes 0,
  // which counts as waiting.
  if (const Value* others = find(dataSet, "otherCompanies"); others && others->is_array())
    for (const Value& c : *others)
      if (c.is_object() && !fakeOpenSystemServerTextAt(c, "eid").empty())
        out["otherCompanies"].push_back({{"eid", fakeOpenSystemServerTextAt(c, "eid")}, {"name", fakeOpenSystemServerTextAt(c, "name")},
                                         {"status", find(c, "status") && c["status"].is_number_integer() ? c["status"].get<int>() : 0}});
  // The company's application configuration ("groupManageAppID" and the like).
  const Value* configs = find(dataSet, "appConfig");
  out["appConfig"] = configs && configs->is_object() ? *configs : Value::object();
  out["importedPersons"] = Value::array();
  if (const Value* imported = find(dataSet, "importedPersons"); imported && imported->is_array())
    for (const Value& person : *imported)
      if (person.is_object() && !fakeOpenSystemServerTextAt(person, "phone").empty())
        out["importedPersons"].push_back({{"name", fakeOpenSystemServerTextAt(person, "name")}, {"phone", fakeOpenSystemServerTextAt(person, "phone")}});
  Value cloud = objectAt(dataSet, "cloud");
  Value params = objectAt(cloud, "params");
  // The defaults apply only when "params" is absent as a whole. An object that names some of them
  // is taken as it is and not completed, and a value of another kind leaves an empty object.
  if (!find(cloud, "params")) params = {{"autoLogin", 1}, {"security", 0}, {"invitation", 1}, {"isIntergrationMode", 0}};
  const Value* appId = find(cloud, "appId");
  // Each missing setting gets its own default. With the company eid "77" and no "wbNetworkId", the
  // network id becomes "n77"; an "appId" that is not an integer becomes 101.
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

// The handlers keep a bare pointer to this object, so it must still exist whenever the host passes
// on a request to one of these paths.
FakeOpenSystemServer::FakeOpenSystemServer(FakeServer& host, const Value& dataSet) : data_(cloudDataOf(dataSet)) {
  for (const char* path : kFakeOpenSystemServerActions) {
    std::string p = path;
    host.on("POST", p, [this, p](const FakeOpenSystemServerRequest& r) { return handle(p, r); });
  }
}

std::string FakeOpenSystemServer::password() const {
  std::lock_guard lock(mutex_);
  return data_["cloud"]["password"].get<std::string>();
}

// The status stays in force for every request to exactly this path until it is set to 0. A second
// call replaces the first.
void FakeOpenSystemServer::failPath(const std::string& path, int status) {
  std::lock_guard lock(mutex_);
  if (status == 0) failures_.erase(path);
  else failures_[path] = status;
}

std::optional<std::string> FakeOpenSystemServer::plainTextOf(const std::string& cipher, const std::string& key) {
  return desDecrypt(cipher, key);
}

void FakeOpenSystemServer::setCodeSink(CodeSink sink) {
  std::lock_guard lock(mutex_);
  codeSink_ = std::move(sink);
}

// cloudDataOf always creates "importedPersons" as an array, so the entry can be appended without a
// check.
void FakeOpenSystemServer::importNumber(const std::string& name, const std::string& phone) {
  std::lock_guard lock(mutex_);
  data_["importedPersons"].push_back({{"name", name}, {"phone", phone}});
}

// Called with the lock held.
bool FakeOpenSystemServer::isImported(const std::string& phone) const {
  // Takes no lock itself: the callers, handle and phoneFlow, run under the mutex, and locking it a
  // second time would deadlock.
  for (const Value& person : data_["importedPersons"])
    if (person["phone"] == phone) return true;
  return false;
}

std::string FakeOpenSystemServer::lastCodeFor(const std::string& phone) const {
  std::lock_guard lock(mutex_);
  auto it = codes_.find(phone);
  return it == codes_.end() ? "" : it->second;
}

std::string FakeOpenSystemServer::boundEmailOf(const std::string& openId) const {
  std::lock_guard lock(mutex_);
  auto it = boundEmails_.find(openId);
  return it == boundEmails_.end() ? "" : it->second;
}

// Called with the lock held.
FakeOpenSystemServerResponse FakeOpenSystemServer::phoneFlow(const std::string& path, const Value& p, const FakeOpenSystemServerRequest&) {
  const std::string phone = fakeOpenSystemServerTextAt(p, "phone");
  // The pointer leads into data_ and is good only while the lock is held. Empty values are turned
  // away first, or a request without a phone would match a person whose number is empty.
  auto personWith = [&](const char* field, const std::string& value) -> const Value* {
    if (value.empty()) return nullptr;
    for (const Value& person : data_["persons"])
      if (person[field] == value) return &person;
    return nullptr;
  };
  auto imported = [&](const std::string& number) { return isImported(number); };
  auto makeCode = [&]() {
    static std::mt19937 engine{std::random_device{}()};
    // The remainder runs from 0 to 899999, so the code lies between 100000 and 999999 and has six
    // digits without a leading zero.
    std::string code = std::to_string(100000 + engine() % 900000);
    // There is one code per number: a new one replaces the last, which then no longer matches.
    codes_[phone] = code;
    // The sink runs with the lock held, so it must not call back into lastCodeFor or another
    // method that locks.
    if (codeSink_) codeSink_(phone, code);
    return code;
  };
  // The code is enciphered under the phone number of the same request. A match does not use it up,
  // so one code can pass "phoneactive" and then "phonechangepwd".
  auto codeMatches = [&](const std::string& cipher) {
    auto plain = desDecrypt(cipher, phone);
    auto it = codes_.find(phone);
    return plain && it != codes_.end() && *plain == it->second;
  };
  // The signed-in user of the bind and mail actions: the open id and its token.
  auto signedInPerson = [&]() -> const Value* {
    const Value* person = personWith("openId", fakeOpenSystemServerTextAt(p, "openId"));
    return person && (*person)["token"] == fakeOpenSystemServerTextAt(p, "token") ? person : nullptr;
  };

  if (path == "/openaccess/user/phonecheck") {
    if (phone.empty()) return fakeOpenSystemServerRefusal("请输入手机号码", 1);
    // Every outcome of this action is a refusal whose code tells the state of the number. This
    // test comes before the lookup of persons because an imported number may also belong to one:
    // it answers 2052 until a password is set and 2050 afterwards.
    if (imported(phone) && !registered_.count(phone)) return fakeOpenSystemServerRefusal("该手机号码尚未注册", 2052);
    if (personWith("defaultPhone", phone) || registered_.count(phone)) return fakeOpenSystemServerRefusal("该手机号码已注册", 2050);
    return fakeOpenSystemServerRefusal("该手机号码未导入系统", 2051);
  }
  if (path == "/openaccess/user/phonegetcode") {
    if (!personWith("defaultPhone", phone) && !imported(phone)) return fakeOpenSystemServerRefusal("该手机号码未导入系统", 2051);
    makeCode();
    return fakeOpenSystemServerEnvelope(Value::object());
  }
  if (path == "/openaccess/user/phoneactive") {
    // Checks the code and stores nothing. The sign-up itself takes effect in "phonechangepwd",
    // once a password is set.
    if (!codeMatches(fakeOpenSystemServerTextAt(p, "checkCode"))) return fakeOpenSystemServerRefusal("验证码错误", 1);
    return fakeOpenSystemServerEnvelope(Value::object());
  }
  if (path == "/openaccess/user/phonechangepwd") {
    if (!codeMatches(fakeOpenSystemServerTextAt(p, "checkCode"))) return fakeOpenSystemServerRefusal("验证码错误", 1);
    // Both texts are enciphered under the phone number and compared as plain text. A text that
    // cannot be deciphered, or an empty password, is refused like a mismatch.
    auto password = desDecrypt(fakeOpenSystemServerTextAt(p, "password"), phone), ack = desDecrypt(fakeOpenSystemServerTextAt(p, "passwordack"), phone);
    if (!password || password->empty() || !ack || *ack != *password) return fakeOpenSystemServerRefusal("两次输入的密码不一致", 1);
    passwords_[phone] = *password;
    // Only imported numbers need this mark, as the other persons have an account from the start.
    // From here on "phonecheck" answers 2050 and the sign-in is open to the number.
    if (imported(phone)) registered_.insert(phone);
    return fakeOpenSystemServerEnvelope(Value::object());
  }
  if (path == "/openaccess/user/getcode") {
    if (phone.empty()) return fakeOpenSystemServerRefusal("请输入手机号码", 1);
    // The counter keeps tokens apart when the same number asks again: the first is
    // "rsms-<phone>-1", the next ends in "-2".
    const std::string token = "rsms-" + phone + "-" + std::to_string(++codeSeed_);
    reversePolls_[token] = 0;
    // Unlike the other code actions, this one returns the code in its answer, besides telling the
    // sink.
    return fakeOpenSystemServerEnvelope({{"code", makeCode()},
                     {"token", token},
                     {"cmAccessNumber", "1065800012"},
                     {"cuAccessNumber", "1065500012"},
                     {"ctAccessNumber", "1065900012"}});
  }
  if (path == "/openaccess/user/valicheckcode") {
    auto it = reversePolls_.find(fakeOpenSystemServerTextAt(p, "token"));
    if (it == reversePolls_.end()) return fakeOpenSystemServerRefusal("短信验证失败", 1);
    // The first poll raises the count to 1 and answers false, the second raises it to 2 and
    // answers true, as do all later ones. The token alone finds the count.
    ++it->second;
    return fakeOpenSystemServerEnvelope({{"message", it->second >= 2}});
  }
  if (path == "/openaccess/user/phonebind/fetchcode") {
    if (phone.empty()) return fakeOpenSystemServerRefusal("请输入手机号码", 1);
    // Only the open id is checked here. The number may be new to the data set, and its code is
    // stored under that number, not under the person.
    if (!personWith("openId", fakeOpenSystemServerTextAt(p, "openId"))) return fakeOpenSystemServerRefusal("用户不存在", 1);
    makeCode();
    return fakeOpenSystemServerEnvelope(Value::object());
  }
  if (path == "/openaccess/user/phoneupdate/updatePhoneAccount") {
    if (!signedInPerson()) return fakeOpenSystemServerRefusal("登录已失效，请重新登录", 2);
    // The code is looked up by the phone in this request, so it has to be the number the code was
    // fetched for.
    if (!codeMatches(fakeOpenSystemServerTextAt(p, "checkCode"))) return fakeOpenSystemServerRefusal("验证码错误", 1);
    return fakeOpenSystemServerEnvelope(Value::object());
  }
  // "/openaccess/user/bindemail"
  if (!signedInPerson()) return fakeOpenSystemServerRefusal("登录已失效，请重新登录", 2);
  const std::string email = fakeOpenSystemServerTextAt(p, "email");
  auto password = desDecrypt(fakeOpenSystemServerTextAt(p, "password"), email);
  if (email.empty() || !password || *password != data_["cloud"]["password"].get<std::string>())
    return fakeOpenSystemServerRefusal("邮箱帐号或密码错误", 1);
  // Kept apart from the data set: boundEmailOf sees the address, while userRecordOf still answers
  // the person's own "email".
  boundEmails_[fakeOpenSystemServerTextAt(p, "openId")] = email;
  return fakeOpenSystemServerEnvelope(Value::object());
}

// Takes the lock itself, so it must not be called from code that already holds it.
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
  // A body that is missing, unreadable or not an object counts as an empty one. The fields then
  // read as empty text and the checks below decide the answer.
  Value p = body && body->is_object() ? *body : Value::object();
  std::string personId;
  {
    std::lock_guard lock(mutex_);
    // Comes before all other work, so a request failed on purpose leaves codes, polls and
    // passwords untouched.
    if (auto it = failures_.find(path); it != failures_.end()) return FakeServer::text("refused", it->second);
    const Value& company = data_["company"];
    auto personBy = [&](const char* field, const std::string& value) -> const Value* {
      if (value.empty()) return nullptr;
      for (const Value& person : data_["persons"])
        if (person[field] == value) return &person;
      return nullptr;
    };
    if (path == "/openaccess/user/loginWithoutPass.action") {
      // An empty eid is let through here and leads to the choice of companies further down, after
      // the password has been checked.
      const std::string eid = fakeOpenSystemServerTextAt(p, "eid"), userName = fakeOpenSystemServerTextAt(p, "userName");
      if (!eid.empty() && eid != company["eid"].get<std::string>()) return fakeOpenSystemServerRefusal("企业不存在", 1);
      // The user name is the person's account name or phone number.
      const Value* person = personBy("userName", userName);
      if (!person) person = personBy("defaultPhone", userName);
      // A person imported into the company has no account until the number
      // signs up: no sign-in of any kind before.
      const std::string number = person ? fakeOpenSystemServerTextAt(*person, "defaultPhone") : userName;
      if (person && isImported(number) && !registered_.count(number)) return fakeOpenSystemServerRefusal("用户名或密码错误", 1);
      // Without a password the sign-in is the company application's own,
      // named by its client id; with one, the password must match (one set
      // through the phone flows replaces the data set's).
      bool signedIn = false;
      if (fakeOpenSystemServerTextAt(p, "password").empty()) {
        signedIn = fakeOpenSystemServerTextAt(p, "appClientId") == data_["cloud"]["clientId"].get<std::string>();
      } else {
        // The key is the user name as typed, so the same password has a different cipher text when
        // the person signs in by account name and by phone number.
        auto plain = plainTextOf(fakeOpenSystemServerTextAt(p, "password"), userName);
        std::string expected = data_["cloud"]["password"].get<std::string>();
        // Looked up by the person's phone number even when the account name was typed, so a
        // password set through the phone flow holds for both ways of signing in.
        if (auto set = passwords_.find(number); set != passwords_.end()) expected = set->second;
        signedIn = plain && *plain == expected;
        // A number imported without a person in any company has an account
        // once signed up, but no company yet.
        if (!person && registered_.count(userName)) {
          // Without a person, the number is the typed user name itself, so its own password was
          // compared above. A wrong one is refused first, and 2025 is told only to someone who
          // knew the right one.
          if (!signedIn) return fakeOpenSystemServerRefusal("用户名或密码错误", 1);
          return fakeOpenSystemServerRefusal("未加入任何工作圈", 2025);
        }
      }
      if (!person || !signedIn) return fakeOpenSystemServerRefusal("用户名或密码错误", 1);
      if (eid.empty()) {
        // No company named: the companies to choose from.
        Value enter = Value::array({Value{{"id", company["eid"]}, {"name", company["name"]}}});
        Value waiting = Value::array();
        // The other work circles are those of the data set's own persons; one
        // imported is in the company that imported it only.
        if (!isImported(number))
          for (const Value& c : data_["otherCompanies"])
            (c["status"] == 1 ? enter : waiting).push_back({{"id", c["eid"]}, {"name", c["name"]}});
        // Built by hand because the common refusal carries null data, while the client needs the
        // open id and both lists to choose. It then signs in again with an eid to get the user
        // record.
        return FakeServer::json({{"success", false},
                                 {"error", "请选择工作圈"},
                                 {"errorCode", 2024},
                                 {"data", {{"openId", (*person)["openId"]}, {"companys", enter}, {"authstrCompanys", waiting}}}});
      }
      // Only the id leaves the locked block, not the pointer, which would lead into data_ without
      // the lock. The record is read again under a new lock.
      personId = (*person)["id"].get<std::string>();
    } else if (isPhoneFlowPath(path)) {
      // Runs under the lock taken above, as phoneFlow reads and changes the shared maps without
      // locking.
      return phoneFlow(path, p, r);
    } else if (path == "/openaccess/user/getPhoneByOpenId") {
      const Value* person = personBy("openId", fakeOpenSystemServerTextAt(p, "openId"));
      // An unknown open id and a wrong token get the same answer.
      if (!person || (*person)["token"] != fakeOpenSystemServerTextAt(p, "token")) return fakeOpenSystemServerRefusal("登录已失效，请重新登录", 2);
      return fakeOpenSystemServerEnvelope({{"phone", (*person)["defaultPhone"]}});
    } else if (path == "/openaccess/org/getorgbyeid") {
      if (fakeOpenSystemServerTextAt(p, "eid") != company["eid"].get<std::string>()) return fakeOpenSystemServerRefusal("企业不存在", 1);
      return fakeOpenSystemServerEnvelope({{"eid", company["eid"]}, {"name", company["name"]}});
    } else if (path == "/openaccess/user/elist") {
      return fakeOpenSystemServerEnvelope({{"companys", Value::array({Value{{"id", company["eid"]}, {"name", company["name"]}}})}});
    } else if (path == "/openaccess/getAppConfig") {
      const Value* configs = find(data_, "appConfig");
      return fakeOpenSystemServerEnvelope(configs && configs->is_object() ? *configs : Value::object());
    } else if (path == "/openaccess/user/getPersonByEidAndOpenIdForMobile") {
      const Value* person = personBy("openId", fakeOpenSystemServerTextAt(p, "openId"));
      if (!person) return fakeOpenSystemServerRefusal("人员不存在", 1);
      Value answer = Value::object();
      for (const char* k : {"id", "name", "department", "jobTitle", "photoUrl", "defaultPhone", "orgId"}) answer[k] = (*person)[k];
      answer["wbUserId"] = (*person)["id"];
      return fakeOpenSystemServerEnvelope(answer);
    } else if (path == "/openauth/getpubacctoken") {
      // A page token for a signed-in person's public-account page.
      const Value* person = personBy("token", fakeOpenSystemServerTextAt(p, "opentoken"));
      if (!person) return fakeOpenSystemServerRefusal("登录已失效，请重新登录", 2);
      if (fakeOpenSystemServerTextAt(p, "pubaccid").empty()) return fakeOpenSystemServerRefusal("公共号不存在", 1);
      // For a person "u1" and the account "p7" the token reads "page-u1-p7". The nonce and the
      // time are fixed, so the same request gives the same answer in each run.
      return fakeOpenSystemServerEnvelope({{"opentoken", "page-" + (*person)["id"].get<std::string>() + "-" +
                                                             fakeOpenSystemServerTextAt(p, "pubaccid")},
                                           {"nonce", 12},
                                           {"timestamp", 1400000000000LL}});
    } else if (path == "/openaccess/user/getPersonsByOids") {
      // The persons of open ids (a text of ids separated by commas, or a list).
      if (!personBy("token", fakeOpenSystemServerTextAt(p, "token"))) return fakeOpenSystemServerRefusal("登录已失效，请重新登录", 2);
      std::vector<std::string> oids;
      const Value* given = find(p, "oids");
      if (given && given->is_array()) {
        for (const Value& o : *given)
          if (o.is_string()) oids.push_back(o.get<std::string>());
      } else if (given && given->is_string()) {
        std::string text = given->get<std::string>(), word;
        // The added comma closes the last id, which would otherwise be lost. Empty pieces are
        // skipped, so "a,,b" gives "a" and "b"; spaces are kept as part of an id.
        for (char c : text + ",") {
          if (c == ',') {
            if (!word.empty()) oids.push_back(word);
            word.clear();
          } else {
            word += c;
          }
        }
      }
      Value found = Value::array();
      // The answer follows the order of the request. Unknown ids are left out without an error,
      // and an id given twice is answered twice.
      for (const std::string& oid : oids)
        if (const Value* person = personBy("openId", oid))
          found.push_back({{"id", (*person)["id"]}, {"openId", (*person)["openId"]}, {"name", (*person)["name"]},
                           {"photoUrl", (*person)["photoUrl"]}});
      return fakeOpenSystemServerEnvelope(found);
    } else if (path == "/openauth2/api/createcontext") {
      // The token comes from the request header here, not from the body as in the other actions.
      const Value* person = personBy("token", r.header("openToken"));
      if (!person) return fakeOpenSystemServerRefusal("登录已失效，请重新登录", 2);
      return fakeOpenSystemServerEnvelope({{"access_token", "ctx-" + (*person)["id"].get<std::string>()}, {"eid", fakeOpenSystemServerTextAt(p, "eid")}});
    } else {
      // The routed actions without a branch, such as "/openaccess/person/moveorg", succeed with
      // empty data, whatever was sent, and change nothing.
      return fakeOpenSystemServerEnvelope(Value::object());
    }
  }
  // Reached only after a successful sign-in, as the other branches have returned. The lock is
  // released by now, which userRecordOf needs.
  return fakeOpenSystemServerEnvelope(userRecordOf(personId));
}

}  // namespace platform::testing
