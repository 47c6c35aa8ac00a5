// Answers of the wrong JSON types give each reader's default or failure.
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZGroup.h"
#include "dazarur_common/Classes/Model/V2/QZLike.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZServiceDMActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceFavoritesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceGroupActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceGroupStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceLikeActionHander.h"
#include "platform/core/Json.h"
#include "support/PlatformTest.h"

#include <functional>

namespace mbsocial {
namespace {

using platform::Value;
using Reader = std::any (*)(const QZServiceTableActionHander::Answer&);
using WrongTypesTestCheck = std::function<void(const std::any&)>;

// One row: a fabricated answer made of status and body, the static reader it is handed to, and the
// check for what the reader returns. Readers are called directly, so a row needs no request or
// server.
struct WrongTypesTestCase {
  const char* name;
  Reader reader;
  int status;
  const char* body;  // nullptr: no JSON
  WrongTypesTestCheck check;
};

QZServiceTableActionHander::Answer wrongTypesTestAnswer(int status, const char* body) {
  QZServiceTableActionHander::Answer a;
  a.statusCode = status;
  // A null body leaves json as Answer constructs it, which is a different input from a body whose
  // JSON is null or holds nulls.
  if (body) a.json = platform::json::parse(body);
  return a;
}

// Passes for an empty std::any, the readers' way of giving no result. On failure the message names
// the type that was held instead.
WrongTypesTestCheck nothing() {
  return [](const std::any& r) { EXPECT_FALSE(r.has_value()) << r.type().name(); };
}
WrongTypesTestCheck wrongTypesTestFlag(bool expected) {
  return [expected](const std::any& r) {
    // The pointer form of any_cast gives null for another type, so a wrong kind of result fails
    // here instead of throwing on the next line. ASSERT leaves just this lambda; runCases goes on
    // to the next row.
    ASSERT_TRUE(std::any_cast<bool>(&r));
    EXPECT_EQ(std::any_cast<bool>(r), expected);
  };
}
// The check keeps the pointer and parses the text when it runs, so expected must outlive it; the
// rows pass string literals. Parsed values are compared, so spacing in the text doesn't matter.
WrongTypesTestCheck value(const char* expected) {
  return [expected](const std::any& r) {
    ASSERT_TRUE(std::any_cast<Value>(&r));
    EXPECT_EQ(std::any_cast<Value>(r), *platform::json::parse(expected));
  };
}
// A result dictionary with exactly these keys.
WrongTypesTestCheck keys(std::vector<std::string> expected, std::function<void(const QZServiceTableActionHander::ResultDictionary&)> more = nullptr) {
  return [expected, more](const std::any& r) {
    const auto* d = std::any_cast<QZServiceTableActionHander::ResultDictionary>(&r);
    ASSERT_TRUE(d);
    std::vector<std::string> got;
    // got keeps the dictionary's own iteration order and is not sorted, while want is. The
    // comparison therefore relies on the dictionary iterating in ascending key order, and a row
    // may list its keys in any order.
    for (const auto& [k, v] : *d) got.push_back(k);
    std::vector<std::string> want = expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // Looks at the values once the keys have been compared. EXPECT_EQ doesn't stop the check, so
    // this runs even when the keys differ.
    if (more) more(*d);
  };
}
// Nothing, or a list with no records.
template <class T>
WrongTypesTestCheck noRecords() {
  // Accepts three outcomes: an empty std::any, a null list handle and an empty list. A result of
  // any other type fails, and so does a list with even one record made from a number, string or
  // null.
  return [](const std::any& r) {
    if (!r.has_value()) return;
    const auto* list = std::any_cast<std::shared_ptr<std::vector<std::shared_ptr<T>>>>(&r);
    ASSERT_TRUE(list) << r.type().name();
    EXPECT_TRUE(!*list || (*list)->empty());
  };
}
// Tells a key that is present without an object from a missing key: the reader stores a
// NullPlaceholder under it, and keys() still counts the key.
bool isPlaceholder(const std::any& v) { return std::any_cast<QZServiceTableActionHander::NullPlaceholder>(&v) != nullptr; }

// The trace carries name, status and body because many rows share a name; "create" alone appears
// seven times. The body is tested for null first, since a std::string can't be built from a null
// pointer.
void runCases(const std::vector<WrongTypesTestCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.status) + " " + (c.body ? c.body : "(no JSON)"));
    c.check(c.reader(wrongTypesTestAnswer(c.status, c.body)));
  }
}

class WrongTypesTest : public PlatformTest {};

// Rows with an error status often carry a well-formed body, to show that the status alone decides.
// For "create", favorited turns true just when the HTTP status is 400 and the body is an object
// whose status is the number 400: 500 with that body, or 400 with null, [400] or a bare array,
// gives false. For "like", result must be an object: {} counts as success, while true and null do
// not.
TEST_F(WrongTypesTest, FavouritesAndLikes) {
  using F = QZServiceFavoritesActionHander;
  using L = QZServiceLikeActionHander;
  runCases({
      {"favourites", &F::favoritedStatusesOfAnswer, 500, "[{\"id\":\"s1\"}]", nothing()},
      {"favourites", &F::favoritedStatusesOfAnswer, 200, nullptr, nothing()},
      {"favourites", &F::favoritedStatusesOfAnswer, 200, "{\"id\":\"s1\"}", nothing()},
      {"favourites", &F::favoritedStatusesOfAnswer, 200, "[]", nothing()},
      {"favourites", &F::favoritedStatusesOfAnswer, 200, "[7,\"x\",[]]",
       [](const std::any& r) {
         // Items of the wrong type may give no list or a list of statuses. If statuses do come
         // back, they must carry type 2048, so they can't pass for ordinary timeline entries.
         const auto* list = std::any_cast<QZStatusParser::List<QZStatus>>(&r);
         if (list && *list) {
           for (const auto& s : **list) {
             EXPECT_EQ(s->type, 2048u);
           }
         }
       }},
      {"create", &F::favoriteCreationOfAnswer, 200, nullptr, value("{\"success\":true,\"favorited\":false}")},
      {"create", &F::favoriteCreationOfAnswer, 400, "{\"status\":400}", value("{\"success\":false,\"favorited\":true}")},
      {"create", &F::favoriteCreationOfAnswer, 400, nullptr, value("{\"success\":false,\"favorited\":false}")},
      {"create", &F::favoriteCreationOfAnswer, 500, "{\"status\":400}", value("{\"success\":false,\"favorited\":false}")},
      {"create", &F::favoriteCreationOfAnswer, 400, "{\"status\":null}", value("{\"success\":false,\"favorited\":false}")},
      {"create", &F::favoriteCreationOfAnswer, 400, "{\"status\":[400]}", value("{\"success\":false,\"favorited\":false}")},
      {"create", &F::favoriteCreationOfAnswer, 400, "[400]", value("{\"success\":false,\"favorited\":false}")},
      {"destroy", &F::validityOfAnswer, 404, "{}", wrongTypesTestFlag(false)},
      {"destroy", &F::validityOfAnswer, 200, nullptr, wrongTypesTestFlag(true)},
      {"like", &L::likeChangeOfAnswer, 200, "{\"result\":true}", wrongTypesTestFlag(false)},
      {"like", &L::likeChangeOfAnswer, 200, "{\"result\":{}}", wrongTypesTestFlag(true)},
      {"like", &L::likeChangeOfAnswer, 200, "{\"result\":null}", wrongTypesTestFlag(false)},
      {"like", &L::likeChangeOfAnswer, 200, "[{\"result\":{}}]", wrongTypesTestFlag(false)},
      {"like", &L::likeChangeOfAnswer, 200, nullptr, wrongTypesTestFlag(false)},
      {"like", &L::likeChangeOfAnswer, 400, "{\"result\":{}}", wrongTypesTestFlag(false)},
      {"likers", &L::likersOfAnswer, 404, "[{\"id\":\"l1\"}]", nothing()},
      {"likers", &L::likersOfAnswer, 200, nullptr, nothing()},
      {"likers", &L::likersOfAnswer, 200, "{\"id\":\"l1\"}", nothing()},
      {"likers", &L::likersOfAnswer, 200, "[1,\"x\",null]",
       [](const std::any& r) {
         const auto* list = std::any_cast<std::shared_ptr<std::vector<std::shared_ptr<QZLike>>>>(&r);
         // Fails just when a list of likes comes back with something in it; no result, a null list
         // and an empty list all pass.
         EXPECT_TRUE(!list || !*list || (*list)->empty());
       }},
  });
}

// Readers that look alike differ in their defaults here. "kick" gives nothing on a 500 or without
// JSON, where "subject" gives false for both. "thread" gives nothing on a 404, but a 200 without
// JSON gives a thread object with no id.
TEST_F(WrongTypesTest, DirectMessages) {
  using D = QZServiceDMActionHander;
  // Builds the extra check for keys(): unreads must be stored as an int, since any_cast throws for
  // another type. A total_unread of [1] or null is expected to read as 0, not to drop the key.
  auto unreads = [](int n) {
    return [n](const QZServiceTableActionHander::ResultDictionary& d) { EXPECT_EQ(std::any_cast<int>(d.at("unreads")), n); };
  };
  // The shape of the body decides which keys appear. An object gives unreads even when its threads
  // are unusable, a bare array gives threads without unreads, and no JSON gives an empty
  // dictionary. The plain thread reader also ignores topThreads in the body.
  runCases({
      {"threads", &D::threadListOfAnswer, 200, nullptr, keys({})},
      {"threads", &D::threadListOfAnswer, 200, "{\"threads\":\"x\",\"total_unread\":[1]}", keys({"unreads"}, unreads(0))},
      {"threads", &D::threadListOfAnswer, 200, "{\"threads\":null,\"total_unread\":null}", keys({"unreads"}, unreads(0))},
      {"threads", &D::threadListOfAnswer, 200, "{\"threads\":[{\"id\":\"t1\"}],\"total_unread\":2,\"topThreads\":[{}]}",
       keys({"threads", "unreads"}, unreads(2))},
      {"threads", &D::threadListOfAnswer, 200, "[{\"id\":\"t1\"}]", keys({"threads"})},
      {"threads", &D::threadListOfAnswer, 200, "[1,\"x\"]",
       [](const std::any& r) {
         // keys() doesn't fit this row because threads may be present or absent. The result must
         // still be a dictionary, as the reference cast throws for anything else.
         const auto& d = std::any_cast<const QZServiceTableActionHander::ResultDictionary&>(r);
         EXPECT_EQ(d.count("unreads"), 0u);
         // The stored value is itself a std::any, so the same check used for whole results can be
         // applied to it.
         if (d.count("threads")) noRecords<QZDMThread>()(d.at("threads"));
       }},
      {"top", &D::topThreadListOfAnswer, 200, "{\"threads\":[],\"topThreads\":{\"id\":\"t1\"}}", keys({"unreads"})},
      {"top", &D::topThreadListOfAnswer, 200, "{\"topThreads\":[{\"id\":\"t9\"}]}",
       keys({"topThreads", "unreads"},
            [](const QZServiceTableActionHander::ResultDictionary& d) {
              auto top = std::any_cast<std::shared_ptr<std::vector<std::shared_ptr<QZDMThread>>>>(d.at("topThreads"));
              ASSERT_EQ(top->size(), 1u);
              // The body {"id":"t9"} says nothing about being on top, so the flag has to come from
              // the reader, which sets it for records taken from topThreads.
              EXPECT_TRUE((*top)[0]->isTop);
            })},
      {"participants", &D::participantsOfAnswer, 200, nullptr,
       keys({"isMyThread", "thread", "user"},
            [](const QZServiceTableActionHander::ResultDictionary& d) {
              // Without JSON the dictionary still has its three keys: the flag falls back to false
              // and both objects to placeholders, so a caller can look the keys up without testing
              // for them.
              EXPECT_FALSE(std::any_cast<bool>(d.at("isMyThread")));
              EXPECT_TRUE(isPlaceholder(d.at("thread")));
              EXPECT_TRUE(isPlaceholder(d.at("user")));
            })},
      {"participants", &D::participantsOfAnswer, 200, "{\"id\":\"t1\",\"participants\":\"p01\",\"isMyThread\":null}",
       keys({"isMyThread", "thread", "user"},
            [](const QZServiceTableActionHander::ResultDictionary& d) {
              EXPECT_FALSE(std::any_cast<bool>(d.at("isMyThread")));
              // The body does have an id, t1, yet with participants given as a string the thread
              // is a placeholder too, not a half-filled object.
              EXPECT_TRUE(isPlaceholder(d.at("thread")));
              EXPECT_TRUE(isPlaceholder(d.at("user")));
            })},
      {"participants", &D::participantsOfAnswer, 200, "[{\"participants\":[]}]",
       keys({"isMyThread", "thread", "user"},
            [](const QZServiceTableActionHander::ResultDictionary& d) { EXPECT_TRUE(isPlaceholder(d.at("thread"))); })},
      {"kick", &D::resultFlagOrNothingOfAnswer, 500, "{\"result\":true}", nothing()},
      {"kick", &D::resultFlagOrNothingOfAnswer, 200, nullptr, nothing()},
      {"kick", &D::resultFlagOrNothingOfAnswer, 200, "{\"result\":null}", wrongTypesTestFlag(false)},
      {"kick", &D::resultFlagOrNothingOfAnswer, 200, "[true]", wrongTypesTestFlag(false)},
      {"subject", &D::resultFlagOfAnswer, 500, "{\"result\":true}", wrongTypesTestFlag(false)},
      {"subject", &D::resultFlagOfAnswer, 200, nullptr, wrongTypesTestFlag(false)},
      {"subject", &D::resultFlagOfAnswer, 200, "{\"result\":{}}", wrongTypesTestFlag(false)},
      {"thread", &D::threadOfAnswer, 404, "{\"id\":\"t1\"}", nothing()},
      {"thread", &D::threadOfAnswer, 200, nullptr,
       [](const std::any& r) {
         auto t = std::any_cast<std::shared_ptr<QZDMThread>>(r);
         // The cast succeeds for a null handle as well, so the thread is tested before its member
         // is read.
         ASSERT_TRUE(t);
         EXPECT_FALSE(t->threadId);
       }},
      {"thread", &D::threadOfAnswer, 200, "{\"id\":[1],\"last\":\"x\",\"participants_photo\":{}}",
       [](const std::any& r) { EXPECT_FALSE(std::any_cast<std::shared_ptr<QZDMThread>>(r)->threadId); }},
      {"added", &D::addedParticipantThreadOfAnswer, 200, "[1,2]", nothing()},
      {"added", &D::addedParticipantThreadOfAnswer, 200, nullptr, nothing()},
      {"delete", &D::jsonOfAnswer, 200, nullptr, nothing()},
      {"delete", &D::jsonOfAnswer, 403, "{\"result\":true}", nothing()},
      {"delete", &D::jsonOfAnswer, 200, "[null]", value("[null]")},
      {"messages", &D::messagesOfAnswer, 200, "{\"id\":\"dm1\"}", nothing()},
      {"messages", &D::messagesOfAnswer, 200, "[1,null,\"x\"]", noRecords<QZDMMessage>()},
      {"message", &D::messageOfAnswer, 200, "[{\"id\":\"dm1\"}]", nothing()},
      {"message", &D::messageOfAnswer, 500, "{\"id\":\"dm1\"}", nothing()},
  });
}

// Covers two handlers. A single group or a list of groups comes back as a record or nothing,
// members as a dictionary with optional keys, and group statuses as a list even when the body is
// one object.
TEST_F(WrongTypesTest, GroupsAndGroupStatuses) {
  using G = QZServiceGroupActionHander;
  using S = QZServiceGroupStatusesActionHander;
  // For "members" the cursor is treated by value: null reads as 0 and nextCursor is kept, while -1
  // leaves the key out. An empty users array leaves out users, so {"users":[],"next_cursor":-1}
  // gives an empty dictionary.
  runCases({
      {"details", &G::groupOfAnswer, 200, "[1]", nothing()},
      {"details", &G::groupOfAnswer, 200, nullptr, nothing()},
      {"details", &G::groupOfAnswer, 404, "{\"id\":\"g1\"}", nothing()},
      {"joined", &G::groupsOfAnswer, 200, "[1,\"x\",null]", noRecords<QZGroup>()},
      {"joined", &G::groupsOfAnswer, 500, "[{\"id\":\"g1\"}]", nothing()},
      {"members", &G::membersOfAnswer, 200, nullptr, keys({})},
      {"members", &G::membersOfAnswer, 200, "{\"users\":\"x\",\"next_cursor\":null}",
       keys({"nextCursor"}, [](const QZServiceTableActionHander::ResultDictionary& d) { EXPECT_EQ(std::any_cast<int>(d.at("nextCursor")), 0); })},
      {"members", &G::membersOfAnswer, 200, "{\"users\":[],\"next_cursor\":-1}", keys({})},
      {"members", &G::membersOfAnswer, 200, "[1,\"a\"]",
       [](const std::any& r) {
         const auto& d = std::any_cast<const QZServiceTableActionHander::ResultDictionary&>(r);
         // A bare array has nowhere to carry a cursor, so the key must be missing, not 0.
         EXPECT_EQ(d.count("nextCursor"), 0u);
         if (d.count("users")) noRecords<QZUser>()(d.at("users"));
       }},
      {"members", &G::membersOfAnswer, 200, "[{\"id\":\"p01\"}]", keys({"users"})},
      {"update", &S::updatedStatusesOfAnswer, 500, "{\"id\":\"s1\"}", nothing()},
      {"update", &S::updatedStatusesOfAnswer, 200, nullptr, nothing()},
      {"update", &S::updatedStatusesOfAnswer, 200, "[]", nothing()},
      {"comment", &S::commentStatusesOfAnswer, 200, "{\"id\":\"c1\",\"status\":\"x\"}",
       [](const std::any& r) {
         auto list = std::any_cast<QZStatusParser::List<QZCommentStatus>>(r);
         ASSERT_TRUE(list);
         // A single comment object becomes a list of one, and the string in its status field
         // doesn't cost the record.
         EXPECT_EQ(list->size(), 1u);
       }},
      {"repost", &S::repostStatusesOfAnswer, 200, "[{\"id\":\"s1\",\"user\":[],\"retweeted_status\":7}]",
       [](const std::any& r) {
         auto list = std::any_cast<QZStatusParser::List<QZStatus>>(r);
         // The handle is tested first, so a null list fails the assertion instead of being
         // dereferenced for its size.
         ASSERT_TRUE(list && list->size() == 1u);
         // The type must be 1024 although user is an array and retweeted_status a number: unusable
         // nested fields leave the record and its type in place.
         EXPECT_EQ((*list)[0]->type, 1024u);
       }},
      {"timeline", &S::groupStatusesOfAnswer, 200, "{\"id\":\"s1\"}", nothing()},
      {"timeline", &S::groupStatusesOfAnswer, 404, "[{\"id\":\"s1\"}]", nothing()},
  });
  // Types the handler never passes give nothing.
  EXPECT_FALSE(S::statusesOfAnswerType(wrongTypesTestAnswer(200, "[{\"id\":\"s1\"}]"), 2048).has_value());
}

}  // namespace
}  // namespace mbsocial
