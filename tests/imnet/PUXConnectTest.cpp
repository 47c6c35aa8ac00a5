/*
 * Exercises PUXConnect against a plain loopback server: how a body and path become a request, how
 * status, content type and bytes become a code and a result, and what reaches the logs. The
 * fixture's client() pairs a new PUXConnect with a new Recorder; the test posts, answered() turns
 * the run loop until that recorder has a call, and the test then reads the code and result from
 * it. Failures found before sending are reported inside the call itself, so those tests read the
 * recorder without waiting.
 */
#include "ImNetFixture.h"

#include "foundation/UIDevice+Additions.h"
#include "lorvist_common/tool/PUXLogger.h"
#include "platform/core/Json.h"

using namespace imnet;

namespace {

class PUXConnectTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server.start());
  }
  // Replaces the fixture's recorder each time, so answered() and calls[0] speak only of the newest
  // client. The caller must keep the returned pointer until the answer is in, because a dropped
  // client does not call back.
  std::shared_ptr<PUXConnect> client(int connectType = 1) {
    auto [r, action] = Recorder::make();
    recorder = r;
    _PUXConnectFlags flags;
    flags._connectType = connectType;
    auto c = PUXConnect::initWithTargetActionConnectionFlags(r, action, flags);
    c->setBaseUrlString(server.baseURL());
    return c;
  }
  bool answered(size_t n = 1) {
    return runUntil([&] { return recorder->calls.size() >= n; });
  }
  // Reads the log file again at each call, so lines written since the last call are included; with
  // no data to read it gives an empty string.
  std::string logText() {
    auto data = platform::Data::dataWithContentsOfFile(PUXLogger::sharedLogger()->logPath());
    return data ? data->toString() : "";
  }

  FakeServer server;
  std::shared_ptr<Recorder> recorder;
};

TEST_F(PUXConnectTest, ADictionaryBodyGoesAsPrettyJsonWithUa) {
  server.on("POST", "/rxLite/x.action", [](const auto&) { return FakeServer::json({{"ok", 1}}); });
  auto c = client();
  c->postBody("/rxLite/x.action", Value{{"groupId", "g1"}, {"n", 2}});
  ASSERT_TRUE(answered());
  auto rec = *server.lastRequest();
  EXPECT_EQ(rec.header("Content-Type"), "application/json");
  Value expected = {{"ua", PUXConnect::userAgent()}, {"groupId", "g1"}, {"n", 2}};
  // The body is compared as text, so indentation and key order count: "ua" comes first, ahead of
  // the caller's entries.
  EXPECT_EQ(rec.body, *platform::json::write(expected, platform::json::Style::Pretty));
  EXPECT_EQ(recorder->calls[0].code, 0);
  EXPECT_EQ(*recorder->calls[0].result.value, (Value{{"ok", 1}}));
}

TEST_F(PUXConnectTest, ABytesEntryMakesTheBodyMultipart) {
  server.on("POST", "/up", [](const auto&) { return FakeServer::json({{"ok", 1}}); });
  auto c = client();
  // One binary entry is enough to turn the whole body multipart. The other entries become form
  // fields, so the number 3 arrives as the text "3", and "ua" is a field as well.
  c->postBody("/up", Value{{"name", "a"}, {"count", 3}, {"photo", Value::binary({1, 2, 3})}});
  ASSERT_TRUE(answered());
  auto rec = *server.lastRequest();
  EXPECT_NE(rec.header("Content-Type").find("multipart/form-data"), std::string::npos);
  EXPECT_EQ(rec.formValue("ua"), PUXConnect::userAgent());
  EXPECT_EQ(rec.formValue("name"), "a");
  EXPECT_EQ(rec.formValue("count"), "3");
  ASSERT_TRUE(rec.files.count("photo"));
  EXPECT_EQ(rec.files["photo"].fileName, "file");
  EXPECT_EQ(rec.files["photo"].contentType, "application/octet-stream");
  // Building the string from a literal works here because none of the three bytes is zero; a zero
  // byte would end it early.
  EXPECT_EQ(rec.files["photo"].content, std::string("\x01\x02\x03"));
}

TEST_F(PUXConnectTest, BodyFormsByConnectTypeAndPath) {
  server.setFallback([](const auto&) { return FakeServer::json({{"ok", 1}}); });
  struct Case {
    const char* name;
    int connectType;
    std::string path;
    std::optional<Value> body;
    std::string expectedPath;
    Value expectedBody;  // "ua" marks where the agent goes
  };
  std::string ua = PUXConnect::userAgent();
  // With type 0 the path is not requested but moves into the body as "url", and the request goes
  // to "/". Without a body even "url" is left out. With type 1 the path is requested as given.
  const std::vector<Case> cases = {
      {"type 0 posts to the base with url", 0, "/rxLite/a.action", Value{{"k", "v"}}, "/",
       Value{{"ua", ua}, {"url", "/rxLite/a.action"}, {"k", "v"}}},
      {"type 0 without a body sends only ua", 0, "/rxLite/a.action", std::nullopt, "/", Value{{"ua", ua}}},
      {"no ua for moving a person", 1, "openaccess/person/moveorg", Value{{"k", "v"}}, "/openaccess/person/moveorg",
       Value{{"k", "v"}}},
      {"a body entry replaces ua", 1, "/p", Value{{"ua", "mine"}}, "/p", Value{{"ua", "mine"}}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // A fresh client brings a fresh recorder, so answered() waits for this case's answer and
    // lastRequest() is this case's request.
    auto cl = client(c.connectType);
    // This path has no leading slash, so the base URL has to supply it or the port and the path
    // would run together.
    if (c.expectedPath == "/openaccess/person/moveorg") cl->setBaseUrlString(server.baseURL() + "/");
    cl->postBody(c.path, c.body);
    ASSERT_TRUE(answered());
    auto rec = *server.lastRequest();
    EXPECT_EQ(rec.path, c.expectedPath);
    EXPECT_EQ(*rec.json(), c.expectedBody);
  }
}

TEST_F(PUXConnectTest, AnArrayBodyFailsAtOnceWithCode13) {
  auto c = client();
  c->postBody("/x", Value::array({1, 2}));
  // No run loop has turned yet, so the failure must have been reported from within postBody.
  ASSERT_EQ(recorder->calls.size(), 1u) << "reported before the call returns";
  EXPECT_EQ(recorder->calls[0].code, 13);
  EXPECT_TRUE(c->hasError());
  EXPECT_EQ(c->errorMessage(), PUXConnect::kServerExceptionKey);
  EXPECT_TRUE(recorder->calls[0].result.empty());
  // Leaves time for a request to reach the server, so the count of 0 means that none was sent.
  platform::testing::runFor(0.1);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PUXConnectTest, AnswersBecomeCodesAndResults) {
  server.on("POST", "/404", [](const auto&) { return FakeServer::text("gone", 404); });
  // The body is valid JSON with success true; the status alone makes this a failure.
  server.on("POST", "/500", [](const auto&) { return FakeServer::json({{"success", true}}, 500); });
  // The charset after the type does not stop the answer from being read as JSON, and the broken
  // text then gives code 12.
  server.on("POST", "/bad", [](const auto&) { return FakeServer::text("{not json", 200, "application/json; charset=utf-8"); });
  server.on("POST", "/html", [](const auto&) { return FakeServer::text("<p>hi</p>", 200, "text/html"); });
  server.on("POST", "/bare", [](const auto&) {
    auto r = FakeServer::text("[1,2]", 200, "");
    r.contentType = "";
    return r;
  });
  // The server refuses with errorCode "2", yet the expected client code is 0: the code tells
  // whether an answer was readable, and the refusal stays in the envelope.
  server.on("POST", "/envelope", [](const auto&) {
    return FakeServer::json({{"success", false}, {"error", "拒绝"}, {"errorCode", "2"}, {"data", nullptr}, {"extra", 1}});
  });
  server.on("POST", "/partial", [](const auto&) { return FakeServer::json({{"success", true}, {"data", Value::array()}}); });
  struct Case {
    const char* path;
    int code;
    const char* key;  // of errorMessage, for failures
  };
  const Case cases[] = {{"/404", 404, PUXConnect::kDataLoadFailKey}, {"/500", 500, PUXConnect::kServerExceptionKey},
                        {"/bad", 12, PUXConnect::kServerExceptionKey}, {"/html", 0, nullptr},
                        {"/bare", 0, nullptr},  {"/envelope", 0, nullptr}, {"/partial", 0, nullptr}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.path);
    auto cl = client();
    cl->post(c.path);
    ASSERT_TRUE(answered());
    const auto& call = recorder->calls[0];
    EXPECT_EQ(call.code, c.code);
    EXPECT_EQ(cl->hasError(), c.code != 0);
    // Successful cases have a null key, which must not be compared with a string.
    if (c.key) {
      EXPECT_EQ(cl->errorMessage(), c.key);
      EXPECT_TRUE(call.result.empty());
    }
  }
}

// Calls resultFromAnswer directly, without a server, to see which member gets filled: bytes for
// HTML, envelope when success, error, errorCode and data are all there, and value for the other
// JSON answers here.
TEST_F(PUXConnectTest, ResultKindsOfReadableAnswers) {
  int code = -1;
  auto html = PUXConnect::resultFromAnswer(200, "text/html", platform::Data::fromString("<p>"), code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(html.bytes->toString(), "<p>");
  // Without a content type, bytes that parse as JSON still become a value.
  auto bare = PUXConnect::resultFromAnswer(200, std::nullopt, platform::Data::fromString("[1,2]"), code);
  EXPECT_EQ(*bare.value, Value::array({1, 2}));
  auto env = PUXConnect::resultFromAnswer(
      200, "application/json",
      platform::Data::fromString(R"({"success":false,"error":"拒绝","errorCode":"2","data":null,"extra":1})"), code);
  ASSERT_TRUE(env.envelope);
  EXPECT_FALSE(env.envelope->success());
  // The string "2" is read as the number 2, and the unknown key "extra" stays reachable through
  // dictJSON.
  EXPECT_EQ(env.envelope->errorCode(), 2);
  EXPECT_EQ(env.envelope->dictJSON()["extra"], 1);
  auto partial = PUXConnect::resultFromAnswer(200, "application/json", platform::Data::fromString(R"({"success":true,"data":[]})"), code);
  // With error and errorCode missing the object is not taken as an envelope and is handed over as
  // a plain value.
  EXPECT_FALSE(partial.envelope);
  EXPECT_TRUE(partial.value->is_object());
  // The content type is matched without regard to case, and a lone JSON string is accepted as a
  // whole answer.
  auto text = PUXConnect::resultFromAnswer(200, "APPLICATION/JSON", platform::Data::fromString(R"("just text")"), code);
  EXPECT_EQ(*text.value, "just text");
}

TEST_F(PUXConnectTest, TransportFailuresGiveTheLayersCodes) {
  server.on("POST", "/stall", [](const auto&) {
    FakeServer::Response r;
    r.stall = true;
    return r;
  });
  auto c = client();
  // The server holds the request without answering, so the 0.3 second limit ends it with code 2.
  c->postBodyHeaderTimeout("/stall", std::nullopt, std::nullopt, 0.3);
  ASSERT_TRUE(answered());
  EXPECT_EQ(recorder->calls[0].code, 2);
  EXPECT_EQ(c->errorMessage(), PUXConnect::kDataLoadFailKey);

  auto refused = client();
  // Nothing is expected to listen on port 1 of loopback, so the connection is refused at once and
  // gives code 1, distinct from the timeout's 2.
  refused->setBaseUrlString("http://127.0.0.1:1");
  refused->post("/x");
  ASSERT_TRUE(answered());
  EXPECT_EQ(recorder->calls[0].code, 1);

  // A limit of zero or less is replaced by 30 seconds. Only the request's setting is read here, so
  // no answer is awaited.
  for (double t : {0.0, -5.0}) {
    auto w = client();
    w->postBodyHeaderTimeout("/x", std::nullopt, std::nullopt, t);
    EXPECT_EQ(w->httpRequest()->timeOutSeconds(), 30);
  }
}

TEST_F(PUXConnectTest, ADroppedClientNeverCallsBack) {
  server.on("POST", "/slow", [](const auto&) {
    auto r = FakeServer::json({{"ok", 1}});
    r.delay = 0.2;
    return r;
  });
  auto c = client();
  c->post("/slow");
  // Makes sure the request is already on its way before the client goes. The answer is due 0.2
  // seconds later, and the 0.5 second run outlasts it, so a callback would have been seen.
  ASSERT_TRUE(server.waitForRequests(1));
  c.reset();
  platform::testing::runFor(0.5);
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(PUXConnectTest, LogLinesNameTheActionAndNeverTheAnswer) {
  server.on("POST", "/ok", [](const auto&) { return FakeServer::json({{"token", "answer-secret-token"}}); });
  server.on("POST", "/404", [](const auto&) { return FakeServer::text("gone", 404); });
  auto c = client();
  // Plants a marker in the body, the header and the answer, so the loop at the end can tell which
  // of the three leaked into the file log or the platform log.
  c->postBodyHeader("/ok", Value{{"password", "body-secret-password"}}, Value{{"openToken", "header-secret"}});
  ASSERT_TRUE(answered());
  auto f = client();
  f->post("/404");
  ASSERT_TRUE(answered());
  std::string log = logText();
  // The action's name is the text Recorder::make passes to puxAction. A success logs the length of
  // the data, not the data.
  EXPECT_NE(log.find("action:(didReceived:result:) - data lenth:"), std::string::npos) << log;
  EXPECT_NE(log.find("action:(didReceived:result:),errorCode:404,errorMessage:DATALOAD_FAIL_PLZ_RETRY"),
            std::string::npos);
  for (const char* secret : {"answer-secret-token", "body-secret-password", "header-secret"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_FALSE(logs().contains(secret)) << secret;
  }
}

// A back end that is down fails every poll: the terminal tells when the
// requests start failing and when one succeeds again, with the count, not
// each failure; the file log keeps them all.
TEST_F(PUXConnectTest, ARunOfFailuresIsOneLineAndItsEndAnother) {
  server.on("POST", "/ok", [](const auto&) { return FakeServer::json({{"ok", 1}}); });
  server.on("POST", "/404", [](const auto&) { return FakeServer::text("gone", 404); });
  // Every call uses a new client, so the run of failures must be counted across clients and not
  // inside one.
  auto call = [&](const char* path) {
    auto c = client();
    c->post(path);
    ASSERT_TRUE(answered());
  };
  // Counts matching entries since the start of the test, at Info level or above and tagged
  // PUXConnect; the totals below therefore add up from step to step.
  auto shown = [&](const char* text) {
    size_t n = 0;
    for (const auto& e : logs().entries())
      if (e.level >= platform::log::Level::Info && e.tag == "PUXConnect" && e.message.find(text) != std::string::npos) ++n;
    return n;
  };
  for (int i = 0; i < 5; ++i) call("/404");
  EXPECT_EQ(shown("errorCode:404"), 1u) << logs().text();
  EXPECT_EQ(shown("succeeded again"), 0u);
  call("/ok");
  // A second success in a row adds no line, which the total of 1 below confirms.
  call("/ok");
  EXPECT_EQ(shown("succeeded again after 5 failed requests"), 1u) << logs().text();
  EXPECT_EQ(shown("succeeded again"), 1u) << logs().text();
  // The success ended the first run, so this failure opens a new one and is shown again: 2 lines
  // in all.
  call("/404");
  EXPECT_EQ(shown("errorCode:404"), 2u) << logs().text();
  call("/ok");
  EXPECT_EQ(shown("succeeded again after 1 failed request"), 1u) << logs().text();
  size_t kept = 0;
  for (size_t at = logText().find("errorCode:404"); at != std::string::npos; at = logText().find("errorCode:404", at + 1)) ++kept;
  // Five failures in the first run and one in the second: the file holds all 6, while the terminal
  // showed 2.
  EXPECT_EQ(kept, 6u);
}

TEST_F(PUXConnectTest, TheUserAgentAndItsExtendedForm) {
  PUXConnect::init();
  std::string base = "10200/4.4.4;iPhone OS 8.1;Apple;" + UIDevice_Additions::platform();
  EXPECT_EQ(PUXConnect::userAgent(), base);
  // An id of -1 or a missing name leaves the agent without its extension.
  PUXConnect::setUAWithAppIdName(-1, "x");
  PUXConnect::setUAWithAppIdName(7, std::nullopt);
  EXPECT_EQ(PUXConnect::userAgent(), base);
  PUXConnect::setUAWithAppIdName(101, "蓝河");
  EXPECT_EQ(PUXConnect::userAgent(), base + ";101/蓝河");
  // A new id and name replace the old extension and are not added after it.
  PUXConnect::setUAWithAppIdName(102, "other");
  EXPECT_EQ(PUXConnect::userAgent(), base + ";102/other");
}

TEST_F(PUXConnectTest, GetEncodesItsParametersAndAddsUaAfterSignIn) {
  server.setFallback([](const auto&) { return FakeServer::json({{"ok", 1}}); });
  auto before = client();
  // Before any id and name are set, the query holds just the caller's parameters: the number as
  // text, and the space as %20.
  before->getParams("/g", Value{{"n", 5}, {"q", "a b"}});
  ASSERT_TRUE(answered());
  EXPECT_EQ(server.lastRequest()->target, "/g?n=5&q=a%20b");
  PUXConnect::setUAWithAppIdName(3, "i");
  auto after = client();
  after->getParams("/g", Value{{"n", 5}, {"q", "a b"}});
  ASSERT_TRUE(answered());
  EXPECT_EQ(server.lastRequest()->query.find("ua")->second, PUXConnect::userAgent());
  // The agent is appended after the caller's own parameters. The check above compares it decoded;
  // this one pins the order in the raw target.
  EXPECT_EQ(server.lastRequest()->target.rfind("/g?n=5&q=a%20b&ua=", 0), 0u);
  auto wrong = client();
  wrong->getParams("/g", Value{{"n", nullptr}});
  // A null parameter cannot be encoded and is reported with code 13 before getParams returns, so
  // nothing is awaited.
  EXPECT_EQ(recorder->calls.at(0).code, 13);
}

}  // namespace
