// A 10 MB upload and a 10 MB download through the file service (multipart
// built, sent, answer read, callback on main; the download streamed into
// Documents) beside bare libcurl transfers of the same bytes, all against
// the fake file server on loopback in the same run.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Platform.h"
#include "platform/core/PropertyList.h"
#include "sdk/Application.h"
#include "sdk/BrenxSDK_FileService.h"
#include "support/FakeFileServer.h"
#include "support/RunLoopDriving.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr size_t kBytes = 10u << 20;
constexpr const char* kApp = "bench";

struct Recorder : BrenxSDK_FileServiceDelegate {
  int uploads = 0, downloads = 0, failures = 0;
  std::string lastId;
  bool uploadStatusCallbackError(const std::optional<std::string>& id, const std::optional<platform::Error>& e) override {
    ++uploads;
    failures += e.has_value();
    if (id) lastId = *id;
    return true;
  }
  bool downloadPathCallbackError(const std::string&, const std::optional<platform::Error>& e) override {
    ++downloads;
    failures += e.has_value();
    return true;
  }
};

struct World {
  BenchFolder home{"files-bench"};
  platform::testing::FakeFileServer files;
  std::string source, documents, fileId;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  bool ready = false;

  World() {
    if (!home.made()) return;
    const std::string& folder = home.path();
    std::string resources = folder + "/resources";
    std::filesystem::create_directories(resources);
    platform::InitOptions options;
    options.appHome = folder + "/home";
    options.resourcesPath = resources;
    platform::init(options);
    // Each worker thread of the fake keeps a heap of its own, and each heap
    // keeps the largest body it once held: a few workers bound what a run
    // of 10 MB transfers holds, one request at a time as here.
    platform::testing::FakeServer::setWorkerThreads(4);
    if (!files.start()) return;
    if (!platform::PropertyList::write({{"BrenxSDK_FileService_ServerURL", files.baseURL()}, {"BrenxAPPName", kApp}},
                                       platform::PropertyListFormat::XML, resources + "/BrenxSDK.plist"))
      return;
    std::string bytes(kBytes, '\0');
    for (size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    documents = sdk::Application::getDocumentDicPath();
    platform::FileManager::createDirectoryAtPath(documents);
    source = documents + "/source.bin";
    if (!platform::Data::fromString(bytes).writeToFileAtomically(source)) return;
    fileId = files.addFile(kApp, std::move(bytes), "source.bin");
    BrenxSDK_FileService::sharedInstance()->setDelegate(recorder);
    ready = true;
  }

  // What an upload left on the fake server (the file and the recorded
  // request with its body) goes before the next one, so a run holds one
  // upload at a time, not every one it made.
  void forgetUploads() {
    for (const auto& id : files.fileIds())
      if (id != fileId) files.removeFile(id);
    files.server().clearRequests();
  }
};

World& world() {
  World& w = bench_world::held<World>();
  return w;
}

size_t discard(char*, size_t size, size_t n, void*) { return size * n; }
size_t toFile(char* data, size_t size, size_t n, void* file) { return std::fwrite(data, size, n, static_cast<FILE*>(file)) * size; }

void BM_FileServiceUpload10MB(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  auto service = BrenxSDK_FileService::sharedInstance();
  for (auto _ : state) {
    int before = w.recorder->uploads;
    service->uploadWithFullPathExpireDay(w.source, 7);
    if (!platform::testing::runUntil([&] { return w.recorder->uploads > before; }, 30)) return state.SkipWithError("no answer");
    state.PauseTiming();
    w.forgetUploads();
    state.ResumeTiming();
  }
  if (w.recorder->failures) state.SkipWithError("an upload failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

// The same multipart POST with libcurl alone, the file streamed from disk as ours is.
void BM_BareCurlUpload10MB(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  std::string url = w.files.baseURL() + "upload";
  std::string expiry = sdk::Application::getExpireDay(7);
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, "appName");
    curl_mime_data(part, kApp, CURL_ZERO_TERMINATED);
    part = curl_mime_addpart(mime);
    curl_mime_name(part, "expiredTime");
    curl_mime_data(part, expiry.c_str(), CURL_ZERO_TERMINATED);
    part = curl_mime_addpart(mime);
    curl_mime_name(part, "file");
    curl_mime_filedata(part, w.source.c_str());
    curl_mime_filename(part, w.source.c_str());
    curl_mime_type(part, "application/octet-stream");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    CURLcode rc = curl_easy_perform(curl);
    curl_mime_free(mime);
    if (rc != CURLE_OK) return state.SkipWithError(curl_easy_strerror(rc));
    state.PauseTiming();
    w.forgetUploads();
    state.ResumeTiming();
  }
  curl_easy_cleanup(curl);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_FileServiceDownload10MB(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  auto service = BrenxSDK_FileService::sharedInstance();
  for (auto _ : state) {
    platform::FileManager::removeItemAtPath(w.documents + "/down.bin");
    int before = w.recorder->downloads;
    service->downloadFileNameDirectory(w.fileId, std::string("down.bin"), "Documents");
    if (!platform::testing::runUntil([&] { return w.recorder->downloads > before; }, 30)) return state.SkipWithError("no answer");
  }
  if (w.recorder->failures) state.SkipWithError("a download failed");
  if (platform::FileManager::attributesOfItemAtPath(w.documents + "/down.bin")->size != kBytes)
    state.SkipWithError("the file is not whole");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

// The same GET with libcurl alone, written to a file.
void BM_BareCurlDownload10MB(benchmark::State& state) {
  auto& w = world();
  if (!w.ready) return state.SkipWithError("no fake server");
  std::string url = w.files.baseURL() + "download?fileUUID=" + w.fileId + "&appName=" + kApp;
  std::string path = w.documents + "/bare.bin";
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    FILE* out = std::fopen(path.c_str(), "wb");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    CURLcode rc = curl_easy_perform(curl);
    std::fclose(out);
    if (rc != CURLE_OK) return state.SkipWithError(curl_easy_strerror(rc));
  }
  curl_easy_cleanup(curl);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

BENCHMARK(BM_FileServiceUpload10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareCurlUpload10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FileServiceDownload10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareCurlDownload10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCH_WORLD_MAIN()
