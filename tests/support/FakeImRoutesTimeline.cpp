/*
 * Adds the names lookup to a fake IM server. Each request takes a fresh copy of the server's data
 * set, so persons are matched as they stand at that moment. After the token check the asked names
 * are split, and ids and phone records are joined side by side.
 */
#include "support/FakeImRoutesTimeline.h"

#include "support/FakeImServer.h"

#include <string>
#include <vector>

namespace platform::testing {

namespace {

std::string fakeImRoutesTimelineTextAt(const Value& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return "";
  const Value& v = object[key];
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  return "";
}

FakeServer::Response fakeImRoutesTimelineEnvelope(const Value& data) {
  return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
}

}  // namespace

void addImTimelineRoutes(FakeImServer& server) {
  // The handler keeps only this pointer, so the server object must stay where it is while requests
  // can arrive.
  FakeImServer* im = &server;
  auto names = [im](const FakeServer::Request& r) {
    Value data = im->dataSet();
    const std::string token = r.header("openToken");
    bool known = false;
    for (const Value& person : data["persons"]) known = known || (!token.empty() && fakeImRoutesTimelineTextAt(person, "token") == token);
    if (!known)
      return FakeServer::json({{"success", false}, {"error", "未登录"}, {"errorCode", 2}, {"data", nullptr}});
    // Only a JSON body is read; without one the answer is a success with empty lists.
    auto body = r.json();
    std::string ids, phones;
    for (const std::string& name : commaList(body ? fakeImRoutesTimelineTextAt(*body, "userids") : "")) {
      for (const Value& person : data["persons"]) {
        if (fakeImRoutesTimelineTextAt(person, "userName") != name) continue;
        ids += (ids.empty() ? "" : ",") + fakeImRoutesTimelineTextAt(person, "id");
        // A phone 13800000002 with status 3 and name N gives "13800000002#$%3#$%N".
        phones += (phones.empty() ? "" : ",") + fakeImRoutesTimelineTextAt(person, "defaultPhone") + "#$%" + fakeImRoutesTimelineTextAt(person, "status") +
                  "#$%" + fakeImRoutesTimelineTextAt(person, "name");
      }
    }
    return fakeImRoutesTimelineEnvelope({{"success", true}, {"userids", ids}, {"userphones", phones}});
  };
  // The server URL ends with "/", so the path may arrive with a doubled slash.
  for (const char* path : {"/rxLite/getSDKByUserid.action", "//rxLite/getSDKByUserid.action"})
    server.server().on("POST", path, names);
}

}  // namespace platform::testing
