// The conversation chooser on the demo company and the fake IM server: its
// lists and choice rules, the pre-selected participant, and the sending
// half from the confirmation dialog to the way back, with the sharing
// application's callback on a server of its own.
#include "contacts/JXSearchMultipleChoiceCell.h"
#include "ContactScreensFixture.h"
#include "platform/ui/NoticeWindow.h"
#include "contacts/JXContactPersonMultipleChoiceCell.h"
#include "platform/core/Bundle.h"
#include "platform/core/Intents.h"
#include "platform/core/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHud.h"
#include "support/FakeServer.h"
#include "support/MainLoopWatch.h"
#include "contacts/QZChooseOrganizationViewController.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "platform/core/Data.h"
#include "platform/ui/Image.h"
#include "web/QZChooseContentCollectionViewController.h"
#include "support/Snapshot.h"
#include "web/JXChooseContentViewController.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "web/JXShareFinishView.h"
#include "web/JXShareManager.h"
#include "web/JXShareStartView.h"

#include <gtest/gtest.h>

namespace {

using platform::Value;
using platform::testing::FakeServer;
using platform::testing::runUntil;
using namespace platform::ui;
using Chooser = JXChooseContentViewController;

struct Picked : JXChooseContentViewControllerDelegate {
  std::vector<std::string> calls;
  void chooseContentViewGroup(JXChooseContentViewController&, const std::shared_ptr<GroupDataModel>& g) override {
    calls.push_back("group:" + g->groupId());
  }
  void chooseContentViewPerson(JXChooseContentViewController&, const std::shared_ptr<PersonSimpleDataModel>& p) override {
    calls.push_back("person:" + p->personId());
  }
  void chooseContentViewPersons(JXChooseContentViewController& c, const Persons& persons) override {
    auto nav = c.navigationController();
    calls.push_back("persons:" + std::to_string(persons.size()) +
                    (nav && nav->presentingViewController() ? ":shown" : ":closed"));
  }
  void cancelChoosePerson() override { calls.push_back("cancel"); }
  void popViewController() override { calls.push_back("pop"); }
};

class ChooserFlowTest : public ContactScreensTest {
 protected:
  void SetUp() override {
    ContactScreensTest::SetUp();
    storeGroups();
    // The conversations' participants were stored bare; the full records again.
    loadPersons(data_["persons"]);
    show(ViewController::init());
    Application::sharedApplication().setInstalledApplicationSchemes({"ovrnotes"});
    platform::testing::clearIntents();
  }
  void TearDown() override {
    for (const auto& alert : AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndexAnimated(0, false);
    if (callback_) callback_->stop();
    ContactScreensTest::TearDown();
  }
  std::shared_ptr<Chooser> presented() {
    auto nav = std::dynamic_pointer_cast<NavigationController>(tabs_->presentedViewController());
    return nav ? std::dynamic_pointer_cast<Chooser>(nav->topViewController()) : nullptr;
  }
  std::shared_ptr<Chooser> share(const Value& payload, int type = 2) {
    EXPECT_TRUE(type == 2 ? JXShareManager::shareWithDictionary(payload)
                          : JXShareManager::shareWithDictionaryAndChooseContentType(payload, type));
    EXPECT_TRUE(runUntil([&] { return presented() && presented()->isViewLoaded() && !tabs_->isTransitioning(); }));
    View::runLayoutPass();
    return presented();
  }
  std::shared_ptr<PersonSimpleDataModel> person(const std::string& id) {
    for (const auto& p : dao()->queryAllContactPersonsContainPublic(false))
      if (p->personId() == id) return p;
    ADD_FAILURE() << "no person " << id;
    return PersonSimpleDataModel::init();
  }
  void choose(Chooser& c, std::initializer_list<const char*> ids) {
    for (const char* id : ids) c.selectPersonsView()->addPerson(person(id));
    c.selectPersonsView()->confirmButtonPressed();
  }
  // The dialog or notice the overlay shows now.
  template <class T>
  std::shared_ptr<T> overlayView(Chooser& c) {
    return c.progressHud() ? std::dynamic_pointer_cast<T>(c.progressHud()->customView()) : nullptr;
  }
  std::string overlayText(Chooser& c) { return c.progressHud() ? c.progressHud()->labelText() : ""; }
  std::vector<Value> sent() {
    std::vector<Value> messages;
    for (Value body : bodiesAt("/rxLite/convers/send.action")) {
      if (body["param"].is_string()) body["param"] = platform::json::parse(body["param"].get<std::string>()).value_or(Value());
      messages.push_back(body);
    }
    return messages;
  }
  size_t openedWayBack() {
    size_t n = 0;
    for (const auto& i : platform::testing::intents())
      if (i.kind == "openURL" && i.url == "ovrnotes://") ++n;
    return n;
  }
  // The sharing application's server; its origin allowed when asked.
  void startCallbackServer(FakeServer::Response answer, bool allowed) {
    callback_ = std::make_unique<FakeServer>();
    callback_->on("POST", "/share/callback", [answer](const FakeServer::Request&) { return answer; });
    ASSERT_TRUE(callback_->start());
    if (allowed) {
      writeResource("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>QZWebBridgeAllowedOrigins</key><string>" + callback_->baseURL() +
                                  "</string></dict></plist>");
      platform::Bundle::resetForTesting();
    }
  }
  Value appPayload() const {
    return {{"shareType", 4}, {"appId", "notes"}, {"appName", "便签"}, {"title", "审批单"}, {"content", "请审批"},
            {"cellContent", "卡片摘要"}, {"webpageUrl", "http://apps.example.cn/a?x=1"}, {"lightAppId", "la-7"},
            {"callbackUrl", callback_ ? callback_->baseURL() + "/share/callback" : ""}};
  }
  std::shared_ptr<Chooser> present(const std::shared_ptr<Chooser>& c) {
    tabs_->presentViewControllerAnimatedCompletion(NavigationController::initWithRootViewController(c), false, nullptr);
    EXPECT_TRUE(runUntil([&] { return c->isViewLoaded() && !tabs_->isTransitioning(); }));
    View::runLayoutPass();
    return c;
  }
  std::unique_ptr<FakeServer> callback_;
};

TEST_F(ChooserFlowTest, APictureIsDecodedAndScrambledOffTheMainLoop) {
  // A large picture: its Base64 text is what a page or an application hands over.
  auto image = Image::imageWithColorSize(Color::greenColor(), {1600, 1200}, 1);
  auto jpeg = JPEGRepresentation(image, 0.9);
  ASSERT_TRUE(jpeg);
  auto c = share({{"shareType", 2}, {"appId", "notes"}, {"appName", "相册"}, {"imageData", jpeg->base64()}});
  module_entry::MainLoopWatch watch;
  choose(*c, {"p06"});
  auto dialog = overlayView<JXShareStartView>(*c);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(runUntil([&] { return dialog->shareImageView()->image() != nullptr; }, 10));
  dialog->sendButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return overlayView<JXShareFinishView>(*c) != nullptr; }, 10));
  EXPECT_TRUE(watch.longestTurnWithin(20));
  auto uploads = im_->server().requestsTo("/rxLite/convers/sendFile.action");
  if (uploads.empty()) uploads = im_->server().requestsTo("//rxLite/convers/sendFile.action");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].formValue("msgType"), "4");
  EXPECT_EQ(uploads[0].formValue("fileExt"), "jpg");
  EXPECT_EQ(uploads[0].formValue("msgLen"), std::to_string(jpeg->length()));
  const std::string& sentBytes = uploads[0].files.at("upload").content;
  auto scrambled = ContactUtils::scrambleData(*jpeg);
  EXPECT_EQ(sentBytes, std::string(reinterpret_cast<const char*>(scrambled.bytes()), scrambled.length()));
}

TEST_F(ChooserFlowTest, AddingMembersReportsOnceClosedAndThePickerCancelReportsFirst) {
  auto picked = std::make_shared<Picked>();
  auto add = Chooser::initWithType(Chooser::kAddMembers);
  add->setDelegate(picked);
  present(add);
  choose(*add, {"p05", "p07"});
  ASSERT_TRUE(runUntil([&] { return !picked->calls.empty(); }));
  EXPECT_EQ(picked->calls, (std::vector<std::string>{"persons:2:closed"}));
  EXPECT_FALSE(tabs_->presentedViewController());

  auto bridge = Chooser::initWithTypeIsMult(Chooser::kBridge, true);
  bridge->setDelegate(picked);
  present(bridge);
  bridge->cancel();
  EXPECT_EQ(picked->calls.back(), "cancel");
  ASSERT_TRUE(runUntil([&] { return !tabs_->presentedViewController(); }));
  EXPECT_TRUE(bridge->selectPersonsView()->superview() == nullptr);
}

TEST_F(ChooserFlowTest, ANewChatHandsOverTheConversationOrThePerson) {
  auto picked = std::make_shared<Picked>();
  auto c = Chooser::initWithTypeIsMult(Chooser::kNewChat, true);
  c->setDelegate(picked);
  present(c);
  // p06 has a one-to-one conversation: no server call.
  choose(*c, {"p06"});
  ASSERT_TRUE(runUntil([&] { return !picked->calls.empty(); }));
  EXPECT_EQ(picked->calls[0].rfind("group:", 0), 0u);
  EXPECT_TRUE(bodiesAt("/rxLite/convers/createGroup.action").empty());
  auto again = Chooser::initWithTypeIsMult(Chooser::kNewChat, true);
  again->setDelegate(picked);
  present(again);
  auto stranger = PersonSimpleDataModel::init();
  stranger->setPersonId("p98");
  again->selectPersonsView()->addPerson(stranger);
  again->selectPersonsView()->confirmButtonPressed();
  ASSERT_TRUE(runUntil([&] { return picked->calls.size() == 2; }));
  EXPECT_EQ(picked->calls[1], "person:p98");
}

TEST_F(ChooserFlowTest, TheShortcutsOpenTheDepartmentAndTheExistingConversations) {
  PUXConfig::sharedConfig()->user()->setOrgId("o22");
  auto c = present(Chooser::initWithTypeIsMult(Chooser::kBridge, true));
  auto nav = c->navigationController();
  c->tableViewDidSelectRowAtIndexPath(*c->tableView(), {0, 0});
  ASSERT_TRUE(runUntil([&] { return !nav->isTransitioning(); }));
  auto org = std::dynamic_pointer_cast<QZChooseOrganizationViewController>(nav->topViewController());
  ASSERT_TRUE(org);
  EXPECT_TRUE(org->isMult);
  EXPECT_FALSE(org->blockCurrentUser);
  nav->popViewControllerAnimated(false);
  c->tableViewDidSelectRowAtIndexPath(*c->tableView(), {0, 1});
  ASSERT_TRUE(runUntil([&] { return !nav->isTransitioning(); }));
  auto list = std::dynamic_pointer_cast<JXGroupTimelineViewController>(nav->topViewController());
  ASSERT_TRUE(list);
  EXPECT_TRUE(c->selectPersonsView()->isHidden());
  // A conversation picked for the person picker: its members, into the same strip.
  std::shared_ptr<GroupDataModel> team;
  for (const auto& g : list->groups())
    if (g->groupName() == "移动开发部") team = g;
  ASSERT_TRUE(team);
  c->groupTimelineGroup(*list, team);
  ASSERT_TRUE(runUntil([&] { return !nav->isTransitioning(); }));
  auto members = std::dynamic_pointer_cast<QZChooseContentCollectionViewController>(nav->topViewController());
  ASSERT_TRUE(members);
  EXPECT_EQ(members->title(), "移动开发部");
  EXPECT_EQ(members->selectedPersonsView(), c->selectPersonsView());
  EXPECT_TRUE(members->needAnalyticsEvent());
  EXPECT_EQ(members->collectionDatas().size(), team->participant().size());
}

TEST_F(ChooserFlowTest, AConversationPickedForAShareGoesToTheDialog) {
  auto c = share({{"shareType", 1}, {"text", "a"}});
  auto list = JXGroupTimelineViewController::init();
  auto group = GroupDataModel::init();
  group->setGroupId("g07");
  c->groupTimelineGroup(*list, group);
  auto dialog = overlayView<JXShareStartView>(*c);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->group(), group);
  EXPECT_FALSE(dialog->person());
}

TEST_F(ChooserFlowTest, AParticipantLookUpThatFailsLeavesTheStripEmpty) {
  const Value answers[] = {
      {{"success", false}, {"error", "x"}, {"errorCode", 1}, {"data", nullptr}},
      {{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", "p03"}},
      {{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", {{"id", 3}, {"name", Value::array()}}}},
      {{"success", "true"}, {"data", {{"id", "p03"}}}},
  };
  for (const Value& answer : answers) {
    answerWith("/rxLite/personInfo.action", FakeServer::json(answer));
    auto c = share({{"shareType", 1}, {"text", "a"}, {"participantIds", "p03"}});
    ASSERT_TRUE(runUntil([&] { return !bodiesAt("/rxLite/personInfo.action").empty(); }));
    platform::testing::runFor(0.3);
    EXPECT_TRUE(c->selectPersonsView()->persons().empty()) << answer.dump();
    c->cancel();
    ASSERT_TRUE(runUntil([&] { return !tabs_->presentedViewController(); }));
    im_->server().clearRequests();
  }
  answerWith("/rxLite/personInfo.action", FakeServer::text("{\"success\":true,\"da", 200, "application/json"));
  auto cut = share({{"shareType", 1}, {"text", "a"}, {"participantIds", "p03"}});
  platform::testing::runFor(0.5);
  EXPECT_TRUE(cut->selectPersonsView()->persons().empty());
}

TEST_F(ChooserFlowTest, TheListsShowShortcutsFavouritesAndEveryoneByInitial) {
  auto c = share({{"shareType", 1}, {"text", "你好"}});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->title(), "选择联系人");
  EXPECT_EQ(c->topSectionNames(), (std::vector<std::string>{"已有会话"}));
  EXPECT_EQ(c->showType(), 1);
  std::vector<std::string> sections;
  for (const auto& s : c->dataArray()) sections.push_back(s->sectionName());
  ASSERT_FALSE(sections.empty());
  EXPECT_TRUE(std::is_sorted(sections.begin() + (sections.front() == "★ 收藏联系人" ? 1 : 0), sections.end()));
  EXPECT_GE(sections.size(), 10u);
  EXPECT_EQ(std::count(sections.begin(), sections.end(), "#"), 0);
  EXPECT_EQ(c->indexsArray().front(), "{search}");
  for (const auto& s : c->dataArray())
    for (const auto& p : s->contactArray()) EXPECT_NE(p->personId(), "p01");
  platform::testing::runFor(0.3);
  platform::testing::saveSnapshot(window_, "chooser");
  PUXConfig::sharedConfig()->user()->setOrgId("o22");
  EXPECT_EQ(c->topSectionNames(), (std::vector<std::string>{"我的部门", "已有会话"}));
}

// Searching in the share chooser: a tapped hit's radio fills at once (and
// empties again on a second tap), as the list's rows do.
TEST_F(ChooserFlowTest, APickedSearchHitShowsItsMark) {
  auto c = share({{"shareType", 1}, {"text", "你好"}});
  ASSERT_TRUE(c);
  auto& bar = *c->qzSearchBar();
  bar.setText("zhang");
  c->searchBarTextDidBeginEditing(bar);
  c->searchBarSearchButtonClicked(bar);
  ASSERT_TRUE(runUntil([&] { return !c->displayContacts().empty(); }, 10));
  ASSERT_EQ(c->state(), Chooser::kSearching);
  c->tableView()->reloadData();
  View::runLayoutPass();
  auto hit = [&] {
    return std::dynamic_pointer_cast<JXSearchMultipleChoiceCell>(c->tableView()->cellForRowAtIndexPath({0, 0}));
  };
  ASSERT_TRUE(hit());
  EXPECT_FALSE(hit()->checked());
  c->tableViewDidSelectRowAtIndexPath(*c->tableView(), {0, 0});
  ASSERT_EQ(c->selectPersonsView()->persons().size(), 1u);
  EXPECT_TRUE(hit()->checked());
  c->tableViewDidSelectRowAtIndexPath(*c->tableView(), {0, 0});
  EXPECT_TRUE(c->selectPersonsView()->persons().empty());
  EXPECT_FALSE(hit()->checked());
}

TEST_F(ChooserFlowTest, SingleChoiceAndTheBridgePicker) {
  auto picked = std::make_shared<Picked>();
  auto c = Chooser::initWithTypeIsMult(Chooser::kBridge, false);
  c->setDelegate(picked);
  tabs_->presentViewControllerAnimatedCompletion(NavigationController::initWithRootViewController(c), false, nullptr);
  ASSERT_TRUE(runUntil([&] { return c->isViewLoaded() && !tabs_->isTransitioning(); }));
  View::runLayoutPass();
  auto& table = *c->tableView();
  // The first person row of the first person section, then another.
  c->tableViewDidSelectRowAtIndexPath(table, {1, 0});
  c->tableViewDidSelectRowAtIndexPath(table, {1, 1});
  EXPECT_EQ(c->selectPersonsView()->persons().size(), 1u);
  c->tableViewDidSelectRowAtIndexPath(table, {1, 0});
  EXPECT_TRUE(c->selectPersonsView()->persons().empty());
  c->tableViewDidSelectRowAtIndexPath(table, {1, 1});
  c->selectPersonsView()->confirmButtonPressed();
  ASSERT_TRUE(runUntil([&] { return !tabs_->presentedViewController(); }));
  EXPECT_EQ(picked->calls, (std::vector<std::string>{"persons:1:shown"}));
}

TEST_F(ChooserFlowTest, AGroupApplicationShareNeedsTwoPersonsAndTheParticipantIsLookedUp) {
  auto payload = appPayload();
  payload["sharedObject"] = "group";
  payload["participantIds"] = "p03||p04";
  payload["system"] = "oa";
  auto c = share(payload);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->selectPersonsView()->minCount(), 2);
  // The look-up of the first id adds him, once parsed and stored off the main thread.
  ASSERT_TRUE(runUntil([&] { return c->selectPersonsView()->persons().size() == 1; }));
  EXPECT_EQ(c->selectPersonsView()->persons()[0]->personId(), "p03");
  auto asked = bodiesAt("/rxLite/personInfo.action");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["id"], "p03");
  platform::testing::runFor(0.4);
  EXPECT_FALSE(c->selectPersonsView()->confirmButton()->isEnabled());
  c->selectPersonsView()->addPerson(person("p05"));
  EXPECT_TRUE(runUntil([&] { return c->selectPersonsView()->confirmButton()->isEnabled(); }));
}

TEST_F(ChooserFlowTest, ATextToOnePersonWithALeaveMessageThenTheWayBack) {
  auto c = share({{"shareType", 1}, {"appId", "notes"}, {"appName", "便签"}, {"text", "下午三点开会"}});
  choose(*c, {"p06"});
  auto dialog = overlayView<JXShareStartView>(*c);
  ASSERT_TRUE(dialog);
  // p06 has a one-to-one conversation.
  ASSERT_TRUE(dialog->group());
  EXPECT_EQ(dialog->person()->personId(), "p06");
  EXPECT_EQ(platform::ui::NoticeWindow::hostOfNotice(*c->progressHud())->window(), window_);
  platform::testing::runFor(0.5);
  platform::testing::saveSnapshot(window_, "share-dialog");
  dialog->shareTextField()->setText("记得带电脑");
  dialog->sendButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  EXPECT_EQ(overlayText(*c), "发送中...");
  ASSERT_TRUE(runUntil([&] { return overlayView<JXShareFinishView>(*c) != nullptr; }, 10));
  auto messages = sent();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["msgType"], "2");
  EXPECT_EQ(messages[0]["content"], "下午三点开会");
  EXPECT_EQ(messages[0]["msgLen"], "6");
  EXPECT_EQ(messages[0]["param"], (Value{{"appId", "notes"}}));
  EXPECT_EQ(messages[1]["content"], "记得带电脑");
  EXPECT_EQ(messages[0]["groupId"], dialog->group()->groupId());
  auto done = overlayView<JXShareFinishView>(*c);
  platform::testing::runFor(0.5);
  platform::testing::saveSnapshot(window_, "share-done");
  done->backButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return !tabs_->presentedViewController() && openedWayBack() == 1; }));
}

TEST_F(ChooserFlowTest, NewsToThreePersonsMakesAGroupNamedAfterTheTheme) {
  auto c = share({{"shareType", 3}, {"appId", "news"}, {"theme", "新闻讨论"}, {"title", "公司新闻"}, {"content", "年会"},
                  {"webpageUrl", "http://n/1"}});
  choose(*c, {"p05", "p07", "p08"});
  auto dialog = overlayView<JXShareStartView>(*c);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->group());
  dialog->sendButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return overlayView<JXShareFinishView>(*c) != nullptr; }, 10));
  auto created = bodiesAt("/rxLite/convers/createGroup.action");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0]["groupName"], "新闻讨论");
  auto messages = sent();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["msgType"], "7");
  EXPECT_EQ(messages[0]["content"], "公司新闻");
  EXPECT_EQ(messages[0]["param"], (Value{{"title", "公司新闻"}, {"content", "年会"}, {"thumbData", ""},
                                         {"webpageUrl", "http://n/1"}, {"appId", "news"}}));
  EXPECT_EQ(overlayView<JXShareFinishView>(*c)->group()->groupName(), "新闻讨论");
  // "留在iBrenx" only closes.
  overlayView<JXShareFinishView>(*c)->stayButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return !tabs_->presentedViewController(); }));
  platform::testing::runFor(0.1);
  EXPECT_EQ(openedWayBack(), 0u);
}

TEST_F(ChooserFlowTest, AnApplicationCardAsksItsAllowedServerFirst) {
  startCallbackServer(FakeServer::json({{"success", true}, {"data", "&ticket=42"}}), true);
  std::vector<std::string> heard;
  platform::NotificationCenter::defaultCenter().addObserver(this, "shareGroupMessage", {}, [&](const platform::Notification& n) {
    heard.push_back(n.object.as<GroupDataModel>() ? n.object.as<GroupDataModel>()->groupId() : "");
  });
  auto c = share(appPayload());
  choose(*c, {"p06"});
  auto dialog = overlayView<JXShareStartView>(*c);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->shareTextField());
  dialog->sendButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return !heard.empty(); }, 10));
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  auto asked = callback_->requestsTo("/share/callback");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].formValue("groupId"), dialog->group()->groupId());
  EXPECT_EQ(asked[0].formValue("eId"), eid_);
  EXPECT_EQ(asked[0].formValue("content"), "请审批");
  EXPECT_EQ(asked[0].header("Authorization").rfind("OAuth ", 0), 0u);
  auto messages = sent();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["param"], (Value{{"title", "审批单"}, {"content", "卡片摘要"}, {"thumbData", ""},
                                         {"webpageUrl", "http://apps.example.cn/a?x=1&ticket=42"},
                                         {"lightAppId", "la-7"}, {"pubAccId", "notes"}, {"appName", "便签"}}));
  EXPECT_EQ(heard, (std::vector<std::string>{dialog->group()->groupId()}));
  EXPECT_FALSE(tabs_->presentedViewController());
}

TEST_F(ChooserFlowTest, ACallbackOfAnOriginNotAllowedOrAWrongAnswerSendsNothing) {
  struct Case {
    const char* name;
    FakeServer::Response answer;
    bool allowed;
  } cases[] = {
      {"not allowed", FakeServer::json({{"success", true}}), false},
      {"success false", FakeServer::json({{"success", false}, {"data", "x"}}), true},
      {"success as a number", FakeServer::json({{"success", 1}}), true},
      {"not an object", FakeServer::json(Value::array({true})), true},
      {"empty body", FakeServer::text("", 200), true},
      {"cut body", FakeServer::text("{\"success\": tr", 200, "application/json"), true},
      {"server error", FakeServer::json({{"success", true}}, 500), true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    startCallbackServer(k.answer, k.allowed);
    auto c = share(appPayload());
    choose(*c, {"p06"});
    overlayView<JXShareStartView>(*c)->sendButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
    ASSERT_TRUE(runUntil([&] { return overlayText(*c) == "发送失败"; }, 10));
    EXPECT_EQ(callback_->requestCount("/share/callback"), k.allowed ? 1u : 0u);
    EXPECT_TRUE(sent().empty());
    // The chooser stays, with the choice kept.
    EXPECT_EQ(presented(), c);
    EXPECT_EQ(c->selectPersonsView()->persons().size(), 1u);
    ASSERT_TRUE(runUntil([&] { return !c->progressHud(); }, 5));
    c->cancel();
    ASSERT_TRUE(runUntil([&] { return !tabs_->presentedViewController(); }));
    callback_->stop();
    platform::Bundle::resetForTesting();
  }
}

TEST_F(ChooserFlowTest, FailedCreationAndSendingShowTheirNotice) {
  answerWith("/rxLite/convers/createGroup.action", FakeServer::json({{"success", false}, {"error", "x"}, {"errorCode", 1}, {"data", nullptr}}));
  auto c = share({{"shareType", 1}, {"text", "a"}});
  choose(*c, {"p05", "p07"});
  overlayView<JXShareStartView>(*c)->sendButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return overlayText(*c) == "创建失败"; }, 10));
  EXPECT_TRUE(sent().empty());
  ASSERT_TRUE(runUntil([&] { return !c->progressHud(); }, 5));
  // Answers of the wrong kind take the same way as a refusal.
  for (const Value& data : {Value("g9"), Value::array({1}), Value{{"groupId", 12}}}) {
    answerWith("/rxLite/convers/createGroup.action", FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}}));
    c->createChatWithPersons({person("p05"), person("p07")});
    ASSERT_TRUE(runUntil([&] { return overlayText(*c) == "创建失败"; }, 10)) << data.dump();
    ASSERT_TRUE(runUntil([&] { return !c->progressHud(); }, 5));
  }
  for (const auto& answer : {FakeServer::json({{"success", false}, {"error", "x"}, {"errorCode", 1}, {"data", nullptr}}),
                             FakeServer::text("{\"success\":", 200, "application/json"), FakeServer::json({{"success", "yes"}})}) {
    answerWith("/rxLite/convers/send.action", answer);
    c->selectPersonsView()->removeAllPersons();
    choose(*c, {"p06"});
    overlayView<JXShareStartView>(*c)->sendButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
    ASSERT_TRUE(runUntil([&] { return overlayText(*c) == "发送失败"; }, 10));
    ASSERT_TRUE(runUntil([&] { return !c->progressHud(); }, 5));
    EXPECT_EQ(presented(), c);
  }
}

TEST_F(ChooserFlowTest, AStatusToSevenPersonsIsConfirmedThenSentIntoANewGroup) {
  std::vector<std::string> heard;
  platform::NotificationCenter::defaultCenter().addObserver(this, "shareStatus", {}, [&](const platform::Notification& n) {
    heard.push_back(n.object.as<GroupDataModel>() ? n.object.as<GroupDataModel>()->groupId() : "");
  });
  auto c = share({{"shareType", 3}, {"appName", "微博"}, {"title", "一条动态"}, {"webpageUrl", "vaporden://status?id=s1"}}, 4);
  choose(*c, {"p02", "p03", "p04", "p05", "p06", "p07", "p08"});
  auto alerts = AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "确定发送给：");
  EXPECT_EQ(alerts[0]->message(), "陈建国、王丽、赵敏、刘洋、张伟(8人)");
  alerts[0]->tapButtonAtIndex(1);
  EXPECT_EQ(overlayText(*c), "正在创建群组...");
  ASSERT_TRUE(runUntil([&] { return !heard.empty(); }, 10));
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  auto messages = sent();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["msgType"], "7");
  EXPECT_EQ(messages[0]["param"], (Value{{"appName", "微博"}, {"title", "一条动态"}, {"webpageUrl", "vaporden://status?id=s1"}}));
  EXPECT_EQ(heard[0], messages[0]["groupId"]);
  EXPECT_FALSE(tabs_->presentedViewController());
}

// The alert counts a conversation's members as its chat's title does: with the user.
TEST_F(ChooserFlowTest, AConversationPickedForAStatusIsNamedAsItsChatIsTitled) {
  auto c = share({{"shareType", 3}, {"title", "一条动态"}}, 4);
  auto list = JXGroupTimelineViewController::init();
  auto group = GroupDataModel::init();
  group->setGroupId("g09");
  group->setGroupName("午饭小分队");
  group->setGroupType(GroupDataModel::kMultiPerson);
  for (const char* id : {"p04", "p05", "p20", "p34"}) {
    auto p = PersonSimpleDataModel::init();
    p->setPersonId(id);
    group->participant().push_back(p);
  }
  c->groupTimelineGroup(*list, group);
  auto alerts = AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), "午饭小分队(5人)");
  EXPECT_EQ(alerts[0]->message(), JXChatViewController::titleForGroup(*group));
  alerts[0]->tapButtonAtIndex(0);
}

TEST_F(ChooserFlowTest, AStatusToOnePersonWithoutAConversationOpensTheServersOne) {
  std::vector<std::string> heard;
  platform::NotificationCenter::defaultCenter().addObserver(this, "shareStatus", {}, [&](const platform::Notification& n) {
    heard.push_back(n.object.as<GroupDataModel>() ? n.object.as<GroupDataModel>()->groupId() : "none");
  });
  std::vector<std::string> titles;
  platform::NotificationCenter::defaultCenter().addObserver(this, "shareStatus", {}, [&](const platform::Notification& n) {
    if (auto g = n.object.as<GroupDataModel>()) titles.push_back(JXChatViewController::titleForGroup(*g));
  });
  auto c = share({{"shareType", 3}, {"title", "一条动态"}, {"thumbURL", "http://t/1.png"}}, 4);
  choose(*c, {"p03"});
  ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
  AlertView::visibleAlerts()[0]->tapButtonAtIndex(1);
  ASSERT_TRUE(runUntil([&] { return !heard.empty(); }, 10));
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  auto messages = sent();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_FALSE(messages[0].contains("groupId") && !messages[0]["groupId"].get<std::string>().empty());
  EXPECT_EQ(messages[0]["toUserId"], "p03");
  EXPECT_EQ(messages[0]["param"], (Value{{"title", "一条动态"}, {"thumbUrl", "http://t/1.png"}}));
  // The conversation handed on: the answer's id, titled after the person.
  EXPECT_FALSE(heard[0].empty());
  EXPECT_NE(heard[0], "none");
  EXPECT_EQ(titles, std::vector<std::string>{"王丽"});
  EXPECT_TRUE(bodiesAt("/rxLite/convers/createGroup.action").empty());
}

// An application card to a person without a conversation: the chat that
// opens is the one the server made for them, as after a status.
TEST_F(ChooserFlowTest, AnApplicationCardToOnePersonWithoutAConversationOpensTheServersOne) {
  std::vector<std::string> heard;
  platform::NotificationCenter::defaultCenter().addObserver(this, "shareGroupMessage", {}, [&](const platform::Notification& n) {
    heard.push_back(n.object.as<GroupDataModel>() ? n.object.as<GroupDataModel>()->groupId() : "none");
  });
  std::vector<std::string> titles;
  platform::NotificationCenter::defaultCenter().addObserver(this, "shareGroupMessage", {}, [&](const platform::Notification& n) {
    if (auto g = n.object.as<GroupDataModel>()) titles.push_back(JXChatViewController::titleForGroup(*g));
  });
  Value payload = appPayload();
  payload.erase("callbackUrl");
  auto c = share(payload);
  choose(*c, {"p03"});
  auto dialog = overlayView<JXShareStartView>(*c);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->group());
  dialog->sendButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return !heard.empty(); }, 10));
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  auto messages = sent();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["toUserId"], "p03");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0].empty());
  EXPECT_NE(heard[0], "none");
  EXPECT_EQ(titles, std::vector<std::string>{"王丽"});
  EXPECT_FALSE(tabs_->presentedViewController());
}

TEST_F(ChooserFlowTest, NoInTheStatusAlertSendsNothingAndAForwardToAPersonIsHandedOn) {
  auto c = share({{"shareType", 3}, {"title", "t"}}, 4);
  choose(*c, {"p02"});
  ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(AlertView::visibleAlerts()[0]->message(), "陈建国");
  AlertView::visibleAlerts()[0]->tapButtonAtIndex(0);
  platform::testing::runFor(0.2);
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(c->group());
  c->cancel();
  ASSERT_TRUE(runUntil([&] { return !tabs_->presentedViewController(); }));

  // A forward to a person without a conversation: the record goes with him.
  std::shared_ptr<JXForwardNotice> notice;
  platform::NotificationCenter::defaultCenter().addObserver(this, "forwardPersonMessage", {}, [&](const platform::Notification& n) {
    notice = n.object.as<JXForwardNotice>();
  });
  auto picked = std::make_shared<Picked>();
  auto forward = Chooser::initWithType(Chooser::kForward);
  auto record = JXForwardDataModel::init();
  record->setForwardType(JXForwardDataModel::kText);
  record->setContentString("转发的话");
  forward->setForwardData(record);
  forward->setDelegate(picked);
  tabs_->presentViewControllerAnimatedCompletion(NavigationController::initWithRootViewController(forward), false, nullptr);
  ASSERT_TRUE(runUntil([&] { return forward->isViewLoaded() && !tabs_->isTransitioning(); }));
  auto stranger = PersonSimpleDataModel::init();
  stranger->setPersonId("p99");
  forward->selectPersonsView()->addPerson(stranger);
  forward->selectPersonsView()->confirmButtonPressed();
  ASSERT_TRUE(runUntil([&] { return notice != nullptr; }));
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(notice->person, stranger);
  EXPECT_EQ(notice->forwardDM, record);
  EXPECT_EQ(picked->calls, (std::vector<std::string>{"pop"}));
}

TEST_F(ChooserFlowTest, CancellingATextShareGoesBackAndAnApplicationDialogOnlyCloses) {
  auto c = share({{"shareType", 1}, {"appId", "notes"}, {"text", "a"}});
  choose(*c, {"p06"});
  overlayView<JXShareStartView>(*c)->cancelButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return !tabs_->presentedViewController() && openedWayBack() == 1; }));

  auto app = share(appPayload());
  choose(*app, {"p06"});
  overlayView<JXShareStartView>(*app)->cancelButton()->sendActionsForControlEvents(kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return !app->progressHud(); }));
  EXPECT_EQ(presented(), app);
  EXPECT_EQ(openedWayBack(), 1u);
  // An id that is no plain name opens nothing.
  app->cancel();
  ASSERT_TRUE(runUntil([&] { return !tabs_->presentedViewController(); }));
  auto odd = share({{"shareType", 2}, {"appId", "notes://x"}, {"imageData", "aGk="}});
  odd->cancel();
  ASSERT_TRUE(runUntil([&] { return !tabs_->presentedViewController(); }));
  platform::testing::runFor(0.1);
  EXPECT_EQ(openedWayBack(), 1u);
  for (const auto& i : platform::testing::intents()) EXPECT_EQ(i.url.find("notes://x"), std::string::npos);
}

}  // namespace

// Closing the application while the chooser is up takes the window and every
// screen in it down at once; the chooser goes with them without reaching back.
TEST_F(ChooserFlowTest, TheWindowGoesDownWithTheChooserPresented) {
  for (int type : {2, 4}) {
    std::weak_ptr<Chooser> chooser = type == 2 ? share(appPayload()) : share({{"shareType", 3}, {"title", "t"}}, 4);
    ASSERT_FALSE(chooser.expired());
    if (type == 2) choose(*chooser.lock(), {"p06"});
    ModuleFrameLinks_testing::setTabBarController(nullptr);
    tabs_.reset();
    nav_.reset();
    window_->setHidden(true);
    window_.reset();
    platform::testing::drainMainQueue();
    EXPECT_TRUE(chooser.expired()) << type;
    show(ViewController::init());
  }
}
