// A send whose answer is lost: the IM server (a program of its own) takes
// the message, but the sender (another program) is killed before the
// answer reaches it — the server is held with SIGSTOP while the sender's
// request waits in its socket, the sender is killed, the server goes on.
// At the next start the message is one bubble, and a resend of it never
// puts a second copy on the server.
#include "ChatFixture.h"

#include "platform/core/AppHome.h"
#include "platform/core/Data.h"
#include "platform/core/Json.h"
#include "platform/core/Testing.h"
#include "platform/net/HttpRequest.h"
#include "support/ChildProcess.h"
#include "support/RunLoopDriving.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace chat {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kDataVariable = "LOST_ANSWER_DATA";
constexpr const char* kHomeVariable = "LOST_ANSWER_HOME";
constexpr const char* kServerVariable = "LOST_ANSWER_SERVER";
constexpr const char* kTextVariable = "LOST_ANSWER_TEXT";

// The bytes waiting, unread, in the sockets of a port's established
// connections (a held server reads nothing).
long long waitingBytesAt(int port) {
  long long waiting = 0;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues;
      fields >> slot >> local >> remote >> state >> queues;
      const size_t colon = local.rfind(':'), split = queues.find(':');
      if (colon == std::string::npos || split == std::string::npos || state != "01") continue;
      if (std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
      waiting += std::stoll(queues.substr(split + 1), nullptr, 16);
    }
  }
  return waiting;
}

// Whether a process is stopped (by SIGSTOP), once it is.
bool heldStill(pid_t pid) {
  return platform::testing::pollUntil(
      [&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t name = text.rfind(')');
        return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'T';
      },
      2s);
}

class ChatLostAnswerTest : public ChatTest {
 protected:
  // This test program again, running one of the children below.
  std::unique_ptr<testsupport::ChildProcess> child(const std::string& test, const std::map<std::string, std::string>& env) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    auto process = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=ChatLostAnswerTest.DISABLED_" + test,
        "--gtest_also_run_disabled_tests"});
    for (const auto& [name, value] : env) unsetenv(name.c_str());
    return process;
  }
  // The child's own test folder goes with it (it never reaches its tear-down).
  void forget(testsupport::ChildProcess& process) {
    if (auto line = process.waitForLine("ROOT ", 0ms)) fs::remove_all(line->substr(line->find("ROOT ") + 5));
  }
  void sayRoot() {
    std::printf("ROOT %s\n", fs::path(appHome()).parent_path().c_str());
    std::fflush(stdout);
  }
  // A start of the program on the store of `home`, signed in at `server`.
  void startOn(const std::string& home, const std::string& server, const std::string& token) {
    if (window) window->setRootViewController(nullptr);
    chat.reset();
    platform::AppHome::setRoot(home);
    platform::testing::resetSingletons();
    signInAt(server, token);
    platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, JXChatViewController::kGuideKey);
  }
  // The server's copies of a text in g1, as its history hands them out.
  static int copiesOn(const std::string& server, const std::string& token, const std::string& text) {
    auto request = platform::net::HttpRequest::requestWithURL(server + "/rxLite/convers/recordTimeline.action");
    request->setRequestMethod("POST");
    request->addRequestHeader("Content-Type", "application/json");
    request->addRequestHeader("openToken", token);
    request->setPostBody(platform::Data::fromString(R"({"groupId":"g1","lastUpdateTime":""})"));
    std::thread([&] { request->startSynchronous(); }).join();
    auto answer = platform::json::parse(request->responseString());
    if (!answer || !answer->is_object() || !answer->contains("data")) return -1;
    int copies = 0;
    for (const Value& m : (*answer)["data"].value("list", Value::array()))
      if (m.value("content", "") == text) ++copies;
    return copies;
  }
  std::vector<std::shared_ptr<RecordDataModel>> rowsOf(const std::string& text) const {
    std::vector<std::shared_ptr<RecordDataModel>> rows;
    for (const auto& row : chat->bubbleArray())
      if (row->record && row->record->content() == text) rows.push_back(row->record);
    return rows;
  }

  // The sender killed with its request in the held server's socket; true
  // once the server, going on, holds the message.
  ::testing::AssertionResult loseTheAnswer(testsupport::ChildProcess& server, const std::string& url,
                                           const std::string& token, const std::string& text) {
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    const std::string go = appHome() + "/go-" + std::to_string(getpid());
    fs::remove(go);
    auto sender = child("SendsUntilKilled", {{kHomeVariable, appHome()}, {kServerVariable, url}, {kTextVariable, text}});
    if (!sender->waitForLine("OPEN at ", 60s)) return ::testing::AssertionFailure() << "no chat: " << sender->output();
    kill(server.pid(), SIGSTOP);
    if (!heldStill(server.pid())) return ::testing::AssertionFailure() << "the server does not stop";
    std::ofstream(go).put('\n');
    auto sent = sender->waitForLine("SENT to ", 30s);
    // The whole request is in: nothing more comes for a while (a client
    // that waits for "100 Continue" sends its body after a second).
    long long waiting = 0;
    int still = 0;
    platform::testing::pollUntil(
        [&] {
          const long long now = waitingBytesAt(port);
          still = now > 0 && now == waiting ? still + 1 : 0;
          waiting = now;
          return still >= 15;
        },
        30s, 100ms);
    kill(sender->pid(), SIGKILL);
    const int ended = sender->waitForExit(10s);
    kill(server.pid(), SIGCONT);
    forget(*sender);
    if (!sent || still < 15) return ::testing::AssertionFailure() << "no request held: " << waiting << " bytes\n" << sender->output();
    if (ended != 128 + SIGKILL) return ::testing::AssertionFailure() << "the sender ended with " << ended;
    if (platform::testing::pollUntil([&] { return copiesOn(url, token, text) == 1; }, 5s, 50ms))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the server never took the message: " << copiesOn(url, token, text);
  }
};

// The children's parts, run only by the test below in programs of their own.
TEST_F(ChatLostAnswerTest, DISABLED_ServesUntilKilled) {
  const char* data = std::getenv(kDataVariable);
  if (!data) GTEST_SKIP() << "run by the lost answer test only";
  sayRoot();
  auto server = FakeImServer::fromDataSetFile(data);
  ASSERT_TRUE(server && server->start());
  std::printf("SERVING %s\n", server->baseURL().c_str());
  std::fflush(stdout);
  for (;;) pause();
}

TEST_F(ChatLostAnswerTest, DISABLED_SendsUntilKilled) {
  const char* home = std::getenv(kHomeVariable);
  const char* server = std::getenv(kServerVariable);
  const char* text = std::getenv(kTextVariable);
  if (!home || !server || !text) GTEST_SKIP() << "run by the lost answer test only";
  sayRoot();
  const std::string token = im->tokenOf("p01");
  startOn(home, server, token);
  open(group("g1", "移动开发部", 2, {"p02", "p03"}));
  std::printf("OPEN at %s\n", PUXSetting::sharedSetting()->url().c_str());
  std::fflush(stdout);
  const std::string go = std::string(home) + "/go-" + std::to_string(getppid());
  ASSERT_TRUE(runUntil([&] { return fs::exists(go); }, 60));
  chat->contentView()->setText(text);
  chat->sendBtnClick();
  std::printf("SENT to %s\n", PUXSetting::sharedSetting()->url().c_str());
  std::fflush(stdout);
  platform::testing::runFor(120);
}

TEST_F(ChatLostAnswerTest, ALostAnswerLeavesOneMessageOnTheServerAndOneBubble) {
  auto g = storedGroupOfThree();
  const std::string token = im->tokenOf("p01"), data = appHome() + "/im-data.json";
  ASSERT_TRUE(platform::Data::fromString(platform::json::write(im->dataSet()).value_or("")).writeToFileAtomically(data));
  auto server = child("ServesUntilKilled", {{kDataVariable, data}});
  auto serving = server->waitForLine("SERVING ", 30s);
  ASSERT_TRUE(serving) << server->output();
  const std::string url = serving->substr(serving->find("SERVING ") + 8);
  const std::string home = appHome();

  // The next start finds the server's copy in the conversation's history:
  // it takes the place of the row left sending, one bubble, sent.
  ASSERT_TRUE(loseTheAnswer(*server, url, token, "应答丢失的消息"));
  startOn(home, url, token);
  open(g);
  auto rows = rowsOf("应答丢失的消息");
  ASSERT_EQ(rows.size(), 1u) << "the message shows twice";
  EXPECT_EQ(rows[0]->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_EQ(storedCount("g1"), 3u);
  EXPECT_EQ(copiesOn(url, token, "应答丢失的消息"), 1);

  // A start without the server shows it failed; sent again once the server
  // answers, it takes the copy the server already has.
  ASSERT_TRUE(loseTheAnswer(*server, url, token, "再发一次的消息"));
  startOn(home, "http://127.0.0.1:9", token);
  open(g);
  rows = rowsOf("再发一次的消息");
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0]->msgRequestState(), RecordDataModel::kRequestFailed);
  signInAt(url, token);
  chat->resendRecord(rows[0]);
  ASSERT_TRUE(runUntil([&] { return rows[0]->msgRequestState() != RecordDataModel::kRequestInProgress; }, 40));
  EXPECT_EQ(rows[0]->msgRequestState(), RecordDataModel::kRequestDone);
  EXPECT_EQ(copiesOn(url, token, "再发一次的消息"), 1) << "the resend made a second copy";
  startOn(home, url, token);
  open(g);
  EXPECT_EQ(rowsOf("再发一次的消息").size(), 1u);
  EXPECT_EQ(rowsOf("应答丢失的消息").size(), 1u);
  EXPECT_EQ(storedCount("g1"), 4u);

  forget(*server);
  server->stop();
}

}  // namespace
}  // namespace chat
