// The IM clients against hostile servers: a trickle ends in their time-out,
// an answer larger than memory fails only its call, the person list of a
// first sync may be larger than other answers, and a token carrying a line
// break never reaches the wire as a header of its own.
#include "ImNetFixture.h"

#include "support/HostileServers.h"

using namespace imnet;
namespace hostile = platform::testing::hostile;

namespace {

class HostileAnswersTest : public ImNetTest {
 protected:
  std::shared_ptr<PUXConnect> connect() {
    auto [r, action] = Recorder::make();
    recorder = r;
    _PUXConnectFlags flags;
    flags._connectType = 1;
    auto c = PUXConnect::initWithTargetActionConnectionFlags(r, action, flags);
    c->setBaseUrlString(im.baseURL());
    return c;
  }
  std::shared_ptr<ContactClient> contacts() {
    auto [r, action] = Recorder::make();
    recorder = r;
    return ContactClient::initWithTargetAction(r, action);
  }
  int answeredCode() {
    EXPECT_TRUE(runUntil([&] { return !recorder->calls.empty(); }, 20));
    return recorder->calls.empty() ? -1 : recorder->calls[0].code;
  }
  std::shared_ptr<Recorder> recorder;
};

TEST_F(HostileAnswersTest, ATrickleEndsInTheClientsTimeOut) {
  im.server().on("POST", "/trickle", [](const auto&) { return hostile::trickle(); });
  im.server().on("GET", "/trickle", [](const auto&) { return hostile::trickle(); });
  for (bool post : {true, false}) {
    SCOPED_TRACE(post ? "POST" : "GET");
    auto c = connect();
    if (post) c->postBodyHeaderTimeout("/trickle", std::nullopt, std::nullopt, 1.5);
    else c->getParamsHeaderTimeout("/trickle", std::nullopt, std::nullopt, 1.5);
    EXPECT_EQ(answeredCode(), 2);
  }
}

TEST_F(HostileAnswersTest, AnOversizedAnswerFailsItsCallOnly) {
  im.server().on("POST", "/huge", [](const auto&) { return hostile::oversized(1LL << 30); });
  im.server().on("POST", "/bomb", [](const auto&) { return hostile::gzipBomb(10LL << 30); });
  for (const char* path : {"/huge", "/bomb"}) {
    SCOPED_TRACE(path);
    auto c = connect();
    c->post(path);
    EXPECT_EQ(answeredCode(), platform::net::kUnhandledExceptionError);
  }
  // The whole person list of a first sync is allowed more than other answers.
  std::string persons = R"({"success":true,"errorCode":0,"data":{"persons":")" + std::string(9 << 20, 'p') + R"("}})";
  im.server().on("POST", "//rxLite/update.action",
                 [&](const auto&) { return FakeServer::text(persons, 200, "application/json;charset=UTF-8"); });
  auto c = contacts();
  c->update(std::string("0"));
  EXPECT_EQ(answeredCode(), 0);
}

TEST_F(HostileAnswersTest, ATokenWithALineBreakNeverBecomesAHeader) {
  signIn("p01", hostile::kInjectedToken);
  size_t before = im.server().requestCount();
  auto c = contacts();
  c->getTotalUnreadNum();
  EXPECT_EQ(answeredCode(), platform::net::kInternalErrorWhileBuildingRequestType);
  EXPECT_EQ(im.server().requestCount(), before);
}

}  // namespace
