/*
 * Tests the settings screen of a chat and the screen that renames a group, against the fake
 * server. A test stores a group on both sides, pushes the screen into a shown window, may fix the
 * server's next answer, and calls the screen's actions directly. It then waits until the request
 * has arrived and the hud shows a text, and compares the hud, the group model, the local store and
 * the body that was sent. The clock is manual, so what the screens do a moment after an answer
 * happens when a test ticks.
 */
#include "lorvist/Controller/Chat/JXChatDetailViewController.h"
#include "lorvist/Controller/Chat/JXModifyGroupNameViewController.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "support/Snapshot.h"
#include "voice/VoiceFixture.h"

namespace voice {
namespace {

using chat::FakeServer;

class ChatSettingsTest : public VoiceTest {
 protected:
  void SetUp() override {
    VoiceTest::SetUp();
    useManualClock(platform::Date(1765000000.0));
  }
  // The screen pushed over a root screen in a shown window.
  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    // The root below makes leaving visible: two controllers while the screen is up, one after it
    // has gone back. Each call builds a new window and navigation, which replace those of the
    // previous screen.
    auto root = platform::ui::ViewController::init();
    nav = platform::ui::NavigationController::initWithRootViewController(root);
    window = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewControllerAnimated(screen, false);
    window->layoutIfNeeded();
    return screen;
  }
  std::shared_ptr<JXChatDetailViewController> openSettings(const std::shared_ptr<GroupDataModel>& g) {
    settings = push(JXChatDetailViewController::initWithGroup(g));
    return settings;
  }
  // A group of p01's server whose creator is p01, stored as the list would.
  std::shared_ptr<GroupDataModel> serverGroup(const std::string& id, int type, const std::vector<std::string>& members) {
    // Server and store get the same id, type and members. The creator is set on the local model
    // before it is stored, because the delete mode depends on it.
    serveVoiceGroup(id, "项目组", type, members, Value::array());
    auto g = group(id, "项目组", type, members);
    g->setCreator("p01");
    storeGroup(g);
    return g;
  }
  // `count` is the total of requests seen for the action, not the new ones. The request alone is
  // not enough, since the screen handles the answer later; the hud tells when it has.
  bool answered(const std::string& action, size_t count = 1) {
    return chat::runUntil([&] { return bodiesAt(action).size() >= count && settledHud(); });
  }
  // The hud shows the answer's text (text mode).
  bool settledHud() {
    // Answers reach the screen through the main queue, so it is emptied before the hud is read.
    platform::dispatch::drainMainQueue();
    // Reads the screen of the last openSettings(), so a screen pushed in another way needs its own
    // wait.
    return settings && settings->hud()->mode() == platform::ui::ProgressHudMode::Text;
  }
  void answerJson(const std::string& action, const std::string& body) {
    // The body is captured by value, because the handler runs after this function has returned.
    // The action is given here without a leading slash, while bodiesAt() takes it with one.
    answerRaw(action, [body] { return FakeServer::text(body, 200, "application/json"); });
  }
  std::shared_ptr<JXChatDetailViewController> settings;
};

// The title counts the user too: three members make 4人. A one-to-one chat shows no count, no name
// row and no quit button, but it can clear its history.
TEST_F(ChatSettingsTest, AGroupAndAOneToOneShowTheirRows) {
  struct Case {
    const char* name;
    int type;
    std::vector<std::string> members;
    std::string title;
    std::vector<std::vector<std::string>> rows;
    bool quit;
  } cases[] = {
      {"group", 2, {"p02", "p03", "p04"}, "聊天信息(4人)", {{"多人会话名称", "新消息提醒"}, {"标记所有消息为已读"}}, true},
      {"one-to-one", 1, {"p02"}, "聊天信息", {{"新消息提醒"}, {"标记所有消息为已读", "清空聊天记录"}}, false},
  };
  for (const auto& c : cases) {
    auto screen = openSettings(serverGroup(std::string("g-") + c.name, c.type, c.members));
    EXPECT_EQ(screen->title(), c.title) << c.name;
    for (int s = 0; s < 2; ++s) {
      // Checked with ASSERT and before the loop, so the rows below are not read from a section of
      // another length.
      ASSERT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableViewMain(), s), static_cast<int>(c.rows[s].size()))
          << c.name;
      for (size_t r = 0; r < c.rows[s].size(); ++r) {
        auto row = screen->rowViewAt(s, static_cast<int>(r));
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->title(), c.rows[s][r]) << c.name;
      }
    }
    EXPECT_EQ(static_cast<bool>(screen->quitButton()), c.quit) << c.name;
    if (c.quit) {
      EXPECT_EQ(screen->quitButton()->titleForState(platform::ui::kControlStateNormal).value_or(""), "退出多人聊天");
      EXPECT_EQ(screen->changeNameLabel()->text(), "项目组");
      // The creator switches delete mode on: every tile shows its badge.
      ASSERT_TRUE(screen->participantsView()->deleteButton());
      screen->participantsView()->deletePerson();
      EXPECT_FALSE(screen->participantsView()->deleteButtonHidden());
      platform::testing::saveSnapshot(screen->view(), "group-settings-delete-mode");
    } else {
      EXPECT_FALSE(screen->participantsView()->deleteButton()) << "no delete mode one-to-one";
      platform::testing::saveSnapshot(screen->view(), "one-to-one-settings");
    }
  }
}

// Tiles start at 11, 59 apart across and 77 down: the fifth stands at 11 + 4 * 59 = 247 and the
// sixth wraps to (11, 88). With no members the delete button takes the first place.
TEST_F(ChatSettingsTest, TheGridPlacesTilesInRowsOfFive) {
  PUXConfig::sharedConfig()->user()->setOpenId("openid-p01");
  auto g = group("g", "组", 2, {});
  g->setCreator("p01");
  auto empty = JXGroupParticipantsView::initWithGroup(g);
  ASSERT_EQ(empty->bounds().size.width, 306);
  ASSERT_TRUE(empty->deleteButton());
  EXPECT_EQ(empty->deleteButton()->frame().origin, (platform::ui::Point{11, 11}));
  EXPECT_EQ(empty->bounds().size.height, 86);
  empty->deletePerson();
  empty->deletePerson();
  EXPECT_TRUE(empty->deleteButtonHidden()) << "no tiles: nothing changes";

  auto six = JXGroupParticipantsView::initWithGroup(group("g6", "组", 2, {"p02", "p03", "p04", "p05", "p06", "p07"}));
  std::vector<platform::ui::Point> origins;
  // The grid holds views of other kinds as well, so the tiles are picked by type. Their order
  // among the subviews is the order compared below.
  for (const auto& sub : six->subviews())
    if (std::dynamic_pointer_cast<JXPersonHeaderCanDeleteView>(sub)) origins.push_back(sub->frame().origin);
  const std::vector<platform::ui::Point> expected{{11, 11}, {70, 11}, {129, 11}, {188, 11}, {247, 11}, {11, 88}};
  EXPECT_EQ(origins, expected);
  EXPECT_FALSE(six->deleteButton()) << "not the creator";
}

// The status bit flips before the server has answered, so a refusal must put back both the model
// and the switch.
TEST_F(ChatSettingsTest, AFailedAlertChangeRestoresTheBitAndTheSwitch) {
  auto g = serverGroup("g1", 2, {"p02", "p03"});
  const int status = g->status();
  openSettings(g);
  answerJson("rxLite/convers/togglePush.action", R"({"success":false,"error":"不行","errorCode":1,"data":null})");
  auto toggle = settings->pushSwitchButton();
  ASSERT_TRUE(toggle->isOn());
  toggle->setOn(false);
  // The event is sent by hand, in place of the finger that would cause it.
  toggle->sendActionsForControlEvents(platform::ui::kControlEventValueChanged);
  EXPECT_NE(g->status() & 0x02, status & 0x02) << "flipped at once";
  ASSERT_TRUE(answered("/rxLite/convers/togglePush.action"));
  EXPECT_EQ(g->status(), status);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(settings->hud()->labelText(), "操作失败");
  // Setting the switch back from code must not count as another change by the user. The second on
  // the clock and the 0.2 s of running give such a request time to show up.
  tick(1.0);
  platform::testing::runFor(0.2);
  EXPECT_EQ(bodiesAt("/rxLite/convers/togglePush.action").size(), 1u) << "no second request";
}

TEST_F(ChatSettingsTest, TheAlertSwitchGoesToTheServerThenTheStore) {
  auto g = serverGroup("g1", 1, {"p02"});
  openSettings(g);
  auto toggle = settings->pushSwitchButton();
  toggle->setOn(false);
  toggle->sendActionsForControlEvents(platform::ui::kControlEventValueChanged);
  // Waits for the stored copy and not for the hud, as it is the store that has to follow the
  // server.
  ASSERT_TRUE(chat::runUntil([&] {
    platform::dispatch::drainMainQueue();
    auto stored = dao()->queryPrivateGroupWithGroupId("g1");
    return stored && !stored->pushOpened();
  }));
  // dump() keeps the quotes, which shows that the status travels as the text "0" and not as a
  // number.
  EXPECT_EQ(bodiesAt("/rxLite/convers/togglePush.action").front().value("status", Value()).dump(), "\"0\"");
}

TEST_F(ChatSettingsTest, MarkingReadAndClearingAskTheServerFirst) {
  auto g = serverGroup("g1", 1, {"p02"});
  Value stored = voiceMessage("m1", "p02", 0, 1, 0);
  // The message has to carry the group's id, since the count for g1 further down relies on it.
  stored["groupId"] = "g1";
  storeMessages(Value::array({stored}));
  openSettings(g);
  settings->markAllMsg();
  ASSERT_TRUE(answered("/rxLite/convers/updateState.action"));
  EXPECT_EQ(settings->hud()->labelText(), "操作成功");

  settings->deleteAllMsg();
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "提示");
  EXPECT_EQ(alerts[0]->message(), "确定要清除所有信息?");
  // Button 0 is 取消 and button 1 confirms. The delegate method is called directly, so the same
  // alert object can serve for both answers.
  settings->alertViewClickedButtonAtIndex(*alerts[0], 0);
  platform::testing::runFor(0.2);
  EXPECT_TRUE(bodiesAt("/rxLite/convers/delGroupRecord.action").empty()) << "取消 sends nothing";
  EXPECT_EQ(storedCount("g1"), 1u);
  settings->alertViewClickedButtonAtIndex(*alerts[0], 1);
  ASSERT_TRUE(chat::runUntil([&] {
    platform::dispatch::drainMainQueue();
    return storedCount("g1") == 0;
  }));
}

// Two rules are checked apart. The member is removed when `success` is true and stays for null or
// an answer that is not JSON. The name changes when groupName is a text that is not empty; with
// other data the removal still counts and the old name stays.
TEST_F(ChatSettingsTest, RemovalAnswersOfWrongTypesKeepTheName) {
  struct Case {
    const char* name;
    std::string answer;
    const char* text;
    std::string groupName;
  } cases[] = {
      {"a new name", R"({"success":true,"error":"","errorCode":0,"data":{"groupName":"新名字"}})", "删除成功", "新名字"},
      {"text data", R"({"success":true,"error":"","errorCode":0,"data":"groupName"})", "删除成功", "项目组"},
      {"null name", R"({"success":true,"error":"","errorCode":0,"data":{"groupName":null}})", "删除成功", "项目组"},
      {"empty name", R"({"success":true,"error":"","errorCode":0,"data":{"groupName":""}})", "删除成功", "项目组"},
      {"number name", R"({"success":true,"error":"","errorCode":0,"data":{"groupName":7}})", "删除成功", "项目组"},
      {"success null", R"({"success":null,"error":"","errorCode":0,"data":{"groupName":"新名字"}})", "删除失败", "项目组"},
      {"not JSON", "<html>", "删除失败", "项目组"},
  };
  size_t sent = 0;
  for (const auto& c : cases) {
    // Each case starts from a new group with three members besides the user, since the previous
    // one may have lost a member or changed its name.
    auto g = serverGroup("g1", 2, {"p02", "p03", "p04"});
    openSettings(g);
    answerJson("rxLite/convers/delGroupUser.action", c.answer);
    settings->groupParticipantsViewDeletePerson(g->participant()[1]);
    ASSERT_TRUE(answered("/rxLite/convers/delGroupUser.action", ++sent)) << c.name;
    EXPECT_EQ(settings->hud()->labelText(), c.text) << c.name;
    EXPECT_EQ(g->groupName(), c.groupName) << c.name;
    const bool removed = std::string(c.text) == "删除成功";
    // Three members become two after a removal. The title keeps the 4 it was given when the screen
    // loaded.
    EXPECT_EQ(g->participant().size(), removed ? 2u : 3u) << c.name;
    EXPECT_EQ(settings->title(), "聊天信息(4人)") << c.name << ": the count of the load";
    sent = 0;
  }
}

TEST_F(ChatSettingsTest, RemovingTheLastMemberLeavesTheGroup) {
  auto g = serverGroup("g1", 2, {"p02"});
  openSettings(g);
  settings->groupParticipantsViewDeletePerson(g->participant()[0]);
  ASSERT_TRUE(answered("/rxLite/convers/delGroupUser.action"));
  // With p02 gone nobody else would be left, so the request names p01, the user: it leaves the
  // group instead of removing the other person.
  EXPECT_EQ(bodiesAt("/rxLite/convers/delGroupUser.action").front().value("userId", ""), "p01");
  EXPECT_FALSE(dao()->queryPrivateGroupWithGroupId("g1"));
  // Going back waits on the clock, so the second has to be ticked before the controllers are
  // counted.
  tick(1.0);
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "back at the root";
}

// Keeps the names in the order they were told, which lets a test see both that nothing was told
// yet and that a name was told once.
struct GroupNamingListener : JXModifyGroupNameViewControllerDelegate {
  void modifyGroupNameDidFinishGroupName(JXModifyGroupNameViewController&, const std::string& name) override {
    told.push_back(name);
  }
  std::vector<std::string> told;
};

class GroupNamingTest : public ChatSettingsTest {
 protected:
  std::shared_ptr<JXModifyGroupNameViewController> openNaming(const std::shared_ptr<GroupDataModel>& g) {
    auto screen = push(JXModifyGroupNameViewController::initWithGroup(g));
    screen->setDelegate(listener);
    return screen;
  }
  // Does the work of answered() for the naming screen, whose hud is not the one `settings` has.
  // `count` is again a total, so the second try waits for 2.
  bool answeredNaming(const std::shared_ptr<JXModifyGroupNameViewController>& screen, size_t count) {
    return chat::runUntil([&] {
      platform::dispatch::drainMainQueue();
      return bodiesAt("/rxLite/convers/updateGroupName.action").size() >= count &&
             screen->hud()->mode() == platform::ui::ProgressHudMode::Text;
    });
  }
  // Held by the fixture, so it lives as long as the test that reads it.
  std::shared_ptr<GroupNamingListener> listener = std::make_shared<GroupNamingListener>();
};

TEST_F(GroupNamingTest, TheNameGoesToTheServerAndTheDelegateHearsItASecondLater) {
  auto g = serverGroup("g1", 2, {"p02", "p03"});
  auto screen = openNaming(g);
  // Opening the screen sets this default, and a successful rename replaces it, as the last line of
  // the test checks.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults()->stringForKey("isMakeGroup").value_or(""), "isMakeGroup");
  EXPECT_EQ(screen->doneButton()->titleForState(platform::ui::kControlStateNormal).value_or(""), "确定");
  EXPECT_EQ(screen->title(), "项目组");
  platform::testing::saveSnapshot(screen->view(), "naming");

  // An empty name is treated like an unchanged one: after both tries the screen has gone back and
  // no request was made.
  screen->textField()->setText("");
  screen->done();
  screen->textField()->setText("项目组");
  screen->done();
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "unchanged: back, nothing sent";
  platform::testing::runFor(0.1);
  EXPECT_TRUE(bodiesAt("/rxLite/convers/updateGroupName.action").empty());

  // The first screen has left the navigation, so the tries that do reach the server need a new
  // one.
  screen = openNaming(g);
  answerJson("rxLite/convers/updateGroupName.action", R"({"success":false,"error":"x","errorCode":1,"data":null})");
  screen->textField()->setText("周会");
  screen->done();
  ASSERT_TRUE(answeredNaming(screen, 1));
  EXPECT_EQ(screen->hud()->labelText(), "操作失败");
  // 1.5 s is longer than the delay after a success, so a screen that wrongly closed on failure
  // would be gone by now.
  tick(1.5);
  EXPECT_EQ(nav->topViewController(), screen) << "stays for another try";
  EXPECT_EQ(screen->textField()->text(), "周会");
  auto client = screen->modifyClient();

  answerJson("rxLite/convers/updateGroupName.action", R"({"success":true,"error":"","errorCode":0,"data":{}})");
  screen->done();
  ASSERT_TRUE(answeredNaming(screen, 2));
  EXPECT_EQ(screen->modifyClient(), client) << "the same client";
  EXPECT_EQ(screen->hud()->labelText(), "操作成功");
  const auto body = bodiesAt("/rxLite/convers/updateGroupName.action").back();
  EXPECT_EQ(body.value("groupId", ""), "g1");
  EXPECT_EQ(body.value("name", ""), "周会");
  // The two ticks bracket the one-second delay: nothing at 0.9 s, told and closed by 1.1 s.
  tick(0.9);
  EXPECT_TRUE(listener->told.empty());
  tick(0.2);
  EXPECT_EQ(listener->told, std::vector<std::string>{"周会"});
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults()->stringForKey("isMakeGroup").value_or(""), "DimissMakeGroup");
}

}  // namespace
}  // namespace voice
