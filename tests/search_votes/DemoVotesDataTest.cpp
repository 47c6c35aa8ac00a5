// The demo data set's votes and topics: wrong types and broken references
// are refused at their place.
#include "demo_backend/DemoDataSet.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using platform::Value;

TEST(DemoVotesData, WrongTypesAndBrokenReferencesAreRefusedAtTheirPlace) {
  const Value valid = Value{
      {"company", {{"eid", "1"}, {"name", "演示公司"}}},
      {"orgs", Value::array({Value{{"id", "o1"}, {"name", "总部"}, {"parentId", ""}}})},
      {"persons", Value::array({Value{{"id", "p1"}, {"userName", "u1"}, {"name", "张三"}, {"token", "t1"}, {"orgId", "o1"}}})},
      {"groups", Value::array()},
      {"microblog",
       {{"votes", Value::array({Value{{"id", "v1"}, {"name", "投票"}, {"createrId", "p1"}, {"maxVoteItemCount", 1},
                                      {"items", Value::array({Value{{"id", "v1-a"}, {"name", "甲"}, {"count", 0}}})}}})},
        {"topics", Value::array({Value{{"id", "tp1"}, {"name", "话题"}}})}}}};
  const auto ok = demo::readDataSet(*platform::json::write(valid));
  ASSERT_TRUE(ok.dataSet) << ok.error;
  struct Case {
    const char* pointer;
    Value value;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"/microblog/votes", Value::object(), "microblog.votes: not an array"},
      {"/microblog/votes/0/createrId", "p9", "microblog.votes[0].createrId: names nobody"},
      {"/microblog/votes/0/name", "", "microblog.votes[0].name: is empty"},
      {"/microblog/votes/0/items/0/count", "3", "microblog.votes[0].items[0].count: not a whole number"},
      {"/microblog/votes/0/items/0/count", -1, "microblog.votes[0].items[0].count: out of range"},
      {"/microblog/votes/0/items", Value::array({1}), "microblog.votes[0].items[0]: not an object"},
      {"/microblog/topics/0/name", 5, "microblog.topics[0].name: not a text"},
  };
  for (const auto& c : cases) {
    Value broken = valid;
    broken[Value::json_pointer(c.pointer)] = c.value;
    auto reading = demo::readDataSet(*platform::json::write(broken));
    EXPECT_FALSE(reading.dataSet) << c.pointer;
    EXPECT_EQ(reading.error, c.error) << c.pointer;
  }
}

// Each vote status of the shipped company names the vote its text speaks of,
// and every kind of vote (open, ended, multiple choice, the user's own,
// withdrawn) is reachable from some status.
TEST(DemoVotesData, EachVoteStatusNamesItsOwnVoteAndEveryVoteHasOne) {
  std::ifstream in(DEMO_DATA_SET_PATH);
  std::stringstream text;
  text << in.rdbuf();
  const auto reading = demo::readDataSet(text.str());
  ASSERT_TRUE(reading.dataSet) << reading.error;
  const Value& microblog = (*reading.dataSet)["microblog"];
  std::map<std::string, std::string> voteOfStatus, nameOfVote;
  for (const Value& v : microblog["votes"]) nameOfVote[v.value("id", "")] = v.value("name", "");
  for (const Value& s : microblog["statuses"])
    if (s.contains("msgExtra") && s["msgExtra"].value("type", "") == "vote")
      voteOfStatus[s.value("id", "")] = s["msgExtra"].value("refId", "");
  const std::map<std::string, std::string> expected = {
      {"m004", "vote-2"},  // 周五团建去哪里？ -> 周五团建活动 (ended, multiple choice)
      {"c010", "vote-1"},  // 年会地点定了吗？ -> 年会地点投票
      {"m025", "vote-4"},  // the demo user's own
      {"c012", "vote-3"},  // open, multiple choice
      {"c013", "vote-5"},  // withdrawn on the server
  };
  EXPECT_EQ(voteOfStatus, expected);
  for (const auto& [id, name] : nameOfVote) {
    bool referenced = false;
    for (const auto& [status, vote] : voteOfStatus) referenced = referenced || vote == id;
    EXPECT_TRUE(referenced) << id << " " << name;
  }
}

}  // namespace
