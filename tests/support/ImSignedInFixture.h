#pragma once
// The part of the IM screens' fixtures that every suite shares: the fake IM
// server on loopback with a data set of the test's own, the settings and the
// IM store of the signed-in person p01 in company 10109, a key window for a
// screen in a navigation controller, and helpers to read what the server
// saw and to change its answers.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace imscreens {

using platform::Value;
using platform::testing::FakeImServer;
using platform::testing::FakeServer;

// "2026-12-01 08:00:00" moved on by `minutes`.
inline std::string timeAt(int minutes) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "2026-12-%02d %02d:%02d:00", 1 + minutes / (24 * 60), (minutes / 60) % 24,
                minutes % 60);
  return buffer;
}

class ImSignedInTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    platform::ui::Screen::mainScreen().reset();
  }
  void TearDown() override {
    if (window) window->setRootViewController(nullptr);
    nav.reset();
    window.reset();
    platform::testing::drainMainQueue();
    if (im) im->stop();
    im.reset();
    PlatformTest::TearDown();
  }

  // A new server of the data set (with the routes `install` adds before it
  // starts) and p01 signed in to it.
  void startImServer(const Value& dataSet, const std::function<void(FakeImServer&)>& install = {}) {
    if (im) im->stop();
    im = std::make_unique<FakeImServer>(dataSet);
    if (install) install(*im);
    ASSERT_TRUE(im->start());
    PUXSetting::sharedSetting()->setUrl(im->baseURL() + "/");
    PUXSetting::sharedSetting()->cust3gNo = "10109";
    user = UserDataModel::init();
    user->setUserId("p01");
    user->setEid("10109");
    user->setToken(im->tokenOf("p01"));
    PUXConfig::sharedConfig()->setUser(user);
    dao()->setOpenIdEId("openid-p01", "10109");
    JXSetting::sharedSetting()->setOpenIdEId("openid-p01", "10109");
  }

  static std::shared_ptr<JXDataBaseDao> dao() { return JXDataBaseDao::sharedDatabaseDaoInstance(); }

  // Stores conversations as a server answer would.
  static void storeGroups(const Value& groups) {
    ASSERT_TRUE(dao()->insertUpdatePrivateGroupList(GroupListDataModel::initWithDictionary({{"list", groups}})));
  }

  // Puts `nav` in a key window of the screen's size.
  void showNavigation(std::shared_ptr<platform::ui::NavigationController> navigation) {
    nav = std::move(navigation);
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
  }

  // The bodies the server saw at an action (both spellings of the path).
  std::vector<Value> bodiesAt(const std::string& action) const {
    std::vector<Value> bodies;
    for (const auto& r : im->server().requests()) {
      std::string path;
      for (char c : r.path)
        if (c != '/' || path.empty() || path.back() != '/') path += c;
      if (path == action) bodies.push_back(r.json().value_or(Value::object()));
    }
    return bodies;
  }
  // Answers `action` (both spellings) with this response from now on.
  void answerWith(const std::string& action, FakeServer::Response response) {
    auto handler = [response](const FakeServer::Request&) { return response; };
    im->server().on("POST", action, handler);
    im->server().on("POST", "/" + action, handler);
  }
  // … with this envelope data.
  void answer(const std::string& action, const Value& data) {
    answerWith(action, FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}}));
  }
  // … with a refusal.
  void refuse(const std::string& action, const std::string& error = "失败") {
    answerWith(action, FakeServer::json({{"success", false}, {"error", error}, {"errorCode", 1}, {"data", nullptr}}));
  }

  std::unique_ptr<FakeImServer> im;
  std::shared_ptr<UserDataModel> user;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
};

}  // namespace imscreens
