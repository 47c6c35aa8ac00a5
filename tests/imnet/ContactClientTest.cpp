/*
 * Runs ContactClient actions against a fake server and checks both ends: the request the server
 * recorded and the result the client gave to a Recorder. Answers arrive later, so the tests first
 * wait in runUntil for the recorder to hold a call and only then read last() or recorder->calls. A
 * large table covers the paths and bodies of simple actions. Separate tests cover the token
 * header, user ids by name, file transfer, the conversation list and a change of server.
 */
#include "ImNetFixture.h"

#include "lorvist_common/net/GroupListDataModel.h"

using namespace imnet;
using Text = ContactClient::Text;

namespace {

class ContactClientTest : public ImNetTest {
 protected:
  // Replaces the recorder together with the client, so the new one starts empty and a wait for its
  // first call cannot be met by an earlier answer. Finish reading one client's results before
  // asking for the next.
  std::shared_ptr<ContactClient> client() {
    auto [r, action] = Recorder::make();
    recorder = r;
    return ContactClient::initWithTargetAction(r, action);
  }
  std::shared_ptr<Recorder> recorder;
};

// Describes one action with the request it must produce and the code it must end in. The call
// receives the client as an argument because a new one is made for each row.
struct Row {
  const char* path;  // as the server sees it: the settings' URL ends with "/"
  std::function<void(ContactClient&)> call;
  Value body;  // without "ua"
  // This is the client's own code, and 0 means that an answer arrived. The two rows that fetch a
  // file the server does not have expect the HTTP status 404 instead.
  int code = 0;
};

// Numbers travel as texts, so a count of 20 is sent as "20". A negative begin in the search is
// raised to "0", but the group list passes its offset of -1 on as "-1". Keep such differences when
// changing an action, since the bodies are compared exactly.
TEST_F(ContactClientTest, EveryActionSendsItsBody) {
  // Stands for a file message without a file. Such a request goes out as JSON, which lets the file
  // rows share the checks of the others.
  const std::optional<platform::Data> none;
  // An absent argument is either sent as an empty text or left out, depending on the action: the
  // search sends word as "", while update sends no lastUpdateTime. Empty lists and texts can be
  // left out as well, as with userId and pubAcctUpdateTime in the first unreadCount row. Paths
  // with a double slash come from joining the settings' URL and the action. Those beginning with
  // "/lorvist/" must not show one.
  const std::vector<Row> rows = {
      {"//rxLite/search.action", [](auto& c) { c.personSearchWithWordBeginCount(std::nullopt, -1, 20); },
       {{"begin", "0"}, {"count", "20"}, {"word", ""}}},
      {"//rxLite/favoriteList.action", [](auto& c) { c.getFavoriteListWithIDBeginCount("p02", 0, 10); },
       {{"id", "p02"}, {"begin", "0"}, {"count", "10"}}},
      {"//rxLite/favorite.action", [](auto& c) { c.toFavorWithIDFlag("p02", 1); }, {{"id", "p02"}, {"flag", "1"}}},
      {"//rxLite/convers/unreadTotal.action", [](auto& c) { c.getTotalUnreadNum(); }, Value::object()},
      {"//rxLite/convers/needUpdate.action",
       [](auto& c) { c.checkNeedUpdateWithUpdatetimePubUpdateTimePubAccount("t1", std::nullopt, std::nullopt); },
       {{"updateTime", "t1"}, {"pubUpdateTime", ""}}},
      {"//rxLite/convers/unreadCount.action",
       [](auto& c) { c.unreadCountWithUserIdsUpdatetimePubAcctUpdateTime({}, "t1", ""); }, {{"updateTime", "t1"}}},
      {"//rxLite/convers/unreadCount.action",
       [](auto& c) { c.unreadCountWithUserIdsUpdatetimePubAcctUpdateTime({"p01"}, "t1", "t2"); },
       {{"updateTime", "t1"}, {"userId", {"p01"}}, {"pubAcctUpdateTime", "t2"}}},
      {"//rxLite/update.action", [](auto& c) { c.update(std::nullopt); }, Value::object()},
      {"//rxLite/update2.action", [](auto& c) { c.update2("t"); }, {{"lastUpdateTime", "t"}}},
      {"//rxLite/convers/groupList.action", [](auto& c) { c.getGroupListWithUpdateTime(std::nullopt); },
       {{"lastUpdateTime", ""}}},
      {"//rxLite/convers/groupList.action", [](auto& c) { c.getGroupListWithUpdateTimeOffsetCount("t", -1, 50); },
       {{"lastUpdateTime", "t"}, {"offset", "-1"}, {"count", "50"}}},
      {"//rxLite/convers/recordTimeline.action",
       [](auto& c) { c.getRecordTimeLineWithGroupID1UserIdUpdateTime("g01", std::nullopt, ""); },
       {{"from", "notification"}, {"groupId", "g01"}, {"userId", ""}, {"lastUpdateTime", ""}}},
      {"//rxLite/convers/recordTimeline.action",
       [](auto& c) { c.getRecordTimeLineWithGroupIDUserIdUpdateTime("g01", "p02", "t"); },
       {{"groupId", "g01"}, {"userId", "p02"}, {"lastUpdateTime", "t"}}},
      {"//rxLite/convers/send.action",
       [](auto& c) {
         // The negative length -4 is sent as "0". The absent user id becomes an empty text,
         // whereas the absent param adds no key at all.
         c.toSendMsgWithGroupIDToUserIDMsgTypeContentMsgLentParamClientMsgId("g01", std::nullopt, 2, "hi", -4,
                                                                             std::nullopt, "c1");
       },
       {{"groupId", "g01"}, {"toUserId", ""}, {"msgType", "2"}, {"content", "hi"}, {"msgLen", "0"}, {"clientMsgId", "c1"}}},
      {"//rxLite/convers/getContent.action", [](auto& c) { c.getContentWithMsgID("m0101"); }, {{"msgId", "m0101"}}},
      {"//rxLite/personInfo.action", [](auto& c) { c.getPersonInfoWithPersonIDType("p02", std::nullopt); },
       {{"id", "p02"}}},
      {"//rxLite/invite.action", [](auto& c) { c.inviteUserSms("p02", -1); }, {{"userId", "p02"}, {"sms", "-1"}}},
      {"//rxLite/convers/sendFile.action",
       [&](auto& c) {
         // Unlike a text message, a file message keeps its negative length, so -3 is sent as "-3",
         // and an absent user id is left out instead of being sent empty.
         c.sendFileWithGroupIdToUserIdMsgTypeMsgLenUploadFileExtParamClientMsgId("g01", std::nullopt, 8, -3, none,
                                                                                 "doc", std::nullopt, "c2");
       },
       {{"groupId", "g01"}, {"msgType", "8"}, {"msgLen", "-3"}, {"fileExt", "doc"}, {"clientMsgId", "c2"}}},
      {"//rxLite/convers/getFile.action", [](auto& c) { c.getFileWithMsgId(std::nullopt); }, {{"msgId", ""}}, 404},
      {"//rxLite/convers/public/groupList.action", [](auto& c) { c.publicGroupListUpdateTime("JX-news", ""); },
       {{"publicId", "JX-news"}, {"lastUpdateTime", ""}}},
      {"//rxLite/convers/public/recordTimeline.action",
       [](auto& c) { c.publicRecordTimelineGroupIdUpdateTime("JX-news", "pg", "t"); },
       {{"publicId", "JX-news"}, {"groupId", "pg"}, {"lastUpdateTime", "t"}}},
      {"//rxLite/convers/public/send.action",
       [](auto& c) { c.publicSendWithGroupIdPublicIdMsgTypeContentMsgLentClientMsgId("pg", "JX-news", 9, "click", 5, "c3"); },
       {{"groupId", "pg"}, {"publicId", "JX-news"}, {"msgType", "9"}, {"content", "click"}, {"msgLen", "5"}, {"clientMsgId", "c3"}}},
      {"//rxLite/convers/public/getContent.action", [](auto& c) { c.publicGetContentMsgId("JX-news", "m"); },
       {{"publicId", "JX-news"}, {"msgId", "m"}}},
      {"//rxLite/convers/public/sendFile.action",
       [&](auto& c) {
         // Group, user and extension are all absent here, so only the public account, type, length
         // and client id remain in the body.
         c.publicSendFileWithPublicIdGroupIdToUserIdMsgTypeMsgLenUploadFileExtClientMsgId(
             "JX-news", std::nullopt, std::nullopt, 4, 1, none, std::nullopt, "c4");
       },
       {{"publicId", "JX-news"}, {"msgType", "4"}, {"msgLen", "1"}, {"clientMsgId", "c4"}}},
      {"//rxLite/convers/public/getFile.action", [](auto& c) { c.publicGetFileWithPublicIdMsgId(std::nullopt, "m"); },
       {{"msgId", "m"}}, 404},
      {"//rxLite/convers/createGroup.action",
       [](auto& c) { c.creatGroupWithUserIdsGroupName(Value("p02,p03"), ""); }, {{"userIds", "p02,p03"}}},
      {"//rxLite/convers/createGroup.action",
       [](auto& c) { c.creatGroupWithUserIdsGroupName(std::nullopt, "组"); }, {{"userIds", ""}, {"groupName", "组"}}},
      {"//rxLite/convers/addGroupUser.action", [](auto& c) { c.addGroupUserWithGroupIdUserIds("g02", Value("p04")); },
       {{"groupId", "g02"}, {"userIds", "p04"}}},
      {"//rxLite/convers/delGroupUser.action", [](auto& c) { c.delGroupUserWithGroupIdUserId("g02", std::nullopt); },
       {{"groupId", "g02"}, {"userId", ""}}},
      {"//rxLite/convers/updateGroupName.action", [](auto& c) { c.updateGroupNameWithGroupIDGroupName("g02", "新名"); },
       {{"groupId", "g02"}, {"name", "新名"}}},
      {"//rxLite/convers/updateGroupMessage.action",
       [](auto& c) { c.updateGroupMessageWithGroupIDGroupName("g02", "公告"); }, {{"groupId", "g02"}, {"name", "公告"}}},
      {"//rxLite/convers/delGroupRecord.action", [](auto& c) { c.delHistoryRecordWithGoupID("g03"); },
       {{"groupId", "g03"}}},
      {"//rxLite/convers/updateState.action", [](auto& c) { c.markAllReadWithGroupID("g02"); }, {{"groupId", "g02"}}},
      {"//rxLite/convers/updateNotifyState.action", [](auto& c) { c.notifyReadWithGroupID("g02"); },
       {{"groupId", "g02"}}},
      {"/lorvist/rxLite/convers/toggleGroupTop.action", [](auto& c) { c.toggleGroupTopWithGroupIdStatus("g02", 1); },
       {{"groupId", "g02"}, {"status", "1"}}},
      {"//rxLite/convers/togglePush.action", [](auto& c) { c.togglePushWithGroupIdStatus(std::nullopt, -1); },
       {{"groupId", ""}, {"status", "-1"}}},
      {"//rxLite/convers/toggleGroupFavorite.action", [](auto& c) { c.toggleFavoriteWithGroupIdStatus("g02", 0); },
       {{"groupId", "g02"}, {"status", "0"}}},
      {"//rxLite/convers/toggleGroupAnnount.action", [](auto& c) { c.toggleAnnountWithGroupIdStatus("g02", 1); },
       {{"groupId", "g02"}, {"status", "1"}}},
      {"//rxLite/convers/orgTreeInfo.action", [](auto& c) { c.orgTreeInfoWithOrgId("o2"); }, {{"orgId", "o2"}}},
      {"//rxLite/share.action", [](auto& c) { c.share(std::nullopt); }, {{"version", ""}}},
      {"//rxLite/convers/delGroup.action", [](auto& c) { c.delGroupWithGroupId("g03"); }, {{"groupId", "g03"}}},
      {"//rxLite/convers/delMessage.action", [](auto& c) { c.delMessageWithGroupIdMsgId("g01", "m0101"); },
       {{"groupId", "g01"}, {"msgId", "m0101"}}},
      {"//rxLite/convers/public/delMessage.action",
       [](auto& c) { c.delMessageWithPublicIdGroupIdMsgId("JX-news", "pg", "m"); },
       {{"publicId", "JX-news"}, {"groupId", "pg"}, {"msgId", "m"}}},
      {"/lorvist/rxLite/convers/messageReadList.action",
       [](auto& c) { c.getMessageUreadListWithLastUpdateTime(std::nullopt); }, {{"lastUpdateTime", ""}}},
      {"/lorvist/rxLite/convers/messageReadDetail.action",
       [](auto& c) { c.getMessageUreadDetailWithGroupIdMsgId("g02", std::nullopt); }, {{"groupId", "g02"}}},
      {"//rxLite/convers/saveGroupAnnountId.action",
       [](auto& c) { c.saveAnnountWithAnnountIdAnnTitleAnncontEndTime("a1", "t", std::nullopt, "60"); },
       {{"annountId", "a1"}, {"annountTitle", "t"}, {"annountContent", ""}, {"timeInterval", "60"}}},
      {"//rxLite/convers/saveNickName.action", [](auto& c) { c.updateNickNameWithGroupIDNickName("g02", "小张"); },
       {{"groupId", "g02"}, {"nickName", "小张"}}},
  };
  // The client adds this text to the body of each request in the table, so the rows leave it out
  // and it is merged in below.
  std::string ua = PUXConnect::userAgent();
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // Some paths occur in more than one row, so the index is needed to tell which of them failed.
    SCOPED_TRACE(std::to_string(i) + " " + row.path);
    auto c = client();
    row.call(*c);
    // Stops the whole test if no answer comes, because the first recorded call is read without a
    // further check below.
    ASSERT_TRUE(runUntil([&] { return !recorder->calls.empty(); }));
    auto rec = last();
    EXPECT_EQ(rec.path, row.path);
    EXPECT_EQ(rec.header("Content-Type"), "application/json");
    // The expected token belongs to p01, so the requests must go out in that person's name.
    EXPECT_EQ(rec.header("openToken"), im.tokenOf("p01"));
    Value expected = Value{{"ua", ua}};
    for (const auto& [k, v] : row.body.items()) expected[k] = v;
    // The whole body is compared, so a key sent by mistake fails the row just as a missing one
    // does.
    EXPECT_EQ(*rec.json(), expected);
    // This covers the transport only. A refusal by the server also arrives with code 0, so a
    // passing row does not say that the server accepted the request.
    EXPECT_EQ(recorder->calls[0].code, row.code);
  }
}

TEST_F(ContactClientTest, TheTokenHeaderIsEmptyWithoutASignedInUser) {
  // Removes the signed-in user before the request is sent, since the token is taken from that
  // user.
  PUXConfig::sharedConfig()->setUser(nullptr);
  // The key stays in the header with an empty text; it is not dropped.
  EXPECT_EQ(ContactClient::header(), (Value{{"openToken", ""}}));
  auto c = client();
  c->getTotalUnreadNum();
  ASSERT_TRUE(runUntil([&] { return !recorder->calls.empty(); }));
  EXPECT_EQ(last().header("openToken"), "");
  // The server refuses; that is its verdict, not a client error.
  EXPECT_EQ(recorder->calls[0].code, 0);
  // The refusal is carried by the envelope, so a caller that looks only at the code would take it
  // for a success.
  ASSERT_TRUE(recorder->calls[0].result.envelope);
  EXPECT_EQ(recorder->calls[0].result.envelope->errorCode(), 2);
}

TEST_F(ContactClientTest, UserIdsByUserName) {
  // Pairs the names passed in with the text sent to the server and the ids it answers with.
  struct Case {
    std::vector<std::string> names;
    std::string userids;
    std::string answerIds;
  };
  // Of two names only the second is sent, so zhangsan and lisi give "lisi". Three names are all
  // sent, joined by commas in the order given.
  const Case cases[] = {{{"zhangsan", "lisi"}, "lisi", "p02"},
                        {{"zhangsan", "lisi", "wangwu"}, "zhangsan,lisi,wangwu", "p01,p02,p03"}};
  for (const Case& c : cases) {
    auto cl = client();
    cl->ReceUserIdsByUserName(c.names);
    ASSERT_TRUE(runUntil([&] { return !recorder->calls.empty(); }));
    auto body = *last().json();
    // The call passes only names, so this value and the next are supplied by the client itself.
    EXPECT_EQ(body["currentUserId"], "p01");
    EXPECT_EQ(body["current3gNoNew"], "10109");
    EXPECT_EQ(body["userids"], c.userids);
    EXPECT_EQ(recorder->calls[0].result.envelope->data()["userids"], c.answerIds);
  }
}

TEST_F(ContactClientTest, FilesGoMultipartAndComeBackAsRawBytes) {
  // The length is given explicitly because the bytes contain a zero, where a plain C string would
  // end. The line break and the byte above 127 would also show up any text conversion on the way.
  std::string bytes("\x89PNG\r\n\x00\x01", 8);
  auto c = client();
  // With data present, the same action that sent JSON in the table sends a multipart form: the
  // file goes under "upload" and the other values, including ua, become form fields.
  c->sendFileWithGroupIdToUserIdMsgTypeMsgLenUploadFileExtParamClientMsgId(
      "g01", std::nullopt, 8, bytes.size(), platform::Data::fromString(bytes), "png", std::nullopt, "c9");
  ASSERT_TRUE(runUntil([&] { return !recorder->calls.empty(); }));
  auto rec = last();
  EXPECT_EQ(rec.files.at("upload").content, bytes);
  EXPECT_EQ(rec.formValue("fileExt"), "png");
  EXPECT_EQ(rec.formValue("ua"), PUXConnect::userAgent());
  auto envelope = recorder->calls[0].result.envelope;
  ASSERT_TRUE(envelope && envelope->success());
  // The server chooses this id, and it is the only link between the upload and the download that
  // follows.
  std::string msgId = envelope->data()["msgId"];

  // A new client brings an empty recorder. With the old one the wait would end at once on the
  // upload's answer.
  auto g = client();
  g->getFileWithMsgId(msgId);
  ASSERT_TRUE(runUntil([&] { return !recorder->calls.empty(); }));
  EXPECT_EQ(recorder->calls[0].code, 0);
  // The file arrives as raw bytes in the result, so it is asserted here before being compared with
  // what was sent.
  ASSERT_TRUE(recorder->calls[0].result.bytes);
  EXPECT_EQ(recorder->calls[0].result.bytes->toString(), bytes);
}

TEST_F(ContactClientTest, TheConversationListBecomesRecords) {
  auto c = client();
  // An absent time is sent as an empty text, to which the fake server answers with its full set of
  // three conversations.
  c->getGroupListWithUpdateTime(std::nullopt);
  ASSERT_TRUE(runUntil([&] { return !recorder->calls.empty(); }));
  auto envelope = recorder->calls[0].result.envelope;
  ASSERT_TRUE(envelope && envelope->success());
  auto list = GroupListDataModel::initWithDictionary(envelope->data());
  // The size is asserted because the second entry is read by index next.
  ASSERT_EQ(list->list().size(), 3u);
  EXPECT_EQ(list->list()[1]->groupName(), "研发部");
  EXPECT_EQ(list->list()[1]->participant().size(), 5u);
}

TEST_F(ContactClientTest, PollActionsFollowTheCurrentServer) {
  // The client is made before the settings change, and this order is what the test depends on: it
  // passes only if the address is read when the action runs, not when the client is created.
  auto c = client();
  FakeImServer other;
  ASSERT_TRUE(other.start());
  // The slash at the end matches the form of the settings' URL that the other tests use.
  PUXSetting::sharedSetting()->setUrl(other.baseURL() + "/");
  c->unreadCountWithUserIdsUpdatetimePubAcctUpdateTime({}, "", "");
  ASSERT_TRUE(runUntil([&] { return !recorder->calls.empty(); }));
  // Both servers are counted, so a request sent to the old address, or to both, would fail the
  // test.
  EXPECT_EQ(other.server().requestCount(), 1u);
  EXPECT_EQ(im.server().requestCount(), 0u);
}

}  // namespace
