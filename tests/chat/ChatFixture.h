#pragma once
// The fixture of the chat tests: the fake IM server on loopback with a data
// set of the test's own, the settings and IM store of the signed-in person
// p01 in company 10109, and a chat screen pushed on a navigation controller
// in a key window.
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeImServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace chat {

using platform::Value;
using platform::testing::FakeImServer;
using platform::testing::FakeServer;
using platform::testing::runUntil;

// "2026-12-01 08:00:00" moved on by `seconds`.
inline std::string chatTimeAt(int seconds) {
  const int minutes = seconds / 60;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "2026-12-%02d %02d:%02d:%02d", 1 + minutes / (24 * 60), 8 + (minutes / 60) % 16,
                minutes % 60, seconds % 60);
  return buffer;
}

// A message as the server and the store know it.
inline Value chatMessage(const std::string& id, const std::string& from, int seconds, int type = 2,
                         const std::string& content = "你好", Value param = nullptr) {
  Value m = {{"msgId", id}, {"fromUserId", from}, {"sendTime", chatTimeAt(seconds)}, {"msgType", type},
             {"content", content}, {"msgLen", 2}, {"direction", from == "p01" ? 1 : 0}};
  if (!param.is_null()) m["param"] = std::move(param);
  return m;
}

// `count` texts of p02 in `groupId`, one a minute from `firstSecond`.
inline Value chatMessages(const std::string& groupId, int count, int firstSecond = 0) {
  Value list = Value::array();
  for (int i = 0; i < count; ++i)
    list.push_back(chatMessage(groupId + "-m" + std::to_string(1000 + i), "p02", firstSecond + i * 60, 2,
                               "第" + std::to_string(i) + "条"));
  return list;
}

class ChatTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    platform::ui::Screen::mainScreen().reset();
    Value data = FakeImServer::defaultDataSet();
    data["groups"] = Value::array();
    startServer(data);
    // The first-visit guide seen: it would cover the window.
    platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, JXChatViewController::kGuideKey);
  }
  void TearDown() override {
    if (window) window->setRootViewController(nullptr);
    chat.reset();
    nav.reset();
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
    signInAt(im->baseURL(), im->tokenOf("p01"));
  }
  // The settings and store of p01 signed in with `token` at the IM server at `url`.
  void signInAt(const std::string& url, const std::string& token) {
    PUXSetting::sharedSetting()->setUrl(url + "/");
    PUXSetting::sharedSetting()->cust3gNo = "10109";
    auto user = UserDataModel::init();
    user->setUserId("p01");
    user->setEid("10109");
    user->setToken(token);
    PUXConfig::sharedConfig()->setUser(user);
    auto company = CompanyDataModel::init();
    company->setEid("10109");
    company->setUser(user);
    QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(company);
    dao()->setOpenIdEId("openid-p01", "10109");
    JXSetting::sharedSetting()->setOpenIdEId("openid-p01", "10109");
    platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value("FRISTINTOIBRENX"), "FRISTINTOIBRENX");
  }

  // The server's conversation with p01 and these members, holding `messages`.
  void serveGroup(const std::string& id, const std::string& name, int type, const std::vector<std::string>& members,
                  const Value& messages) {
    Value data = im->dataSet();
    Value ids = Value::array({"p01"});
    for (const auto& m : members) ids.push_back(m);
    data["groups"].push_back({{"groupId", id}, {"groupName", name}, {"groupType", type}, {"status", 3},
                              {"participantIds", ids}, {"messages", messages}});
    startServer(data);
  }

  static std::shared_ptr<JXDataBaseDao> dao() { return JXDataBaseDao::sharedDatabaseDaoInstance(); }

  // A conversation record; the members are persons of the default data set.
  static std::shared_ptr<GroupDataModel> group(const std::string& id, const std::string& name, int type,
                                               const std::vector<std::string>& members) {
    Value people = Value::array();
    for (const auto& m : members) people.push_back({{"id", m}, {"name", "成员" + m}, {"status", 3}});
    auto g = GroupDataModel::initWithDictionary(
        {{"groupId", id}, {"groupName", name}, {"groupType", type}, {"status", 3}, {"participant", people}});
    return g;
  }
  // 移动开发部 (p01, p02, p03) with `count` texts, on the server and in the store.
  std::shared_ptr<GroupDataModel> storedGroupOfThree(int count = 2) {
    serveGroup("g1", "移动开发部", 2, {"p02", "p03"}, chatMessages("g1", count));
    auto g = group("g1", "移动开发部", 2, {"p02", "p03"});
    storeGroup(g);
    return g;
  }
  // Stores the conversation as the list would.
  static void storeGroup(const std::shared_ptr<GroupDataModel>& g) {
    Value people = Value::array();
    for (const auto& p : g->participant()) people.push_back({{"id", p->personId()}, {"name", p->personName()}, {"status", 3}});
    auto list = GroupListDataModel::initWithDictionary(
        {{"list", Value::array({{{"groupId", g->groupId()}, {"groupName", g->groupName()}, {"groupType", g->groupType()},
                                 {"status", 3}, {"unreadCount", 4}, {"participant", people}}})}});
    ASSERT_TRUE(dao()->insertUpdatePrivateGroupList(list));
  }
  // Stores messages as the timeline would.
  static void storeMessages(const Value& messages) {
    std::vector<std::shared_ptr<RecordDataModel>> records;
    for (const Value& m : messages) {
      auto record = RecordDataModel::initWithDictionary(m);
      if (const Value* g = platform::find(m, "groupId"); g && g->is_string()) record->setGroupId(g->get<std::string>());
      records.push_back(record);
    }
    ASSERT_TRUE(dao()->insertRecordsPublicId(records, std::nullopt));
  }

  // The chat pushed over a root screen in a shown window, its first page
  // and the server's answer waited for.
  void open(const std::shared_ptr<GroupDataModel>& g, int mode = JXChatViewController::kChatModeNormal,
            const std::shared_ptr<PubAccountDataModel>& account = nullptr) {
    chat = JXChatViewController::initWithGroupPubAccountMode(g, account, mode);
    ASSERT_TRUE(chat);
    show(chat);
  }
  void show(const std::shared_ptr<JXChatViewController>& screen) {
    chat = screen;
    auto root = platform::ui::ViewController::init();
    nav = platform::ui::NavigationController::initWithRootViewController(root);
    // As the module's own: the screens start below the bar.
    nav->navigationBar()->setTranslucent(false);
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewControllerAnimated(chat, false);
    settle();
  }
  // Until the chat's reads and requests are over and the table laid out.
  void settle() {
    ASSERT_TRUE(runUntil([&] { return chat->pendingWork() == 0; }, 10));
    platform::testing::drainMainQueue();
    ASSERT_TRUE(runUntil([&] { return chat->pendingWork() == 0; }, 10));
    window->layoutIfNeeded();
  }
  // The message ids of the rows, top to bottom.
  std::vector<std::string> rowIds() const {
    std::vector<std::string> ids;
    for (const auto& row : chat->bubbleArray()) ids.push_back(row->record->msgId());
    return ids;
  }
  // The server hands out the messages sent after its last answer's second:
  // until the clock (in whole seconds, as the server stamps) has moved past
  // the chat's update time.
  void waitPastTheLastPoll() {
    ASSERT_TRUE(runUntil(
        [&] {
          const platform::Date second(static_cast<double>(std::time(nullptr)));
          return platform::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(second) > chat->group()->updateTime();
        },
        5));
  }
  // The chat's poll ("needUpdate"), its answer stored and shown.
  void pollChat() {
    const std::string timeline = "/rxLite/convers/recordTimeline.action";
    const size_t asked = bodiesAt(timeline).size();
    platform::NotificationCenter::defaultCenter().postNotification("needUpdate");
    ASSERT_TRUE(runUntil([&] { return bodiesAt(timeline).size() > asked && chat->pendingWork() == 0; }, 20))
        << bodiesAt(timeline).size() << " asked, " << chat->pendingWork() << " at work";
    settle();
  }
  // A row as shown: its message, its time header and its height.
  struct ShownRow {
    std::string msgId;
    std::optional<std::string> header;
    double height;
    bool operator==(const ShownRow&) const = default;
  };
  std::vector<ShownRow> shownRows() const {
    std::vector<ShownRow> rows;
    for (const auto& row : chat->bubbleArray()) rows.push_back({row->record->msgId(), row->header, row->cellHeight});
    return rows;
  }
  // Rows changed in place are those a build of the whole list gives, time
  // headers and heights included, and the table holds them at their heights.
  void expectRowsOfAWholeBuild() {
    const auto inPlace = shownRows();
    auto& table = *chat->bubbleTable();
    ASSERT_EQ(table.numberOfRowsInSection(0), static_cast<int>(inPlace.size()));
    for (size_t i = 0; i < inPlace.size(); ++i)
      EXPECT_DOUBLE_EQ(
          table.rectForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(i), 0)).height(),
          inPlace[i].height)
          << inPlace[i].msgId;
    chat->reloadData();
    EXPECT_EQ(inPlace, shownRows());
  }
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
  // Answers `action` (both spellings) with this raw answer from now on.
  void answerRaw(const std::string& action, std::function<FakeServer::Response()> make) {
    auto handler = [make](const FakeServer::Request&) { return make(); };
    im->server().on("POST", action, handler);
    im->server().on("POST", "/" + action, handler);
    im->server().on("POST", "//" + action, handler);
  }
  size_t storedCount(const std::string& groupId) {
    return dao()->queryRecordWithGroupIdToUserIdPublicIdPageCount(groupId, std::nullopt, std::nullopt, 0, 1000).size();
  }

  std::unique_ptr<FakeImServer> im;
  std::shared_ptr<JXChatViewController> chat;
  std::shared_ptr<platform::ui::NavigationController> nav;
  std::shared_ptr<platform::ui::Window> window;
};

}  // namespace chat
