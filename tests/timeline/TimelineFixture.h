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
#include "support/ImSignedInFixture.h"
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

using imscreens::timeAt;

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

class TimelineTest : public imscreens::ImSignedInTest {
 protected:
  void SetUp() override {
    ImSignedInTest::SetUp();
    // No conversations on the server: what a test stores is what the list shows.
    startServer(dataSetWithGroups(0));
  }
  void TearDown() override {
    list.reset();
    ImSignedInTest::TearDown();
  }

  // With p01's company current and the module shown before.
  void startServer(const Value& dataSet) {
    startImServer(dataSet);
    auto company = CompanyDataModel::init();
    company->setEid("10109");
    company->setUser(user);
    QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(company);
    // The module has been shown before: no pending chat of the web application.
    platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value("FRISTINTOIBRENX"), "FRISTINTOIBRENX");
  }

  // Stores conversations as a server answer would.
  static void store(const Value& groups) { storeGroups(groups); }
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
    showNavigation(QZNavigationController2::initWithRootViewController(list));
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
  std::shared_ptr<JXTimelineViewController> list;
};

}  // namespace timeline
