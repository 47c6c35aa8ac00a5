// Direct-message threads and messages.
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessageParser.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZDMThreadParser.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "support/PlatformTest.h"

using platform::Value;

namespace {
std::shared_ptr<QZDMThreadParser> testThreads() { return QZBaseParser::parserWithClass<QZDMThreadParser>(); }
std::shared_ptr<QZDMMessageParser> testMessages() { return QZBaseParser::parserWithClass<QZDMMessageParser>(); }
using TestTexts = std::vector<std::string>;

Value photos(int n) {
  Value list = Value::array();
  for (int i = 0; i < n; ++i) list.push_back("http://h/p" + std::to_string(i) + "?id=1");
  return list;
}
}  // namespace

class QZDMTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("me"));
  }
  void TearDown() override {
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
    PlatformTest::TearDown();
  }
};

TEST_F(QZDMTest, ParticipantPhotosKeepFourWithTheSizeOfTheKind) {
  auto pub = testThreads()->parseSingle(Value{{"id", "t"}, {"multi", true}, {"participants_photo", photos(6)}});
  ASSERT_TRUE(pub->participantAvatarURLs);
  ASSERT_EQ(pub->participantAvatarURLs->size(), 4u);
  for (const auto& url : *pub->participantAvatarURLs) EXPECT_TRUE(url.ends_with("&spec=50")) << url;
  auto one = testThreads()->parseSingle(Value{{"id", "t"}, {"multi", "false"}, {"participants_photo", photos(6)}});
  ASSERT_EQ(one->participantAvatarURLs->size(), 4u);
  EXPECT_EQ(one->participantAvatarURLs->front(), "http://h/p0?id=1&spec=180");
  EXPECT_FALSE(testThreads()->parseSingle(Value{{"participants_photo", Value::array()}})->participantAvatarURLs);

  EXPECT_EQ(one->getAvatarType(), 4);
  EXPECT_EQ(one->getAvatarLoadURL(), one->participantAvatarURLs->front());
  EXPECT_FALSE(one->avatarLoadURLAtIndex(4));
  EXPECT_FALSE(one->avatarCacheKeyAtIndex(4));
  auto key = one->avatarCacheKeyAtIndex(1);
  ASSERT_TRUE(key);
  EXPECT_EQ(one->propertyForKey(*one->avatarLoadURLAtIndex(1)), *key);
  EXPECT_NE(one->avatarCacheKeyAtIndex(0), key);
}

TEST_F(QZDMTest, LatestTextCarriesTheAttachmentNote) {
  auto file = [](const char* name) { return Value{{"fileName", name}}; };
  struct Case {
    Value last;
    std::optional<std::string> text;
  } cases[] = {
      {Value{{"text", "hi"}, {"pictures", Value::array({1, 2})}, {"attachment", Value::array({file("a.amr")})}},
       "hi DM_2_PHOTOSDM_SHARE_AUDIO"},
      {Value{{"text", "hi"}, {"pictures", Value::array({1, 2})}, {"attachment", Value::array({file("a"), file("b")})}},
       "hi DM_2_PHOTOS DM_2_DOCUMENTS"},
      {Value{{"text", "hi"}, {"attachment", Value::array({file("a.doc")})}}, "hi DM_1_DOCUMENTS"},
      {Value{{"text", "hi"}}, "hi"},
      {Value{{"pictures", Value::array({1})}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last.dump());
    EXPECT_EQ(testThreads()->parseSingle(Value{{"last", c.last}})->latestDMText, c.text);
  }
}

TEST_F(QZDMTest, SubjectRules) {
  auto li = Value{{"id", "u1"}, {"screen_name", "Li"}};
  auto wang = Value{{"id", "u2"}, {"screen_name", "Wang"}};
  auto me = Value{{"id", "me"}, {"screen_name", "Me"}};
  struct Case {
    Value thread;
    std::string subject;
  } cases[] = {
      {Value{{"participantCount", 2}, {"subject", "ignored"}, {"last", {{"sender", li}, {"recipient", wang}}}}, "Wang"},
      {Value{{"participantCount", 2}, {"last", {{"sender", li}, {"recipient", me}}}}, "Li"},
      {Value{{"participantCount", 1}, {"last", {{"sender", li}, {"recipient", wang}}}}, "Li"},
      {Value{{"multi", 1}, {"participantCount", 5}}, "DM_THREAD_TITLE_DM_MULTIPLE_SHORT_MAIL_5_PERSONS"},
      {Value{{"multi", 1}}, "DM_MULTIPLE_SHORT_MAIL"},
      {Value{{"multi", 1}, {"subject", "Team"}, {"participantCount", 3}}, "DM_THREAD_TITLE_Team_3_PERSONS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thread.dump());
    EXPECT_EQ(testThreads()->parseSingle(c.thread)->subject, c.subject);
  }
  EXPECT_FALSE(testThreads()->parseSingle(Value{{"participantCount", 1}})->subject);
}

TEST_F(QZDMTest, ThreadFieldsListsAndPinning) {
  auto list = Value::parse(R"([
      {"id":"t1","create_at":"Tue Nov 14 10:13:20 +0800 2023","update_at":"Tue Nov 14 10:13:20.250 +0800 2023",
       "unread":3,"participantCount":2,"last":{"id":"m1","text":"x","sender_id":"u1","composite_avatar":"http://c",
       "sender":{"id":"u1","screen_name":"Li"}}},
      null, 5, "x", {"id":"t2"}])");
  auto parsed = testThreads()->parse(list);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 3u);
  const auto& t = *parsed->at(0);
  EXPECT_EQ(t.threadId, "t1");
  EXPECT_DOUBLE_EQ(t.createdAt, 1699928000.0);
  EXPECT_DOUBLE_EQ(t.updatedAt, 1699928000.25);
  EXPECT_EQ(t.unreadCount(), 3u);
  EXPECT_EQ(t.latestDMId, "m1");
  EXPECT_EQ(t.latestDMSenderId, "u1");
  EXPECT_EQ(t.avatarURL, "http://c");
  ASSERT_TRUE(t.latestSender);
  EXPECT_EQ(t.latestSender->screenName, "Li");
  EXPECT_FALSE(t.isTop);
  EXPECT_FALSE(parsed->at(1)->threadId);
  EXPECT_EQ(parsed->at(2)->threadId, "t2");
  EXPECT_EQ(t.compare(*parsed->at(2)), -1);
  EXPECT_EQ(parsed->at(2)->compare(t), 1);
  EXPECT_EQ(t.compare(t), 0);

  auto top = testThreads()->parseTop(list);
  ASSERT_TRUE(top);
  for (const auto& p : *top) EXPECT_TRUE(p->isTop);
  EXPECT_FALSE(testThreads()->parseTop(Value::array()));
  EXPECT_FALSE(testThreads()->parse(Value()));
  EXPECT_TRUE(testThreads()->parseSingle(Value()));
}

TEST_F(QZDMTest, MessagesStatesAndExtraSources) {
  auto m = testMessages()->parseAsDMMessage(Value::parse(R"({"id":"m1","text":"hi","thread_id":"t","unread":1,
      "latitude":"31.5","longitude":121.25,"address":"here","created_at":"Tue Nov 14 10:13:20 +0800 2023",
      "sender":{"id":"u1"},"recipient":null,
      "pictures":[{"fileId":"f","thumbnail_pic":"http://t","bmiddle_pic":"http://m","original_pic":"http://o"}],
      "attachment":[{"fileId":"a","fileName":"v.amr","url":"http://a"}]})"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->messageState, 0x10);
  EXPECT_FALSE(m->isSendFailure());
  EXPECT_FALSE(m->isSending());
  EXPECT_TRUE(m->unread);
  EXPECT_FLOAT_EQ(m->latitude, 31.5f);
  EXPECT_TRUE(m->hasLocationInfo());
  EXPECT_TRUE(m->sender);
  EXPECT_FALSE(m->recipient);
  EXPECT_EQ(m->extraSourceMask, 3u);
  ASSERT_TRUE(m->hasPicture());
  EXPECT_EQ(m->compositeImageSource->entity.lock(), std::static_pointer_cast<void>(m));
  EXPECT_EQ(m->compositeImageSource->firstImageSource()->entityId, "m1");
  EXPECT_TRUE(m->hasAudio());
  EXPECT_EQ(m->attachments->front()->objectId, "m1");

  auto system = testMessages()->parseAsDMMessage(Value{{"system", true}, {"text", "Wang"}, {"sender_screen_name", "Li"}});
  EXPECT_EQ(system->message, "DM_SYSTEM_MESSAGE_Li_Wang_JOINED_SESSION");

  QZDMMessage sending;
  sending.messageState = 0x06;
  EXPECT_TRUE(sending.isSending());
  EXPECT_TRUE(sending.isSendFailure());

  // Audio: one attachment ending ".amr" by name or, failing that, by URL.
  QZDMMessage voice;
  auto a = QZAttachment::init();
  a->url = "http://h/v.amr";
  voice.attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(1, a);
  EXPECT_TRUE(voice.hasAudio());
  voice.attachments->push_back(a);
  EXPECT_FALSE(voice.hasAudio());

  EXPECT_FALSE(testMessages()->parseAsDMMessage(Value::object()));
  auto list = testMessages()->parseAsDMMessageList(Value::parse(R"([{"id":"a"},null,{},4,{"id":"b"}])"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u);
  EXPECT_FALSE(testMessages()->parseAsDMMessageList(Value::array()));
}

TEST_F(QZDMTest, TimeStampsEveryFiveMinutesAndServerCopies) {
  auto a = QZDMMessage::init(), b = QZDMMessage::init(), c = QZDMMessage::init(), outside = QZDMMessage::init();
  a->createdAt = 1000;
  b->createdAt = 1300;
  c->createdAt = 1601;
  QZDMMessage::Messages shown{a, b, c};
  EXPECT_TRUE(a->shouldDisplayTimeStamp(shown));
  EXPECT_FALSE(b->shouldDisplayTimeStamp(shown));
  EXPECT_TRUE(c->shouldDisplayTimeStamp(shown));
  EXPECT_TRUE(outside->shouldDisplayTimeStamp(shown));

  auto server = testMessages()->parseAsDMMessage(Value::parse(R"({"id":"s1","text":"hi",
      "created_at":"Tue Nov 14 10:13:20 +0800 2023","pictures":[{"fileId":"f","thumbnail_pic":"http://t"}]})"));
  auto local = QZDMMessage::init();
  local->createdAt = 5;
  local->messageState = 0x06;
  local->poulatedByMessage(*server);
  EXPECT_EQ(local->messageId, "s1");
  EXPECT_EQ(local->message, "hi");
  EXPECT_EQ(local->messageState, 0x10);
  EXPECT_DOUBLE_EQ(local->createdAt, 5);
  EXPECT_EQ(local->compositeImageSource->entity.lock(), std::static_pointer_cast<void>(local));
  ASSERT_TRUE(local->timestamp());
  EXPECT_EQ(local->timestamp(), server->timestamp());
}
