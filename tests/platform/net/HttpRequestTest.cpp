/*
 * Drives HttpRequest against fake servers and checks three sides of each exchange: the reports to
 * the caller, the state left in the request and what the server recorded. A test registers a
 * route, builds a request, attaches watch() before startAsynchronous() so that no report is
 * missed, and pumps the run loop with runUntil. The pumping is essential, because reports are
 * delivered on the main thread, which the test itself occupies. The tests move from plain answers
 * through uploads, failures and downloads to time-outs, cancelling, redirects and logging.
 */
#include "NetTestSupport.h"

#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/net/NetworkQueue.h"

#include <chrono>
#include <limits>

using namespace nettest;
using platform::Data;
using platform::FileManager;
using platform::net::HttpRequest;

namespace {

class HttpRequestTest : public NetTest {};

// The route is registered without the query, yet "/hello?a=1" reaches it: the server splits the
// query off and keeps it parsed.
TEST_F(HttpRequestTest, GetReportsTheAnswerOnTheMainThread) {
  server.on("GET", "/hello", [](const FakeServer::Request&) {
    auto res = FakeServer::text("hi there", 200, "text/plain; charset=utf-8");
    res.headers.emplace_back("X-Answer", "42");
    return res;
  });
  auto r = HttpRequest::requestWithURL(url("/hello?a=1"));
  auto reports = watch(r);
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  EXPECT_EQ(reports->finished, 1);
  EXPECT_EQ(reports->started, 1);
  EXPECT_FALSE(reports->offMain);
  EXPECT_EQ(r->responseStatusCode(), 200);
  EXPECT_EQ(r->responseString(), "hi there");
  // Looked up in lower case although it was sent as X-Answer, so the header map must ignore case.
  EXPECT_EQ(r->responseHeaders().at("x-answer"), "42");
  EXPECT_EQ(server.lastRequest("/hello")->query.find("a")->second, "1");
}

// Only a missing or unusable answer counts as failed. A 500 with its body is finished, so callers
// have to look at the status themselves.
TEST_F(HttpRequestTest, ErrorStatusesAreFinishedAnswers) {
  server.on("GET", "/boom", [](const auto&) { return FakeServer::text("broken", 500); });
  auto r = HttpRequest::requestWithURL(url("/boom"));
  auto reports = watch(r);
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  EXPECT_EQ(reports->finished, 1);
  EXPECT_EQ(r->responseStatusCode(), 500);
  EXPECT_EQ(r->responseString(), "broken");
}

TEST_F(HttpRequestTest, UrlEncodedPostSendsFormValuesWithExactUploadProgress) {
  server.on("POST", "/form", [](const auto&) { return FakeServer::text("ok"); });
  auto r = HttpRequest::requestWithURL(url("/form"));
  r->setPostValueForKey("a b&c", "text");
  r->setPostValueForKey(7, "n");
  r->addPostValueForKey("x", "list");
  r->addPostValueForKey("y", "list");
  // Setting a key drops its earlier values and appends the new one at the end, while adding keeps
  // them. So n=7 disappears and n=replaced follows both list entries.
  r->setPostValueForKey("replaced", "n");
  auto reports = watch(r);
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  auto rec = server.lastRequest("/form");
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->method, "POST");
  // A space becomes %20 and not a plus, and the ampersand inside the value becomes %26 so that it
  // does not split the pair. The body is 39 bytes long.
  EXPECT_EQ(rec->body, "text=a%20b%26c&list=x&list=y&n=replaced");
  EXPECT_EQ(rec->formValue("text"), "a b&c");
  // Each progress report carries an increment, not a running total, so for this body they have to
  // add up to 39.
  EXPECT_EQ(sum(reports->sent), static_cast<long long>(rec->body.size()));
  EXPECT_EQ(r->postLength(), static_cast<long long>(rec->body.size()));
  EXPECT_EQ(r->totalBytesSent(), r->postLength());
}

TEST_F(HttpRequestTest, MultipartPostStreamsFilesWithExactUploadProgress) {
  std::string path = platform::path::append(appHome(), "upload.bin");
  std::string fileBytes(300000, '\0');
  // As 7 is odd, i * 7 runs through all 256 byte values before it repeats. The file thus holds
  // NULs, line breaks and high bytes, which would expose any handling of it as text.
  for (size_t i = 0; i < fileBytes.size(); ++i) fileBytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(Data::fromString(fileBytes).writeToFileAtomically(path));
  server.on("POST", "/upload", [](const auto&) { return FakeServer::text("ok"); });

  auto r = HttpRequest::requestWithURL(url("/upload"));
  // A value outside ASCII has to come through the multipart body unchanged as UTF-8.
  r->setPostValueForKey("张三", "name");
  r->addFileForKey(path, "photo.jpg", "image/jpeg", "upload");
  r->addDataForKey(Data::fromString("raw"), "file", "application/octet-stream", "data");
  auto reports = watch(r);
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  ASSERT_EQ(reports->finished, 1);
  auto rec = server.lastRequest("/upload");
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->formValue("name"), "张三");
  ASSERT_TRUE(rec->files.count("upload"));
  EXPECT_EQ(rec->files.at("upload").fileName, "photo.jpg");
  EXPECT_EQ(rec->files.at("upload").contentType, "image/jpeg");
  EXPECT_EQ(rec->files.at("upload").content, fileBytes);
  EXPECT_EQ(rec->files.at("data").content, "raw");
  // The length is announced up front even though the file is streamed. It exceeds 300000 because
  // boundaries, part headers and the other two parts count too.
  long long length = std::stoll(rec->header("Content-Length"));
  EXPECT_GT(length, 300000);
  // Progress covers the whole body with its framing, not just the file, so a progress bar built on
  // postLength() ends exactly at the full length.
  EXPECT_EQ(sum(reports->sent), length);
  EXPECT_EQ(r->postLength(), length);
}

// A request that cannot be built or connected still reports through the failed block after its
// start. Setters and the constructor hand back a usable object even for a bad path or URL.
TEST_F(HttpRequestTest, BuildFailuresAreReported) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<HttpRequest>()> make;
    int code;
  };
  std::vector<Case> cases = {
      {"missing file", [&] {
         auto r = HttpRequest::requestWithURL(url("/upload"));
         r->addFileForKey("/no/such/file", "f", "text/plain", "upload");
         return r;
       }, platform::net::kInternalErrorWhileBuildingRequestType},
      {"bad url", [] { return HttpRequest::requestWithURL("http://exa mple.com/"); },
       platform::net::kUnableToCreateRequestErrorType},
      {"refused connection", [] {
         // Starting and stopping a server yields a port that was just free, so the connection is
         // refused at once instead of running into a time-out.
         FakeServer gone;
         EXPECT_TRUE(gone.start());
         std::string u = gone.baseURL() + "/x";
         gone.stop();
         return HttpRequest::requestWithURL(u);
       }, platform::net::kConnectionFailureErrorType},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = c.make();
    // Attached after make(), so a failure raised while the request was being put together would go
    // uncounted and the wait below would run out.
    auto reports = watch(r);
    r->startAsynchronous();
    ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
    EXPECT_EQ(reports->failed, 1);
    EXPECT_EQ(reports->errorCode, c.code);
  }
  // The missing file is noticed before anything is sent: the server never sees a request with a
  // part left out.
  EXPECT_EQ(server.requestCount("/upload"), 0u);
}

// Covers both directions in one exchange: the answer is inflated for the caller, and the request
// body is compressed on its way out.
TEST_F(HttpRequestTest, GzipAnswersAreInflatedAndBodiesCompressed) {
  std::string big(20000, 'z');
  server.on("POST", "/gz", [&](const FakeServer::Request&) {
    FakeServer::Response res = FakeServer::text(big, 200, "application/octet-stream");
    res.gzip = true;
    return res;
  });
  auto r = HttpRequest::requestWithURL(url("/gz"));
  r->setPostBody(Data::fromString("{\"k\":\"" + std::string(5000, 'v') + "\"}"));
  r->setShouldCompressRequestBody(true);
  auto reports = watch(r);
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  EXPECT_EQ(r->responseData().toString(), big);
  // The header still says gzip although responseData() is already inflated, so a caller must not
  // inflate again on the strength of it.
  EXPECT_EQ(r->responseHeaders().at("Content-Encoding"), "gzip");
  auto rec = server.lastRequest("/gz");
  EXPECT_NE(rec->header("Accept-Encoding").find("gzip"), std::string::npos);
  EXPECT_EQ(rec->header("Content-Encoding"), "gzip");
  EXPECT_EQ(rec->body, "{\"k\":\"" + std::string(5000, 'v') + "\"}");
  // postLength() is the compressed size. The JSON is 5008 bytes (6 + 5000 + 2), and its long run
  // of one letter shrinks to well below 200.
  EXPECT_LT(r->postLength(), 200);
}

TEST_F(HttpRequestTest, CompressedAnswersCanBeRefused) {
  server.on("GET", "/plain", [](const auto&) { return FakeServer::text("x"); });
  auto r = HttpRequest::requestWithURL(url("/plain"));
  r->setAllowCompressedResponse(false);
  auto reports = watch(r);
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  // Refusing compression leaves the header out altogether rather than sending one with another
  // value.
  EXPECT_FALSE(server.lastRequest("/plain")->hasHeader("Accept-Encoding"));
}

// A download with resume: what the server answers decides what the file holds.
TEST_F(HttpRequestTest, DownloadsResumeOnlyFromAMatchingPartialAnswer) {
  // 36 bytes, all different, so a piece that is lost, repeated or misplaced shows in the
  // comparison.
  const std::string content = "0123456789abcdefghijklmnopqrstuvwxyz";
  server.serveFile("/file", content, true);
  server.serveFile("/whole", content, false);
  // Answers from byte 3 whatever was asked. Put behind the ten bytes already held, its 33 bytes
  // would make a file of 43 with bytes 3 to 9 doubled, so the request has to fail.
  server.on("GET", "/elsewhere", [&](const auto&) {
    auto res = FakeServer::text(content.substr(3), 206, "application/octet-stream");
    res.headers.emplace_back("Content-Range", "bytes 3-35/36");
    return res;
  });
  server.on("GET", "/missing", [](const auto&) { return FakeServer::text("not here", 404); });

  struct Case {
    const char* path;
    std::optional<std::string> partial;  // the temporary file before the start
    bool fails;
    std::optional<std::string> destination;  // what the destination holds after
    const char* range;
  };
  // The ten bytes held lead to "bytes=10-", and without a partial file no range is asked for. If
  // /whole answers with all 36 bytes, they must replace the partial file, since appending would
  // give 46. The 404 is a finished answer that leaves no destination.
  const Case cases[] = {
      {"/file", std::nullopt, false, content, ""},
      {"/file", "0123456789", false, content, "bytes=10-"},
      {"/whole", "0123456789", false, content, "bytes=10-"},
      {"/elsewhere", "0123456789", true, std::nullopt, "bytes=10-"},
      {"/missing", std::nullopt, false, std::nullopt, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.partial ? " with a partial file" : ""));
    // Each case gets its own files, so that a download left by an earlier one cannot pass for this
    // one's result.
    std::string dest = platform::path::append(appHome(), "dl" + std::to_string(n++) + ".bin");
    std::string temp = dest + ".part";
    // Written before the start because the size of this file decides the offset that is asked for.
    if (c.partial) {
      ASSERT_TRUE(Data::fromString(*c.partial).writeToFileAtomically(temp));
    }
    auto r = HttpRequest::requestWithURL(url(c.path));
    r->setDownloadDestinationPath(dest);
    r->setTemporaryFileDownloadPath(temp);
    r->setAllowResumeForFileDownloads(true);
    auto reports = watch(r);
    r->startAsynchronous();
    ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
    EXPECT_EQ(server.lastRequest(c.path)->header("Range"), c.range);
    if (c.fails) {
      EXPECT_EQ(reports->errorCode, platform::net::kFileManagementError);
    } else {
      EXPECT_EQ(reports->finished, 1);
    }
    auto held = Data::dataWithContentsOfFile(dest);
    if (c.destination) {
      ASSERT_TRUE(held);
      EXPECT_EQ(held->toString(), *c.destination);
      // On success the temporary file is gone, so a later download to the same place starts afresh
      // instead of resuming.
      EXPECT_FALSE(FileManager::fileExistsAtPath(temp));
    } else {
      EXPECT_FALSE(held);
    }
  }
  // The error page stays in memory, not in any file.
  auto r = HttpRequest::requestWithURL(url("/missing"));
  r->setDownloadDestinationPath(platform::path::append(appHome(), "m.bin"));
  auto reports = watch(r);
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  EXPECT_EQ(r->responseStatusCode(), 404);
  EXPECT_EQ(r->responseString(), "not here");
  EXPECT_FALSE(FileManager::fileExistsAtPath(r->temporaryFileDownloadPath()));
}

TEST_F(HttpRequestTest, DownloadProgressIsCoalescedAndSumsToTheTotal) {
  std::string big(3 << 20, 'q');
  server.serveFile("/big", big, false);
  auto r = HttpRequest::requestWithURL(url("/big"));
  r->setDownloadDestinationPath(platform::path::append(appHome(), "big.bin"));
  // Keeps the body uncompressed, so the bytes read, the content length and the file size are all
  // the same 3145728.
  r->setAllowCompressedResponse(false);
  auto reports = watch(r);
  auto started = std::chrono::steady_clock::now();
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(sum(reports->received), static_cast<long long>(big.size()));
  EXPECT_EQ(r->totalBytesRead(), static_cast<long long>(big.size()));
  EXPECT_EQ(r->contentLength(), static_cast<long long>(big.size()));
  // Allows some 20 reports a second of elapsed time plus 2 for the edges: a download of 0.5 s may
  // report 12 times. One report per network read would go far beyond that.
  EXPECT_LE(reports->received.size(), static_cast<size_t>(seconds * 20) + 2);
}

// /stall sends no answer at all, while /trickle stops after 10 of its 1000 bytes. The time-out has
// to cover both the wait for an answer and a silence in the middle of a body.
TEST_F(HttpRequestTest, AStalledServerTimesOutWithCode2) {
  SKIP_WHERE_TIME_IS_STRETCHED();
  server.on("GET", "/stall", [](const auto&) {
    FakeServer::Response res;
    res.stall = true;
    return res;
  });
  server.on("GET", "/trickle", [](const auto&) {
    FakeServer::Response res = FakeServer::text(std::string(1000, 'a'));
    res.stallAfterBytes = 10;
    return res;
  });
  for (const char* path : {"/stall", "/trickle"}) {
    SCOPED_TRACE(path);
    auto r = HttpRequest::requestWithURL(url(path));
    r->setTimeOutSeconds(0.3);
    auto reports = watch(r);
    auto started = std::chrono::steady_clock::now();
    r->startAsynchronous();
    ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(reports->errorCode, platform::net::kRequestTimedOutErrorType);
    // The lower bound rules out giving up early, with 10 ms of slack between timer and clock. The
    // upper one leaves room for a slow machine.
    EXPECT_GE(seconds, 0.29);
    EXPECT_LT(seconds, 2.0);
  }
}

// A time-out from a caller's settings may be any size: a huge or infinite
// one still lets the request run.
TEST_F(HttpRequestTest, AnyTimeOutValueStillFetches) {
  server.on("GET", "/quick", [](const auto&) { return FakeServer::text("here"); });
  // A signed 64-bit integer ends near 9.22e18, so 9.3e18 lies just beyond it. Converting any of
  // these values to such an integer unclamped is undefined in C++ and could turn into a time-out
  // that has already passed.
  for (double timeout : {1e300, std::numeric_limits<double>::infinity(), 9.3e18}) {
    SCOPED_TRACE(timeout);
    auto r = HttpRequest::requestWithURL(url("/quick"));
    r->setTimeOutSeconds(timeout);
    auto reports = watch(r);
    r->startAsynchronous();
    ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
    EXPECT_EQ(reports->finished, 1);
    EXPECT_EQ(r->responseString(), "here");
  }
}

TEST_F(HttpRequestTest, SilentRetriesOnTimeOut) {
  std::atomic<int> calls{0};
  server.on("GET", "/flaky", [&](const auto&) {
    FakeServer::Response res = FakeServer::text("late but here");
    // The old value is compared, so only the first call stalls and the retry gets its answer.
    res.stall = calls++ == 0;
    return res;
  });
  auto r = HttpRequest::requestWithURL(url("/flaky"));
  r->setTimeOutSeconds(0.3);
  r->setNumberOfTimesToRetryOnTimeout(1);
  auto reports = watch(r);
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  // The first attempt's time-out stays hidden: one finished report and no failure, although the
  // server was called twice.
  EXPECT_EQ(reports->finished, 1);
  EXPECT_EQ(r->responseString(), "late but here");
  EXPECT_EQ(calls.load(), 2);
}

TEST_F(HttpRequestTest, CancelReportsOnceAndClearedRequestsReportNothing) {
  server.on("GET", "/slow", [](const auto&) {
    FakeServer::Response res = FakeServer::text("late");
    res.delay = 1;
    return res;
  });
  auto cancelled = HttpRequest::requestWithURL(url("/slow"));
  auto cleared = HttpRequest::requestWithURL(url("/slow"));
  auto a = watch(cancelled);
  auto b = watch(cleared);
  cancelled->startAsynchronous();
  cleared->startAsynchronous();
  // Both requests have to be with the server before they are cancelled. Otherwise the test would
  // only cover cancelling one that had not been sent.
  ASSERT_TRUE(server.waitForRequests(2));
  cancelled->cancel();
  // The second call must add no report. The tally below still expects exactly one failure.
  cancelled->cancel();
  cleared->clearDelegatesAndCancel();
  // Outlasts the server's delay of 1 s, so a late answer to either request would have been counted
  // by now.
  platform::testing::runFor(1.5);
  EXPECT_EQ(a->failed, 1);
  EXPECT_EQ(a->finished, 0);
  EXPECT_EQ(a->errorCode, platform::net::kRequestCancelledErrorType);
  EXPECT_TRUE(cancelled->isCancelled());
  EXPECT_EQ(b->total(), 0);
  // Nothing may linger in the engine, not even for the request that reported to nobody.
  EXPECT_EQ(platform::net::testing::requestsInFlight(), 0u);
}

// The inner block ends long before the answers at 0.1 s, so from then on only the engine or the
// queue keeps the requests alive. Both ways of starting one are covered.
TEST_F(HttpRequestTest, DroppingTheCallersPointerDoesNotStopARequest) {
  server.on("GET", "/later", [](const auto&) {
    FakeServer::Response res = FakeServer::text("done");
    res.delay = 0.1;
    return res;
  });
  auto queue = platform::net::NetworkQueue::queue();
  queue->go();
  std::shared_ptr<Reports> direct, queued;
  {
    auto r = HttpRequest::requestWithURL(url("/later"));
    direct = watch(r);
    r->startAsynchronous();
    auto q = HttpRequest::requestWithURL(url("/later"));
    queued = watch(q);
    queue->addOperation(q);
  }
  ASSERT_TRUE(runUntil([&] { return direct->total() == 1 && queued->total() == 1; }));
  EXPECT_EQ(direct->finished, 1);
  EXPECT_EQ(queued->finished, 1);
}

TEST_F(HttpRequestTest, ARedirectToAnotherHostDropsAuthorizationAndCookie) {
  FakeServer other;
  ASSERT_TRUE(other.start());
  other.on("GET", "/target", [](const auto&) { return FakeServer::text("arrived"); });
  // Addressed by the name localhost so that the host part of the URL changes along with the port.
  std::string target = "http://localhost:" + std::to_string(other.port()) + "/target";
  server.on("GET", "/jump", [&](const auto&) { return FakeServer::redirect(target); });
  // A relative location is resolved against the current server. It is the counterpart in which the
  // credentials may stay.
  server.on("GET", "/local", [](const auto&) { return FakeServer::redirect("/here"); });
  server.on("GET", "/here", [](const auto&) { return FakeServer::text("same host"); });

  for (const char* path : {"/jump", "/local"}) {
    SCOPED_TRACE(path);
    auto r = HttpRequest::requestWithURL(url(path));
    r->addRequestHeader("Authorization", "Bearer secret");
    r->addRequestHeader("Cookie", "session=abc");
    r->addRequestHeader("X-Trace", "t1");
    auto reports = watch(r);
    r->startAsynchronous();
    ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
    EXPECT_EQ(reports->finished, 1);
  }
  auto far = other.lastRequest("/target");
  ASSERT_TRUE(far);
  EXPECT_FALSE(far->hasHeader("Authorization"));
  EXPECT_FALSE(far->hasHeader("Cookie"));
  // Ordinary headers survive the change of host, so the redirected request is not simply stripped
  // bare.
  EXPECT_EQ(far->header("X-Trace"), "t1");
  auto near = server.lastRequest("/here");
  ASSERT_TRUE(near);
  EXPECT_EQ(near->header("Authorization"), "Bearer secret");
}

TEST_F(HttpRequestTest, TooManyRedirectsFail) {
  server.on("GET", "/loop", [](const auto&) { return FakeServer::redirect("/loop"); });
  auto r = HttpRequest::requestWithURL(url("/loop"));
  auto reports = watch(r);
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  EXPECT_EQ(reports->errorCode, platform::net::kTooMuchRedirectionErrorType);
  // The first request and five followed redirects make six. The sixth redirect answer is the one
  // that fails the request.
  EXPECT_EQ(server.requestCount("/loop"), 6u);
}

// A server that is down fails every poll: one warning when requests stop
// being answered, one line when one is answered again, with the count.
TEST_F(HttpRequestTest, RequestsWithoutAnAnswerAreOneWarningAndTheirEndOneLine) {
  server.on("GET", "/up", [](const auto&) { return FakeServer::text("up"); });
  // An ASSERT inside the lambda leaves only the lambda, so the counts below would still be
  // compared after a missed wait.
  auto fetch = [&](const std::string& address) {
    auto r = HttpRequest::requestWithURL(address);
    auto reports = watch(r);
    r->startAsynchronous();
    ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }, 10));
  };
  // Counts entries by level as well as text, since the same "failed: " message is a warning once
  // and a debug line afterwards.
  auto shown = [&](platform::log::Level level, const char* text) {
    size_t n = 0;
    for (const auto& e : logs().entries())
      if (e.level == level && e.tag == "net" && e.message.find(text) != std::string::npos) ++n;
    return n;
  };
  // Four failures in a row give one warning and three debug lines, and the answer that follows
  // names all four.
  for (int i = 0; i < 4; ++i) fetch("http://127.0.0.1:1/poll");
  EXPECT_EQ(shown(platform::log::Level::Warning, "failed: "), 1u) << logs().text();
  EXPECT_EQ(shown(platform::log::Level::Debug, "failed: "), 3u) << logs().text();
  fetch(url("/up"));
  // A second answer in a row has nothing to announce, so the info lines below still count 1.
  fetch(url("/up"));
  EXPECT_EQ(shown(platform::log::Level::Info, "after 4 requests without an answer"), 1u) << logs().text();
  EXPECT_EQ(shown(platform::log::Level::Info, "answered again"), 1u) << logs().text();
  // The answers in between ended the first outage, so this failure opens a new one and warns
  // again, which makes 2 in total.
  fetch("http://127.0.0.1:1/poll");
  EXPECT_EQ(shown(platform::log::Level::Warning, "failed: "), 2u) << logs().text();
}

// Each marker sits in a different place: query, header, form body and answer body. The log is
// searched across all levels, so a debug line that printed any of them would fail the test too.
TEST_F(HttpRequestTest, TheEngineLogsNoQueryHeadersOrBodies) {
  server.on("POST", "/secret", [](const auto&) { return FakeServer::text("token=answer-secret"); });
  auto r = HttpRequest::requestWithURL(url("/secret?password=query-secret"));
  r->addRequestHeader("openToken", "header-secret");
  r->setPostValueForKey("body-secret", "password");
  auto reports = watch(r);
  r->startAsynchronous();
  ASSERT_TRUE(runUntil([&] { return reports->total() == 1; }));
  std::string text = logs().text();
  for (const char* secret : {"query-secret", "header-secret", "body-secret", "answer-secret"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

}  // namespace
