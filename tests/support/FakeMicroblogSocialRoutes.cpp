/*
 * Answers the favourite, like, direct message and group requests of a fake microblog server from
 * one shared JSON data set, which each action carries as data. A request is first given the seeded
 * sections and then offered to the four route functions in turn; the first response ends the
 * search, and std::nullopt hands the request on. Writes go straight into the data set, so a later
 * request reads what an earlier one stored. A filter added beside the handler rewrites the
 * "favorited" marks from the signed-in person's favourites. Much of the code holds pointers into
 * the data set, so the order of reading, erasing and appending matters.
 */
#include "support/FakeMicroblogSocialRoutes.h"

#include "platform/core/Date.h"
#include "platform/core/Format.h"
#include "platform/core/Json.h"
#include "support/FakeMicroblogStatusRoutes.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <functional>
#include <regex>
#include <set>

namespace platform::testing {
namespace {

using FakeMicroblogSocialRoutesAction = FakeMicroblogServer::Action;
using FakeMicroblogSocialRoutesResponse = FakeServer::Response;

// A missing key and a value of another type both give "". Callers can compare ids without checks,
// but cannot tell an absent field from an empty one.
std::string fakeMicroblogSocialRoutesText(const Value& obj, const char* key) {
  const Value* v = find(obj, key);
  return v && v->is_string() ? v->get<std::string>() : "";
}

// The form value wins over a query value of the same name, so one lookup serves POST and GET
// routes. A parameter that was not sent comes back as "".
std::string fakeMicroblogSocialRoutesParam(const FakeServer::Request& r, const std::string& name) {
  if (auto v = r.formValue(name)) return *v;
  if (auto it = r.query.find(name); it != r.query.end()) return it->second;
  return "";
}

FakeMicroblogSocialRoutesResponse failure(int status, const std::string& message) {
  return FakeServer::json({{"status", status}, {"message", message}}, status);
}

// Linear search, first match winning. The pointer leads into the data set itself, so it must not
// outlive a change to the persons list; nullptr means an unknown id.
const Value* personIn(const Value& data, const std::string& id) {
  for (const Value& p : data["persons"])
    if (fakeMicroblogSocialRoutesText(p, "id") == id) return &p;
  return nullptr;
}

// Turns a person record into the user object that answers carry, renaming keys on the way, such as
// jobTitle to job_title. An unknown id gives a JSON null, which messageJSON tests for before it
// reads the sender's name.
Value fakeMicroblogSocialRoutesUserOf(const Value& data, const std::string& id) {
  const Value* p = personIn(data, id);
  if (!p) return nullptr;
  return {{"id", id},
          {"name", fakeMicroblogSocialRoutesText(*p, "name")},
          {"screen_name", fakeMicroblogSocialRoutesText(*p, "name")},
          {"department", fakeMicroblogSocialRoutesText(*p, "department")},
          {"job_title", fakeMicroblogSocialRoutesText(*p, "jobTitle")},
          {"companyName", fakeMicroblogSocialRoutesText(data["company"], "name")},
          {"profile_image_url", fakeMicroblogSocialRoutesText(*p, "photoUrl")}};
}

// An unknown person gives a JSON null, which the group seeding checks for before it adds fields.
Value statusFor(const Value& data, const std::string& personId, int index) {
  const Value* p = personIn(data, personId);
  if (!p) return nullptr;
  return FakeMicroblogServer::statusOf(*p, index, fakeMicroblogSocialRoutesText(data["company"], "name"));
}

// Returns a pointer into "dmThreads" so that callers can change the thread in place. Appending to
// or erasing from that array can move its elements, so the pointer must not be used after
// openThread has added a thread.
Value* threadIn(Value& data, const std::string& id) {
  for (Value& t : data["dmThreads"])
    if (fakeMicroblogSocialRoutesText(t, "id") == id) return &t;
  return nullptr;
}

bool isParticipant(const Value& thread, const std::string& personId) {
  for (const Value& id : thread["participants"])
    if (id == personId) return true;
  return false;
}

// Finds the group whatever the person's membership; the callers pair it with
// fakeMicroblogSocialRoutesIsMember before they use the result.
Value* groupIn(Value& data, const std::string& id) {
  for (Value& g : data["mbGroups"])
    if (fakeMicroblogSocialRoutesText(g, "id") == id) return &g;
  return nullptr;
}

bool fakeMicroblogSocialRoutesIsMember(const Value& group, const std::string& personId) {
  for (const Value& id : group["members"])
    if (id == personId) return true;
  return false;
}

// The modulo keeps the minute within 0 to 59. timeText(3) gives "Wed Dec 16 11:03:00 +0800 2026",
// the layout that microblogTimeText produces for new messages.
std::string timeText(int minute) { return platform::format("Wed Dec 16 11:%02d:00 +0800 2026", {minute % 60}); }

// Extends a copy of a stored message with the thread id and with user objects for sender and
// recipient. These are looked up for each answer, so they stay in step with the persons.
Value messageJSON(const Value& data, const Value& thread, const Value& m, const std::string& viewer) {
  Value out = m;
  const std::string sender = fakeMicroblogSocialRoutesText(m, "sender_id");
  out["thread_id"] = fakeMicroblogSocialRoutesText(thread, "id");
  out["sender"] = fakeMicroblogSocialRoutesUserOf(data, sender);
  out["sender_screen_name"] = out["sender"].is_null() ? "" : fakeMicroblogSocialRoutesText(out["sender"], "name");
  // The recipient is the first participant who is not the sender. For dm04 in t02, sent by p03
  // among p01, p03 and p07, that is p01; when the sender is alone in the thread, no "recipient"
  // key is written.
  for (const Value& id : thread["participants"])
    if (id != sender) {
      out["recipient"] = fakeMicroblogSocialRoutesUserOf(data, id.get<std::string>());
      break;
    }
  out["unread"] = false;
  (void)viewer;
  return out;
}

// Summarises a thread as one viewer sees it. The defaults for optional fields let openThread store
// a thread without unread, create_at or update_at.
Value threadJSON(const Value& data, const Value& t, const std::string& viewer) {
  // The unread count belongs to the one person named in unreadFor: for the seeded t01, p01 gets 1
  // and p02 gets 0.
  Value out = {{"id", fakeMicroblogSocialRoutesText(t, "id")},
               {"subject", t.value("subject", "")},
               {"multi", t.value("multi", false)},
               {"participantCount", t["participants"].size()},
               {"unread", viewer == t.value("unreadFor", "") ? t.value("unread", 0) : 0},
               {"create_at", t.value("create_at", 0)},
               {"update_at", t.value("update_at", 0)}};
  Value photos = Value::array();
  // The viewer's own photo is left out and participants without a person record are passed over,
  // so the list can be shorter than participantCount minus one.
  for (const Value& id : t["participants"])
    if (id != viewer)
      if (const Value* p = personIn(data, id.get<std::string>())) photos.push_back(fakeMicroblogSocialRoutesText(*p, "photoUrl"));
  out["participants_photo"] = photos;
  // The last message is the one appended last, whatever its date. The emptiness test is needed
  // because openThread creates threads without messages, and back() needs an element.
  if (!t["messages"].empty()) out["last"] = messageJSON(data, t, t["messages"].back(), viewer);
  return out;
}

Value groupJSON(const Value& g) {
  return {{"id", fakeMicroblogSocialRoutesText(g, "id")},
          {"name", fakeMicroblogSocialRoutesText(g, "name")},
          {"description", fakeMicroblogSocialRoutesText(g, "description")},
          {"bulletin", fakeMicroblogSocialRoutesText(g, "bulletin")},
          {"type", fakeMicroblogSocialRoutesText(g, "type")},
          {"profile_image_url", ""},
          {"memberCount", g["members"].size()},
          {"messageCount", g["statuses"].size()}};
}

// A stored like names its person by userId; the user object is looked up for each answer and is
// null when the person is unknown.
Value likeJSON(const Value& data, const Value& like) {
  Value out = like;
  out["user"] = fakeMicroblogSocialRoutesUserOf(data, fakeMicroblogSocialRoutesText(like, "userId"));
  return out;
}

// Favourites: the statuses a person keeps, by status id.
std::optional<FakeMicroblogSocialRoutesResponse> fakeMicroblogSocialRoutesFavorites(const FakeMicroblogSocialRoutesAction& a) {
  // Indexing creates a missing entry, so mine is a live reference into the data set and changes to
  // it last. The next line turns a fresh null into an array, which the loops and push_back below
  // need for a person without favourites.
  Value& mine = a.data["favorites"][a.personId];
  if (!mine.is_array()) mine = Value::array();
  const auto& r = a.request;
  if (r.method == "GET" && a.path == "favorites.json") return FakeServer::json(mine);
  if (r.method != "POST") return std::nullopt;
  if (a.path == "favorites/create.json") {
    const std::string id = fakeMicroblogSocialRoutesParam(r, "id");
    // A repeated favourite is refused, which keeps each id at most once in the list. The loops
    // below that stop after one erase rely on this.
    for (const Value& s : mine)
      if (fakeMicroblogSocialRoutesText(s, "id") == id) return failure(400, "already favorited");
    auto found = FakeMicroblogStatusRoutes::findStatus(a.data, id);
    if (!found) return failure(404, "no such status");
    // A copy is kept, not a link: text and counters stay as they were at this moment, even if the
    // original is deleted later.
    Value status = *found;
    status["favorited"] = true;
    mine.push_back(status);
    return FakeServer::json(status);
  }
  // The group takes anything but a slash, so favorites/destroy/p02-s0.json gives p02-s0. The batch
  // path does not match, because a slash must follow destroy.
  static const std::regex destroy("favorites/destroy/([^/]*)\\.json");
  std::smatch m;
  if (std::regex_match(a.path, m, destroy)) {
    for (auto it = mine.begin(); it != mine.end(); ++it)
      if (fakeMicroblogSocialRoutesText(*it, "id") == m[1].str()) {
        // The copy has to be taken before erase, which invalidates the iterator. It still says
        // favorited true; markFavourites turns that to false, as the id is no longer in the list
        // by then.
        Value status = *it;
        mine.erase(it);
        return FakeServer::json(status);
      }
    return failure(404, "not a favourite");
  }
  if (a.path == "favorites/destroy_batch.json") {
    // Ids that are not in the list are passed over and the answer is still true. The break after
    // erase is needed because the iterator is no longer valid.
    for (const std::string& id : commaList(fakeMicroblogSocialRoutesParam(r, "ids")))
      for (auto it = mine.begin(); it != mine.end(); ++it)
        if (fakeMicroblogSocialRoutesText(*it, "id") == id) {
          mine.erase(it);
          break;
        }
    return FakeServer::json({{"result", true}});
  }
  return std::nullopt;
}

// Every status an answer carries (any object with "favorited", also one a
// forward quotes or a comment names) says whether the signed-in person keeps
// it, as the favourites list holds it: the routes that answer statuses know
// nothing of that list.
void markFavourites(const FakeMicroblogSocialRoutesAction& a, FakeMicroblogSocialRoutesResponse& answer) {
  // This test on content type and raw text spares the parse for answers that cannot hold a status.
  // rfind at position 0 is a prefix test, so a type followed by a charset passes too.
  if (answer.contentType.rfind("application/json", 0) != 0 || answer.body.find("\"favorited\"") == std::string::npos)
    return;
  auto body = json::parse(answer.body);
  if (!body) return;
  std::set<std::string> kept;
  if (const Value* mine = find(a.data["favorites"], a.personId); mine && mine->is_array())
    for (const Value& s : *mine) kept.insert(fakeMicroblogSocialRoutesText(s, "id"));
  // std::function gives the lambda a name by which it can call itself. It has to be captured by
  // reference, since it is not yet initialised when the capture is made.
  std::function<void(Value&)> mark = [&](Value& v) {
    if (v.is_object()) {
      // Objects without an id are left alone. If p01 keeps p02-s0 and reads a forward that quotes
      // it, the forward itself gets false and the quoted status inside it gets true.
      if (auto it = v.find("favorited"); it != v.end() && v.contains("id"))
        *it = kept.count(fakeMicroblogSocialRoutesText(v, "id")) > 0;
      for (auto& [key, child] : v.items()) mark(child);
    } else if (v.is_array()) {
      for (Value& child : v) mark(child);
    }
  };
  mark(*body);
  // If writing fails, the answer keeps its original text.
  answer.body = json::write(*body).value_or(answer.body);
}

// Likes of statuses, by status id.
std::optional<FakeMicroblogSocialRoutesResponse> likes(const FakeMicroblogSocialRoutesAction& a) {
  Value& all = a.data["likes"];
  const auto& r = a.request;
  // Each list is reached through this helper, which makes an empty one for an id not seen before.
  // Asking about an unknown status therefore answers a count of 0, not an error, and leaves an
  // empty entry in the data set.
  auto likesOf = [&](const std::string& id) -> Value& {
    Value& list = all[id];
    if (!list.is_array()) list = Value::array();
    return list;
  };
  if (r.method == "GET" && a.path == "like.json") {
    Value& list = likesOf(fakeMicroblogSocialRoutesParam(r, "id"));
    bool liked = false;
    for (const Value& l : list) liked = liked || fakeMicroblogSocialRoutesText(l, "userId") == a.personId;
    return FakeServer::json({{"liked", liked}, {"count", list.size()}});
  }
  if (r.method == "GET" && a.path == "like/counts.json") {
    Value out = Value::array();
    for (const std::string& id : commaList(fakeMicroblogSocialRoutesParam(r, "ids"))) out.push_back({{"id", id}, {"like", likesOf(id).size()}});
    return FakeServer::json(out);
  }
  if (r.method == "GET" && a.path == "like/likers.json") {
    Value out = Value::array();
    for (const Value& l : likesOf(fakeMicroblogSocialRoutesParam(r, "id"))) out.push_back(likeJSON(a.data, l));
    return FakeServer::json(out);
  }
  if (r.method != "POST") return std::nullopt;
  if (a.path == "like/create.json") {
    const std::string id = fakeMicroblogSocialRoutesParam(r, "id");
    Value& list = likesOf(id);
    // One like per person and status. The id built below joins the two, so this check also keeps
    // it unique: p01 liking p02-s0 gives like-p02-s0-p01.
    for (const Value& l : list)
      if (fakeMicroblogSocialRoutesText(l, "userId") == a.personId) return failure(400, "already liked");
    // The time is the constant that the seeded likes use, not the clock's, so the same like always
    // gives the same answer.
    Value like = {{"id", platform::format("like-%@-%@", {id, a.personId})},
                  {"networkId", fakeMicroblogSocialRoutesText(a.data["company"], "eid")},
                  {"refId", id},
                  {"refType", "status"},
                  {"time", 1797836400000LL},
                  {"userId", a.personId}};
    list.push_back(like);
    return FakeServer::json({{"result", likeJSON(a.data, like)}});
  }
  static const std::regex destroy("like/destory/([^/]*)\\.json");
  std::smatch m;
  if (std::regex_match(a.path, m, destroy)) {
    // The path carries the status id, not the like's own id; the like to remove is found by the
    // signed-in person.
    Value& list = likesOf(m[1].str());
    for (auto it = list.begin(); it != list.end(); ++it)
      if (fakeMicroblogSocialRoutesText(*it, "userId") == a.personId) {
        // The answer is built before erase, since it reads the element the iterator points to.
        Value like = likeJSON(a.data, *it);
        list.erase(it);
        return FakeServer::json({{"result", like}});
      }
    return failure(404, "not liked");
  }
  if (a.path == "like/destroy_batch.json") return FakeServer::json({{"result", true}});
  return std::nullopt;
}

// Stores one message in the thread and returns it as its sender sees it. It does not check access:
// the callers have made sure that the sender is a participant.
Value newMessage(Value& data, Value& thread, const FakeMicroblogSocialRoutesAction& a, bool withFile) {
  // Numbering starts at 100 when there is no counter yet, above the seeded dm01 to dm05, so new
  // ids compare as newer in the messages route. One counter serves all threads.
  const int n = data["dmNextMessage"].is_number_integer() ? data["dmNextMessage"].get<int>() : 100;
  data["dmNextMessage"] = n + 1;
  Value m = {{"id", platform::format("dm%d", {n})},
             {"text", fakeMicroblogSocialRoutesParam(a.request, "text")},
             {"sender_id", a.personId},
             // Dated by the server's clock of now, as a server does.
             {"created_at", microblogTimeText(platform::Date::now())}};
  if (withFile) {
    // The multipart part must be named pic. Without it the message is still stored, but carries no
    // file.
    auto it = a.request.files.find("pic");
    if (it != a.request.files.end()) {
      // The file is kept for the run and served by the file server.
      const std::string& name = it->second.fileName;
      const std::string fileId = platform::format("f%d", {n});
      FakeMicroblogServer::keepUploadedFile(data, fileId, it->second, a.personId);
      const std::string fileServer = FakeMicroblogServer::fileServerBaseOf(a.request);
      // The ending decides how the file is shown: note.amr becomes an attachment, anything else a
      // picture whose three sizes differ only in the query. The test is case-sensitive, and the
      // length check keeps substr from starting before the name.
      if (name.size() > 4 && name.substr(name.size() - 4) == ".amr")
        m["attachment"] = Value::array({{{"fileName", name}, {"fileId", fileId}, {"url", fileServer + fileId}}});
      else
        m["pictures"] = Value::array({{{"fileId", fileId},
                                       {"thumbnail_pic", fileServer + fileId + "?thumbnail"},
                                       {"bmiddle_pic", fileServer + fileId},
                                       {"original_pic", fileServer + fileId + "?big"}}});
    }
  }
  // Coordinates are read only when an address comes with them. A missing or unreadable lat or long
  // becomes 0, as atof reports no error.
  if (fakeMicroblogSocialRoutesParam(a.request, "address").size()) {
    m["address"] = fakeMicroblogSocialRoutesParam(a.request, "address");
    m["latitude"] = std::atof(fakeMicroblogSocialRoutesParam(a.request, "lat").c_str());
    m["longitude"] = std::atof(fakeMicroblogSocialRoutesParam(a.request, "long").c_str());
  }
  thread["messages"].push_back(m);
  return messageJSON(data, thread, m, a.personId);
}

// A new thread with the sender and the named participants; a pair that
// already has its one-to-one thread goes on in it.
Value& openThread(Value& data, const FakeMicroblogSocialRoutesAction& a) {
  // The sender comes first, and unknown ids and the sender's own are dropped. That is why
  // participants[1] is the other person when the size is 2.
  Value participants = Value::array({a.personId});
  for (const std::string& id : commaList(fakeMicroblogSocialRoutesParam(a.request, "participants")))
    if (id != a.personId && personIn(data, id)) participants.push_back(id);
  // For p01 writing to p02 this finds the seeded t01, whichever of them is listed first there.
  // Threads marked multi are skipped, so a group that has shrunk to two people is not taken for
  // the pair's own thread.
  if (participants.size() == 2)
    for (Value& t : data["dmThreads"])
      if (!t.value("multi", false) && t["participants"].size() == 2 && isParticipant(t, a.personId) &&
          isParticipant(t, participants[1].get<std::string>()))
        return t;
  const int n = static_cast<int>(data["dmThreads"].size()) + 1;
  data["dmThreads"].push_back({{"id", platform::format("t%02d", {n})},
                               {"subject", ""},
                               {"multi", participants.size() > 2},
                               {"creator", a.personId},
                               {"participants", participants},
                               {"messages", Value::array()}});
  // The reference is to the stored element, because the caller appends its message there; it holds
  // until dmThreads next gains or loses a thread.
  return data["dmThreads"].back();
}

// Works in stages: the test switches for new messages, then the routes without a thread id in the
// path, then those that name a thread. In the last stage t is known to exist and to include the
// signed-in person.
std::optional<FakeMicroblogSocialRoutesResponse> directMessages(const FakeMicroblogSocialRoutesAction& a) {
  const std::string prefix = "direct_messages/";
  if (a.path.rfind(prefix, 0) != 0) return std::nullopt;
  const std::string rest = a.path.substr(prefix.size());
  const auto& r = a.request;
  Value& data = a.data;
  // The test switch that refuses new messages with the given answer: every
  // one, or, with "messageRefusalOf", only those whose place among the new
  // messages posted (1 the first) it lists. "messageAnswerLost": so many
  // new messages are kept but their answers never leave (the client's
  // time-out ends them).
  bool loseAnswer = false;
  // The three ways to post a message are recognised ahead of the routing, so the switches act
  // before anything is stored. "/new_msg.json" is 13 characters long, and the size check keeps
  // rest.size() - 13 from wrapping around.
  if (r.method == "POST" && (rest == "new_multi.json" || rest == "upload.json" ||
                             (rest.size() > 13 && rest.compare(rest.size() - 13, 13, "/new_msg.json") == 0)))
    if (find(data, "testSwitches")) {
      if (const Value* lost = find(data["testSwitches"], "messageAnswerLost");
          lost && lost->is_number_integer() && lost->get<int>() > 0) {
        // The number runs down by one per message, so a value of 2 stops after two. loseAnswer
        // takes effect later, in sent, once the message has been stored.
        data["testSwitches"]["messageAnswerLost"] = lost->get<int>() - 1;
        loseAnswer = true;
      }
      // Counted before the switches are looked at: a new key may move them.
      const int posted = (data["dmPosted"].is_number_integer() ? data["dmPosted"].get<int>() : 0) + 1;
      data["dmPosted"] = posted;
      const Value* switches = find(data, "testSwitches");
      const Value* refusal = find(*switches, "messageRefusal");
      const Value* only = find(*switches, "messageRefusalOf");
      // Without a list each message counts as listed. With messageRefusalOf as [2], the first
      // message passes, the second is refused and the third passes again.
      const bool listed = !only || !only->is_array() || std::find(only->begin(), only->end(), Value(posted)) != only->end();
      if (refusal && !refusal->is_null() && listed) return FakeServer::json(*refusal, 400);
    }
  if (r.method == "GET" && (rest == "threads.json" || rest == "threads_top.json")) {
    // threads_top.json moves threads marked top into topThreads, while threads.json leaves them
    // among the rest. total_unread covers both lists.
    const bool withTop = rest == "threads_top.json";
    Value threads = Value::array(), top = Value::array();
    int unread = 0;
    for (const Value& t : data["dmThreads"]) {
      if (!isParticipant(t, a.personId)) continue;
      Value j = threadJSON(data, t, a.personId);
      unread += j["unread"].get<int>();
      (withTop && t.value("top", false) ? top : threads).push_back(j);
    }
    Value out = {{"threads", threads}, {"total_unread", unread}};
    if (withTop) out["topThreads"] = top;
    return FakeServer::json(out);
  }
  auto sent = [&](const Value& message) {
    FakeMicroblogSocialRoutesResponse answer = FakeServer::json(message);
    answer.stall = loseAnswer;
    return answer;
  };
  if (r.method == "POST" && rest == "new_multi.json") {
    Value& t = openThread(data, a);
    return sent(newMessage(data, t, a, false));
  }
  if (r.method == "POST" && rest == "upload.json") {
    Value* t = threadIn(data, fakeMicroblogSocialRoutesParam(r, "thread"));
    // A thread id that finds nothing is not yet an error: with participants given, the file opens
    // or continues a thread, as new_multi.json does for text.
    if (!t && !fakeMicroblogSocialRoutesParam(r, "participants").empty()) t = &openThread(data, a);
    if (!t || !isParticipant(*t, a.personId)) return failure(404, "no such thread");
    return sent(newMessage(data, *t, a, true));
  }
  if (r.method == "POST" && rest == "update_subject.json") {
    Value* t = threadIn(data, fakeMicroblogSocialRoutesParam(r, "threadId"));
    if (!t || !isParticipant(*t, a.personId)) return failure(404, "no such thread");
    (*t)["subject"] = fakeMicroblogSocialRoutesParam(r, "subject");
    return FakeServer::json({{"result", true}});
  }
  // Three parts: the action, the thread id and an optional tail. thread/t01/messages.json gives
  // thread, t01 and /messages, while thread/t01.json leaves the tail empty.
  static const std::regex byId("(thread|kick_participant|quit_thread|delete_thread|top_thread|cancel_top_thread)/"
                               "([^/]*?)(/add_participant|/messages|/new_msg)?\\.json");
  std::smatch m;
  if (!std::regex_match(rest, m, byId)) return std::nullopt;
  const std::string kind = m[1].str(), tail = m[3].str();
  Value* t = threadIn(data, m[2].str());
  if (!t || !isParticipant(*t, a.personId)) return failure(404, "no such thread");
  if (kind == "thread" && tail.empty() && r.method == "GET") {
    Value j = threadJSON(data, *t, a.personId);
    Value users = Value::array();
    for (const Value& id : (*t)["participants"]) users.push_back(fakeMicroblogSocialRoutesUserOf(data, id.get<std::string>()));
    j["participants"] = users;
    j["isMyThread"] = fakeMicroblogSocialRoutesText(*t, "creator") == a.personId;
    return FakeServer::json(j);
  }
  if (kind == "thread" && tail == "/messages" && r.method == "GET") {
    const Value& list = (*t)["messages"];
    const std::string since = fakeMicroblogSocialRoutesParam(r, "since_id"), max = fakeMicroblogSocialRoutesParam(r, "max_id");
    int count = std::atoi(fakeMicroblogSocialRoutesParam(r, "count").c_str());
    if (count <= 0) count = 20;
    // Ids grow with time: newer than since_id, or older than max_id.
    auto number = [](const std::string& id) { return std::atoi(id.c_str() + std::min<size_t>(2, id.size())); };
    Value out = Value::array();
    // Ids are compared as numbers after their two-letter prefix, so dm1000 is newer than dm999,
    // which a text comparison would get wrong. Both bounds are exclusive.
    for (const Value& msg : list) {
      const int id = number(fakeMicroblogSocialRoutesText(msg, "id"));
      if (!since.empty() && id <= number(since)) continue;
      if (!max.empty() && id >= number(max)) continue;
      out.push_back(messageJSON(data, *t, msg, a.personId));
    }
    // The list is oldest first, so cutting from the front keeps the newest. For the seeded t01
    // with count 2, dm01 is dropped and the page reads dm03, dm02.
    if (static_cast<int>(out.size()) > count) out.erase(out.begin(), out.end() - count);
    // Pages are newest first, as the server sends them.
    std::reverse(out.begin(), out.end());
    return FakeServer::json(out);
  }
  if (r.method != "POST") return std::nullopt;
  if (kind == "thread" && tail == "/new_msg") return sent(newMessage(data, *t, a, false));
  if (kind == "thread" && tail == "/add_participant") {
    // Unknown ids and people already in the thread are skipped, so repeating the request adds
    // nobody twice.
    for (const std::string& id : commaList(fakeMicroblogSocialRoutesParam(r, "participants")))
      if (personIn(data, id) && !isParticipant(*t, id)) (*t)["participants"].push_back(id);
    (*t)["multi"] = (*t)["participants"].size() > 2;
    return FakeServer::json(threadJSON(data, *t, a.personId));
  }
  if (kind == "kick_participant") {
    if (fakeMicroblogSocialRoutesText(*t, "creator") != a.personId) return failure(403, "only the creator removes participants");
    Value& list = (*t)["participants"];
    const std::string who = fakeMicroblogSocialRoutesParam(r, "userId");
    auto it = std::find(list.begin(), list.end(), Value(who));
    if (it == list.end()) return FakeServer::json({{"result", false}});
    list.erase(it);
    return FakeServer::json({{"result", true}});
  }
  if (kind == "quit_thread") {
    Value& list = (*t)["participants"];
    // find cannot miss here, because the participant check above has passed for this same id.
    list.erase(std::find(list.begin(), list.end(), Value(a.personId)));
    return FakeServer::json({{"result", true}});
  }
  if (kind == "delete_thread") {
    // The id is copied first because t points into the array being changed; after the erase it no
    // longer leads to this thread. The thread goes for all its participants, not just for the one
    // who asked.
    const std::string id = fakeMicroblogSocialRoutesText(*t, "id");
    Value& threads = data["dmThreads"];
    threads.erase(std::find_if(threads.begin(), threads.end(), [&](const Value& x) { return fakeMicroblogSocialRoutesText(x, "id") == id; }));
    return FakeServer::json({{"result", true}, {"id", id}});
  }
  if (kind == "top_thread" || kind == "cancel_top_thread") {
    (*t)["top"] = kind == "top_thread";
    return FakeServer::json({{"result", true}, {"id", fakeMicroblogSocialRoutesText(*t, "id")}});
  }
  return std::nullopt;
}

std::optional<FakeMicroblogSocialRoutesResponse> fakeMicroblogSocialRoutesGroups(const FakeMicroblogSocialRoutesAction& a) {
  if (a.path.rfind("group/", 0) != 0) return std::nullopt;
  const auto& r = a.request;
  Value& data = a.data;
  // Reads group_id and falls back to id. A group the person has not joined gives nullptr like a
  // missing one, so the routes that use this answer 404 for both.
  auto groupOfRequest = [&]() -> Value* {
    std::string id = fakeMicroblogSocialRoutesParam(r, "group_id");
    if (id.empty()) id = fakeMicroblogSocialRoutesParam(r, "id");
    Value* g = groupIn(data, id);
    return g && fakeMicroblogSocialRoutesIsMember(*g, a.personId) ? g : nullptr;
  };
  if (r.method == "GET") {
    if (a.path == "group/joined.json" || a.path == "group/list.json") {
      Value out = Value::array();
      for (const Value& g : data["mbGroups"])
        if (a.path == "group/list.json" || fakeMicroblogSocialRoutesIsMember(g, a.personId)) out.push_back(groupJSON(g));
      return FakeServer::json(out);
    }
    Value* g = groupOfRequest();
    if (a.path == "group/detail.json") return g ? FakeServer::json(groupJSON(*g)) : failure(404, "no such group");
    if (a.path == "group/members.json") {
      if (!g) return failure(404, "no such group");
      const Value& members = (*g)["members"];
      const int cursor = std::max(0, std::atoi(fakeMicroblogSocialRoutesParam(r, "cursor").c_str()));
      int count = std::atoi(fakeMicroblogSocialRoutesParam(r, "count").c_str());
      if (count <= 0) count = 20;
      Value users = Value::array();
      for (int i = cursor; i < cursor + count && i < static_cast<int>(members.size()); ++i)
        users.push_back(fakeMicroblogSocialRoutesUserOf(data, members[i].get<std::string>()));
      // The cursor is a plain offset, with -1 as the end mark. For the six members of mg01 and a
      // count of 4, the first page answers 4 and the page from 4 answers -1.
      const int next = cursor + count < static_cast<int>(members.size()) ? cursor + count : -1;
      return FakeServer::json({{"users", users}, {"next_cursor", next}});
    }
    if (a.path == "group/statuses/period_timeline.json") {
      if (!g) return failure(404, "no such group");
      return FakeServer::json((*g)["statuses"]);
    }
    return std::nullopt;
  }
  if (r.method != "POST") return std::nullopt;
  const bool update = a.path == "group/statuses/update.json", repost = a.path == "group/statuses/repost.json",
             comment = a.path == "group/statuses/comment.json";
  // Checked before the counter is touched, so other POST requests use up no status number.
  if (!update && !repost && !comment) return std::nullopt;
  const int n = data["mbNextStatus"].is_number_integer() ? data["mbNextStatus"].get<int>() : 500;
  data["mbNextStatus"] = n + 1;
  Value status = statusFor(data, a.personId, n);
  if (!fakeMicroblogSocialRoutesParam(r, "fileids").empty()) {
    Value pics = Value::array();
    const std::string fileServer = FakeMicroblogServer::fileServerBaseOf(r);
    for (const std::string& id : commaList(fakeMicroblogSocialRoutesParam(r, "fileids")))
      pics.push_back({{"fileId", id},
                      {"thumbnail_pic", fileServer + id + "?thumbnail"},
                      {"bmiddle_pic", fileServer + id},
                      {"original_pic", fileServer + id + "?big"}});
    status["pictures"] = pics;
  }
  // Comment and repost return before any group is looked up, with the status they refer to reduced
  // to its id. Of the three routes, update alone adds to a group's statuses.
  if (comment) {
    status["text"] = fakeMicroblogSocialRoutesParam(r, "comment");
    status["status"] = {{"id", fakeMicroblogSocialRoutesParam(r, "id")}};
    if (!fakeMicroblogSocialRoutesParam(r, "cid").empty()) status["in_reply_to_comment_text"] = "";
    return FakeServer::json(status);
  }
  status["text"] = fakeMicroblogSocialRoutesParam(r, "status");
  if (repost) {
    status["retweeted_status"] = {{"id", fakeMicroblogSocialRoutesParam(r, "id")}};
    return FakeServer::json(status);
  }
  // There is no fallback to id here, unlike in groupOfRequest.
  Value* g = groupIn(data, fakeMicroblogSocialRoutesParam(r, "group_id"));
  if (!g || !fakeMicroblogSocialRoutesIsMember(*g, a.personId)) return failure(404, "no such group");
  status["group_id"] = fakeMicroblogSocialRoutesText(*g, "id");
  (*g)["statuses"].push_back(status);
  return FakeServer::json(status);
}

}  // namespace

// Runs before each handler and filter call of these routes, so it must not reset anything: a
// section is filled only while it lacks its expected type. A list that was emptied keeps its type
// and is not seeded again.
void seedMicroblogSocialData(Value& data) {
  if (!data["favorites"].is_object()) {
    data["favorites"] = Value::object();
    // The first two statuses of p02 are p01's favourites from the start, stored as marked copies
    // just as favorites/create.json stores them.
    for (int i : {0, 1}) data["favorites"]["p01"].push_back(statusFor(data, "p02", i));
    for (Value& s : data["favorites"]["p01"]) s["favorited"] = true;
  }
  if (!data["likes"].is_object()) {
    data["likes"] = Value::object();
    for (const char* who : {"p03", "p04"})
      data["likes"]["p02-s0"].push_back({{"id", platform::format("like-p02-s0-%@", {std::string(who)})},
                                         {"networkId", fakeMicroblogSocialRoutesText(data["company"], "eid")},
                                         {"refId", "p02-s0"},
                                         {"refType", "status"},
                                         {"time", 1797836400000LL},
                                         {"userId", who}});
  }
  if (!data["dmThreads"].is_array()) {
    // The threads differ for p01: a pair with one unread message, a group of three marked top, and
    // t03, which p01 is not in and must not see. Message ids run on across the threads, in line
    // with the single counter in newMessage.
    data["dmThreads"] = Value::array(
        {{{"id", "t01"},
          {"subject", ""},
          {"multi", false},
          {"creator", "p02"},
          {"participants", {"p01", "p02"}},
          {"unread", 1},
          {"unreadFor", "p01"},
          {"messages",
           {{{"id", "dm01"}, {"text", "下午的评审改到三点"}, {"sender_id", "p02"}, {"created_at", timeText(1)}},
            {{"id", "dm02"}, {"text", "好的，收到"}, {"sender_id", "p01"}, {"created_at", timeText(2)}},
            {{"id", "dm03"}, {"text", "会议室在三楼"}, {"sender_id", "p02"}, {"created_at", timeText(3)}}}}},
         {{"id", "t02"},
          {"subject", "新版本发布"},
          {"multi", true},
          {"top", true},
          {"creator", "p01"},
          {"participants", {"p01", "p03", "p07"}},
          {"messages",
           {{{"id", "dm04"}, {"text", "发布清单已更新"}, {"sender_id", "p03"}, {"created_at", timeText(4)}}}}},
         {{"id", "t03"},
          {"subject", ""},
          {"multi", false},
          {"creator", "p04"},
          {"participants", {"p04", "p05"}},
          {"messages", {{{"id", "dm05"}, {"text", "明天见客户"}, {"sender_id", "p04"}, {"created_at", timeText(5)}}}}}});
  }
  if (!data["mbGroups"].is_array()) {
    data["mbGroups"] = Value::array();
    Value dev = {{"id", "mg01"},
                 {"name", "研发交流"},
                 {"description", "研发部的技术交流"},
                 {"bulletin", "每周五分享"},
                 {"type", "PUBLIC"},
                 {"members", {"p01", "p02", "p03", "p07", "p08", "p12"}},
                 {"statuses", Value::array()}};
    for (int i = 0; i < 2; ++i) {
      // Indexes 100 and 101 keep these apart from the low indexes of the timeline seed and from
      // new group statuses, which start at 500. Without a p03 the result is null and the group
      // starts empty.
      Value s = statusFor(data, "p03", 100 + i);
      if (s.is_null()) continue;
      s["group_id"] = "mg01";
      dev["statuses"].push_back(s);
    }
    data["mbGroups"].push_back(dev);
    data["mbGroups"].push_back({{"id", "mg02"},
                                {"name", "市场活动"},
                                {"description", "市场部的活动安排"},
                                {"bulletin", ""},
                                {"type", "PRIVATE"},
                                {"members", {"p04", "p05", "p06", "p11"}},
                                {"statuses", Value::array()}});
  }
}

// Adds eight hours and then breaks the sum down as UTC, so the text does not depend on the
// machine's time zone. Time 0 becomes 28800 seconds and prints as "Thu Jan 01 08:00:00 +0800
// 1970".
std::string microblogTimeText(platform::Date at) {
  // The names are spelled out so that the text does not change with the process locale. tm_wday
  // counts from Sunday and tm_mon from 0, which fixes the order of both tables.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // floor and not a bare cast, because a cast rounds fractions before 1970 towards zero and so
  // gives a second too late.
  const std::time_t local = static_cast<std::time_t>(std::floor(at.timeIntervalSince1970())) + 8 * 3600;
  std::tm t{};
  gmtime_r(&local, &t);
  return platform::format("%@ %@ %02d %02d:%02d:%02d +0800 %d",
                          {std::string(kDays[t.tm_wday]), std::string(kMonths[t.tm_mon]), t.tm_mday, t.tm_hour,
                           t.tm_min, t.tm_sec, t.tm_year + 1900});
}

void addMicroblogSocialRoutes(FakeMicroblogServer& server) {
  server.addActionHandler([](const FakeMicroblogSocialRoutesAction& a) -> std::optional<FakeMicroblogSocialRoutesResponse> {
    // Has to come first: the route functions index the seeded sections directly.
    seedMicroblogSocialData(a.data);
    if (auto r = fakeMicroblogSocialRoutesFavorites(a)) return r;
    if (auto r = likes(a)) return r;
    if (auto r = directMessages(a)) return r;
    return fakeMicroblogSocialRoutesGroups(a);
  });
  // The filter seeds as well, since an answer from another handler can reach it before any of
  // these routes has run.
  server.addAnswerFilter([](const FakeMicroblogSocialRoutesAction& a, FakeMicroblogSocialRoutesResponse& answer) {
    seedMicroblogSocialData(a.data);
    markFavourites(a, answer);
  });
}

}  // namespace platform::testing
