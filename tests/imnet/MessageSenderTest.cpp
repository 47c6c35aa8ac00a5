/*
 * Drives QZMessageHandler over HTTP on loopback and compares what the server saw with what the
 * handler reported. The first group runs against the fake IM server and checks paths, headers and
 * bodies; the second runs against a plain FakeServer whose scripted answers decide each outcome. A
 * sending test queues messages, turns the run loop until enough reports have come in, and then
 * reads them in order. The reports land in a Sent that the handler's blocks refer to, so it is
 * declared before the handler and outlives it.
 */
#include "ImNetFixture.h"

#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/net/QZMessageHandler.h"
#include "lorvist_common/net/SendDataModel.h"

#include <mutex>

using namespace imnet;

namespace {

// The client message id is built from the content, so the default "hello" gives "client-hello",
// which the multipart test looks for. The length stays 5 whatever the content, and every type
// carries sendData, so a test picks the way of sending by type alone.
std::shared_ptr<QZMessageModel> message(int type, const std::string& content = "hello") {
  auto m = QZMessageModel::init();
  m->groupId = "g01";
  m->messageType = type;
  m->messageLength = 5;
  m->content = content;
  m->clientMessageId = "client-" + content;
  m->sendData = platform::Data::fromString("scrambled");
  return m;
}

struct Sent {
  std::vector<std::pair<std::shared_ptr<QZMessageModel>, std::shared_ptr<PUXResultDataModel>>> reports;
  QZMessageHandler::ResultHandler block() {
    // Captures this, not a copy, so the Sent must stay in place until the last report has arrived.
    return [this](const auto& m, const auto& e) { reports.emplace_back(m, e); };
  }
};

class MessageSenderTest : public ImNetTest {};

TEST_F(MessageSenderTest, TextAndFileMessagesGoAsJsonWithTheBodyKeysInOrder) {
  Sent sent;
  auto handler = QZMessageHandler::messageHandler();
  // Types 2 and 8 both go to send.action, with the contents "t2" and "t8", so requests[1] below is
  // the type 8 message.
  for (int type : {2, 8}) handler->sendMessageChatModeBlock(message(type, "t" + std::to_string(type)), 0, sent.block());
  // Read straight after queueing, before runUntil lets any answer in.
  EXPECT_EQ(handler->operations().at(0)->timeOutSeconds(), 30);
  ASSERT_TRUE(runUntil([&] { return sent.reports.size() == 2; }));
  // The double slash is expected: the fixture's server URL ends with "/" and the handler's path
  // begins with one.
  auto requests = im.server().requestsTo("//rxLite/convers/send.action");
  ASSERT_EQ(requests.size(), 2u);
  std::vector<std::string> keys;
  // The body is held in a named value because looping over items() of a temporary could read an
  // object already destroyed.
  const Value body = *requests[1].json();
  for (const auto& [k, v] : body.items()) keys.push_back(k);
  // Comparing vectors makes the order of the keys count, not just their presence.
  EXPECT_EQ(keys, (std::vector<std::string>{"groupId", "toUserId", "publicId", "msgType", "msgLen", "param",
                                            "clientMsgId", "ua", "content"}));
  // The model's integer type 8 travels as the string "8".
  EXPECT_EQ((*requests[1].json())["msgType"], "8");
  EXPECT_EQ((*requests[1].json())["content"], "t8");
  EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[1].header("openToken"), im.tokenOf("p01"));
  for (auto& [m, e] : sent.reports) {
    EXPECT_TRUE(e->success());
    auto data = SendDataModel::initWithDictionary(e->data());
    EXPECT_FALSE(data->msgId().empty());
    EXPECT_EQ(data->groupId(), "g01");
  }
}

TEST_F(MessageSenderTest, VoiceAndPicturesGoMultipartWithTheirExtension) {
  Sent sent;
  auto handler = QZMessageHandler::messageHandler();
  handler->sendMessageChatModeBlock(message(3), 0, sent.block());
  handler->sendMessageChatModeBlock(message(4), 0, sent.block());
  ASSERT_TRUE(runUntil([&] { return sent.reports.size() == 2; }));
  auto requests = im.server().requestsTo("//rxLite/convers/sendFile.action");
  ASSERT_EQ(requests.size(), 2u);
  // The extension follows the type: 3 gives "amr" and 4 gives "jpg". The bytes of sendData arrive
  // unchanged in the "upload" part, whose file name is "file" for the picture.
  EXPECT_EQ(requests[0].formValue("fileExt"), "amr");
  EXPECT_EQ(requests[1].formValue("fileExt"), "jpg");
  EXPECT_EQ(requests[1].files.at("upload").content, "scrambled");
  EXPECT_EQ(requests[1].files.at("upload").fileName, "file");
  EXPECT_EQ(requests[1].formValue("clientMsgId"), "client-hello");
  EXPECT_TRUE(sent.reports[1].second->success());
}

TEST_F(MessageSenderTest, OtherTypesSendNothing) {
  Sent sent;
  auto handler = QZMessageHandler::messageHandler();
  for (int type : {0, 1, 5, 6, 7, 9}) handler->sendMessageChatModeBlock(message(type), 0, sent.block());
  // Checked before the run loop turns, so nothing was even queued. The short run afterwards gives
  // a late request or report time to show itself, as there is no event to wait for.
  EXPECT_EQ(handler->requestsCount(), 0);
  platform::testing::runFor(0.2);
  EXPECT_TRUE(sent.reports.empty());
  EXPECT_EQ(im.server().requestCount(), 0u);
}

TEST_F(MessageSenderTest, PublicChatsUseThePublicPaths) {
  Sent sent;
  auto handler = QZMessageHandler::messageHandler();
  auto m = message(4);
  m->publicId = "JX-news";
  handler->sendMessageChatModeBlock(m, QZMessageHandler::kPublicChatMode, sent.block());
  ASSERT_TRUE(runUntil([&] { return sent.reports.size() == 1; }));
  EXPECT_EQ(im.server().requestsTo("//rxLite/convers/public/sendFile.action").size(), 1u);
}

// One plain server decides every answer, so order and outcomes are visible.
class MessageSenderAnswerTest : public PlatformTest {
 protected:
  // This URL has no slash at its end, so the paths registered below begin with a single "/".
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server.start());
    PUXSetting::sharedSetting()->setUrl(server.baseURL());
  }
  FakeServer server;
};

TEST_F(MessageSenderAnswerTest, StrictlyOneAtATimeInOrder) {
  std::mutex m;
  std::vector<std::string> events;
  server.on("POST", "/rxLite/convers/send.action", [&](const FakeServer::Request& r) {
    std::string content = (*r.json())["content"];
    {
      // Both the server's handler and the report block write events, so both take the lock.
      std::lock_guard lock(m);
      events.push_back("begin " + content);
    }
    auto res = FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0},
                                 {"data", {{"msgId", "s-" + content}, {"groupId", "g"}, {"sendTime", "t"}}}});
    // The delay holds each answer back. If "b" were sent before "a" was answered, "begin b" would
    // come ahead of "end a" in the list.
    res.delay = 0.05;
    return res;
  });
  Sent sent;
  auto handler = QZMessageHandler::messageHandler();
  for (const char* c : {"a", "b", "c"})
    handler->sendMessageChatModeBlock(message(2, c), 0, [&](const auto& msg, const auto& e) {
      std::lock_guard lock(m);
      events.push_back("end " + msg->content);
      sent.reports.emplace_back(msg, e);
    });
  ASSERT_TRUE(runUntil([&] { return sent.reports.size() == 3; }));
  EXPECT_EQ(events, (std::vector<std::string>{"begin a", "end a", "begin b", "end b", "begin c", "end c"}));
}

TEST_F(MessageSenderAnswerTest, FailedSendsReportTheDefaultEnvelope) {
  // The content of each message selects its answer. "500" carries success true in its body, so
  // only the status can make it fail; "partial" leaves out error and errorCode but has a message
  // id.
  server.on("POST", "/rxLite/convers/send.action", [](const FakeServer::Request& r) {
    std::string c = (*r.json())["content"];
    if (c == "500") return FakeServer::json({{"success", true}, {"data", {{"msgId", "x"}}}}, 500);
    if (c == "noid")
      return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", {{"groupId", "g"}}}});
    return FakeServer::json({{"success", true}, {"data", {{"msgId", "m9"}}}});
  });
  Sent sent;
  auto handler = QZMessageHandler::messageHandler();
  for (const char* c : {"500", "noid", "partial"}) handler->sendMessageChatModeBlock(message(2, c), 0, sent.block());
  ASSERT_TRUE(runUntil([&] { return sent.reports.size() == 3; }));
  // 500: nothing read. No message id: not sent. Only some keys: those keys count.
  EXPECT_FALSE(sent.reports[0].second->success());
  EXPECT_EQ(sent.reports[0].second->errorCode(), 1);
  EXPECT_FALSE(sent.reports[1].second->success());
  EXPECT_TRUE(sent.reports[2].second->success());
  // A key missing from the answer's data reads as an empty string.
  EXPECT_EQ(SendDataModel::initWithDictionary(sent.reports[2].second->data())->sendTime(), "");
}

TEST_F(MessageSenderAnswerTest, HeaderAndUserAgentFollowTheConfiguration) {
  PUXConfig::sharedConfig()->setUser(nullptr);
  EXPECT_EQ(QZMessageHandler::header(), (Value{{"openToken", ""}}));
  auto config = PUXConfig::sharedConfig();
  config->appId = 101;
  config->instanceName = "蓝河";
  std::string first = QZMessageHandler::defaultUserAgent();
  // rfind with position 0 matches only at the start, so this is a prefix check.
  EXPECT_EQ(first.rfind("10200/", 0), 0u);
  EXPECT_NE(first.find(";iPhone OS 8.1;Apple;" + UIDevice_Additions::platform() + ";101/蓝河"), std::string::npos);
  config->appId = 202;
  config->instanceName = "other";
  // The second call shows the new id and name, so the agent follows the configuration at each call
  // and is not kept from the first.
  EXPECT_NE(QZMessageHandler::defaultUserAgent().find(";202/other"), std::string::npos);
}

}  // namespace
