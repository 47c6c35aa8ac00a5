// The run command's back end: every fake company server on loopback, each on
// a free port, serving one demo company read from a JSON data set: the IM
// server, the cloud authentication server with the open-system API on its
// root, the microblog server (REST under "/snsapi", the document service and
// the file pictures of chat messages on the same host), the maker's file
// server, the picture server and the company's web host (news articles, the
// light application, the terms and invite pages). What the application sends (messages,
// posts, uploads) is kept in memory for the run. Prints one line per server,
// "<name> <address>", then "ready", and serves until SIGINT or SIGTERM.
//   demo_backend [--app <application name>] [--data <data set JSON>]
//                [--microblog-conf <the microblog client's property list>]
//                [--port <server>=<port>]...
// Each server listens on a free port of 127.0.0.1, or on the one --port
// gives it (servers files, im, cloud, microblog, pictures, web), so that a run
// started again, or by hand, answers at the addresses the application kept.
// A few workers a server: one user's application is all it serves.
//                [--extra-persons <count>]
// Extra persons (made up by DemoPersonGenerator; also asked for by the
// environment variable LORVIST_DEMO_PERSONS) make the company as large as a
// real one, for the person search and the contact lists.
// The microblog client's property list names the consumer pair the REST
// server checks signatures with. A data set that cannot be read or is of the
// wrong shape is refused (exit code 2) with the place of its fault.
#include "demo_backend/DemoDataSet.h"
#include "demo_backend/DemoPersonGenerator.h"
#include "dazarur_common/Classes/Util/Audio/AmrFileCodec.h"
#include "lorvist_common/tool/ContactUtils.h"

#include "platform/core/PropertyList.h"
#include "support/FakeCloudServer.h"
#include "support/FakeDocumentServer.h"
#include "support/FakeWebServer.h"
#include "support/FakeFileServer.h"
#include "support/FakeImServer.h"
#include "support/FakeLeftMenuRoutes.h"
#include "support/FakeMicroblogAttachmentRoutes.h"
#include "support/FakeMicroblogDirectoryRoutes.h"
#include "support/FakeMicroblogProfileRoutes.h"
#include "support/FakeMicroblogServer.h"
#include "support/FakeMicroblogSocialRoutes.h"
#include "support/FakeMicroblogStatusRoutes.h"
#include "support/FakePictureServer.h"
#include "support/FakePublicAccountRoutes.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <cmath>
#include <map>
#include <string>
#include <pthread.h>

namespace {

using platform::Value;
using platform::testing::FakeServer;

// Mobile numbers of made-up persons have eight digits of their own.
constexpr int kMaxExtraPersons = 1000000;
constexpr const char* kConsumerKeyKey = "dazarur.deploy.oAuthConsumerKey";
constexpr const char* kConsumerSecretKey = "dazarur.deploy.oAuthConsumerSecret";
constexpr size_t kDemoWorkersPerServer = 6;
constexpr const char* kDemoServerNames[] = {"files", "im", "cloud", "microblog", "pictures", "web"};

// A voice file for every voice message, kept as the client keeps them (AMR,
// scrambled): a tone gliding up and down over the message's length (1 to
// 60 s), one byte more so its last frame decodes too.
void serveDemoVoices(platform::testing::FakeImServer& im, const Value& data) {
  if (!data.contains("groups")) return;
  for (const Value& group : data["groups"]) {
    if (!group.contains("messages")) continue;
    for (const Value& m : group["messages"]) {
      if (!m.contains("msgType") || m["msgType"] != 3 || !m.contains("msgId") || !m["msgId"].is_string()) continue;
      const int length = m.contains("msgLen") && m["msgLen"].is_number_integer() ? m["msgLen"].get<int>() : 3;
      const size_t samples = static_cast<size_t>(std::clamp(length, 1, 60) - 0.5) * 8000 + 4000;
      std::vector<uint8_t> pcm(samples * 2);
      double phase = 0;
      for (size_t i = 0; i < samples; ++i) {
        phase += 2 * 3.14159265358979 * (330 + 110 * std::sin(i / 8000.0 * 3)) / 8000;
        const auto v = static_cast<uint16_t>(static_cast<int16_t>(6000 * std::sin(phase)));
        pcm[2 * i] = static_cast<uint8_t>(v);
        pcm[2 * i + 1] = static_cast<uint8_t>(v >> 8);
      }
      platform::Data amr = EncodePCMToAMR(pcm.data(), pcm.size(), 1, 16);
      amr.append("\x01", 1);
      im.setFile(m["msgId"].get<std::string>(), ContactUtils::scrambleData(amr).toString());
    }
  }
}

// "<server>=<port>" into `ports`; false for an unknown server or a bad port.
bool demoReadPort(const std::string& setting, std::map<std::string, int>& ports) {
  const size_t eq = setting.find('=');
  if (eq == std::string::npos) return false;
  const std::string name = setting.substr(0, eq), digits = setting.substr(eq + 1);
  if (std::find(std::begin(kDemoServerNames), std::end(kDemoServerNames), name) == std::end(kDemoServerNames))
    return false;
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const int port = std::stoi(digits);
  if (port < 1 || port > 65535) return false;
  ports[name] = port;
  return true;
}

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
  std::map<std::string, int> ports;
  int extraPersons = 0;
  if (const char* env = std::getenv("LORVIST_DEMO_PERSONS")) extraPersons = std::atoi(env);
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (hasValue && std::strcmp(argv[i], "--extra-persons") == 0) extraPersons = std::atoi(argv[++i]);
    else if (hasValue && std::strcmp(argv[i], "--app") == 0) app = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--data") == 0) dataPath = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--microblog-conf") == 0) microblogConf = argv[++i];
    else if (hasValue && std::strcmp(argv[i], "--port") == 0) {
      if (!demoReadPort(argv[++i], ports)) {
        std::fprintf(stderr, "demo_backend: --port takes <server>=<port> (servers files, im, cloud, microblog, "
                             "pictures, web; ports 1 to 65535), not %s\n", argv[i]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "demo_backend: unknown option or missing value: %s\n", argv[i]);
      return 2;
    }
  }
  if (extraPersons < 0 || extraPersons > kMaxExtraPersons) {
    std::fprintf(stderr, "demo_backend: --extra-persons takes 0 to %d\n", kMaxExtraPersons);
    return 2;
  }
  FakeServer::setWorkerThreads(kDemoWorkersPerServer);
  auto portOf = [&](const char* name) { return ports.count(name) ? ports[name] : 0; };
  // A server that cannot listen on its given port names it.
  auto started = [&](const char* name, bool ok) {
    if (!ok) {
      if (portOf(name)) std::fprintf(stderr, "demo_backend: the %s server cannot listen on 127.0.0.1:%d (is the port taken?)\n", name, portOf(name));
      else std::fprintf(stderr, "demo_backend: the %s server did not start\n", name);
    }
    return ok;
  };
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
  if (!started("pictures", pictures.start(portOf("pictures")))) return 1;
  const Value pictured =
      demo::withPictureBase(demo::withExtraPersons(*reading.dataSet, extraPersons), pictures.baseURL());
  // The web host first: the news links of the data set name it.
  platform::testing::FakeWebServer webHost(pictured);
  if (!started("web", webHost.start(portOf("web")))) return 1;
  const Value data = platform::testing::FakeWebServer::withWebBase(pictured, webHost.baseURL());

  platform::testing::FakeFileServer files;
  // Something to download and to ask the size of before anything was uploaded.
  files.addFile(app, "欢迎使用文件服务。Welcome to the file service.\n", "welcome.txt", std::string("welcome"));
  platform::testing::FakeImServer im(data);
  serveDemoVoices(im, data);
  platform::testing::FakeCloudServer cloud(data);
  // The SMS codes of the phone flows go nowhere but this log: a user of
  // the run reads them here.
  cloud.openSystem().setCodeSink([](const std::string& phone, const std::string& code) {
    std::fprintf(stderr, "demo_backend: SMS code for %s: %s\n", phone.c_str(), code.c_str());
    std::fflush(stderr);
  });
  // A creator's answer to a join request handles the request's card.
  cloud.setJoinRequestAnswer([&im](const std::string& groupId, const std::string& personId, bool accepted) {
    return im.answerJoinRequest(groupId, personId, accepted);
  });
  auto leftMenuRoutes = platform::testing::FakeLeftMenuRoutes::install(cloud, data);
  platform::testing::FakeMicroblogServer microblog(consumerKey, consumerSecret, data);
  // Every microblog action the service handlers call; the profile actions
  // (paged follows, records with counts, new names and avatars) go first.
  platform::testing::FakeMicroblogProfileRoutes::install(microblog);
  platform::testing::FakeMicroblogStatusRoutes::install(microblog);
  platform::testing::addMicroblogSocialRoutes(microblog);
  platform::testing::FakeMicroblogDirectoryRoutes::install(microblog);
  platform::testing::addMicroblogAttachmentRoutes(microblog);
  platform::testing::FakePublicAccountRoutes::install(im, cloud, data);
  platform::testing::FakeDocumentServer documents(microblog.server(), data);
  serveFilePictures(microblog.server(), data);
  if (!started("files", files.start(portOf("files"))) || !started("im", im.start(portOf("im"))) ||
      !started("cloud", cloud.start(portOf("cloud"))) || !started("microblog", microblog.start(portOf("microblog"))))
    return 1;
  // The IM server URL ends with "/", as the company's does.
  cloud.setImServerURL(im.baseURL() + "/");
  cloud.setWebBaseURL(webHost.baseURL());
  std::printf("files %s\nim %s/\ncloud %s\nmicroblog %s\npictures %s\nweb %s\nready\n", files.baseURL().c_str(),
              im.baseURL().c_str(), cloud.host().c_str(), microblog.baseURL().c_str(), pictures.baseURL().c_str(),
              webHost.baseURL().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  microblog.stop();
  cloud.stop();
  im.stop();
  files.stop();
  pictures.stop();
  webHost.stop();
  return 0;
}
