// What the feed watches on a status: the upload progress of a post being
// sent, and the counters its footer shows.
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::NotificationCenter;
using platform::Value;

namespace {

class QZStatusObservationTest : public PlatformTest {
 protected:
  // Sends the map as the notification's object, wrapped in a shared Value. The test below also
  // posts it in other ways, which must have no effect.
  static void postProgress(const Value& map) {
    NotificationCenter::defaultCenter().postNotification(kQZServiceStatusesProgressNotification,
                                                         std::make_shared<Value>(map));
  }
};

}  // namespace

TEST_F(QZStatusObservationTest, UploadProgressReachesThePostItNames) {
  auto& center = NotificationCenter::defaultCenter();
  // The managers observe for the life of the process from their first use.
  (void)QZManagerContext::globalManagerContext();
  // Counted after the managers exist, or their own observers would show up as a difference at the
  // end.
  const size_t before = center.observerCount();
  {
    // The statuses live only in this inner block, so that the count after it can show whether they
    // took their observers with them.
    auto parsed = QZBaseParser::parserWithClass<QZStatusParser>()->parseAsStatusType(
        Value::parse(R"({"id": "s1", "retweeted_status": {"id": "s0"}})"), 0);
    auto draft = QZDraft::initWithType(QZDraft::kNewStatus);
    auto sending = draft->sendingStatusVideoPath(std::nullopt, std::nullopt);
    const std::string draftId = std::to_string(draft->draftId());
    // The status carries the bare draft id. For a draft id of 12, progress posted for "temp_12"
    // has to reach the status with id "12".
    EXPECT_EQ(*sending->statusId, draftId);

    postProgress({{"statusId", "s1"}, {"progress", 0.5}});
    EXPECT_FLOAT_EQ(parsed->sendingProgress, 0.5f);
    // The forwarded post has its own id, s0, and doesn't share the progress of the post around it.
    EXPECT_FLOAT_EQ(parsed->forwardedStatus->sendingProgress, 0);
    EXPECT_FLOAT_EQ(sending->sendingProgress, 0);
    // The handler names a post being sent by "temp_" and its draft id.
    postProgress({{"statusId", "temp_" + draftId}, {"progress", "0.25"}, {"draft", "d"}});
    // The progress came as the text "0.25" and is converted. The extra "draft" key plays no part.
    EXPECT_FLOAT_EQ(sending->sendingProgress, 0.25f);
    EXPECT_FLOAT_EQ(parsed->sendingProgress, 0.5f);

    // Other posts, other shapes and other senders' names change nothing.
    postProgress({{"statusId", "s2"}, {"progress", 1}});
    // A number as the id and then a list as the whole object: both are ignored without failing.
    postProgress({{"statusId", 1}, {"progress", 1}});
    postProgress(Value::array({"s1"}));
    // The right map, but passed as the third argument with no object, so it is not found.
    center.postNotification(kQZServiceStatusesProgressNotification, nullptr,
                            Value{{"statusId", "s1"}, {"progress", 1}});
    center.postNotification("otherNotification", std::make_shared<Value>(Value{{"statusId", "s1"}, {"progress", 1}}));
    EXPECT_FLOAT_EQ(parsed->sendingProgress, 0.5f);
    EXPECT_FLOAT_EQ(sending->sendingProgress, 0.25f);
    // Shows that live statuses do observe. Without this the equal counts below would prove
    // nothing.
    EXPECT_GT(center.observerCount(), before);
  }
  // Statuses that are gone leave no observer behind.
  EXPECT_EQ(center.observerCount(), before);
  // Passes if it doesn't crash: no handler may still point at a destroyed status.
  postProgress({{"statusId", "s1"}, {"progress", 1}});
}

TEST_F(QZStatusObservationTest, CounterChangesReachTheirObservers) {
  auto status = QZStatus::init();
  // Set before anyone observes, so the initial report has a value other than 0 to show.
  status->setLikedCount(2);
  std::vector<std::pair<std::string, int>> seen;
  auto record = [&](const platform::KeyValueChange& change) {
    // Each change matches one of the two types. The flags are stored as 1 or 0 so that all keys
    // fit one list.
    if (auto n = change.newAs<int>()) seen.emplace_back(change.keyPath, *n);
    if (auto b = change.newAs<bool>()) seen.emplace_back(change.keyPath, *b ? 1 : 0);
  };
  // The initial option calls the observer during registration, with the current value.
  const unsigned options = platform::KeyValueObservingOptionNew | platform::KeyValueObservingOptionInitial;
  std::vector<platform::KeyValueObservation> observations;
  for (const char* key : {"commentsCount", "forwardsCount", "likedCount", "liked"})
    observations.push_back(status->addObserverForKeyPath(key, options, record));
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                      {"commentsCount", 0}, {"forwardsCount", 0}, {"likedCount", 2}, {"liked", 0}}));
  // Drops the four initial reports so that the next comparison sees only the changes.
  seen.clear();
  status->setCommentsCount(4);
  status->setForwardsCount(1);
  status->setLikedCount(3);
  status->setLiked(true);
  status->setLiked(true);  // every set is reported, as the footer redraws on each
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                      {"commentsCount", 4}, {"forwardsCount", 1}, {"likedCount", 3}, {"liked", 1}, {"liked", 1}}));

  auto group = QZStatus::make<QZGroupStatus>();
  // Starts empty to tell a reported false from no report at all.
  std::optional<bool> unread;
  auto observation = group->addObserverForKeyPath("unread", options, [&](const platform::KeyValueChange& change) {
    if (auto b = change.newAs<bool>()) unread = *b;
  });
  EXPECT_EQ(unread, false);
  group->setUnread(true);
  EXPECT_EQ(unread, true);

  // The status may go before its observers do.
  status.reset();
  // The handles are released after their status is gone, and must cope with that.
  observations.clear();
}

TEST_F(QZStatusObservationTest, PraiseTextComesFromTheShippedStringsTable) {
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  ASSERT_TRUE(source);
  // Has to be set before the bundle is asked for a text.
  platform::Bundle::setResourcesPath(std::string(source) + "/app/resources");
  const std::string prefix = platform::Bundle::mainBundle()->localizedString("PRAISE_TO");
  // A lookup that finds nothing gives back the key itself, so a difference proves that the table
  // was read.
  EXPECT_NE(prefix, "PRAISE_TO");
  EXPECT_EQ(prefix, "【表扬】");

  auto status = QZBaseParser::parserWithClass<QZStatusParser>()->parseAsStatusType(
      Value::parse(R"({"id": "s1", "text": "干得好",
                       "msgExtra": {"type": "praise", "properties": {"userNames": "张三;李四"}}})"),
      0);
  ASSERT_TRUE(status);
  // The semicolon between the names becomes a space, and the post's own text follows on a new
  // line.
  EXPECT_EQ(status->text, prefix + "张三 李四\n干得好");
}

TEST_F(QZStatusObservationTest, DateTextsOfStatusesAndComments) {
  // Fixes "now", since the form of the text depends on how far back the date lies.
  useManualClock(platform::Date(1700000000));  // 2023-11-15 06:13:20 in Shanghai
  struct Case {
    // Each date tries one form: an hour before now is 05:13 today, 1677628800 is 1 March of the
    // same year and drops the year, and 1651795200 is in 2022 and shows it. Month and day have no
    // leading zeros.
    double at;
    const char* text;
  } cases[] = {{1700000000 - 3600, "今天05:13"},
               {1677628800, "3-1 08:00"},  // another day of this year
               {1651795200, "2022-5-6 08:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto status = QZStatus::init();
    status->createdAt = platform::Date(c.at);
    // The first call makes the text, so createdAt has to be set before it. A later change of the
    // date no longer shows.
    EXPECT_EQ(status->createdAtDateAsString(), c.text);
    QZCommentStatus comment;
    comment.createdAt = platform::Date(c.at);
    EXPECT_EQ(comment.timestamp(), c.text);
    // Kept once made.
    status->createdAt = platform::Date(0);
    EXPECT_EQ(status->createdAtDateAsString(), c.text);
  }
  // A status without a date gives no text at all.
  EXPECT_FALSE(QZStatus::init()->createdAtDateAsString());
}
