// Every service of the statuses, vote, upload and friendships handlers
// against the fake: the verb, the queue, the signed community URL with its
// suffix, and the kind of result the caller receives.
#include "StatusesFixture.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestDispatcher.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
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

#include "platform/ui/Image.h"

#include <functional>

namespace mbstatuses {
namespace {

using ResultMap = QZServiceStatusesActionHander::ResultMap;
// List<T> is a handle that may be null, not the vector itself, so checks test the handle before
// they read the records.
template <class T>
using List = QZStatusParser::List<T>;

// A list result of records of exactly that class, each of the timeline type.
template <class T>
std::function<void(const std::any&)> actionTablesTestListOf(int type = -1) {
  return [type](const std::any& r) {
    // any_cast matches the stored type exactly and doesn't convert to a base class. A list of
    // QZMentionMeStatus therefore fails a check for List<QZStatus>, which lets a row pin down the
    // record class.
    const auto* list = std::any_cast<List<T>>(&r);
    ASSERT_NE(list, nullptr) << "not a list of the record class";
    ASSERT_TRUE(*list);
    ASSERT_FALSE((*list)->empty());
    for (const auto& s : **list) {
      ASSERT_TRUE(s);
      // A record class outside the QZStatus family need not have a type member. The branch is
      // dropped at compile time for such a class, so the same check still builds.
      if constexpr (std::is_base_of_v<QZStatus, T>) {
        // The default of -1 means the type isn't checked, while 0 is a real expectation, used by
        // search and forwards. The test must come before the cast, because -1 as a 32-bit unsigned
        // would be 4294967295 and match no timeline.
        if (type >= 0) {
          EXPECT_EQ(s->type, static_cast<unsigned>(type));
        }
      }
    }
  };
}

// Checks the kind of a result, and its value if more is given. T must be named exactly as stored:
// a std::string result is not found as const char*, nor a shared_ptr as the object it points to.
template <class T>
std::function<void(const std::any&)> is(std::function<void(const T&)> more = nullptr) {
  return [more](const std::any& r) {
    const auto* v = std::any_cast<T>(&r);
    ASSERT_NE(v, nullptr) << "result of another kind";
    if (more) more(*v);
  };
}

// A map result with exactly these keys.
std::function<void(const std::any&)> mapWith(std::vector<std::string> keys) {
  // Rows may list keys in any order because they are sorted here. The keys read from the map are
  // not sorted, so the comparison relies on the map iterating in ascending order.
  std::sort(keys.begin(), keys.end());
  return is<ResultMap>([keys](const ResultMap& m) {
    std::vector<std::string> got;
    for (const auto& [k, v] : m) got.push_back(k);
    EXPECT_EQ(got, keys);
  });
}

// The draft travels as an attached object, not as request parameters, so the query itself holds no
// content or status id.
std::shared_ptr<QZQuery> withDraft(const std::shared_ptr<QZDraft>& draft) {
  auto q = QZQuery::query();
  q->setObjectForExtensionClass(draft);
  return q;
}

// fill is called without a test, so it must not be empty. The rows below use type 1 for update, 2
// for repost, 3 for comment and 5 for sharesignin.
std::shared_ptr<QZDraft> draftOf(unsigned type, std::function<void(QZDraft&)> fill) {
  auto d = QZDraft::initWithType(type);
  fill(*d);
  return d;
}

// One service call and what must come of it. An empty verb marks a service that stays silent;
// suffix and check are then not looked at.
struct ActionTablesTestCase {
  std::string path;                    // the action path invoked
  std::function<std::shared_ptr<QZQuery>()> query;
  std::string verb;                    // "" for a service that does nothing
  std::string suffix;                  // under the community URL
  std::function<void(const std::any&)> check;
};

class ActionTablesTest : public StatusesTest {
 protected:
  // Runs the rows in order against one server, so what one row changes is there for the next. An
  // ASSERT that fails in this function ends the run and leaves the remaining rows untried, while
  // one inside k.check leaves just that check.
  void run(const std::vector<ActionTablesTestCase>& cases) {
    for (const ActionTablesTestCase& k : cases) {
      SCOPED_TRACE(k.path);
      // Lets the count below speak for this row alone. /friendships/:exists is called twice with
      // the same suffix, and without clearing the second call would find two requests instead of
      // one.
      microblog_->server().clearRequests();
      // The query is built when its row runs, not when the table is, so each row gets a fresh
      // object. A row without a builder sends an empty query.
      auto query = k.query ? k.query() : QZQuery::query();
      if (k.verb.empty()) {
        auto c = invoke(k.path, query);
        // There is no event to wait for when nothing should happen, so the loop runs for a fixed
        // time before the completion and the server are looked at.
        runFor(0.05);
        EXPECT_FALSE(c->called);
        EXPECT_EQ(microblog_->server().requestCount(), 0u);
        continue;
      }
      auto c = invokeAndWait(k.path, query);
      // Later lines read the response and results of the completion, so a call that never came
      // back has to stop here.
      ASSERT_TRUE(c->called);
      EXPECT_EQ(c->calls, 1);
      ASSERT_TRUE(c->response);
      EXPECT_TRUE(c->response->isValidResponse()) << c->response->responseAsString();
      auto sent = requestsTo(k.suffix);
      // Exactly one request is required, which catches a repeated send as well as a missing one,
      // and makes sent[0] valid below.
      ASSERT_EQ(sent.size(), 1u) << "no request to " << k.suffix;
      EXPECT_EQ(sent[0].method, k.verb);
      // Mask 3: signed with the user's token, under the community's domain.
      EXPECT_NE(sent[0].header("Authorization").find("oauth_token=\"mb-token-p01"), std::string::npos);
      if (k.check) k.check(c->results);
    }
  }
};

TEST_F(ActionTablesTest, StatusesServices) {
  // Returns a builder, not a query. It keeps the two pointers, which is fine for string literals.
  // A property is set apart from the request parameters: statusId p01-s0 turns up inside the path,
  // as statuses/show/p01-s0.json.
  auto property = [](const char* key, const char* value) {
    return [key, value] {
      auto q = QZQuery::query();
      q->setPropertyForKey(value, key);
      return q;
    };
  };
  // The pairs are copied into the builder, because the temporary list in the table row is gone by
  // the time run calls it.
  auto params = [](std::vector<std::pair<std::string, std::string>> pairs) {
    return [pairs] {
      auto q = QZQuery::query();
      for (const auto& [k, v] : pairs) q->setParameterStringValue(k, v);
      return q;
    };
  };
  // The number given to a list check is the type its statuses must carry: 1 to 4 for the first
  // four timelines, 0 for search and forwards. The destroy row names p01-s1, an id no other row
  // uses, so the rows that read or answer p01-s0 and p02-s0 don't depend on it.
  const std::vector<ActionTablesTestCase> cases = {
      {"/statuses/:publicTimeline", nullptr, "GET", "statuses/public_timeline.json", actionTablesTestListOf<QZStatus>(1)},
      {"/statuses/:friendsTimeline", nullptr, "GET", "statuses/friends_timeline.json", actionTablesTestListOf<QZStatus>(2)},
      {"/statuses/:hotComments", nullptr, "GET", "statuses/hotcmt.json", actionTablesTestListOf<QZStatus>(3)},
      {"/statuses/:bulletins", nullptr, "GET", "statuses/notice_timeline.json", actionTablesTestListOf<QZStatus>(4)},
      {"/statuses/:search", params({{"q", "动态"}, {"page", "1"}, {"count", "5"}}), "GET", "statuses/search.json",
       actionTablesTestListOf<QZStatus>(0)},
      {"/statuses/:forwards", params({{"id", "p01-s0"}}), "GET", "statuses/forwards/p01-s0.json", actionTablesTestListOf<QZStatus>(0)},
      {"/statuses/:mentions", nullptr, "GET", "statuses/mentions.json", actionTablesTestListOf<QZMentionMeStatus>()},
      {"/statuses/:commentsToMe", nullptr, "GET", "statuses/comments_to_me.json", actionTablesTestListOf<QZCommentMeStatus>()},
      {"/statuses/:comments", params({{"id", "p01-s0"}}), "GET", "statuses/comments.json", actionTablesTestListOf<QZCommentStatus>()},
      {"/statuses/:commentsByCursor", params({{"id", "p01-s0"}, {"cursor", "0"}, {"count", "1"}}), "GET",
       "statuses/comments/cursor.json", mapWith({"comments", "nextCursor"})},
      {"/statuses/:counts", params({{"ids", "p01-s0,p02-s0"}}), "GET", "statuses/counts.json", actionTablesTestListOf<QZStatusCounts>()},
      {"/statuses/:followers", params({{"user_id", "p02"}}), "GET", "statuses/followers.json",
       mapWith({"nextCursor", "users"})},
      {"/statuses/:friends", params({{"user_id", "p01"}}), "GET", "statuses/friends.json",
       mapWith({"nextCursor", "users"})},
      {"/statuses/:showById", property("statusId", "p01-s0"), "GET", "statuses/show/p01-s0.json",
       mapWith({"isExist", "status"})},
      {"/statuses/:unread", params({{"includ_group", "1"}, {"include_dm", "1"}}), "GET", "statuses/v4/unread.json",
       is<std::shared_ptr<QZUnread>>([](const auto& u) { EXPECT_TRUE(u && u->mentions > 0); })},
      {"/statuses/:userTimeline", params({{"user_id", "p02"}, {"count", "3"}}), "GET", "statuses/user_timeline.json",
       mapWith({"statuses"})},
      {"/statuses/:userTimelineByCursor", params({{"user_id", "p02"}, {"cursor", "0"}, {"count", "3"}}), "GET",
       "statuses/user_timeline/cursor.json", mapWith({"nextCursor", "statuses"})},
      {"/statuses/:update",
       [] { return withDraft(draftOf(1, [](QZDraft& d) { d.content = "新的动态"; })); }, "POST",
       "statuses/update.json", actionTablesTestListOf<QZStatus>(1)},
      {"/statuses/:repost",
       [] {
         // The draft type and the type of the resulting status are separate numbers: a draft of
         // type 2 goes out, and the status that comes back must be of type 1024.
         return withDraft(draftOf(2, [](QZDraft& d) {
           d.content = "转发";
           d.forwardedStatusId = "p02-s0";
         }));
       },
       "POST", "statuses/repost.json", actionTablesTestListOf<QZStatus>(1024)},
      {"/statuses/:comment",
       [] {
         // The status being answered is named through commentForStatusId, where a repost uses
         // forwardedStatusId. The result is a list of QZCommentStatus, not of plain statuses.
         return withDraft(draftOf(3, [](QZDraft& d) {
           d.content = "评论";
           d.commentForStatusId = "p02-s0";
         }));
       },
       "POST", "statuses/comment.json", actionTablesTestListOf<QZCommentStatus>()},
      {"/statuses/:sharesignin",
       [] { return withDraft(draftOf(5, [](QZDraft& d) { d.content = "签到"; })); }, "POST",
       "attendance/share_sign.json", is<bool>([](bool v) { EXPECT_TRUE(v); })},
      {"/statuses/:commentDestory", property("commentId", "seed-c1"), "POST", "statuses/comments/destory/seed-c1.json",
       is<bool>([](bool v) { EXPECT_FALSE(v); })},  // someone else's comment
      {"/statuses/:destoryById", property("statusId", "p01-s1"), "POST", "statuses/destroy/p01-s1.json",
       is<bool>([](bool v) { EXPECT_TRUE(v); })},
  };
  run(cases);
  // These services accept a call but send no request and report nothing. Their empty verb takes
  // the short branch of run, so just the path matters.
  std::vector<ActionTablesTestCase> idle;
  for (const char* name : {"commentById", "commentByMe", "commentsTimeline", "followersById", "friendsById",
                           "friendsTimelineByCursor", "reply", "resetCount", "retweetById", "timelineById"})
    idle.push_back({std::string("/statuses/:") + name, nullptr, "", "", nullptr});
  run(idle);
}

TEST_F(ActionTablesTest, VoteUploadAndFriendshipsServices) {
  const std::string file = appHome() + "/picture.jpg";
  // The upload row names this file by its path, so it has to be on disk before run starts.
  ASSERT_TRUE(platform::Data::fromString("\xFF\xD8\xFF\xE0 picture").writeToFileAtomically(file));
  // The four friendships rows that send something form a sequence on the server's state: create
  // p09, exists gives true, destroy p09, exists gives false. Reordering them, or dropping one of
  // the first three, breaks the expected answers.
  const std::vector<ActionTablesTestCase> cases = {
      {"/vote/:resultById",
       [] {
         // The vote's id goes in twice, as the parameter id and as the property voteId. The
         // expected path carries it as well, vote/result/vote-1.json.
         auto q = QZQuery::queryWithNameValue("id", "vote-1");
         q->setPropertyForKey("vote-1", "voteId");
         return q;
       },
       "GET", "vote/result/vote-1.json", mapWith({"code", "vote"})},
      {"/vote/:vote",
       [] { return QZQuery::queryWithNameValue("id", "vote-1")->setParameterStringValue("optionIds", "vote-1-a"); },
       "POST", "vote/vote.json", is<bool>([](bool v) { EXPECT_TRUE(v); })},
      {"/vote/:share", [] { return QZQuery::queryWithNameValue("id", "vote-1"); }, "POST", "vote/share.json",
       is<bool>([](bool v) { EXPECT_TRUE(v); })},
      {"/vote/:voteLatest", nullptr, "GET", "vote/last.json",
       is<std::shared_ptr<QZServiceVoteActionHander::Votes>>([](const auto& v) { EXPECT_EQ(v->size(), 2u); })},
      {"/upload/:multipleDoc", [file] { return QZQuery::query()->setParameterFilePath("pic", file); }, "POST",
       "multipart/upload.json", is<std::string>([](const std::string& id) { EXPECT_EQ(id, "f1"); })},
      {"/friendships/:create", [] { return QZQuery::queryWithNameValue("user_id", "p09"); }, "POST",
       "friendships/create.json", is<std::shared_ptr<QZUser>>([](const auto& u) { EXPECT_EQ(u->userId, "p09"); })},
      {"/friendships/:exists",
       [] { return QZQuery::queryWithNameValue("user_a", "p01")->setParameterStringValue("user_b", "p09"); }, "GET",
       "friendships/exists.json", is<bool>([](bool v) { EXPECT_TRUE(v); })},
      {"/friendships/:destroy", [] { return QZQuery::queryWithNameValue("user_id", "p09"); }, "POST",
       "friendships/destroy.json", is<std::shared_ptr<QZUser>>([](const auto& u) { EXPECT_EQ(u->userId, "p09"); })},
      {"/friendships/:exists",
       [] { return QZQuery::queryWithNameValue("user_a", "p01")->setParameterStringValue("user_b", "p09"); }, "GET",
       "friendships/exists.json", is<bool>([](bool v) { EXPECT_FALSE(v); })},
      {"/friendships/:createById", nullptr, "", "", nullptr},
      {"/friendships/:destroyById", nullptr, "", "", nullptr},
      {"/friendships/:show", nullptr, "", "", nullptr},
  };
  run(cases);
}

// Compares the shipped list of allowed paths with the handlers' tables by scanning its text. Each
// listed name is looked up in the table, and the equal count at the end then catches a table row
// the list doesn't have.
TEST_F(ActionTablesTest, TheTablesNameEveryAllowedService) {
  // Every service the allowed paths list for a handler is in its table.
  const std::pair<const char*, const std::vector<QZServiceRow>*> tables[] = {
      {"/statuses/", &QZServiceStatusesActionHander::actionTable()},
      {"/vote/", &QZServiceVoteActionHander::actionTable()},
      {"/upload/", &QZUploadActionHander::actionTable()},
      {"/friendships/", &QZServiceFriendshipsActionHander::actionTable()},
  };
  const std::string plist = shippedActionPaths();
  for (const auto& [path, table] : tables) {
    SCOPED_TRACE(path);
    const auto at = plist.find(std::string("<key>") + path + "</key>");
    // If the key were missing, the searches below would start from npos and find nothing, so the
    // test stops with a clear failure instead.
    ASSERT_NE(at, std::string::npos);
    // Bounds the scan to the array that follows this key; strings after it belong to other
    // entries.
    const auto end = plist.find("</array>", at);
    size_t listed = 0;
    // find returns npos when no tag is left. As the largest size_t, npos is never below end, so
    // the same comparison ends the loop there too.
    for (size_t p = plist.find("<string>", at); p < end; p = plist.find("<string>", p + 1)) {
      const auto close = plist.find("</string>", p);
      // 8 is the length of "<string>". With the tag at 100 and its closing tag at 112, the name
      // starts at 108 and is 112 - 100 - 8 = 4 characters long.
      const std::string name = plist.substr(p + 8, close - p - 8);
      ++listed;
      EXPECT_TRUE(std::any_of(table->begin(), table->end(), [&](const auto& row) { return name == row.serviceName; }))
          << name;
    }
    EXPECT_EQ(listed, table->size());
  }
}

TEST_F(ActionTablesTest, AStatusImageDownloadsTheURLWithItsImageInformationAndAnswersNothing) {
  // At 8 by 8 the picture is well inside the 100 by 100 asked for below, so it doesn't have to be
  // scaled down.
  auto image = platform::ui::Image::imageWithColorSize(platform::ui::Color::colorWithRedGreenBlueAlpha(0.2, 0.4, 0.6, 1),
                                                       {8, 8}, 1);
  plain_.serveFile("/pic.jpg", platform::ui::PNGRepresentation(image)->toString());
  const std::string url = plain_.baseURL() + "/pic.jpg";
  auto q = QZQuery::query();
  q->setPropertyForKey(url, "url");
  // The cache lookup further down uses the same 2; with a different type there, the test would be
  // asking for another entry.
  q->setPropertyForKey(2, "cacheType");
  q->setObjectForExtensionClass(QZImageSize::initWithWidthHeight(100, 100));
  q->setPropertyForKey(Value::array({"a", "b", 0}), "userInfo");
  // Plain invoke is used because this service doesn't report back, so waiting for a completion
  // would just run into its time limit.
  auto c = invoke("/statuses/:statusImage", q);
  ASSERT_TRUE(plain_.waitForRequests(1));
  // Marked as an image download of that size and cache type: the picture,
  // smaller than the size, lands in the cache as it came.
  EXPECT_TRUE(runUntil([&] { return QZCache::sharedCache()->hasImageForURLImageType(url, 2); }, 10));
  // Checked after the picture is in the cache, when the download is over, so the silence isn't
  // merely a matter of looking too early.
  EXPECT_FALSE(c->called);
  auto sent = plain_.lastRequest("/pic.jpg");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->method, "GET");
  // The address is the one given, not under the community; a host other
  // than the microblog server never sees the user's credentials.
  EXPECT_FALSE(sent->hasHeader("Authorization"));
  // Without an address nothing goes out.
  plain_.clearRequests();
  // The requests were cleared just before this, so the count of 0 speaks for this call alone and
  // not for the first download.
  auto none = invoke("/statuses/:statusImage", QZQuery::query());
  runFor(0.1);
  EXPECT_EQ(plain_.requestCount(), 0u);
  EXPECT_FALSE(none->called);
}

}  // namespace
}  // namespace mbstatuses
