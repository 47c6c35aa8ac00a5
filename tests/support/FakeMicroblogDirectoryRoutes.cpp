/*
 * Answers the directory side of the fake microblog server: accounts, client services, networks and
 * teams, topics, users, the address book, the inbox and to-dos. install puts the unsigned public
 * services straight on the HTTP server and adds one action handler for the rest. That handler
 * fills the data set with demo content on first use, then asks the route groups in turn until one
 * answers. The state is kept in the data set's JSON, so a change made by one action, such as a
 * followed topic or a new team, shows in later answers.
 */
#include "support/FakeMicroblogDirectoryRoutes.h"

#include "platform/core/Format.h"
#include "support/FakeMicroblogServer.h"
#include "support/FakePersonSearch.h"

#include <algorithm>

namespace platform::testing {
namespace {

using FakeMicroblogDirectoryRoutes::kVerificationCode;

using FakeMicroblogDirectoryRoutesRequest = FakeServer::Request;
using FakeMicroblogDirectoryRoutesResponse = FakeServer::Response;
using FakeMicroblogDirectoryRoutesAction = FakeMicroblogServer::Action;

// A member that is missing or not a string reads as "", so a numeric id in the data set would not
// be found by the lookups below.
std::string fakeMicroblogDirectoryRoutesText(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v && v->is_string() ? v->get<std::string>() : "";
}

// The form is asked first, and a value it gives wins even when empty; the query string serves
// requests without that form field. A parameter absent from both reads as "", which is why the
// routes test for empty and not for missing.
std::string fakeMicroblogDirectoryRoutesParam(const FakeMicroblogDirectoryRoutesRequest& r, const std::string& name) {
  if (auto v = r.formValue(name)) return *v;
  auto it = r.query.find(name);
  return it == r.query.end() ? "" : it->second;
}

// An empty needle matches nothing. Callers that want an empty search to list everything must test
// for it first, as topicListMatching and usersMatching do; the team search does not, and so finds
// nothing.
bool contains(const std::string& haystack, const std::string& needle) {
  return !needle.empty() && haystack.find(needle) != std::string::npos;
}

FakeMicroblogDirectoryRoutesResponse missing(const std::string& message) { return FakeServer::json({{"code", 404}, {"message", message}}, 404); }
// Takes the answer's other members by value and adds "success" to them, replacing one already
// there.
FakeMicroblogDirectoryRoutesResponse fakeMicroblogDirectoryRoutesOk(Value extra = Value::object()) {
  extra["success"] = true;
  return FakeServer::json(extra);
}

// The pointer leads into the data set itself, so it must not be kept across a change to the
// persons list.
const Value* fakeMicroblogDirectoryRoutesPersonById(const Value& data, const std::string& id) {
  for (const Value& p : data["persons"])
    if (fakeMicroblogDirectoryRoutesText(p, "id") == id) return &p;
  return nullptr;
}

// The user record as the users, account and contact routes return it. The name fills both "name"
// and "screen_name", which is what lets users/show.json find a person by screen name, and the
// mobile number comes from "defaultPhone".
Value fakeMicroblogDirectoryRoutesUserOf(const Value& data, const Value& p) {
  return {{"id", fakeMicroblogDirectoryRoutesText(p, "id")},
          {"name", fakeMicroblogDirectoryRoutesText(p, "name")},
          {"screen_name", fakeMicroblogDirectoryRoutesText(p, "name")},
          {"department", fakeMicroblogDirectoryRoutesText(p, "department")},
          {"job_title", fakeMicroblogDirectoryRoutesText(p, "jobTitle")},
          {"companyName", fakeMicroblogDirectoryRoutesText(data["company"], "name")},
          {"domain", fakeMicroblogDirectoryRoutesText(data["company"], "eid")},
          {"profile_image_url", ""},
          {"workMobile", fakeMicroblogDirectoryRoutesText(p, "defaultPhone")},
          {"jxId", FakeMicroblogServer::openIdOf(p)}};
}

// The data set's colleague address book ("landlines", "extraMobiles",
// "favorites", "frequent"), when it has one.
const Value* fakeMicroblogDirectoryRoutesBook(const Value& data) {
  auto it = data.find("colleagueAddressBook");
  return it != data.end() && it->is_object() ? &*it : nullptr;
}

// The list the book keeps for a person id under `key`, empty when none.
Value fakeMicroblogDirectoryRoutesBookList(const Value& data, const char* key, const std::string& id) {
  const Value* book = fakeMicroblogDirectoryRoutesBook(data);
  if (!book) return Value::array();
  auto map = book->find(key);
  if (map == book->end() || !map->is_object()) return Value::array();
  auto list = map->find(id);
  // Returns a copy, so callers may go on using the list while the data set changes.
  return list != map->end() && list->is_array() ? *list : Value::array();
}

// Builds the address-book record of a person, whose id is the person id behind "ab-": "u1" becomes
// "ab-u1", with the plain id left in "userId". Whether it is collected is worked out from
// "abFavorites" on each call, so a change to the favourites shows at once.
Value abPersonOf(const Value& data, const Value& p) {
  const std::string id = fakeMicroblogDirectoryRoutesText(p, "id");
  bool collected = false;
  for (const Value& f : data["abFavorites"])
    if (f == "ab-" + id) collected = true;
  // The default phone takes the first place, even when it is empty, and the book's extra mobiles
  // follow in their order.
  Value mobiles = Value::array({fakeMicroblogDirectoryRoutesText(p, "defaultPhone")});
  for (const Value& m : fakeMicroblogDirectoryRoutesBookList(data, "extraMobiles", id)) mobiles.push_back(m);
  Value person = {{"id", "ab-" + id},
                  {"userId", id},
                  {"networkId", fakeMicroblogDirectoryRoutesText(data["company"], "eid")},
                  {"name", fakeMicroblogDirectoryRoutesText(p, "name")},
                  {"jobTitle", fakeMicroblogDirectoryRoutesText(p, "jobTitle")},
                  {"department", fakeMicroblogDirectoryRoutesText(p, "department")},
                  {"collect", collected},
                  {"mobiles", mobiles},
                  {"phones", fakeMicroblogDirectoryRoutesBookList(data, "landlines", id)},
                  {"emails", Value::array({fakeMicroblogDirectoryRoutesText(p, "userName") + "@lanhe.example"})}};
  // The photo is given just when the data set has an address book; without one the member is
  // absent, not empty.
  if (fakeMicroblogDirectoryRoutesBook(data)) person["headUrl"] = fakeMicroblogDirectoryRoutesText(p, "photoUrl");
  return person;
}

// The demo company's inbox, to-dos, topics and teams, added once.
void fakeMicroblogDirectoryRoutesSeed(Value& data) {
  // The marker is kept in the data set, not in a static, so each data set is seeded on its own and
  // changes made by later actions are not overwritten by a second seeding.
  if (data.contains("mbDirectorySeeded")) return;
  data["mbDirectorySeeded"] = true;
  // Copies: adding keys below moves the data set's members.
  const Value company = data["company"];
  const std::string eid = fakeMicroblogDirectoryRoutesText(company, "eid");
  // Indexes below wrap round the list: with three persons, nameOf(3) is the first one again. There
  // must be at least one person, since the size is the divisor.
  const Value persons = FakeMicroblogServer::postingPersons(data);
  auto nameOf = [&](size_t i) { return fakeMicroblogDirectoryRoutesText(persons[i % persons.size()], "name"); };
  auto idOf = [&](size_t i) { return fakeMicroblogDirectoryRoutesText(persons[i % persons.size()], "id"); };

  // Replaces a "networks" list the data set may have brought. The company comes first and one
  // team, which the user administers, follows; team/create.json appends to this list.
  data["networks"] = Value::array({{{"id", eid},
                                    {"name", fakeMicroblogDirectoryRoutesText(company, "name")},
                                    {"sub_domain_name", eid},
                                    {"url", "http://lanhe.example/" + eid},
                                    {"logo_url", ""},
                                    {"isAdmin", false},
                                    {"subType", "COMPANY"}},
                                   {{"id", "t-design"},
                                    {"name", "设计小组"},
                                    {"sub_domain_name", "t-design"},
                                    {"isAdmin", true},
                                    {"subType", "TEAM"}}});
  data["teamInvitations"] = Value::array(
      {{{"id", "t-sales"}, {"name", "销售冲刺队"}, {"sub_domain_name", "t-sales"}, {"inviter", nameOf(3)}, {"subType", "TEAM"}}});
  data["applyingTeams"] = Value::array(
      {{{"id", "t-run"}, {"name", "跑步俱乐部"}, {"sub_domain_name", "t-run"}, {"isApply", true}, {"subType", "TEAM"}}});

  Value topics = Value::array();
  // The first two topics are hot and the last is new; their ids run from "tp1" to "tp5".
  const char* const kTopics[] = {"年终总结", "新品发布", "团建活动", "技术分享", "客户拜访"};
  for (int i = 0; i < 5; ++i)
    topics.push_back({{"id", platform::format("tp%d", {i + 1})}, {"name", kTopics[i]}, {"hot", i < 2}, {"new", i == 4}});
  // The data set's own topics, when it has them.
  if (data.contains("microblog") && data["microblog"].is_object() && data["microblog"].contains("topics") &&
      data["microblog"]["topics"].is_array())
    topics = data["microblog"]["topics"];
  data["topics"] = topics;
  // Set whichever topics were chosen above, so a data set with its own topics needs the ids "tp1"
  // and "tp3" for these to match anything.
  data["followedTopics"] = Value::array({"tp1", "tp3"});

  Value inbox = Value::array();
  // Senders start at index 1, so the first person is not a sender while there are at least five.
  // Comments and mentions take turns, the first two items are unread, and each item is 3600000 ms,
  // one hour, older than the one before, which puts the newest first.
  for (int i = 0; i < 4; ++i)
    inbox.push_back({{"id", platform::format("ib%d", {i + 1})},
                     {"type", i % 2 ? "mention" : "comment"},
                     {"refId", platform::format("%@-s%d", {idOf(i + 1), i})},
                     {"refUserId", idOf(i + 1)},
                     {"refUserName", nameOf(i + 1)},
                     {"networkId", eid},
                     {"content", platform::format("%@回复了你的动态", {nameOf(i + 1)})},
                     {"unReadCount", i < 2 ? 1 : 0},
                     {"isUnRead", i < 2},
                     {"isNew", i == 0},
                     {"updateTime", 1797400000000LL - i * 3600000LL},
                     {"createTime", 1797400000000LL - i * 3600000LL}});
  data["inbox"] = inbox;

  Value todos = Value::array();
  const char* const kTitles[] = {"审批：出差申请", "任务：季度报表", "审批：采购单", "任务：客户回访", "通知：会议纪要"};
  const char* const kStatus[] = {"10", "30", "10", "50", "20"};
  for (int i = 0; i < 5; ++i)
    todos.push_back({{"todoId", platform::format("td%d", {i + 1})},
                     {"title", kTitles[i]},
                     {"content", kTitles[i]},
                     {"status", kStatus[i]},
                     {"fromUserId", idOf(i + 2)},
                     {"fromType", "user"},
                     {"networkId", eid},
                     {"taskCommentCount", i}});
  data["todos"] = todos;
  // A copy: adding the key below may move the book.
  const Value* book = fakeMicroblogDirectoryRoutesBook(data);
  // Without a list in the book, the person at index 1 is the one favourite. A book's own
  // "favorites" must already be in the "ab-" form, because abPersonOf compares them with that.
  Value favorites = Value::array({"ab-" + idOf(1)});
  if (book && book->contains("favorites") && (*book)["favorites"].is_array()) favorites = (*book)["favorites"];
  data["abFavorites"] = favorites;
  data["emailConfig"] = {{"server", "mail.lanhe.example"}, {"port", 993}, {"ssl", true}};
}

// An empty query returns every topic; otherwise the name must contain the query exactly as
// written, with upper and lower case kept apart.
Value topicListMatching(const Value& data, const std::string& q) {
  Value out = Value::array();
  for (const Value& t : data["topics"])
    if (q.empty() || contains(fakeMicroblogDirectoryRoutesText(t, "name"), q)) out.push_back(t);
  return out;
}

FakeMicroblogDirectoryRoutesResponse topicsMatching(const Value& data, const std::string& q) {
  return FakeServer::json(topicListMatching(data, q));
}

// Matches the query against the display name and the login name. An empty query takes everyone but
// `except`; an empty `except` leaves out just persons with no id.
Value usersMatching(const Value& data, const std::string& q, const std::string& except) {
  Value out = Value::array();
  for (const Value& p : data["persons"]) {
    if (fakeMicroblogDirectoryRoutesText(p, "id") == except) continue;
    if (q.empty() || contains(fakeMicroblogDirectoryRoutesText(p, "name"), q) || contains(fakeMicroblogDirectoryRoutesText(p, "userName"), q)) out.push_back(fakeMicroblogDirectoryRoutesUserOf(data, p));
  }
  return out;
}

// Cuts one page out of a list, with pages counted from 1: count 2 and page 2 start at index 2 and
// give the third and fourth items. A page past the end is an empty array, not an error.
Value pageOf(const Value& list, const FakeMicroblogDirectoryRoutesRequest& r) {
  // atoi gives 0 for a missing or unreadable count, which then becomes 20; a negative count is
  // raised to 1.
  const int count = std::max(1, std::atoi(fakeMicroblogDirectoryRoutesParam(r, "count").c_str()) ? std::atoi(fakeMicroblogDirectoryRoutesParam(r, "count").c_str()) : 20);
  // A missing, zero or negative page is read as the first one.
  const int page = std::max(1, std::atoi(fakeMicroblogDirectoryRoutesParam(r, "page").c_str()));
  Value out = Value::array();
  for (size_t i = static_cast<size_t>((page - 1) * count); i < list.size() && out.size() < static_cast<size_t>(count);
       ++i)
    out.push_back(list[i]);
  return out;
}

std::optional<FakeMicroblogDirectoryRoutesResponse> fakeMicroblogDirectoryRoutesAccount(const FakeMicroblogDirectoryRoutesAction& a) {
  const FakeMicroblogDirectoryRoutesRequest& r = a.request;
  Value& data = a.data;
  // Looked up for the profile actions, which refuse a signed-in id that the data set does not
  // hold.
  const Value* me = fakeMicroblogDirectoryRoutesPersonById(data, a.personId);
  if (r.method == "POST" && (a.path == "account/update_profile.json" || a.path == "account/update_profile_image.json")) {
    if (!me) return missing("The user does not exist.");
    // Both profile actions end here and change nothing but the name, and that just when one is
    // sent. The loop is needed because the lookup above gives a read-only pointer.
    for (Value& p : data["persons"])
      if (fakeMicroblogDirectoryRoutesText(p, "id") == a.personId && !fakeMicroblogDirectoryRoutesParam(r, "name").empty()) p["name"] = fakeMicroblogDirectoryRoutesParam(r, "name");
    // Read after the write, so the answer carries the new name.
    return FakeServer::json(fakeMicroblogDirectoryRoutesUserOf(data, *fakeMicroblogDirectoryRoutesPersonById(data, a.personId)));
  }
  // A check under another company's domain finds no such network.
  if (r.method == "GET" && a.path.size() > 31 &&
      a.path.compare(a.path.size() - 31, 31, "/account/verify_credentials.json") == 0)
    return missing("no such network");
  // The expected token is the one the public code check hands out, built from the same constant. A
  // wrong token still answers with success, so the outcome is in "reset".
  if (r.method == "POST" && a.path == "public/reset-passwd.json")
    return fakeMicroblogDirectoryRoutesOk({{"reset", fakeMicroblogDirectoryRoutesParam(r, "token") == std::string("token-") + kVerificationCode}});
  if (r.method == "POST" && a.path == "users/set_passwd.json") {
    if (fakeMicroblogDirectoryRoutesParam(r, "passwd").empty()) return FakeServer::json({{"result", false}, {"message", "密码不能为空"}});
    // Remembered per person, for users/check_has_set_password.json to report.
    data["passwordSet"][a.personId] = true;
    return FakeServer::json({{"result", true}});
  }
  if (r.method == "GET" && a.path == "users/check_has_set_password.json") {
    const Value* set = find(data["passwordSet"], a.personId);
    // A person with no entry reads as false, as does a value that is not a boolean.
    return FakeServer::json({{"result", set && set->is_boolean() && set->get<bool>()}});
  }
  return std::nullopt;
}

std::optional<FakeMicroblogDirectoryRoutesResponse> client(const FakeMicroblogDirectoryRoutesAction& a) {
  const FakeMicroblogDirectoryRoutesRequest& r = a.request;
  Value& data = a.data;
  // The answer is form-encoded text, not JSON, and both values are derived from the person id, so
  // two users get different ones.
  if (r.method == "GET" && a.path == "oauth/weblogin_token")
    return FakeServer::text("oauth_token=web-" + a.personId + "&oauth_token_secret=web-secret-" + a.personId, 200,
                            "application/x-www-form-urlencoded");
  if (r.method == "POST" && a.path == "client/share_client_update.json") return fakeMicroblogDirectoryRoutesOk({{"version", fakeMicroblogDirectoryRoutesParam(r, "version")}});
  if (r.method == "POST" && a.path == "client/store_device.json") {
    if (fakeMicroblogDirectoryRoutesParam(r, "device_token").empty()) return FakeServer::json({{"code", 400}, {"message", "no device token"}}, 400);
    // Keyed by person, so storing again replaces the earlier device instead of adding a second
    // one.
    data["devices"][a.personId] = {{"device_token", fakeMicroblogDirectoryRoutesParam(r, "device_token")}, {"product", fakeMicroblogDirectoryRoutesParam(r, "product")},
                                   {"app_version", fakeMicroblogDirectoryRoutesParam(r, "app_version")}, {"app_buildno", fakeMicroblogDirectoryRoutesParam(r, "app_buildno")}};
    return fakeMicroblogDirectoryRoutesOk();
  }
  if (r.method == "POST" && a.path == "client/remove_device.json") {
    // Before the first store the member is not an object and has no keys to erase; removing then
    // does nothing and still succeeds.
    if (data["devices"].is_object()) data["devices"].erase(a.personId);
    return fakeMicroblogDirectoryRoutesOk();
  }
  if (r.method == "GET" && a.path == "client/user_applications.json")
    return FakeServer::json(Value::array({{{"id", "app-crm"}, {"name", "客户管理"}, {"key", "crm"},
                                           {"httpUrl", "http://apps.lanhe.example/crm"}, {"needAuth", true},
                                           {"networkId", fakeMicroblogDirectoryRoutesText(data["company"], "eid")}},
                                          {{"id", "app-sign"}, {"name", "签到"}, {"key", "sign"},
                                           {"httpUrl", "http://apps.lanhe.example/sign"}, {"needAuth", false}}}));
  // The ticket joins the signed-in person and the application: "u1" opening "app-crm" gets
  // "ticket=u1-app-crm".
  if (r.method == "GET" && a.path == "client/fire_invoke_url.json")
    return FakeServer::json({{"auth_param", "ticket=" + a.personId + "-" + fakeMicroblogDirectoryRoutesParam(r, "appid")}});
  return std::nullopt;
}

std::optional<FakeMicroblogDirectoryRoutesResponse> fakeMicroblogDirectoryRoutesNetwork(const FakeMicroblogDirectoryRoutesAction& a) {
  const FakeMicroblogDirectoryRoutesRequest& r = a.request;
  Value& data = a.data;
  // Both actions give the same flat list, including teams created since the seeding.
  if (r.method == "GET" && (a.path == "network/list.json" || a.path == "network/tree_list.json"))
    return FakeServer::json(data["networks"]);
  if (r.method == "GET" && a.path == "team/isNeedNextAdmin.json") return fakeMicroblogDirectoryRoutesOk({{"data", false}});
  // Leaving a team is acknowledged without touching the list of networks.
  if (r.method == "POST" && a.path == "team/sign-out.json") return fakeMicroblogDirectoryRoutesOk();
  if (r.method == "GET" && a.path == "team/list/inviteed-teams.json") return fakeMicroblogDirectoryRoutesOk({{"data", data["teamInvitations"]}});
  if (r.method == "GET" && a.path == "team/list/applying-join-teams.json") return fakeMicroblogDirectoryRoutesOk({{"data", data["applyingTeams"]}});
  // This action and the two after it echo the team id and leave the invitation and application
  // lists as they were, so a later listing still shows the team.
  if (r.method == "POST" && a.path == "team/apply-join-team.json") return fakeMicroblogDirectoryRoutesOk({{"teamId", fakeMicroblogDirectoryRoutesParam(r, "teamId")}});
  if (r.method == "POST" && a.path == "team/accept-inviteing.json") return fakeMicroblogDirectoryRoutesOk({{"teamId", fakeMicroblogDirectoryRoutesParam(r, "teamId")}});
  if (r.method == "POST" && a.path == "team/cancel-applying.json") return fakeMicroblogDirectoryRoutesOk({{"teamId", fakeMicroblogDirectoryRoutesParam(r, "teamId")}});
  if (r.method == "POST" && a.path == "team/create.json") {
    // The refusal is brought on by an empty name, not by how many teams exist.
    if (fakeMicroblogDirectoryRoutesParam(r, "name").empty()) return FakeServer::json({{"code", 40361}, {"message", "too many teams"}}, 400);
    // The id comes from the size of the list: after the seeding there are two networks, so the
    // first new team is "t-3" and the next "t-4".
    Value team = {{"id", "t-" + std::to_string(data["networks"].size() + 1)}, {"name", fakeMicroblogDirectoryRoutesParam(r, "name")},
                  {"isAdmin", true}, {"subType", "TEAM"}};
    data["networks"].push_back(team);
    return fakeMicroblogDirectoryRoutesOk({{"data", team}});
  }
  if (r.method == "POST" && a.path == "team/search.json") {
    // Searches the invitations first and then the applications; teams already joined are not
    // looked at.
    Value found = Value::array();
    for (const Value& t : data["teamInvitations"])
      if (contains(fakeMicroblogDirectoryRoutesText(t, "name"), fakeMicroblogDirectoryRoutesParam(r, "q"))) found.push_back(t);
    for (const Value& t : data["applyingTeams"])
      if (contains(fakeMicroblogDirectoryRoutesText(t, "name"), fakeMicroblogDirectoryRoutesParam(r, "q"))) found.push_back(t);
    return fakeMicroblogDirectoryRoutesOk({{"data", found}});
  }
  if (r.method == "POST" && a.path == "team/invite.json") {
    Value states = Value::array();
    // Each matching form field gives one entry with its value taken whole, so several numbers in
    // one field are not split. The number also serves as the name.
    for (const auto& [name, value] : r.form)
      if (name == "phones" || name == "mobile")
        states.push_back({{"name", value}, {"mobile", value}, {"status", "PENDING"}});
    return fakeMicroblogDirectoryRoutesOk({{"data", states}});
  }
  if (r.method == "GET" && a.path == "invite/getShortLink.json")
    return fakeMicroblogDirectoryRoutesOk({{"data", {{"url", "http://lanhe.example/i/" + a.personId}, {"expires", 7}}}});
  return std::nullopt;
}

std::optional<FakeMicroblogDirectoryRoutesResponse> trends(const FakeMicroblogDirectoryRoutesAction& a) {
  const FakeMicroblogDirectoryRoutesRequest& r = a.request;
  Value& data = a.data;
  // A user's topics come 20 a page, as the topics list asks for them.
  if (r.method == "GET" && a.path == "trends.json") return FakeServer::json(pageOf(topicListMatching(data, ""), r));
  // These four give the whole topic list, unpaged and in one order; the "hot" and "new" marks do
  // not filter it.
  if (r.method == "GET" && (a.path == "trends/default.json" ||
                            a.path == "trends/fresh.json" || a.path == "trends/recently.json" ||
                            a.path == "trends/weekly.json"))
    return topicsMatching(data, "");
  // Searches page by "count" and "page", as the statuses search does.
  if (r.method == "GET" && a.path == "trends/search.json") {
    return FakeServer::json(pageOf(topicListMatching(data, fakeMicroblogDirectoryRoutesParam(r, "q")), r));
  }
  if (r.method == "GET" && a.path == "trends/statuses.json") {
    Value statuses = Value::array();
    const std::string companyName = fakeMicroblogDirectoryRoutesText(data["company"], "name");
    // Made from the first three persons at most. The topic's name is put between "#" signs before
    // each text, without a check that such a topic exists.
    for (size_t i = 0; i < 3 && i < data["persons"].size(); ++i) {
      Value s = FakeMicroblogServer::statusOf(data["persons"][i], static_cast<int>(i), companyName);
      s["text"] = "#" + fakeMicroblogDirectoryRoutesParam(r, "trend_name") + "# " + s["text"].get<std::string>();
      statuses.push_back(s);
    }
    return FakeServer::json(statuses);
  }
  // Reads the stored list at each call, so it must be called before a change when the earlier
  // state matters, as destroy does.
  auto followed = [&](const std::string& id) {
    for (const Value& f : data["followedTopics"])
      if (f == id) return true;
    return false;
  };
  // Shared by the follow, destroy and has_followed actions below; an action without the parameter
  // leaves it empty.
  const std::string id = fakeMicroblogDirectoryRoutesParam(r, "trend_id");
  if (r.method == "POST" && a.path == "trends/follow.json") {
    // Following twice keeps one entry, which keeps the followed count right. The id is not checked
    // against the topics.
    if (!followed(id)) data["followedTopics"].push_back(id);
    return FakeServer::json({{"result", true}, {"trend_id", id}});
  }
  if (r.method == "POST" && a.path == "trends/destroy.json") {
    // Taken before the list is rebuilt, since afterwards it would be false in every case. A second
    // destroy of the same topic therefore answers false.
    const bool was = followed(id);
    Value kept = Value::array();
    for (const Value& f : data["followedTopics"])
      if (f != id) kept.push_back(f);
    data["followedTopics"] = kept;
    return FakeServer::json({{"result", was}});
  }
  if (r.method == "GET" && a.path == "trends/has_followed.json") return FakeServer::json({{"result", followed(id)}});
  if (r.method == "GET" && a.path == "users/followed_topic_num.json")
    return FakeServer::json({{"result", true}, {"followed_topic_num", data["followedTopics"].size()}});
  return std::nullopt;
}

std::optional<FakeMicroblogDirectoryRoutesResponse> fakeMicroblogDirectoryRoutesUsers(const FakeMicroblogDirectoryRoutesAction& a) {
  const FakeMicroblogDirectoryRoutesRequest& r = a.request;
  Value& data = a.data;
  if (r.method == "POST" && a.path == "users/feedback.json") return fakeMicroblogDirectoryRoutesOk();
  // Everyone, the signed-in user included, in one unpaged list; the search below pages its result.
  if (r.method == "GET" && a.path == "users/members.json") return FakeServer::json(usersMatching(data, "", ""));
  if (r.method == "GET" && a.path == "users/search.json")
    return FakeServer::json(pageOf(usersMatching(data, fakeMicroblogDirectoryRoutesParam(r, "q"), ""), r));
  if (r.method == "GET" && a.path == "users/show.json") {
    // The id is chosen in order: "user_id", then the person with that "screen_name", then the
    // signed-in user. A screen name nobody has leaves the id empty and so falls through to the
    // signed-in user, while an unknown "user_id" gets the 404.
    std::string id = fakeMicroblogDirectoryRoutesParam(r, "user_id");
    if (id.empty() && !fakeMicroblogDirectoryRoutesParam(r, "screen_name").empty())
      for (const Value& p : data["persons"])
        if (fakeMicroblogDirectoryRoutesText(p, "name") == fakeMicroblogDirectoryRoutesParam(r, "screen_name")) id = fakeMicroblogDirectoryRoutesText(p, "id");
    if (id.empty()) id = a.personId;
    const Value* p = fakeMicroblogDirectoryRoutesPersonById(data, id);
    return p ? FakeServer::json(fakeMicroblogDirectoryRoutesUserOf(data, *p)) : missing("The user does not exist.");
  }
  // Takes the id out of the path: 11 characters of "users/show/" in front and 5 of ".json" behind
  // make 16, and a longer path has at least one character of id. "users/show/u1.json" has 18, so 2
  // are taken from position 11: "u1".
  if (r.method == "GET" && a.path.rfind("users/show/", 0) == 0 && a.path.size() > 16) {
    const Value* p = fakeMicroblogDirectoryRoutesPersonById(data, a.path.substr(11, a.path.size() - 16));
    return p ? FakeServer::json(fakeMicroblogDirectoryRoutesUserOf(data, *p)) : missing("The user does not exist.");
  }
  if (r.method == "GET" && a.path == "users/list_invites.json")
    return FakeServer::json(Value::array({{{"name", "钱多多"}, {"mobile", "13900000001"}, {"status", "PENDING"}},
                                          {{"name", "许愿"}, {"mobile", "13900000002"}, {"status", "ACTIVED"}}}));
  // The data's "frequentContacts" ids, in their order, when it has them;
  // otherwise everyone but the signed-in user.
  auto frequent = [&]() {
    const Value* ids = find(data, "frequentContacts");
    // An empty list still counts as the data's own and gives no contacts; the fallback needs the
    // member to be missing or not an array.
    if (!ids || !ids->is_array()) return usersMatching(data, "", a.personId);
    Value out = Value::array();
    for (const Value& id : *ids)
      if (const Value* p = id.is_string() ? fakeMicroblogDirectoryRoutesPersonById(data, id.get<std::string>()) : nullptr)
        if (fakeMicroblogDirectoryRoutesText(*p, "id") != a.personId) out.push_back(fakeMicroblogDirectoryRoutesUserOf(data, *p));
    return out;
  };
  // The two contact actions page the same people and differ in the member that holds them,
  // "contacts" here and "results" below.
  if (r.method == "GET" && a.path == "privatemessage/recentContacts4mention.json")
    return FakeServer::json({{"contacts", pageOf(frequent(), r)}});
  if (r.method == "GET" && a.path == "privatemessage/recentContacts.json")
    return FakeServer::json({{"results", pageOf(frequent(), r)}});
  return std::nullopt;
}

std::optional<FakeMicroblogDirectoryRoutesResponse> addressBook(const FakeMicroblogDirectoryRoutesAction& a) {
  const FakeMicroblogDirectoryRoutesRequest& r = a.request;
  Value& data = a.data;
  // Builds the address-book records of the persons who pass fakePersonSearchMatches, in the data
  // set's order. The routes that want the full list pass an empty query through the same test.
  auto persons = [&](const std::string& q) {
    Value out = Value::array();
    for (const Value& p : data["persons"])
      if (testsupport::fakePersonSearchMatches(p, q)) out.push_back(abPersonOf(data, p));
    return out;
  };
  if (r.method == "GET" && a.path == "addressbook/recently_contact_simple.json") {
    Value recent = Value::array();
    const Value* book = fakeMicroblogDirectoryRoutesBook(data);
    // A "frequent" list, even an empty one, decides the answer and is paged; the fallback further
    // down is neither.
    if (book && book->contains("frequent") && (*book)["frequent"].is_array()) {
      // The book's frequent colleagues, in its order, a page at a time.
      for (const Value& id : (*book)["frequent"])
        if (const Value* p = id.is_string() ? fakeMicroblogDirectoryRoutesPersonById(data, id.get<std::string>()) : nullptr)
          if (fakeMicroblogDirectoryRoutesText(*p, "id") != a.personId) recent.push_back(abPersonOf(data, *p));
      return FakeServer::json(pageOf(recent, r));
    }
    // At most three others, compared by "userId" because the "id" of these records carries the
    // "ab-" prefix and would not equal the person id.
    for (const Value& p : persons(""))
      if (fakeMicroblogDirectoryRoutesText(p, "userId") != a.personId && recent.size() < 3) recent.push_back(p);
    return FakeServer::json(recent);
  }
  // The total counts the persons in the data set, not the entries on this page, so a caller can
  // tell whether more pages follow.
  if (r.method == "GET" && a.path == "addressbook/member_list_simple.json")
    return FakeServer::json({{"list", pageOf(persons(""), r)}, {"total", data["persons"].size()}});
  if (r.method == "GET" && a.path == "addressbook/search_simple.json")
    return FakeServer::json({{"list", pageOf(persons(fakeMicroblogDirectoryRoutesParam(r, "q")), r)}});
  if (r.method == "GET" && a.path == "addressbook/favorite_list_simple.json") {
    Value favorites = Value::array();
    // Filters the full list by its "collect" flag, so favourites come in the order of the persons
    // and not in the order they were added.
    for (const Value& p : persons(""))
      if (p["collect"] == true) favorites.push_back(p);
    return FakeServer::json({{"list", favorites}});
  }
  if (r.method == "POST" && (a.path == "addressbook/favorite.json" || a.path == "addressbook/unfavorite.json")) {
    // The address-book id with its "ab-" prefix is expected here, not the plain person id. An id
    // nobody has answers false and changes nothing.
    const std::string id = fakeMicroblogDirectoryRoutesParam(r, "addressBookId");
    bool known = false;
    for (const Value& p : data["persons"])
      if ("ab-" + fakeMicroblogDirectoryRoutesText(p, "id") == id) known = true;
    if (!known) return FakeServer::json({{"result", false}});
    // Both actions first drop the id and then favorite.json adds it again at the end, so
    // favouriting twice leaves one entry and unfavouriting an absent one does no harm.
    Value kept = Value::array();
    for (const Value& f : data["abFavorites"])
      if (f != id) kept.push_back(f);
    if (a.path == "addressbook/favorite.json") kept.push_back(id);
    data["abFavorites"] = kept;
    return FakeServer::json({{"result", true}});
  }
  // The id lies between 12 characters of "addressbook/" and 5 of ".json": "addressbook/u1.json"
  // gives "u1", without the "ab-" prefix. This test must stay after the exact GET paths above,
  // which have the same beginning and would be taken for ids, "search_simple" for one.
  if (r.method == "GET" && a.path.rfind("addressbook/", 0) == 0 && a.path.size() > 17) {
    const Value* p = fakeMicroblogDirectoryRoutesPersonById(data, a.path.substr(12, a.path.size() - 17));
    return p ? FakeServer::json({{"addressbook", abPersonOf(data, *p)}}) : missing("no such colleague");
  }
  return std::nullopt;
}

std::optional<FakeMicroblogDirectoryRoutesResponse> inboxAndTodo(const FakeMicroblogDirectoryRoutesAction& a) {
  const FakeMicroblogDirectoryRoutesRequest& r = a.request;
  Value& data = a.data;
  // The total is that of the whole inbox, not of the page.
  if (r.method == "GET" && a.path == "inbox/messages.json")
    return fakeMicroblogDirectoryRoutesOk({{"items", pageOf(data["inbox"], r)}, {"total", data["inbox"].size()}});
  if (r.method == "GET" && a.path == "todo/list.json") {
    const std::string status = fakeMicroblogDirectoryRoutesParam(r, "status");
    Value items = Value::array();
    int done = 0, undo = 0, ignored = 0;
    // The three counters run over every to-do, while the filter decides just the items. With the
    // seeded list and status "10" the items are td1 and td3 and "itemstotal" is 2, yet the counts
    // stay at one done, three open and one ignored.
    for (const Value& t : data["todos"]) {
      const std::string s = fakeMicroblogDirectoryRoutesText(t, "status");
      done += s == "50";
      undo += s == "10" || s == "30";
      ignored += s == "20";
      if (status.empty() || s == status) items.push_back(t);
    }
    return fakeMicroblogDirectoryRoutesOk({{"items", pageOf(items, r)}, {"itemstotal", items.size()}, {"doneCount", done}, {"undoCount", undo},
               {"ignoreCount", ignored}});
  }
  const std::string prefix = "todo/update-status/";
  if (r.method == "POST" && a.path.rfind(prefix, 0) == 0 && a.path.size() > prefix.size() + 5) {
    const std::string id = a.path.substr(prefix.size(), a.path.size() - prefix.size() - 5);
    for (Value& t : data["todos"])
      if (fakeMicroblogDirectoryRoutesText(t, "todoId") == id) {
        if (!fakeMicroblogDirectoryRoutesParam(r, "status").empty()) t["status"] = fakeMicroblogDirectoryRoutesParam(r, "status");
        return fakeMicroblogDirectoryRoutesOk({{"status", t["status"]}, {"todoId", id}});
      }
    return missing("no such to-do");
  }
  if (r.method == "GET" && a.path == "rest/emails/config") return fakeMicroblogDirectoryRoutesOk({{"data", data["emailConfig"]}});
  if (r.method == "POST" && a.path == "rest/emails/config") {
    // The posted fields are laid over the stored settings: a field left out keeps its value, and a
    // new name adds a member.
    for (const auto& [name, value] : r.form) data["emailConfig"][name] = value;
    return fakeMicroblogDirectoryRoutesOk({{"data", data["emailConfig"]}});
  }
  // Nothing is stored; the answer just tells how many form fields came in.
  if (r.method == "POST" && a.path == "infocollect/contact.json") return fakeMicroblogDirectoryRoutesOk({{"received", r.form.size()}});
  return std::nullopt;
}

// Public services: no signature, as they serve people not signed in yet.
void installPublic(FakeMicroblogServer& server) {
  const std::string base = FakeMicroblogServer::kBasePath;
  FakeServer& s = server.server();
  // The handlers keep this raw pointer and read the data set at each request, so they see later
  // changes, and the fake must live as long as they can be called.
  FakeMicroblogServer* fake = &server;
  // Finds a person by the given field or by the address made of the login name and the demo
  // domain, whichever field was asked for. An empty value finds nobody, so persons lacking the
  // field do not match. The person is returned as a copy because the data read here is local to
  // the call.
  auto personWhere = [fake](const char* field, const std::string& value) -> std::optional<Value> {
    const Value data = fake->dataSet();
    for (const Value& p : data["persons"])
      if (!value.empty() && (fakeMicroblogDirectoryRoutesText(p, field) == value || fakeMicroblogDirectoryRoutesText(p, "userName") + "@lanhe.example" == value)) return p;
    return std::nullopt;
  };
  auto refused = [](const std::string& message) { return FakeServer::json({{"success", false}, {"message", message}}); };
  s.on("POST", base + "/public/email-find-passwd.json", [personWhere, refused](const FakeMicroblogDirectoryRoutesRequest& r) {
    return personWhere("email", fakeMicroblogDirectoryRoutesParam(r, "email")) ? fakeMicroblogDirectoryRoutesOk({{"email", fakeMicroblogDirectoryRoutesParam(r, "email")}}) : refused("邮箱未注册");
  });
  // Any mobile number is accepted, registered or not, and the serial is made from it; the code
  // check below wants a serial that is not empty.
  s.on("POST", base + "/public/apply-regist.json", [](const FakeMicroblogDirectoryRoutesRequest& r) {
    return fakeMicroblogDirectoryRoutesOk({{"serial", "reg-" + fakeMicroblogDirectoryRoutesParam(r, "mobile")}});
  });
  // Differs from the registration above in that the number must belong to a person of the data
  // set.
  s.on("POST", base + "/public/mobile-find-passwd.json", [personWhere, refused](const FakeMicroblogDirectoryRoutesRequest& r) {
    return personWhere("defaultPhone", fakeMicroblogDirectoryRoutesParam(r, "mobile")) ? fakeMicroblogDirectoryRoutesOk({{"serial", "find-" + fakeMicroblogDirectoryRoutesParam(r, "mobile")}})
                                                            : refused("手机号未注册");
  });
  // Registering and checking a code share one rule: the fixed code and some serial. The serial is
  // not compared with one given out earlier, and the token returned is the one
  // public/reset-passwd.json expects.
  for (const char* path : {"/public/regist.json", "/public/validate-code.json"})
    s.on("POST", base + path, [refused](const FakeMicroblogDirectoryRoutesRequest& r) {
      if (fakeMicroblogDirectoryRoutesParam(r, "vcode") != kVerificationCode || fakeMicroblogDirectoryRoutesParam(r, "serial").empty()) return refused("验证码错误");
      return fakeMicroblogDirectoryRoutesOk({{"token", std::string("token-") + kVerificationCode}, {"serial", fakeMicroblogDirectoryRoutesParam(r, "serial")}});
    });
  // These three accept whatever they get and echo the e-mail address as the account; no person is
  // added to the data set.
  for (const char* path : {"/admin/register.json", "/admin/register_via_mailaccount.json", "/admin/active_user.json"})
    s.on("POST", base + path, [](const FakeMicroblogDirectoryRoutesRequest& r) { return fakeMicroblogDirectoryRoutesOk({{"account", fakeMicroblogDirectoryRoutesParam(r, "email")}}); });
  // The code is echoed without a check, next to the data set's company name.
  s.on("GET", base + "/admin/register_code_info.json", [fake](const FakeMicroblogDirectoryRoutesRequest& r) {
    const Value data = fake->dataSet();
    return fakeMicroblogDirectoryRoutesOk({{"data", {{"code", fakeMicroblogDirectoryRoutesParam(r, "code")}, {"companyName", fakeMicroblogDirectoryRoutesText(data["company"], "name")}}}});
  });
  // The invitation's inviter, on the server base (not the REST base).
  s.on("GET", "/invite/c/getUserByToken", [fake, refused](const FakeMicroblogDirectoryRoutesRequest& r) {
    const Value data = fake->dataSet();
    const std::string token = fakeMicroblogDirectoryRoutesParam(r, "token");
    // An invitation token is "inv-" and the inviter's person id, so "inv-u1" names the person
    // "u1"; a token that fits nobody is refused as expired.
    for (const Value& p : data["persons"])
      if (token == "inv-" + fakeMicroblogDirectoryRoutesText(p, "id"))
        return fakeMicroblogDirectoryRoutesOk({{"data", {{"username", fakeMicroblogDirectoryRoutesText(p, "name")},
                             {"companyName", fakeMicroblogDirectoryRoutesText(data["company"], "name")},
                             {"photoPath", ""}}}});
    return refused("邀请已失效");
  });
}

}  // namespace

namespace FakeMicroblogDirectoryRoutes {

// Registers the public services and then the handler for actions. The public ones read just the
// persons and the company, so they work before the first action has seeded the data set.
void install(FakeMicroblogServer& server) {
  installPublic(server);
  server.addActionHandler([](const FakeMicroblogDirectoryRoutesAction& a) -> std::optional<FakeMicroblogDirectoryRoutesResponse> {
    // Must run before the routes, which read the topics, networks, to-dos and favourites it
    // creates. After the first action on a data set it returns at once.
    fakeMicroblogDirectoryRoutesSeed(a.data);
    // The groups are tried in this order and the first answer ends the search. They share one
    // signature, which the brace list needs to work out its element type, so a new group has to
    // keep it and return nothing for paths that are not its own.
    for (auto route : {fakeMicroblogDirectoryRoutesAccount, client, fakeMicroblogDirectoryRoutesNetwork, trends, fakeMicroblogDirectoryRoutesUsers, addressBook, inboxAndTodo})
      if (auto answer = route(a)) return answer;
    return std::nullopt;
  });
}

}  // namespace FakeMicroblogDirectoryRoutes
}  // namespace platform::testing
