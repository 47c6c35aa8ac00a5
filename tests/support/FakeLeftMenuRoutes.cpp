/*
 * Answers two POST actions on the fake cloud host from a data set: the signed-in user's company
 * list and the application information. install copies the data set into the list's handler and
 * hands back an object through which a test can swap the list for a raw body. A list request looks
 * at that override first, then finds the person by token and builds one entry per company, or
 * refuses the login when nobody matches. The mutex guards the override, which the test and the
 * request handler both reach.
 */
#include "support/FakeLeftMenuRoutes.h"

namespace platform::testing {
namespace {

// The fallback stands in for a missing or null member; an empty string is kept as it is, and other
// types are turned to text by textOf.
std::string fakeLeftMenuRoutesTextAt(const Value& obj, const char* key, const std::string& fallback = "") {
  const Value* v = find(obj, key);
  if (!v || v->is_null()) return fallback;
  return v->is_string() ? v->get<std::string>() : textOf(*v);
}

FakeServer::Response fakeLeftMenuRoutesEnvelope(const Value& data) {
  return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
}

Value companyEntry(const std::string& eid, const std::string& name, const std::string& networkId,
                   const Value& person, const std::string& personId, int status) {
  return {{"eid", eid},
          {"name", name},
          {"wbNetworkId", networkId},
          {"person",
           {{"id", personId},
            {"openId", fakeLeftMenuRoutesTextAt(person, "openId", "open-" + fakeLeftMenuRoutesTextAt(person, "id"))},
            {"eid", eid},
            {"name", fakeLeftMenuRoutesTextAt(person, "name")},
            {"companyName", name},
            {"photoUrl", fakeLeftMenuRoutesTextAt(person, "photoUrl")},
            {"status", status},
            {"wbNetworkId", networkId}}}};
}

}  // namespace

Value FakeLeftMenuRoutes::companiesOf(const Value& dataSet, const std::string& token) {
  const Value* persons = find(dataSet, "persons");
  const Value* person = nullptr;
  // An empty token is not looked up, because a person without a token also reads as "" and would
  // match.
  if (persons && persons->is_array() && !token.empty())
    for (const Value& p : *persons)
      if (fakeLeftMenuRoutesTextAt(p, "token") == token) person = &p;
  // Becomes a null Value, which the route tells apart from a list and answers as an expired login.
  if (!person) return nullptr;
  const Value& company = find(dataSet, "company") ? dataSet["company"] : Value::object();
  const Value& cloud = find(dataSet, "cloud") ? dataSet["cloud"] : Value::object();
  const std::string eid = fakeLeftMenuRoutesTextAt(company, "eid");
  const std::string personId = fakeLeftMenuRoutesTextAt(*person, "id");
  Value list = Value::array();
  // The user's own company comes first with status 1; without a cloud network id, eid "42" gives
  // "n42".
  list.push_back(companyEntry(eid, fakeLeftMenuRoutesTextAt(company, "name"), fakeLeftMenuRoutesTextAt(cloud, "wbNetworkId", "n" + eid), *person, personId, 1));
  if (const Value* others = find(dataSet, "otherCompanies"); others && others->is_array())
    for (const Value& c : *others) {
      if (!c.is_object()) continue;
      const std::string otherEid = fakeLeftMenuRoutesTextAt(c, "eid");
      // In another company the user gets a separate id: person "u1" in company "77" is "u1-77".
      list.push_back(companyEntry(otherEid, fakeLeftMenuRoutesTextAt(c, "name"), fakeLeftMenuRoutesTextAt(c, "wbNetworkId", "n" + otherEid), *person,
                                  personId + "-" + otherEid, find(c, "status") ? intOf(c["status"]) : 1));
    }
  return list;
}

std::shared_ptr<FakeLeftMenuRoutes> FakeLeftMenuRoutes::install(FakeCloudServer& cloud, const Value& dataSet) {
  auto routes = std::make_shared<FakeLeftMenuRoutes>();
  // Held weakly, so the handler does not keep the object alive; once it is gone the data set
  // answers.
  std::weak_ptr<FakeLeftMenuRoutes> weak = routes;
  cloud.server().on("POST", kElistPath, [weak, dataSet](const FakeServer::Request& r) {
    if (auto self = weak.lock()) {
      std::lock_guard lock(self->mutex_);
      if (self->elistOverride_) return FakeServer::text(*self->elistOverride_, 200, "application/json");
    }
    auto body = r.json();
    const Value list = companiesOf(dataSet, body ? fakeLeftMenuRoutesTextAt(*body, "token") : "");
    if (list.is_null())
      return FakeServer::json({{"success", false}, {"error", "登录已失效，请重新登录"}, {"errorCode", 2}, {"data", nullptr}});
    return fakeLeftMenuRoutesEnvelope(list);
  });
  const Value* cloudData = find(dataSet, "cloud");
  const std::string url = cloudData ? fakeLeftMenuRoutesTextAt(*cloudData, "downloadURL") : "";
  cloud.server().on("POST", kAppInfoPath, [url](const FakeServer::Request&) {
    return fakeLeftMenuRoutesEnvelope(url.empty() ? Value::object() : Value{{"downloadURL", url}});
  });
  return routes;
}

void FakeLeftMenuRoutes::overrideElist(std::optional<std::string> body) {
  std::lock_guard lock(mutex_);
  elistOverride_ = std::move(body);
}

}  // namespace platform::testing
