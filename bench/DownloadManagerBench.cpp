// A 5 MiB attachment through the download manager (the request layer's
// transfer queue, the record's states and its document list) to its file,
// beside bare platform/net fetching the same signed URL to a file.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "media/QZDownloadManager.h"
#include "platform/core/FileManager.h"
#include "platform/core/Platform.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/OAuth1.h"
#include "support/FakeMicroblogAttachmentRoutes.h"
#include "MicroblogBenchSignIn.h"
#include "support/FakeMicroblogServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr const char* kDownloadBenchKey = "bench-consumer-key";
constexpr const char* kDownloadBenchSecret = "bench-consumer-secret";
// The shift gives 5 * 1,048,576 = 5,242,880 bytes, the number the data set entry for files/bench
// carries.
constexpr long long kDownloadBenchBytes = 5LL << 20;

// The constructor does the whole setup in order and sets ready as its last step. An early return,
// for an empty folder name or a server that did not start, leaves ready false, and the benchmarks
// then skip before their timed loops.
struct DownloadWorld {
  std::unique_ptr<platform::testing::FakeMicroblogServer> fake;
  std::pair<std::string, std::string> token;
  std::string folder;
  bool ready = false;

  DownloadWorld() {
    folder = benchTemporaryFolder("download-bench");
    if (folder.empty()) return;
    fake = std::make_unique<platform::testing::FakeMicroblogServer>(kDownloadBenchKey, kDownloadBenchSecret);
    platform::testing::addMicroblogAttachmentRoutes(*fake);
    fake->changeDataSet([](platform::Value& data) {
      data["attachmentFiles"]["files/bench"] = {{"generated", kDownloadBenchBytes}};
    });
    if (!fake->start()) return;
    // The pair signs the bare fetch below; the benchmark through the manager never passes it on
    // itself.
    token = signInToFakeMicroblog(*fake, folder, kDownloadBenchKey, kDownloadBenchSecret);
    ready = true;
  }
};

DownloadWorld& downloadWorld() {
  DownloadWorld& w = bench_world::held<DownloadWorld>();
  return w;
}

void BM_AttachmentThroughTheManager(benchmark::State& state) {
  auto& w = downloadWorld();
  if (!w.ready) return state.SkipWithError("no fake server");
  for (auto _ : state) {
    // Each pass needs a new record: one that had already finished would satisfy the wait below at
    // once, and nothing would be timed.
    auto d = QZDownload::init();
    d->downloadId = std::string("bench");
    d->name = std::string("bench.pdf");
    d->url = std::string("/files/bench");
    d->loadPath();
    // The id and name repeat, so the file of an earlier pass is removed before the download is
    // queued. An unset path leaves nothing to remove.
    if (d->path) (void)platform::FileManager::removeItemAtPath(*d->path);
    QZDownloadManager::sharedDownloadManager()->addDownload(d);
    // The wait relies on the order of the state values: it ends at the first one not below
    // QZDownloadStateSucceeded, and isSuccess then tells success from any other end.
    if (!platform::testing::runUntil([&] { return d->downloadState >= QZDownloadStateSucceeded; }, 60) || !d->isSuccess())
      return state.SkipWithError("the download failed");
  }
}

void BM_BareFetchToAFile(benchmark::State& state) {
  auto& w = downloadWorld();
  if (!w.ready) return state.SkipWithError("no fake server");
  const std::string path = w.folder + "/bare.pdf";
  for (auto _ : state) {
    auto r = platform::net::HttpRequest::requestWithURL(w.fake->restBaseURL() + "/10109/files/bench?source=" +
                                                        kDownloadBenchKey);
    r->setDownloadDestinationPath(path);
    r->setTemporaryFileDownloadPath(path + ".part");
    // An OAuth 1 signature covers the URL with its query, so the source parameter has to be in
    // place before this call, and the signing has to come before the start.
    platform::net::OAuth1::signRequest(*r, kDownloadBenchKey, kDownloadBenchSecret, w.token.first, w.token.second);
    bool done = false, ok = false;
    r->setCompletionBlock([&](const std::shared_ptr<platform::net::HttpRequest>& req) {
      // Completion alone is not enough: an answer of 404 would set done but leave ok false, and
      // the benchmark would stop with an error.
      ok = req->responseStatusCode() == 200;
      done = true;
    });
    // Setting done here ends the wait at once on a failure, with ok still false.
    r->setFailedBlock([&](const std::shared_ptr<platform::net::HttpRequest>&) { done = true; });
    r->startAsynchronous();
    if (!platform::testing::runUntil([&] { return done; }, 60) || !ok) return state.SkipWithError("the fetch failed");
  }
}

}  // namespace

// A transfer is largely waiting, which CPU time would miss, so both cases are measured by wall
// clock.
BENCHMARK(BM_BareFetchToAFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttachmentThroughTheManager)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCH_WORLD_MAIN()
