// The run command's back end: every fake company server on loopback, each on
// a free port, serving one demo company read from a JSON data set: the IM
// server, the cloud authentication server with the open-system API on its
// root, the microblog server (REST under "/snsapi", the document service and
// the file pictures of chat messages on the same host), the maker's file
// server and the picture server. What the application sends (messages,
// posts, uploads) is kept in memory for the run. Prints one line per server,
// "<name> <address>", then "ready", and serves until SIGINT or SIGTERM.
//   demo_backend [--app <application name>] [--data <data set JSON>]
//                [--microblog-conf <the microblog client's property list>]
// The microblog client's property list names the consumer pair the REST
// server checks signatures with. A data set that cannot be read or is of the
// wrong shape is refused (exit code 2) with the place of its fault.
#include "demo_backend/DemoDataSet.h"

#include "platform/core/PropertyList.h"
#include "support/FakeCloudServer.h"
#include "support/FakeDocumentServer.h"
#include "support/FakeFileServer.h"
#include "support/FakeImServer.h"
#include "support/FakeLeftMenuRoutes.h"
#include "support/FakeMicroblogDirectoryRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/FakeMicroblogSocialRoutes.h"
#include "support/FakeMicroblogStatusRoutes.h"
#include "support/FakePictureServer.h"
#include "support/FakePublicAccountRoutes.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <pthread.h>

namespace {

using platform::Value;
using platform::testing::FakeServer;

constexpr const char* kConsumerKeyKey = "dazarur.deploy.oAuthConsumerKey";
constexpr const char* kConsumerSecretKey = "dazarur.deploy.oAuthConsumerSecret";

std::string textAt(const Value& v, const char* key) {
  const Value* found = platform::find(v, key);
  return found && found->is_string() ? found->get<std::string>() : "";
}

// The file pictures of chat messages ("/microblog/filesvr/<file id>" on the
// microblog host): a picture drawn for each picture file of the data set.
void serveFilePictures(FakeServer& host, const Value& data) {
  auto serve = [&](const Value& messages) {
    for (const Value& m : messages) {
      const Value* param = platform::find(m, "param");
      if (!param || !param->is_object() || platform::intOf(m["msgType"]) != 8) continue;
      std::string ext = textAt(*param, "ext"), id = textAt(*param, "file_id");
      if (id.empty() || (ext != "png" && ext != "jpg" && ext != "jpeg" && ext != "gif")) continue;
      host.on("GET", "/microblog/filesvr/" + id, [id, ext](const FakeServer::Request& r) {
        bool thumbnail = r.target.find("?big") == std::string::npos && r.target.find("?original") == std::string::npos;
        std::string size = thumbnail ? "120x120" : "800x600";
        auto bytes = platform::testing::FakePictureServer::generatedPicture("/pictures/" + size + "/" + id + "." + ext);
        if (!bytes) return FakeServer::statusOnly(404);
        return FakeServer::text(*bytes, 200, ext == "png" ? "image/png" : ext == "gif" ? "image/gif" : "image/jpeg");
      });
    }
  };
  for (const Value& g : data["groups"]) serve(platform::find(g, "messages") ? g["messages"] : Value::array());
  if (const Value* accounts = platform::find(data, "publicAccounts"))
    for (const Value& a : *accounts) serve(platform::find(a, "messages") ? a["messages"] : Value::array());
}

}  // namespace

int main(int argc, char** argv) {
  std::string app = "lorvist", dataPath = DEMO_DATA_SET, microblogConf;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--app") == 0) app = argv[++i];
    else if (std::strcmp(argv[i], "--data") == 0) dataPath = argv[++i];
    else if (std::strcmp(argv[i], "--microblog-conf") == 0) microblogConf = argv[++i];
  }
  // SIGINT and SIGTERM are taken by the main thread alone (sigwait below):
  // blocked before any server thread starts, so none of them is handed one.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  demo::DataSetReading reading = demo::readDataSetFile(dataPath);
  if (!reading.dataSet) {
    std::fprintf(stderr, "demo_backend: the data set %s is refused: %s\n", dataPath.c_str(), reading.error.c_str());
    return 2;
  }
  std::string consumerKey, consumerSecret;
  if (!microblogConf.empty()) {
    auto conf = platform::PropertyList::readFile(microblogConf);
    if (!conf || !conf->is_object()) {
      std::fprintf(stderr, "demo_backend: %s is not a property list\n", microblogConf.c_str());
      return 2;
    }
    consumerKey = textAt(*conf, kConsumerKeyKey);
    consumerSecret = textAt(*conf, kConsumerSecretKey);
  }

  platform::testing::FakePictureServer pictures;
  if (!pictures.start()) {
    std::fprintf(stderr, "demo_backend: the picture server did not start\n");
    return 1;
  }
  const Value data = demo::withPictureBase(*reading.dataSet, pictures.baseURL());

  platform::testing::FakeFileServer files;
  // Something to download and to ask the size of before anything was uploaded.
  files.addFile(app, "欢迎使用文件服务。Welcome to the file service.\n", "welcome.txt", std::string("welcome"));
  platform::testing::FakeImServer im(data);
  platform::testing::FakeCloudServer cloud(data);
  // The SMS codes of the phone flows go nowhere but this log: a user of
  // the run reads them here.
  cloud.openSystem().setCodeSink([](const std::string& phone, const std::string& code) {
    std::fprintf(stderr, "demo_backend: SMS code for %s: %s\n", phone.c_str(), code.c_str());
    std::fflush(stderr);
  });
  auto leftMenuRoutes = platform::testing::FakeLeftMenuRoutes::install(cloud, data);
  platform::testing::FakeMicroblogServer microblog(consumerKey, consumerSecret, data);
  // Every microblog action the service handlers call.
  platform::testing::FakeMicroblogStatusRoutes::install(microblog);
  platform::testing::addMicroblogSocialRoutes(microblog);
  platform::testing::FakeMicroblogDirectoryRoutes::install(microblog);
  platform::testing::FakePublicAccountRoutes::install(im, cloud, data);
  platform::testing::FakeDocumentServer documents(microblog.server(), data);
  serveFilePictures(microblog.server(), data);
  if (!files.start() || !im.start() || !cloud.start() || !microblog.start()) {
    std::fprintf(stderr, "demo_backend: a server did not start\n");
    return 1;
  }
  // The IM server URL ends with "/", as the company's does.
  cloud.setImServerURL(im.baseURL() + "/");
  std::printf("files %s\nim %s/\ncloud %s\nmicroblog %s\npictures %s\nready\n", files.baseURL().c_str(),
              im.baseURL().c_str(), cloud.host().c_str(), microblog.baseURL().c_str(), pictures.baseURL().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  microblog.stop();
  cloud.stop();
  im.stop();
  files.stop();
  pictures.stop();
  return 0;
}
