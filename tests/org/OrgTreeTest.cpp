// The organisation tree on the demo company: walking down and back, the
// waiting notice, failures keeping the node, and the empty-organisation
// prompt in both styles.
#include "OrgScreensFixture.h"
#include "contacts/JXPersonDetailViewController.h"
#include "contacts/QZNotOrganizationView.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "lorvist_common/net/TesselClient.h"
#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "support/FakeCloudServer.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

namespace {

using platform::testing::runUntil;
using platform::Value;

// Loads organisation nodes from the fake server into the tree screen and checks its rows, title,
// requests and navigation. openTree pushes a screen and waits for its first node; after that a
// selected row, back() or orgTreeInfo starts another request, and settled() waits until it has
// returned. The number of bodies the server received shows whether a step really asked for a node.
// A second fixture restarts the server with the root alone, which makes the tree show its prompt.
// Server data, settings and the current user are read from shared objects, so tests put them in
// place before opening the tree they apply to.
class OrgTreeTest : public OrgScreensTest {};

TEST_F(OrgTreeTest, WalksDownByDepartmentsAndClimbsBackByParents) {
  auto tree = openTree();
  // A swipe-back recogniser as the module's navigation gives each screen.
  auto swipe = platform::ui::PanGestureRecognizer::init();
  // The recogniser joins the view after openTree has already loaded the root, so the root is
  // requested once more to let the tree set the recogniser's state.
  tree->view()->addGestureRecognizer(swipe);
  tree->orgTreeInfo("");
  ASSERT_TRUE(settled(*tree));
  EXPECT_EQ(tree->title(), "组织架构");
  EXPECT_EQ(tree->navigationItem()->rightBarButtonItem()->customView() != nullptr, true);
  // The counts are the server's, people under the department's own departments included.
  EXPECT_EQ(rowsOf(*tree), (std::vector<std::string>{"总经办|3", "研发中心|18", "市场部|4", "销售部|9", "人力资源部|5",
                                                      "财务部|3"}));
  EXPECT_TRUE(swipe->isEnabled());
  snapshot(*tree, "tree-root");

  // Department rows read "name|count", so the row is found by its prefix and the test does not
  // depend on its position.
  selectRow(*tree, rowNamed(*tree, "研发中心"));
  // Checked before the main loop runs again: the tap itself must mark the request and put up the
  // notice, as the flag is what makes the second tap below ineffective.
  EXPECT_TRUE(tree->isRequesting());
  ASSERT_TRUE(tree->hud());
  EXPECT_EQ(tree->hud()->labelText(), "请稍候...");
  // A second tap while the node loads is dropped.
  selectRow(*tree, 0);
  ASSERT_TRUE(settled(*tree));
  // One request from openTree, one from the explicit orgTreeInfo and one from the first tap make
  // three. A second tap that got through would make four.
  EXPECT_EQ(bodiesAt("/rxLite/convers/orgTreeInfo.action").size(), 3u);
  EXPECT_EQ(tree->title(), "研发中心");
  // A node's own persons come first, without a count, followed by its departments.
  EXPECT_EQ(rowsOf(*tree), (std::vector<std::string>{"刘洋", "梁辰", "宋宇", "平台部|6", "移动开发部|5", "测试部|4"}));
  EXPECT_FALSE(swipe->isEnabled()) << "below the root only the back button moves";

  selectRow(*tree, rowNamed(*tree, "移动开发部"));
  ASSERT_TRUE(settled(*tree));
  // Five rows without a count match the "移动开发部|5" seen one level up.
  EXPECT_EQ(rowsOf(*tree), (std::vector<std::string>{"林晓明", "张伟", "李娜", "孙浩", "周杰"}));
  EXPECT_TRUE(tree->orgTreeData()->isLeafOrganization());
  snapshot(*tree, "tree-leaf");

  // A person opens the detail; back there returns to the same node.
  selectRow(*tree, 1);
  // Opening a person pushes a screen and loads no node, so the wait is on the navigation alone.
  ASSERT_TRUE(runUntil([&] { return !nav_->isTransitioning(); }));
  auto detail = std::dynamic_pointer_cast<JXPersonDetailViewController>(nav_->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->person()->personName(), "张伟");
  nav_->popViewControllerAnimated(false);

  // Three calls undo the way down: from 移动开发部 to 研发中心, from there to the root, and from the root
  // out of the screen.
  tree->back();
  ASSERT_TRUE(settled(*tree));
  EXPECT_EQ(tree->title(), "研发中心");
  tree->back();
  ASSERT_TRUE(settled(*tree));
  EXPECT_EQ(tree->title(), "组织架构");
  EXPECT_TRUE(swipe->isEnabled());
  // At the root there is no parent to load, so back() leaves the tree and the wait is for another
  // screen on top, not for a node.
  tree->back();
  ASSERT_TRUE(runUntil([&] { return nav_->topViewController() != tree && !nav_->isTransitioning(); }));
}

TEST_F(OrgTreeTest, ALongPressOrCloseLeavesFromAnyDepthAndSingleModeNeverClimbs) {
  auto tree = openTree("o22");
  EXPECT_EQ(tree->title(), "移动开发部");
  // The tree was opened below the root, yet this leaves it in one step. The next line checks
  // without waiting, so the top screen must have changed by the time the call returns.
  tree->backToRoot();
  EXPECT_NE(nav_->topViewController(), tree);

  auto single = JXOrganizationViewController::initWithOrgIdIsOnlySingleOrganization("o22", true);
  nav_->pushViewControllerAnimated(single, false);
  ASSERT_TRUE(runUntil([&] { return single->orgTreeData() && !single->isRequesting(); }));
  single->back();
  ASSERT_TRUE(runUntil([&] { return nav_->topViewController() != single && !nav_->isTransitioning(); }));
  // One request came from openTree and one from the single-organisation screen. Climbing to the
  // parent of o22 would have added a third. The count is taken before the next screen opens,
  // because that one asks for its node too.
  EXPECT_EQ(bodiesAt("/rxLite/convers/orgTreeInfo.action").size(), 2u) << "no climb in single mode";

  auto closing = JXOrganizationViewController::initWithOrgId("o20");
  nav_->pushViewControllerAnimated(closing, false);
  ASSERT_TRUE(runUntil([&] { return closing->orgTreeData() && !closing->isRequesting(); }));
  closing->close();
  EXPECT_NE(nav_->topViewController(), closing);
}

TEST_F(OrgTreeTest, AnswersThatCannotBeShownKeepTheNodeAndSayWhy) {
  auto tree = openTree("o20");
  const auto before = rowsOf(*tree);
  using Response = platform::testing::FakeServer::Response;
  // Wraps data in a successful answer, so that in the cases using it only the shape of data is
  // wrong.
  auto envelope = [](const Value& data) {
    return platform::testing::FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
  };
  // An empty text means the exact wording is left open: some message must be shown, and it must
  // not be the waiting text.
  struct Case {
    const char* name;
    Response response;
    std::string text;
  } cases[] = {
      {"refused", platform::testing::FakeServer::json({{"success", false}, {"error", "部门不存在"}, {"errorCode", 1}, {"data", nullptr}}),
       "部门不存在"},
      {"data is a list", envelope(Value::array({1, 2})), PUXResultDataModel::kDefaultError},
      {"data is text", envelope("o20"), PUXResultDataModel::kDefaultError},
      {"cut body", platform::testing::FakeServer::text(R"({"success":true,"data":{"id":"o2)", 200, "application/json"), ""},
      {"server error", platform::testing::FakeServer::text("oops", 500), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answerWith("/rxLite/convers/orgTreeInfo.action", c.response);
    // Asks for o21 while o20 is shown, so an answer wrongly taken as a node would change the rows
    // or the title.
    tree->orgTreeInfo("o21");
    ASSERT_TRUE(settled(*tree));
    EXPECT_EQ(rowsOf(*tree), before);
    EXPECT_EQ(tree->title(), "研发中心");
    // The notice that showed progress now carries the reason as plain text.
    EXPECT_EQ(tree->hud()->mode(), platform::ui::ProgressHudMode::Text);
    if (!c.text.empty()) EXPECT_EQ(tree->hud()->labelText(), c.text);
    else EXPECT_FALSE(tree->hud()->labelText().empty());
    EXPECT_NE(tree->hud()->labelText(), "请稍候...");
  }
  // Wrong types inside a node give the node's defaults, never a crash.
  answerWith("/rxLite/convers/orgTreeInfo.action",
             envelope({{"id", 5}, {"name", Value::array()}, {"parentId", nullptr},
                       {"children", Value::array({"x", 3, Value{{"id", "o9"}, {"name", "新部门"}, {"personCount", 7}}})},
                       {"personlist", Value::array({nullptr, Value{{"id", "p06"}, {"name", "张伟"}}})}}));
  tree->orgTreeInfo("o21");
  ASSERT_TRUE(settled(*tree));
  // Of the children, "x" and 3 are not objects and drop out, leaving o9 with its count of 7. Of
  // the persons, the null entry drops out and 张伟 stays. The persons are again listed before the
  // departments.
  EXPECT_EQ(rowsOf(*tree), (std::vector<std::string>{"张伟", "新部门|7"})) << "entries without an id are left out";
  EXPECT_EQ(tree->title(), "组织架构") << "no id and no parent: the root";
}

TEST_F(OrgTreeTest, TheChatAndCallActionsIgnoreATagPastTheList) {
  auto tree = openTree("o22");
  auto button = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
  // The tag is used as an index into the list, and 99 lies far beyond the five persons of o22. The
  // -1 further down tries the other end of the range.
  button->setTag(99);
  tree->tophoneviewcontroller(*button);
  tree->tochatviewcontroller(*button);
  button->setTag(-1);
  tree->tophoneviewcontroller(*button);
  EXPECT_EQ(nav_->topViewController(), tree);
  // The unknown id disappears and the known ones keep their order.
  EXPECT_EQ(tree->personIdsFilter({"p06", "nobody", "p07"}), (std::vector<std::string>{"p06", "p07"}));
  EXPECT_EQ(tree->personIdsFilter({}), std::vector<std::string>{});
  // No persons give no group array at all, not an empty one.
  EXPECT_FALSE(JXOrganizationViewController::groupArrayWithPersons({}));
}

TEST_F(OrgTreeTest, ANodeOfManyPersonsLoadsWithoutLongTurns) {
  // A reference into the fixture's data, so the persons added here are in data_ when the new
  // server is built from it.
  Value& persons = data_["persons"];
  for (int i = 0; i < 500; ++i)
    persons.push_back({{"id", "x" + std::to_string(i)}, {"name", "员工" + std::to_string(i)}, {"orgId", "o22"},
                       {"department", "移动开发部"}, {"jobTitle", "工程师"}, {"status", 3}, {"photoUrl", ""},
                       {"defaultPhone", ""}, {"fullPinyin", ""}});
  im_->stop();
  // The running server was started before the persons were added, so it is replaced. The base URL
  // is taken only after start() and passed to the settings, as the tree would otherwise still ask
  // the stopped server.
  im_ = std::make_unique<platform::testing::FakeImServer>(data_);
  ASSERT_TRUE(im_->start());
  PUXSetting::sharedSetting()->setUrl(im_->baseURL() + "/");
  // Starts after the server has been replaced, so that setup does not count towards the longest
  // turn.
  module_entry::MainLoopWatch watch;
  auto tree = openTree("o22");
  // The 500 added persons and the five already in o22.
  EXPECT_EQ(tree->dataArray().size(), 505u);
  // The result is dropped on purpose: the call builds a cell for each row, which brings that work
  // into the measured time.
  rowsOf(*tree);
  EXPECT_TRUE(watch.longestTurnWithin(25));
}

// ---- the empty organisation ----

class EmptyOrganisationTest : public OrgScreensTest {
 protected:
  void SetUp() override {
    OrgScreensTest::SetUp();
    // The company before its tree was set up: the root alone.
    Value orgs = Value::array();
    // Only an organisation with an empty parentId is kept, so the root answers with no departments
    // below it.
    for (const Value& o : data_["orgs"])
      if (o["parentId"] == "") orgs.push_back(o);
    data_["orgs"] = orgs;
    // The same exchange as for any change of data_: stop, build from the new data, start, then
    // hand over the new URL before a tree opens.
    im_->stop();
    im_ = std::make_unique<platform::testing::FakeImServer>(data_);
    ASSERT_TRUE(im_->start());
    PUXSetting::sharedSetting()->setUrl(im_->baseURL() + "/");
  }
  // The role comes from the current user and the style from contactStyle, "B" for the full window
  // and "A" for the panel inside the screen. Both have to be set before openTree, since the prompt
  // is decided when the root arrives.
  void setRole(bool admin, bool fullWindow) {
    auto me = PersonSimpleDataModel::init();
    me->setPersonId("p01");
    me->setPersonName("林晓明");
    me->setIsAdmin(admin);
    PUXConfig::sharedConfig()->setCurrentUser(me);
    PUXSetting::sharedSetting()->setParams(Value{{"contactStyle", fullWindow ? "B" : "A"}});
  }
};

TEST_F(EmptyOrganisationTest, EachStyleAndRoleShowsItsPromptOncePerOpening) {
  struct Case {
    bool admin, fullWindow;
    const char* text;
  } cases[] = {
      {true, false, QZNotOrganizationView::kAdminText},
      {false, false, QZNotOrganizationView::kOtherText},
      {true, true, QZNotOrganizationView::kAdminText},
      {false, true, QZNotOrganizationView::kOtherText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.admin ? "admin " : "other ") + (c.fullWindow ? "full" : "in-screen"));
    setRole(c.admin, c.fullWindow);
    // A fresh tree for each case, because one opening shows its prompt only once.
    auto tree = openTree();
    auto prompt = tree->notOrganizationView();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->isAdmin(), c.admin);
    EXPECT_EQ(prompt->style(), c.fullWindow ? 1 : 0);
    // The panel sits directly in the tree's view, while the full-window prompt hangs elsewhere.
    EXPECT_EQ(prompt->superview() == tree->view(), !c.fullWindow);
    // The prompt's label may hold attributed or plain text, so the attributed string is preferred
    // and the plain text is the fallback.
    const std::string shown = prompt->textLabel()->attributedText() ? prompt->textLabel()->attributedText()->string()
                                                                   : prompt->textLabel()->text();
    EXPECT_EQ(shown, c.text);
    EXPECT_EQ(prompt->checkButton() != nullptr, c.fullWindow);
    // The tag tells the two roles apart on the same button: 0 for the administrator,
    // kNotAdminCheckTag for others.
    if (c.fullWindow) EXPECT_EQ(prompt->checkButton()->tag(), c.admin ? 0 : QZNotOrganizationView::kNotAdminCheckTag);
    // The same opening does not show it again.
    tree->orgTreeInfo("");
    ASSERT_TRUE(settled(*tree));
    // The same object after a reload shows that the prompt was neither replaced nor created a
    // second time.
    EXPECT_EQ(tree->notOrganizationView(), prompt);
    if (c.fullWindow && c.admin) platform::testing::saveSnapshot(prompt, "org-prompt-full-admin");
    if (!c.fullWindow && !c.admin) platform::testing::saveSnapshot(window_, "org-prompt-in-screen");
    // Removed by hand because the full-window prompt is not part of the tree's view, so popping
    // the tree cannot be relied on to take it away before the next case.
    prompt->removeFromSuperview();
    nav_->popViewControllerAnimated(false);
  }
}

TEST_F(EmptyOrganisationTest, GotItHidesTheFullWindowPromptForThatRoleOnly) {
  setRole(false, true);
  auto tree = openTree();
  auto prompt = tree->notOrganizationView();
  ASSERT_TRUE(prompt && prompt->checkButton());
  EXPECT_EQ(prompt->checkButton()->titleForState(platform::ui::kControlStateNormal), "我知道了");
  prompt->checkButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_FALSE(prompt->superview());
  // The choice is stored under a key of its own for people who are not administrators, which is
  // why the administrator's prompt further down still appears.
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults()->boolForKey("kDoNotShowNotOrganizationViewNotAdmin"));
  nav_->popViewControllerAnimated(false);

  auto again = openTree();
  EXPECT_FALSE(again->notOrganizationView()) << "declined: nothing, the empty root stays";
  EXPECT_EQ(again->title(), "组织架构");
  nav_->popViewControllerAnimated(false);
  // The panel style ignores the choice; the administrator still sees theirs.
  setRole(false, false);
  // Same role as the one that declined, but in panel style, so only the style differs from the
  // opening before.
  auto panel = openTree();
  EXPECT_TRUE(panel->notOrganizationView());
  nav_->popViewControllerAnimated(false);
  setRole(true, true);
  auto admin = openTree();
  ASSERT_TRUE(admin->notOrganizationView());
  EXPECT_EQ(admin->notOrganizationView()->style(), 1);
  // Taken down explicitly, as it lies outside the tree's view and this test does not pop the tree.
  admin->notOrganizationView()->removeFromSuperview();
}

TEST_F(EmptyOrganisationTest, AskingTheAdministratorSendsOnlyOnConfirm) {
  platform::testing::FakeCloudServer cloud(data_);
  ASSERT_TRUE(cloud.start());
  Value info = {{TesselClient::kCloudAuthDefaultHostInfoKey, cloud.host()}};
  // The cloud host is written into Info.plist and the bundle is then reset, so that the next
  // lookup reads the new file. Both happen before the tree opens and long before anything is sent.
  ASSERT_TRUE(platform::PropertyList::write(info, platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
  platform::Bundle::resetForTesting();
  setRole(false, false);
  auto tree = openTree();
  auto prompt = tree->notOrganizationView();
  ASSERT_TRUE(prompt);
  // Asks the server anew at each call, so runUntil can watch the count change.
  auto sent = [&] { return cloud.server().requestCount("/openaccess/sendAdminMessage"); };
  // In the panel "确定" is the cancel button, index 0.
  prompt->mainButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "温馨提示");
  EXPECT_EQ(alerts[0]->message(), "你确认要发待办消息给管理员来设置组织架构吗？");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "取消");
  // The first alert is declined and a second one is raised to be confirmed, so the two rounds
  // together are expected to send one message.
  alerts[0]->tapButtonAtIndex(1);
  prompt->mainButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  platform::ui::AlertView::visibleAlerts()[0]->tapButtonAtIndex(0);
  ASSERT_TRUE(runUntil([&] { return sent() == 1; }));
  // A body that is not JSON becomes an empty object, so the checks below fail with a message
  // instead of reading an absent value.
  auto body = cloud.server().requests().back().json().value_or(Value::object());
  EXPECT_EQ(body["type"], "1");
  // The name is the one setRole gave the current user.
  EXPECT_EQ(body["userName"], "林晓明");
  EXPECT_TRUE(body.contains("eid"));
  EXPECT_TRUE(prompt->superview()) << "the prompt stays";
  prompt->removeFromSuperview();
}

TEST_F(EmptyOrganisationTest, TheAdministratorsSetOpensTheManagementPageAndTheNodeReloadsOnReturn) {
  setRole(true, false);
  PUXSetting::sharedSetting()->appConfigs = data_["appConfig"];
  auto tree = openTree();
  auto prompt = tree->notOrganizationView();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->mainButton()->titleForState(platform::ui::kControlStateNormal), "设置");
  prompt->mainButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  // The prompt goes away with the tap itself, before the management page has finished opening.
  EXPECT_FALSE(prompt->superview());
  ASSERT_TRUE(runUntil([&] { return nav_->topViewController() != tree && !nav_->isTransitioning(); }));
  EXPECT_EQ(nav_->topViewController()->title(), "设置组织架构");
  // Counted while the management page is on top, so the single request expected after the pop can
  // only come from returning to the tree.
  const size_t asked = bodiesAt("/rxLite/convers/orgTreeInfo.action").size();
  nav_->popViewControllerAnimated(false);
  ASSERT_TRUE(runUntil([&] { return bodiesAt("/rxLite/convers/orgTreeInfo.action").size() == asked + 1; }));
  ASSERT_TRUE(settled(*tree));
  // The tap removed the first prompt, and the root is still empty after the reload, so a prompt
  // has to be there again. Within one opening without this detour it would not be shown twice.
  EXPECT_TRUE(tree->notOrganizationView()) << "the check runs once more";
}

}  // namespace
