/*
 * Answers the fake server's user lookup, friend and follower lists, follow and unfollow, and
 * own-profile edits from the shared data set. One action handler does the work: it claims a
 * request by method and path, seeds the data, counts the call, applies a delay or canned answer
 * set by a test, and then reads or changes the data. Users in the normal answers are built by one
 * function, which works out the counts afresh from the data, so a follow or a new picture shows in
 * the next answer. The override, delay and count maps are shared between test code and the handler
 * under one mutex.
 */
#include "support/FakeMicroblogProfileRoutes.h"

#include "platform/core/Format.h"
#include "support/FakeMicroblogStatusRoutes.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace platform::testing {
namespace {

// A missing key and a value that is not a string both give an empty string, so callers treat the
// two alike.
std::string profileRoutesText(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v && v->is_string() ? v->get<std::string>() : "";
}

std::string profileRoutesParam(const FakeServer::Request& r, const char* name) {
  // The query wins over the form body. A name present in the query with an empty value returns
  // empty and does not fall through to the form.
  if (auto q = r.query.find(name); q != r.query.end()) return q->second;
  return r.formValue(name).value_or("");
}

const Value* profileRoutesPerson(const Value& data, const std::string& id) {
  const Value* persons = find(data, "persons");
  // An empty id never matches; otherwise it would find a person whose record lacks an id, since
  // that also reads as empty.
  if (!persons || !persons->is_array() || id.empty()) return nullptr;
  for (const Value& p : *persons)
    if (profileRoutesText(p, "id") == id) return &p;
  return nullptr;
}

const Value* profileRoutesPersonNamed(const Value& data, const std::string& name) {
  const Value* persons = find(data, "persons");
  if (!persons || !persons->is_array() || name.empty()) return nullptr;
  for (const Value& p : *persons)
    if (profileRoutesText(p, "name") == name) return &p;
  return nullptr;
}

// Keeps the stored order and drops repeats, so a stored list of a, b, a gives a, b. The length of
// the result can therefore serve as the friend count.
std::vector<std::string> profileRoutesFollows(const Value& data, const std::string& id) {
  std::vector<std::string> out;
  if (const Value* follows = find(data, "follows"))
    if (const Value* list = find(*follows, id); list && list->is_array())
      for (const Value& v : *list)
        if (v.is_string() && std::find(out.begin(), out.end(), v.get<std::string>()) == out.end())
          out.push_back(v.get<std::string>());
  return out;
}

// Followers are not stored: each person's follow list is searched for the id. The result follows
// the order of the persons, not the order in which they began to follow.
std::vector<std::string> profileRoutesFollowers(const Value& data, const std::string& id) {
  std::vector<std::string> out;
  const Value* persons = find(data, "persons");
  if (!persons || !persons->is_array()) return out;
  for (const Value& p : *persons) {
    const auto follows = profileRoutesFollows(data, profileRoutesText(p, "id"));
    if (std::find(follows.begin(), follows.end(), id) != follows.end()) out.push_back(profileRoutesText(p, "id"));
  }
  return out;
}

int profileRoutesStatusCount(const Value& data, const std::string& id) {
  int n = 0;
  for (const char* section : {"statuses"})
    if (const Value* list = find(data, section); list && list->is_array())
      for (const Value& s : *list)
        if (const Value* user = find(s, "user"); user && profileRoutesText(*user, "id") == id) ++n;
  return n;
}

// The status goes out twice, as the HTTP status and as the code in the JSON body.
FakeServer::Response profileRoutesRefusal(int status, const std::string& message) {
  return FakeServer::json({{"code", status}, {"message", message}}, status);
}

}  // namespace

// Starts from the server's basic user record and adds the profile fields. The data must hold a
// company entry, because it is read through a const reference, which can't create a missing key.
Value FakeMicroblogProfileRoutes::profileUserOf(const Value& data, const Value& person) {
  const std::string id = profileRoutesText(person, "id");
  Value user = FakeMicroblogServer::userOf(person, profileRoutesText(data["company"], "name"));
  user["domain"] = profileRoutesText(data["company"], "eid");
  user["workMobile"] = profileRoutesText(person, "defaultPhone");
  // Applied after the basic record is built, so an uploaded picture replaces whatever picture
  // address that record carried.
  if (const Value* avatars = find(data, "avatars"))
    if (const Value* url = find(*avatars, id); url && url->is_string()) user["profile_image_url"] = *url;
  user["friends_count"] = profileRoutesFollows(data, id).size();
  user["followers_count"] = profileRoutesFollowers(data, id).size();
  user["statuses_count"] = profileRoutesStatusCount(data, id);
  return user;
}

// The path is matched exactly against the action path, and the canned answer stays in force until
// it is replaced or cleared.
void FakeMicroblogProfileRoutes::overrideAnswer(const std::string& path, std::string body, int status) {
  std::lock_guard lock(mutex_);
  overrides_[path] = {std::move(body), status};
}

// Drops delays as well as canned answers, but the request counts carry on.
void FakeMicroblogProfileRoutes::clearOverrides() {
  std::lock_guard lock(mutex_);
  overrides_.clear();
  delays_.clear();
}

void FakeMicroblogProfileRoutes::setDelay(const std::string& path, double seconds) {
  std::lock_guard lock(mutex_);
  // Limits the wait to the range 0 to 2 seconds, so 5 becomes 2 and -1 becomes 0.
  delays_[path] = std::clamp(seconds, 0.0, 2.0);
}

int FakeMicroblogProfileRoutes::requestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

// Returns a copy, so the answer can be sent after the lock is released even if a test clears the
// overrides meanwhile.
std::optional<FakeMicroblogProfileRoutes::Override> FakeMicroblogProfileRoutes::overrideFor(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = overrides_.find(path);
  if (it == overrides_.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<FakeMicroblogProfileRoutes> FakeMicroblogProfileRoutes::install(FakeMicroblogServer& server) {
  auto routes = std::make_shared<FakeMicroblogProfileRoutes>();
  // The handler holds only a weak pointer, so the caller must keep the returned pointer for as
  // long as these routes should answer. Once it is released, the handler passes on every request.
  std::weak_ptr<FakeMicroblogProfileRoutes> weak = routes;
  server.addActionHandler([weak](const FakeMicroblogServer::Action& a) -> std::optional<FakeServer::Response> {
    auto self = weak.lock();
    if (!self) return std::nullopt;
    const auto& r = a.request;
    Value& data = a.data;
    const bool show = r.method == "GET" && (a.path == "users/show.json" || a.path.rfind("users/show/", 0) == 0);
    const bool lists = r.method == "GET" && (a.path == "statuses/friends.json" || a.path == "statuses/followers.json");
    const bool follow =
        r.method == "POST" && (a.path == "friendships/create.json" || a.path == "friendships/destroy.json");
    const bool account = r.method == "POST" && (a.path == "account/update_profile.json" ||
                                                 a.path == "account/update_profile_image.json");
    // Passing on comes before any counting, so requests for other paths leave no trace in the
    // counts.
    if (!show && !lists && !follow && !account) return std::nullopt;
    // The follows are the status routes' own, seeded on the first action.
    FakeMicroblogStatusRoutes::seed(data, "http://" + r.header("Host") + FakeMicroblogServer::kBasePath + "/pictures");
    double delay = 0;
    {
      std::lock_guard lock(self->mutex_);
      // Counted before the delay and the override, so slowed and canned answers count too.
      ++self->counts_[a.path];
      if (auto it = self->delays_.find(a.path); it != self->delays_.end()) delay = it->second;
    }
    // Sleeps outside the locked block, so other requests and the test's own calls don't wait for
    // the mutex.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    // Looked up after the delay, so an override set during the wait still applies. It returns
    // before the data is read or changed, so an overridden follow or profile edit has no effect.
    if (auto o = self->overrideFor(a.path)) return FakeServer::text(o->body, o->status, "application/json");

    if (show) {
      const Value* person = nullptr;
      if (a.path != "users/show.json") {
        // The prefix "users/show/" has 11 characters and the ending ".json" has 5:
        // "users/show/42.json" leaves "42.json", then "42". A tail of five characters or fewer
        // holds no id and ends in the 404.
        const std::string tail = a.path.substr(11);
        if (tail.size() > 5) person = profileRoutesPerson(data, tail.substr(0, tail.size() - 5));
      } else if (!profileRoutesParam(r, "user_id").empty()) {
        person = profileRoutesPerson(data, profileRoutesParam(r, "user_id"));
      } else if (!profileRoutesParam(r, "screen_name").empty()) {
        person = profileRoutesPersonNamed(data, profileRoutesParam(r, "screen_name"));
      } else {
        // With neither parameter given, the signed-in user is shown.
        person = profileRoutesPerson(data, a.personId);
      }
      if (!person) return profileRoutesRefusal(404, kUnknownUserMessage);
      return FakeServer::json(profileUserOf(data, *person));
    }
    if (lists) {
      std::string id = profileRoutesParam(r, "user_id");
      if (id.empty()) id = a.personId;
      if (!profileRoutesPerson(data, id)) return profileRoutesRefusal(404, kUnknownUserMessage);
      const auto ids = a.path == "statuses/friends.json" ? profileRoutesFollows(data, id) : profileRoutesFollowers(data, id);
      // A missing or non-numeric count parses as 0 and so takes the default page size.
      int count = std::atoi(profileRoutesParam(r, "count").c_str());
      if (count <= 0) count = kDefaultPageSize;
      // The cursor is a plain index into the list, held between 0 and its length; a cursor past
      // the end gives an empty page.
      const int start = std::clamp(std::atoi(profileRoutesParam(r, "cursor").c_str()), 0, static_cast<int>(ids.size()));
      Value users = Value::array();
      for (int i = start; i < static_cast<int>(ids.size()) && i < start + count; ++i)
        users.push_back(profileUserOf(data, *profileRoutesPerson(data, ids[i])));
      // Zero means there are no more pages. With 5 ids and a count of 2, cursor 2 returns indexes
      // 2 and 3 and next cursor 4; cursor 4 returns the last one and next cursor 0.
      const int next = start + count < static_cast<int>(ids.size()) ? start + count : 0;
      return FakeServer::json({{"users", users}, {"next_cursor", next}});
    }
    if (follow) {
      const std::string other = profileRoutesParam(r, "user_id");
      const Value* person = profileRoutesPerson(data, other);
      if (!person || other == a.personId) return profileRoutesRefusal(400, "The user can not be followed.");
      auto follows = profileRoutesFollows(data, a.personId);
      // Removing first serves both actions: a repeated follow moves the person to the end instead
      // of adding a duplicate, and unfollowing someone not followed changes nothing.
      follows.erase(std::remove(follows.begin(), follows.end(), other), follows.end());
      if (a.path == "friendships/create.json") follows.push_back(other);
      Value list = Value::array();
      for (const auto& f : follows) list.push_back(f);
      if (!data["follows"].is_object()) data["follows"] = Value::object();
      data["follows"][a.personId] = list;
      // Answers with the other person's record, built after the change, so its follower count
      // already includes it.
      return FakeServer::json(profileUserOf(data, *profileRoutesPerson(data, other)));
    }
    // The signed-in user's own record.
    if (!profileRoutesPerson(data, a.personId)) return profileRoutesRefusal(404, kUnknownUserMessage);
    if (a.path == "account/update_profile.json") {
      const std::string name = profileRoutesParam(r, "name");
      if (name.empty()) return profileRoutesRefusal(400, "The name can not be empty.");
      // Iterates by reference to rename the record in the data set itself, so later lookups by
      // screen name need the new name.
      for (Value& p : data["persons"])
        if (profileRoutesText(p, "id") == a.personId) p["name"] = name;
    } else {
      auto file = r.files.find("image");
      if (file == r.files.end() || file->second.content.empty()) return profileRoutesRefusal(400, "No image.");
      if (!data["counters"].is_object()) data["counters"] = Value::object();
      // The counter is shared by all users and starts at 1. Each upload thus gets a new file id,
      // such as avatar-p1-1 and then avatar-p1-2 for person p1, and the picture address changes
      // with it.
      const long long n = data["counters"].value("avatars", 0LL) + 1;
      data["counters"]["avatars"] = n;
      const std::string fileId = platform::format("avatar-%@-%lld", {a.personId, n});
      FakeMicroblogServer::keepUploadedFile(data, fileId, file->second, a.personId);
      if (!data["avatars"].is_object()) data["avatars"] = Value::object();
      // The parser adds its size argument after a "&".
      data["avatars"][a.personId] = FakeMicroblogServer::fileServerBaseOf(r) + fileId + "?avatar=1";
    }
    return FakeServer::json(profileUserOf(data, *profileRoutesPerson(data, a.personId)));
  });
  return routes;
}

}  // namespace platform::testing
