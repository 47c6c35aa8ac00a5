#pragma once
// The fixture of the public-account tests: the fake IM server on loopback
// with the directory actions installed, the settings and the IM store of
// the signed-in person p01 in company 10109, and helpers to store folded
// public-account conversations, stored accounts and to show a screen in a
// navigation controller in a key window.
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/ui/ImageRenderer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/FakePublicAccountRoutes.h"
#include "support/ImSignedInFixture.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pubacct {

using platform::Value;
using platform::testing::FakeImServer;
using platform::testing::FakeServer;
using platform::testing::runUntil;

using imscreens::timeAt;

// A public-account conversation as the server and the store know it.
inline Value publicGroupJson(const std::string& groupId, const std::string& accountId, const std::string& sendTime,
                             bool fold = true, int type = 3) {
  return {{"groupId", groupId},
          {"groupName", "号 " + accountId},
          {"groupType", type},
          {"status", 3},
          {"unreadCount", 0},
          {"lastMsgSendTime", sendTime},
          {"lastMsgId", "m-" + groupId},
          {"fold", fold},
          {"participant", Value::array({{{"id", accountId}, {"name", "号 " + accountId}, {"status", 9}}})},
          {"lastMsg", {{"msgId", "m-" + groupId}, {"msgType", 2}, {"content", "消息 " + groupId},
                       {"fromUserId", accountId}, {"sendTime", sendTime}}}};
}

// A user's chat with a public account, as the manager's group list carries it.
inline Value userChatJson(const std::string& groupId, const std::string& userId, const std::string& sendTime) {
  return {{"groupId", groupId},
          {"groupName", "用户 " + userId},
          {"groupType", 3},
          {"status", 3},
          {"unreadCount", 0},
          {"lastMsgSendTime", sendTime},
          {"lastMsgId", "m-" + groupId},
          {"participant", Value::array({{{"id", userId}, {"name", "用户 " + userId}, {"status", 3}}})},
          {"lastMsg", {{"msgId", "m-" + groupId}, {"msgType", 2}, {"content", "你好"}, {"fromUserId", userId},
                       {"sendTime", sendTime}}}};
}

// A directory account of the data set.
inline Value accountJson(const std::string& id, const std::string& subscribe, const std::string& canUnsubscribe,
                         bool manager = false, const std::string& photoUrl = "") {
  return {{"id", id},
          {"name", "号 " + id},
          {"photoUrl", photoUrl},
          {"status", 9},
          {"subscribe", subscribe},
          {"canUnsubscribe", canUnsubscribe},
          {"manager", manager}};
}

class PubAcctTest : public imscreens::ImSignedInTest {
 protected:
  void SetUp() override {
    ImSignedInTest::SetUp();
    Value data = FakeImServer::defaultDataSet();
    data["publicAccounts"] = Value::array();
    startServer(data);
  }

  // With the directory actions installed.
  void startServer(const Value& dataSet) {
    startImServer(dataSet, [&](FakeImServer& server) {
      platform::testing::FakePublicAccountRoutes::installIm(server, dataSet);
    });
  }

  // `count` folded conversations, each with its own account, newest last.
  static void storeFolded(int count, int firstMinute = 0) {
    Value groups = Value::array();
    for (int i = 0; i < count; ++i) {
      char id[32];
      std::snprintf(id, sizeof id, "f%03d", firstMinute + i);
      groups.push_back(publicGroupJson(id, std::string("JX-") + id, timeAt(firstMinute + i)));
    }
    storeGroups(groups);
  }
  static void storeAccount(const std::string& id, bool manager, const std::string& subscribe = "1",
                           const std::string& canUnsubscribe = "1") {
    auto p = PersonSimpleDataModel::initWithDictionary(accountJson(id, subscribe, canUnsubscribe, manager));
    ASSERT_TRUE(dao()->insertPublicPersonSimple(p));
  }

  // Shows `root` in a navigation controller in a key window, its bar opaque
  // as the module's navigation controllers have it.
  void show(const std::shared_ptr<platform::ui::ViewController>& root) {
    auto navigation = platform::ui::NavigationController::initWithRootViewController(root);
    navigation->navigationBar()->setTranslucent(false);
    showNavigation(navigation);
    platform::ui::View::runLayoutPass();
  }
  template <class T>
  std::shared_ptr<T> top() const {
    return std::dynamic_pointer_cast<T>(nav->topViewController());
  }

  // A plain picture resource of the application.
  void writePicture(const std::string& fileName, double w, double h) {
    platform::ui::ImageRenderer r({w, h}, false, 1);
    r.context().setFillColor(platform::ui::Color::redColor());
    r.context().fillRect({0, 0, w, h});
    writeResource(fileName, platform::ui::PNGRepresentation(r.image())->toString());
  }

};

}  // namespace pubacct
