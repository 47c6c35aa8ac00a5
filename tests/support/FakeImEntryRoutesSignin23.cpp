/*
 * Answers a lookup of persons by account name from the list copied when the routes are installed,
 * so later changes to the data set do not reach it. A request passes the token check first; then
 * its comma-separated names are matched one by one, in the order asked.
 */
#include "support/FakeImEntryRoutesSignin23.h"

#include <sstream>

namespace platform::testing {

namespace {

std::string textAt(const Value& v, const char* key, const std::string& fallback = "") {
  const Value* found = v.is_object() ? find(v, key) : nullptr;
  if (!found) return fallback;
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number_integer()) return std::to_string(found->get<long long>());
  return fallback;
}

FakeServer::Response envelope(bool success, const Value& data, int code, const std::string& error) {
  return FakeServer::json({{"success", success}, {"error", error}, {"errorCode", code}, {"data", data}});
}

}  // namespace

void installImEntryRoutes(FakeServer& server, const Value& dataSet) {
  const Value persons = dataSet.is_object() && find(dataSet, "persons") ? dataSet["persons"] : Value::array();
  auto handler = [persons](const FakeServer::Request& r) {
    const std::string token = r.header("openToken");
    bool known = false;
    for (const Value& p : persons) known = known || (!token.empty() && textAt(p, "token") == token);
    if (!known) return envelope(false, nullptr, 2, "登录已失效，请重新登录");
    // A JSON body is read in preference to the form field. With neither, the answer is still a
    // success, with two empty lists.
    auto body = r.json();
    std::string names = body ? textAt(*body, "userids") : r.formValue("userids").value_or("");
    // Both texts get one entry per match, so the second id belongs to the second phone record. An
    // unknown name leaves no gap in either.
    std::string ids, phones;
    std::stringstream in(names);
    for (std::string name; std::getline(in, name, ',');) {
      for (const Value& p : persons) {
        if (name.empty() || textAt(p, "userName") != name) continue;
        ids += (ids.empty() ? "" : ",") + textAt(p, "id");
        phones += (phones.empty() ? "" : ",") + textAt(p, "defaultPhone") + "#$%" + textAt(p, "status", "3") + "#$%" +
                  textAt(p, "name");
      }
    }
    return envelope(true, {{"success", true}, {"userids", ids}, {"userphones", phones}}, 0, "");
  };
  // The server URL ends with "/": the action arrives with two slashes.
  server.on("POST", "/rxLite/getSDKByUserid.action", handler);
  server.on("POST", "//rxLite/getSDKByUserid.action", handler);
}

}  // namespace platform::testing
