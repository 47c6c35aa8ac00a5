/*
 * Plays the IM server from one JSON data set held in memory. The set is normalized once at
 * construction, and the later code relies on that when it indexes fields without testing them.
 * Requests enter through the fallback handler, which answers pictures and the demo controls itself
 * and passes the listed actions to handle. An action runs to its end under mutex_, and only then
 * may its finished answer be held back, under holdMutex_ alone, so that other requests go on
 * meanwhile.
 */
#include "support/FakeImServer.h"

#include "platform/core/Text.h"

#include "platform/core/Data.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"

#include "support/FakeImRoutesTimeline.h"
#include "support/FakePersonSearch.h"
#include "support/FakePictureServer.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <ctime>
#include <functional>
#include <set>

namespace platform::testing {
namespace {

// Groups name persons by id and persons name their department by "orgId", so a changed id must be
// changed in each place. Messages stand oldest first, because the last one of a list is taken as
// the newest. The public account has no messages and so stays out of the conversation list until
// one is written into it.
constexpr const char* kDefaultDataSet = R"JSON({
  "company": {"eid": "10109", "name": "蓝河科技有限公司", "cust3gNo": "10109"},
  "orgs": [
    {"id": "o1", "name": "蓝河科技", "parentId": ""},
    {"id": "o2", "name": "研发部", "parentId": "o1"},
    {"id": "o3", "name": "市场部", "parentId": "o1"}
  ],
  "persons": [
    {"id": "p01", "userName": "zhangsan", "name": "张三", "token": "demo-token-p01", "orgId": "o2", "department": "研发部", "jobTitle": "工程师", "defaultPhone": "13800000001", "fullPinyin": "zhang san"},
    {"id": "p02", "userName": "lisi", "name": "李四", "token": "demo-token-p02", "orgId": "o2", "department": "研发部", "jobTitle": "架构师", "defaultPhone": "13800000002", "fullPinyin": "li si"},
    {"id": "p03", "userName": "wangwu", "name": "王五", "token": "demo-token-p03", "orgId": "o2", "department": "研发部", "jobTitle": "测试", "defaultPhone": "13800000003", "fullPinyin": "wang wu"},
    {"id": "p04", "userName": "zhaoliu", "name": "赵六", "token": "demo-token-p04", "orgId": "o3", "department": "市场部", "jobTitle": "经理", "defaultPhone": "13800000004", "fullPinyin": "zhao liu"},
    {"id": "p05", "userName": "sunqi", "name": "孙七", "token": "demo-token-p05", "orgId": "o3", "department": "市场部", "jobTitle": "专员", "defaultPhone": "13800000005", "fullPinyin": "sun qi"},
    {"id": "p06", "userName": "zhouba", "name": "周八", "token": "demo-token-p06", "orgId": "o3", "department": "市场部", "jobTitle": "专员", "defaultPhone": "13800000006", "fullPinyin": "zhou ba"},
    {"id": "p07", "userName": "wujiu", "name": "吴九", "token": "demo-token-p07", "orgId": "o2", "department": "研发部", "jobTitle": "工程师", "defaultPhone": "13800000007", "fullPinyin": "wu jiu"},
    {"id": "p08", "userName": "zhengshi", "name": "郑十", "token": "demo-token-p08", "orgId": "o2", "department": "研发部", "jobTitle": "工程师", "defaultPhone": "13800000008", "fullPinyin": "zheng shi"},
    {"id": "p09", "userName": "chenyi", "name": "陈一", "token": "demo-token-p09", "orgId": "o1", "department": "蓝河科技", "jobTitle": "总经理", "defaultPhone": "13800000009", "fullPinyin": "chen yi"},
    {"id": "p10", "userName": "liner", "name": "林二", "token": "demo-token-p10", "orgId": "o1", "department": "蓝河科技", "jobTitle": "助理", "defaultPhone": "13800000010", "fullPinyin": "lin er"},
    {"id": "p11", "userName": "huangmei", "name": "黄梅", "token": "demo-token-p11", "orgId": "o3", "department": "市场部", "jobTitle": "设计", "defaultPhone": "13800000011", "fullPinyin": "huang mei"},
    {"id": "p12", "userName": "heping", "name": "何平", "token": "demo-token-p12", "orgId": "o2", "department": "研发部", "jobTitle": "运维", "defaultPhone": "13800000012", "fullPinyin": "he ping"}
  ],
  "publicAccounts": [
    {"id": "JX-news", "name": "公司新闻"}
  ],
  "groups": [
    {"groupId": "g01", "groupName": "李四", "groupType": 1, "participantIds": ["p01", "p02"], "status": 3,
     "messages": [
       {"msgId": "m0101", "fromUserId": "p02", "sendTime": "2026-12-16 09:00:00", "msgType": 2, "content": "早上好", "msgLen": 3},
       {"msgId": "m0102", "fromUserId": "p01", "sendTime": "2026-12-16 09:01:00", "msgType": 2, "content": "早，今天十点开会", "msgLen": 8}
     ]},
    {"groupId": "g02", "groupName": "研发部", "groupType": 2, "participantIds": ["p01", "p02", "p03", "p07", "p08", "p12"], "status": 3,
     "messages": [
       {"msgId": "m0201", "fromUserId": "p03", "sendTime": "2026-12-16 10:00:00", "msgType": 2, "content": "新版本已经提测", "msgLen": 7},
       {"msgId": "m0202", "fromUserId": "p12", "sendTime": "2026-12-16 10:05:00", "msgType": 2, "content": "服务器已更新", "msgLen": 6}
     ]},
    {"groupId": "g03", "groupName": "赵六", "groupType": 1, "participantIds": ["p01", "p04"], "status": 3,
     "messages": [
       {"msgId": "m0301", "fromUserId": "p04", "sendTime": "2026-12-15 17:30:00", "msgType": 2, "content": "方案收到了，谢谢", "msgLen": 8}
     ]}
  ]
})JSON";

// A public account's person status: a person (3) with the public-account bit 0x08.
constexpr int kPublicAccountStatus = 0x08 | 3;
// The module's byte scramble of picture and voice payloads: each byte
// exclusive-or this constant, the one the client's ContactUtils uses.
constexpr unsigned char kUploadScrambleByte = 0xA7;

using FakeImServerRequest = FakeServer::Request;
using FakeImServerResponse = FakeServer::Response;

// A string comes back as it is and null as empty text, so callers can treat null and an empty
// field alike.
std::string fakeImServerText(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return textOf(v);
}
// An absent key reads as empty text too, which is why callers test with empty() instead of looking
// for the key.
std::string fakeImServerTextAt(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v ? fakeImServerText(*v) : "";
}
// The fallback serves twice: for an absent key, and handed to intOf for a value that is there.
int fakeImServerIntAt(const Value& obj, const char* key, int fallback = 0) {
  const Value* v = find(obj, key);
  return v ? intOf(*v, fallback) : fallback;
}
// A yes-or-no field, true or 1; `fallback` when absent.
bool flagAt(const Value& obj, const char* key, bool fallback) {
  const Value* v = find(obj, key);
  if (!v) return fallback;
  return v->is_boolean() ? v->get<bool>() : intOf(*v) != 0;
}
// Returns a copy, and an empty array for an absent or wrongly typed field, so that callers can
// loop over the result without a test.
Value arrayAt(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v && v->is_array() ? *v : Value::array();
}

// A message's parameters: an object stays one (the records read its fields),
// a text holding a JSON object becomes that object, other text stays text.
Value paramOf(const Value* v) {
  if (!v || v->is_null()) return "";
  if (v->is_object()) return *v;
  std::string t = fakeImServerText(*v);
  // The text {"notifyType":1} becomes an object, while "[1]" stays text although it parses,
  // because only an object has fields to read.
  if (auto parsed = json::parse(t); parsed && parsed->is_object()) return *parsed;
  return t;
}

// Declared ahead for normalizedMessages. The default of 0 stands here alone, since C++ does not
// let the definition further down repeat it.
std::string nowText(int aheadSeconds = 0);

// Builds each message anew from the fields named here, so a further field of the data set is lost
// unless it is added below. A message without a "msgId" is left out, because lookups, deletions
// and stored files go by that id. The order of the list is kept.
Value normalizedMessages(const Value& list) {
  Value out = Value::array();
  for (const Value& m : list) {
    if (!m.is_object() || fakeImServerTextAt(m, "msgId").empty()) continue;
    out.push_back({{"msgId", fakeImServerTextAt(m, "msgId")}, {"fromUserId", fakeImServerTextAt(m, "fromUserId")},
                   {"sendTime", fakeImServerTextAt(m, "sendTime")}, {"msgType", fakeImServerIntAt(m, "msgType", 2)},
                   {"content", fakeImServerTextAt(m, "content")}, {"msgLen", fakeImServerIntAt(m, "msgLen")},
                   {"param", paramOf(find(m, "param"))}});
    // "sentSecondsAgo": its countdown started that long before the server
    // did, so a time-limited text is still counting down in a run. The send
    // time stays, and with it the order of the conversations.
    if (const Value* ago = find(m, "sentSecondsAgo"); ago && ago->is_number_integer() && ago->get<long long>() >= 0 &&
                                                      ago->get<long long>() < 86400) {
      // A value of 90 sets "clientTime" to 90 seconds before the moment of normalizing. Parameters
      // that are a text have no member to write it into, so those messages keep no countdown
      // start.
      if (out.back()["param"].is_object())
        out.back()["param"]["clientTime"] = nowText(-static_cast<int>(ago->get<long long>()));
    }
    // A to-do notice carries its state.
    if (const Value* todo = find(m, "todoStatus"); todo && todo->is_string()) out.back()["todoStatus"] = *todo;
    // A message sent from a device keeps the id that device gave it.
    if (const Value* id = find(m, "clientMsgId"); id && id->is_string() && !id->get<std::string>().empty())
      out.back()["clientMsgId"] = *id;
  }
  return out;
}

// "unread": {"<person id>": count}, counts below 0 or of another kind left out.
Value normalizedUnread(const Value* in) {
  // From {"p01": 2, "p02": -1, "p03": "4"} only {"p01": 2} remains. The result is an object even
  // when there is no input, and a person without an entry counts as having read everything.
  Value out = Value::object();
  if (!in || !in->is_object()) return out;
  for (const auto& [id, count] : in->items())
    if (count.is_number_integer() && count.get<long long>() >= 0) out[id] = fakeImServerIntAt(*in, id.c_str());
  return out;
}

// A new message counts as unread for everyone it reaches but its sender: the
// members of a conversation, every person for a public account's.
void raiseUnreadOfOthers(Value& conversation, const Value& persons, const std::string& senderId) {
  // Conversations made while the server runs start without this field. Indexing adds it as null,
  // which is replaced here by an object that can take the counts.
  if (!conversation["unread"].is_object()) conversation["unread"] = Value::object();
  Value& unread = conversation["unread"];
  auto raise = [&](const std::string& id) {
    // The empty id is passed over so that a person record or member entry without one does not
    // create a count under an empty key.
    if (id.empty() || id == senderId) return;
    unread[id] = fakeImServerIntAt(unread, id.c_str()) + 1;
  };
  // The presence of "participantIds" is what tells a conversation from a public account, so an
  // account record must not be given that field.
  if (const Value* members = find(conversation, "participantIds"); members && members->is_array()) {
    for (const Value& id : *members) raise(fakeImServerText(id));
  } else {
    for (const Value& person : persons) raise(fakeImServerTextAt(person, "id"));
  }
}

// Whether a message mentions the person: its parameters notify them, as the
// chat writes a text with "@" names ({"notifyType": 1, "notifyTo": [ids]}).
bool mentionsPerson(const Value& message, const std::string& personId) {
  const Value* param = find(message, "param");
  if (!param || !param->is_object() || fakeImServerIntAt(*param, "notifyType") != 1) return false;
  const Value* to = find(*param, "notifyTo");
  if (!to || !to->is_array()) return false;
  return std::any_of(to->begin(), to->end(), [&](const Value& id) { return fakeImServerText(id) == personId; });
}

// The newest message of a conversation that mentions the person and that the
// person has not read yet (the last `unread` ones), by someone else.
const Value* unseenMentionOf(const Value& conversation, const std::string& personId, int unread) {
  // Returns a pointer into the conversation's own list, good only until that list changes. With no
  // unread messages there is nothing to look for, whatever older messages say.
  const Value* messages = find(conversation, "messages");
  if (!messages || !messages->is_array() || unread <= 0) return nullptr;
  int seen = 0;
  // Walks from the end, so the newest mention is found first and the walk stops after `unread`
  // messages.
  for (auto it = messages->rbegin(); it != messages->rend() && seen < unread; ++it, ++seen)
    if (fakeImServerTextAt(*it, "fromUserId") != personId && mentionsPerson(*it, personId)) return &*it;
  return nullptr;
}

// The reader has read the conversation: a changed count changes the record,
// so the next list of changes carries it.
void clearUnreadOf(Value& conversation, const std::string& readerId, const std::string& now) {
  if (!conversation["unread"].is_object()) conversation["unread"] = Value::object();
  // A count that is already 0 leaves the record alone. Stamping "updateTime" here as well would
  // make each fetch of the history bring the conversation back in the next list of changes.
  if (fakeImServerIntAt(conversation["unread"], readerId.c_str()) == 0) return;
  conversation["unread"][readerId] = 0;
  conversation["updateTime"] = now;
}

// Keeps only what the server relies on, each in its kind, so that a data set
// of the wrong shape gives defaults instead of a crash.
Value normalized(const Value& in) {
  // The result is built from nothing, field by field, so that afterwards every person, account and
  // group has the keys that handle reads directly. Indexing an absent key of a constant JSON value
  // is not allowed, so a field read that way later must be given a default here first.
  Value out = Value::object();
  const Value* company = find(in, "company");
  Value c = company && company->is_object() ? *company : Value::object();
  out["company"] = {{"eid", fakeImServerTextAt(c, "eid")}, {"name", fakeImServerTextAt(c, "name")}, {"cust3gNo", fakeImServerTextAt(c, "cust3gNo")}};
  out["orgs"] = Value::array();
  for (const Value& o : arrayAt(in, "orgs")) {
    // Entries without an id are dropped here and in the loops below, since nothing could refer to
    // them.
    if (!o.is_object() || fakeImServerTextAt(o, "id").empty()) continue;
    out["orgs"].push_back({{"id", fakeImServerTextAt(o, "id")}, {"name", fakeImServerTextAt(o, "name")}, {"parentId", fakeImServerTextAt(o, "parentId")}});
  }
  out["persons"] = Value::array();
  for (const Value& p : arrayAt(in, "persons")) {
    if (!p.is_object() || fakeImServerTextAt(p, "id").empty()) continue;
    Value person = Value::object();
    for (const char* k : {"id", "userName", "name", "token", "orgId", "department", "jobTitle", "defaultPhone",
                          "fullPinyin", "photoUrl", "email", "officePhone"})
      person[k] = fakeImServerTextAt(p, k);
    person["status"] = fakeImServerIntAt(p, "status", 3);
    const Value* admin = find(p, "isAdmin");
    // Only a JSON true makes an administrator; unlike in flagAt, a 1 does not count.
    person["isAdmin"] = admin && admin->is_boolean() && admin->get<bool>();
    out["persons"].push_back(person);
  }
  out["publicAccounts"] = Value::array();
  for (const Value& a : arrayAt(in, "publicAccounts")) {
    if (!a.is_object() || fakeImServerTextAt(a, "id").empty()) continue;
    // An account's conversation with the user and its messages.
    std::string groupId = fakeImServerTextAt(a, "groupId");
    // An account without a "groupId" gets one made from its id, "pg-JX-news" for "JX-news", so
    // that the client can address its conversation. No "participantIds" is written, which marks
    // the record as an account for the code that raises unread counts.
    out["publicAccounts"].push_back({{"id", fakeImServerTextAt(a, "id")},
                                     {"name", fakeImServerTextAt(a, "name")},
                                     {"photoUrl", fakeImServerTextAt(a, "photoUrl")},
                                     {"groupId", groupId.empty() ? "pg-" + fakeImServerTextAt(a, "id") : groupId},
                                     {"messages", normalizedMessages(arrayAt(a, "messages"))},
                                     {"fold", flagAt(a, "fold", false)},
                                     {"manager", flagAt(a, "manager", false)},
                                     {"unread", normalizedUnread(find(a, "unread"))}});
    // The menu is copied only when it is an array and is otherwise absent, not empty, so readers
    // have to look for it with find. back() is the account pushed just above.
    if (const Value* menu = find(a, "menu"); menu && menu->is_array()) out["publicAccounts"].back()["menu"] = *menu;
  }
  out["groups"] = Value::array();
  for (const Value& g : arrayAt(in, "groups")) {
    if (!g.is_object() || fakeImServerTextAt(g, "groupId").empty()) continue;
    // The notice starts empty whatever the data set says, and "creator" and "updateTime" are not
    // taken over. Those two appear only on conversations made or changed while the server runs.
    Value group = {{"groupId", fakeImServerTextAt(g, "groupId")}, {"groupName", fakeImServerTextAt(g, "groupName")},
                   {"groupType", fakeImServerIntAt(g, "groupType", 2)}, {"status", fakeImServerIntAt(g, "status", 3)},
                   {"participantIds", Value::array()}, {"messages", Value::array()}, {"notice", ""},
                   {"fold", flagAt(g, "fold", false)}, {"unread", normalizedUnread(find(g, "unread"))}};
    // The ids are stored as text because they are compared with the persons' ids as JSON values,
    // and a number is never equal to a string there.
    for (const Value& id : arrayAt(g, "participantIds"))
      if (!fakeImServerText(id).empty()) group["participantIds"].push_back(fakeImServerText(id));
    group["messages"] = normalizedMessages(arrayAt(g, "messages"));
    out["groups"].push_back(group);
  }
  return out;
}

// The shape shared by successful answers; the client finds the action's own result under "data".
FakeImServerResponse fakeImServerEnvelope(const Value& data) {
  return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
}
// A refusal has the same four members with "data" null. In handle, code 2 goes with a refused
// token and code 1 with the other refusals.
FakeImServerResponse fakeImServerRefusal(const std::string& message, int code) {
  return FakeServer::json({{"success", false}, {"error", message}, {"errorCode", code}, {"data", nullptr}});
}

// A request's parameters: the JSON body's members, or the form fields.
struct Params {
  // Starts as an object, so that a request with neither a JSON object nor form fields still reads
  // as one with no parameters. A form field replaces a JSON member of the same name, because it is
  // written second.
  Value v = Value::object();
  explicit Params(const FakeImServerRequest& r) {
    if (auto j = r.json(); j && j->is_object()) v = *j;
    for (const auto& [k, val] : r.form) v[k] = val;
  }
  std::string operator[](const char* key) const { return fakeImServerTextAt(v, key); }
  // Tells a field sent empty from one left out, which the index operator cannot, as both read as
  // empty text. The paging of the conversation list and the name of a new group depend on it.
  bool has(const char* key) const { return find(v, key) != nullptr; }
};

// Gives the current time, moved by the given seconds, which may be negative. The fields have fixed
// widths and run from year to second, so comparing two such texts compares the times: "09:01:00"
// is greater than "09:00:59" on the same day. The filters for changes depend on this, so the
// format must keep that property.
std::string nowText(int aheadSeconds) {
  // In the device's zone, the one the client reads and writes these texts in
  // (the host's in the demo back end, the tests' own in a test).
  static DateFormatter formatter("yyyy-MM-dd HH:mm:ss", Locale("en_US_POSIX"));
  return formatter.stringFromDate(Date(static_cast<double>(std::time(nullptr) + aheadSeconds)));
}

// A name that can be a path segment of a picture.
bool isSafeName(const std::string& s) {
  // "m0101" passes, while "a/b" and "a.b" do not, because a slash or dot would change the path the
  // name is put into. The characters are taken as unsigned, since isalnum is undefined for
  // negative values.
  return !s.empty() && s.size() <= 128 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_';
  });
}

// Accepts both forms a client may send: ["p02","p03"] and "p02,p03" give the same two ids. Empty
// entries of an array are left out.
std::vector<std::string> splitIds(const Value& v) {
  std::vector<std::string> out;
  if (v.is_array()) {
    for (const Value& x : v)
      if (!fakeImServerText(x).empty()) out.push_back(fakeImServerText(x));
    return out;
  }
  return commaList(fakeImServerText(v));
}

}  // namespace

// The result of the parse is used without a test, so the text above must stay valid JSON.
Value FakeImServer::defaultDataSet() { return *json::parse(kDefaultDataSet); }

FakeImServer::FakeImServer() : FakeImServer(defaultDataSet()) {}

// New ids count up from the milliseconds of the clock at construction. That keeps them apart from
// the short ids of the data set, such as "m0101", and messages and groups share the one counter.
// The handlers are installed last, when the data they read is in place.
FakeImServer::FakeImServer(const Value& dataSet)
    : data_(normalized(dataSet)),
      nextId_(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count()) {
  install();
}

// Lets held answers go first, because a handler waiting for its release would otherwise have
// nobody left to wake it.
FakeImServer::~FakeImServer() { releaseAnswers(); }

// Takes effect for answers that are finished after this call. The action must be written with
// single slashes, as the handler compares the path in that form.
void FakeImServer::holdAnswers(const std::string& action) {
  std::lock_guard lock(holdMutex_);
  heldActions_.insert(action);
}

// Counts the answers waiting at this moment, for one action or, with an empty text, for all of
// them together.
size_t FakeImServer::heldAnswers(const std::string& action) const {
  std::lock_guard lock(holdMutex_);
  size_t held = 0;
  for (const auto& [name, waiting] : waitingAnswers_)
    if (action.empty() || name == action) held += waiting;
  return held;
}

void FakeImServer::releaseAnswers(const std::string& action, bool lost) {
  {
    // An empty action releases each held one. The action is also taken off the held set, so
    // requests that come later are answered at once until it is held again.
    std::lock_guard lock(holdMutex_);
    for (auto it = heldActions_.begin(); it != heldActions_.end();) {
      if (!action.empty() && *it != action) {
        ++it;
        continue;
      }
      // The release number goes up whether or not the answers are to be lost. If it goes from 4 to
      // 5, the waiters that remembered 4 leave; with `lost`, 5 is noted as well, and those waiters
      // recognize it as their own number plus one.
      if (++releases_[*it]; lost) lostReleases_[*it] = releases_[*it];
      it = heldActions_.erase(it);
    }
  }
  // Wakes every waiter, whatever its action; each compares its own release number and goes back to
  // waiting if that has not moved. The mutex is already free here, so they can take it.
  holdChanged_.notify_all();
}

// Gives null when the file cannot be read, is not JSON or holds something other than an object at
// the top. An object of the wrong shape is accepted, since the constructor fills in defaults.
std::unique_ptr<FakeImServer> FakeImServer::fromDataSetFile(const std::string& path) {
  auto bytes = Data::dataWithContentsOfFile(path);
  if (!bytes) return nullptr;
  auto parsed = json::parse(bytes->view(), {.allowFragments = false});
  if (!parsed || !parsed->is_object()) return nullptr;
  return std::make_unique<FakeImServer>(*parsed);
}

// Empty text stands both for an unknown person and for a person without a token; neither can sign
// in with it.
std::string FakeImServer::tokenOf(const std::string& personId) const {
  std::lock_guard lock(mutex_);
  for (const Value& p : data_["persons"])
    if (p["id"] == personId) return p["token"].get<std::string>();
  return "";
}

// Hands out a copy made under the lock, so the caller can read it at leisure but sees no later
// change and cannot alter the server.
Value FakeImServer::dataSet() const {
  std::lock_guard lock(mutex_);
  return data_;
}

// Gives the bytes as they were uploaded or set, which for a picture message means still scrambled.
std::optional<std::string> FakeImServer::fileOf(const std::string& msgId) const {
  std::lock_guard lock(mutex_);
  auto it = files_.find(msgId);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

// Replaces a file already kept under that id and does not create a message. Bytes for a message of
// type 4 have to be given in scrambled form, because picture undoes the scramble when it serves
// them.
void FakeImServer::setFile(const std::string& msgId, std::string bytes) {
  std::lock_guard lock(mutex_);
  files_[msgId] = std::move(bytes);
}

void FakeImServer::install() {
  // Decides what reaches handle: a new branch there stays unreachable, answered with 404, until
  // its path is listed here. A listed path without a branch, such as saveNickName, runs to the end
  // of handle, where it needs a conversation of the user, stamps its "updateTime" and succeeds
  // with an empty object.
  static const char* const kActions[] = {
      "/rxLite/search.action", "/rxLite/favoriteList.action", "/rxLite/favorite.action",
      "/rxLite/convers/unreadTotal.action", "/rxLite/convers/needUpdate.action", "/rxLite/convers/unreadCount.action",
      "/rxLite/update.action", "/rxLite/update2.action", "/rxLite/convers/groupList.action",
      "/rxLite/convers/recordTimeline.action", "/rxLite/convers/send.action", "/rxLite/convers/getContent.action",
      "/rxLite/personInfo.action", "/rxLite/invite.action", "/rxLite/convers/sendFile.action",
      "/rxLite/convers/getFile.action", "/rxLite/convers/public/groupList.action",
      "/rxLite/convers/public/recordTimeline.action", "/rxLite/convers/public/send.action",
      "/rxLite/convers/public/getContent.action", "/rxLite/convers/public/sendFile.action",
      "/rxLite/convers/public/getFile.action", "/rxLite/getSDKByUserid.action", "/rxLite/convers/createGroup.action",
      "/rxLite/convers/addGroupUser.action", "/rxLite/convers/delGroupUser.action",
      "/rxLite/convers/updateGroupName.action", "/rxLite/convers/updateGroupMessage.action",
      "/rxLite/convers/delGroupRecord.action", "/rxLite/convers/updateState.action",
      "/rxLite/convers/updateNotifyState.action", "/lorvist/rxLite/convers/toggleGroupTop.action",
      "/rxLite/convers/togglePush.action", "/rxLite/convers/toggleGroupFavorite.action",
      "/rxLite/convers/toggleGroupAnnount.action", "/rxLite/convers/orgTreeInfo.action", "/rxLite/share.action",
      "/rxLite/convers/delGroup.action", "/rxLite/convers/delMessage.action",
      "/rxLite/convers/public/delMessage.action", "/lorvist/rxLite/convers/messageReadList.action",
      "/lorvist/rxLite/convers/messageReadDetail.action", "/rxLite/convers/saveGroupAnnountId.action",
      "/rxLite/convers/saveNickName.action", "/authToken.action", "/registerDeviceToken.action", "/logout.action"};
  // Copied into the handler below, because this local set ends with install while the handler
  // lives on.
  std::set<std::string> actions(std::begin(kActions), std::end(kActions));
  // The server URL usually ends with "/", so "/rxLite/..." arrives as
  // "//rxLite/...": runs of slashes count as one, as on the real server.
  server_.setFallback([this, actions](const FakeImServerRequest& r) {
    // Turns "//rxLite//search.action" into "/rxLite/search.action": a slash is dropped when the
    // last character kept is one already.
    std::string path;
    for (char c : r.path)
      if (c != '/' || path.empty() || path.back() != '/') path += c;
    // Pictures are asked for with GET and a query, and do not go through the token check of
    // handle. The same holds for the demo controls that follow.
    if (r.method == "GET" && path == "/rxLite/convers/httpGetImage.action") return picture(r);
    if (r.method == "POST" && path == "/demo/say") {
      Params p(r);
      auto m = say(p["conversation"], p["person"], p["text"]);
      return m ? fakeImServerEnvelope(*m) : fakeImServerRefusal("会话或人员不存在", 1);
    }
    if (r.method == "POST" && path == "/demo/refuse-token") {
      Params p(r);
      return refuseTokenOnce(p["person"]) ? fakeImServerEnvelope(Value::object()) : fakeImServerRefusal("人员不存在", 1);
    }
    if (r.method == "POST" && path == "/demo/hold") {
      const std::string action = Params(r)["action"];
      // Refusing an unknown action shows a mistyped path at once; held under that name, it would
      // catch no answer.
      if (!actions.count(action)) return fakeImServerRefusal("没有这个动作", 1);
      holdAnswers(action);
      return fakeImServerEnvelope(Value::object());
    }
    if (r.method == "POST" && (path == "/demo/held" || path == "/demo/release")) {
      const std::string action = Params(r)["action"];
      // Right after a release the count returned can still include answers on their way out,
      // because each waiter lowers it itself once it wakes.
      if (path == "/demo/release") releaseAnswers(action);
      return fakeImServerEnvelope({{"held", heldAnswers(action)}});
    }
    if (r.method != "POST" || !actions.count(path)) return FakeServer::text("no such action", 404);
    // The action is carried out before the hold is looked at. Its changes are therefore in the
    // data while the client still waits, and an answer lost with 502 belongs to a send that was
    // taken, the case a repeated "clientMsgId" covers.
    FakeImServerResponse answer = handle(path, r);
    std::unique_lock lock(holdMutex_);
    if (heldActions_.count(path)) {
      ++waitingAnswers_[path];
      // Remembering the number, instead of asking whether the action is still held, keeps a waiter
      // from missing its release when the same action is held again before it wakes. It also makes
      // a wake-up without cause harmless.
      const unsigned long long release = releases_[path];
      // A held answer keeps no worker from the server's other requests.
      FakeServer::waitAside([&] { holdChanged_.wait(lock, [&] { return releases_[path] != release; }); });
      // The wait has taken the mutex again by now, so the count and the lost release are read
      // under it.
      --waitingAnswers_[path];
      if (lostReleases_[path] == release + 1) return FakeServer::statusOnly(502);
    }
    return answer;
  });
  // Gives getSDKByUserid a route of its own, which answers with phone, status and name where the
  // branch in handle gives bare phone numbers.
  addImTimelineRoutes(*this);
}

// Marks the token of the first person whose id, account name or display name fits. The mark lasts
// until the token is presented to the authToken action, so several requests may be refused in
// between. False means that nobody fits or that the person has no token.
bool FakeImServer::refuseTokenOnce(const std::string& person) {
  std::lock_guard lock(mutex_);
  if (person.empty()) return false;
  for (const Value& candidate : data_["persons"]) {
    if (candidate["id"] != person && candidate["userName"] != person && candidate["name"] != person) continue;
    const std::string token = fakeImServerTextAt(candidate, "token");
    if (token.empty()) return false;
    refusedTokens_.insert(token);
    return true;
  }
  return false;
}

// Writes a text message in a person's name without a request from that person, who need not be a
// member of the conversation. Returns a copy of the message, or nothing when a text is empty or a
// name is not found.
std::optional<Value> FakeImServer::say(const std::string& conversation, const std::string& person,
                                      const std::string& text) {
  std::lock_guard lock(mutex_);
  if (text.empty() || conversation.empty() || person.empty()) return std::nullopt;
  // Person and conversation may each be given by id or by name. When names repeat, the last
  // fitting person is taken but the first fitting conversation, with groups looked at before
  // public accounts.
  const Value* who = nullptr;
  for (const Value& candidate : data_["persons"])
    if (candidate["id"] == person || candidate["userName"] == person || candidate["name"] == person) who = &candidate;
  if (!who) return std::nullopt;
  Value* into = nullptr;
  for (Value& g : data_["groups"])
    if (!into && (g["groupId"] == conversation || g["groupName"] == conversation)) into = &g;
  for (Value& a : data_["publicAccounts"])
    if (!into && (a["groupId"] == conversation || a["name"] == conversation)) into = &a;
  if (!into) return std::nullopt;
  // A second ahead: an answer of this same second (whose time the client
  // sends back as "lastUpdateTime") must not hide it.
  Value m = {{"msgId", "m" + std::to_string(++nextId_)}, {"fromUserId", (*who)["id"]}, {"sendTime", nowText(1)},
             {"msgType", 2}, {"content", text}, {"msgLen", static_cast<int>(platform::text::length16(text))},
             {"nickname", (*who)["name"]}};
  // "@<name>" of a member mentions that member, as the chat's "@" does.
  Value notifyTo = Value::array();
  // The sender is passed over, and a public account has no member list, so a text written into one
  // mentions nobody.
  if (const Value* members = find(*into, "participantIds"); members && members->is_array())
    for (const Value& id : *members)
      for (const Value& member : data_["persons"])
        if (&member != who && member["id"] == id)
          if (const std::string name = fakeImServerTextAt(member, "name"); !name.empty() && text.find("@" + name) != std::string::npos)
            notifyTo.push_back(fakeImServerText(id));
  // Added only when somebody is mentioned. Other messages written here have no "param" at all,
  // which is why readers look for it with find.
  if (!notifyTo.empty()) m["param"] = {{"notifyType", 1}, {"notifyTo", notifyTo}};
  if (!into->contains("messages") || !(*into)["messages"].is_array()) (*into)["messages"] = Value::array();
  (*into)["messages"].push_back(m);
  raiseUnreadOfOthers(*into, data_["persons"], fakeImServerText((*who)["id"]));
  return m;
}

size_t FakeImServer::joinRequestAnswers() const {
  std::lock_guard lock(mutex_);
  return joinRequestAnswers_;
}

// Settles the request cards in the group that name this group and person, and on acceptance adds
// the person. Returns false, with nothing changed, when the group or a fitting card is missing.
bool FakeImServer::answerJoinRequest(const std::string& groupId, const std::string& personId, bool accepted) {
  std::lock_guard lock(mutex_);
  // The card's link: "vaporden://addgroup,<group name>,<creator>,<group id>,<person>,<company>,<text>".
  auto requestOf = [&](const Value& m) {
    // A message without parameters gets an empty object in their place, so it yields an empty link
    // and fails the prefix test below.
    const std::string link = fakeImServerTextAt(find(m, "param") ? m["param"] : Value::object(), "webpageUrl");
    if (!link.starts_with("vaporden://addgroup,")) return false;
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
      size_t comma = link.find(',', start);
      parts.push_back(link.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // Counted from 0, part 3 is the group id and part 4 the person. Commas in the closing text
    // only add parts at the end, hence at least 7 and not exactly 7.
    return parts.size() >= 7 && parts[3] == groupId && parts[4] == personId;
  };
  for (Value& g : data_["groups"]) {
    if (g["groupId"] != groupId || !g["messages"].is_array()) continue;
    bool found = false;
    for (Value& m : g["messages"])
      if (requestOf(m)) {
        // The loop goes on after a match, so a request sent twice has both cards marked as done.
        m["todoStatus"] = "done";
        // The message is old by its send time, so this stamp is what brings it to the client
        // again. It lies a second ahead because since lets through only what is strictly later
        // than the client's time.
        m["updateTime"] = nowText(1);
        found = true;
      }
    if (!found) return false;
    // Counts once per call, however many cards were marked.
    ++joinRequestAnswers_;
    g["updateTime"] = nowText(1);
    if (accepted) {
      if (!g["participantIds"].is_array()) g["participantIds"] = Value::array();
      auto& ids = g["participantIds"];
      // Someone who is a member already is not entered a second time.
      if (std::find(ids.begin(), ids.end(), Value(personId)) == ids.end()) ids.push_back(personId);
    }
    return true;
  }
  return false;
}

// The picture of a picture message: the uploaded picture, else for a message
// of the data set a picture drawn at the asked size (0 × 0: the full size).
FakeImServerResponse FakeImServer::picture(const FakeImServerRequest& r) {
  auto query = [&](const char* key) {
    auto it = r.query.find(key);
    return it == r.query.end() ? std::string() : it->second;
  };
  const std::string msgId = query("msgId");
  std::lock_guard lock(mutex_);
  auto isPicture = [&](const Value& list) {
    // Type 4 is the picture message; the id of another kind of message does not make a picture
    // known.
    return std::any_of(list.begin(), list.end(), [&](const Value& m) { return m["msgId"] == msgId && m["msgType"] == 4; });
  };
  bool known = false;
  for (const Value& g : data_["groups"]) known = known || isPicture(g["messages"]);
  for (const Value& a : data_["publicAccounts"]) known = known || isPicture(a["messages"]);
  if (auto it = files_.find(msgId); it != files_.end()) {
    // The client scrambles a picture before the upload (every byte combined
    // with the module's constant); the server keeps the upload as it came
    // (getFile) and undoes the scramble for the picture it serves.
    std::string bytes = it->second;
    // The scramble is its own inverse: 0xFF becomes 0x58 on upload, and 0x58 combined with 0xA7
    // gives 0xFF again. A file whose id belongs to no picture message goes out as it was kept.
    if (known)
      for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) ^ kUploadScrambleByte);
    return FakeServer::text(bytes, 200, "image/jpeg");
  }
  // Each side is limited by itself, so 5000 × 100 becomes 2048 × 100. If either side is 0, both
  // are replaced: 0 × 300 gives 640 × 480.
  int width = std::clamp(intOf(query("width")), 0, 2048), height = std::clamp(intOf(query("height")), 0, 2048);
  if (width == 0 || height == 0) width = 640, height = 480;
  // The id becomes part of a path here, so it is checked first. An unknown message gets no drawn
  // picture but the 404 below.
  auto bytes = known && isSafeName(msgId)
                   ? FakePictureServer::generatedPicture("/pictures/" + std::to_string(width) + "x" +
                                                         std::to_string(height) + "/" + msgId + ".jpg")
                   : std::nullopt;
  if (!bytes) return FakeServer::text("no such picture", 404);
  return FakeServer::text(*bytes, 200, "image/jpeg");
}

// Checks the token, sets up helpers that share the request and the signed-in person, and then runs
// down the branches until one returns. The lock is held throughout, so the helpers work on data_
// directly, and calling say, dataSet or tokenOf from here would ask for mutex_ a second time.
FakeImServerResponse FakeImServer::handle(const std::string& action, const FakeImServerRequest& r) {
  std::lock_guard lock(mutex_);
  Params p(r);
  const std::string token = r.header("openToken");
  const Value* me = nullptr;
  // An empty token must match nobody: a person without a token is stored with an empty one, and a
  // request without the header would otherwise be taken for that person.
  for (const Value& person : data_["persons"])
    if (!token.empty() && person["token"] == token) me = &person;
  // An ended session's token is refused until it signs in again.
  if (refusedTokens_.count(token) && action == "/authToken.action") refusedTokens_.erase(token);
  // Tested after the mark may have been lifted, so the very sign-in that ends a refusal is already
  // accepted.
  if (!me || refusedTokens_.count(token)) return fakeImServerRefusal("登录已失效，请重新登录", 2);
  const std::string myId = (*me)["id"].get<std::string>();

  auto personById = [&](const std::string& id) -> const Value* {
    for (const Value& person : data_["persons"])
      if (person["id"] == id) return &person;
    return nullptr;
  };
  // The form in which persons are shown to others. The fields are picked one by one, which keeps
  // the token, the email and the office phone out of it; the department's id goes out as "oId".
  auto simplePerson = [&](const Value& person) {
    return Value{{"id", person["id"]},           {"name", person["name"]},     {"photoUrl", person["photoUrl"]},
                 {"department", person["department"]}, {"jobTitle", person["jobTitle"]},
                 {"defaultPhone", person["defaultPhone"]}, {"fullPinyin", person["fullPinyin"]},
                 {"status", person["status"]},     {"oId", person["orgId"]},     {"eid", data_["company"]["eid"]}};
  };
  // The pointer leads into the array of groups. Adding a group, as oneToOne and createGroup do,
  // can move the elements, so a pointer fetched earlier must not be used after that.
  auto groupById = [&](const std::string& id) -> Value* {
    for (Value& g : data_["groups"])
      if (g["groupId"] == id) return &g;
    return nullptr;
  };
  auto isMember = [&](const Value& g) {
    for (const Value& id : g["participantIds"])
      if (id == myId) return true;
    return false;
  };
  // The conversation's unread messages for the signed-in person.
  auto unreadOf = [&](const Value& g) {
    const Value* unread = platform::find(g, "unread");
    return unread && unread->is_object() ? fakeImServerIntAt(*unread, myId.c_str()) : 0;
  };
  // Sums over the groups the person belongs to and all public accounts. Conversations of type 8
  // count as well, although the conversation list leaves them out.
  auto unreadTotal = [&] {
    int total = 0;
    for (const Value& g : data_["groups"])
      if (std::find(g["participantIds"].begin(), g["participantIds"].end(), Value(myId)) != g["participantIds"].end())
        total += unreadOf(g);
    for (const Value& a : data_["publicAccounts"]) total += unreadOf(a);
    return total;
  };
  // Builds the record as the asker sees it, so the same group gives different records to different
  // persons: "g01" asked for by "p01" lists only "p02" as participant. Members whose id has no
  // person record are left out.
  auto groupRecord = [&](const Value& g) {
    Value participants = Value::array();
    for (const Value& id : g["participantIds"])
      if (id != myId)
        if (const Value* person = personById(id.get<std::string>())) participants.push_back(simplePerson(*person));
    Value record = {{"groupId", g["groupId"]}, {"groupName", g["groupName"]}, {"groupType", g["groupType"]},
                    {"status", g["status"]},   {"unreadCount", unreadOf(g)}, {"participant", participants},
                    {"fold", flagAt(g, "fold", false)}};
    if (const Value* creator = find(g, "creator"); creator && creator->is_string()) record["creator"] = *creator;
    // Someone mentioned the asker in what the asker has not read yet.
    if (const Value* mention = unseenMentionOf(g, myId, unreadOf(g)))
      record["param"] = {{"notifyType", 1}, {"notifyDesc", fakeImServerTextAt(*mention, "content")}};
    // The last element counts as the newest without comparing times, so messages must be appended
    // in order. An empty conversation gets no "lastMsg" fields at all.
    if (!g["messages"].empty()) {
      const Value& last = g["messages"].back();
      record["lastMsgId"] = last["msgId"];
      record["lastMsgSendTime"] = last["sendTime"];
      record["lastMsg"] = last;
      // As in the history: 1 for the asker's own message, 0 for the others'.
      record["lastMsg"]["direction"] = last["fromUserId"] == myId ? 1 : 0;
    }
    return record;
  };
  // Null both for an unknown id and for a conversation the person does not belong to, so the two
  // are refused in the same way.
  auto memberGroup = [&](const std::string& id) -> Value* {
    Value* g = groupById(id);
    return g && isMember(*g) ? g : nullptr;
  };
  auto newId = [&](const char* prefix) { return std::string(prefix) + std::to_string(++nextId_); };
  // Appends a message from the signed-in person and returns a copy. Id and time are the server's
  // own. The client's id is read from the request itself, not from an argument, so each branch
  // that sends keeps it without doing anything.
  auto sendInto = [&](Value& g, int type, const std::string& content, int len, const Value& param) {
    Value m = {{"msgId", newId("m")}, {"fromUserId", myId}, {"sendTime", nowText()}, {"msgType", type},
               {"content", content},  {"msgLen", len},      {"param", param}};
    // Kept with the message and handed out with it, as the client's own id.
    if (!p["clientMsgId"].empty()) m["clientMsgId"] = p["clientMsgId"];
    g["messages"].push_back(m);
    // What the user sends to a public account reaches the account alone.
    if (g.contains("participantIds")) raiseUnreadOfOthers(g, data_["persons"], myId);
    return m;
  };
  // Everyone in the conversation but the sender: who has not read a message just sent.
  auto othersIn = [&](const Value& g) {
    int others = 0;
    for (const Value& id : g["participantIds"])
      if (id != myId) ++others;
    return others;
  };
  // A send the server already took, sent again under the same client id
  // (its answer was lost): the message it has, not a second copy.
  auto taken = [&](const Value& g) -> const Value* {
    // Without this return, a request with no client id would match the first of the sender's
    // messages that has none either, and would be answered as a repeat.
    if (p["clientMsgId"].empty()) return nullptr;
    // The sender is compared too, so an id that another person's client happened to choose does
    // not count as a repeat.
    for (const Value& m : g["messages"])
      if (fakeImServerTextAt(m, "clientMsgId") == p["clientMsgId"] && m["fromUserId"] == myId) return &m;
    return nullptr;
  };
  // Finds the conversation of type 1 with the other person, or creates it, so that a chat can be
  // opened by person alone. Null means the person does not exist. A chat that addGroupUser has
  // turned into type 2 is no longer found, and a new one is made beside it.
  auto oneToOne = [&](const std::string& other) -> Value* {
    if (!personById(other)) return nullptr;
    for (Value& g : data_["groups"]) {
      if (g["groupType"] != 1 || !isMember(g)) continue;
      for (const Value& id : g["participantIds"])
        if (id == other) return &g;
    }
    Value g = {{"groupId", newId("g")}, {"groupName", (*personById(other))["name"]}, {"groupType", 1},
               {"status", 3}, {"participantIds", {myId, other}}, {"messages", Value::array()}, {"notice", ""},
               {"updateTime", nowText()}};
    data_["groups"].push_back(g);
    // The address is taken from the array after the push, since g is a local copy that ends here.
    return &data_["groups"].back();
  };
  // A public account by its id, else by its conversation's id.
  auto account = [&](const std::string& publicId, const std::string& groupId) -> Value* {
    // When a public id is given it alone decides: an unknown one gives null even if the
    // conversation's id would fit. The second id is used only with an empty first one.
    for (Value& a : data_["publicAccounts"])
      if ((!publicId.empty() && a["id"] == publicId) || (publicId.empty() && !groupId.empty() && a["groupId"] == groupId))
        return &a;
    return nullptr;
  };
  // Gives an account the shape of a conversation record, so the client can list both together. The
  // account itself is the one participant, with status 0x08 | 3, which is 11, and "groupType" is
  // fixed at 3.
  auto accountRecord = [&](const Value& a) {
    Value record = {{"groupId", a["groupId"]}, {"groupName", a["name"]}, {"groupType", 3}, {"status", 3},
                    {"unreadCount", unreadOf(a)}, {"fold", flagAt(a, "fold", false)},
                    {"participant", Value::array({Value{{"id", a["id"]}, {"name", a["name"]}, {"photoUrl", a["photoUrl"]},
                                                        {"status", kPublicAccountStatus}, {"eid", data_["company"]["eid"]}}})},
                    {"manager", flagAt(a, "manager", false) ? 1 : 0}};
    if (const Value* menu = platform::find(a, "menu"); menu && menu->is_array()) {
      record["menu"] = *menu;
      record["participant"][0]["menu"] = *menu;
    }
    if (!a["messages"].empty()) {
      const Value& last = a["messages"].back();
      record["lastMsgId"] = last["msgId"];
      record["lastMsgSendTime"] = last["sendTime"];
      record["lastMsg"] = last;
      // As in the history: 1 for the asker's own message, 0 for the others'.
      record["lastMsg"]["direction"] = last["fromUserId"] == myId ? 1 : 0;
    }
    return record;
  };
  // Keeps what is strictly later than the given time. After "10:05:00" a message sent in that same
  // second is left out, while one sent at 10:00:00 and changed at 10:06:00 is included. An empty
  // time returns the whole list. The result is a copy.
  auto since = [](const Value& list, const std::string& after) {
    Value out = Value::array();
    for (const Value& m : list)
      // A message changed after it was sent (a handled request) comes again.
      if (after.empty() || m["sendTime"].get<std::string>() > after || fakeImServerTextAt(m, "updateTime") > after)
        out.push_back(m);
    return out;
  };

  // The token that was presented comes back as access and login token, so signing in does not
  // change it, and a refused one is simply in use again.
  if (action == "/authToken.action")
    // As the real server does, the sign-in's extras carry the signed-in person.
    return fakeImServerEnvelope({{"accessToken", token}, {"homePage", "/index.html"}, {"loginToken", token}, {"ssoToken", ""},
                                 {"extraData", {{"user", simplePerson(*me)}}}});
  // These are accepted and change nothing; they succeed so that the client can carry on.
  if (action == "/registerDeviceToken.action" || action == "/logout.action" || action == "/rxLite/update.action" ||
      action == "/rxLite/update2.action" || action == "/rxLite/invite.action" || action == "/rxLite/share.action")
    return fakeImServerEnvelope(Value::object());

  if (action == "/rxLite/search.action") {
    std::string word = p["word"];
    // With begin 2 and count 3 the page holds matches 2, 3 and 4, counted from 0; count 0 means no
    // limit. The "count" of the answer is the number of all matches, not the size of the page.
    int begin = std::max(0, intOf(p["begin"])), count = std::max(0, intOf(p["count"]));
    Value matches = Value::array();
    for (const Value& person : data_["persons"])
      if (testsupport::fakePersonSearchMatches(person, word)) matches.push_back(simplePerson(person));
    Value page = Value::array();
    for (int i = begin; i < static_cast<int>(matches.size()) && (count == 0 || i < begin + count); ++i)
      page.push_back(matches[i]);
    return fakeImServerEnvelope({{"count", matches.size()}, {"list", page}});
  }
  if (action == "/rxLite/favoriteList.action") return fakeImServerEnvelope({{"count", 0}, {"list", Value::array()}});
  if (action == "/rxLite/favorite.action") {
    // The favourite mark is the person's status bit 0x04; it is kept for the
    // run, so that a later person sync brings it back. Flag 0 marks the
    // person, 1 takes the mark away.
    if (!personById(p["id"])) return fakeImServerRefusal("人员不存在", 1);
    // Status 3 becomes 7 when marked and 3 again when the mark is taken away. The loop is needed
    // because personById hands out a constant record. The mark sits on the person, so it shows for
    // everyone who signs in.
    for (Value& person : data_["persons"])
      if (person["id"] == p["id"] && person["status"].is_number_integer())
        person["status"] = intOf(p["flag"]) ? (person["status"].get<int>() & ~0x04) : (person["status"].get<int>() | 0x04);
    return fakeImServerEnvelope(Value::object());
  }
  if (action == "/rxLite/convers/unreadTotal.action") return fakeImServerEnvelope({{"unreadTotal", unreadTotal()}});
  if (action == "/rxLite/convers/needUpdate.action") return fakeImServerEnvelope({{"flag", false}, {"pubAccount", false}});
  if (action == "/rxLite/convers/unreadCount.action") {
    // The answer is keyed by the person's own id and looks at groups only. An empty time counts
    // every message as new, so a first poll reports a change as soon as one conversation has a
    // message.
    std::string after = p["updateTime"];
    bool changed = false;
    for (const Value& g : data_["groups"])
      if (isMember(g) && !since(g["messages"], after).empty()) changed = true;
    return fakeImServerEnvelope({{myId, {{"flag", changed}, {"updateTime", nowText()}}}});
  }
  if (action == "/rxLite/convers/groupList.action") {
    // With "lastUpdateTime", only what changed since: a newer message or a
    // changed record. The same second counts, so that nothing sent just
    // after an answer is missed (a repeated record is harmless).
    std::string after = p["lastUpdateTime"];
    // Compares with >=, unlike since: after "10:05:00" a message of 10:05:00 still counts. A group
    // not changed in this run has no "updateTime"; that reads as empty text, which is smaller than
    // a given time, so its messages decide.
    auto changed = [&](const Value& g) {
      if (after.empty()) return true;
      if (fakeImServerTextAt(g, "updateTime") >= after) return true;
      for (const Value& m : g["messages"])
        if (fakeImServerText(m["sendTime"]) >= after) return true;
      return false;
    };
    Value list = Value::array();
    // The to-do conversation is reached from its notices, never from the list.
    for (const Value& g : data_["groups"])
      if (isMember(g) && changed(g) && fakeImServerIntAt(g, "groupType", 2) != 8) list.push_back(groupRecord(g));
    for (const Value& a : data_["publicAccounts"])
      if (!a["messages"].empty() && changed(a)) list.push_back(accountRecord(a));
    // Leaving both fields out returns the whole list, but a count sent as 0 gives an empty page,
    // unlike in the search. Of five records, offset 2 and count 2 give records 2 and 3, and "more"
    // is true because 4 is less than 5. Here "count" is the size of the page.
    int offset = p.has("offset") ? std::max(0, intOf(p["offset"])) : 0;
    int count = p.has("count") ? std::max(0, intOf(p["count"])) : static_cast<int>(list.size());
    Value page = Value::array();
    for (int i = offset; i < static_cast<int>(list.size()) && i < offset + count; ++i) page.push_back(list[i]);
    return fakeImServerEnvelope({{"list", page}, {"count", page.size()}, {"more", offset + count < static_cast<int>(list.size())},
                     {"unreadTotal", unreadTotal()}, {"updateTime", nowText()}});
  }
  if (action == "/rxLite/convers/recordTimeline.action") {
    Value* g = memberGroup(p["groupId"]);
    // The user's conversation with a public account is the account's own.
    if (!g && !p["groupId"].empty()) g = account("", p["groupId"]);
    // Asking by person may create the conversation, so a first look at an empty chat already gives
    // the client a "groupId" to send to.
    if (!g && !p["userId"].empty()) g = oneToOne(p["userId"]);
    if (!g) return fakeImServerRefusal("会话不存在", 1);
    // The list is a copy, so the direction, which depends on who asks, goes into the answer and
    // not into the stored messages.
    Value list = since((*g)["messages"], p["lastUpdateTime"]);
    // As the real server does: 1 for the asker's own messages, 0 for the others'.
    for (Value& m : list)
      if (!m.contains("direction")) m["direction"] = m["fromUserId"] == myId ? 1 : 0;
    // Fetching the history is reading it.
    clearUnreadOf(*g, myId, nowText());
    return fakeImServerEnvelope({{"groupId", (*g)["groupId"]}, {"list", list}, {"count", list.size()}, {"updateTime", nowText()}});
  }
  // Has to stand before the general send branch, which answers the same path and would not find
  // the account among the groups.
  if (action == "/rxLite/convers/send.action" && intOf(p["msgType"]) == 9) {
    // A menu event into a public account: kept, and the account answers it.
    Value* a = account(p["toUserId"], p["groupId"]);
    if (!a) return fakeImServerRefusal("公众号不存在", 1);
    // Stored as a message of the user; with no member list on the account, it raises nobody's
    // unread count.
    Value m = sendInto(*a, 9, p["content"], intOf(p["msgLen"]), paramOf(find(p.v, "param")));
    const std::string reply = "已收到：" + std::string(p["content"]);
    // The length is counted in UTF-16 units: the four characters of the prefix and a content of
    // "abc" give 7. The reply is pushed directly, so it does not raise the unread count either.
    Value answer = {{"msgId", newId("m")}, {"fromUserId", (*a)["id"]}, {"sendTime", nowText()}, {"msgType", 2},
                    {"content", reply}, {"msgLen", static_cast<int>(platform::text::toUtf16(reply).size())}};
    (*a)["messages"].push_back(answer);
    return fakeImServerEnvelope({{"groupId", (*a)["groupId"]}, {"msgId", m["msgId"]}, {"sendTime", m["sendTime"]}});
  }
  if (action == "/rxLite/convers/send.action" || action == "/rxLite/convers/sendFile.action") {
    // The conversation's id goes first; the person is used only when that finds nothing, and may
    // then create the chat.
    Value* g = memberGroup(p["groupId"]);
    if (!g && !p["toUserId"].empty()) g = oneToOne(p["toUserId"]);
    if (!g) return fakeImServerRefusal("会话不存在", 1);
    // Stands before anything is stored, so a repeat gets the first message's id and time and
    // raises no unread count again.
    if (const Value* m = taken(*g))
      return fakeImServerEnvelope({{"groupId", (*g)["groupId"]}, {"msgId", (*m)["msgId"]}, {"sendTime", (*m)["sendTime"]},
                                   {"unreadUserCount", othersIn(*g)}});
    std::string content = p["content"];
    if (action == "/rxLite/convers/sendFile.action") {
      auto it = r.files.find("upload");
      // Refused before sendInto, so that no message without its file is left behind.
      if (it == r.files.end()) return fakeImServerRefusal("没有文件", 1);
      // The upload is the message: kept as its file, with no text of its own.
      Value m = sendInto(*g, intOf(p["msgType"]), "", intOf(p["msgLen"]), paramOf(find(p.v, "param")));
      // The message's id is the key under which getFile, picture and fileOf look for the bytes.
      files_[m["msgId"].get<std::string>()] = it->second.content;
      return fakeImServerEnvelope({{"groupId", (*g)["groupId"]}, {"msgId", m["msgId"]}, {"sendTime", m["sendTime"]},
                                   {"unreadUserCount", othersIn(*g)}});
    }
    Value m = sendInto(*g, intOf(p["msgType"]), content, intOf(p["msgLen"]), paramOf(find(p.v, "param")));
    return fakeImServerEnvelope({{"groupId", (*g)["groupId"]}, {"msgId", m["msgId"]}, {"sendTime", m["sendTime"]},
                                 {"unreadUserCount", othersIn(*g)}});
  }
  if (action == "/rxLite/convers/getContent.action") {
    // The message is searched for in the person's own conversations only, so an id from another
    // one is answered as not existing.
    for (const Value& g : data_["groups"])
      if (isMember(g))
        for (const Value& m : g["messages"])
          if (m["msgId"] == p["msgId"]) return fakeImServerEnvelope({{"content", m["content"]}});
    return fakeImServerRefusal("消息不存在", 1);
  }
  if (action == "/rxLite/convers/public/getContent.action") {
    for (const Value& a : data_["publicAccounts"])
      for (const Value& m : a["messages"])
        if (m["msgId"] == p["msgId"]) return fakeImServerEnvelope({{"content", m["content"]}});
    return fakeImServerRefusal("消息不存在", 1);
  }
  if (action == "/rxLite/personInfo.action") {
    // "contact" gets an entry only for a way that is filled in. The persons of the default data
    // set have just a mobile number, so each of them gets one entry of type 1.
    const Value* person = personById(p["id"]);
    if (!person) return fakeImServerRefusal("人员不存在", 1);
    // Every way the record has, mobile first, under the record's own keys.
    Value contact = Value::array();
    if (!fakeImServerText((*person)["defaultPhone"]).empty())
      contact.push_back({{"type", 1}, {"text", "手机"}, {"value", (*person)["defaultPhone"]}});
    if (!fakeImServerText((*person)["officePhone"]).empty())
      contact.push_back({{"type", 2}, {"text", "固定电话"}, {"value", (*person)["officePhone"]}});
    if (!fakeImServerText((*person)["email"]).empty())
      contact.push_back({{"type", 3}, {"text", "邮箱"}, {"value", (*person)["email"]}});
    return fakeImServerEnvelope({{"id", (*person)["id"]}, {"name", (*person)["name"]},
                     {"department", (*person)["department"]}, {"jobTitle", (*person)["jobTitle"]},
                     {"photoUrl", (*person)["photoUrl"]}, {"defaultPhone", (*person)["defaultPhone"]},
                     {"orgId", (*person)["orgId"]}, {"status", (*person)["status"]},
                     {"wbUserId", (*person)["id"]}, {"isAdmin", (*person)["isAdmin"]}, {"contact", contact}});
  }
  if (action == "/rxLite/convers/getFile.action" || action == "/rxLite/convers/public/getFile.action") {
    // Sends the bytes as they were uploaded, without undoing the scramble as picture does. A
    // missing file is a plain 404, not a refusal envelope.
    auto it = files_.find(p["msgId"]);
    if (it == files_.end()) return FakeServer::text("no such file", 404);
    return FakeServer::text(it->second, 200, "application/octet-stream");
  }
  if (action == "/rxLite/convers/public/groupList.action") {
    Value list = Value::array();
    // Without "publicId" all accounts are considered. One with no messages never appears, even
    // when no time is given, because since then returns an empty list. There is no paging, so
    // "more" is fixed at false.
    for (const Value& a : data_["publicAccounts"])
      if (p["publicId"].empty() || a["id"] == p["publicId"])
        if (!since(a["messages"], p["lastUpdateTime"]).empty()) list.push_back(accountRecord(a));
    return fakeImServerEnvelope({{"list", list}, {"count", list.size()}, {"more", false}, {"updateTime", nowText()}});
  }
  if (action == "/rxLite/convers/public/recordTimeline.action") {
    Value* a = account(p["publicId"], p["groupId"]);
    if (!a) return fakeImServerRefusal("公众号不存在", 1);
    Value list = since((*a)["messages"], p["lastUpdateTime"]);
    for (Value& m : list)
      if (!m.contains("direction")) m["direction"] = m["fromUserId"] == myId ? 1 : 0;
    clearUnreadOf(*a, myId, nowText());
    return fakeImServerEnvelope({{"groupId", (*a)["groupId"]}, {"list", list}, {"count", list.size()}, {"updateTime", nowText()}});
  }
  if (action == "/rxLite/convers/public/send.action" || action == "/rxLite/convers/public/sendFile.action") {
    // Only the account's own id is accepted here; the id of its conversation is not tried.
    Value* a = account(p["publicId"], "");
    if (!a) return fakeImServerRefusal("公众号不存在", 1);
    if (const Value* m = taken(*a))
      return fakeImServerEnvelope({{"groupId", (*a)["groupId"]}, {"msgId", (*m)["msgId"]}, {"sendTime", (*m)["sendTime"]}});
    std::string content = p["content"];
    auto upload = r.files.find("upload");
    if (action == "/rxLite/convers/public/sendFile.action") {
      if (upload == r.files.end()) return fakeImServerRefusal("没有文件", 1);
      content.clear();  // kept as its file, as in a conversation
    }
    Value m = sendInto(*a, intOf(p["msgType"]), content, intOf(p["msgLen"]), paramOf(find(p.v, "param")));
    // A plain send that carries an upload keeps the file as well, beside its text; only sendFile
    // insists on one and clears the content.
    if (upload != r.files.end()) files_[m["msgId"].get<std::string>()] = upload->second.content;
    return fakeImServerEnvelope({{"groupId", (*a)["groupId"]}, {"msgId", m["msgId"]}, {"sendTime", m["sendTime"]}});
  }
  if (action == "/rxLite/convers/public/delMessage.action") {
    Value* a = account(p["publicId"], p["groupId"]);
    if (!a) return fakeImServerRefusal("公众号不存在", 1);
    auto& list = (*a)["messages"];
    // Removes the message for everyone and succeeds even if the id is not there. A file kept under
    // that id stays.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Value& m) { return m["msgId"] == p["msgId"]; }), list.end());
    return fakeImServerEnvelope(Value::object());
  }
  if (action == "/rxLite/getSDKByUserid.action") {
    std::string ids, phones;
    // Unknown names are passed over without a gap, so ids and phones match each other by position
    // but not the list of names that was sent.
    for (const std::string& name : splitIds(p.v.value("userids", Value("")))) {
      for (const Value& person : data_["persons"]) {
        if (person["userName"] != name) continue;
        ids += (ids.empty() ? "" : ",") + fakeImServerText(person["id"]);
        phones += (phones.empty() ? "" : ",") + fakeImServerText(person["defaultPhone"]);
      }
    }
    return fakeImServerEnvelope({{"userids", ids}, {"userphones", phones}});
  }
  // Always makes a new conversation, even if the same people have one already. The creator comes
  // first; unknown ids and the creator's own are skipped, and if nobody else remains the request
  // is refused.
  if (action == "/rxLite/convers/createGroup.action") {
    Value ids = Value::array({myId});
    std::string names;
    for (const std::string& id : splitIds(p.v.value("userIds", Value("")))) {
      const Value* person = personById(id);
      if (!person || id == myId) continue;
      ids.push_back(id);
      names += (names.empty() ? "" : "、") + fakeImServerText((*person)["name"]);
    }
    if (ids.size() < 2) return fakeImServerRefusal("请选择成员", 1);
    // A name that is left out is put together from the other members' names, while one sent empty
    // stays empty. Two ids make a conversation of type 1, three or more a group of type 2.
    std::string name = p.has("groupName") ? p["groupName"] : names;
    Value g = {{"groupId", newId("g")}, {"groupName", name}, {"groupType", ids.size() == 2 ? 1 : 2},
               {"status", 3}, {"participantIds", ids}, {"messages", Value::array()}, {"notice", ""},
               {"updateTime", nowText()}, {"creator", myId}};
    data_["groups"].push_back(g);
    return fakeImServerEnvelope(groupRecord(g));
  }

  // The rest change one conversation the user belongs to.
  Value* g = memberGroup(p["groupId"]);
  // This branch and the next two come before the test for a missing conversation, because they can
  // do without one.
  if (action == "/rxLite/convers/orgTreeInfo.action") {
    // The root answers with an empty id, and its children with an empty
    // parent, as the company server does: the client climbs back by them.
    std::string orgId = p["orgId"];
    const Value* root = nullptr;
    for (const Value& o : data_["orgs"])
      if (fakeImServerText(o["parentId"]).empty()) root = &o;
    // An empty id asks for the root, which is "o1" in the default data set.
    const Value* org = nullptr;
    for (const Value& o : data_["orgs"])
      if ((orgId.empty() && &o == root) || o["id"] == orgId) org = &o;
    if (!org) return fakeImServerRefusal("部门不存在", 1);
    // Gives "" for the root and the id itself for the others. "o2" is therefore shown with an
    // empty parent, and asking with that empty id leads back to the root.
    auto shownId = [&](const Value& id) { return root && id == (*root)["id"] ? std::string() : fakeImServerText(id); };
    // Everyone in a department and in the departments under it.
    std::function<size_t(const Value&)> countUnder = [&](const Value& id) {
      // Goes down the tree by calling itself. In the default data set "o2" gives 6, "o3" gives 4
      // and the root 12. A department that is its own parent is skipped, but a loop through
      // several departments must not occur in the data, since the calls would not end.
      size_t n = 0;
      for (const Value& person : data_["persons"])
        if (person["orgId"] == id) ++n;
      for (const Value& o : data_["orgs"])
        if (o["parentId"] == id && o["id"] != id) n += countUnder(o["id"]);
      return n;
    };
    Value children = Value::array(), people = Value::array();
    for (const Value& o : data_["orgs"])
      if (o["parentId"] == (*org)["id"] && o["id"] != (*org)["id"])
        children.push_back({{"id", o["id"]}, {"name", o["name"]}, {"parentId", shownId(o["parentId"])},
                            {"personCount", std::to_string(countUnder(o["id"]))}});
    for (const Value& person : data_["persons"])
      if (person["orgId"] == (*org)["id"]) people.push_back(simplePerson(person));
    // The department's own "personCount" covers only the persons directly in it, 2 for the default
    // root, whereas the children's counts include the levels below. Both are sent as text.
    return fakeImServerEnvelope({{"id", shownId((*org)["id"])}, {"name", (*org)["name"]},
                                 {"parentId", shownId((*org)["parentId"])}, {"children", children},
                                 {"personlist", people}, {"personCount", std::to_string(people.size())}});
  }
  if (action == "/lorvist/rxLite/convers/messageReadList.action") return fakeImServerEnvelope({{"list", Value::array()}});
  // Read: a conversation's, or a public account's.
  if (action == "/rxLite/convers/updateState.action") {
    // Here an account's conversation counts too. Unlike clearUnreadOf, this stamps the record even
    // when the count was already 0, so the next list of changes carries it.
    Value* read = g ? g : account("", p["groupId"]);
    if (!read) return fakeImServerRefusal("会话不存在", 1);
    if (!(*read)["unread"].is_object()) (*read)["unread"] = Value::object();
    (*read)["unread"][myId] = 0;
    (*read)["updateTime"] = nowText();
    return fakeImServerEnvelope(Value::object());
  }
  // From here on g is not null, and the branches below use it without a test.
  if (!g) return fakeImServerRefusal("会话不存在", 1);
  if (action == "/lorvist/rxLite/convers/messageReadDetail.action") {
    // The data has a number of unread messages per person but not who read which one, so every
    // other member is listed as unread.
    Value unread = Value::array();
    for (const Value& id : (*g)["participantIds"])
      if (id != myId)
        if (const Value* person = personById(id.get<std::string>())) unread.push_back(simplePerson(*person));
    return fakeImServerEnvelope({{"unreadUserCount", unread.size()}, {"readUsers", Value::array()}, {"unreadUsers", unread}});
  }
  // Every action below changes the conversation.
  (*g)["updateTime"] = nowText();
  if (action == "/rxLite/convers/addGroupUser.action") {
    // Adds only known persons who are not members yet. The conversation becomes type 2 in any
    // case, so that it no longer serves as a one-to-one chat.
    for (const std::string& id : splitIds(p.v.value("userIds", Value(""))))
      if (personById(id) && std::find((*g)["participantIds"].begin(), (*g)["participantIds"].end(), id) == (*g)["participantIds"].end())
        (*g)["participantIds"].push_back(id);
    (*g)["groupType"] = 2;
    return fakeImServerEnvelope({{"groupName", (*g)["groupName"]}});
  }
  if (action == "/rxLite/convers/delGroupUser.action") {
    auto& ids = (*g)["participantIds"];
    // An id that is not a member changes nothing, and the answer is the same.
    ids.erase(std::remove(ids.begin(), ids.end(), Value(p["userId"])), ids.end());
    return fakeImServerEnvelope({{"groupName", (*g)["groupName"]}});
  }
  // The toggles each set or clear one bit of "status" and leave the others: from 3, togglePush
  // with 0 gives 1, and toggleGroupTop with 1 gives 7. The new name and the notice both arrive as
  // "name". An action that fits no arm has only changed "updateTime".
  if (action == "/rxLite/convers/updateGroupName.action") (*g)["groupName"] = p["name"];
  else if (action == "/rxLite/convers/updateGroupMessage.action") (*g)["notice"] = p["name"];
  else if (action == "/rxLite/convers/delGroupRecord.action") (*g)["messages"] = Value::array();
  else if (action == "/lorvist/rxLite/convers/toggleGroupTop.action")
    (*g)["status"] = intOf(p["status"]) ? ((*g)["status"].get<int>() | 0x04) : ((*g)["status"].get<int>() & ~0x04);
  else if (action == "/rxLite/convers/togglePush.action")
    (*g)["status"] = intOf(p["status"]) ? ((*g)["status"].get<int>() | 0x02) : ((*g)["status"].get<int>() & ~0x02);
  else if (action == "/rxLite/convers/toggleGroupFavorite.action")
    (*g)["status"] = intOf(p["status"]) ? ((*g)["status"].get<int>() | 0x08) : ((*g)["status"].get<int>() & ~0x08);
  else if (action == "/rxLite/convers/toggleGroupAnnount.action")
    (*g)["status"] = intOf(p["status"]) ? ((*g)["status"].get<int>() | 0x10) : ((*g)["status"].get<int>() & ~0x10);
  else if (action == "/rxLite/convers/delGroup.action") {
    // Takes just the asker out of the conversation, which stays with its messages for the other
    // members.
    auto& ids = (*g)["participantIds"];
    ids.erase(std::remove(ids.begin(), ids.end(), Value(myId)), ids.end());
  } else if (action == "/rxLite/convers/delMessage.action") {
    // The list is shared by all members, so the message disappears for each of them. Its file, if
    // it has one, is kept.
    auto& list = (*g)["messages"];
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Value& m) { return m["msgId"] == p["msgId"]; }), list.end());
  }
  return fakeImServerEnvelope(Value::object());
}

}  // namespace platform::testing
