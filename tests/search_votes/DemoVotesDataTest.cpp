// The demo data set's votes and topics: wrong types and broken references
// are refused at their place.
#include "demo_backend/DemoDataSet.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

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

}  // namespace
