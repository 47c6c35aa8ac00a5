#pragma once
// The fixture of the conversation-list tests: the fake IM server on
// loopback with a data set of the test's own, the settings and the IM store
// of the signed-in person p01 in company 10109, and the list in a
// navigation controller in a key window.
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/JXTimelineViewController.h"
#include "module/QZNavigationController2.h"
#include "module/QZTimelineManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <cstdio>
#include <memory>
#include <string>

namespace timeline {

using platform::Value;
using platform::testing::FakeImServer;
using platform::testing::FakeServer;
using platform::testing::runUntil;

// A conversation record as the server and the store know it.
inline Value groupJson(const std::string& id, const std::string& name, int type, const std::string& sendTime,
                       int unread = 0, int status = 3, const std::string& participantId = "p02") {
  return {{"groupId", id},
          {"groupName", name},
          {"groupType", type},
          {"status", status},
          {"unreadCount", unread},
          {"lastMsgSendTime", sendTime},
          {"lastMsgId", "m-" + id},
          {"fold", false},
          {"participant", Value::array({{{"id", participantId}, {"name", name}, {"status", 3}}})},
          {"lastMsg", {{"msgId", "m-" + id}, {"msgType", 2}, {"content", "消息 " + id}, {"fromUserId", participantId},
                       {"sendTime", sendTime}}}};
}

// "2026-12-01 08:00:00" moved on by `minutes`.
inline std::string timeAt(int minutes) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "2026-12-%02d %02d:%02d:00", 1 + minutes / (24 * 60), (minutes / 60) % 24,
                minutes % 60);
  return buffer;
}

// A server data set with `count` one-to-one conversations of p01 with p02,
// newest last; ids are `prefix` and a number.
inline Value dataSetWithGroups(int count, const std::string& prefix = "g") {
  Value data = FakeImServer::defaultDataSet();
  data["groups"] = Value::array();
  data["publicAccounts"] = Value::array();
  for (int i = 0; i < count; ++i) {
    char id[32];
    std::snprintf(id, sizeof id, "%s%03d", prefix.c_str(), i);
    data["groups"].push_back({{"groupId", id}, {"groupName", id}, {"groupType", 1}, {"status", 3},
                              {"participantIds", Value::array({"p01", "p02"})},
                              {"messages", Value::array({{{"msgId", std::string("m") + id}, {"fromUserId", "p02"},
                                                          {"sendTime", timeAt(i)}, {"msgType", 2},
                                                          {"content", id}, {"msgLen", 4}}})}});
  }
  return data;
}

class TimelineTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    platform::ui::Screen::mainScreen().reset();
    // No conversations on the server: what a test stores is what the list shows.
    startServer(dataSetWithGroups(0));
  }
  void TearDown() override {
    if (window) window->setRootViewController(nullptr);
    nav.reset();
    list.reset();
    window.reset();
    platform::testing::drainMainQueue();
    if (im) im->stop();
    im.reset();
    PlatformTest::TearDown();
  }

  void startServer(const Value& dataSet) {
    if (im) im->stop();
    im = std::make_unique<FakeImServer>(dataSet);
    ASSERT_TRUE(im->start());
    PUXSetting::sharedSetting()->setUrl(im->baseURL() + "/");
    PUXSetting::sharedSetting()->cust3gNo = "10109";
    auto user = UserDataModel::init();
    user->setUserId("p01");
    user->setEid("10109");
    user->setToken(im->tokenOf("p01"));
    PUXConfig::sharedConfig()->setUser(user);
    auto company = CompanyDataModel::init();
    company->setEid("10109");
    company->setUser(user);
    QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(company);
    dao()->setOpenIdEId("openid-p01", "10109");
    JXSetting::sharedSetting()->setOpenIdEId("openid-p01", "10109");
    // The module has been shown before: no pending chat of the web application.
    platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value("FRISTINTOIBRENX"), "FRISTINTOIBRENX");
  }

  static std::shared_ptr<JXDataBaseDao> dao() { return JXDataBaseDao::sharedDatabaseDaoInstance(); }

  // Stores conversations as a server answer would.
  static void store(const Value& groups) {
    auto list = GroupListDataModel::initWithDictionary({{"list", groups}});
    ASSERT_TRUE(dao()->insertUpdatePrivateGroupList(list));
  }
  // `count` stored conversations, newest last.
  static void storeMany(int count, int firstMinute = 0) {
    Value groups = Value::array();
    for (int i = 0; i < count; ++i) {
      char id[32];
      std::snprintf(id, sizeof id, "s%04d", firstMinute + i);
      groups.push_back(groupJson(id, id, 1, timeAt(firstMinute + i)));
    }
    store(groups);
  }

  // The paged download has completed before: the list syncs incrementally.
  static void markDownloaded() { QZTimelineManager::shareManager()->setFinishPageRequest(); }

  // The list made, put on screen, and its first reload waited for.
  void show() {
    list = JXTimelineViewController::init();
    nav = QZNavigationController2::initWithRootViewController(list);
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    ASSERT_TRUE(runUntil([&] { return !list->bTableReloading() && list->publicDataModel(); }));
  }
  // Waits for a reload started now (or already running) to finish.
  void waitForReload(const std::function<void()>& start) {
    auto before = list->groups();
    start();
    ASSERT_TRUE(runUntil([&] { return !list->bTableReloading(); }));
    (void)before;
  }
  // The group ids of the shown rows, "fold" for the folded row.
  std::vector<std::string> rowIds() const {
    std::vector<std::string> ids;
    for (const auto& row : list->mArrayPublicAndGroups()) {
      if (auto* g = std::get_if<std::shared_ptr<GroupDataModel>>(&row))
        ids.push_back((*g)->groupId());
      else
        ids.push_back("fold");
    }
    return ids;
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
  // Answers `action` (both spellings) with a refusal from now on.
  void refuse(const std::string& action) {
    auto handler = [](const FakeServer::Request&) {
      return FakeServer::json({{"success", false}, {"error", "失败"}, {"errorCode", 1}, {"data", nullptr}});
    };
    im->server().on("POST", action, handler);
    im->server().on("POST", "/" + action, handler);
  }
  // Answers `action` (both spellings) with this envelope data from now on.
  void answer(const std::string& action, const Value& data) {
    auto handler = [data](const FakeServer::Request&) {
      return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
    };
    im->server().on("POST", action, handler);
    im->server().on("POST", "/" + action, handler);
  }

  std::unique_ptr<FakeImServer> im;
  std::shared_ptr<JXTimelineViewController> list;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
};

}  // namespace timeline
