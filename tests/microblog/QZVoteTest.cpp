// Votes and their options.
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZVote.h"
#include "dazarur_common/Classes/Model/V2/QZVoteParser.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "support/PlatformTest.h"

using platform::Value;

namespace {
std::shared_ptr<QZVoteParser> voteTestParser() { return QZBaseParser::parserWithClass<QZVoteParser>(); }
using VoteTestTexts = std::vector<std::string>;
}  // namespace

class QZVoteTest : public PlatformTest {
 protected:
  void TearDown() override {
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
    PlatformTest::TearDown();
  }
};

TEST_F(QZVoteTest, ParsedVote) {
  auto v = voteTestParser()->parse(Value::parse(R"({"id":"v1","name":"Lunch?","creater":{"id":"u1","name":"li"},
      "maxVoteItemCount":2,"participantCount":"7","createTime":1400000000123,"deadline":1400000100000,
      "end":false,"initStatusId":"s1","items":[{"id":"o1","name":"A","count":1},null,3,{"id":"o2","count":"3"}],
      "myVote":[{"id":"o1"},{"name":"no id"}]})"));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->voteId, "v1");
  ASSERT_TRUE(v->author);
  EXPECT_EQ(v->author->userId, "u1");
  EXPECT_TRUE(v->isMultipleSelections());
  EXPECT_EQ(v->participantCount, 7);
  EXPECT_DOUBLE_EQ(v->createdTime, 1400000000.123);
  EXPECT_DOUBLE_EQ(v->closedTime, 1400000100.0);
  EXPECT_FALSE(v->isEnded);
  EXPECT_EQ(v->state, 0u);
  ASSERT_TRUE(v->voteOptions);
  ASSERT_EQ(v->voteOptions->size(), 3u);
  EXPECT_FALSE(v->voteOptions->at(1)->optionId);
  EXPECT_EQ(v->selectedOptionIDs, (VoteTestTexts{"o1"}));
  EXPECT_TRUE(v->votedVote());
  EXPECT_FALSE(v->isOpen());

  auto missingEnd = voteTestParser()->parse(Value{{"id", "v2"}, {"myVote", Value::array()}, {"maxVoteItemCount", 1}});
  EXPECT_TRUE(missingEnd->isEnded);
  EXPECT_FALSE(missingEnd->isOpen());
  EXPECT_FALSE(missingEnd->isMultipleSelections());
  ASSERT_TRUE(missingEnd->selectedOptionIDs);
  EXPECT_TRUE(missingEnd->selectedOptionIDs->empty());
  EXPECT_FALSE(missingEnd->votedVote());
  EXPECT_FALSE(voteTestParser()->parse(Value{{"id", "v3"}})->selectedOptionIDs);
  EXPECT_FALSE(voteTestParser()->parse(Value::object()));
  EXPECT_FALSE(voteTestParser()->parseAsVoteOptions(Value::array()));
}

TEST_F(QZVoteTest, SeparatorRoundTrip) {
  auto joined = QZVote::selectedOptionIDsAsString(VoteTestTexts{"a", "b"});
  EXPECT_EQ(joined, "a__qzv__b");
  EXPECT_EQ(QZVote::selectedOptionIDsStringAsArray(joined), (VoteTestTexts{"a", "b"}));
  EXPECT_EQ(QZVote::selectedOptionIDsAsString(VoteTestTexts{}), "");
  EXPECT_FALSE(QZVote::selectedOptionIDsAsString(std::nullopt));
  EXPECT_EQ(QZVote::selectedOptionIDsStringAsArray(std::string()), (VoteTestTexts{""}));
  EXPECT_FALSE(QZVote::voteOptionIDsAsArray(std::nullopt));

  auto options = std::make_shared<QZVote::Options>();
  for (std::optional<std::string> id : {std::optional<std::string>("o1"), std::optional<std::string>(),
                                        std::optional<std::string>("o2")}) {
    auto o = QZVoteOption::init();
    o->optionId = id;
    options->push_back(o);
  }
  EXPECT_EQ(QZVote::voteOptionIDsAsString(options), "o1__qzv__o2");
  EXPECT_FALSE(QZVote::voteOptionIDsAsString(std::make_shared<QZVote::Options>()));
}

TEST_F(QZVoteTest, PercentAndParticipation) {
  auto v = QZVote::init();
  auto a = QZVoteOption::init(), b = QZVoteOption::init();
  a->count = 1;
  b->count = 3;
  v->voteOptions = std::make_shared<QZVote::Options>(QZVote::Options{a, b});
  EXPECT_FLOAT_EQ(a->percent(), 0);
  a->vote = v;
  EXPECT_FLOAT_EQ(a->percent(), 0.25f);
  a->count = b->count = 0;
  EXPECT_FLOAT_EQ(a->percent(), 0);

  QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("me"));
  EXPECT_FALSE(v->isCurUserParticipant());
  v->author = QZUser::init();
  v->author->userId = "me";
  EXPECT_TRUE(v->isCurUserParticipant());
  v->author->userId = "other";
  EXPECT_FALSE(v->isCurUserParticipant());
  v->selectedOptionIDs = VoteTestTexts{"o1"};
  EXPECT_TRUE(v->isCurUserParticipant());
  v->state = 2;
  EXPECT_TRUE(v->isClosed());
  v->state = 3;
  EXPECT_TRUE(v->isDeleted());
}
