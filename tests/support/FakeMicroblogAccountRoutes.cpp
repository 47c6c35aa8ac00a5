/*
 * Answers account actions on the fake microblog server: unread counters, joined networks, a user's
 * record and the push device token. install adds one action handler that first looks for an
 * override of the path, then matches method and path, and returns nothing for a request it does
 * not know. Answers are built from the data set that comes with the action, and the device actions
 * write back to it. Statuses and the delay are atomics and overrides sit behind a mutex, so a test
 * can change them while requests run.
 */
#include "support/FakeMicroblogAccountRoutes.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform::testing {
namespace {

std::string fakeMicroblogAccountRoutesText(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v && v->is_string() ? v->get<std::string>() : "";
}

const Value* fakeMicroblogAccountRoutesPersonById(const Value& data, const std::string& id) {
  const Value* persons = find(data, "persons");
  if (!persons || !persons->is_array()) return nullptr;
  for (const Value& p : *persons)
    if (fakeMicroblogAccountRoutesText(p, "id") == id) return &p;
  return nullptr;
}

FakeServer::Response fakeMicroblogAccountRoutesRefusal(int status, const std::string& message) {
  return FakeServer::json({{"code", status}, {"message", message}}, status);
}

Value fakeMicroblogAccountRoutesUserOf(const Value& person, const Value& data) {
  return {{"id", fakeMicroblogAccountRoutesText(person, "id")},
          {"name", fakeMicroblogAccountRoutesText(person, "name")},
          {"screen_name", fakeMicroblogAccountRoutesText(person, "name")},
          {"department", fakeMicroblogAccountRoutesText(person, "department")},
          {"job_title", fakeMicroblogAccountRoutesText(person, "jobTitle")},
          {"companyName", fakeMicroblogAccountRoutesText(data["company"], "name")},
          {"domain", fakeMicroblogAccountRoutesText(data["company"], "eid")}};
}

}  // namespace

// Counters kept for this person win and are returned unchanged. Otherwise a fixed demo answer
// names the first other person in the list as the last sender, or "" when there is none.
Value FakeMicroblogAccountRoutes::demoUnreadOf(const Value& data, const std::string& personId) {
  if (const Value* unread = find(data, "unread"))
    if (const Value* mine = find(*unread, personId)) return *mine;
  const std::string network = fakeMicroblogAccountRoutesText(data["company"], "eid");
  const Value* persons = find(data, "persons");
  std::string visitor;
  if (persons && persons->is_array())
    for (const Value& p : *persons)
      if (fakeMicroblogAccountRoutesText(p, "id") != personId) {
        visitor = fakeMicroblogAccountRoutesText(p, "name");
        break;
      }
  return {{"public_statuses", 3},
          {"friends_statuses", 1},
          {"mentions", 2},
          {"comments", 1},
          {"dm", 1},
          {"followers", 0},
          {"inbox", {{"total", 4}}},
          {"todo", {{"unreadCount", 2}}},
          {"invite", {{"undoCount", 0}}},
          {"lastMessageType", "Mention"},
          {"lastMessageUserName", visitor},
          {"communityNotices", {{network, 4}}}};
}

// The company comes first, and the data set's own entries follow unchanged, with no check for
// duplicates.
Value FakeMicroblogAccountRoutes::networksOf(const Value& data) {
  const std::string eid = fakeMicroblogAccountRoutesText(data["company"], "eid");
  Value list = Value::array();
  list.push_back({{"id", eid}, {"name", fakeMicroblogAccountRoutesText(data["company"], "name")}, {"sub_domain_name", eid}, {"subType", "COMPANY"}});
  if (const Value* more = find(data, "networks"); more && more->is_array())
    for (const Value& n : *more) list.push_back(n);
  return list;
}

void FakeMicroblogAccountRoutes::overrideAnswer(const std::string& path, std::string body) {
  std::lock_guard lock(mutex_);
  overrides_[path] = std::move(body);
}

void FakeMicroblogAccountRoutes::clearOverrides() {
  std::lock_guard lock(mutex_);
  overrides_.clear();
}

// Returns a copy, so the lock is released before the caller builds its response.
std::optional<std::string> FakeMicroblogAccountRoutes::overrideFor(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = overrides_.find(path);
  if (it == overrides_.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<FakeMicroblogAccountRoutes> FakeMicroblogAccountRoutes::install(FakeMicroblogServer& server) {
  auto routes = std::make_shared<FakeMicroblogAccountRoutes>();
  std::weak_ptr<FakeMicroblogAccountRoutes> weak = routes;
  server.addActionHandler([weak](const FakeMicroblogServer::Action& a) -> std::optional<FakeServer::Response> {
    // The handler holds the object weakly and steps aside once its owner has dropped it.
    auto self = weak.lock();
    if (!self) return std::nullopt;
    const std::string& method = a.request.method;
    // Checked before method and path, so an override also wins over a refusal status, skips the
    // delay and holds for every method.
    if (auto body = self->overrideFor(a.path)) return FakeServer::text(*body, 200, "application/json");
    if (method == "GET" && a.path == "statuses/v4/unread.json") {
      // A delay of 5 waits 2 seconds, and a negative one does not wait.
      const double delay = std::clamp(self->unreadDelay_.load(), 0.0, 2.0);
      if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
      // Read after the wait, so a status set during the delay still applies to this answer.
      const int status = self->unreadStatus_;
      if (status != 200) return fakeMicroblogAccountRoutesRefusal(status, "refused");
      return FakeServer::json(demoUnreadOf(a.data, a.personId));
    }
    if (method == "GET" && a.path == "network/list.json") {
      const int status = self->networkListStatus_;
      if (status != 200) return fakeMicroblogAccountRoutesRefusal(status, "refused");
      return FakeServer::json(networksOf(a.data));
    }
    if (method == "GET" && a.path == "users/show.json") {
      std::string id = a.personId;
      // An empty user_id counts as absent and leaves the signed-in person's id.
      if (auto q = a.request.query.find("user_id"); q != a.request.query.end() && !q->second.empty()) id = q->second;
      const Value* person = fakeMicroblogAccountRoutesPersonById(a.data, id);
      if (!person) return fakeMicroblogAccountRoutesRefusal(404, "The user does not exist.");
      return FakeServer::json(fakeMicroblogAccountRoutesUserOf(*person, a.data));
    }
    if (method == "POST" && (a.path == "client/store_device.json" || a.path == "client/remove_device.json")) {
      // The first use creates the member, and anything but an object is replaced, since tokens are
      // keyed by person id; a second store overwrites the first.
      Value& devices = a.data["devices"];
      if (!devices.is_object()) devices = Value::object();
      if (a.path == "client/store_device.json")
        devices[a.personId] = a.request.formValue("device_token").value_or("");
      else
        devices.erase(a.personId);
      return FakeServer::json({{"result", true}});
    }
    return std::nullopt;
  });
  return routes;
}

}  // namespace platform::testing
