// What the screens show once the user has acted, as a user meets it on the
// run command's demo company: 通讯录's search field emptied brings the list
// back (not the last answers); 转发 and 回复 sent from 张伟's page show their
// new counts on his status at once; and the light application's question
// 您尚未安装此应用 goes with its page when the session ends and the sign-in
// screen takes the module's place.
#include "ModuleWindow.h"
#include "platform/core/Data.h"
#include "platform/core/Json.h"
#include "platform/net/HttpRequest.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowDriver;
using testsupport::WindowRun;

// 组织架构's icon, the first row of 通讯录's list.
constexpr Rgb kFreshOrgIcon{46, 136, 252};
constexpr int kFreshOrgIconX = 14, kFreshOrgIconY = 120;
// The status footer's 转发 and 回复, and the editor's bar on the keys.
constexpr int kFreshForwardX = 62, kFreshReplyX = 165, kFreshFooterY = 418;
constexpr Rgb kFreshEditorBar{0xED, 0xED, 0xED};
constexpr int kFreshEditorBarY = 568 - 216 - 22;
// An alert's panel; the page's question reaches lower than the session's
// one-button notice.
constexpr Rgb kFreshAlertPanel{248, 248, 248};

// How many columns of a footer button hold its grey ink: a count is
// narrower than the word 转发 or 回复 it replaces.
size_t freshInkColumns(WindowDriver& user, int centreX) {
  const testsupport::Grab g = user.grab(centreX - 22, kFreshFooterY - 8, 70, 18);
  std::set<int> columns;
  for (int y = g.y; y < g.y + g.height; ++y)
    for (int x = g.x; x < g.x + g.width; ++x)
      if (Rgb p = g.at(x, y); p.r < 180 && p.g < 180 && p.b < 180) columns.insert(x);
  return columns.size();
}

// The demo back end refuses the user's token, as scripts/end-session.sh asks it.
bool freshEndSession(const WindowRun& run) {
  std::string im = run.server("im");
  if (im.empty()) return false;
  if (im.back() != '/') im += '/';
  auto request = platform::net::HttpRequest::requestWithURL(im + "demo/refuse-token");
  request->setRequestMethod("POST");
  request->addRequestHeader("Content-Type", "application/json");
  request->setPostBody(platform::Data::fromString(platform::json::write(platform::Value{{"person", "demo"}}).value_or("")));
  std::thread([&] { request->startSynchronous(); }).join();
  return request->responseStatusCode() == 200 && request->responseString().find("\"success\":true") != std::string::npos;
}

TEST(FreshAnswersWindowTest, AnEmptiedSearchNewCountsAndAPagesQuestionGoneWithThePage) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(module_window::enteredAsDemo(run));
  auto& user = run.driver();
  auto near = [&](int x, int y, Rgb colour) { return user.pixel(x, y).isNear(colour, 12); };
  ASSERT_TRUE(module_window::firstChatRowShown(user));

  // 通讯录: a search for "zhang" answers 张伟 in the list's place; the
  // field's clear button then brings the list back under the empty field.
  user.tap(160, 545);
  auto listShown = [&] { return near(kFreshOrgIconX, kFreshOrgIconY, kFreshOrgIcon); };
  ASSERT_TRUE(user.waitFor(listShown, 10s)) << user.pixel(kFreshOrgIconX, kFreshOrgIconY).hex();
  module_window::atRest(user);
  user.tap(160, 86);
  module_window::atRest(user);
  user.type("zhang");
  user.key("Return");
  ASSERT_TRUE(user.waitFor([&] { return !listShown() && user.grab(10, 118, 48, 48).distinctColours() > 1; }, 10s))
      << "no answer for zhang";
  module_window::atRest(user);
  user.tap(160, 86);
  module_window::atRest(user);
  user.tap(294, 86);
  EXPECT_TRUE(user.waitFor(listShown, 5s)) << "the emptied field keeps the old answers: "
                                            << user.pixel(kFreshOrgIconX, kFreshOrgIconY).hex();
  // The search's way back, then the conversations.
  user.tap(20, 42);
  module_window::atRest(user);
  user.tap(52, 545);
  module_window::atRest(user);

  // 张伟's newest status: 转发, then 回复, each sent from the editor; the
  // footer then shows the count where the word was.
  ASSERT_TRUE(module_window::openZhangWeisNewestStatus(user));
  module_window::atRest(user);
  for (const int x : {kFreshForwardX, kFreshReplyX}) {
    module_window::atRest(user);
    const size_t word = freshInkColumns(user, x);
    ASSERT_GT(word, 10u) << "no word on the footer at x=" << x;
    user.tap(x, kFreshFooterY);
    ASSERT_TRUE(user.waitFor([&] { return near(120, kFreshEditorBarY, kFreshEditorBar); }, 15s))
        << "no editor: " << user.pixel(120, kFreshEditorBarY).hex();
    module_window::atRest(user);
    user.type("好");
    std::this_thread::sleep_for(300ms);
    user.tap(277, 41);
    // The editor gone, the footer back with a count in the word's place.
    auto counted = [&] {
      const size_t now = freshInkColumns(user, x);
      return now > 3 && now * 4 < word * 3;
    };
    EXPECT_TRUE(user.waitFor(counted, 15s)) << "the footer at x=" << x << " does not show a count ("
                                            << freshInkColumns(user, x) << " columns against " << word << ")";
  }

  // Back to the conversations, down to 信息中心, its 服务台 and IT 应用.
  user.tap(module_window::kBackX, module_window::kBackY);
  module_window::atRest(user);
  user.tap(module_window::kBackX, module_window::kBackY);
  module_window::atRest(user);
  user.tap(module_window::kBackX, module_window::kBackY);
  module_window::atRest(user);
  ASSERT_TRUE(module_window::openInformationCentre(user));
  ASSERT_TRUE(module_window::openItApplication(user));
  auto onPage = [&] { return near(5, 300, {255, 255, 255}); };
  auto heading = [&] { return module_window::inkIn(user, 12, 90, 100, 20); };
  ASSERT_TRUE(user.waitFor([&] { return onPage() && heading() > 0.05; }, 20s)) << "the light application is not drawn";
  module_window::settle(user);

  // 打开应用 (at the page's end, eighth from its last button): the question.
  user.tap(200, 98);
  user.key("End");
  ASSERT_TRUE(user.waitFor([&] { return heading() < 0.01; }, 10s)) << "the page is not at its end";
  module_window::settle(user);
  user.tap(160, 303);
  auto questionUp = [&] { return near(50, 340, kFreshAlertPanel) && near(50, 230, kFreshAlertPanel); };
  ASSERT_TRUE(user.waitFor(questionUp, 10s)) << user.pixel(50, 340).hex();

  // The session ends: the sign-in screen replaces the module's screens, the
  // page among them, and its notice is the one alert left.
  ASSERT_TRUE(freshEndSession(run));
  auto sessionNotice = [&] { return near(50, 250, kFreshAlertPanel) && !near(50, 340, kFreshAlertPanel); };
  EXPECT_TRUE(user.waitFor(sessionNotice, 30s)) << "the page's question stays over the sign-in screen: "
                                                 << user.pixel(50, 340).hex() << " " << user.pixel(50, 230).hex();
}

}  // namespace
