// The "/statuses/:userTimelineByCursor" action end to end for a 20-status
// page (invoke, signed request to the fake microblog server, parse into
// status records, completion on main) beside a bare libcurl request with the
// same OAuth header plus a bare JSON parse of the same answer; and 50
// concurrent receive-queue actions, with the most the server saw at once.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionDispatcher.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Platform.h"
#include "platform/net/OAuth1.h"
#include "support/FakeMicroblogServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
// World writes a small configuration, starts the fake server and the platform against it,
// registers TimelineHandler for the "/statuses/" actions and signs p01 in. An invoked action then
// goes through the dispatcher to that handler, whose answer is parsed on a global queue and
// delivered on main, while the benchmark drives the run loop until its completion has run. The
// bare benchmark sends the same kind of request with World's url and token. The concurrency
// benchmark swaps in a server route that counts overlapping requests in World's atomics.
constexpr const char* kKey = "bench-consumer-key";
constexpr const char* kSecret = "bench-consumer-secret";
constexpr const char* kSuffix = "statuses/user_timeline/cursor.json";

// The user timeline as the statuses handler serves it: parsed off main.
class TimelineHandler : public QZServiceActionHander {
 public:
  static std::shared_ptr<TimelineHandler> init() {
    auto h = std::make_shared<TimelineHandler>();
    // The block is registered on the handler itself, so it holds a weak pointer; a strong one
    // would make the handler keep itself alive.
    std::weak_ptr<TimelineHandler> weak = h;
    h->registerService("userTimelineByCursor", [weak](const InvokerPtr& invoker) {
      invoker->configWithMaskServiceURL(3, std::string(kSuffix));
      weak.lock()->doGetConfigBlockDidCompleteBlock(
          invoker, nullptr, [weak, invoker](const auto& request, const auto& response, bool) {
            platform::dispatch::globalQueue().async([weak, invoker, request, response] {
              // Stays empty when the answer is not an object or has no "statuses"; the completion
              // still runs and the benchmark counts no statuses for it.
              std::any results;
              if (auto json = response->responseAsJSONObject(); json && json->is_object())
                if (const platform::Value* list = platform::find(*json, "statuses"))
                  results = parserWithClass<QZStatusParser>()->parseAsStatusesType(*list, 0);
              // The block refers to results on this stack, which works because sync returns after
              // the block has run. It has to be called off main, as it is here, since a sync from
              // main onto main would deadlock.
              platform::dispatch::mainQueue().sync([&] {
                if (auto self = weak.lock()) self->didFinishInvokerResultsRequestResponse(invoker, results, request, response);
              });
            });
          });
    });
    return h;
  }
};

struct World {
  BenchFolder home{"mbnet-bench"};
  std::unique_ptr<platform::testing::FakeMicroblogServer> fake;
  std::pair<std::string, std::string> token;
  std::string url;
  // Atomics, because the server's route handler can run for several requests at once.
  std::atomic<int> inFlight{0}, peak{0};
  bool ready = false;

  World() {
    if (!home.made()) return;
    const std::string& folder = home.path();
    fake = std::make_unique<platform::testing::FakeMicroblogServer>(kKey, kSecret);
    if (!fake->start()) return;
    const std::string resources = folder + "/resources";
    fs::create_directories(resources + "/Common.bundle/Conf");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // Both plists must be complete before platform::init is pointed at the resources folder.
    std::ofstream(resources + "/dazarur_conf.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>dazarur.pref.serverBaseURL</key><string>"
        << fake->baseURL() << "</string><key>dazarur.deploy.oAuthConsumerKey</key><string>" << kKey
        << "</string><key>dazarur.deploy.oAuthConsumerSecret</key><string>" << kSecret << "</string></dict></plist>";
    std::ofstream(resources + "/Common.bundle/Conf/action_paths.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>/statuses/</key><array>"
           "<string>userTimelineByCursor</string></array></dict></plist>";
    platform::InitOptions options;
    options.appHome = folder + "/home";
    options.resourcesPath = resources;
    platform::init(options);
    QZServiceActionDispatcherTesting::addServiceActionHandlerClass(
        {[] { return std::string("/statuses/"); }, []() -> std::shared_ptr<QZServiceActionHander> { return TimelineHandler::init(); }});
    token = fake->issueTokenFor("p01");
    auto context = QZDudizServicesContext::defaultContext();
    context->updateAuthorization(QZXAuthAuthorization::initWithAccessTokenSecret(token.first, token.second));
    context->getQZDudizServices()->setCurrentCommunityDomain(std::string("10109"));
    // The request the bare benchmark sends: the REST base followed by
    // /10109/statuses/user_timeline/cursor.json?source=bench-consumer-key&count=20. Signing uses
    // this same string, so the two cannot drift apart.
    url = fake->restBaseURL() + "/10109/" + kSuffix + "?source=" + kKey + "&count=20";
    ready = true;
  }
};

World& world() {
  World& w = bench_world::held<World>();
  return w;
}

void BM_UserTimelineAction(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  size_t statuses = 0;
  for (auto _ : state) {
    bool done = false;
    QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
        nullptr, std::string("/statuses/:userTimelineByCursor"), QZQuery::queryWithNameValue("count", "20"), nullptr,
        [&](const std::any& results, const auto&, const auto&) {
          // The pointer form of any_cast gives null for an empty or different value instead of
          // throwing, and the list pointer itself may be null. Either way the page adds nothing
          // and the total below comes out short.
          if (const auto* list = std::any_cast<QZStatusParser::List<QZStatus>>(&results); list && *list)
            statuses += (*list)->size();
          done = true;
        });
    if (!platform::testing::runUntil([&] { return done; }, 10)) return state.SkipWithError("no answer");
  }
  // Checks the sum over the whole run: 100 iterations must have brought 2,000 statuses, so a
  // single short or failed page is noticed.
  if (statuses != 20 * static_cast<size_t>(state.iterations())) state.SkipWithError("pages were not 20 statuses");
  benchmark::DoNotOptimize(statuses);
}

// libcurl may deliver one body in several pieces, so they are appended. Returning anything but the
// full byte count would make it abort the transfer.
size_t collect(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

void BM_BareCurlAndParse(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  std::string answer;
  CURL* easy = curl_easy_init();  // kept, so the connection is reused like the client's
  curl_easy_setopt(easy, CURLOPT_URL, w.url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1");
  // libcurl unpacks a compressed answer itself, so the text handed to the JSON parser is plain.
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  size_t statuses = 0;
  int nonce = 0;
  for (auto _ : state) {
    // collect appends, so without this the next page would be added to the last one and the text
    // would no longer be one JSON document.
    answer.clear();
    // Signed anew in every iteration, with nonces n1, n2 and so on and the current time, so the
    // cost of signing is part of the measured time as it is for the action.
    const std::string header =
        "Authorization: " + platform::net::OAuth1::authorizationHeader("GET", w.url, {}, kKey, kSecret, w.token.first,
                                                                       w.token.second, "n" + std::to_string(++nonce),
                                                                       std::to_string(time(nullptr)));
    curl_slist* headers = curl_slist_append(nullptr, header.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (curl_easy_perform(easy) != CURLE_OK) return state.SkipWithError("bare request failed");
    // libcurl does not copy the header list, so it can be freed only after the request has
    // finished.
    curl_slist_free_all(headers);
    statuses += nlohmann::json::parse(answer, nullptr, false)["statuses"].size();
  }
  if (statuses != 20 * static_cast<size_t>(state.iterations())) state.SkipWithError("pages were not 20 statuses");
  benchmark::DoNotOptimize(statuses);
  curl_easy_cleanup(easy);
}

void BM_FiftyConcurrentActions(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  // The server notes how many requests it holds at once.
  w.fake->server().on("GET", std::string(platform::testing::FakeMicroblogServer::kBasePath) + "/10109/" + kSuffix,
                      [&w](const platform::testing::FakeServer::Request&) {
                        const int n = ++w.inFlight;
                        int seen = w.peak.load();
                        // Raises peak to n without losing a higher value from another thread. A
                        // failed exchange reloads seen: with n at 4 and seen at 3, if another
                        // request has just stored 5, seen becomes 5 and the loop ends.
                        while (n > seen && !w.peak.compare_exchange_weak(seen, n)) {
                        }
                        // Holding the request for a moment lets others overlap it; instant answers
                        // could hide how many the client sends at once. With five at a time, 50
                        // requests need ten rounds, so an iteration takes at least about 50 ms.
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        --w.inFlight;
                        return platform::testing::FakeServer::json(
                            {{"statuses", platform::Value::array()}, {"next_cursor", 0}});
                      });
  for (auto _ : state) {
    // A plain int is enough, since the completions run on main, the thread that waits here.
    int done = 0;
    for (int i = 0; i < 50; ++i)
      QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
          nullptr, std::string("/statuses/:userTimelineByCursor"), nullptr, nullptr,
          [&](const std::any&, const auto&, const auto&) { ++done; });
    if (!platform::testing::runUntil([&] { return done == 50; }, 30)) return state.SkipWithError("not all completed");
  }
  state.counters["peak_in_flight"] = w.peak.load();
  // More than five fails the run, while a lower peak is just reported. The peak is not reset
  // between iterations, so it is the highest seen so far.
  if (w.peak.load() > 5) state.SkipWithError("more than 5 receive requests in flight");
}

}  // namespace

BENCHMARK(BM_UserTimelineAction)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCurlAndParse)->UseRealTime()->Unit(benchmark::kMicrosecond);
// Registered last because its route answers an empty list, which the 20-status checks of the other
// two would reject.
BENCHMARK(BM_FiftyConcurrentActions)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCH_WORLD_MAIN()
