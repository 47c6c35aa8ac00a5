// The run command's back end, end to end for what a status row offers: every
// status the timelines show (the seeded home timeline, the data set's own on
// a person's page, a group's, the original a forward quotes) can be shown
// by id, forwarded, commented and kept as a favourite, and its comments list
// holds the comments its counter promises.
#include "SignedBackendFixture.h"

#include <set>

namespace {

using platform::Value;

class DemoBackendStatusActionsTest : public demo_backend_test::SignedBackendTest {
 protected:
  // The ids of a timeline page, as the client asks for it.
  std::vector<std::string> idsOf(const std::string& path, const platform::net::OAuth1::Params& params) {
    auto [status, page] = call("GET", path, params);
    EXPECT_EQ(status, 200) << path << " " << page;
    const Value& list = page.is_object() ? page["statuses"] : page;
    std::vector<std::string> ids;
    if (!list.is_array()) return ids;
    for (const Value& s : list) {
      ids.push_back(s.value("id", std::string()));
      if (s.contains("retweeted_status")) ids.push_back(s["retweeted_status"].value("id", std::string()));
    }
    return ids;
  }
};

TEST_F(DemoBackendStatusActionsTest, EveryStatusATimelineShowsTakesAForwardACommentAndAFavourite) {
  std::set<std::string> ids;
  const std::pair<std::string, platform::net::OAuth1::Params> timelines[] = {
      {"statuses/friends_timeline.json", {{"count", "20"}}},
      {"statuses/user_timeline/cursor.json", {{"user_id", "p02"}, {"count", "20"}, {"cursor", "0"}}},
      {"statuses/user_timeline/cursor.json", {{"user_id", "p01"}, {"count", "20"}, {"cursor", "0"}}},
      {"statuses/user_timeline/cursor.json", {{"user_id", "p39"}, {"count", "20"}, {"cursor", "0"}}},
      {"group/statuses/period_timeline.json", {{"group_id", "mg01"}}},
  };
  for (const auto& [path, params] : timelines)
    for (const auto& id : idsOf(path, params)) ids.insert(id);
  // The home timeline's, a person's own, a forward's quoted original.
  for (const char* id : {"p02-s0", "s035", "c011", "m002", "f900"}) EXPECT_TRUE(ids.count(id)) << id;

  std::set<std::string> kept;
  auto [keptStatus, keptBefore] = call("GET", "favorites.json");
  ASSERT_EQ(keptStatus, 200);
  for (const Value& s : keptBefore) kept.insert(s.value("id", std::string()));
  int n = 0;
  for (const auto& id : ids) {
    SCOPED_TRACE(id);
    auto [showStatus, shown] = call("GET", "statuses/show/" + id + ".json");
    EXPECT_EQ(showStatus, 200);
    EXPECT_EQ(shown.value("id", std::string()), id) << shown;
    const std::string text = "转发测试 " + std::to_string(++n);
    auto [forwardStatus, forward] = call("POST", "statuses/repost.json", {{"id", id}, {"status", text}});
    EXPECT_EQ(forwardStatus, 200) << forward;
    EXPECT_EQ(forward["retweeted_status"].value("id", std::string()), id) << forward;
    auto [commentStatus, comment] = call("POST", "statuses/comment.json", {{"id", id}, {"comment", "评论测试"}});
    EXPECT_EQ(commentStatus, 200) << comment;
    EXPECT_EQ(comment["status"].value("id", std::string()), id) << comment;
    if (kept.count(id)) continue;
    auto [favouriteStatus, favourite] = call("POST", "favorites/create.json", {{"id", id}});
    EXPECT_EQ(favouriteStatus, 200) << favourite;
    EXPECT_EQ(favourite.value("favorited", false), true) << favourite;
  }
  // Each forward is on the home timeline once.
  auto [homeStatus, home] = call("GET", "statuses/friends_timeline.json", {{"count", "200"}});
  ASSERT_EQ(homeStatus, 200);
  int forwards = 0;
  for (const Value& s : home) forwards += s.value("text", std::string()).rfind("转发测试 ", 0) == 0;
  EXPECT_EQ(forwards, n);
  auto [favouritesStatus, favourites] = call("GET", "favorites.json");
  ASSERT_EQ(favouritesStatus, 200);
  EXPECT_GE(favourites.size(), ids.size());

  // A data-set status's comments: its own four, then the new one.
  auto [commentsStatus, comments] = call("GET", "statuses/comments.json", {{"id", "s035"}, {"count", "20"}});
  ASSERT_EQ(commentsStatus, 200);
  ASSERT_EQ(comments.size(), 5u) << comments;
  EXPECT_EQ(comments[0].value("text", std::string()), "太棒了");
  EXPECT_TRUE(comments[0]["user"].is_object());
  EXPECT_EQ(comments[4].value("text", std::string()), "评论测试");
  auto [countsStatus, counts] = call("GET", "statuses/counts.json", {{"ids", "s035"}});
  ASSERT_EQ(countsStatus, 200);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].value("comments", 0), 5);

  // Unknown ids are still refused.
  for (const char* id : {"nope", "p02-s", "p99-s1", "p02-sx"}) {
    auto [status, answer] = call("POST", "statuses/repost.json", {{"id", id}, {"status", "x"}});
    EXPECT_EQ(status, 400) << id << answer;
    auto [favStatus, fav] = call("POST", "favorites/create.json", {{"id", id}});
    EXPECT_EQ(favStatus, 404) << id << fav;
  }
}

// A favourite is the person's from then on, in every answer that carries
// the status: timelines, the status itself, the favourites list, the quoted
// original of a forward; a second favourite of it is refused and keeps one.
TEST_F(DemoBackendStatusActionsTest, AFavouriteShowsInEveryAnswerUntilItIsUndone) {
  const std::string id = "s035", quoting = "m002", quoted = "f900";
  // The favourite state of the status in each answer that shows it.
  auto stateOf = [&](const std::string& statusId) {
    std::vector<bool> seen;
    auto look = [&](const Value& s) {
      if (!s.is_object()) return;
      if (s.value("id", std::string()) == statusId) seen.push_back(s.value("favorited", false));
      if (s.contains("retweeted_status")) {
        const Value& rt = s["retweeted_status"];
        if (rt.is_object() && rt.value("id", std::string()) == statusId) seen.push_back(rt.value("favorited", false));
      }
    };
    auto [shown, status] = call("GET", "statuses/show/" + statusId + ".json");
    EXPECT_EQ(shown, 200) << status;
    look(status);
    for (const auto& [path, params] : std::vector<std::pair<std::string, platform::net::OAuth1::Params>>{
             {"statuses/friends_timeline.json", {{"count", "200"}}},
             {"statuses/user_timeline/cursor.json", {{"user_id", "p01"}, {"count", "50"}, {"cursor", "0"}}},
             {"statuses/user_timeline/cursor.json", {{"user_id", "p39"}, {"count", "50"}, {"cursor", "0"}}},
             {"statuses/show/" + quoting + ".json", {}}}) {
      auto [code, page] = call("GET", path, params);
      EXPECT_EQ(code, 200) << path << page;
      const Value& list = page.is_object() && page.contains("statuses") ? page["statuses"] : page;
      if (list.is_array())
        for (const Value& s : list) look(s);
      else
        look(list);
    }
    return seen;
  };
  auto kept = [&](const std::string& statusId) {
    auto [code, list] = call("GET", "favorites.json");
    EXPECT_EQ(code, 200) << list;
    int n = 0;
    for (const Value& s : list) n += s.value("id", std::string()) == statusId;
    return n;
  };
  for (const std::string& statusId : {id, quoted}) {
    SCOPED_TRACE(statusId);
    ASSERT_EQ(kept(statusId), 0);
    const auto before = stateOf(statusId);
    ASSERT_FALSE(before.empty()) << "no answer shows the status";
    EXPECT_EQ(before, std::vector<bool>(before.size(), false));
    auto [created, status] = call("POST", "favorites/create.json", {{"id", statusId}});
    ASSERT_EQ(created, 200) << status;
    EXPECT_EQ(status.value("favorited", false), true);
    EXPECT_EQ(stateOf(statusId), std::vector<bool>(before.size(), true));
    auto [again, refusal] = call("POST", "favorites/create.json", {{"id", statusId}});
    EXPECT_EQ(again, 400) << refusal;
    EXPECT_EQ(kept(statusId), 1);
    auto [destroyed, undone] = call("POST", "favorites/destroy/" + statusId + ".json");
    ASSERT_EQ(destroyed, 200) << undone;
    EXPECT_EQ(stateOf(statusId), before);
    EXPECT_EQ(kept(statusId), 0);
  }
}

}  // namespace

// What the user posts (a new status, a forward) is on the user's own
// timeline at once, newest first and before the older ones, in both of its
// forms, and the pages after it go on where the first stopped; a
// colleague's timeline does not show it.
TEST_F(DemoBackendStatusActionsTest, TheUsersOwnPostsShowOnTheirOwnTimeline) {
  auto before = idsOf("statuses/user_timeline/cursor.json", {{"user_id", "p01"}, {"count", "200"}, {"cursor", "0"}});
  auto [createdStatus, created] = call("POST", "statuses/update.json", {{"status", "我的新动态"}});
  ASSERT_EQ(createdStatus, 200) << created;
  auto [forwardStatus, forward] = call("POST", "statuses/repost.json", {{"id", "s035"}, {"status", "我转发的"}});
  ASSERT_EQ(forwardStatus, 200) << forward;
  const std::string postId = created.value("id", std::string()), forwardId = forward.value("id", std::string());
  for (const char* path : {"statuses/user_timeline.json", "statuses/user_timeline/cursor.json"})
    for (const platform::net::OAuth1::Params& whose : {platform::net::OAuth1::Params{{"user_id", "p01"}}, {}}) {
      SCOPED_TRACE(std::string(path) + (whose.empty() ? " (no user_id)" : ""));
      auto params = whose;
      params.push_back({"count", "3"});
      params.push_back({"cursor", "0"});
      auto ids = idsOf(path, params);
      // The forward and its original, then the new status.
      ASSERT_GE(ids.size(), 3u);
      EXPECT_EQ(ids[0], forwardId);
      EXPECT_EQ(ids[1], "s035");
      EXPECT_EQ(ids[2], postId);
    }
  // The second page starts with what the first page held before the posts.
  auto [pageStatus, page] = call("GET", "statuses/user_timeline/cursor.json",
                                 {{"user_id", "p01"}, {"count", "2"}, {"cursor", "0"}});
  ASSERT_EQ(pageStatus, 200) << page;
  const int next = page.value("next_cursor", 0);
  ASSERT_EQ(next, 2) << page;
  auto rest = idsOf("statuses/user_timeline/cursor.json",
                    {{"user_id", "p01"}, {"count", "200"}, {"cursor", std::to_string(next)}});
  EXPECT_EQ(rest, before);
  for (const auto& id : idsOf("statuses/user_timeline/cursor.json", {{"user_id", "p02"}, {"count", "200"}, {"cursor", "0"}}))
    EXPECT_TRUE(id != postId && id != forwardId) << id;
}
