// How the four handlers read unusual and wrongly typed answers: through
// the fake for the edges that matter to callers, and each reader on its
// own with a table of JSON values of every type.
#include "StatusesFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusCounts.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"
#include "dazarur_common/Classes/Services/Model/QZServiceFriendshipsActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceStatusesActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceVoteActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZUploadActionHander.h"
#include "platform/core/Json.h"

namespace mbstatuses {
namespace {

using H = QZServiceStatusesActionHander;
using AnswersTestResultMap = H::ResultMap;
using AnswersTestCheck = std::function<void(const std::any&)>;

// An empty std::any stands for "no result". On failure the printed type name tells what the
// handler delivered instead.
AnswersTestCheck answersTestNothing() {
  return [](const std::any& r) { EXPECT_FALSE(r.has_value()) << r.type().name(); };
}
// Reads the flag through the pointer form of any_cast, which gives null for another type, so a
// wrongly typed result fails the check instead of throwing.
AnswersTestCheck answersTestFlag(bool expected) {
  return [expected](const std::any& r) {
    const bool* b = std::any_cast<bool>(&r);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*b, expected);
  };
}
// A map holding exactly these keys; "nextCursor" and "isExist" and "code"
// compared when given.
AnswersTestCheck answersTestMap(std::map<std::string, int> numbers, std::vector<std::string> lists = {}) {
  // Captured by value because the returned check outlives the arguments: it is stored in an Edge
  // row and run only once the answer is in.
  return [numbers, lists](const std::any& r) {
    const auto* m = std::any_cast<AnswersTestResultMap>(&r);
    ASSERT_NE(m, nullptr);
    // The size comparison makes the match exact. With {{"nextCursor", 0}} and {"comments"} the map
    // must hold two entries, so a stray third key fails even though both named ones are found.
    EXPECT_EQ(m->size(), numbers.size() + lists.size());
    for (const auto& [key, value] : numbers) {
      // Stops this check before at(), which would throw on an absent key.
      ASSERT_TRUE(m->count(key)) << key;
      const auto& v = m->at(key);
      // One int table serves both kinds of value: for a bool, 0 means false and anything else
      // true, as in {"isExist", 0}; otherwise the entry must be an int, as in {"nextCursor", 5}.
      // Any other type makes any_cast throw, which fails the test.
      if (const bool* b = std::any_cast<bool>(&v))
        EXPECT_EQ(*b, value != 0) << key;
      else
        EXPECT_EQ(std::any_cast<int>(v), value) << key;
    }
    // Lists are checked for presence only; neither their type nor their length is looked at here.
    for (const auto& key : lists) EXPECT_TRUE(m->count(key)) << key;
  };
}
template <class T>
AnswersTestCheck listOf(size_t size) {
  // any_cast compares the exact type, so a list of another status class fails here even if that
  // class is related to T. The pointer inside is tested as well before it is followed.
  return [size](const std::any& r) {
    const auto* l = std::any_cast<std::shared_ptr<std::vector<std::shared_ptr<T>>>>(&r);
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(*l);
    EXPECT_EQ((*l)->size(), size);
  };
}

// One row of the table: `path` is what the caller invokes, `action` the server action that
// `answer` is queued for, and `check` judges the completion's results. A null `query` means the
// row needs no properties and gets a plain query.
struct Edge {
  const char* name;
  std::string path;
  std::function<std::shared_ptr<QZQuery>()> query;
  std::string action;
  FakeServer::Response answer;
  AnswersTestCheck check;
};

class AnswersTest : public StatusesTest {};

TEST_F(AnswersTest, EdgesOfTheAnswersThroughTheServer) {
  // These helpers are functions rather than ready queries, so each row that uses one starts from a
  // new query. The id set here reappears in the action: "p01-s0" gives "statuses/show/p01-s0.json"
  // and "statuses/destroy/p01-s0.json".
  auto statusId = [] {
    auto q = QZQuery::query();
    q->setPropertyForKey("p01-s0", "statusId");
    return q;
  };
  auto commentId = [] {
    auto q = QZQuery::query();
    q->setPropertyForKey("c1", "commentId");
    return q;
  };
  // Sets the id twice, as the request value "id" and as the property "voteId"; the result action
  // then carries it as "vote/result/vote-1.json".
  auto voteId = [] {
    auto q = QZQuery::queryWithNameValue("id", "vote-1");
    q->setPropertyForKey("vote-1", "voteId");
    return q;
  };
  auto shareDraft = [] {
    auto q = QZQuery::query();
    auto d = QZDraft::initWithType(5);
    d->content = "签到";
    q->setObjectForExtensionClass(d);
    return q;
  };
  const Value status = {{"id", "s1"}, {"text", "t"}};
  // Failure has a different form for each kind of call, and callers depend on it. Timelines, user
  // lists and counters give an empty result, deletions, votes and the friendship test give false,
  // and a status that could not be read still gives isExist true, since only a body with status
  // 404 reports it deleted. An answer that arrives with a wrongly typed list is not a failure:
  // {"users": "many", "next_cursor": 3} drops the list and keeps the cursor.
  const Edge edges[] = {
      {"an empty timeline is no result", "/statuses/:publicTimeline", nullptr, "statuses/public_timeline.json",
       FakeServer::json(Value::array()), answersTestNothing()},
      {"a failed timeline is no result", "/statuses/:friendsTimeline", nullptr, "statuses/friends_timeline.json",
       FakeServer::statusOnly(500), answersTestNothing()},
      {"one object is a list of one", "/statuses/:mentions", nullptr, "statuses/mentions.json", FakeServer::json(status),
       listOf<QZMentionMeStatus>(1)},
      {"a text is no timeline", "/statuses/:hotComments", nullptr, "statuses/hotcmt.json", FakeServer::text("\"x\""),
       answersTestNothing()},
      {"comments as an array are a plain list", "/statuses/:commentsByCursor", nullptr, "statuses/comments/cursor.json",
       FakeServer::json(Value::array({status})), listOf<QZCommentStatus>(1)},
      {"comments without a cursor", "/statuses/:commentsByCursor", nullptr, "statuses/comments/cursor.json",
       FakeServer::json({{"comments", Value::array({status})}}), answersTestMap({{"nextCursor", 0}}, {"comments"})},
      {"null comments", "/statuses/:comments", nullptr, "statuses/comments.json",
       FakeServer::json({{"comments", nullptr}, {"next_cursor", 5}}), answersTestMap({{"nextCursor", 5}})},
      {"users as an array have no cursor", "/statuses/:followers", nullptr, "statuses/followers.json",
       FakeServer::json(Value::array({{{"id", "p02"}}})), answersTestMap({}, {"users"})},
      {"a cursor of -1 is left out", "/statuses/:friends", nullptr, "statuses/friends.json",
       FakeServer::json({{"users", Value::array({{{"id", "p02"}}})}, {"next_cursor", -1}}), answersTestMap({}, {"users"})},
      {"a failed user list is no result", "/statuses/:friends", nullptr, "statuses/friends.json",
       FakeServer::statusOnly(502), answersTestNothing()},
      {"users of the wrong type", "/statuses/:followers", nullptr, "statuses/followers.json",
       FakeServer::json({{"users", "many"}, {"next_cursor", 3}}), answersTestMap({{"nextCursor", 3}})},
      {"a deleted status", "/statuses/:showById", statusId, "statuses/show/p01-s0.json",
       FakeServer::json({{"status", 404}}), answersTestMap({{"isExist", 0}})},
      {"a status that could not be read", "/statuses/:showById", statusId, "statuses/show/p01-s0.json",
       FakeServer::statusOnly(500), answersTestMap({{"isExist", 1}})},
      {"a sign-in share refused", "/statuses/:sharesignin", shareDraft, "attendance/share_sign.json",
       FakeServer::json({{"success", false}}), answersTestNothing()},
      {"a comment deletion without a result", "/statuses/:commentDestory", commentId,
       "statuses/comments/destory/c1.json", FakeServer::json(Value::object()), answersTestFlag(false)},
      {"a failed comment deletion", "/statuses/:commentDestory", commentId, "statuses/comments/destory/c1.json",
       FakeServer::statusOnly(500), answersTestFlag(false)},
      {"a failed status deletion", "/statuses/:destoryById", statusId, "statuses/destroy/p01-s0.json",
       FakeServer::statusOnly(403), answersTestFlag(false)},
      {"failed unread counters", "/statuses/:unread", nullptr, "statuses/v4/unread.json", FakeServer::statusOnly(500),
       answersTestNothing()},
      {"unread counters of the wrong shape", "/statuses/:unread", nullptr, "statuses/v4/unread.json",
       FakeServer::json(Value::array({1, 2})), answersTestNothing()},
      {"counts of the wrong shape", "/statuses/:counts", nullptr, "statuses/counts.json",
       FakeServer::json({{"id", "s1"}}), answersTestNothing()},
      {"a vote answered with an error body still counts", "/vote/:vote", voteId, "vote/vote.json",
       FakeServer::json({{"error", "已投票"}}), answersTestFlag(true)},
      {"a failed vote", "/vote/:share", voteId, "vote/share.json", FakeServer::statusOnly(500), answersTestFlag(false)},
      {"an empty vote result holds only the code", "/vote/:resultById", voteId, "vote/result/vote-1.json",
       FakeServer::json(Value::object()), answersTestMap({{"code", 0}})},
      {"a vote result without JSON", "/vote/:resultById", voteId, "vote/result/vote-1.json", FakeServer::text("oops"),
       answersTestNothing()},
      {"no latest votes", "/vote/:voteLatest", nullptr, "vote/last.json", FakeServer::json(Value::array()),
       listOf<QZVote>(0)},
      {"latest votes of mixed types", "/vote/:voteLatest", nullptr, "vote/last.json",
       FakeServer::json(Value::array({1, "x", Value::object(), {{"id", "v9"}}})), listOf<QZVote>(1)},
      {"failed latest votes", "/vote/:voteLatest", nullptr, "vote/last.json", FakeServer::statusOnly(500), answersTestNothing()},
      {"an upload without an id", "/upload/:multipleDoc", nullptr, "multipart/upload.json",
       FakeServer::json({{"result", nullptr}}), answersTestNothing()},
      {"a numeric file id", "/upload/:multipleDoc", nullptr, "multipart/upload.json", FakeServer::json({{"result", 77}}),
       [](const std::any& r) { EXPECT_EQ(std::any_cast<std::string>(r), "77"); }},
      {"a failed follow", "/friendships/:create", nullptr, "friendships/create.json", FakeServer::statusOnly(500),
       answersTestNothing()},
      {"a follow answered with an array", "/friendships/:destroy", nullptr, "friendships/destroy.json",
       FakeServer::json(Value::array({1})), answersTestNothing()},
      {"a failed friendship test is NO", "/friendships/:exists", nullptr, "friendships/exists.json",
       FakeServer::statusOnly(500), answersTestFlag(false)},
      {"a friendship of the wrong type", "/friendships/:exists", nullptr, "friendships/exists.json",
       FakeServer::json({{"friends", Value::array()}}), answersTestFlag(false)},
  };
  // All rows run in one fixture against the same fake, so each one has to use up the answer it
  // queued or the next row for that action would get it.
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.name);
    // Queued before the call, because invokeAndWait returns only after the exchange is over.
    answerNext(e.action, e.answer);
    auto c = invokeAndWait(e.path, e.query ? e.query() : QZQuery::query());
    // Without a completion there are no results to judge, so this ends the whole test and the
    // later rows do not run. A failed ASSERT inside `check` leaves only that check, and the loop
    // goes on.
    ASSERT_TRUE(c->called);
    // The completion has to come exactly once, on failure as well; a second call could make a
    // caller handle one answer twice.
    EXPECT_EQ(c->calls, 1);
    e.check(c->results);
  }
}

// Every reader, given JSON of every type, gives its defaults.
TEST(AnswerReadersTest, WrongTypesGiveTheDefaults) {
  // Bare values of each JSON type come first, with 1e300 far outside the range of int. After them
  // come objects whose known keys hold wrong types, then lists that mix null, numbers, text and
  // half-usable entries.
  const char* const inputs[] = {
      "null", "true", "0", "-1", "404", "1e300", "\"text\"", "[]", "[null]", "[1,\"a\",true,[],{}]", "{}",
      R"({"statuses":"x","users":7,"comments":{"a":1},"next_cursor":"abc","status":"404","result":[],"success":"no",
          "friends":{},"code":"x","id":[],"text":{},"user":"u","pictures":"p","retweeted_status":[1]})",
      R"({"statuses":[null,1,"s",[]],"users":[null,{}],"comments":[[],{"id":1}],"next_cursor":null})",
      R"([{"id":{},"text":[],"user":[],"created_at":5,"pictures":{"x":1},"status":"404"}])",
  };
  for (const char* text : inputs) {
    SCOPED_TRACE(text);
    auto json = platform::json::parse(text);
    // The text "null" parses to a JSON null, which is still a value, so the optional is set.
    // Having no JSON at all is another case, tried after the loop.
    ASSERT_TRUE(json);
    // Only asks that each call returns without throwing. The results are dropped because they
    // differ by input and by type, and 7 is a type the reader does not know.
    for (unsigned type : {0u, 1u, 2u, 3u, 4u, 10u, 11u, 30u, 1024u, 7u}) (void)H::statusesOfJSON(json, type);
    auto comments = H::commentStatusesOfJSON(json);
    // Only an object or an array can hold comments. For those two the result depends on the
    // content, so nothing is asserted about it.
    if (!json->is_object() && !json->is_array()) {
      EXPECT_FALSE(comments.has_value());
    }
    // A user timeline or user list is always a map.
    for (const auto& page : {H::userTimelineOfJSON(json), H::usersOfJSON(json)}) {
      const auto* m = std::any_cast<AnswersTestResultMap>(&page);
      ASSERT_NE(m, nullptr);
      // A cursor can come only from an object's "next_cursor"; an array or a bare value must leave
      // the key out rather than report 0.
      if (!json->is_object()) {
        EXPECT_FALSE(m->count("nextCursor"));
      }
    }
    (void)H::statusCountsOfJSON(json);
    // The cast by value throws if the reader gives anything but a map, so this line also proves
    // the type for each input.
    const auto single = std::any_cast<AnswersTestResultMap>(H::singleStatusOfJSON(json));
    EXPECT_TRUE(single.count("isExist"));
    // None of the inputs reports a successful deletion, and the bare `true` among them must not be
    // mistaken for one.
    EXPECT_EQ(std::any_cast<bool>(H::commentDestroyedOfJSON(json)), false);
    EXPECT_FALSE(H::shareSignInOfJSON(json).has_value());
    const auto unread = H::unreadOfJSON(json);
    // For an object the counters may be read with defaults, so only the other JSON types must give
    // an empty result.
    if (!json->is_object()) {
      EXPECT_FALSE(unread.has_value());
    }
    const auto votes = QZServiceVoteActionHander::latestVotesOfJSON(json);
    // The list pointer must be set even when no vote could be read, so that a caller can loop over
    // it without a null test.
    EXPECT_TRUE(std::any_cast<std::shared_ptr<QZServiceVoteActionHander::Votes>>(votes));
    const auto result = QZServiceVoteActionHander::voteResultOfJSON(json);
    // Any JSON, even a bare number, gives a map with "code". Only the absence of JSON gives no
    // result, as checked below.
    EXPECT_TRUE(std::any_cast<AnswersTestResultMap>(result).count("code"));
    const auto fileId = QZUploadActionHander::fileIdOfJSON(json);
    // A file id may come only from an object. The condition leaves objects free to give one or
    // not.
    EXPECT_FALSE(fileId.has_value() && !json->is_object());
    EXPECT_FALSE(QZServiceFriendshipsActionHander::friendsOfJSON(json));
    if (!json->is_object()) {
      EXPECT_FALSE(QZServiceFriendshipsActionHander::_parseAsUser(json));
    }
  }
  // No JSON at all.
  EXPECT_FALSE(H::statusesOfJSON(std::nullopt, 1).has_value());
  EXPECT_FALSE(H::commentStatusesOfJSON(std::nullopt).has_value());
  // Stays a map even without JSON, but an empty one: no list and no cursor.
  EXPECT_TRUE(std::any_cast<AnswersTestResultMap>(H::userTimelineOfJSON(std::nullopt)).empty());
  EXPECT_FALSE(H::statusCountsOfJSON(std::nullopt).has_value());
  // No JSON means that nothing is known about the status, so it counts as existing. This is why
  // the failed "showById" row above expects isExist 1.
  EXPECT_TRUE(std::any_cast<bool>(std::any_cast<AnswersTestResultMap>(H::singleStatusOfJSON(std::nullopt)).at("isExist")));
  EXPECT_FALSE(QZServiceVoteActionHander::voteResultOfJSON(std::nullopt).has_value());
  // An empty list and not an empty any, unlike the vote result just above.
  EXPECT_TRUE(std::any_cast<std::shared_ptr<QZServiceVoteActionHander::Votes>>(
                  QZServiceVoteActionHander::latestVotesOfJSON(std::nullopt))
                  ->empty());
  EXPECT_FALSE(QZUploadActionHander::fileIdOfJSON(std::nullopt).has_value());
}

// The same readable timeline is given with three types. That 1024 yields a result shows the JSON
// is sound, so the empty results for 7 and 2048 come from the type alone.
TEST(AnswerReadersTest, ATimelineTypeTheReaderDoesNotKnowGivesNothing) {
  auto json = platform::json::parse(R"([{"id":"s1","text":"t"}])");
  EXPECT_FALSE(H::statusesOfJSON(json, 7).has_value());
  EXPECT_FALSE(H::statusesOfJSON(json, 2048).has_value());
  EXPECT_TRUE(H::statusesOfJSON(json, 1024).has_value());
}

TEST(AnswerReadersTest, AUserTimelineKeepsItsCursorUnlessItIsMinusOne) {
  // A `statuses` of 0 means that the key must be absent, not that the list is empty; a `cursor` of
  // nullopt likewise means no "nextCursor" key.
  struct Case {
    const char* json;
    size_t statuses;
    std::optional<int> cursor;
  };
  // An object without "next_cursor" reports 0, while an explicit -1 removes the key and an array
  // has none to report. In the last row the null list is dropped but its cursor 40 stays.
  const Case cases[] = {{R"([{"id":"s1"}])", 1, std::nullopt},
                        {R"({"statuses":[{"id":"s1"},{"id":"s2"}],"next_cursor":-1})", 2, std::nullopt},
                        {R"({"statuses":[{"id":"s1"}]})", 1, 0},
                        {R"({"statuses":null,"next_cursor":40})", 0, 40}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.json);
    auto m = std::any_cast<AnswersTestResultMap>(H::userTimelineOfJSON(platform::json::parse(k.json)));
    if (k.statuses) {
      auto list = std::any_cast<QZStatusParser::List<QZStatus>>(m.at("statuses"));
      EXPECT_EQ(list->size(), k.statuses);
      // Statuses of a user timeline carry type 0; the first one stands for the list.
      EXPECT_EQ(list->front()->type, 0u);
    } else {
      EXPECT_FALSE(m.count("statuses"));
    }
    if (k.cursor) {
      EXPECT_EQ(std::any_cast<int>(m.at("nextCursor")), *k.cursor);
    } else {
      EXPECT_FALSE(m.count("nextCursor"));
    }
  }
}

}  // namespace
}  // namespace mbstatuses
