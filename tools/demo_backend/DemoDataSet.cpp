/*
 * Reads a demo data set from JSON, refuses one of the wrong shape, and fills a server's base
 * address into its picture links. The bytes are parsed, then check walks the tree once from top to
 * bottom, and one Checker carries the first fault out to the returned error text. The sections are
 * taken in a fixed order, because groups, messages and posts are checked against the person ids
 * gathered before them. Filling in the picture base is a separate later step on a copy, since the
 * base is known only once a picture server runs.
 */
#include "demo_backend/DemoDataSet.h"

#include "platform/core/Data.h"
#include "platform/core/Json.h"

#include <climits>
#include <set>

namespace demo {
namespace {

using platform::Value;

// Replaced wherever it stands inside a text, not only at its start.
constexpr std::string_view kPictureBase = "{pictures}";

// The first fault found, with the path to it.
struct Fault {
  // A dotted path with indexes from zero, such as groups[0].messages[4].msgId.
  std::string where;
  std::string what;
};

// Looks members up and records what is wrong instead of throwing. The lookups return null or ""
// after a fault, so the calling code can run on without testing each result.
class Checker {
 public:
  std::optional<Fault> fault;

  bool failed() const { return fault.has_value(); }
  void fail(const std::string& where, const std::string& what) {
    // Later faults are dropped because they often follow from the first. A post without userId is
    // noted as "is missing"; the empty text then matches no person, and the resulting "names
    // nobody" must not replace the real cause.
    if (!fault) fault = Fault{where, what};
  }

  // A member that must be there, of one kind.
  const Value* object(const Value& in, const std::string& at, const char* key, bool required = true) {
    return member(in, at, key, required, Value::value_t::object, "an object");
  }
  // Null means either an absent optional member or a noted fault; only failed() tells the two
  // apart.
  const Value* array(const Value& in, const std::string& at, const char* key, bool required = true) {
    return member(in, at, key, required, Value::value_t::array, "an array");
  }
  // A text member; `nonEmpty` refuses "".
  std::string text(const Value& in, const std::string& at, const char* key, bool required = true, bool nonEmpty = false) {
    const Value* v = member(in, at, key, required, Value::value_t::string, "a text");
    // "" stands for absent, wrong kind and truly empty alike, so callers treat it as no value and
    // skip their lookups or let the earlier fault stand.
    if (!v) return "";
    std::string s = v->get<std::string>();
    if (nonEmpty && s.empty()) fail(join(at, key), "is empty");
    return s;
  }
  // Optional unless asked otherwise, unlike the lookups above. Both bounds are inclusive, and the
  // defaults keep an accepted number within an int.
  void integer(const Value& in, const std::string& at, const char* key, bool required = false, int low = INT_MIN,
               int high = INT_MAX) {
    const Value* v = platform::find(in, key);
    if (!v) {
      if (required) fail(join(at, key), "is missing");
      return;
    }
    if (!v->is_number_integer()) return fail(join(at, key), "not a whole number");
    // Read wider than int so that the range test sees the real number: 3000000000 is refused as
    // out of range rather than cut down to some int that might pass.
    long long n = v->get<long long>();
    if (n < low || n > high) fail(join(at, key), "out of range");
  }

  // An empty `at` is the top level, giving "persons" rather than ".persons".
  static std::string join(const std::string& at, const std::string& key) { return at.empty() ? key : at + "." + key; }
  static std::string index(const std::string& at, size_t i) { return at + "[" + std::to_string(i) + "]"; }

 private:
  const Value* member(const Value& in, const std::string& at, const char* key, bool required, Value::value_t kind,
                      const char* kindName) {
    const Value* v = platform::find(in, key);
    if (!v) {
      if (required) fail(join(at, key), "is missing");
      return nullptr;
    }
    // The kind must match even for an optional member: it may be left out, but not given as
    // something else.
    if (v->type() != kind) {
      fail(join(at, key), std::string("not ") + kindName);
      return nullptr;
    }
    return v;
  }
};

// Each entry of an array member must be an object; `each` checks it.
template <typename Each>
void objects(Checker& c, const Value& in, const std::string& at, const char* key, bool required, Each each) {
  const Value* list = c.array(in, at, key, required);
  if (!list) return;
  // Stops after the first faulty entry. An empty array passes even when the member is required, so
  // a caller that needs entries has to test for them itself.
  for (size_t i = 0; i < list->size() && !c.failed(); ++i) {
    std::string here = Checker::index(Checker::join(at, key), i);
    if (!(*list)[i].is_object()) return c.fail(here, "not an object");
    each((*list)[i], here);
  }
}

// The caller's set decides how far uniqueness reaches. Empty values are passed over: they are
// either an optional member left out or a fault that text() has already noted.
void unique(Checker& c, std::set<std::string>& seen, const std::string& value, const std::string& where) {
  if (!value.empty() && !seen.insert(value).second) c.fail(where, "repeats \"" + value + "\"");
}

// Walks the whole data set, leaving its verdict in `c.fault`. A new section that refers to persons
// or organisations must come after the blocks that fill those sets.
void check(Checker& c, const Value& data) {
  const Value* company = c.object(data, "", "company");
  if (company) {
    c.text(*company, "company", "eid", true, true);
    c.text(*company, "company", "name", true, true);
    c.text(*company, "company", "cust3gNo", false);
  }
  if (const Value* cloud = c.object(data, "", "cloud", false)) {
    for (const char* key : {"password", "clientId", "instanceName", "welcome", "jxOpen", "wbNetworkId"})
      c.text(*cloud, "cloud", key, false);
    c.integer(*cloud, "cloud", "appId");
  }

  std::set<std::string> orgIds;
  objects(c, data, "", "orgs", true, [&](const Value& o, const std::string& at) {
    unique(c, orgIds, c.text(o, at, "id", true, true), at + ".id");
    c.text(o, at, "name");
    c.text(o, at, "parentId", false);
  });
  // A second pass over the same list, once every id is known, so that an organisation may be
  // listed before its parent. An empty or absent parentId is accepted.
  objects(c, data, "", "orgs", true, [&](const Value& o, const std::string& at) {
    std::string parent = c.text(o, at, "parentId", false);
    if (!parent.empty() && !orgIds.count(parent)) c.fail(at + ".parentId", "names no organisation");
  });

  // Three separate sets: one person's id may equal another's userName, but no two persons share an
  // id, a userName or a token.
  std::set<std::string> personIds, userNames, tokens;
  objects(c, data, "", "persons", true, [&](const Value& p, const std::string& at) {
    unique(c, personIds, c.text(p, at, "id", true, true), at + ".id");
    unique(c, userNames, c.text(p, at, "userName", true, true), at + ".userName");
    unique(c, tokens, c.text(p, at, "token", true, true), at + ".token");
    c.text(p, at, "name", true, true);
    std::string org = c.text(p, at, "orgId", false);
    if (!org.empty() && !orgIds.count(org)) c.fail(at + ".orgId", "names no organisation");
    for (const char* key : {"fullPinyin", "department", "jobTitle", "defaultPhone", "email", "photoUrl", "openId",
                            "oauthToken", "oauthTokenSecret", "officePhone"})
      c.text(p, at, key, false);
    if (const Value* admin = platform::find(p, "isAdmin"); admin && !admin->is_boolean()) c.fail(at + ".isAdmin", "not a yes or no");
    c.integer(p, at, "status");
  });
  // The array walk accepts an empty list, so a company without persons is caught here.
  if (!c.failed() && personIds.empty()) c.fail("persons", "is empty");

  // Message and group ids are shared between the public accounts and the groups below, so each
  // must be unique across both. The back end stores voice files under the msgId alone, without the
  // group.
  std::set<std::string> accountIds, messageIds, groupIds;
  // `senders` holds the ids allowed to write here besides the company's persons. A person is
  // accepted as sender even when not listed among the group's participants.
  auto messages = [&](const Value& holder, const std::string& at, const std::set<std::string>& senders) {
    objects(c, holder, at, "messages", false, [&](const Value& m, const std::string& here) {
      unique(c, messageIds, c.text(m, here, "msgId", true, true), here + ".msgId");
      std::string from = c.text(m, here, "fromUserId");
      if (!c.failed() && !senders.count(from) && !personIds.count(from)) c.fail(here + ".fromUserId", "names nobody");
      c.text(m, here, "sendTime", true, true);
      // Zero and nine are both allowed. The back end makes voice files for type 3 and draws
      // pictures for type 8.
      c.integer(m, here, "msgType", true, 0, 9);
      c.text(m, here, "content", false);
      c.integer(m, here, "msgLen", false, 0);
      if (const Value* param = platform::find(m, "param"); param && !param->is_object() && !param->is_string())
        c.fail(here + ".param", "not an object or a text");
    });
  };
  // "unread": {"<person id>": count}, the conversation's unread messages
  // for each person.
  auto unreadCounts = [&](const Value& holder, const std::string& at) {
    // Optional, and keyed by person, so each key is looked up among the persons and each value
    // must be a whole number of zero or more.
    const Value* unread = platform::find(holder, "unread");
    if (!unread || c.failed()) return;
    if (!unread->is_object()) {
      c.fail(at + ".unread", "not an object");
      return;
    }
    for (const auto& [id, count] : unread->items()) {
      if (c.failed()) return;
      if (!personIds.count(id)) c.fail(at + ".unread." + id, "names nobody");
      else if (!count.is_number_integer() || count.get<long long>() < 0) c.fail(at + ".unread." + id, "not a count");
    }
  };
  objects(c, data, "", "publicAccounts", false, [&](const Value& a, const std::string& at) {
    std::string id = c.text(a, at, "id", true, true);
    unique(c, accountIds, id, at + ".id");
    // A group listed later cannot reuse this id, since both kinds of conversation go into one set.
    unique(c, groupIds, c.text(a, at, "groupId", false), at + ".groupId");
    c.text(a, at, "name", true, true);
    c.text(a, at, "photoUrl", false);
    // The account itself is the one sender allowed here who need not be a person.
    messages(a, at, {id});
    unreadCounts(a, at);
  });
  objects(c, data, "", "groups", true, [&](const Value& g, const std::string& at) {
    unique(c, groupIds, c.text(g, at, "groupId", true, true), at + ".groupId");
    c.text(g, at, "groupName");
    c.integer(g, at, "groupType", true, 1, 8);
    c.integer(g, at, "status");
    const Value* ids = c.array(g, at, "participantIds");
    // A public account's person ("JX-..."), such as the to-do account, may
    // take part and send without being a person of the company.
    std::set<std::string> accountsIn;
    if (ids) {
      for (size_t i = 0; i < ids->size() && !c.failed(); ++i) {
        const Value& id = (*ids)[i];
        if (id.is_string() && id.get<std::string>().rfind("JX-", 0) == 0) {
          accountsIn.insert(id.get<std::string>());
          continue;
        }
        if (!id.is_string() || !personIds.count(id.get<std::string>()))
          c.fail(Checker::index(at + ".participantIds", i), "names nobody");
      }
    }
    messages(g, at, accountsIn);
    // Unread counts go to persons alone; a "JX-" participant is refused as a key here although it
    // may send messages.
    unreadCounts(g, at);
  });

  if (const Value* microblog = c.object(data, "", "microblog", false)) {
    std::set<std::string> statusIds;
    objects(c, *microblog, "microblog", "statuses", false, [&](const Value& s, const std::string& at) {
      unique(c, statusIds, c.text(s, at, "id", true, true), at + ".id");
      // A missing userId cannot match by chance, as "" never enters the set of person ids.
      if (!personIds.count(c.text(s, at, "userId"))) c.fail(at + ".userId", "names nobody");
      c.text(s, at, "text");
      c.text(s, at, "created_at", true, true);
      c.integer(s, at, "like_count", false, 0);
      c.integer(s, at, "reply_count", false, 0);
      objects(c, s, at, "pictures", false, [&](const Value& p, const std::string& here) {
        for (const char* key : {"thumbnail_pic", "bmiddle_pic", "original_pic"}) c.text(p, here, key);
      });
      for (const char* key : {"source", "address", "group_id", "group_Name"}) c.text(s, at, key, false);
      objects(c, s, at, "attachment", false, [&](const Value& a, const std::string& here) {
        c.text(a, here, "fileName", true, true);
        c.text(a, here, "fileId", false);
        c.integer(a, here, "fileSize", false, 0);
      });
      // The forwarded post is carried whole inside this one. Its id is kept out of `statusIds`, so
      // it may repeat the id of a listed post, and its user need only be an object.
      if (const Value* forwarded = c.object(s, at, "retweeted_status", false)) {
        const std::string here = at + ".retweeted_status";
        c.text(*forwarded, here, "id", true, true);
        c.text(*forwarded, here, "text");
        c.object(*forwarded, here, "user");
      }
      if (const Value* extra = c.object(s, at, "msgExtra", false)) c.text(*extra, at + ".msgExtra", "type", true, true);
      objects(c, s, at, "comments", false, [&](const Value& m, const std::string& here) {
        c.text(m, here, "id", true, true);
        if (!personIds.count(c.text(m, here, "userId"))) c.fail(here + ".userId", "names nobody");
        c.text(m, here, "text");
        c.text(m, here, "created_at", true, true);
      });
    });
  }
  // Votes and topics have id sets of their own, so a vote may carry the same id as a topic or a
  // post.
  if (const Value* microblog = c.object(data, "", "microblog", false)) {
    std::set<std::string> voteIds, topicIds;
    objects(c, *microblog, "microblog", "votes", false, [&](const Value& v, const std::string& at) {
      unique(c, voteIds, c.text(v, at, "id", true, true), at + ".id");
      c.text(v, at, "name", true, true);
      if (!personIds.count(c.text(v, at, "createrId"))) c.fail(at + ".createrId", "names nobody");
      c.integer(v, at, "maxVoteItemCount", true, 1);
      c.integer(v, at, "participantCount", false, 0);
      // The list must be there but may be empty; each item needs its starting count, zero
      // included.
      objects(c, v, at, "items", true, [&](const Value& item, const std::string& here) {
        c.text(item, here, "id", true, true);
        c.text(item, here, "name", true, true);
        c.integer(item, here, "count", true, 0);
      });
    });
    objects(c, *microblog, "microblog", "topics", false, [&](const Value& t, const std::string& at) {
      unique(c, topicIds, c.text(t, at, "id", true, true), at + ".id");
      c.text(t, at, "name", true, true);
    });
  }
  if (const Value* documents = c.object(data, "", "documents", false)) {
    objects(c, *documents, "documents", "boxes", false, [&](const Value& b, const std::string& at) {
      c.text(b, at, "id", true, true);
      c.text(b, at, "name");
      c.text(b, at, "parentId", false);
    });
    objects(c, *documents, "documents", "files", false, [&](const Value& f, const std::string& at) {
      for (const char* key : {"fileId", "fileName", "ext", "docBoxId"}) c.text(f, at, key, true, true);
      c.text(f, at, "content");
      c.text(f, at, "ownerName", false);
      c.text(f, at, "ownerId", false);
      // Tested apart from integer(), whose upper bound is an int: present-day times in
      // milliseconds run to about 1.7 trillion, far above 2147483647.
      if (const Value* time = platform::find(f, "time"); time && (!time->is_number_integer() || time->get<long long>() < 0))
        c.fail(Checker::join(at, "time"), "not a time in milliseconds");
    });
  }
}

// Changes the tree in place at every depth. Numbers, booleans and nulls are left alone.
void replaceIn(Value& v, const std::string& base) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // The search resumes behind the inserted base, so a base that itself contained the placeholder
    // would not be expanded again without end. With base "B", "{pictures}/a{pictures}" becomes
    // "B/a{pictures}", and the next search starts at 1 and finds the second one at 3.
    for (size_t at = s.find(kPictureBase); at != std::string::npos; at = s.find(kPictureBase, at + base.size()))
      s.replace(at, kPictureBase.size(), base);
    v = s;
  } else if (v.is_array() || v.is_object()) {
    // Going through an object yields its values, so member names keep their text.
    for (Value& child : v) replaceIn(child, base);
  }
}

}  // namespace

// Returns either the data set with an empty error or no data set with the reason, never both.
DataSetReading readDataSet(std::string_view bytes) {
  auto parsed = platform::json::parse(bytes, {.allowFragments = false});
  if (!parsed) return {std::nullopt, "not JSON"};
  if (!parsed->is_object()) return {std::nullopt, "not a JSON object"};
  Checker c;
  check(c, *parsed);
  // Gives, for example, "persons[2].orgId: names no organisation".
  if (c.fault) return {std::nullopt, c.fault->where + ": " + c.fault->what};
  return {std::move(parsed), ""};
}

DataSetReading readDataSetFile(const std::string& path) {
  auto bytes = platform::Data::dataWithContentsOfFile(path);
  // The path is left out of the reason; the back end's main puts it in front when it prints the
  // refusal.
  if (!bytes) return {std::nullopt, "cannot be read"};
  return readDataSet(bytes->view());
}

Value withPictureBase(const Value& dataSet, const std::string& base) {
  // Works on a copy, so the caller's data set keeps its placeholders and can be filled again with
  // another base.
  Value out = dataSet;
  replaceIn(out, base);
  return out;
}

}  // namespace demo
