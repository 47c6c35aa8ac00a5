// A push that arrives while an alert is over the start page: the page under
// the dimmed alert shows its new log line at once, before the alert's 确定.
#include "window/ModuleWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace push_under_alert {

using namespace std::chrono_literals;
using testsupport::Grab;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;
using namespace module_window;

constexpr int kLoginX = 80, kLoginY = 222;
// The top of the page's log, below the alert's panel, where the newest line
// comes in.
constexpr int kLogX = 10, kLogY = 472, kLogWidth = 290, kLogHeight = 40;

// A push to the run's user, as scripts/push.sh sends it.
bool push(const WindowRun& run, const std::string& text) {
  std::ifstream portFile(run.runDir() + "/broker.port");
  int port = 0;
  if (!(portFile >> port) || port <= 0) return false;
  const std::string command = "mosquitto_pub -h 127.0.0.1 -p " + std::to_string(port) +
                              " -q 1 -t BRENX/lorvist/USERS/demo/message -m '{\"messageId\":1,\"title\":\"测试消息\",\"content\":\"" +
                              text + "\"}'";
  return std::system(command.c_str()) == 0;
}

TEST(PushUnderAlertTest, APushUnderAnAlertShowsInThePageBeforeTheAlertGoes) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(startPageShown(run));
  auto& user = run.driver();

  // The page's push login, as the README has it: 登录 with the run's user.
  user.tap(kLoginX, kLoginY);
  ASSERT_TRUE(run.waitForLine("loginSuccess", 20s)) << run.output();

  ASSERT_TRUE(refusedSignInAlertShown(run));
  settle(user);
  const Grab before = user.grab(kLogX, kLogY, kLogWidth, kLogHeight);

  ASSERT_TRUE(push(run, "你好 under the alert"));
  ASSERT_TRUE(run.waitForLine("你好 under the alert", 10s)) << run.output();
  // The new line shows in the log under the dimmed alert, which still stands.
  EXPECT_TRUE(user.waitFor([&] { return user.grab(kLogX, kLogY, kLogWidth, kLogHeight).pixels != before.pixels; }, 3s));
  EXPECT_TRUE(user.pixel(kPanelX, kPanelY).isNear(kAlertPanel, 8)) << user.pixel(kPanelX, kPanelY).hex();

  user.tap(kAlertButtonX, kAlertButtonY);
  EXPECT_TRUE(user.waitFor([&] { return pageShown(user) && !user.pixel(kPanelX, kPanelY).isNear(kAlertPanel, 8); }, 5s))
      << user.pixel(kPanelX, kPanelY).hex();
}

}  // namespace push_under_alert
