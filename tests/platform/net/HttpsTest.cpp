// A real TLS round trip on loopback: a cpp-httplib HTTPS server with a
// certificate made for this run. Trusted through the extra authority file it
// answers; otherwise, or for another host name, the connection is refused.
#include "platform/core/Data.h"
#include "platform/core/Path.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetErrors.h"
#include "platform/net/SessionManager.h"
#include "support/HostileServers.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using platform::testing::runUntil;

// Gives each test its own certificates, server, port and listening thread, so nothing carries over
// between tests except the extra authority setting, which TearDown clears.
class HttpsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    certPath = platform::path::append(appHome(), "server.pem");
    keyPath = platform::path::append(appHome(), "server.key");
    otherCertPath = platform::path::append(appHome(), "other.pem");
    ASSERT_TRUE(platform::testing::hostile::makeTestCertificate(certPath, keyPath, "loopback test server"));
    // This second certificate is never served. It exists to be named as an authority that did not
    // vouch for the running server.
    ASSERT_TRUE(platform::testing::hostile::makeTestCertificate(otherCertPath, platform::path::append(appHome(), "other.key"), "another authority"));
    server = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
    ASSERT_TRUE(server->is_valid());
    server->set_keep_alive_max_count(1);  // so stopping does not wait out a kept connection
    server->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"greeting":"你好"})", "application/json");
    });
    // Binding happens here, before the thread starts, so the port is known to the test body and a
    // failed bind stops SetUp at the next line.
    port = server->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // listen_after_bind blocks until stop() is called, so it needs a thread of its own while the
    // test thread drives the run loop.
    thread = std::thread([this] { server->listen_after_bind(); });
    ASSERT_TRUE(runUntil([this] { return server->is_running(); }, 5));
  }
  void TearDown() override {
    // The setting lives outside the fixture, so it is emptied here. Otherwise the next test would
    // start out trusting this run's certificate.
    platform::net::testing::addCertificateAuthorityFile("");
    // TearDown also runs when an ASSERT in SetUp returned early, so the server may be null and the
    // thread never started. The stop must come before the join, because the join waits for the
    // listen loop to end.
    if (server) server->stop();
    if (thread.joinable()) thread.join();
    PlatformTest::TearDown();
  }

  // What a GET of /hello on `host` reported: the answer's body, or the error code.
  struct Outcome {
    std::optional<std::string> body;
    int errorCode = 0;
  };
  // Turns the asynchronous request into a plain return value: the blocks fill locals of this call
  // while runUntil drives the run loop until one of them sets done.
  Outcome get(const std::string& host) {
    auto r = platform::net::HttpRequest::requestWithURL("https://" + host + ":" + std::to_string(port) + "/hello");
    Outcome out;
    bool done = false;
    r->setCompletionBlock([&](const auto& req) {
      out.body = req->responseString();
      done = true;
    });
    r->setFailedBlock([&](const auto& req) {
      // A failure that carries no error object becomes -1, which keeps it apart from the 0 that
      // means no failure was reported.
      out.errorCode = req->error() ? req->error()->code : -1;
      done = true;
    });
    r->startAsynchronous();
    EXPECT_TRUE(runUntil([&] { return done; }, 20));
    return out;
  }

  std::string certPath, keyPath, otherCertPath;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;
};

}  // namespace

TEST_F(HttpsTest, ATrustedCertificateAnswersAndAnUntrustedOneFails) {
  struct Case {
    const char* what;
    std::string authority;  // the extra authority file, "" for the system bundle alone
    std::string host;
    bool answers;
  };
  // The order matters. The first case leaves certPath set, so the second passes only if an empty
  // path really takes it away. The last case repeats the authority that answered in the first and
  // changes just the host, so the name alone decides the refusal.
  for (const Case& c : {Case{"trusted through the extra authority", certPath, "127.0.0.1", true},
                        Case{"the system bundle alone", "", "127.0.0.1", false},
                        Case{"another authority", otherCertPath, "127.0.0.1", false},
                        Case{"trusted, but for another host name", certPath, "localhost", false}}) {
    SCOPED_TRACE(c.what);
    platform::net::testing::addCertificateAuthorityFile(c.authority);
    Outcome out = get(c.host);
    if (c.answers) {
      // ASSERT rather than EXPECT, because the next line dereferences the optional.
      ASSERT_TRUE(out.body.has_value());
      EXPECT_EQ(*out.body, R"({"greeting":"你好"})");
    } else {
      EXPECT_FALSE(out.body.has_value());
      EXPECT_EQ(out.errorCode, platform::net::kConnectionFailureErrorType);
    }
  }
}

// The refusal that HttpRequest reports as kConnectionFailureErrorType reaches a session's caller
// as a code in kURLErrorDomain, so the domain is checked along with the number.
TEST_F(HttpsTest, AnUntrustedServerFailsTheSessionWithTheUrlError) {
  auto base = "https://127.0.0.1:" + std::to_string(port);
  std::optional<platform::Error> error;
  // There is no success block, so an answer accepted by mistake leaves error empty and the wait
  // below fails.
  platform::net::SessionManager::managerWithBaseURL(base)->GETParametersSuccessFailure(
      "/hello", nullptr, nullptr, [&](const auto&, const auto& e) { error = e; });
  ASSERT_TRUE(runUntil([&] { return error.has_value(); }, 20));
  EXPECT_EQ(error->domain, platform::net::kURLErrorDomain);
  EXPECT_EQ(error->code, platform::net::kURLErrorCannotConnectToHost);

  // Same server and same URL as the refused call. The authority is the one thing added, and a new
  // manager is made after it is set.
  platform::net::testing::addCertificateAuthorityFile(certPath);
  std::optional<platform::Value> got;
  platform::net::SessionManager::managerWithBaseURL(base)->GETParametersSuccessFailure(
      "/hello", nullptr, [&](const auto&, const platform::Value& v) { got = v; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return got.has_value(); }, 20));
  EXPECT_EQ((*got)["greeting"], "你好");
}
