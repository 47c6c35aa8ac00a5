// The built application end to end: started headless on the test's display
// against a real mosquitto, it loads the sample page, signs in through the
// page and shows a pushed message in the page's log.
#include "platform/core/PropertyList.h"
#include "support/Broker.h"
#include "support/ChildProcess.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const std::string kUser = "alice";
// For "alice" this gives "BRENX/lorvist/USERS/alice/message". kUser has to stay above it, since
// constants of one file are initialized in the order they are written.
const std::string kUserTopic = "BRENX/lorvist/USERS/" + kUser + "/message";
using platform::Value;
using testsupport::Broker;
using testsupport::BrokerClient;
using testsupport::ChildProcess;
using namespace std::chrono_literals;

// Gives each test its own broker and resource folder, so a run neither shares messages with
// another nor changes the staged resources. The tests watch a run from two sides: the
// application's terminal output and, in the sign-in tests, a second broker client.
class AppRunTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(fs::exists(app)) << app << " is not built";
    // The broker starts before the overlays because its address is written into BrenxSDK.plist.
    ASSERT_TRUE(broker.start());
    // The test's virtual display is the app's too.
    setenv("LORVIST_UNDER_XVFB", "1", 1);
    // The run's resources: the staged ones, with the SDK configuration
    // pointing at this broker and the push login signing in as kUser.
    for (auto& entry : fs::directory_iterator(staged)) {
      std::string name = entry.path().filename();
      // These two get no link, as overlay writes changed copies under the same names.
      if (name == "BrenxSDK.plist" || name == "hybrid.plist") continue;
      // The link target is made absolute; a relative one would be resolved from the link's own
      // folder.
      fs::create_symlink(fs::canonical(entry.path()), fs::path(resourcesPath()) / name);
    }
    overlay("BrenxSDK.plist", [&](Value& v) { v["BrenxSDK_Push_PlugIn_ServerURL"] = broker.serverURL(); });
    overlay("hybrid.plist", [&](Value& v) { v["Preferences"]["pushLoginUserName"] = kUser; });
  }

  // Reads the staged list, lets `change` edit it in memory and writes the result to the run's
  // resources. A failed assertion here leaves only this helper, but gtest then skips the test body
  // because the failure is fatal.
  void overlay(const std::string& name, const std::function<void(Value&)>& change) {
    auto plist = platform::PropertyList::readFile(staged + "/" + name);
    ASSERT_TRUE(plist) << name;
    change(*plist);
    ASSERT_TRUE(platform::PropertyList::write(*plist, platform::PropertyListFormat::XML, resourcesPath() + "/" + name));
  }

  std::vector<std::string> command(std::vector<std::string> extra) {
    std::vector<std::string> args{app, "--headless", "--home", appHome() + "/run", "--resources", resourcesPath()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // PROJECT_BINARY_DIR must be set, as a null pointer cannot make a string. `build` stays first
  // because members are initialized in declaration order and the next two use it.
  const std::string build = std::getenv("PROJECT_BINARY_DIR");
  const std::string app = build + "/app/lorvist";
  const std::string staged = build + "/app/resources";
  Broker broker;
};

TEST_F(AppRunTest, HeadlessRunWritesThePictureOfTheLoadedStartPageAndEnds) {
  std::string png = appHome() + "/shots/start.png";
  ChildProcess run(command({"--screenshot", png}));
  ASSERT_TRUE(run.started());
  EXPECT_TRUE(run.waitForLine("start page loaded: file://", 30s)) << run.output();
  ASSERT_EQ(run.waitForExit(30s), 0) << run.output();
  EXPECT_TRUE(run.waitForLine("screenshot: " + png, 1s)) << run.output();
  // A PNG of the phone-sized window.
  std::ifstream in(png, std::ios::binary);
  // 24 bytes reach just past the picture's size: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then width at 16 and height at 20.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  ASSERT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
  // PNG numbers are big-endian: the bytes 00 00 01 40 give 1 << 8 | 0x40 = 256 + 64 = 320.
  auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  EXPECT_EQ(be32(16), 320);
  EXPECT_EQ(be32(20), 568);
}

TEST_F(AppRunTest, PageSignsInAndShowsAPushedMessageWhichIsConfirmed) {
  BrokerClient observer(broker.uri());
  ASSERT_TRUE(observer.connect());
  // Subscribed before the application starts, so that its login message cannot pass unseen.
  ASSERT_TRUE(observer.subscribe("BRENX/#"));
  ChildProcess run(command({"--keep-running", "--script", "pushPanel.login('" + kUser + "')"}));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForLine("start page loaded", 30s)) << run.output();
  ASSERT_TRUE(run.waitForLine("loginSuccess", 20s)) << run.output();
  ASSERT_TRUE(observer.waitForMessagesOn("BRENX/LOGIN", 1));

  ASSERT_TRUE(observer.publish(kUserTopic, R"({"messageId":7,"content":"你好，推送"})", 1));
  auto shown = run.waitForLine("[push-page] message", 20s);
  ASSERT_TRUE(shown) << run.output();
  EXPECT_NE(shown->find("[" + kUserTopic + "]"), std::string::npos) << *shown;
  EXPECT_NE(shown->find("你好，推送"), std::string::npos) << *shown;
  ASSERT_TRUE(observer.waitForMessagesOn("BRENX/CONFIRM", 1));
  // The id 7 published above must come back, which ties the confirmation to this message.
  EXPECT_NE(observer.messagesOn("BRENX/CONFIRM")[0].payload.toString().find("\"messageId\":7"), std::string::npos);
}

TEST_F(AppRunTest, PageSignsInAsTheTypedNameAndShowsARefusal) {
  BrokerClient observer(broker.uri());
  ASSERT_TRUE(observer.connect());
  ASSERT_TRUE(observer.subscribe("BRENX/#"));
  // A name the service refuses, then another than the run's setting.
  ChildProcess run(command({"--keep-running", "--script",
                            "pushPanel.login('a/b'); setTimeout(function () { pushPanel.login('bob'); }, 1500);"}));
  ASSERT_TRUE(run.started());
  // The refusal is awaited first; the second login follows 1.5 seconds after the first call.
  ASSERT_TRUE(run.waitForLine("loginfailure", 30s)) << run.output();
  ASSERT_TRUE(run.waitForLine("loginSuccess", 20s)) << run.output();
  ASSERT_TRUE(observer.waitForMessagesOn("BRENX/LOGIN", 1));
  // The first login message already names bob, so neither the refused "a/b" nor the configured
  // alice reached this topic before it.
  EXPECT_NE(observer.messagesOn("BRENX/LOGIN")[0].payload.toString().find("\"userName\":\"bob\""), std::string::npos);
  // Each console line reaches the terminal once.
  std::string out = run.output();
  size_t lines = 0;
  // Each search resumes one character past the last match, so a repeated line would raise the
  // count to 2.
  for (size_t at = out.find("[push-page] info 登录 bob"); at != std::string::npos;
       at = out.find("[push-page] info 登录 bob", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << out;
}

}  // namespace
