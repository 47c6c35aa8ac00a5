// The run command's back end: the fake file server and the fake IM server on
// loopback, each on a free port. Prints one line per server,
// "<name> <base URL>", then serves until it gets SIGINT or SIGTERM.
//   demo_backend [--app <application name>]
#include "support/FakeFileServer.h"
#include "support/FakeImServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stopping = 0;
void onSignal(int) { stopping = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::string app = "lorvist";
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--app") == 0) app = argv[++i];
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::signal(SIGPIPE, SIG_IGN);

  platform::testing::FakeFileServer files;
  // Something to download and to ask the size of before anything was uploaded.
  files.addFile(app, "欢迎使用文件服务。Welcome to the file service.\n", "welcome.txt", std::string("welcome"));
  platform::testing::FakeImServer im;
  if (!files.start() || !im.start()) {
    std::fprintf(stderr, "demo_backend: a server did not start\n");
    return 1;
  }
  std::printf("files %s\nim %s\n", files.baseURL().c_str(), im.baseURL().c_str());
  std::fflush(stdout);
  while (!stopping) pause();
  files.stop();
  im.stop();
  return 0;
}
