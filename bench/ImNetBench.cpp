// One IM server action round trip (request built, sent, answer parsed into
// records, callback on main) beside a bare libcurl request with an
// nlohmann-json parse of the same answer; and 100 concurrent requests through
// the network queue beside 100 bare requests on one curl multi handle. All
// against the fake company IM server on loopback, whose worker pool (128) and
// queue of waiting connections (256) hold the hundred connections of either
// side at once, so neither waits on the server's limits.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/Json.h"
#include "platform/core/Platform.h"
#include "platform/net/NetworkQueue.h"
#include "support/FakeImServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kPath = "/rxLite/convers/groupList.action";

// Set up in steps that each need the one before: folder, platform, server, then the settings that
// point the client at that server. An early return leaves ready false, and the benchmarks then
// skip themselves.
struct World {
  BenchFolder home{"imnet-bench"};
  platform::testing::FakeImServer im;
  std::string url;      // the action's full URL
  std::string body;     // what the client sends, for the bare requests
  std::string token;
  bool ready = false;

  World() {
    if (!home.made()) return;
    const std::string& folder = home.path();
    platform::InitOptions options;
    options.appHome = folder;
    platform::init(options);
    if (!im.start()) return;
    PUXSetting::sharedSetting()->setUrl(im.baseURL());
    // The same token serves both sides: the client finds it on the configured user, the bare
    // requests send it in their openToken header.
    token = im.tokenOf("p01");
    auto user = UserDataModel::init();
    user->setUserId("p01");
    user->setToken(token);
    PUXConfig::sharedConfig()->setUser(user);
    url = im.baseURL() + kPath;
    body = *platform::json::write(platform::Value{{"ua", PUXConnect::userAgent()}, {"lastUpdateTime", ""}},
                                  platform::json::Style::Pretty);
    ready = true;
  }
};

World& world() {
  World& w = bench_world::held<World>();
  return w;
}

// Counts answers apart from groups, so that an answer without an envelope still ends the wait in
// the benchmark while adding nothing to groups.
struct Receiver {
  int answers = 0;
  size_t groups = 0;
  void didReceivedResult(const std::shared_ptr<ContactClient>&, const PUXConnectResult& result) {
    if (result.envelope) groups += GroupListDataModel::initWithDictionary(result.envelope->data())->list().size();
    ++answers;
  }
};

void BM_ContactClientRoundTrip(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  auto receiver = std::make_shared<Receiver>();
  auto action = puxAction(receiver, &Receiver::didReceivedResult, "groupListDidReceived:result:");
  for (auto _ : state) {
    auto client = ContactClient::initWithTargetAction(receiver, action);
    // The wait is for a rise above this value, not for a fixed number, since one receiver serves
    // all iterations: in the third, before is 2 and the wait ends at 3.
    int before = receiver->answers;
    client->getGroupListWithUpdateTime(std::nullopt);
    // The answer is delivered on the main thread, so this thread has to keep its run loop turning;
    // simply blocking here would hold back the callback.
    if (!platform::testing::runUntil([&] { return receiver->answers > before; }, 10))
      return state.SkipWithError("no answer");
  }
  benchmark::DoNotOptimize(receiver->groups);
}

// libcurl may hand over a body in several pieces, hence the append. Returning anything other than
// the full byte count would make it abort the transfer.
size_t collect(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

// libcurl copies the URL but keeps bare pointers to the body, the header list and the answer
// string. All three must stay alive and in place for as long as the handle is used.
CURL* bareEasy(const World& w, std::string& answer, curl_slist* headers) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, w.url.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, w.body.c_str());
  // The option is read as a long through a variadic call, so the cast is required.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(w.body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  // Naming the encodings also makes libcurl unpack the answer, so collect receives plain JSON.
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  return easy;
}

// The list copies each string, so the temporary built for the token may go at once. "Expect:" with
// no value drops that header, so curl does not pause for a 100 Continue before sending a body. The
// caller frees the list.
curl_slist* bareHeaders(const World& w) {
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, ("openToken: " + w.token).c_str());
  return curl_slist_append(headers, "Expect:");
}

void BM_BareCurlRoundTrip(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  curl_slist* headers = bareHeaders(w);
  std::string answer;
  CURL* easy = bareEasy(w, answer, headers);  // kept, so the connection is reused like the client's
  size_t groups = 0;
  for (auto _ : state) {
    // collect only appends, so an answer left from the previous round would run into the new one
    // and spoil the parse.
    answer.clear();
    if (curl_easy_perform(easy) != CURLE_OK) return state.SkipWithError("bare request failed");
    auto parsed = nlohmann::json::parse(answer, nullptr, false);
    groups += parsed["data"]["list"].size();
  }
  benchmark::DoNotOptimize(groups);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
}

constexpr int kConcurrent = 100;

void BM_QueueHundredConcurrent(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  auto queue = platform::net::NetworkQueue::queue();
  // Set before the queue starts, so that all hundred requests may be under way together.
  queue->setMaxConcurrentOperationCount(kConcurrent);
  queue->go();
  size_t groups = 0;
  for (auto _ : state) {
    // A plain int, shared by reference with the blocks below; it counts correctly because they are
    // expected on the thread that drives the run loop.
    int done = 0;
    for (int i = 0; i < kConcurrent; ++i) {
      auto r = platform::net::HttpRequest::requestWithURL(w.url);
      r->setRequestMethod("POST");
      r->addRequestHeader("Content-Type", "application/json");
      r->addRequestHeader("openToken", w.token);
      r->setPostBody(platform::Data::fromString(w.body));
      r->setCompletionBlock([&](const auto& req) {
        auto parsed = platform::json::parse(req->responseData().view());
        if (parsed) groups += (*parsed)["data"]["list"].size();
        ++done;
      });
      // Failures count too, so one failed request does not keep the wait from reaching 100; it
      // just adds no groups.
      r->setFailedBlock([&](const auto&) { ++done; });
      queue->addOperation(r);
    }
    if (!platform::testing::runUntil([&] { return done == kConcurrent; }, 30))
      return state.SkipWithError("the queue did not finish");
  }
  benchmark::DoNotOptimize(groups);
}

void BM_BareMultiHundredConcurrent(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  curl_slist* headers = bareHeaders(w);
  CURLM* multi = curl_multi_init();
  // Sized once and not grown afterwards: each handle holds the address of its own string, and a
  // reallocation would leave it pointing at freed memory.
  std::vector<std::string> answers(kConcurrent);
  std::vector<CURL*> easies;
  for (int i = 0; i < kConcurrent; ++i) easies.push_back(bareEasy(w, answers[i], headers));
  size_t groups = 0;
  for (auto _ : state) {
    for (int i = 0; i < kConcurrent; ++i) {
      answers[i].clear();
      curl_multi_add_handle(multi, easies[i]);
    }
    // Starts above zero only to enter the loop; curl_multi_perform then overwrites it with the
    // number of transfers still going. The poll sleeps until a socket is active, for 100 ms at
    // most, instead of spinning.
    int running = kConcurrent;
    while (running > 0) {
      curl_multi_perform(multi, &running);
      if (running) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Finished handles must leave the multi handle, or adding them in the next iteration would be
    // refused. Their connections stay in its pool for reuse. Here running merely receives the
    // number of messages left.
    while (CURLMsg* msg = curl_multi_info_read(multi, &running)) {
      if (msg->msg == CURLMSG_DONE) curl_multi_remove_handle(multi, msg->easy_handle);
    }
    for (auto& a : answers) groups += nlohmann::json::parse(a, nullptr, false)["data"]["list"].size();
  }
  benchmark::DoNotOptimize(groups);
  // Easy handles go before the multi handle, and the header list last, because the easy handles
  // point to it.
  for (CURL* e : easies) curl_easy_cleanup(e);
  curl_multi_cleanup(multi);
  curl_slist_free_all(headers);
}

}  // namespace

// Wall-clock time is what counts here: much of a round trip is spent waiting, which the main
// thread's CPU time would not show.
BENCHMARK(BM_ContactClientRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCurlRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueueHundredConcurrent)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMultiHundredConcurrent)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCH_WORLD_MAIN()
