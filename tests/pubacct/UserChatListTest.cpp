/*
 * Tests the list of user chats that belongs to one managed public account. The screen either
 * fetches from the server when it loads or, if the caller has just fetched, reads the store alone.
 * An answer goes through one static function that writes the chats and then the account's update
 * time, which the next request sends back. The tests reach this path through the screen, through
 * the pubNeedUpdate notification and by calling the function directly, and they compare screen,
 * store and requests.
 */
#include "PubAcctFixture.h"

#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/ContactClient.h"
#include "platform/core/Json.h"
#include "platform/db/Database.h"
#include "lorvist_common/net/PubAccountList.h"
#include "module/JXPubAcctUserChatListViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"

using namespace pubacct;

namespace {

constexpr const char* kUserChatListTestUserChatsAction = "/rxLite/convers/public/groupList.action";
const std::string kAccount = "JX-hr";

class UserChatListTest : public PubAcctTest {
 protected:
  void SetUp() override {
    PubAcctTest::SetUp();
    // The empty view takes its size from this picture, so it must exist before a screen is opened.
    writePicture("boss_speech_noList.png", 120, 90);
  }
  static std::shared_ptr<PubAccountDataModel> account() {
    auto a = PubAccountDataModel::init();
    a->setPublicId(kAccount);
    a->setName("人事通知");
    return a;
  }
  static std::shared_ptr<PersonSimpleDataModel> person() {
    return PersonSimpleDataModel::initWithDictionary(accountJson(kAccount, "1", "0", true));
  }
  // Times rise by five minutes per id: u1, u2, u3 get 5, 10 and 15. The last id named is therefore
  // the newest and comes first on screen.
  static Value chats(std::initializer_list<const char*> ids, const std::string& updateTime = "2026-12-03 09:00:00") {
    Value list = Value::array();
    int minute = 0;
    for (const char* id : ids) list.push_back(userChatJson(id, std::string("p-") + id, timeAt(minute += 5)));
    return {{"updateTime", updateTime}, {"list", list}};
  }
  // Writes straight to the store under the account's id, so a test can begin with chats without a
  // request.
  void storeChats(std::initializer_list<const char*> ids) {
    ASSERT_TRUE(dao()->insertUpdatePublicGroupListWithPublicId(GroupListDataModel::initWithDictionary(chats(ids)), kAccount));
  }
  // `fetched` picks the initializer: true stands for a caller that has already fetched, and the
  // screen then sends no request on load. A null `pdm` leaves out the person record that the speak
  // button depends on.
  void open(bool fetched, std::shared_ptr<PersonSimpleDataModel> pdm = person()) {
    list = fetched ? JXPubAcctUserChatListViewController::initWithPubAccount2AndPerson(account(), pdm)
                   : JXPubAcctUserChatListViewController::initWithPubAccountAndPerson(account(), pdm);
    show(list);
  }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& g : list->groups()) out.push_back(g->groupId());
    return out;
  }
  // The background view may not exist yet, which counts as not shown.
  bool emptyViewShown() const { return list->backgroundView() && !list->backgroundView()->isHidden(); }

  std::shared_ptr<JXPubAcctUserChatListViewController> list;
};

TEST_F(UserChatListTest, FetchesOnLoadStoresAndShowsNewestFirst) {
  // This stored time must come back as lastUpdateTime in the request, and be replaced by the
  // answer's time once the chats are stored.
  JXSetting::sharedSetting()->pubAccountsUpdateTimeDict[kAccount] = "2026-12-01 00:00:00";
  answer(kUserChatListTestUserChatsAction, chats({"u1", "u2", "u3"}));
  open(false);
  EXPECT_EQ(list->title(), "人事通知");
  ASSERT_TRUE(runUntil([&] { return list->groups().size() == 3; }));
  EXPECT_EQ(ids(), (std::vector<std::string>{"u3", "u2", "u1"}));
  auto body = bodiesAt(kUserChatListTestUserChatsAction).at(0);
  EXPECT_EQ(body["publicId"], kAccount);
  EXPECT_EQ(body["lastUpdateTime"], "2026-12-01 00:00:00");
  EXPECT_EQ(JXPubAcctUserChatListViewController::storedUpdateTime(kAccount), "2026-12-03 09:00:00");
  EXPECT_FALSE(emptyViewShown());
}

TEST_F(UserChatListTest, AFreshAnswerIsOnlyRead) {
  storeChats({"u1"});
  open(true);
  ASSERT_TRUE(runUntil([&] { return list->groups().size() == 1; }));
  // Leaves time for an unwanted request to reach the server before checking that there was none.
  platform::testing::runFor(0.1);
  EXPECT_TRUE(bodiesAt(kUserChatListTestUserChatsAction).empty());
}

TEST_F(UserChatListTest, AnEmptyUpdateTimeKeepsTheStoredOneAndAnEmptyListChangesNothing) {
  storeChats({"u1"});
  JXSetting::sharedSetting()->pubAccountsUpdateTimeDict[kAccount] = "t0";
  // An empty list with an empty time: neither may overwrite what is held, so "t0" and u1 both
  // survive.
  answer(kUserChatListTestUserChatsAction, chats({}, ""));
  open(false);
  ASSERT_TRUE(runUntil([&] { return !bodiesAt(kUserChatListTestUserChatsAction).empty(); }));
  // The request was seen by the server, but its answer still has to travel back and be handled.
  platform::testing::runFor(0.2);
  EXPECT_EQ(JXPubAcctUserChatListViewController::storedUpdateTime(kAccount), "t0");
  // Nothing written, nothing re-read: the screen keeps what the store holds on appearing.
  EXPECT_EQ(dao()->queryPublicGroupListWithPublicId(kAccount).size(), 1u);
  EXPECT_EQ(ids(), std::vector<std::string>{"u1"});
}

TEST_F(UserChatListTest, AFailureWithATextShowsItInAnAlertAndWithoutOneNothing) {
  refuse(kUserChatListTestUserChatsAction, "没有权限");
  open(false);
  ASSERT_TRUE(runUntil([&] { return !platform::ui::AlertView::visibleAlerts().empty(); }));
  auto alert = platform::ui::AlertView::visibleAlerts().back();
  EXPECT_EQ(alert->title(), "提醒");
  EXPECT_EQ(alert->message(), "没有权限");
  // Closed here, since the second half expects that no alert is visible.
  alert->tapButtonAtIndex(0);

  refuse(kUserChatListTestUserChatsAction, "");
  // Counted before the request: the server may see it before this thread looks.
  size_t before = bodiesAt(kUserChatListTestUserChatsAction).size();
  list->pubGroupList();
  ASSERT_TRUE(runUntil([&] { return bodiesAt(kUserChatListTestUserChatsAction).size() > before; }));
  // Gives the refusal time to be handled; an alert without text would have to appear within it.
  platform::testing::runFor(0.2);
  EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
}

TEST_F(UserChatListTest, TheEmptyViewAppearsOnlyAfterAnEmptyRead) {
  answer(kUserChatListTestUserChatsAction, chats({}));
  open(false);
  // Right after opening, the list is empty because nothing has been read yet, which must not be
  // taken for an empty result.
  EXPECT_FALSE(emptyViewShown());
  ASSERT_TRUE(runUntil([&] { return emptyViewShown(); }));
  auto image = list->backgroundView()->subviews().at(0);
  EXPECT_EQ(image->frame().size, platform::ui::Size(120, 90));
  // With a height of 90 the image spans 92.5 to 182.5, and it is centred across the width.
  EXPECT_EQ(image->center().y, 137.5);
  EXPECT_EQ(image->center().x, list->backgroundView()->bounds().width() / 2);

  storeChats({"u1"});
  // Nothing was posted about the new chat, so the screen is told to read again; the empty view
  // must then be hidden.
  list->reloadTable();
  ASSERT_TRUE(runUntil([&] { return list->groups().size() == 1; }));
  EXPECT_FALSE(emptyViewShown());
}

TEST_F(UserChatListTest, AChangedAccountInPubNeedUpdateFetchesAgain) {
  answer(kUserChatListTestUserChatsAction, chats({"u1"}));
  // Opened as already fetched, so the request count starts at zero and any request seen later
  // comes from a notification.
  open(true);
  platform::testing::runFor(0.1);
  auto changes = [](const std::string& id, bool flag) {
    auto entry = PubAccount::init();
    entry->setPublicId(id);
    entry->setFlag(flag);
    auto l = PubAccountList::init();
    l->setList({entry});
    return l;
  };
  auto& center = platform::NotificationCenter::defaultCenter();
  // Three posts that must be ignored: another account, this account with its flag off, and an
  // object that is not a list at all.
  center.postNotification("pubNeedUpdate", changes("JX-other", true));
  center.postNotification("pubNeedUpdate", changes(kAccount, false));
  center.postNotification("pubNeedUpdate", std::make_shared<std::string>("not a list"));
  platform::testing::runFor(0.2);
  EXPECT_TRUE(bodiesAt(kUserChatListTestUserChatsAction).empty());
  // The same account with the flag on is the one case that leads to a request, and to exactly one.
  center.postNotification("pubNeedUpdate", changes(kAccount, true));
  ASSERT_TRUE(runUntil([&] { return bodiesAt(kUserChatListTestUserChatsAction).size() == 1; }));
}

TEST_F(UserChatListTest, RowsOpenTheManagerChatAndTheButtonTheAccountsOwn) {
  storeChats({"u1", "u2"});
  open(true);
  ASSERT_TRUE(runUntil([&] { return list->groups().size() == 2; }));
  // Row 0 is u2, the later of the two chats. It opens in manager mode and carries the account
  // along.
  platform::ui::testing::tapRowAtIndexPath(*list->tableView(), {0, 0});
  auto chat = top<JXChatViewController>();
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->group()->groupId(), "u2");
  EXPECT_EQ(chat->chatMode(), JXChatViewController::kChatModePublicManager);
  EXPECT_EQ(*chat->pubAccount()->publicId(), kAccount);
  // Takes the manager chat off again, so that the chat found on top later is the one opened by the
  // button's action.
  nav->popViewControllerAnimated(false);

  auto speak = list->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(speak);
  // Calls the method directly instead of tapping the bar button. The result is a normal chat, in
  // contrast to the manager chat behind a row.
  list->chat();
  auto own = top<JXChatViewController>();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->chatMode(), JXChatViewController::kChatModeNormal);
  EXPECT_TRUE(own->hidesBottomBarWhenPushed());
}

TEST_F(UserChatListTest, WithoutTheAccountsRecordThereIsNoSpeakButton) {
  open(true, nullptr);
  EXPECT_FALSE(list->navigationItem()->rightBarButtonItem());
}

// Unlike a deletion on the public timeline, this one sends no delGroup request; the row and the
// stored record go, and the server is not told.
TEST_F(UserChatListTest, DeletingARowDeletesTheUserChatLocallyOnly) {
  storeChats({"u1", "u2"});
  open(true);
  ASSERT_TRUE(runUntil([&] { return list->groups().size() == 2; }));
  platform::ui::testing::swipeToDelete(*list->tableView(), {0, 0});
  list->tableView()->tapDeleteConfirmation();
  EXPECT_EQ(ids(), std::vector<std::string>{"u1"});
  EXPECT_EQ(dao()->queryPublicGroupListWithPublicId(kAccount).size(), 1u);
  platform::testing::runFor(0.1);
  EXPECT_TRUE(bodiesAt("/rxLite/convers/delGroup.action").empty());
}

TEST_F(UserChatListTest, AnswersOfTheWrongShapeStoreNothing) {
  struct Row {
    const char* answer;
    bool succeeded;
    bool stored;
    const char* time;  // the stored update time afterwards ("" for none)
  };
  // The rows run in order and share one store, so "t1" from the first must outlast the rest. A
  // data object with an unusable time or list still succeeds but stores nothing. Data that is an
  // array, a string or null fails, and so does an answer marked as unsuccessful, even with a
  // well-formed list.
  const std::vector<Row> rows = {
      {R"({"success": true, "data": {"updateTime": "t1", "list": [{"groupId": "u1", "groupType": 3}]}})", true, true, "t1"},
      {R"({"success": true, "data": {"updateTime": 5, "list": "u1"}})", true, false, "t1"},
      {R"({"success": true, "data": {"list": [3, null]}})", true, false, "t1"},
      {R"({"success": true, "data": [{"groupId": "u2"}]})", false, false, "t1"},
      {R"({"success": true, "data": "list"})", false, false, "t1"},
      {R"({"success": true, "data": null})", false, false, "t1"},
      {R"({"success": false, "data": {"updateTime": "t2", "list": [{"groupId": "u3"}]}})", false, false, "t1"},
  };
  // Has no target because nothing is sent with it; the function under test looks at its error
  // flag, which stays off until the last check.
  auto client = ContactClient::initWithTargetAction(nullptr, {});
  for (const auto& row : rows) {
    PUXConnectResult result;
    result.envelope = PUXResultDataModel::initWithDictionary(*platform::json::parse(row.answer));
    auto outcome = JXPubAcctUserChatListViewController::storePublicGroupListAnswer(kAccount, client, result);
    EXPECT_EQ(outcome.succeeded, row.succeeded) << row.answer;
    EXPECT_EQ(outcome.stored, row.stored) << row.answer;
    EXPECT_EQ(JXPubAcctUserChatListViewController::storedUpdateTime(kAccount).value_or(""), row.time) << row.answer;
  }
  // Just u1 is there, so neither u2 nor u3 slipped in from the failed answers.
  EXPECT_EQ(dao()->queryPublicGroupListWithPublicId(kAccount).size(), 1u);
  // A list the store refuses (a full disk) keeps the account's time where it
  // was, so that the next answer brings it again.
  auto queryOnly = [&](bool on) {
    // query_only makes SQLite refuse writes on this connection while reads go on. It is set
    // through the store's own queue so that it applies to the connection the store writes with.
    ASSERT_TRUE(dao()->databaseQueue()->inDatabase([&](platform::db::Database& db) {
      ASSERT_TRUE(db.executeUpdate(std::string("PRAGMA query_only = ") + (on ? "ON" : "OFF")));
    }));
  };
  {
    queryOnly(true);
    PUXConnectResult refused;
    refused.envelope = PUXResultDataModel::initWithDictionary(
        *platform::json::parse(R"({"success": true, "data": {"updateTime": "t4", "list": [{"groupId": "u4"}]}})"));
    auto outcome = JXPubAcctUserChatListViewController::storePublicGroupListAnswer(kAccount, client, refused);
    // Switched back before the checks, so the store is writable again whatever they find.
    queryOnly(false);
    EXPECT_TRUE(outcome.succeeded);
    // The answer itself was good, so it succeeds, but the write was refused. Taking over "t4" here
    // would make the server leave out u4 next time.
    EXPECT_FALSE(outcome.stored);
    EXPECT_EQ(JXPubAcctUserChatListViewController::storedUpdateTime(kAccount).value_or(""), "t1");
  }
  // A client that failed stores nothing whatever the result says.
  client->setHasError(true);
  PUXConnectResult result;
  // The first row's answer, which was accepted earlier, so the client's error flag alone accounts
  // for the failure.
  result.envelope = PUXResultDataModel::initWithDictionary(*platform::json::parse(rows[0].answer));
  EXPECT_FALSE(JXPubAcctUserChatListViewController::storePublicGroupListAnswer(kAccount, client, result).succeeded);
}

}  // namespace
