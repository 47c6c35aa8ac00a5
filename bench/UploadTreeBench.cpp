// A status with three 800 × 600 pictures through the upload task tree to
// the fake microblog server (three "/upload/:multipleDoc" posts, then
// "/statuses/:update", with the overlay, the store and the cache links),
// beside bare platform/net sending the same four POSTs: the same files and
// form values, signed with the same OAuth header, one after the other.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Internal/Http/QZXAuthAuthorization.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDraft.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesImpl.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "media/QZStatusUploadTask.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/core/Format.h"
#include "platform/core/Json.h"
#include "platform/core/Platform.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/OAuth1.h"
#include "platform/ui/Image.h"
#include "MicroblogBenchSignIn.h"
#include "support/FakeMicroblogServer.h"
#include "support/FakeMicroblogStatusRoutes.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Both benchmarks draw on one UploadWorld, which starts the fake server, signs in to it, connects
// a community's database and writes three JPEGs into the picture cache. The tree reaches those
// pictures through image sources, whose URLs give the cache keys, while the bare posts read the
// same files by path and sign with the token pair from the sign-in. After an iteration succeeds,
// the timer is paused and the posted data is taken off the fake, so the next one does not meet a
// growing server.
constexpr const char* kUploadBenchKey = "bench-consumer-key";
constexpr const char* kUploadBenchSecret = "bench-consumer-secret";

// The constructor returns early at the first step that fails and sets ready only at its end, so a
// benchmark has to check ready before it touches fake, pictures or files.
struct UploadWorld {
  std::unique_ptr<platform::testing::FakeMicroblogServer> fake;
  std::pair<std::string, std::string> token;
  // Runs parallel to files: files[i] is the cache path derived from the URL of pictures[i], which
  // is what makes both benchmarks send the same bytes.
  std::vector<std::shared_ptr<QZImageSource>> pictures;
  std::vector<std::string> files;
  bool ready = false;

  UploadWorld() {
    std::string folder = benchTemporaryFolder("upload-bench");
    if (folder.empty()) return;
    fake = std::make_unique<platform::testing::FakeMicroblogServer>(kUploadBenchKey, kUploadBenchSecret);
    platform::testing::FakeMicroblogStatusRoutes::install(*fake);
    if (!fake->start()) return;
    token = signInToFakeMicroblog(*fake, folder, kUploadBenchKey, kUploadBenchSecret,
                                  "<key>dazarur.pref.baseDatabaseUserVersion</key><integer>3</integer>");
    // The same community id stands in the path of the bare posts below; the two have to change
    // together.
    if (!QZDBManager::sharedDBManager().tryConnectToCommunity(std::string("10109"))) return;
    for (int i = 0; i < 3; ++i) {
      auto source = QZImageSource::init();
      // The number in the URL gives each picture its own cache key, though all three have the same
      // pixels. The host can never resolve, so the bytes have to come from the cache file written
      // here.
      source->original = platform::format("http://local.invalid/bench/%d?big", {i});
      std::vector<uint32_t> pixels(800 * 600);
      // Spreads the index over the colour bits so that neighbouring pixels differ and the JPEG
      // does not shrink to almost nothing, as a plain colour would. The top byte is forced to FF:
      // pixel 0 is FF000000, pixel 1 is FF9E3779, pixel 2 is FF3C6EF3.
      for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = 0xFF000000u | static_cast<uint32_t>(p * 2654435761u >> 8);
      auto data = platform::ui::JPEGRepresentation(platform::ui::Image::imageWithPixels(800, 600, std::move(pixels)), 0.9);
      auto path = QZCacheUtlities::imageFullPathForCacheKeyImageType(QZCache::cacheKeyForURL(source->original),
                                                                      QZCacheImageTypeOriginal);
      if (!data || !path || !data->writeToFileAtomically(*path)) return;
      pictures.push_back(source);
      files.push_back(*path);
    }
    ready = true;
  }
};

UploadWorld& uploadWorld() {
  UploadWorld& w = bench_world::held<UploadWorld>();
  return w;
}

// What an iteration left on the fake (the uploaded pictures, the posted
// status) is removed, untimed: a run of minutes would keep them all.
struct UploadBenchCleanUp {
  UploadWorld& w;
  size_t statuses = 0;
  // Notes how many statuses the fake holds before the first post. Without a statuses array the
  // count stays 0, and the clean-up then removes every status.
  explicit UploadBenchCleanUp(UploadWorld& world) : w(world) {
    w.fake->changeDataSet([&](platform::Value& data) {
      if (const platform::Value* s = platform::find(data, "statuses"); s && s->is_array()) statuses = s->size();
    });
  }
  // Cuts the statuses back to the noted count, which relies on new ones standing at the end: with
  // 5 noted and 6 present, index 5 goes. The uploads are emptied whole, whatever was there before.
  void operator()() const {
    w.fake->changeDataSet([&](platform::Value& data) {
      data["uploads"] = platform::Value::object();
      if (auto s = data.find("statuses"); s != data.end() && s->is_array() && s->size() > statuses)
        s->erase(s->begin() + static_cast<std::ptrdiff_t>(statuses), s->end());
    });
    w.fake->server().clearRequests();
  }
};

void BM_StatusWithThreePicturesThroughTheTree(benchmark::State& state) {
  auto& w = uploadWorld();
  if (!w.ready) return state.SkipWithError("no fake server");
  const UploadBenchCleanUp cleanUp(w);
  for (auto _ : state) {
    auto draft = QZDraft::initWithType(1);
    draft->content = "三张图的基准";
    auto status = QZStatus::init();
    // The status takes its id from the draft, and the same id is handed to the helper below as the
    // task's entity id.
    status->statusId = std::to_string(draft->draftId());
    status->text = draft->content;
    status->type = 1;
    status->extraSourceMask = QZStatus::kHasPictures;
    status->compositeImageSource = QZCompositeImageSource::initWithImageSources(w.pictures);
    auto task = QZStatusUploadTask::taskByDraftStatus(draft, status);
    QZUploadTaskHelper::shareUploadTaskHelper()->handleTaskEntityId(task, status->statusId);
    // A task that failed has ended too, so success is asked for separately once the wait is over.
    if (!platform::testing::runUntil([&] { return task->isEnded(); }, 30) || !task->isSuccess())
      return state.SkipWithError("the post did not go out");
    state.PauseTiming();
    cleanUp();
    state.ResumeTiming();
  }
}

// One signed POST with platform/net, waited for on the main loop.
bool uploadBenchPost(const UploadWorld& w, const std::string& action, const std::vector<std::pair<std::string, std::string>>& form,
                     const std::string& file, std::string* answer) {
  auto r = platform::net::HttpRequest::requestWithURL(w.fake->restBaseURL() + "/10109/" + action + "?source=" +
                                                      kUploadBenchKey);
  r->setRequestMethod("POST");
  for (const auto& [k, v] : form) r->setPostValueForKey(platform::Value(v), k);
  if (!file.empty()) r->addFileForKey(file, "upload.jpg", "image/jpeg", "pic");
  // Signed after the method, URL and form values are set, because an OAuth 1 signature covers the
  // method, the query and form-encoded values; a later change to them would make it invalid.
  platform::net::OAuth1::signRequest(*r, kUploadBenchKey, kUploadBenchSecret, w.token.first, w.token.second);
  bool done = false, ok = false;
  r->setCompletionBlock([&](const std::shared_ptr<platform::net::HttpRequest>& req) {
    ok = req->responseStatusCode() == 200;
    if (answer) *answer = req->responseString();
    done = true;
  });
  // Only ends the wait: ok stays false, so a failed request returns false just as an answer other
  // than 200 does.
  r->setFailedBlock([&](const std::shared_ptr<platform::net::HttpRequest>&) { done = true; });
  r->startAsynchronous();
  return platform::testing::runUntil([&] { return done; }, 30) && ok;
}

void BM_BareFourPosts(benchmark::State& state) {
  auto& w = uploadWorld();
  if (!w.ready) return state.SkipWithError("no fake server");
  const UploadBenchCleanUp cleanUp(w);
  for (auto _ : state) {
    std::string ids;
    for (const auto& file : w.files) {
      std::string answer;
      if (!uploadBenchPost(w, "multipart/upload.json", {}, file, &answer)) return state.SkipWithError("upload failed");
      auto json = platform::json::parse(answer);
      const platform::Value* id = json ? platform::find(*json, "result") : nullptr;
      if (!id || !id->is_string()) return state.SkipWithError("no file id");
      // Joins the ids with commas and none in front, so ids "a", "b" and "c" become "a,b,c".
      ids += (ids.empty() ? "" : ",") + id->get<std::string>();
    }
    if (!uploadBenchPost(w, "statuses/update.json", {{"status", "三张图的基准"}, {"fileids", ids}}, "", nullptr))
      return state.SkipWithError("post failed");
    state.PauseTiming();
    cleanUp();
    state.ResumeTiming();
  }
}

}  // namespace

// Real time is used because much of an iteration is spent waiting for the server's answers, which
// the main thread's processor time would leave out.
BENCHMARK(BM_BareFourPosts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusWithThreePicturesThroughTheTree)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCH_WORLD_MAIN()
