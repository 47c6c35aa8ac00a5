// The HTTP layer against hostile servers: answers that trickle or never end,
// answers and gzip bombs larger than memory, redirects to other servers and
// down to plain HTTP, and headers that would smuggle a second request.
#include "NetTestSupport.h"

#include "platform/core/AppHome.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/net/CookieStore.h"
#include "platform/net/SessionManager.h"
#include "support/HostileServers.h"

#include <sys/stat.h>

using namespace nettest;
using platform::Data;
using platform::net::HttpRequest;
namespace hostile = platform::testing::hostile;
namespace net = platform::net;

namespace {

// The tests register routes, then hand a configured request to run(), which installs its own
// blocks, starts the request and pumps the run loop until one report is in. They then compare the
// tally with what the servers recorded.
class HostileServerTest : public NetTest {
 protected:
  // Runs `r` to its one report (failing the test if none comes in 20 s).
  std::shared_ptr<Reports> run(const std::shared_ptr<HttpRequest>& r) {
    // Shared with both blocks by value, so a report that comes after the wait has given up still
    // has a live tally to write to.
    auto reports = std::make_shared<Reports>();
    r->setCompletionBlock([reports](const auto&) { reports->finished++; });
    r->setFailedBlock([reports](const auto& req) {
      // A failure without an error object is kept as -1, so the later comparison of codes fails
      // cleanly instead of reading through null.
      reports->failed++;
      reports->errorCode = req->error() ? req->error()->code : -1;
    });
    r->startAsynchronous();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void. After a missed wait the caller goes on with an empty tally.
    EXPECT_TRUE(runUntil([&] { return reports->total() == 1; }, 20));
    return reports;
  }
};

// Each request gets 1.5 s against an answer that keeps dribbling, while run() waits up to 20 s, so
// a request whose timer restarted with every byte would miss its report. The route exists for both
// methods because setting a post value turns the request into a POST.
TEST_F(HostileServerTest, ATrickleEndsInTheTimeOutOfEveryKindOfRequest) {
  server.on("GET", "/trickle", [](const auto&) { return hostile::trickle(); });
  server.on("POST", "/trickle", [](const auto&) { return hostile::trickle(); });
  std::string dest = platform::path::append(appHome(), "trickled.bin");
  struct Case {
    const char* what;
    std::function<void(HttpRequest&)> setUp;
  };
  const Case cases[] = {
      {"plain GET", [](HttpRequest&) {}},
      {"POST with a body", [](HttpRequest& r) { r.setPostValueForKey("v", "k"); }},
      // A long transfer has no overall deadline: the low-speed floor ends it.
      {"download to a file", [&](HttpRequest& r) { r.setDownloadDestinationPath(dest); }},
      {"asked as a long transfer", [](HttpRequest& r) { r.setLongTransfer(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = HttpRequest::requestWithURL(url("/trickle"));
    r->setTimeOutSeconds(1.5);
    // Applied after the time-out is set and before the start, so each kind of request runs under
    // the same 1.5 s.
    c.setUp(*r);
    auto reports = run(r);
    EXPECT_EQ(reports->failed, 1);
    EXPECT_EQ(reports->errorCode, net::kRequestTimedOutErrorType);
  }
  // Checked once after the loop, since only the download case names this path: bytes received
  // before the time-out must not turn up at the destination.
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(dest));

  // The session facade's own time-out bounds its requests the same way.
  auto manager = net::SessionManager::managerWithBaseURL(server.baseURL());
  manager->requestSerializer->setTimeoutInterval(1.5);
  std::optional<platform::Error> error;
  manager->GETParametersSuccessFailure("/trickle", nullptr, nullptr, [&](const auto&, const auto& e) { error = e; });
  ASSERT_TRUE(runUntil([&] { return error.has_value(); }, 20));
  // The facade reports from its own set of codes, so the same event is kURLErrorTimedOut here and
  // kRequestTimedOutErrorType above.
  EXPECT_EQ(error->code, net::kURLErrorTimedOut);
}

// The argument of gzipBomb is the inflated size: /fits-gzip must arrive as 3 << 20, or 3145728,
// bytes. /huge stands for 1 GiB sent plainly and /bomb for 10 GiB once inflated.
TEST_F(HostileServerTest, OversizedAnswersFailTheirRequestAndTheProcessLives) {
  server.on("GET", "/huge", [](const auto&) { return hostile::oversized(1LL << 30); });
  server.on("GET", "/bomb", [](const auto&) { return hostile::gzipBomb(10LL << 30); });
  server.on("GET", "/fits", [](const auto&) { return hostile::oversized(3 << 20); });
  server.on("GET", "/fits-gzip", [](const auto&) { return hostile::gzipBomb(3 << 20); });
  struct Case {
    const char* path;
    long long limit;  // 0: the default
    bool toFile;
    int errorCode;  // 0: answered
  };
  // The default limit has to lie between the 3 MiB that pass and the 1 GiB that fails. With a
  // limit of 1 << 20, or 1048576, both 3 MiB answers fail, the gzip one too, so the limit counts
  // inflated bytes and not those on the wire.
  const Case cases[] = {
      {"/huge", 0, false, net::kUnhandledExceptionError},
      {"/bomb", 0, false, net::kUnhandledExceptionError},
      // On its way to a file a bomb is stopped by its inflation ratio.
      {"/bomb", 0, true, net::kCompressionError},
      {"/fits", 0, false, 0},
      {"/fits-gzip", 0, false, 0},
      {"/fits", 1 << 20, false, net::kUnhandledExceptionError},
      {"/fits-gzip", 1 << 20, false, net::kUnhandledExceptionError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.toFile ? " to a file" : "") + " limit " + std::to_string(c.limit));
    auto r = HttpRequest::requestWithURL(url(c.path));
    if (c.limit) r->setMaxResponseLength(c.limit);
    std::string dest = platform::path::append(appHome(), "bomb.bin");
    if (c.toFile) r->setDownloadDestinationPath(dest);
    auto reports = run(r);
    if (c.errorCode == 0) {
      EXPECT_EQ(reports->finished, 1) << (r->error() ? r->error()->localizedDescription() : "");
      EXPECT_EQ(r->responseData().length(), 3u << 20);
    } else {
      EXPECT_EQ(reports->failed, 1);
      EXPECT_EQ(reports->errorCode, c.errorCode) << (r->error() ? r->error()->localizedDescription() : "");
      // What a failed answer leaves in memory is bounded as well. For /bomb this means inflation
      // stopped long before its 10 GiB.
      EXPECT_LE(r->responseData().length(), static_cast<size_t>(HttpRequest::kDefaultMaxResponseLength));
      EXPECT_FALSE(platform::FileManager::fileExistsAtPath(dest));
    }
  }
}

// A first hop on `server` redirects to /target on the same host or on `far`. What reached /target
// then shows which headers and which body travelled along.
TEST_F(HostileServerTest, RedirectsKeepCredentialsAndBodiesAtHome) {
  platform::testing::FakeServer far;
  // Its own loopback address makes this another host, not merely another port of the same one.
  ASSERT_TRUE(far.start(0, "127.0.0.2"));
  // The fallbacks answer any method, so /target responds both to a POST that was kept and to one
  // that became a GET.
  far.setFallback([](const auto&) { return FakeServer::text("arrived"); });
  server.setFallback([](const auto&) { return FakeServer::text("arrived"); });
  struct Case {
    const char* what;
    int status;
    bool otherHost;
    bool post;
    bool followed;
    bool bodyArrives;
  };
  // A 307 or 308 asks for the same method and body again, so towards another host it is not
  // followed at all. A 303 drops the body by becoming a GET and may go there.
  const Case cases[] = {
      {"302 GET to another host", 302, true, false, true, false},
      {"303 POST to another host becomes a GET", 303, true, true, true, false},
      {"307 POST to another host", 307, true, true, false, false},
      {"308 POST to another host", 308, true, true, false, false},
      {"307 POST on the same host", 307, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without clearing, lastRequest() could return the previous case's arrival and make an
    // unfollowed redirect look followed.
    far.clearRequests();
    server.clearRequests();
    std::string target = (c.otherHost ? far.baseURL() : server.baseURL()) + "/target";
    // Registered anew in each pass because target and status change. The handler refers to locals
    // of the loop, which is sound only while run() finishes within the same pass.
    server.on(c.post ? "POST" : "GET", "/jump", [&](const auto&) { return FakeServer::redirect(target, c.status); });
    auto r = HttpRequest::requestWithURL(url("/jump"));
    r->addRequestHeader("openToken", "token-secret");
    r->addRequestHeader("Authorization", "Bearer secret");
    r->addRequestHeader("X-Trace", "t1");
    if (c.post) r->setPostValueForKey("password-secret", "password");
    auto reports = run(r);
    EXPECT_EQ(reports->finished, c.followed ? 1 : 0);
    auto arrived = (c.otherHost ? far : server).lastRequest("/target");
    ASSERT_EQ(arrived.has_value(), c.followed);
    // An unfollowed redirect has nothing more to inspect: the failed run and the absent arrival
    // are its whole result.
    if (!arrived) continue;
    // Both credential headers stay behind when the host changes, while X-Trace goes everywhere. In
    // the 303 case `far` sees a GET with X-Trace, without tokens and without the password.
    EXPECT_EQ(arrived->hasHeader("openToken"), !c.otherHost);
    EXPECT_EQ(arrived->hasHeader("Authorization"), !c.otherHost);
    EXPECT_EQ(arrived->header("X-Trace"), "t1");
    EXPECT_EQ(arrived->body.find("password-secret") != std::string::npos, c.bodyArrives);
  }
}

TEST_F(HostileServerTest, HttpsNeverRedirectsDownToPlainHttp) {
  hostile::FakeTlsServer tls;
  ASSERT_TRUE(tls.start());
  // Has to come before the first request. A refused certificate gives the same
  // kConnectionFailureErrorType as is expected below, so without the authority the run would fail
  // before any redirect was seen.
  net::testing::addCertificateAuthorityFile(tls.authorityPath());
  server.setFallback([](const auto&) { return FakeServer::text("arrived in clear"); });
  // A 307 would resend the password in the body, while a 302 is commonly followed as a GET. The
  // downgrade is refused in both forms.
  for (int status : {302, 307}) {
    SCOPED_TRACE(status);
    tls.on("POST", "/login", [&](const auto&) { return FakeServer::redirect(url("/login"), status); });
    auto r = HttpRequest::requestWithURL(tls.baseURL() + "/login");
    r->setPostValueForKey("password-secret", "password");
    auto reports = run(r);
    EXPECT_EQ(reports->failed, 1);
    EXPECT_EQ(reports->errorCode, net::kConnectionFailureErrorType);
  }
  // The plain server answers everything through its fallback, so a single followed redirect would
  // have succeeded and been counted.
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HostileServerTest, BadCertificatesAreRefused) {
  using Certificate = hostile::FakeTlsServer::Certificate;
  for (Certificate kind : {Certificate::WrongHost, Certificate::Expired}) {
    SCOPED_TRACE(static_cast<int>(kind));
    hostile::FakeTlsServer tls(kind);
    ASSERT_TRUE(tls.start());
    tls.on("GET", "/hello", [](const auto&) { return FakeServer::text("hello"); });
    // With the authority known, the wrong host name or the expiry is the only ground left for
    // refusing.
    net::testing::addCertificateAuthorityFile(tls.authorityPath());
    auto reports = run(HttpRequest::requestWithURL(tls.baseURL() + "/hello"));
    EXPECT_EQ(reports->failed, 1);
    EXPECT_EQ(reports->errorCode, net::kConnectionFailureErrorType);
    // Zero requests show that the connection ended before the GET was sent over it.
    EXPECT_EQ(tls.requestCount(), 0u);
  }
}

TEST_F(HostileServerTest, HeadersWithLineBreaksAreRefusedBeforeSending) {
  server.setFallback([](const auto&) { return FakeServer::text("sent"); });
  struct Case {
    std::string name, value;
  };
  // Besides line breaks the cases cover a NUL, a space in the name and an empty name. The NUL
  // value needs its explicit length of 14 (3 + 1 + 10), as a plain literal would end at the NUL
  // and leave a valid "t0k".
  const Case cases[] = {
      {"openToken", hostile::kInjectedToken},
      {"openToken", "t0k\nX-Injected: 1"},
      {"openToken", "t0k\rX-Injected: 1"},
      {"openToken", std::string("t0k\0X-Injected", 14)},
      {"X-Injected: 1\r\nopenToken", "t0k"},
      {"open Token", "t0k"},
      {"", "t0k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "=" + c.value);
    auto r = HttpRequest::requestWithURL(url("/headers"));
    r->addRequestHeader(c.name, c.value);
    auto reports = run(r);
    EXPECT_EQ(reports->failed, 1);
    EXPECT_EQ(reports->errorCode, net::kInternalErrorWhileBuildingRequestType);
  }
  // The session facade's headers go the same way.
  auto manager = net::SessionManager::managerWithBaseURL(server.baseURL());
  manager->requestSerializer->setValueForHTTPHeaderField(hostile::kInjectedToken, "openToken");
  std::optional<platform::Error> error;
  manager->GETParametersSuccessFailure("/headers", nullptr, nullptr, [&](const auto&, const auto& e) { error = e; });
  ASSERT_TRUE(runUntil([&] { return error.has_value(); }, 20));
  // One count covers the table and the facade's request, since the fallback would have answered
  // whichever got through.
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HostileServerTest, TheCallersCookiesJoinTheJarsInOneHeader) {
  server.on("GET", "/set", [](const auto&) {
    auto res = FakeServer::text("set");
    res.headers.emplace_back("Set-Cookie", "sid=s1; Path=/");
    return res;
  });
  server.on("GET", "/echo", [](const auto&) { return FakeServer::text("ok"); });
  // run() returns only after the answer, so the jar already holds sid when the second request is
  // built.
  run(HttpRequest::requestWithURL(url("/set")));
  auto r = HttpRequest::requestWithURL(url("/echo"));
  r->addRequestHeader("Cookie", "own=o1");
  run(r);
  auto echoed = server.lastRequest("/echo");
  ASSERT_TRUE(echoed);
  // Two separate Cookie lines would count as 2 here. The order of the pairs inside the one header
  // is left open.
  ASSERT_EQ(echoed->headers.count("Cookie"), 1u);
  std::string cookie = echoed->header("Cookie");
  EXPECT_NE(cookie.find("sid=s1"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("own=o1"), std::string::npos) << cookie;
}

TEST_F(HostileServerTest, TheCookieFileIsCreatedPrivate) {
  mode_t old = ::umask(0);  // no umask to hide a file created readable by all
  net::CookieStore::sharedStore().addCookie("Set-Cookie: sid=s2; Domain=127.0.0.1; Path=/");
  bool saved = net::CookieStore::sharedStore().save();
  ::umask(old);
  // Asserted only after the umask is restored, because a failing ASSERT leaves the test at once
  // and would let later tests run with umask 0.
  ASSERT_TRUE(saved);
  struct stat st {};
  std::string file = platform::path::append(platform::AppHome::library(), net::CookieStore::kCookieFile);
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask strips the file type bits from st_mode. With umask 0 the mode is exactly what the
  // creator asked for: a file opened with 0666 would show 0666 here, while a umask of 077 would
  // have made it look like 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
