/*
 * Reads likes from JSON, alone and in lists, and checks how missing or mistyped fields are
 * treated. The list call filters its entries before making likes, while the single call takes what
 * it is given.
 */
#include "dazarur_common/Classes/Model/V2/QZLike.h"
#include "dazarur_common/Classes/Model/V2/QZLikeParser.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"

#include <gtest/gtest.h>

using platform::Value;

TEST(QZLikeParser, LikesAndTheirUsers) {
  auto parser = QZBaseParser::parserWithClass<QZLikeParser>();
  // Each request makes a new parser, so the two pointers differ.
  EXPECT_NE(parser, QZBaseParser::parserWithClass<QZLikeParser>());
  EXPECT_FALSE(parser->parserLikes(Value::array()));
  auto likes = parser->parserLikes(Value::parse(R"([{}, null, {"id":"l1","refId":"s1","refType":"status",
      "networkId":"n","userId":"u1","time":"Tue Nov 14 10:13:20 +0800 2023","user":{"id":"u1","name":"li"}},
      {"id":"l2","user":null,"time":"2023-11-14"}])"));
  ASSERT_TRUE(likes);
  // The empty map and the null are skipped, leaving two likes of four entries.
  ASSERT_EQ(likes->size(), 2u);
  const auto& l1 = *likes->at(0);
  EXPECT_EQ(l1.likeId, "l1");
  EXPECT_EQ(l1.refType, "status");
  ASSERT_TRUE(l1.time);
  EXPECT_DOUBLE_EQ(l1.time->timeIntervalSince1970(), 1699928000);
  ASSERT_TRUE(l1.user);
  EXPECT_EQ(l1.user->jobTitle, "");  // the full form
  EXPECT_FALSE(likes->at(1)->user);
  // A date without time and zone does not match the expected form and gives no time.
  EXPECT_FALSE(likes->at(1)->time);
  EXPECT_EQ(likes->at(1)->likeId, "l2");
}

TEST(QZLikeParser, WrongKindsGiveDefaults) {
  auto parser = QZBaseParser::parserWithClass<QZLikeParser>();
  auto like = parser->parserLike(Value::parse(R"({"id":1,"refId":[],"time":5,"user":"u","userId":{}})"));
  ASSERT_TRUE(like);
  EXPECT_FALSE(like->likeId);
  EXPECT_FALSE(like->refId);
  EXPECT_FALSE(like->time);
  EXPECT_FALSE(like->user);
  EXPECT_FALSE(like->userId);
  // A list given to parserLike() still makes a like, though parserLikes() skips such an entry.
  EXPECT_TRUE(parser->parserLike(Value::parse("[1]")));
  auto skipped = parser->parserLikes(Value::parse(R"([[], "x", 3])"));
  ASSERT_TRUE(skipped);
  // A list whose entries are all skipped gives an empty result; a list empty from the start gives
  // null.
  EXPECT_TRUE(skipped->empty());
  EXPECT_FALSE(parser->parserLikes(Value::parse(R"({"id":"l"})")));

  QZTopic topic;
  EXPECT_FALSE(topic.isHot || topic.isNew || topic.name || topic.latestStatus);
}
