// The run command's back end, end to end for the search and the votes: the
// signed-in demo user finds the "年会" statuses of the shipped company, lists
// its topics, votes on its open vote and sees the count move; the deleted
// vote answers "code" 500 and the ended one refuses the ballot.
#include "SignedBackendFixture.h"

namespace {

using platform::Value;

class DemoBackendSearchVotesTest : public demo_backend_test::SignedBackendTest {};

TEST_F(DemoBackendSearchVotesTest, SearchingTheYearEndPartyFindsItsStatusesAndTopics) {
  auto [status, found] = call("GET", "statuses/search.json", {{"q", "年会"}, {"count", "20"}});
  ASSERT_EQ(status, 200) << found;
  ASSERT_TRUE(found.is_array()) << found;
  ASSERT_FALSE(found.empty());
  for (const Value& s : found) EXPECT_NE(s.value("text", std::string()).find("年会"), std::string::npos) << s;
  EXPECT_TRUE(found[0]["user"].is_object());

  auto [topicStatus, topics] = call("GET", "trends/search.json", {{"q", "年会"}});
  ASSERT_EQ(topicStatus, 200) << topics;
  ASSERT_TRUE(topics.is_array());
  ASSERT_FALSE(topics.empty());
  for (const Value& t : topics) EXPECT_NE(t.value("name", std::string()).find("年会"), std::string::npos) << t;

  // The 20 topics of the company, 20 a page.
  auto [listStatus, list] = call("GET", "trends.json", {{"user_id", "p01"}, {"count", "20"}});
  ASSERT_EQ(listStatus, 200);
  EXPECT_EQ(list.size(), 20u);
  auto [nextStatus, next] = call("GET", "trends.json", {{"user_id", "p01"}, {"count", "20"}, {"page", "2"}});
  EXPECT_EQ(nextStatus, 200);
  EXPECT_TRUE(next.is_array() && next.empty()) << next;
}

TEST_F(DemoBackendSearchVotesTest, AVoteOnTheOpenVoteCountsAndTheOthersAnswerAsTheyAre) {
  auto [status, before] = call("GET", "vote/result/vote-1.json");
  ASSERT_EQ(status, 200) << before;
  EXPECT_EQ(before["code"], 0);
  EXPECT_TRUE(before["myVote"].empty());
  const long long firstCount = before["items"][0].value("count", 0LL);
  const long long participants = before.value("participantCount", 0LL);

  auto [voteStatus, voted] = call("POST", "vote/vote.json", {{"id", "vote-1"}, {"optionIds", "vote-1-a"}});
  ASSERT_EQ(voteStatus, 200) << voted;
  EXPECT_EQ(voted["success"], true) << voted;
  auto [afterStatus, after] = call("GET", "vote/result/vote-1.json");
  ASSERT_EQ(afterStatus, 200);
  EXPECT_EQ(after["items"][0].value("count", 0LL), firstCount + 1);
  EXPECT_EQ(after.value("participantCount", 0LL), participants + 1);
  ASSERT_EQ(after["myVote"].size(), 1u);
  EXPECT_EQ(after["myVote"][0]["id"], "vote-1-a");

  // Ended: refused without counting; deleted: "code" 500 and no ballot.
  auto [endedStatus, ended] = call("POST", "vote/vote.json", {{"id", "vote-2"}, {"optionIds", "vote-2-a"}});
  EXPECT_EQ(endedStatus, 200);
  EXPECT_EQ(ended["success"], false) << ended;
  auto [deletedStatus, deleted] = call("GET", "vote/result/vote-5.json");
  EXPECT_EQ(deletedStatus, 200);
  EXPECT_EQ(deleted["code"], 500) << deleted;
  auto [goneStatus, gone] = call("POST", "vote/vote.json", {{"id", "vote-5"}, {"optionIds", "vote-5-a"}});
  EXPECT_EQ(goneStatus, 404) << gone;
}

}  // namespace
