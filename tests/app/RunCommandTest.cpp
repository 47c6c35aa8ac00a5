// The run command (scripts/run.sh) as a user runs it, headless on the built
// tree: two runs on one app home use the same ports, so the second shows
// the avatars the first stored even after the picture cache was emptied; a
// SIGTERM stops the application, the broker and the back end; a home that
// cannot be written is refused with one line naming it.
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "support/ChildProcess.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using namespace std::chrono_literals;

// Files under `folder` that begin as a PNG or a JPEG does.
int runCommandPictureFiles(const fs::path& folder) {
  int count = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    unsigned char head[4] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if ((head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') || (head[0] == 0xFF && head[1] == 0xD8))
      ++count;
  }
  return count;
}

std::string runCommandFileText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool runCommandProcessGone(const fs::path& pidFile, bool group) {
  std::string text = runCommandFileText(pidFile);
  int pid = std::atoi(text.c_str());
  if (pid <= 0) return false;
  return kill(group ? -pid : pid, 0) != 0;
}

// The commands of the README's Run section, in their order: each fenced
// block's lines (a trailing "\\" joins the next) and each code span that
// starts with "bash scripts/".
std::vector<std::string> readmeRunCommands() {
  std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/README.md");
  std::vector<std::string> commands;
  bool inRun = false, fenced = false;
  std::string pending;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inRun = line == "## Run";
    if (!inRun) continue;
    if (line.starts_with("```")) {
      fenced = !fenced;
      continue;
    }
    if (fenced) {
      pending += line;
      if (!pending.empty() && pending.back() == '\\') {
        pending.pop_back();
        continue;
      }
      if (pending.find_first_not_of(' ') != std::string::npos) commands.push_back(pending);
      pending.clear();
      continue;
    }
    for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
      const size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      std::string span = line.substr(open + 1, close - open - 1);
      if (span.starts_with("bash scripts/")) commands.push_back(span);
      open = close;
    }
  }
  return commands;
}

// "<name> <port>" lines of a home's run-ports.
std::map<std::string, std::string> runCommandPorts(const std::string& home) {
  std::map<std::string, std::string> ports;
  std::istringstream lines(runCommandFileText(home + "/run-ports"));
  for (std::string name, port; lines >> name >> port;) ports[name] = port;
  return ports;
}

class RunCommandTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(fs::exists(build + "/app/lorvist")) << "lorvist is not built";
    ASSERT_TRUE(fs::exists(build + "/tools/demo_backend")) << "demo_backend is not built";
    // Headless, as on a machine without a display: the command starts its
    // own virtual one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LORVIST_UNDER_XVFB", "LORVIST_PORTS", "LORVIST_HOME"}) {
      if (const char* v = std::getenv(name)) saved[name] = v;
      unsetenv(name);
    }
    setenv("BUILD_DIR", build.c_str(), 1);
    // The tree is built already; several tests at once must not build it.
    setenv("LORVIST_NO_BUILD", "1", 1);
    home = appHome() + "/home";
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    unsetenv("LORVIST_RUN_DIR");
    unsetenv("LORVIST_NO_BUILD");
    PlatformTest::TearDown();
  }

  // The run command in its own run folder `name`.
  std::unique_ptr<ChildProcess> run(const std::string& name, std::vector<std::string> options) {
    runDir = appHome() + "/runs/" + name;
    setenv("LORVIST_RUN_DIR", runDir.c_str(), 1);
    std::vector<std::string> args{"/bin/bash", std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/scripts/run.sh",
                                  "--home", home};
    args.insert(args.end(), options.begin(), options.end());
    return std::make_unique<ChildProcess>(args);
  }

  const std::string build = std::getenv("PROJECT_BINARY_DIR");
  std::map<std::string, std::string> saved;
  std::string home, runDir;
};

TEST_F(RunCommandTest, TwoRunsOnOneHomeKeepTheirPortsAndShowAvatarsBothTimes) {
  const std::vector<std::string> openModule{"--script", "pushPanel.openMessages('demo')", "--screenshot-delay", "6"};
  // The animated guide of this client version counts as seen, so the first
  // run also opens on the list and its avatars.
  auto info = platform::PropertyList::readFile(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/Info.plist");
  ASSERT_TRUE(info);
  fs::create_directories(home + "/Library/Preferences");
  ASSERT_TRUE(platform::PropertyList::write(
      platform::Value{{"qz:last_show_guide_version_key", (*info)["CFBundleShortVersionString"]}},
      platform::PropertyListFormat::XML, home + "/Library/Preferences/" + (*info)["CFBundleIdentifier"].get<std::string>() + ".plist"));
  auto first = run("first", openModule);
  ASSERT_EQ(first->waitForExit(120s), 0) << first->output();
  EXPECT_TRUE(first->waitForLine("broker: 127.0.0.1:", 1s)) << first->output();
  EXPECT_TRUE(first->waitForLine("back end: files http://127.0.0.1:", 1s)) << first->output();
  const std::string ports = runCommandFileText(home + "/run-ports");
  for (const char* name : {"broker ", "files ", "im ", "cloud ", "microblog ", "pictures "})
    EXPECT_NE(ports.find(name), std::string::npos) << name << " in\n" << ports;
  const fs::path caches = fs::path(home) / "Library/Caches";
  EXPECT_GT(runCommandPictureFiles(caches), 3) << "the first run stored no avatars\n" << first->output();

  // The picture cache emptied, as a user may; the stored picture addresses
  // still name the first run's picture server.
  fs::remove_all(caches);
  auto second = run("second", openModule);
  ASSERT_EQ(second->waitForExit(120s), 0) << second->output();
  EXPECT_EQ(runCommandFileText(home + "/run-ports"), ports);
  EXPECT_GT(runCommandPictureFiles(caches), 3) << "the second run's avatars did not load\n" << second->output();
  // Nothing of either run is left running.
  for (const char* pid : {"broker.pid", "backend.pid"}) EXPECT_TRUE(runCommandProcessGone(runDir + "/" + pid, false)) << pid;
  EXPECT_TRUE(runCommandProcessGone(runDir + "/app.pid", true));
}

TEST_F(RunCommandTest, SigtermStopsTheApplicationTheBrokerAndTheBackEnd) {
  // A build folder of the test's own, so the scripts below can only find this run.
  const std::string ownBuild = appHome() + "/build";
  fs::create_directories(ownBuild);
  for (const char* part : {"app", "tools"}) fs::create_directory_symlink(build + "/" + part, ownBuild + "/" + part);
  setenv("BUILD_DIR", ownBuild.c_str(), 1);
  auto running = run("stopped", {"--keep-running"});
  ASSERT_TRUE(running->waitForLine("start page loaded", 120s)) << running->output();
  ASSERT_TRUE(running->waitForLine("run: " + runDir, 1s)) << running->output();
  // Started with LORVIST_RUN_DIR: the scripts of a second terminal, which
  // knows nothing of it, find the run all the same.
  unsetenv("LORVIST_RUN_DIR");
  const std::string root = std::getenv("PROJECT_SOURCE_DIR");
  for (const char* script : {"push.sh demo 你好", "end-session.sh demo"}) {
    ChildProcess found({"/bin/bash", "-c", "cd '" + root + "' && exec bash scripts/" + std::string(script)});
    EXPECT_EQ(found.waitForExit(30s), 0) << script << "\n" << found.output();
  }
  // The command's own process: the child's pid is bash running run.sh.
  std::string pidText = runCommandFileText(runDir + "/run.pid");
  const int pid = std::atoi(pidText.c_str());
  ASSERT_GT(pid, 0);
  const std::string broker = runDir + "/broker.pid", backend = runDir + "/backend.pid", app = runDir + "/app.pid";
  ASSERT_FALSE(runCommandProcessGone(app, true));
  const std::string brokerPid = runCommandFileText(broker), backendPid = runCommandFileText(backend),
                    appPid = runCommandFileText(app);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(running->waitForExit(30s), 143) << running->output();
  // The pid files go with the run; what they named must be gone too.
  auto gone = [](const std::string& text, bool group) {
    int p = std::atoi(text.c_str());
    return p > 0 && kill(group ? -p : p, 0) != 0;
  };
  EXPECT_TRUE(gone(brokerPid, false));
  EXPECT_TRUE(gone(backendPid, false));
  EXPECT_TRUE(gone(appPid, true));
  EXPECT_FALSE(fs::exists(runDir + "/broker.port"));
  // The run's link among the runs went with it; its folder stays.
  EXPECT_TRUE(fs::is_empty(ownBuild + "/runs"));
  EXPECT_TRUE(fs::exists(runDir + "/backend/servers.txt"));
}

TEST_F(RunCommandTest, AHomeThatCannotBeWrittenIsRefusedWithOneLineNamingIt) {
  // A file where the home would be: nothing can be made in it, even by root.
  std::ofstream(appHome() + "/a-file") << "not a folder";
  struct Case {
    std::string home;
  } cases[] = {{appHome() + "/a-file"}, {appHome() + "/a-file/below"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home);
    ChildProcess direct({build + "/app/lorvist", "--headless", "--home", c.home});
    EXPECT_EQ(direct.waitForExit(30s), 1) << direct.output();
    EXPECT_NE(direct.output().find("lorvist: the app home " + c.home + " cannot be written"), std::string::npos)
        << direct.output();
    EXPECT_EQ(direct.output().find(" E "), std::string::npos) << "error lines besides the one message\n"
                                                              << direct.output();
    home = c.home;
    auto refused = run("refused", {});
    EXPECT_EQ(refused->waitForExit(60s), 1) << refused->output();
    EXPECT_NE(refused->output().find("run: the app home " + c.home + " cannot be written"), std::string::npos)
        << refused->output();
  }
}

TEST_F(RunCommandTest, TheFirstRunSeedsThePhotoLibraryAndLaterRunsKeepWhatTheUserChanged) {
  auto first = run("seeding", {"--screenshot-delay", "1"});
  ASSERT_EQ(first->waitForExit(120s), 0) << first->output();
  const fs::path library = fs::path(home) / "Media/PhotoLibrary";
  auto names = [](const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto saved = names(library / "Saved Photos");
  ASSERT_EQ(saved.size(), 13u) << first->output();
  EXPECT_EQ(runCommandPictureFiles(library / "Saved Photos"), 12);
  EXPECT_EQ(saved.front(), "IMG_0001.JPG");
  EXPECT_EQ(saved.back(), "IMG_0013.MP4");
  EXPECT_EQ(runCommandPictureFiles(library / "旅行"), 3);
  // The clip is a movie of a picture stream and a sound stream.
  ChildProcess probe({"/usr/bin/ffprobe", "-v", "error", "-print_format", "json", "-show_streams", "-show_format",
                      (library / "Saved Photos/IMG_0013.MP4").string()});
  ASSERT_EQ(probe.waitForExit(20s), 0) << probe.output();
  auto movie = platform::json::parse(probe.output()).value_or(platform::Value());
  ASSERT_TRUE(movie["streams"].is_array() && movie["streams"].size() == 2u) << probe.output();
  std::map<std::string, platform::Value> streams;
  for (const auto& s : movie["streams"]) streams[s.value("codec_type", std::string())] = s;
  EXPECT_EQ(streams["video"].value("width", 0), 384);
  EXPECT_EQ(streams["video"].value("height", 0), 288);
  EXPECT_EQ(streams["audio"].value("codec_name", std::string()), "aac");
  EXPECT_NEAR(std::atof(movie["format"].value("duration", std::string("0")).c_str()), 3.0, 0.2);
  // The camera's frames and the microphone's tone are the run's own.
  EXPECT_EQ(runCommandPictureFiles(runDir + "/camera"), 15);
  EXPECT_GT(fs::file_size(runDir + "/tone.wav"), 44100u);

  // What the user took away stays away; their own album stays.
  fs::remove(library / "Saved Photos/IMG_0001.JPG");
  fs::create_directories(library / "Mine");
  fs::copy_file(library / "旅行/DSC_0001.JPG", library / "Mine/mine.jpg");
  auto second = run("seeded", {"--screenshot-delay", "1"});
  ASSERT_EQ(second->waitForExit(120s), 0) << second->output();
  EXPECT_EQ(names(library / "Saved Photos").size(), 12u);
  EXPECT_FALSE(fs::exists(library / "Saved Photos/IMG_0001.JPG"));
  EXPECT_TRUE(fs::exists(library / "Mine/mine.jpg"));
}

// Every command of the README's Run section works as written on a fresh
// home: the run commands end with their picture (the --keep-running one
// serves the scripts that need a live run: push, say, end-session), the
// demo back end started by hand on the home's ports names the same servers,
// and the terminal at the default level shows the sign-in but no
// per-keystroke or per-start detail.
TEST_F(RunCommandTest, EveryCommandOfTheReadmesRunSectionWorksOnAFreshHome) {
  const auto commands = readmeRunCommands();
  ASSERT_GE(commands.size(), 6u);
  // A build folder of the test's own (the built programs linked in), so the
  // scripts that look for the newest live run find this test's only.
  const std::string ownBuild = appHome() + "/build";
  fs::create_directories(ownBuild);
  for (const char* part : {"app", "tools"}) fs::create_directory_symlink(build + "/" + part, ownBuild + "/" + part);
  setenv("BUILD_DIR", ownBuild.c_str(), 1);
  unsetenv("LORVIST_RUN_DIR");
  unsetenv("PLATFORM_LOG_LEVEL");
  const std::string root = std::getenv("PROJECT_SOURCE_DIR");
  auto shell = [&](const std::string& command) {
    return std::make_unique<ChildProcess>(std::vector<std::string>{"/bin/bash", "-c", "cd '" + root + "' && exec " + command});
  };
  auto isRun = [](const std::string& c) { return c.starts_with("bash scripts/run.sh"); };
  const std::string onHome = " --home '" + home + "'";
  std::string signInOutput, everyRun;
  // The run commands that end by themselves.
  for (const auto& command : commands) {
    if (!isRun(command) || command.find("--keep-running") != std::string::npos) continue;
    SCOPED_TRACE(command);
    auto run = shell(command + onHome);
    ASSERT_EQ(run->waitForExit(120s), 0) << run->output();
    EXPECT_NE(run->output().find("screenshot: "), std::string::npos) << run->output();
    if (command.find("openMessages") != std::string::npos) signInOutput = run->output();
    everyRun += run->output();
  }
  // The scripts, against the kept-running run.
  std::string live;
  for (const auto& command : commands)
    if (isRun(command) && command.find("--keep-running") != std::string::npos) live = command;
  ASSERT_FALSE(live.empty()) << "no --keep-running run command for the scripts that need a live run";
  {
    auto running = shell(live + onHome);
    ASSERT_TRUE(running->waitForLine("screenshot: ", 120s)) << running->output();
    auto runLine = running->waitForLine("run: " + ownBuild + "/runs/", 1s);
    ASSERT_TRUE(runLine) << running->output();
    const std::string runFolder = runLine->substr(runLine->find(ownBuild));
    for (auto command : commands) {
      if (isRun(command) || !command.starts_with("bash scripts/")) continue;
      SCOPED_TRACE(command);
      if (auto at = command.find("<run folder>"); at != std::string::npos) command.replace(at, 12, runFolder);
      ASSERT_EQ(command.find('<'), std::string::npos) << "a placeholder the check does not know";
      auto script = shell(command);
      EXPECT_EQ(script->waitForExit(30s), 0) << script->output();
    }
    running->stop();
    EXPECT_TRUE(runCommandProcessGone(runFolder + "/app.pid", true)) << "the kept-running run did not end";
  }
  // The demo back end by hand, on the home's ports.
  const auto ports = runCommandPorts(home);
  for (auto command : commands) {
    if (!command.starts_with("build/tools/demo_backend")) continue;
    command.replace(0, 5, ownBuild);
    for (size_t at = command.find("=<port>"); at != std::string::npos; at = command.find("=<port>")) {
      const size_t name = command.rfind(' ', at) + 1;
      const std::string server = command.substr(name, at - name);
      ASSERT_TRUE(ports.count(server)) << server << " is not a port the home keeps";
      command.replace(at + 1, 6, ports.at(server));
    }
    auto backend = shell(command);
    ASSERT_TRUE(backend->waitForLine("ready", 20s)) << backend->output();
    for (const auto& [server, port] : ports) {
      if (server == "broker") continue;
      EXPECT_TRUE(backend->waitForLine(server + " ", 1s)) << server << "\n" << backend->output();
      EXPECT_NE(backend->output().find("127.0.0.1:" + port), std::string::npos)
          << server << " is not on the home's port " << port << "\n" << backend->output();
    }
  }
  // The terminal at the default level.
  ASSERT_FALSE(signInOutput.empty()) << "no run command opens the module";
  EXPECT_NE(signInOutput.find("signed in as demo"), std::string::npos) << signInOutput;
  for (const char* detail : {"Keyboard: ", "T9Trie init use", "keyboardHide", "切换了账号", "presentation is refused",
                             "dismissal is refused"})
    EXPECT_EQ(signInOutput.find(detail), std::string::npos) << detail << " at the default level\n" << signInOutput;
  // A hand-over that works (the launch URL's) logs no failure.
  EXPECT_EQ(everyRun.find(" isSuc "), std::string::npos) << everyRun;
}

}  // namespace
