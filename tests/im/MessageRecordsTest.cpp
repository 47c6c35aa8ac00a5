/*
 * Pins down how chat messages are built from JSON and what is derived from them: typed parameters,
 * picture URLs and voice file paths. A record reads its own keys, then hands "param" and its
 * message type to the parameter model, which picks a typed object by that type. The URL and voice
 * tests depend on shared settings and the current user, which have to be set before a URL or path
 * is asked for. Malformed input is expected to leave defaults or an absent value.
 */
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageNewsDataModel.h"
#include "lorvist_common/net/MessageShareTextOrImageDataModel.h"
#include "lorvist_common/net/RecordListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Json.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::Value;

namespace {

Value messageRecordsTestParsed(const char* text) { return platform::json::parse(text).value(); }

// Casts the typed object of a parameter record to T. A missing record, a missing object and an
// object of another class all give nullptr, so tests assert on the pointer before using it.
template <class T>
std::shared_ptr<T> typed(const std::shared_ptr<MessageParamDataModel>& param) {
  return param ? std::dynamic_pointer_cast<T>(param->paramObject()) : nullptr;
}

}  // namespace

TEST(RecordDataModel, ParsesTheMessageKeys) {
  auto empty = RecordDataModel::initWithDictionary(Value::object());
  // Direction defaults to 1, not 0, so an explicit 0 in the JSON has to be told apart from a
  // missing key.
  EXPECT_EQ(empty->msgDirection(), 1);
  EXPECT_EQ(empty->msgType(), 0);
  EXPECT_EQ(empty->msgId(), "");
  EXPECT_EQ(empty->param(), nullptr);

  auto record = RecordDataModel::initWithDictionary(messageRecordsTestParsed(R"({
    "msgId":"m1","fromUserId":"u1","sendTime":"2026-12-14 08:05:00","msgType":"4","status":1,
    "msgLen":"12","content":"hi","direction":0,"nickname":"张三","todoStatus":"undo","clientMsgId":"C-1",
    "param":{"notifyType":1,"notifyDesc":"@你","emojiType":"original","fileId":"f1"}})"));
  // Numbers may arrive as text: "4" and "12" are read as 4 and 12, just as the plain 1 and 0 are
  // accepted for other keys.
  EXPECT_EQ(record->msgType(), 4);
  EXPECT_EQ(record->msgLen(), 12);
  EXPECT_EQ(record->msgDirection(), 0);
  EXPECT_EQ(record->todoStatus(), "undo");
  EXPECT_EQ(record->clientMsgId(), "C-1");
  // These three values sit inside "param" in the JSON but are read through the record itself.
  EXPECT_EQ(record->iNotifyType(), 1);
  EXPECT_EQ(record->strNotifyDesc(), "@你");
  EXPECT_EQ(record->strEmojiType(), "original");
  ASSERT_NE(record->param(), nullptr);
  // The parameters take over the message type 4, and that number decides that the typed object is
  // the share one.
  EXPECT_EQ(record->param()->type(), 4);
  ASSERT_NE(typed<MessageShareTextOrImageDataModel>(record->param()), nullptr);
  EXPECT_EQ(typed<MessageShareTextOrImageDataModel>(record->param())->fileId(), "f1");

  // Without "msgType" the parameters are built for type 0: no typed object.
  auto untyped = RecordDataModel::initWithDictionary(messageRecordsTestParsed(R"({"param":{"ext":"png"}})"));
  ASSERT_NE(untyped->param(), nullptr);
  EXPECT_EQ(untyped->param()->paramObject(), nullptr);
  EXPECT_TRUE(untyped->param()->paramString().has_value());
}

TEST(RecordDataModel, WrongKindsKeepTheDefaults) {
  const auto defaults = RecordDataModel::init();
  // The inputs cover wrong kinds key by key, nulls, and a top level that is not a dictionary. In
  // each case the record must look like one from init().
  for (const char* json : {
           R"({"msgId":1,"fromUserId":[1],"sendTime":{},"msgType":"abc","status":[],"msgLen":{},"content":2,
               "direction":"x","nickname":false,"todoStatus":3,"param":"text","clientMsgId":7})",
           R"({"msgId":null,"fromUserId":null,"sendTime":null,"msgType":null,"status":null,"msgLen":null,
               "content":null,"direction":null,"nickname":null,"todoStatus":null,"param":null,"clientMsgId":null})",
           R"({"clientMsgId":["C-1"]})", R"({"clientMsgId":{"id":"C-1"}})",
           R"({"param":[{"notifyType":1}]})", "[]", R"("text")", "null", "3"}) {
    SCOPED_TRACE(json);
    auto r = RecordDataModel::initWithDictionary(messageRecordsTestParsed(json));
    EXPECT_EQ(r->msgId(), defaults->msgId());
    EXPECT_EQ(r->fromUserId(), defaults->fromUserId());
    EXPECT_EQ(r->sendTime(), defaults->sendTime());
    EXPECT_EQ(r->msgType(), defaults->msgType());
    EXPECT_EQ(r->status(), defaults->status());
    EXPECT_EQ(r->msgLen(), defaults->msgLen());
    EXPECT_EQ(r->content(), defaults->content());
    EXPECT_EQ(r->msgDirection(), 1);
    EXPECT_EQ(r->nickname(), defaults->nickname());
    EXPECT_EQ(r->todoStatus(), defaults->todoStatus());
    EXPECT_EQ(r->clientMsgId(), "");
    EXPECT_EQ(r->param(), nullptr);
    // With "param" an array, the notifyType of 1 inside its element must not leak through; the
    // value stays 0.
    EXPECT_EQ(r->iNotifyType(), 0);
    EXPECT_FALSE(r->strNotifyDesc().has_value());
  }
}

TEST(RecordDataModel, PictureURLsEscapeTheIdsTheyCarry) {
  // Messages of type 4 build their URLs on the first address and files of type 8 on the second, so
  // both are set before any URL is asked for.
  PUXSetting::sharedSetting()->setUrl("http://im.example.com");
  QZDudizServicesContext::defaultContext()->setServerBaseURL("http://wb.example.com");

  auto picture = RecordDataModel::initWithDictionary(messageRecordsTestParsed(R"({"msgType":4,"msgId":"a b&c=d/e"})"));
  EXPECT_TRUE(picture->isPicture());
  // The id is percent-encoded as a query value. Unescaped, the & and = in "a b&c=d/e" would start
  // a new parameter and cut the id short.
  EXPECT_EQ(picture->thumbnailPictureUrl(),
            "http://im.example.com/rxLite/convers/httpGetImage.action?msgId=a%20b%26c%3Dd%2Fe&width=90&height=90");
  EXPECT_EQ(picture->originalPictureUrl(),
            "http://im.example.com/rxLite/convers/httpGetImage.action?msgId=a%20b%26c%3Dd%2Fe&width=0&height=0");
  // Type 4 has no separate big version: both URLs ask for width 0 and height 0. For type 8 below
  // they differ.
  EXPECT_EQ(picture->bigPictureUrl(), picture->originalPictureUrl());

  // A file message counts as a picture by its extension, whatever the letter case, so "PNG" is
  // enough.
  auto file = RecordDataModel::initWithDictionary(messageRecordsTestParsed(R"({"msgType":8,"msgId":"m","param":{"file_id":"f 1","ext":"PNG"}})"));
  EXPECT_TRUE(file->isPicture());
  // The suffix names do not match the getters: the original picture asks for ?big, the big one for
  // ?original, and the thumbnail for a bare question mark.
  EXPECT_EQ(file->originalPictureUrl(), "http://wb.example.com/microblog/filesvr/f%201?big");
  EXPECT_EQ(file->bigPictureUrl(), "http://wb.example.com/microblog/filesvr/f%201?original");
  EXPECT_EQ(file->thumbnailPictureUrl(), "http://wb.example.com/microblog/filesvr/f%201?");

  // No URL may come out of a document, a file id of "..", a file without parameters, or types 2
  // and 3. The ".." matters because it would act as a step up in the URL path, and
  // percent-encoding leaves dots unchanged.
  for (const char* json : {R"({"msgType":8,"param":{"file_id":"f1","ext":"doc"}})",
                           R"({"msgType":8,"param":{"file_id":"..","ext":"png"}})",
                           R"({"msgType":8})", R"({"msgType":2,"msgId":"m"})", R"({"msgType":3,"msgId":"m"})"}) {
    SCOPED_TRACE(json);
    auto other = RecordDataModel::initWithDictionary(messageRecordsTestParsed(json));
    EXPECT_FALSE(other->thumbnailPictureUrl().has_value());
    EXPECT_FALSE(other->originalPictureUrl().has_value());
    EXPECT_FALSE(other->bigPictureUrl().has_value());
  }
  EXPECT_FALSE(RecordDataModel::initWithDictionary(messageRecordsTestParsed(R"({"msgType":8,"param":{"ext":"doc"}})"))->isPicture());
}

TEST(RecordDataModel, EqualityIsByMessageId) {
  auto a = RecordDataModel::initWithDictionary(messageRecordsTestParsed(R"({"msgId":"m1","content":"a","msgType":2})"));
  auto b = RecordDataModel::initWithDictionary(messageRecordsTestParsed(R"({"msgId":"m1","content":"b","msgType":3})"));
  auto c = RecordDataModel::initWithDictionary(messageRecordsTestParsed(R"({"msgId":"m2","content":"a","msgType":2})"));
  // Content and type differ between a and b, yet they are equal, since the id alone is compared.
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_FALSE(a->isEqual(c.get()));
  // An object of another class and a null pointer must both compare unequal.
  EXPECT_FALSE(a->isEqual(MessageParamDataModel::init().get()));
  EXPECT_FALSE(a->isEqual(nullptr));
}

// Fixture for voice files on disk. The speech folders lie under the open id of the current user,
// so a user has to be in the shared configuration before any path is asked for.
class RecordVoiceFileTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    auto user = UserDataModel::init();
    user->setOpenId("open1");
    PUXConfig::sharedConfig()->setUser(user);
  }
  void TearDown() override {
    // The configuration is shared by the whole process, so the user is removed here; otherwise
    // "open1" would still be set in later tests.
    PUXConfig::sharedConfig()->setUser(nullptr);
    PlatformTest::TearDown();
  }
  // Opening the stream creates the file but not its folder, so the directory must exist
  // beforehand.
  static void touch(const std::string& path) { std::ofstream(path) << "amr"; }
  // Builds a fresh record on each call, so a path found for an earlier record cannot influence the
  // next lookup.
  static std::shared_ptr<RecordDataModel> voice(const std::string& msgId, const std::string& groupId) {
    auto r = RecordDataModel::init();
    r->setMsgType(RecordDataModel::kVoice);
    r->setMsgId(msgId);
    r->setGroupId(groupId);
    return r;
  }
};

TEST_F(RecordVoiceFileTest, LooksInTheConversationFolderThenTheTemporaryOne) {
  const std::string groupFolder = ContactUtils::recordFilePathWithGroupId("g1").value();
  const std::string tempFolder = ContactUtils::recordTempFilePath().value();
  EXPECT_NE(groupFolder.find("/open1/speechs/g1"), std::string::npos);

  // The three steps add one file at a time: nothing on disk gives no path, a file in the temporary
  // folder is found, and once the conversation folder has m1.jx too, that one wins.
  EXPECT_FALSE(voice("m1", "g1")->jxFilePath().has_value());
  touch(tempFolder + "/m1.jx");
  EXPECT_EQ(voice("m1", "g1")->jxFilePath(), tempFolder + "/m1.jx");
  touch(groupFolder + "/m1.jx");
  EXPECT_EQ(voice("m1", "g1")->jxFilePath(), groupFolder + "/m1.jx");
  // Without a conversation only the temporary folder is asked.
  touch(groupFolder + "/m2.jx");
  EXPECT_FALSE(voice("m2", "")->jxFilePath().has_value());

  // Files for m1 exist in both folders by now, so the missing path can come only from the message
  // type.
  auto text = voice("m1", "g1");
  text->setMsgType(RecordDataModel::kText);
  EXPECT_FALSE(text->jxFilePath().has_value());
  EXPECT_FALSE(voice("", "g1")->jxFilePath().has_value());
}

TEST_F(RecordVoiceFileTest, IdsThatWouldLeaveTheirFolderAreRefused) {
  const std::string speechs = ContactUtils::recordPath().value();
  // Placed directly in the speech folder, where "../outside" seen from a conversation folder would
  // lead. The refusal below is therefore not just a missing file.
  touch(speechs + "/outside.jx");
  // Only the parent path was asked for, so the conversation folder is made by hand before a file
  // is put in it.
  std::filesystem::create_directories(speechs + "/g1");
  touch(speechs + "/g1/inner.jx");

  EXPECT_FALSE(voice("../outside", "temp")->jxFilePath().has_value());
  EXPECT_FALSE(voice("inner", "..")->jxFilePath().has_value());
  // Resolved, this id would lead back to g1, where inner.jx exists. It is refused because of its
  // form, not because of where it ends.
  EXPECT_FALSE(voice("inner", "g1/../g1")->jxFilePath().has_value());
  EXPECT_FALSE(ContactUtils::recordFilePathWithGroupId("../../x").has_value());
  // Refusing an id must also leave no directory behind at the place it points to.
  EXPECT_FALSE(std::filesystem::exists(speechs + "/../../x"));
  // The same file is found under its plain id, which shows that the refusals above come from the
  // ids.
  EXPECT_EQ(voice("inner", "g1")->jxFilePath(), speechs + "/g1/inner.jx");
}

TEST(RecordListDataModel, EveryMessageCarriesTheBatchConversation) {
  auto batch = RecordListDataModel::initWithDictionary(messageRecordsTestParsed(R"({
    "groupId":"g1","updateTime":"1700000000","count":"3","list":[{"msgId":"m1","msgType":2},5,{"msgId":"m3"}]})"));
  EXPECT_EQ(batch->updateTime(), "1700000000");
  EXPECT_EQ(batch->count(), 3);
  // The stray 5 is not skipped: it becomes a record with default values, so positions in the list
  // match those in the JSON.
  ASSERT_EQ(batch->list().size(), 3u);
  EXPECT_EQ(batch->list()[0]->msgId(), "m1");
  EXPECT_EQ(batch->list()[1]->msgId(), "");
  EXPECT_EQ(batch->list()[1]->msgDirection(), 1);
  // The conversation id is given once for the batch and copied to its messages, including the one
  // made from the 5.
  for (const auto& r : batch->list()) EXPECT_EQ(r->groupId(), "g1");

  // A lone object under "list" is not taken as one message, and a numeric "groupId" is not turned
  // into text.
  for (const char* json : {R"({"list":{"msgId":"m"}})", R"({"list":null,"groupId":7})", "[]"}) {
    auto none = RecordListDataModel::initWithDictionary(messageRecordsTestParsed(json));
    EXPECT_TRUE(none->list().empty());
    EXPECT_EQ(none->groupId(), "");
  }
}

TEST(MessageParamDataModel, TypeChoosesTheTypedRecord) {
  const Value dict = messageRecordsTestParsed(R"({"field1":"张三","sysfrom":"RUD","opinion":"同意","ext":"png","list":[{"title":"t"}]})");
  auto voice = MessageParamDataModel::initWithDictionaryType(dict, 3);
  EXPECT_EQ(voice->type(), 3);
  // Type 3 has no typed object, but the common fields and the stored text are filled all the same.
  EXPECT_EQ(voice->paramObject(), nullptr);
  EXPECT_EQ(voice->field1(), "张三");
  EXPECT_EQ(voice->opinion(), "同意");
  ASSERT_TRUE(voice->paramString().has_value());
  // The store finds picture files by this exact text.
  EXPECT_NE(voice->paramString()->find("\"ext\" : \"png\""), std::string::npos);
  // The stored text is the whole dictionary pretty-printed, including keys that have no getter
  // here. A change of writer style would change this text and break searches in it.
  EXPECT_EQ(*voice->paramString(), *platform::json::write(dict, platform::json::Style::Pretty));

  // Types 2 and 4 share one class, 6 selects news and 8 selects files; the types in the last loop
  // yield no typed object.
  for (int type : {2, 4}) EXPECT_NE(typed<MessageShareTextOrImageDataModel>(MessageParamDataModel::initWithDictionaryType(dict, type)), nullptr);
  EXPECT_NE(typed<MessageNewsDataModel>(MessageParamDataModel::initWithDictionaryType(dict, 6)), nullptr);
  EXPECT_NE(typed<MessageFileDataModel>(MessageParamDataModel::initWithDictionaryType(dict, 8)), nullptr);
  for (int type : {0, 1, 9, 42}) EXPECT_EQ(MessageParamDataModel::initWithDictionaryType(dict, type)->paramObject(), nullptr);

  EXPECT_TRUE(voice->hasHeaderPicture1());
  // The text "(null)" counts as no value. The raw string needs its own delimiter because the JSON
  // contains a closing parenthesis followed by a quote.
  EXPECT_FALSE(MessageParamDataModel::initWithDictionaryType(messageRecordsTestParsed(R"j({"sysfrom":"(null)"})j"), 6)->hasHeaderPicture1());
  EXPECT_FALSE(MessageParamDataModel::init()->hasHeaderPicture1());
}

TEST(MessageParamDataModel, StoredTextRebuildsTheParameters) {
  // Text rebuilt this way passes through the same normalising as fresh JSON: ".pdf" becomes "pdf".
  auto rebuilt = MessageParamDataModel::initWithJSONStringType(R"({"file_id":"f1","ext":".pdf","size":10})", 8);
  ASSERT_NE(typed<MessageFileDataModel>(rebuilt), nullptr);
  EXPECT_EQ(typed<MessageFileDataModel>(rebuilt)->ext(), "pdf");
  for (const char* text : {"", "[1,2]", "\"text\"", "{broken"}) {
    SCOPED_TRACE(text);
    auto none = MessageParamDataModel::initWithJSONStringType(text, 8);
    // Text that is empty, broken or not a dictionary drops the requested type 8 as well, leaving
    // an untouched record of type 0.
    EXPECT_EQ(none->type(), 0);
    EXPECT_EQ(none->paramObject(), nullptr);
    EXPECT_FALSE(none->paramString().has_value());
  }
}

TEST(MessageFileDataModel, NormalisesExtensionAndSize) {
  const struct {
    const char* json;
    // Dots are removed wherever they stand and the letter case stays: ".JPG" gives "JPG" and
    // "tar.gz" gives "targz". A missing, null or non-text extension becomes the word "null", not
    // an empty string.
    std::string ext;
    // A number is turned into text, 2048 into "2048", and text is kept with its unit. Other kinds
    // give an empty string.
    std::string size;
  } cases[] = {
      {R"({})", "null", ""},
      {R"({"ext":null,"size":null})", "null", ""},
      {R"({"ext":".JPG","size":2048})", "JPG", "2048"},
      {R"({"ext":"tar.gz","size":"1 KB"})", "targz", "1 KB"},
      {R"({"ext":5,"size":[1]})", "null", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto file = MessageFileDataModel::initWithDictionary(messageRecordsTestParsed(c.json));
    EXPECT_EQ(file->ext(), c.ext);
    EXPECT_EQ(file->size(), c.size);
  }
  auto file = MessageFileDataModel::initWithDictionary(messageRecordsTestParsed(R"({"file_id":"f1","name":"a.png","ext":"png","appId":"x"})"));
  // Five fixed keys are written back. Absent ones appear as empty strings, and "appId" is not
  // carried over.
  EXPECT_EQ(file->dictionaryFromMessageFileDataModel(),
            messageRecordsTestParsed(R"({"file_id":"f1","name":"a.png","uploadDate":"","size":"","ext":"png"})"));
  EXPECT_FALSE(file->emojiType().has_value());
}

TEST(MessageNewsDataModel, ListsNeedAnArray) {
  for (const char* json : {R"({"list":[]})", R"({"list":{"title":"t"}})", R"({"list":"x"})"}) {
    EXPECT_TRUE(MessageNewsDataModel::initWithDictionary(messageRecordsTestParsed(json))->newslist().empty());
  }
  // Each item covers one rule: the first has equal title and text, the second an empty title, the
  // third two different texts.
  auto news = MessageNewsDataModel::initWithDictionary(messageRecordsTestParsed(R"j({"todoNotify":"1","model":1,"list":[
      {"title":"t","text":"t","name":"(null)","button":[{"title":"b","event":"e"},7]},
      {"title":"","text":"x","name":"http://p"},
      {"title":"a","text":"b"}]})j"));
  EXPECT_TRUE(news->todoNotify());
  EXPECT_EQ(news->model(), 1);
  ASSERT_EQ(news->newslist().size(), 3u);
  // An item counts as sub news when its title is empty or equals its text, as "t" and "t" do here.
  EXPECT_TRUE(news->newslist()[0]->isSubNews());
  // The name holds the picture address; the text "(null)" means there is none.
  EXPECT_FALSE(news->newslist()[0]->hasHeaderPicture());
  ASSERT_EQ(news->newslist()[0]->buttons().size(), 2u);
  EXPECT_EQ(news->newslist()[0]->buttons()[0]->event(), "e");
  // The 7 among the buttons turns into an empty button and keeps its place.
  EXPECT_EQ(news->newslist()[0]->buttons()[1]->title(), "");
  EXPECT_TRUE(news->newslist()[1]->isSubNews());
  EXPECT_TRUE(news->newslist()[1]->hasHeaderPicture());
  EXPECT_FALSE(news->newslist()[2]->isSubNews());
}

TEST(MessageShareTextOrImageDataModel, ClientTimeIsReadInTheDeviceZone) {
  auto param = MessageShareTextOrImageDataModel::initWithDictionary(
      messageRecordsTestParsed(R"({"effectiveDuration":"30","clientTime":"2026-12-14 08:05:00","appName":"A"})"));
  EXPECT_EQ(param->effectiveDuration(), 30);
  // Checks that a full date and time is accepted. The instant itself is not compared.
  ASSERT_TRUE(param->clientTime().has_value());
  // Text that is no date leaves the time absent, so callers must check before using it.
  auto bad = MessageShareTextOrImageDataModel::initWithDictionary(messageRecordsTestParsed(R"({"clientTime":"yesterday"})"));
  EXPECT_FALSE(bad->clientTime().has_value());
  EXPECT_FALSE(MessageShareTextOrImageDataModel::initWithDictionary(messageRecordsTestParsed(R"({"clientTime":5})"))->clientTime());
}
