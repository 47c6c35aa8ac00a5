/*
 * Drives the network layer against the fake server of the fixture and checks both what callers are
 * told and what the server saw. Most tests script a route, start the work, pump the run loop until
 * a callback has set a flag or a value, and only then assert. The callbacks write to locals of the
 * test, so the waits come before the checks. The OAuth test is pure computation and needs no
 * server, and the reachability test sets the network status by hand.
 */
#include "NetTestSupport.h"

#include "platform/core/AppHome.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Path.h"
#include "platform/net/CookieStore.h"
#include "platform/net/NetworkQueue.h"
#include "platform/net/OAuth1.h"
#include "platform/net/Reachability.h"
#include "platform/net/SessionManager.h"

#include <mutex>

using namespace nettest;
using platform::Data;
using platform::Value;
using platform::net::HttpRequest;
using platform::net::NetworkQueue;
using platform::net::SessionManager;

namespace {

class NetworkQueueTest : public NetTest {};

TEST_F(NetworkQueueTest, OneAtATimeRunsInOrderAndReportsEachOnce) {
  // Both the server's handler and the finish callback append to events, so both take this lock.
  std::mutex m;
  std::vector<std::string> events;
  server.setFallback([&](const FakeServer::Request& r) {
    {
      std::lock_guard lock(m);
      events.push_back("begin " + r.path);
    }
    platform::testing::FakeServer::Response res = FakeServer::text(r.path);
    // The delay holds each answer open long enough for a second request, if one were let through,
    // to log its begin before the first one's end.
    res.delay = 0.05;
    return res;
  });
  auto queue = NetworkQueue::queue();
  queue->setMaxConcurrentOperationCount(1);
  int finished = 0, queueDone = 0;
  queue->setRequestDidFinishCallback([&](const auto& r) {
    std::lock_guard lock(m);
    events.push_back("end " + r->responseString());
    ++finished;
  });
  queue->setQueueDidFinishCallback([&] { ++queueDone; });
  for (const char* p : {"/1", "/2", "/3"}) queue->addOperation(HttpRequest::requestWithURL(url(p)));
  // Pumps the run loop for a moment, so that a request started too early has time to reach the
  // server and be counted.
  platform::testing::runFor(0.1);
  EXPECT_EQ(server.requestCount(), 0u) << "nothing starts before go()";
  queue->go();
  ASSERT_TRUE(runUntil([&] { return queueDone == 1; }));
  EXPECT_EQ(finished, 3);
  // The exact list proves the width of one: with two at a time, "begin /2" could come before "end
  // /1".
  EXPECT_EQ(events, (std::vector<std::string>{"begin /1", "end /1", "begin /2", "end /2", "begin /3", "end /3"}));
  EXPECT_EQ(queue->requestsCount(), 0);
}

TEST_F(NetworkQueueTest, CancelAllReportsEveryRequestOnce) {
  server.setFallback([](const auto&) {
    FakeServer::Response res = FakeServer::text("late");
    // Long enough that both running requests are still unanswered when the cancel arrives.
    res.delay = 1;
    return res;
  });
  auto queue = NetworkQueue::queue();
  queue->setMaxConcurrentOperationCount(2);
  int failed = 0, finished = 0;
  std::vector<std::shared_ptr<HttpRequest>> requests;
  // Latched with |= in the failure callback, so a waiting request seen running even once is
  // remembered.
  bool waitingOneStarted = false;
  queue->setRequestDidFailCallback([&](const auto&) {
    ++failed;
    // A slot freed by a cancelled request must not start one that waits.
    for (size_t i = 2; i < requests.size(); ++i) waitingOneStarted |= requests[i]->isExecuting();
  });
  queue->setRequestDidFinishCallback([&](const auto&) { ++finished; });
  for (int i = 0; i < 4; ++i) {
    requests.push_back(HttpRequest::requestWithURL(url("/q" + std::to_string(i))));
    queue->addOperation(requests.back());
  }
  queue->go();
  // Cancelling only after two requests have arrived fixes the mix: with a width of two, /q0 and
  // /q1 are running while /q2 and /q3 still wait.
  ASSERT_TRUE(server.waitForRequests(2));
  queue->cancelAllOperations();
  // Runs past the one second delay, so a late answer would have time to show up as a finish or as
  // a second failure for the same request.
  platform::testing::runFor(1.3);
  EXPECT_FALSE(waitingOneStarted);
  // Two running and two that never started: the waiting ones must report a failure too, although
  // the server saw only two requests.
  EXPECT_EQ(failed, 4);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(queue->requestsCount(), 0);
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST(OAuth1Test, MatchesTheWorkedExamplesOfRfc5849) {
  using platform::net::OAuth1;
  // Section 3.4.1: the signature base string, with query, form body and a realm-free header.
  std::string base = OAuth1::signatureBaseString(
      "POST", "http://EXAMPLE.COM:80/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b", {{"c2", ""}, {"a3", "2 q"}},
      {{"oauth_consumer_key", "9djdj82h48djs9d2"},
       {"oauth_token", "kkg2d1bg8f75shh5"},
       {"oauth_signature_method", "HMAC-SHA1"},
       {"oauth_timestamp", "137131201"},
       {"oauth_nonce", "7d8f3e4a"}});
  // The host is lowercased and port 80 dropped. The query is decoded before it is encoded again:
  // b5 arrives as %3D%253D, means =%3D, and appears as %253D%25253D because the joined parameters
  // are encoded once more. The name a3 occurs in both body and query, and its pairs are ordered by
  // value, "2 q" before "a".
  EXPECT_EQ(base,
            "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D"
            "%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-"
            "SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
  // Section 1.2: the signed photo request.
  std::string header = OAuth1::authorizationHeader(
      "GET", "http://photos.example.net/photos?file=vacation.jpg&size=original", {}, "dpf43f3p2l4k3l03",
      "kd94hf93k423kf44", "nnch734d00sl2jdk", "pfkkdhi9sl3r4s00", "chapoH", "137131202");
  // The base64 signature contains a slash and an equals sign, which must be percent-encoded inside
  // the header value.
  EXPECT_NE(header.find("oauth_signature=\"MdpQcU8iPSUjWoN%2FUDMsK2sui9I%3D\""), std::string::npos) << header;
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // check.
  EXPECT_EQ(header.rfind("OAuth ", 0), 0u);
}

class SessionManagerTest : public NetTest {};

TEST_F(SessionManagerTest, GetAndPostWithTheSerialisers) {
  server.on("GET", "/api/items", [](const FakeServer::Request& r) {
    return FakeServer::json({{"page", r.query.find("page")->second}});
  });
  server.on("POST", "/api/items", [](const FakeServer::Request& r) { return FakeServer::json(*r.json()); });
  // The base URL has a path of its own. The calls below pass "items" and "/items", and both must
  // land on /api/items.
  auto manager = SessionManager::managerWithBaseURL(server.baseURL() + "/api");
  std::optional<Value> got;
  manager->GETParametersSuccessFailure("items", {{"page", 2}}, [&](const auto&, const Value& v) { got = v; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
  // The number 2 went out as query text and the handler echoes that text, so it comes back as a
  // string.
  EXPECT_EQ((*got)["page"], "2");
  auto get = server.lastRequest("/api/items");
  EXPECT_NE(get->header("User-Agent").find("Scale/2.00"), std::string::npos);
  EXPECT_FALSE(get->header("Accept-Language").empty());

  // Replacing the serializer affects the requests made from here on, so the same manager now posts
  // JSON. The body is echoed after parsing, which is why n is compared as a number this time.
  manager->requestSerializer = platform::net::JSONRequestSerializer::serializer();
  // Without the reset the wait below would end at once on the first answer.
  got.reset();
  manager->POSTParametersSuccessFailure("/items", {{"name", "张三"}, {"n", 1}},
                                        [&](const auto&, const Value& v) { got = v; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
  EXPECT_EQ(*got, (Value{{"name", "张三"}, {"n", 1}}));
  EXPECT_EQ(server.lastRequest("/api/items")->header("Content-Type"), "application/json");
}

TEST_F(SessionManagerTest, FailuresCarryTheUrlErrorNumbers) {
  // The body is valid JSON with the right type, so the status 500 alone has to cause the failure.
  server.on("GET", "/bad", [](const auto&) { return FakeServer::text("{\"e\":1}", 500, "application/json"); });
  // This one has a good status but the wrong content type, while /broken has the right type and
  // text that does not parse. Both end in the same decoding error.
  server.on("GET", "/html", [](const auto&) { return FakeServer::text("<p>", 200, "text/html"); });
  server.on("GET", "/broken", [](const auto&) { return FakeServer::text("{nope", 200, "application/json"); });
  auto manager = SessionManager::managerWithBaseURL(server.baseURL());
  struct Case {
    const char* path;
    int code;
  };
  for (const Case& c : {Case{"/bad", platform::net::kURLErrorBadServerResponse},
                        Case{"/html", platform::net::kURLErrorCannotDecodeContentData},
                        Case{"/broken", platform::net::kURLErrorCannotDecodeContentData}}) {
    SCOPED_TRACE(c.path);
    std::optional<platform::Error> error;
    manager->GETParametersSuccessFailure(c.path, nullptr, nullptr, [&](const auto&, const auto& e) { error = e; });
    ASSERT_TRUE(runUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->domain, platform::net::kURLErrorDomain);
    EXPECT_EQ(error->code, c.code);
  }
  // Relies on nothing listening on port 1 of loopback, so the connection itself fails and there is
  // no response to judge.
  auto refused = SessionManager::managerWithBaseURL("http://127.0.0.1:1");
  std::optional<platform::Error> error;
  refused->GETParametersSuccessFailure("/x", nullptr, nullptr, [&](const auto&, const auto& e) { error = e; });
  ASSERT_TRUE(runUntil([&] { return error.has_value(); }));
  EXPECT_EQ(error->code, platform::net::kURLErrorCannotConnectToHost);
}

TEST_F(SessionManagerTest, MultipartBuilderAndAppendingDownload) {
  server.on("POST", "/up", [](const auto&) { return FakeServer::json({{"ok", true}}); });
  std::string path = platform::path::append(appHome(), "part.txt");
  ASSERT_TRUE(Data::fromString("file body").writeToFileAtomically(path));
  auto manager = SessionManager::managerWithBaseURL(server.baseURL());
  bool done = false;
  long long sent = 0, expected = 0;
  manager->POSTParametersConstructingBodySuccessFailure(
      "/up", {{"field", "v"}},
      [&](platform::net::MultipartFormData& form) {
        EXPECT_TRUE(form.appendPartWithFileURLNameFileNameMimeType(path, "doc", "a.txt", "text/plain"));
        platform::Error e;
        // A file that can't be read returns false and fills the error instead of spoiling the
        // form: the part added next still reaches the server.
        EXPECT_FALSE(form.appendPartWithFileURLNameFileNameMimeType("/missing", "x", "x", "text/plain", &e));
        EXPECT_EQ(e.code, platform::net::kURLErrorFileDoesNotExist);
        form.appendPartWithFormDataName(Data::fromString("w"), "other");
      },
      [&](const auto&, const auto&) { done = true; }, nullptr,
      [&](long long bytes, long long, long long exp) {
        // The first argument is the size of this step and the third the whole size, so the steps
        // are added up while the total is simply overwritten.
        sent += bytes;
        expected = exp;
      });
  ASSERT_TRUE(runUntil([&] { return done; }));
  auto rec = server.lastRequest("/up");
  EXPECT_EQ(rec->formValue("field"), "v");
  EXPECT_EQ(rec->formValue("other"), "w");
  EXPECT_EQ(rec->files.at("doc").content, "file body");
  EXPECT_EQ(sent, expected);
  // The progress covers the whole encoded body, boundaries and part headers included, not just the
  // contents of the parts.
  EXPECT_EQ(sent, std::stoll(rec->header("Content-Length")));

  server.serveFile("/f", "0123456789", true);
  std::string dest = platform::path::append(appHome(), "f.bin");
  // The file already holds the first four bytes, and the request asks for the rest from byte 4.
  // Appending "456789" to "0123" gives the ten digits. Overwriting would leave "456789", and
  // ignoring the range would give "01230123456789".
  ASSERT_TRUE(Data::fromString("0123").writeToFileAtomically(dest));
  auto request = HttpRequest::requestWithURL(server.baseURL() + "/f");
  request->addRequestHeader("Range", "bytes=4-");
  // The upload above left this true, which would end the next wait before the download finished.
  done = false;
  manager->downloadToFile(request, dest, SessionManager::DownloadMode::Append, 4,
                          [&](const auto&, const auto&) { done = true; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_EQ(Data::dataWithContentsOfFile(dest)->toString(), "0123456789");
}

class CookieStoreTest : public NetTest {};

TEST_F(CookieStoreTest, CookiesAreKeptSavedAndDeleted) {
  server.on("GET", "/set", [](const auto&) {
    auto res = FakeServer::text("set");
    res.headers.emplace_back("Set-Cookie", "sid=s1; Path=/");
    return res;
  });
  server.on("GET", "/echo", [](const FakeServer::Request& r) { return FakeServer::text(r.header("Cookie")); });
  // Makes a separate request for each call, so a cookie can pass from one call to the next only
  // through the store they share.
  auto fetch = [&](const char* path) {
    auto r = HttpRequest::requestWithURL(url(path));
    auto reports = watch(r);
    r->startAsynchronous();
    EXPECT_TRUE(runUntil([&] { return reports->total() == 1; }));
    return r->responseString();
  };
  fetch("/set");
  EXPECT_EQ(fetch("/echo"), "sid=s1");
  auto& store = platform::net::CookieStore::sharedStore();
  // The store is shared, so a count of one also shows that it held nothing when the test began.
  EXPECT_EQ(store.cookies().size(), 1u);
  ASSERT_TRUE(store.save());
  std::string file = platform::path::append(platform::AppHome::library(), platform::net::CookieStore::kCookieFile);
  // The saved file keeps the name and the value next to each other, separated by a tab.
  EXPECT_NE(Data::dataWithContentsOfFile(file)->toString().find("sid\ts1"), std::string::npos);
  store.deleteAllCookies();
  // Deleting must affect the next request and not only the list: the server now sees no cookie to
  // echo.
  EXPECT_EQ(fetch("/echo"), "");
  EXPECT_TRUE(store.cookies().empty());
}

class ReachabilityTest : public PlatformTest {};

TEST_F(ReachabilityTest, StatusFollowsTheDeviceAndChangesAreReported) {
  using namespace platform::net;
  auto reach = Reachability::reachabilityForInternetConnection();
  EXPECT_EQ(reach->currentReachabilityStatus(), ReachableViaWiFi);
  auto manager = ReachabilityManager::sharedManager();
  // Until monitoring starts the manager has no status and answers -1, even though the Reachability
  // object above already reports WiFi.
  EXPECT_EQ(manager->networkReachabilityStatus(), -1);
  std::vector<int> seen;
  manager->setReachabilityStatusChangeBlock([&](int s) { seen.push_back(s); });
  manager->startMonitoring();
  int notified = 0;
  reach->startNotifier();
  platform::NotificationCenter::defaultCenter().addObserver(this, kReachabilityChangedNotification, {},
                                                            [&](const auto&) { ++notified; });
  // Starting to monitor reports the current status once without any change. Waiting for it here
  // keeps it apart from the change made next.
  ASSERT_TRUE(runUntil([&] { return seen.size() == 1; }));
  platform::net::testing::setNetworkStatus(ReachableViaWWAN);
  ASSERT_TRUE(runUntil([&] { return seen.size() == 2; }));
  // The 1 is the starting WiFi status and the 2 the switch to WWAN. The notification counted below
  // stands for the switch alone.
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(Reachability::reachabilityForLocalWiFi()->currentReachabilityStatus(), NotReachable);
  // The center outlives this test and the observer writes to a local, so it has to be removed
  // before the function returns.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
