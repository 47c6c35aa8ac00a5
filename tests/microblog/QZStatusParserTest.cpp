#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusCounts.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/core/Bundle.h"

#include <gtest/gtest.h>

#include <thread>

using platform::Value;

namespace {
std::shared_ptr<QZStatusParser> statusParserTestParser() { return QZBaseParser::parserWithClass<QZStatusParser>(); }

// A timeline answer as the server writes it.
constexpr const char* kTimeline = R"JSON([
  {"id": "s1", "text": "hello", "source": "web", "group_id": "g1", "group_Name": "Team", "group_name": "wrong",
   "created_at": "Tue Nov 14 10:13:20 +0800 2023", "update_at": "Tue Nov 14 10:13:20.250 +0800 2023",
   "favorited": true, "liked": true, "latitude": 31.5, "longitude": "121.25", "address": "Shanghai",
   "like_count": 3, "reply_count": 4,
   "user": {"id": "u1", "name": "li", "screen_name": "Li", "profile_image_url": "http://h/a?id=1"},
   "pictures": [{"fileId": "p1", "thumbnail_pic": "http://h/t1", "bmiddle_pic": "http://h/m1", "original_pic": "http://h/o1"}],
   "attachment": [{"fileId": "v", "fileName": "clip.mp4", "url": "/filesvr/v", "fileSize": 10}],
   "msgExtra": {"id": "e1", "type": "vote", "refId": "vote9", "properties": {"content": "pick"}}},
  {"id": "s2", "text": "shared",
   "retweeted_status": {"text": "gone"},
   "msgExtra": {"id": "e2", "type": "connector", "appUrl": "app://x",
                "properties": {"site": "News", "content": "article", "senderName": "Wang", "sendTime": 1700000000999,
                               "thumbnail": "http://n/t", "middle": "http://n/m", "original": "http://n/o", "visibility": "private"}}},
  {},
  {"id": "s3", "text": "well done",
   "msgExtra": {"type": "bulletin", "properties": {"title": "News"}}},
  {"id": "s4", "text": "do it",
   "msgExtra": {"type": "TaskNew", "properties": {"content": "report", "userId": "a,b", "userName": "Zhang"}},
   "pictures": [],
   "attachment": [{"fileName": "a.doc"}]}
]
)JSON";

Value timeline() { return Value::parse(kTimeline); }

std::shared_ptr<QZCompositeImageSource> onePicture(const std::string& url) {
  auto p = QZImageSource::init();
  p->thumbnail = url;
  return QZCompositeImageSource::initWithImageSources({p});
}
}  // namespace

TEST(QZStatusParser, TimelineAnswer) {
  auto statuses = statusParserTestParser()->parseAsStatusesType(timeline(), 7);
  ASSERT_TRUE(statuses);
  ASSERT_EQ(statuses->size(), 4u);  // the empty map yields none
  const auto& s1 = *statuses->at(0);
  EXPECT_EQ(s1.type, 7u);
  EXPECT_EQ(s1.groupName, "Team");
  EXPECT_TRUE(s1.isGroup());
  ASSERT_TRUE(s1.createdAt);
  EXPECT_DOUBLE_EQ(s1.createdAt->timeIntervalSince1970(), 1699928000);
  ASSERT_TRUE(s1.updatedAt);
  EXPECT_DOUBLE_EQ(s1.updatedAt->timeIntervalSince1970(), 1699928000.25);
  EXPECT_TRUE(s1.favorited && s1.liked() && !s1.truncated);
  EXPECT_FLOAT_EQ(s1.latitude, 31.5f);
  EXPECT_FLOAT_EQ(s1.longitude, 121.25f);
  EXPECT_EQ(s1.likedCount(), 3);
  EXPECT_EQ(s1.commentsCount(), 4);
  ASSERT_TRUE(s1.author);
  EXPECT_EQ(s1.author->profileImageUrl, "http://h/a?id=1&spec=180");
  ASSERT_TRUE(s1.compositeImageSource);
  EXPECT_EQ(s1.compositeImageSource->firstImageSource()->entityId, "s1");
  EXPECT_TRUE(s1.hasVideo());
  EXPECT_FALSE(s1.hasAttachments());
  EXPECT_EQ(s1.extraSourceMask, 3u);
  ASSERT_TRUE(s1.extraMessage);
  EXPECT_TRUE(s1.extraMessage->isVote());
  EXPECT_EQ(s1.extraMessage->referenceId, "vote9");
  EXPECT_EQ(s1.extraMessage->visibility, "Team");  // a group status's notice is seen by the group
  EXPECT_EQ(s1.text, "hello");
  EXPECT_EQ(s1.source, "web");

  const auto& s2 = *statuses->at(1);
  ASSERT_TRUE(s2.forwardedStatus);
  EXPECT_EQ(s2.forwardedStatus->statusId, "-1");
  EXPECT_TRUE(s2.forwardedStatus->hasBeenDeleted());
  EXPECT_EQ(s2.forwardedStatus->type, 0u);
  ASSERT_TRUE(s2.extraMessage);
  ASSERT_TRUE(s2.extendStatus);
  EXPECT_EQ(s2.extraMessage->visibility, "private");
  EXPECT_EQ(s2.extendStatus->site, "News");
  EXPECT_EQ(s2.extendStatus->createdAt, 1700000000u);
  EXPECT_EQ(s2.extendStatus->extraSourceMask, 1u);
  EXPECT_EQ(s2.extendStatus->compositeImageSource->firstImageSource()->middle, "http://n/m");
  EXPECT_EQ(s2.text, "shared");
  EXPECT_EQ(s2.source, "");
  unsigned kind = 0;
  EXPECT_EQ(s2.actuallyCompositeImageSourceAndType(&kind), s2.extendStatus->compositeImageSource);
  EXPECT_EQ(kind, 3u);

  EXPECT_EQ(statuses->at(2)->text, "【News】well done");

  auto& s4 = *statuses->at(3);
  EXPECT_EQ(s4.text, "do it");
  EXPECT_FALSE(s4.compositeImageSource);
  EXPECT_EQ(s4.extraSourceMask, 2u);
  EXPECT_TRUE(s4.hasAttachments());
  EXPECT_EQ(s4.taskFormatContet(), "do it\n\n report");
  EXPECT_TRUE(s4.extraMessage->shouldShowTaskDetail("b"));
  EXPECT_FALSE(s4.extraMessage->isExectorUser(" b"));
}

TEST(QZStatusParser, KindsOfTimelines) {
  auto comment = statusParserTestParser()->parseAsCommentMeStatus(Value::parse(
      R"({"id":"c","group_id":"","in_reply_to_status_text":"t","status":{"id":"s"}})"));
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->replyStatusText, "t");
  EXPECT_TRUE(std::dynamic_pointer_cast<QZGroupStatus>(comment->status));
  auto plain = statusParserTestParser()->parseAsCommentMeStatus(Value::parse(R"({"id":"c","status":{"id":"s"}})"));
  EXPECT_FALSE(std::dynamic_pointer_cast<QZGroupStatus>(plain->status));
  EXPECT_EQ(plain->status->type, 1u);

  auto bubble = statusParserTestParser()->parseAsCommentStatus(Value::parse(R"({"id":"c","in_reply_to_comment_text":"r"})"));
  EXPECT_EQ(bubble->messageState, 0x10);
  bubble->messageState = 0x12;
  EXPECT_FALSE(bubble->isSendFailure());

  auto counts = statusParserTestParser()->parseAsStatusCountsList(Value::parse(R"([{"id":"s","rt":2,"comments":"3","like":4},{}])"));
  ASSERT_TRUE(counts);
  ASSERT_EQ(counts->size(), 2u);
  EXPECT_EQ(counts->at(0)->forwardsCount, 2);
  EXPECT_EQ(counts->at(0)->commentsCount, 3);
  EXPECT_EQ(counts->at(0)->likedCount, 4);
  EXPECT_FALSE(counts->at(1)->statusId);

  auto user = QZBaseParser::parserWithClass<QZUserParser>()->parseWithStatus(
      Value::parse(R"({"id":"u","status":{"id":"latest"}})"), true);
  ASSERT_TRUE(user->latestStatus);
  EXPECT_EQ(user->latestStatus->statusId, "latest");
  EXPECT_FALSE(QZBaseParser::parserWithClass<QZUserParser>()
                   ->parseWithStatus(Value::parse(R"({"id":"u","status":{"id":"latest"}})"), false)
                   ->latestStatus);
}

TEST(QZStatusParser, DeepForwardChainsStop) {
  Value body = Value::object();
  Value* cursor = &body;
  for (int i = 0; i < 100000; ++i) {
    (*cursor)["id"] = "s" + std::to_string(i);
    (*cursor)["retweeted_status"] = Value::object();
    cursor = &(*cursor)["retweeted_status"];
  }
  auto s = statusParserTestParser()->parseAsStatusType(body, 0);
  ASSERT_TRUE(s);
  int depth = 0;
  for (auto f = s->forwardedStatus; f; f = f->forwardedStatus) ++depth;
  EXPECT_EQ(depth, QZStatusParser::kMaxForwardDepth);
  EXPECT_FALSE(s->hasExtraImageSource());
}

TEST(QZStatusParser, ParsersRunOnSeveralThreads) {
  Value answer = timeline();
  std::vector<std::thread> threads;
  std::vector<int> found(6);
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        auto list = statusParserTestParser()->parseAsStatusesType(answer, 0);
        if (list && list->at(0)->createdAt) ++found[t];
      }
    });
  for (auto& th : threads) th.join();
  for (int n : found) EXPECT_EQ(n, 50);
}

TEST(QZStatusParser, WrongKindsGiveDefaults) {
  for (const char* json : {
           R"({"id":5,"text":[],"source":{},"group_id":1,"group_Name":[],"created_at":12,"update_at":{},
               "favorited":"x","liked":[],"latitude":"abc","longitude":{},"like_count":"many","reply_count":[],
               "user":"someone","pictures":{"a":1},"attachment":"file","retweeted_status":"s",
               "msgExtra":[1,2]})",
           R"({"id":null,"text":null,"user":null,"pictures":null,"attachment":null,"retweeted_status":null,
               "msgExtra":null,"created_at":"not a date"})"}) {
    SCOPED_TRACE(json);
    auto s = statusParserTestParser()->parseAsStatusType(Value::parse(json), 0);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->text);
    EXPECT_EQ(s->source, "");
    EXPECT_FALSE(s->groupName);
    EXPECT_FALSE(s->createdAt);
    EXPECT_FALSE(s->updatedAt);
    EXPECT_FALSE(s->liked());
    EXPECT_EQ(s->latitude, 0);
    EXPECT_EQ(s->likedCount(), 0);
    EXPECT_EQ(s->commentsCount(), 0);
    EXPECT_FALSE(s->author);
    EXPECT_FALSE(s->compositeImageSource);
    EXPECT_FALSE(s->attachments);
    EXPECT_FALSE(s->forwardedStatus);
    EXPECT_FALSE(s->extraMessage);
    EXPECT_EQ(s->extraSourceMask, 0u);
  }
  for (const char* json : {"null", "[]", "7", "\"text\"", "{}"}) {
    SCOPED_TRACE(json);
    EXPECT_FALSE(statusParserTestParser()->parseAsStatusType(Value::parse(json), 0));
    EXPECT_FALSE(statusParserTestParser()->parseAsGroupStatus(Value::parse(json)));
    EXPECT_FALSE(QZBaseParser::parserWithClass<QZExtendStatusParser>()->parse(Value::parse(json)));
    EXPECT_FALSE(QZBaseParser::parserWithClass<QZStatusExtraMessageParser>()->parse(Value::parse(json)));
  }
  auto extend = QZBaseParser::parserWithClass<QZExtendStatusParser>()->parse(
      Value::parse(R"({"id":"e","properties":{"site":1,"sendTime":"x","thumbnail":[]}})"));
  ASSERT_TRUE(extend);
  EXPECT_FALSE(extend->site);
  EXPECT_EQ(extend->createdAt, 0u);
  EXPECT_FALSE(extend->compositeImageSource);
  auto list = statusParserTestParser()->parseAsStatusesType(Value::parse(R"([null, 1, "x", [], {"id":"ok"}])"), 0);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 1u);
  EXPECT_FALSE(statusParserTestParser()->parseAsStatusCountsList(Value::parse(R"({"id":"s"})")));
}

TEST(QZStatusParser, SendTimesBeyondTheFieldTakeItsLimits) {
  struct Case {
    const char* sendTime;
    unsigned seconds;
  };
  const Case cases[] = {
      {"1700000000999", 1700000000u},  {"-5000", 0u},         {"-1e300", 0u}, {"1e300", 4294967295u},
      {"18446744073709551615", 4294967295u}, {"\"99999999999999999999\"", 4294967295u}, {"4294967295999", 4294967295u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sendTime);
    auto extend = QZBaseParser::parserWithClass<QZExtendStatusParser>()->parse(
        Value::parse(std::string(R"({"id":"e","properties":{"sendTime":)") + c.sendTime + "}}"));
    ASSERT_TRUE(extend);
    EXPECT_EQ(extend->createdAt, c.seconds);
  }
}

TEST(QZStatus, PicturesToShow) {
  QZStatus s;
  unsigned kind = 9;
  EXPECT_FALSE(s.actuallyCompositeImageSourceAndType(&kind));
  EXPECT_EQ(kind, 9u);
  s.forwardedStatus = QZStatus::init();
  s.forwardedStatus->extendStatus = QZExtendStatus::init();
  s.forwardedStatus->extendStatus->compositeImageSource = onePicture("fe");
  EXPECT_EQ(s.actuallyCompositeImageSourceAndType(&kind)->thumbnailImageURL(), "fe");
  EXPECT_EQ(kind, 3u);
  EXPECT_TRUE(s.hasExtraImageSource());

  s.forwardedStatus->compositeImageSource = onePicture("f");
  EXPECT_EQ(s.actuallyCompositeImageSourceAndType(&kind)->thumbnailImageURL(), "f");
  EXPECT_EQ(kind, 2u);
  s.extendStatus = QZExtendStatus::init();
  s.extendStatus->compositeImageSource = onePicture("e");
  EXPECT_EQ(s.actuallyCompositeImageSourceAndType(nullptr)->thumbnailImageURL(), "e");
  s.compositeImageSource = onePicture("own");
  EXPECT_EQ(s.actuallyCompositeImageSourceAndType(&kind)->thumbnailImageURL(), "own");
  EXPECT_EQ(kind, 1u);

  QZStatus video;
  auto attachment = QZAttachment::init();
  attachment->filename = "clip.MP4";
  video.attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, attachment);
  video.compositeImageSource = onePicture("still");
  EXPECT_FALSE(video.hasVideo());
  attachment->filename = "clip.mp4";
  EXPECT_TRUE(video.hasVideo());
  EXPECT_FALSE(video.hasAttachments());
  video.compositeImageSource->insertImageSourceAtIndex(QZImageSource::init(), 0);
  EXPECT_FALSE(video.hasVideo());
  EXPECT_TRUE(video.hasAttachments());

  QZStatus texts;
  texts.statusId = "-1 ";
  texts.address = "";
  texts.groupId = "";
  EXPECT_FALSE(texts.hasBeenDeleted());
  EXPECT_FALSE(texts.hasAddress());
  EXPECT_FALSE(texts.isGroup());
}

TEST(QZStatusExtraMessage, FormattedNotices) {
  QZStatusExtraMessage praise;
  praise.type = "praise";
  // The opening is the strings table's text (its key where no table is loaded).
  const std::string opening = platform::Bundle::mainBundle()->localizedString("PRAISE_TO");
  EXPECT_EQ(QZStatusExtraMessage::formatExtraMessageAppendToContent(praise, std::string("good")), opening + "good");
  praise.setPropertyForKey(Value::parse(R"({"userNames":"a;b"})"), "properties");
  EXPECT_EQ(QZStatusExtraMessage::formatExtraMessageAppendToContent(praise, std::string("good")),
            opening + "a b\ngood");

  QZStatusExtraMessage freshman;
  freshman.type = "freshman";
  freshman.setPropertyForKey(Value::parse(R"({"userNames":"Li"})"), "properties");
  EXPECT_EQ(QZStatusExtraMessage::formatExtraMessageAppendToContent(freshman, std::string("hi ")), "hi Li");

  QZStatusExtraMessage bulletin;
  bulletin.type = "bulletin";
  EXPECT_EQ(QZStatusExtraMessage::formatExtraMessageAppendToContent(bulletin, std::string("x")), "x");

  QZStatusExtraMessage vote;
  vote.type = "vote";
  EXPECT_FALSE(QZStatusExtraMessage::formatExtraMessageAppendToContent(vote, std::string("x")));

  QZStatusExtraMessage task;
  task.type = "TaskNew";
  task.setPropertyForKey(
      Value::parse(R"({"content":"c","userName":"Zhang","needFinishDate":"Tue Nov 14 10:13:20.000 +0800 2023"})"),
      "properties");
  EXPECT_EQ(QZStatusExtraMessage::formateTaskMessage(std::string("t"), task), "t\n\nc\n\n执行人:Zhang,要求 2023-11-14 完成");

  QZStatus noContent;
  noContent.text = "t";
  noContent.extraMessage = QZStatusExtraMessage::init();
  noContent.extraMessage->type = "TaskNew";
  EXPECT_EQ(noContent.taskFormatContet(), "t");
}

TEST(QZStatus, TasksOfTheSignedInUser) {
  auto& users = QZManagerContext::globalManagerContext().userManager();
  users.setCurrentUserId(std::string("b"));
  EXPECT_TRUE(QZUser::isCurrentSignedUserWithId(std::string("b")));
  EXPECT_FALSE(QZUser::isCurrentSignedUserWithId(std::nullopt));
  QZStatus s;
  EXPECT_FALSE(s.hasTask());
  s.extraMessage = QZStatusExtraMessage::init();
  s.extraMessage->type = "TaskNew";
  s.extraMessage->exectorId = "a,b";
  EXPECT_TRUE(s.hasTask());
  s.extraMessage->exectorId = "a";
  EXPECT_FALSE(s.hasTask());
  s.author = QZUser::init();
  s.author->userId = "b";
  EXPECT_TRUE(s.hasTask());
  s.extraMessage->type = "vote";
  EXPECT_FALSE(s.hasTask());
}

TEST(QZCommentStatus, BubbleAnswers) {
  QZCommentStatus c;
  c.text = "t";
  c.createdAt = platform::Date(1700000000.5);
  EXPECT_EQ(c.message(), "t");
  EXPECT_DOUBLE_EQ(c.createdAtTime(), 1700000000.5);
  const std::string first = c.timestamp();
  EXPECT_FALSE(first.empty());
  c.createdAt = platform::Date(1);
  EXPECT_EQ(c.timestamp(), first);
  c.messageState = QZCommentStatus::kSending;
  EXPECT_TRUE(c.isSending());
  c.messageState = QZCommentStatus::kSendFailed;
  EXPECT_TRUE(c.isSendFailure());
}
