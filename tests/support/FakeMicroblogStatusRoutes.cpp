/*
 * Serves the timelines, comments, uploads, votes and follow relations of a fake microblog server
 * from one JSON data set. install registers a handler that seeds the data set and then tries the
 * route functions until one returns a response; std::nullopt passes the request on. Statuses and
 * comments are stored in a plain form and completed for each answer, with counters worked out
 * anew. The set functions near the end write "testSwitches", which the upload and post routes read
 * to refuse or stall requests, while "counters" holds the numbers for new ids and for attempts.
 */
#include "support/FakeMicroblogStatusRoutes.h"

#include "platform/core/Format.h"
#include "support/FakeMicroblogServer.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace platform::testing {
namespace {

using FakeMicroblogStatusRoutesAction = FakeMicroblogServer::Action;
using FakeMicroblogStatusRoutesResponse = FakeServer::Response;

constexpr long long kBaseTimeMs = 1797400800000LL;  // 16 Dec 2026, 10:00 in Beijing

std::string fakeMicroblogStatusRoutesText(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v && v->is_string() ? v->get<std::string>() : "";
}

// The body uses the keys code and error, unlike the failure helper of the social routes, which
// writes status and message.
FakeMicroblogStatusRoutesResponse fakeMicroblogStatusRoutesRefusal(int status, const std::string& message) {
  return FakeServer::json({{"code", status}, {"error", message}}, status);
}

// A GET's query value or a POST's form value.
std::string argument(const FakeServer::Request& r, const char* name) {
  // The method decides the one place that is read, so a query value on a POST is ignored. Missing
  // and empty arguments both give "".
  if (r.method == "GET") {
    auto it = r.query.find(name);
    return it == r.query.end() ? "" : it->second;
  }
  return r.formValue(name).value_or("");
}

const Value* personOf(const Value& data, const std::string& id) {
  for (const Value& p : data["persons"])
    if (fakeMicroblogStatusRoutesText(p, "id") == id) return &p;
  return nullptr;
}

// Builds a whole status just to take its user part, so user objects on their own have the same
// shape as those inside statuses.
Value fakeMicroblogStatusRoutesUserOf(const Value& data, const Value& person) {
  return FakeMicroblogServer::statusOf(person, 0, fakeMicroblogStatusRoutesText(data["company"], "name"))["user"];
}

// "prefix<id>.json" -> id; "" when the path is not of that form.
std::string idIn(const std::string& path, const std::string& prefix) {
  const std::string suffix = ".json";
  // The size check refuses an empty id, so "" can safely mean no match. For
  // statuses/show/p02-s0.json the path has 25 characters, the prefix 14 and the suffix 5, which
  // leaves the 6 of p02-s0.
  if (path.rfind(prefix, 0) != 0 || path.size() <= prefix.size() + suffix.size()) return "";
  if (path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) return "";
  return path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
}

// A status of the data set's "microblog" section as the timelines answer it.
Value dataSetStatusAnswer(const Value& data, const Value& s) {
  // Works on a copy, because the entry in the data set must keep its userId and comments:
  // allComments and later lookups read them there.
  Value status = s;
  status.erase("userId");
  status.erase("comments");
  if (!find(status, "favorited")) status["favorited"] = false;
  if (!find(status, "truncated")) status["truncated"] = false;
  // The original a forward quotes is a status of its own, favourite or not.
  if (auto quoted = status.find("retweeted_status"); quoted != status.end() && quoted->is_object() && !quoted->contains("favorited"))
    (*quoted)["favorited"] = false;
  // The data set names the author by id; the answer carries a user object. An unknown author gives
  // an empty object, so the "user" key is there in either case.
  const Value* person = personOf(data, fakeMicroblogStatusRoutesText(s, "userId"));
  status["user"] = person ? FakeMicroblogServer::userOf(*person, fakeMicroblogStatusRoutesText(data["company"], "name"))
                          : Value::object();
  return status;
}

const Value& dataSetStatuses(const Value& data) {
  // Static because the function returns a reference, which must stay valid when there is no list
  // to refer to.
  static const Value kNone = Value::array();
  const Value* microblog = find(data, "microblog");
  const Value* own = microblog ? find(*microblog, "statuses") : nullptr;
  return own && own->is_array() ? *own : kNone;
}

// Any status a timeline may show, as it is answered: posted and seeded ones,
// the data set's own, a group's, one quoted by a forward, or one a person's
// timeline makes up ("<person>-s<n>") when the data set has none of theirs.
std::optional<Value> statusById(const Value& data, const std::string& id) {
  if (id.empty()) return std::nullopt;
  std::optional<Value> quoted;
  // Searches one list and returns at the first status with the id. A forward that quotes the id is
  // only remembered in quoted, so a full status in this or a later list is preferred to the quoted
  // copy.
  auto look = [&](const Value& list, bool ofDataSet) -> std::optional<Value> {
    if (!list.is_array()) return std::nullopt;
    for (const Value& s : list) {
      if (!s.is_object()) continue;
      if (fakeMicroblogStatusRoutesText(s, "id") == id) return ofDataSet ? dataSetStatusAnswer(data, s) : s;
      if (const Value* rt = find(s, "retweeted_status"); !quoted && rt && rt->is_object() && fakeMicroblogStatusRoutesText(*rt, "id") == id)
        quoted = *rt;
    }
    return std::nullopt;
  };
  // The order decides which copy wins when an id occurs more than once: stored statuses, the data
  // set's own, the groups', and then a quoted one.
  if (const Value* posted = find(data, "statuses"))
    if (auto s = look(*posted, false)) return s;
  if (auto s = look(dataSetStatuses(data), true)) return s;
  if (const Value* groups = find(data, "mbGroups"); groups && groups->is_array())
    for (const Value& g : *groups)
      if (const Value* list = find(g, "statuses"))
        if (auto s = look(*list, false)) return s;
  // Reached when the original is in none of the lists, for instance after it was deleted while a
  // forward still quotes it.
  if (quoted) {
    if (!find(*quoted, "favorited")) (*quoted)["favorited"] = false;
    return quoted;
  }
  // For p02-s7 the last "-s" is at position 3 and the digits start at 5, which gives status 7 of
  // p02. p02-s and p02-sx are refused for want of digits, and p01-n1 because it has no "-s".
  const auto dash = id.rfind("-s");
  if (dash == std::string::npos || dash + 2 >= id.size() ||
      id.find_first_not_of("0123456789", dash + 2) != std::string::npos)
    return std::nullopt;
  const Value* person = personOf(data, id.substr(0, dash));
  if (!person) return std::nullopt;
  // Made for this answer and not stored, so a number that no list holds still finds a status as
  // long as the person exists.
  return FakeMicroblogServer::statusOf(*person, std::atoi(id.c_str() + dash + 2), fakeMicroblogStatusRoutesText(data["company"], "name"));
}

// Every comment: the data set's own (kept with their statuses, naming their
// author by id) first, then those written since.
Value allComments(const Value& data) {
  Value out = Value::array();
  for (const Value& s : dataSetStatuses(data)) {
    const Value* comments = s.is_object() ? find(s, "comments") : nullptr;
    if (!comments || !comments->is_array()) continue;
    for (const Value& c : *comments) {
      if (!c.is_object()) continue;
      // A comment whose author is unknown is dropped here, and so does not count in reply_count
      // either.
      const Value* person = personOf(data, fakeMicroblogStatusRoutesText(c, "userId"));
      if (!person) continue;
      Value comment = c;
      comment.erase("userId");
      // With statusId and a user object these comments take the shape of the written ones, so
      // callers need not tell the two kinds apart.
      comment["statusId"] = fakeMicroblogStatusRoutesText(s, "id");
      comment["user"] = fakeMicroblogStatusRoutesUserOf(data, *person);
      out.push_back(comment);
    }
  }
  if (const Value* written = find(data, "comments"); written && written->is_array())
    for (const Value& c : *written) out.push_back(c);
  return out;
}

// Builds the full comment list on each call, and answerOf calls it for each status it answers, so
// the cost of a timeline grows with both lists.
int commentCountOf(const Value& data, const std::string& statusId) {
  int n = 0;
  for (const Value& c : allComments(data))
    if (fakeMicroblogStatusRoutesText(c, "statusId") == statusId) ++n;
  return n;
}

// A stored status as the timelines answer it: its counters brought up to date.
Value answerOf(const Value& data, const Value& status) {
  // The counters are set on a copy and replace whatever the status came with. They follow from the
  // stored comments and forwards, so deleting one of those needs no change elsewhere.
  Value out = status;
  out["reply_count"] = commentCountOf(data, fakeMicroblogStatusRoutesText(status, "id"));
  int forwards = 0;
  // Forwards are counted in the stored statuses alone; a quote in a group's status adds nothing to
  // rt_count.
  for (const Value& s : data["statuses"])
    if (const Value* r = find(s, "retweeted_status"); r && fakeMicroblogStatusRoutesText(*r, "id") == fakeMicroblogStatusRoutesText(status, "id")) ++forwards;
  out["rt_count"] = forwards;
  return out;
}

Value commentAnswerOf(const Value& data, const Value& comment) {
  Value out = comment;
  // statusId is a link for use inside the data set; clients get the status itself in its place.
  // When that status cannot be found, the "status" key is absent.
  out.erase("statusId");
  if (auto s = statusById(data, fakeMicroblogStatusRoutesText(comment, "statusId"))) out["status"] = answerOf(data, *s);
  return out;
}

std::string createdAt(int minutesAgo) {
  static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const int day = 16 - minutesAgo / (24 * 60);
  const int minuteOfDay = 10 * 60 - minutesAgo % (24 * 60) + 24 * 60;
  return platform::format("%@ Dec %02d %02d:%02d:00 +0800 2026",
                          {std::string(kDays[(day + 1) % 7]), day, (minuteOfDay / 60) % 24, minuteOfDay % 60});
}

Value pictureOf(const std::string& base, const std::string& fileId) {
  return {{"fileId", fileId},
          {"fileName", fileId + ".jpg"},
          {"contentType", "image/jpeg"},
          {"thumbnail_pic", base + "/" + fileId + "-thumbnail.jpg"},
          {"bmiddle_pic", base + "/" + fileId + "-middle.jpg"},
          {"original_pic", base + "/" + fileId + ".jpg"}};
}

// Statuses of the page the request asks for ("cursor" or "page", "count").
Value fakeMicroblogStatusRoutesPage(const FakeServer::Request& r, const Value& all) {
  // A count that is missing or not positive becomes 20, and 200 is the most. A page above 1
  // overrides the cursor: page 3 with count 10 starts at 20. A start past the end gives an empty
  // array.
  int count = std::atoi(argument(r, "count").c_str());
  if (count <= 0) count = 20;
  count = std::min(count, 200);
  int start = std::max(0, std::atoi(argument(r, "cursor").c_str()));
  if (int p = std::atoi(argument(r, "page").c_str()); p > 1) start = (p - 1) * count;
  Value out = Value::array();
  for (int i = start; i < static_cast<int>(all.size()) && i < start + count; ++i) out.push_back(all[i]);
  return out;
}

// keep sees the stored status, before answerOf has refreshed its counters. A test on counts has to
// work them out itself, as the hotcmt.json filter does with commentCountOf.
Value statusesWhere(const Value& data, const std::function<bool(const Value&)>& keep) {
  Value out = Value::array();
  for (const Value& s : data["statuses"])
    if (keep(s)) out.push_back(answerOf(data, s));
  return out;
}

// Entries that are not strings are skipped and duplicates collapse. The set also sorts the ids,
// which is the order statuses/friends.json answers in.
std::set<std::string> followsOf(const Value& data, const std::string& personId) {
  std::set<std::string> out;
  if (const Value* list = find(data["follows"], personId); list && list->is_array())
    for (const Value& id : *list)
      if (id.is_string()) out.insert(id.get<std::string>());
  return out;
}

void setFollows(Value& data, const std::string& personId, const std::set<std::string>& ids) {
  Value list = Value::array();
  for (const auto& id : ids) list.push_back(id);
  data["follows"][personId] = list;
}

Value usersAnswer(const Value& data, const std::vector<std::string>& ids) {
  Value users = Value::array();
  // Unknown ids are left out, so the answer can hold fewer users than ids.
  for (const auto& id : ids)
    if (const Value* p = personOf(data, id)) users.push_back(fakeMicroblogStatusRoutesUserOf(data, *p));
  return {{"users", users}, {"next_cursor", 0}};
}

// Each counter name has its own sequence from 1, and all persons share the one for statuses: if
// p01 posts first and p02 next, the ids are p01-n1 and p02-n2. Numbers are not given back on
// deletion, so an id is not used again.
std::string nextId(Value& data, const char* counter, const std::string& prefix) {
  if (!data["counters"].is_object()) data["counters"] = Value::object();
  long long n = data["counters"].value(counter, 0LL) + 1;
  data["counters"][counter] = n;
  return platform::format("%@%lld", {prefix, n});
}

// An uploaded picture as its file server addresses it.
Value uploadedPictureOf(const std::string& fileServer, const std::string& fileId) {
  return {{"fileId", fileId},
          {"fileName", fileId + ".jpg"},
          {"contentType", "image/jpeg"},
          {"thumbnail_pic", fileServer + fileId + "?thumbnail"},
          {"bmiddle_pic", fileServer + fileId},
          {"original_pic", fileServer + fileId + "?big"}};
}

// Either sign is enough: a content type that begins with video/, or a name that ends in .mp4 or
// .mov. The endings are case-sensitive, and the length check keeps the start position from
// wrapping for short names.
bool isUploadedVideo(const Value& upload) {
  const std::string type = fakeMicroblogStatusRoutesText(upload, "contentType"), name = fakeMicroblogStatusRoutesText(upload, "fileName");
  auto endsWith = [&](const char* suffix) {
    const std::string s = suffix;
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  return type.rfind("video/", 0) == 0 || endsWith(".mp4") || endsWith(".mov");
}

// What the "fileids" of a post carry: its pictures at the file server, a
// video as the post's attachment (the picture after it is its cover).
struct PostedFiles {
  Value pictures = Value::array();
  Value attachments = Value::array();
};

PostedFiles postedFilesOf(Value& data, const FakeServer::Request& r) {
  PostedFiles out;
  const std::string fileServer = FakeMicroblogServer::fileServerBaseOf(r);
  for (const auto& id : commaList(argument(r, "fileids"))) {
    // An id without a stored upload is skipped, so the post is still kept, but without that file.
    const Value* upload = find(data["uploads"], id);
    if (!upload) continue;
    if (isUploadedVideo(*upload))
      out.attachments.push_back({{"fileId", id},
                                 {"fileName", fakeMicroblogStatusRoutesText(*upload, "fileName")},
                                 {"contentType", "video/mp4"},
                                 {"fileSize", upload->value("size", 0)}});
    else
      out.pictures.push_back(uploadedPictureOf(fileServer, id));
  }
  return out;
}

void addPostedFiles(Value& target, const PostedFiles& files) {
  // Empty lists write no key, so a post without files is left as the caller built it.
  if (!files.pictures.empty()) target["pictures"] = files.pictures;
  if (!files.attachments.empty()) target["attachment"] = files.attachments;
}

std::string pictureBaseOf(const FakeServer::Request& r) {
  // Built from the request's Host header, so the URLs lead back to the address by which the client
  // reached the server.
  return "http://" + r.header("Host") + FakeMicroblogServer::kBasePath + "/pictures";
}

std::optional<FakeMicroblogStatusRoutesResponse> statusesGet(const FakeMicroblogStatusRoutesAction& a) {
  const auto& r = a.request;
  Value& data = a.data;
  const std::string& path = a.path;
  const std::string me = a.personId;
  if (path == "statuses/public_timeline.json" || path == "statuses/notice_timeline.json" ||
      path == "statuses/hotcmt.json") {
    // Three timelines share this branch: bulletins only, statuses with at least two comments, or
    // all. Filtering comes before paging, so count applies to the matches and not to the statuses
    // looked through.
    const bool bulletins = path == "statuses/notice_timeline.json", hot = path == "statuses/hotcmt.json";
    return FakeServer::json(fakeMicroblogStatusRoutesPage(r, statusesWhere(data, [&](const Value& s) {
      if (bulletins) return fakeMicroblogStatusRoutesText(s, "kind") == "bulletin";
      if (hot) return commentCountOf(data, fakeMicroblogStatusRoutesText(s, "id")) >= 2;
      return true;
    })));
  }
  if (path == "statuses/friends_timeline.json") {
    auto follows = followsOf(data, me);
    // People see their own posts among those of the people they follow; friendships does not let
    // them follow themselves.
    follows.insert(me);
    return FakeServer::json(fakeMicroblogStatusRoutesPage(r, statusesWhere(data, [&](const Value& s) {
      return follows.count(fakeMicroblogStatusRoutesText(s["user"], "id")) > 0;
    })));
  }
  if (path == "statuses/mentions.json") {
    const Value* person = personOf(data, me);
    // A mention is found by text alone, an @ followed by the person's name. For an unknown person
    // the id takes the place of the name.
    const std::string mention = "@" + (person ? fakeMicroblogStatusRoutesText(*person, "name") : me);
    return FakeServer::json(fakeMicroblogStatusRoutesPage(r, statusesWhere(data, [&](const Value& s) {
      return fakeMicroblogStatusRoutesText(s, "text").find(mention) != std::string::npos;
    })));
  }
  if (path == "statuses/search.json") {
    const std::string q = argument(r, "q");
    Value found = statusesWhere(data, [&](const Value& s) {
      return !q.empty() && fakeMicroblogStatusRoutesText(s, "text").find(q) != std::string::npos;
    });
    // The data set's own statuses are found too, as the timelines show them.
    for (const Value& s : dataSetStatuses(data)) {
      // An empty query finds nothing, as in the filter above; without this test find would match
      // each text at position 0.
      if (q.empty() || !s.is_object() || fakeMicroblogStatusRoutesText(s, "text").find(q) == std::string::npos) continue;
      if (personOf(data, fakeMicroblogStatusRoutesText(s, "userId"))) found.push_back(dataSetStatusAnswer(data, s));
    }
    return FakeServer::json(fakeMicroblogStatusRoutesPage(r, found));
  }
  if (std::string id = idIn(path, "statuses/forwards/"); !id.empty()) {
    return FakeServer::json(fakeMicroblogStatusRoutesPage(r, statusesWhere(data, [&](const Value& s) {
      const Value* rt = find(s, "retweeted_status");
      return rt && fakeMicroblogStatusRoutesText(*rt, "id") == id;
    })));
  }
  if (std::string id = idIn(path, "statuses/show/"); !id.empty()) {
    if (auto s = statusById(data, id)) return FakeServer::json(answerOf(data, *s));
    // This goes out as an ordinary JSON answer with the code inside the body, not through
    // fakeMicroblogStatusRoutesRefusal.
    return FakeServer::json({{"status", 404}, {"error", "The status does not exist."}});
  }
  if (path == "statuses/comments_to_me.json") {
    Value out = Value::array();
    for (const Value& c : allComments(data)) {
      const auto s = statusById(data, fakeMicroblogStatusRoutesText(c, "statusId"));
      // Keeps comments that others wrote on the person's own statuses. A comment whose status
      // cannot be found is skipped, as its owner is unknown.
      if (s && fakeMicroblogStatusRoutesText((*s)["user"], "id") == me && fakeMicroblogStatusRoutesText(c["user"], "id") != me) {
        Value answer = commentAnswerOf(data, c);
        answer["in_reply_to_status_text"] = fakeMicroblogStatusRoutesText(*s, "text");
        out.push_back(answer);
      }
    }
    return FakeServer::json(fakeMicroblogStatusRoutesPage(r, out));
  }
  if (path == "statuses/comments.json" || path == "statuses/comments/cursor.json") {
    const std::string id = argument(r, "id");
    Value all = Value::array();
    for (const Value& c : allComments(data))
      if (fakeMicroblogStatusRoutesText(c, "statusId") == id) all.push_back(commentAnswerOf(data, c));
    Value comments = fakeMicroblogStatusRoutesPage(r, all);
    if (path == "statuses/comments.json") return FakeServer::json(comments);
    const int start = std::max(0, std::atoi(argument(r, "cursor").c_str()));
    // The next cursor is the offset after this page, or 0 when nothing is left. With five comments
    // and count 2, cursor 0 answers 2, cursor 2 answers 4 and cursor 4 answers 0.
    const int next = start + static_cast<int>(comments.size());
    return FakeServer::json({{"comments", comments}, {"next_cursor", next < static_cast<int>(all.size()) ? next : 0}});
  }
  if (path == "statuses/counts.json") {
    Value out = Value::array();
    // Ids that find no status are left out, so the answer has to be matched by id and not by
    // position.
    for (const auto& id : commaList(argument(r, "ids")))
      if (auto s = statusById(data, id)) {
        Value answer = answerOf(data, *s);
        out.push_back({{"id", id}, {"rt", answer["rt_count"]}, {"comments", answer["reply_count"]},
                       {"like", answer.value("like_count", 0)}});
      }
    return FakeServer::json(out);
  }
  if (path == "statuses/friends.json" || path == "statuses/followers.json") {
    std::string user = argument(r, "user_id");
    if (user.empty()) user = me;
    if (!personOf(data, user)) return fakeMicroblogStatusRoutesRefusal(404, "The user does not exist.");
    std::vector<std::string> ids;
    if (path == "statuses/friends.json") {
      for (const auto& id : followsOf(data, user)) ids.push_back(id);
    } else {
      // The data set stores only whom a person follows, so followers are found by looking for the
      // user in each person's list.
      for (const Value& p : data["persons"])
        if (followsOf(data, fakeMicroblogStatusRoutesText(p, "id")).count(user)) ids.push_back(fakeMicroblogStatusRoutesText(p, "id"));
    }
    return FakeServer::json(usersAnswer(data, ids));
  }
  if (path == "statuses/v4/unread.json") {
    const Value* person = personOf(data, me);
    const std::string mention = "@" + (person ? fakeMicroblogStatusRoutesText(*person, "name") : me);
    int mentions = 0, comments = 0;
    for (const Value& s : data["statuses"])
      if (fakeMicroblogStatusRoutesText(s, "text").find(mention) != std::string::npos) ++mentions;
    for (const Value& c : allComments(data))
      if (auto s = statusById(data, fakeMicroblogStatusRoutesText(c, "statusId")); s && fakeMicroblogStatusRoutesText((*s)["user"], "id") == me) ++comments;
    return FakeServer::json({{"public_statuses", 0},
                             {"friends_statuses", 0},
                             {"mentions", mentions},
                             {"comments", comments},
                             {"dm", 0},
                             {"followers", 0},
                             {"inbox", {{"total", 0}}},
                             {"todo", {{"unreadCount", 0}}},
                             {"invite", {{"undoCount", 0}}}});
  }
  return std::nullopt;
}

// The status-update switch: while set, "statuses/update.json" is held
// without an answer; each held request is counted.
std::optional<FakeMicroblogStatusRoutesResponse> stalledStatusUpdate(Value& data, const std::string& path) {
  const Value* switches = find(data, "testSwitches");
  // Acts on statuses/update.json alone: forwards and attendance/share_sign.json go through while
  // the switch is on.
  if (path != "statuses/update.json" || !switches || !switches->value("stallStatusUpdate", false)) return std::nullopt;
  if (!data["counters"].is_object()) data["counters"] = Value::object();
  data["counters"]["statusUpdateStalls"] = data["counters"].value("statusUpdateStalls", 0LL) + 1;
  FakeMicroblogStatusRoutesResponse stalled;
  stalled.stall = true;
  return stalled;
}

std::optional<FakeMicroblogStatusRoutesResponse> statusesPost(const FakeMicroblogStatusRoutesAction& a) {
  const auto& r = a.request;
  Value& data = a.data;
  const std::string& path = a.path;
  const std::string me = a.personId;
  const Value* person = personOf(data, me);
  if (path == "statuses/update.json" || path == "attendance/share_sign.json" || path == "statuses/repost.json") {
    if (!person) return fakeMicroblogStatusRoutesRefusal(404, "The user does not exist.");
    // Comes before nextId and before anything is stored, so a held request leaves no status and
    // uses up no id.
    if (auto stalled = stalledStatusUpdate(data, path)) return stalled;
    // statusOf supplies a complete status, and the fields that belong to this post are then
    // overwritten. The "-n" in the id matters: postedStatusesOf finds posts by it, and statusById
    // does not take it for a made-up "-s" id.
    Value status = FakeMicroblogServer::statusOf(*person, 0, fakeMicroblogStatusRoutesText(data["company"], "name"));
    status["id"] = nextId(data, "statuses", me + "-n");
    status["text"] = argument(r, "status");
    status["created_at"] = createdAt(0);
    status["reply_count"] = 0;
    status["like_count"] = 0;
    if (path == "statuses/repost.json") {
      // The test switch: so many forwards are refused before one is kept.
      if (const Value* switches = find(data, "testSwitches"); switches && switches->is_object() && switches->value("failRepost", 0) > 0) {
        // With failRepost at 2, two forwards get a 500 and bring it down to 0, and the third is
        // kept.
        data["testSwitches"]["failRepost"] = switches->value("failRepost", 0) - 1;
        return fakeMicroblogStatusRoutesRefusal(500, "The forward failed.");
      }
      const auto original = statusById(data, argument(r, "id"));
      if (!original) return fakeMicroblogStatusRoutesRefusal(400, "The status does not exist.");
      // The original is stored inside the forward with its counters of this moment; answerOf later
      // refreshes the outer status only.
      status["retweeted_status"] = answerOf(data, *original);
    } else {
      addPostedFiles(status, postedFilesOf(data, r));
      if (!argument(r, "address").empty()) {
        status["address"] = argument(r, "address");
        status["latitude"] = std::atof(argument(r, "lat").c_str());
        status["longitude"] = std::atof(argument(r, "long").c_str());
      }
    }
    if (path == "attendance/share_sign.json") status["kind"] = "signin";
    // Inserted at the front, so a new post comes before those already stored; statusesWhere keeps
    // the order of the list.
    data["statuses"].insert(data["statuses"].begin(), status);
    if (path == "attendance/share_sign.json") return FakeServer::json({{"success", true}, {"id", status["id"]}});
    return FakeServer::json(answerOf(data, status));
  }
  if (path == "statuses/comment.json") {
    const std::string statusId = argument(r, "id");
    if (!person) return fakeMicroblogStatusRoutesRefusal(404, "The user does not exist.");
    if (!statusById(data, statusId)) return fakeMicroblogStatusRoutesRefusal(400, "The status does not exist.");
    Value comment = {{"id", nextId(data, "comments", "c")},
                     {"statusId", statusId},
                     {"text", argument(r, "comment")},
                     {"created_at", createdAt(0)},
                     {"user", fakeMicroblogStatusRoutesUserOf(data, *person)}};
    if (std::string cid = argument(r, "cid"); !cid.empty()) {
      comment["in_reply_to_status_id"] = cid;
      // The search covers the data set's own comments as well as written ones. A cid that matches
      // none still gives a reply, but without the quoted text.
      for (const Value& c : allComments(data))
        if (fakeMicroblogStatusRoutesText(c, "id") == cid) comment["in_reply_to_comment_text"] = fakeMicroblogStatusRoutesText(c, "text");
    }
    addPostedFiles(comment, postedFilesOf(data, r));
    data["comments"].push_back(comment);
    return FakeServer::json(commentAnswerOf(data, comment));
  }
  if (std::string cid = idIn(path, "statuses/comments/destory/"); !cid.empty()) {
    auto& comments = data["comments"];
    // Id and author must both match, so another person's comment gives false just like a missing
    // one. Comments kept with the data set's own statuses are not in this list and cannot be
    // removed here.
    for (auto it = comments.begin(); it != comments.end(); ++it)
      if (fakeMicroblogStatusRoutesText(*it, "id") == cid && fakeMicroblogStatusRoutesText((*it)["user"], "id") == me) {
        comments.erase(it);
        return FakeServer::json({{"result", true}});
      }
    return FakeServer::json({{"result", false}});
  }
  if (std::string id = idIn(path, "statuses/destroy/"); !id.empty()) {
    auto& statuses = data["statuses"];
    for (auto it = statuses.begin(); it != statuses.end(); ++it)
      if (fakeMicroblogStatusRoutesText(*it, "id") == id) {
        // Unlike with comments, a wrong owner is told apart from a missing status: 403 here, 404
        // after the loop.
        if (fakeMicroblogStatusRoutesText((*it)["user"], "id") != me) return fakeMicroblogStatusRoutesRefusal(403, "You may not delete this status.");
        // Copied first because erase invalidates the iterator, and the deleted status is the
        // answer.
        Value gone = *it;
        statuses.erase(it);
        return FakeServer::json(gone);
      }
    return fakeMicroblogStatusRoutesRefusal(404, "The status does not exist.");
  }
  return std::nullopt;
}

std::optional<FakeMicroblogStatusRoutesResponse> uploadPost(const FakeMicroblogStatusRoutesAction& a) {
  if (a.path != "multipart/upload.json") return std::nullopt;
  auto file = a.request.files.find("pic");
  // Refused before the attempt is counted, so a request without a file does not shift which upload
  // the switches act on.
  if (file == a.request.files.end()) return fakeMicroblogStatusRoutesRefusal(400, "No file was sent.");
  // The test switches: the n-th upload since they were set fails, or
  // stalls without an answer; neither keeps its file.
  Value& counters = a.data["counters"];
  if (!counters.is_object()) counters = Value::object();
  // Attempts count from 1, so a switch value of 0 matches none. With failUpload at 2 the first
  // upload passes, the second gets a 500 and the third passes again.
  const long long attempt = counters.value("uploadAttempts", 0LL) + 1;
  counters["uploadAttempts"] = attempt;
  const Value* switches = find(a.data, "testSwitches");
  if (switches && switches->value("failUpload", 0LL) == attempt) return fakeMicroblogStatusRoutesRefusal(500, "The upload failed.");
  if (switches && switches->value("stallUpload", 0LL) == attempt) {
    FakeMicroblogStatusRoutesResponse stalled;
    stalled.stall = true;
    return stalled;
  }
  // The id is drawn after both switches have let the upload through, so refused and stalled
  // attempts leave no gap in the ids.
  const std::string id = nextId(a.data, "uploads", "f");
  FakeMicroblogServer::keepUploadedFile(a.data, id, file->second, a.personId);
  return FakeServer::json({{"result", id}});
}

Value* voteById(Value& data, const std::string& id) {
  for (Value& v : data["votes"])
    if (fakeMicroblogStatusRoutesText(v, "id") == id) return &v;
  return nullptr;
}

std::optional<FakeMicroblogStatusRoutesResponse> votes(const FakeMicroblogStatusRoutesAction& a) {
  const auto& r = a.request;
  Value& data = a.data;
  if (r.method == "GET" && a.path == "vote/last.json") return FakeServer::json(data["votes"]);
  if (std::string id = idIn(a.path, "vote/result/"); r.method == "GET" && !id.empty()) {
    Value* vote = voteById(data, id);
    if (!vote) return fakeMicroblogStatusRoutesRefusal(404, "The vote does not exist.");
    // A vote withdrawn on the server answers its result with code 500.
    if (vote->value("deleted", false)) return FakeServer::json({{"code", 500}, {"message", "The vote was deleted."}});
    // The copy loses its ballots, which hold the choices of all voters, and gets myVote with the
    // asking person's options instead. Someone who has not voted gets an empty list.
    Value answer = *vote;
    answer["code"] = 0;
    Value mine = Value::array();
    if (const Value* ballots = find(*vote, "ballots"))
      if (const Value* chosen = find(*ballots, a.personId))
        for (const Value& option : *chosen) mine.push_back({{"id", option}});
    answer.erase("ballots");
    answer["myVote"] = mine;
    return FakeServer::json(answer);
  }
  if (r.method == "POST" && (a.path == "vote/vote.json" || a.path == "vote/share.json")) {
    Value* vote = voteById(data, argument(r, "id"));
    if (!vote || vote->value("deleted", false)) return fakeMicroblogStatusRoutesRefusal(404, "The vote does not exist.");
    if (a.path == "vote/share.json") return FakeServer::json({{"success", true}});
    // An ended vote answers success false with a reason, while an unknown or deleted one has
    // already been refused with 404.
    if ((*vote)["end"] == true) return FakeServer::json({{"success", false}, {"error", "The vote has ended."}});
    Value chosen = Value::array();
    for (const auto& optionId : commaList(argument(r, "optionIds")))
      for (Value& option : (*vote)["items"])
        if (fakeMicroblogStatusRoutesText(option, "id") == optionId) {
          option["count"] = option.value("count", 0) + 1;
          chosen.push_back(optionId);
        }
    // Has to be checked before the ballot is written on the next line, after which the lookup
    // would succeed for each voter. Someone who votes again is thus not counted as a new
    // participant.
    if (!find((*vote)["ballots"], a.personId)) (*vote)["participantCount"] = (*vote).value("participantCount", 0) + 1;
    (*vote)["ballots"][a.personId] = chosen;
    return FakeServer::json({{"success", true}});
  }
  return std::nullopt;
}

std::optional<FakeMicroblogStatusRoutesResponse> friendships(const FakeMicroblogStatusRoutesAction& a) {
  const auto& r = a.request;
  Value& data = a.data;
  if (r.method == "GET" && a.path == "friendships/exists.json") {
    return FakeServer::json({{"friends", followsOf(data, argument(r, "user_a")).count(argument(r, "user_b")) > 0}});
  }
  if (r.method == "POST" && (a.path == "friendships/create.json" || a.path == "friendships/destroy.json")) {
    const std::string other = argument(r, "user_id");
    const Value* person = personOf(data, other);
    // Nobody can follow themselves or an unknown person. The check covers destroy as well as
    // create.
    if (!person || other == a.personId) return fakeMicroblogStatusRoutesRefusal(400, "The user can not be followed.");
    // The follows are changed as a set and written back whole, so following twice or dropping
    // someone who is not followed changes nothing and still answers with the user.
    auto follows = followsOf(data, a.personId);
    if (a.path == "friendships/create.json")
      follows.insert(other);
    else
      follows.erase(other);
    setFollows(data, a.personId, follows);
    return FakeServer::json(fakeMicroblogStatusRoutesUserOf(data, *person));
  }
  return std::nullopt;
}

}  // namespace

namespace FakeMicroblogStatusRoutes {

void seed(Value& data, const std::string& pictureBase) {
  // The statuses key stands for the whole seed, since comments, uploads, follows and votes are
  // written in the same run. Later calls return here and leave posts made since untouched.
  if (data.contains("statuses")) return;
  const std::string company = fakeMicroblogStatusRoutesText(data["company"], "name");
  const Value persons = FakeMicroblogServer::postingPersons(data);
  Value statuses = Value::array();
  Value comments = Value::array();
  int minutes = 0, picture = 0, comment = 0;
  const std::string firstName = persons.empty() ? "" : fakeMicroblogStatusRoutesText(persons[0], "name");
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < persons.size(); ++i) {
      Value s = FakeMicroblogServer::statusOf(persons[i], round, company);
      s["created_at"] = createdAt(minutes += 17);
      // Spreads the pictures: in round 0 persons 0, 3, 6 and so on get one each, and in round 1
      // persons 2, 5, 8 and so on get three, as the loop runs from 0 to i % 3.
      if ((i + round) % 3 == 0) {
        Value pictures = Value::array();
        for (int k = 0; k <= static_cast<int>(i % 3); ++k) {
          const std::string id = platform::format("seed-pic-%d", {++picture});
          pictures.push_back(pictureOf(pictureBase, id));
        }
        s["pictures"] = pictures;
      }
      // Persons 1, 5, 9 and so on mention the first person, which gives the mentions timeline
      // something to find.
      if (i % 4 == 1 && !firstName.empty()) s["text"] = fakeMicroblogStatusRoutesText(s, "text") + " @" + firstName + " 请看一下";
      // One bulletin, from the last person in the first round, fills the notice timeline. It
      // replaces the whole text, including a mention added just above.
      if (i == persons.size() - 1 && round == 0) {
        s["kind"] = "bulletin";
        s["text"] = "公告：本周五下午三点全体会议";
      }
      // Each of the first statuses gets comments from the next two people.
      if (i < 6) {
        for (size_t k = 1; k <= 2 && persons.size() > 1; ++k) {
          // The modulo wraps around: with six persons, the comments on the status of person 5 come
          // from persons 0 and 1.
          const Value& from = persons[(i + k) % persons.size()];
          comments.push_back({{"id", platform::format("seed-c%d", {++comment})},
                              {"statusId", fakeMicroblogStatusRoutesText(s, "id")},
                              {"text", platform::format("%@：收到，赞！", {fakeMicroblogStatusRoutesText(from, "name")})},
                              {"created_at", createdAt(minutes - 5)},
                              {"user", fakeMicroblogStatusRoutesUserOf(data, from)}});
        }
      }
      statuses.push_back(s);
    }
  }
  // One forward of the first status, by the second person.
  if (persons.size() > 1) {
    // The two rounds use indexes 0 and 1, so index 2 sets the forward apart from the second
    // person's other statuses.
    Value forward = FakeMicroblogServer::statusOf(persons[1], 2, company);
    forward["text"] = "转发一下";
    forward["created_at"] = createdAt(minutes += 17);
    // The list has not been reversed yet, so statuses[0] is still the first person's status from
    // round 0.
    forward["retweeted_status"] = statuses[0];
    statuses.push_back(forward);
  }
  // Newest first, as the timelines answer.
  std::reverse(statuses.begin(), statuses.end());
  data["statuses"] = statuses;
  data["comments"] = comments;
  data["uploads"] = Value::object();
  Value follows = Value::object();
  for (size_t i = 0; i < persons.size(); ++i) {
    Value list = Value::array();
    // Each person follows the next three, wrapping at the end: of twelve persons, the last follows
    // the first three.
    for (size_t k = 1; k <= 3 && persons.size() > 1; ++k) list.push_back(fakeMicroblogStatusRoutesText(persons[(i + k) % persons.size()], "id"));
    follows[fakeMicroblogStatusRoutesText(persons[i], "id")] = list;
  }
  data["follows"] = follows;
  // Takes the ninth person, or the first when there are fewer than nine; without persons the
  // creator is null.
  const Value creator = persons.empty() ? Value() : fakeMicroblogStatusRoutesUserOf(data, persons[persons.size() > 8 ? 8 : 0]);
  // One vote is open and one has ended, so both outcomes of vote/vote.json can be met. It is the
  // end flag that closes a vote there; the deadline is not compared with any clock.
  data["votes"] = Value::array(
      {Value{{"id", "vote-1"},
             {"name", "年会地点投票"},
             {"creater", creator},
             {"maxVoteItemCount", 1},
             {"participantCount", 2},
             {"createTime", kBaseTimeMs - 86400000LL},
             {"deadline", kBaseTimeMs + 7 * 86400000LL},
             {"end", false},
             {"initStatusId", ""},
             {"items", Value::array({Value{{"id", "vote-1-a"}, {"name", "湖边酒店"}, {"count", 1}},
                                     Value{{"id", "vote-1-b"}, {"name", "山间民宿"}, {"count", 1}}})}},
       Value{{"id", "vote-2"},
             {"name", "周五团建活动"},
             {"creater", creator},
             {"maxVoteItemCount", 2},
             {"participantCount", 0},
             {"createTime", kBaseTimeMs - 3 * 86400000LL},
             {"deadline", kBaseTimeMs - 86400000LL},
             {"end", true},
             {"initStatusId", ""},
             {"items", Value::array({Value{{"id", "vote-2-a"}, {"name", "爬山"}, {"count", 0}},
                                     Value{{"id", "vote-2-b"}, {"name", "桌游"}, {"count", 0}},
                                     Value{{"id", "vote-2-c"}, {"name", "聚餐"}, {"count", 0}}})}}});
  // The data set's own votes, when it has them, name their creator by id.
  if (const Value* microblog = find(data, "microblog"))
    if (const Value* own = find(*microblog, "votes"); own && own->is_array()) {
      // The data set's own votes replace the two above altogether. Each gets a user object for its
      // createrId, empty if the person is unknown, and an object for its ballots, which are looked
      // up by person id.
      Value votes = Value::array();
      for (const Value& v : *own) {
        if (!v.is_object()) continue;
        Value vote = v;
        const Value* person = personOf(data, fakeMicroblogStatusRoutesText(v, "createrId"));
        vote["creater"] = person ? fakeMicroblogStatusRoutesUserOf(data, *person) : Value::object();
        vote.erase("createrId");
        if (!vote["ballots"].is_object()) vote["ballots"] = Value::object();
        votes.push_back(vote);
      }
      data["votes"] = votes;
    }
}

void setUploadSwitches(FakeMicroblogServer& server, const UploadSwitches& switches) {
  server.changeDataSet([&](Value& data) {
    // A new object replaces all of testSwitches, so what setRepostFailures or setStatusUpdateStall
    // have set is lost. Call this one before them.
    Value s = {{"failUpload", switches.failUpload}, {"stallUpload", switches.stallUpload}};
    if (switches.messageRefusal) s["messageRefusal"] = *switches.messageRefusal;
    data["testSwitches"] = s;
    if (!data["counters"].is_object()) data["counters"] = Value::object();
    // Starting again at 0 makes failUpload and stallUpload count from the next upload.
    data["counters"]["uploadAttempts"] = 0;
  });
}

// Counts exact matches in the stored statuses and comments and in the groups' statuses, so a test
// can tell whether a text was kept once, twice or not at all. Texts quoted inside a forward are
// not counted.
int statusCountWithText(FakeMicroblogServer& server, const std::string& statusText) {
  int n = 0;
  server.changeDataSet([&](Value& data) {
    for (const char* list : {"statuses", "comments"})
      if (const Value* items = find(data, list); items && items->is_array())
        for (const Value& s : *items)
          if (fakeMicroblogStatusRoutesText(s, "text") == statusText) ++n;
    if (const Value* groups = find(data, "mbGroups"); groups && groups->is_array())
      for (const Value& g : *groups)
        if (const Value* items = find(g, "statuses"); items && items->is_array())
          for (const Value& s : *items)
            if (fakeMicroblogStatusRoutesText(s, "text") == statusText) ++n;
  });
  return n;
}

void install(FakeMicroblogServer& server) {
  server.addActionHandler([](const FakeMicroblogStatusRoutesAction& a) -> std::optional<FakeMicroblogStatusRoutesResponse> {
    // Called for each request but does its work on the first, whose Host header therefore fixes
    // the URLs of the seeded pictures.
    seed(a.data, pictureBaseOf(a.request));
    if (a.request.method == "GET")
      if (auto answer = statusesGet(a)) return answer;
    if (a.request.method == "POST") {
      if (auto answer = statusesPost(a)) return answer;
      if (auto answer = uploadPost(a)) return answer;
    }
    // votes and friendships handle both methods and check them themselves, so they stand outside
    // the GET and POST branches.
    if (auto answer = votes(a)) return answer;
    return friendships(a);
  });
}

// Opens the lookup to other routes; the favourites use it to find a status wherever it is kept.
std::optional<Value> findStatus(const Value& data, const std::string& id) { return statusById(data, id); }

Value postedStatusesOf(const Value& data, const std::string& personId) {
  // Posted ones are named "<person>-n<k>"; the seeded ones beside them in
  // the list are the home timeline's own.
  const std::string prefix = personId + "-n";
  Value out = Value::array();
  // The test for an empty person id is needed because the prefix would then be just "-n" and
  // belong to nobody.
  if (const Value* list = find(data, "statuses"); list && list->is_array() && !personId.empty())
    for (const Value& s : *list)
      if (s.is_object() && fakeMicroblogStatusRoutesText(s, "id").starts_with(prefix)) out.push_back(answerOf(data, s));
  return out;
}

void setRepostFailures(FakeMicroblogServer& server, int count) {
  server.changeDataSet([&](Value& data) {
    // Creates the object only when it is missing and then sets one key, so other switches stay as
    // they are. Its presence also makes directMessages start counting posted messages.
    if (!data["testSwitches"].is_object()) data["testSwitches"] = Value::object();
    data["testSwitches"]["failRepost"] = count;
  });
}

// Stays in force until it is called again with false or setUploadSwitches replaces the switches;
// unlike failRepost, it does not run down by itself.
void setStatusUpdateStall(FakeMicroblogServer& server, bool stall) {
  server.changeDataSet([&](Value& data) {
    if (!data["testSwitches"].is_object()) data["testSwitches"] = Value::object();
    data["testSwitches"]["stallStatusUpdate"] = stall;
  });
}

long long statusUpdateStalls(FakeMicroblogServer& server) {
  Value data = server.dataSet();
  const Value* counters = find(data, "counters");
  // Before the first held request the counter may not exist, which counts as 0.
  return counters && counters->is_object() ? counters->value("statusUpdateStalls", 0LL) : 0;
}

}  // namespace FakeMicroblogStatusRoutes

}  // namespace platform::testing
