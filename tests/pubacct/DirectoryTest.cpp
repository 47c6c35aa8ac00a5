/*
 * Drives the public-account directory against a fake server and checks what it shows, stores and
 * opens. A fetch fills the store, from which the screen takes its subscribed and available lists
 * and lays out one of them as tiles. The "senddata" default holds the date of the last successful
 * fetch and decides whether an opening asks the server or only reads the store. A tap then leads
 * to a chat, a manager's list of user chats or a detail screen. The closing tests feed JSON
 * straight to the static readers, with no server or screen.
 */
#include "PubAcctFixture.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "lorvist_common/net/PersonDataModel.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "module/AppView.h"
#include "module/JXPubAcctUserChatListViewController.h"
#include "module/JXPublicListViewController.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>

using namespace pubacct;

namespace {

constexpr const char* kListAction = "/rxLite/convers/pubacct/publicAccountList.action";
constexpr const char* kUserChatsAction = "/rxLite/convers/public/groupList.action";

class DirectoryTest : public PubAcctTest {
 protected:
  void SetUp() override {
    // The base class starts a server with no public accounts, so startServer is called again below
    // once the data set holds these four.
    PubAcctTest::SetUp();
    writePicture("app_default_icon.png", 50, 50);
    Value data = FakeImServer::defaultDataSet();
    // One account for each case: JX-news is subscribed, JX-hr is subscribed and managed, JX-it is
    // available, and JX-fixed has both flags "0" and so belongs to neither list.
    data["publicAccounts"] = Value::array({accountJson("JX-news", "1", "1", false, "http://127.0.0.1/新闻 头像.png"),
                                           accountJson("JX-hr", "1", "0", true), accountJson("JX-it", "0", "1"),
                                           accountJson("JX-fixed", "0", "0")});
    startServer(data);
  }
  void open() {
    // A new controller each time, so what a second opening shows cannot come from the first one's
    // members.
    directory = JXPublicListViewController::init();
    show(directory);
  }
  void waitForFetch() {
    // The end of a fetch is seen by the progress box going away, so call this only after something
    // has put the box up; otherwise it returns at once. A timeout here marks the test as failed
    // but returns only from this helper, not from the test.
    ASSERT_TRUE(runUntil([&] { return !directory->hud().shownText(); }));
  }
  static std::vector<std::string> idsOf(const JXPublicListViewController::Persons& persons) {
    std::vector<std::string> ids;
    for (const auto& p : persons) ids.push_back(p->personId());
    return ids;
  }
  std::vector<std::string> tileIds() const {
    std::vector<std::string> ids;
    // Reads the ids from the tiles themselves, so a test can tell what is laid out apart from what
    // the two lists hold.
    for (const auto& t : directory->tiles()) ids.push_back(t->viewDM()->personId());
    return ids;
  }

  std::shared_ptr<JXPublicListViewController> directory;
};

TEST_F(DirectoryTest, TheFirstOpeningFetchesStoresAndSplitsTheAccounts) {
  open();
  EXPECT_EQ(directory->title(), "企业公共号");
  EXPECT_EQ(directory->hud().shownText(), "请稍候");
  waitForFetch();
  // JX-fixed is in neither list, yet the store below counts four accounts: the split affects the
  // display, not what is saved.
  EXPECT_EQ(idsOf(directory->attentionArr()), (std::vector<std::string>{"JX-news", "JX-hr"}));
  EXPECT_EQ(idsOf(directory->publiclist()), std::vector<std::string>{"JX-it"});
  EXPECT_TRUE(directory->showsSubscribed());
  EXPECT_EQ(tileIds(), (std::vector<std::string>{"JX-news", "JX-hr"}));
  EXPECT_TRUE(directory->leftButton()->isSelected());
  // The button of the list on show takes no touches, and pressing the other one swaps both states.
  EXPECT_FALSE(directory->leftButton()->isUserInteractionEnabled());
  EXPECT_TRUE(directory->rightButton()->isUserInteractionEnabled());
  EXPECT_EQ(dao()->queryAllPublicPersonSimple().size(), 4u);
  // The photo URL is percent-encoded as UTF-8 before it is stored: the Chinese characters become
  // three bytes each and the space becomes %20.
  EXPECT_EQ(dao()->queryPublicPersonSimple("JX-news")->photoUrl(),
            "http://127.0.0.1/%E6%96%B0%E9%97%BB%20%E5%A4%B4%E5%83%8F.png");
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults()->objectForKey("senddata"));

  directory->rightButtonPressed();
  EXPECT_EQ(tileIds(), std::vector<std::string>{"JX-it"});
  EXPECT_TRUE(directory->rightButton()->isSelected());
  EXPECT_FALSE(directory->rightButton()->isUserInteractionEnabled());
  EXPECT_FALSE(directory->leftButton()->isSelected());
}

TEST_F(DirectoryTest, ASecondOpeningTheSameDayReadsTheStoreWithoutAProgressBox) {
  open();
  waitForFetch();
  open();
  EXPECT_FALSE(directory->hud().shownText());
  EXPECT_EQ(idsOf(directory->attentionArr()), (std::vector<std::string>{"JX-news", "JX-hr"}));
  // Gives a request sent by mistake time to reach the server; without this turn of the run loop
  // the count of one would prove little.
  platform::testing::runFor(0.1);
  EXPECT_EQ(bodiesAt(kListAction).size(), 1u);
  // A day later it fetches again.
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(
      platform::valueFromDate(platform::Date(platform::Date::now().timeIntervalSince1970() - 86401)), "senddata");
  // The saved date is now 86401 seconds old, one more than the 86400 of a day, so this opening
  // goes to the server and the count rises to two.
  open();
  waitForFetch();
  EXPECT_EQ(bodiesAt(kListAction).size(), 2u);
}

TEST_F(DirectoryTest, AFailedFetchShowsTheStoredList) {
  // Stored before the opening, because with the action refused the store is the only source of
  // accounts.
  storeAccount("JX-stored", false, "1", "1");
  refuse(kListAction);
  open();
  waitForFetch();
  EXPECT_EQ(idsOf(directory->attentionArr()), std::vector<std::string>{"JX-stored"});
  // A failed fetch leaves no date behind, unlike the successful one in the first test.
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults()->objectForKey("senddata"));
}

TEST_F(DirectoryTest, RefreshFetchesAgainAndReplacesTheStoredList) {
  open();
  waitForFetch();
  // Added behind the server's back after the first fetch. Merging the new answer into the store
  // would leave it there, so its absence at the end shows that the list is replaced.
  storeAccount("JX-gone", false);
  // Fetches although the date of the first fetch is still from today.
  directory->reload();
  EXPECT_EQ(directory->hud().shownText(), "请稍候");
  waitForFetch();
  EXPECT_EQ(bodiesAt(kListAction).size(), 2u);
  EXPECT_FALSE(dao()->queryPublicPersonSimple("JX-gone"));
}

TEST_F(DirectoryTest, UnsubscribedPublicConversationsAreHiddenButNotTheSystemAccounts) {
  // The server's list names neither JX-old nor the two system accounts. Both JX-old conversations,
  // of types 3 and 8, must therefore disappear, while g-10000 and g-sys stay although their
  // accounts are not listed either.
  storeGroups(Value::array({publicGroupJson("g-news", "JX-news", timeAt(1)), publicGroupJson("g-old", "JX-old", timeAt(2)),
                            publicGroupJson("g-10000", "JX-10000", timeAt(3)),
                            publicGroupJson("g-sys", "JX-0060b6fb-b5e9-4764-a36d-e3be66276586", timeAt(4)),
                            publicGroupJson("g-todo", "JX-old", timeAt(5), false, 8),
                            // A colleague's conversation of another kind above 2 is no public account's.
                            publicGroupJson("g-com", "p02", timeAt(6), false, 10)}));
  open();
  waitForFetch();
  std::vector<std::string> shown;
  for (const auto& g : dao()->queryPrivateGroupList()) shown.push_back(g->groupId());
  // Sorted because only the set of visible conversations is checked here, not their order.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"g-10000", "g-com", "g-news", "g-sys"}));
  EXPECT_TRUE(JXPublicListViewController::isDeletablePublicId("JX-old"));
  EXPECT_FALSE(JXPublicListViewController::isDeletablePublicId("JX-10000"));
  EXPECT_FALSE(JXPublicListViewController::isDeletablePublicId("JX-0060b6fb-b5e9-4764-a36d-e3be66276586"));
}

TEST_F(DirectoryTest, TilesRunFourARowAndTheContentIsAtLeastTheScreen) {
  open();
  waitForFetch();
  auto accounts = [](int n) {
    JXPublicListViewController::Persons persons;
    for (int i = 0; i < n; ++i)
      persons.push_back(PersonSimpleDataModel::initWithDictionary(accountJson("JX-" + std::to_string(i), "1", "1")));
    return persons;
  };
  // Hands the accounts over directly, without server or store. The opening had laid out two tiles,
  // so a count of five also shows that the old ones are removed first.
  directory->loadAppView(accounts(5));
  auto tiles = directory->tiles();
  ASSERT_EQ(tiles.size(), 5u);
  // Column c and row r give x = 4 + 78c and y = 64 + 100r: the fifth tile, index 4, is column 0 of
  // row 1, at (4, 164).
  const std::vector<platform::ui::Point> origins = {{4, 64}, {82, 64}, {160, 64}, {238, 64}, {4, 164}};
  for (size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(tiles[i]->frame().origin, origins[i]) << i;
    EXPECT_EQ(tiles[i]->frame().size, platform::ui::Size(78, 100)) << i;
  }
  // Two rows end at 264, so the minimum height of 504 applies. Thirteen accounts need four rows,
  // and the content grows to 555.
  EXPECT_EQ(directory->appBgScrollView()->contentSize(), platform::ui::Size(300, 504));
  directory->loadAppView(accounts(13));
  EXPECT_EQ(directory->appBgScrollView()->contentSize(), platform::ui::Size(300, 555));
  // The segment header stays at the top.
  EXPECT_EQ(directory->buttonBackGroundView()->superview(), directory->appBgScrollView());
}

TEST_F(DirectoryTest, ATileWithoutAPictureShowsTheDefaultIcon) {
  // The account is made without a photo URL, which leads to the default icon that SetUp wrote.
  auto tile = AppView::initWithpersonDataModelFrame(
      PersonSimpleDataModel::initWithDictionary(accountJson("JX-a", "1", "1")), {0, 0, 78, 100});
  ASSERT_TRUE(tile->imageView()->image());
  EXPECT_EQ(tile->imageView()->image(), JXImageUtil::imageNamed("app_default_icon.png"));
  // The picture is centred across the tile: (78 - 50) / 2 = 14. It ends at 60, so the label, which
  // starts at 55, overlaps its frame by five points.
  EXPECT_EQ(tile->imageView()->frame(), platform::ui::Rect(14, 10, 50, 50));
  EXPECT_EQ(tile->appNameLabel()->text(), "号 JX-a");
  EXPECT_EQ(tile->appNameLabel()->frame(), platform::ui::Rect(0, 55, 78, 40));
}

TEST_F(DirectoryTest, TappingASubscribedAccountOpensItsChatOrForAManagerItsUserChats) {
  answer(kUserChatsAction, {{"updateTime", "t9"}, {"list", Value::array({userChatJson("u1", "p02", timeAt(1))})}});
  open();
  waitForFetch();
  auto tiles = directory->tiles();
  ASSERT_EQ(tiles.size(), 2u);
  // Goes through the tile's gesture handler, while the second half calls photoclick with the
  // account itself.
  tiles[0]->publicphotoBtnPressed(*tiles[0]->tapGesture());
  auto chat = top<JXChatViewController>();
  ASSERT_TRUE(chat);
  EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
  // Back to the directory first, so that the next screen found on top comes from the second tap.
  nav->popViewControllerAnimated(false);

  // Index 1 is JX-hr, the managed account. Its user chats are fetched before the list is pushed,
  // so the test has to wait for the new screen.
  directory->photoclick(directory->attentionArr()[1]);
  EXPECT_EQ(directory->hud().shownText(), "加载中");
  ASSERT_TRUE(runUntil([&] { return top<JXPubAcctUserChatListViewController>() != nullptr; }));
  auto list = top<JXPubAcctUserChatListViewController>();
  EXPECT_TRUE(list->hasLoadPubGroupList());
  EXPECT_EQ(*list->pubAccount()->publicId(), "JX-hr");
  // The update time of the answer is kept per account, and the fetched chat is stored under the
  // same account id.
  EXPECT_EQ(JXPubAcctUserChatListViewController::storedUpdateTime("JX-hr"), "t9");
  EXPECT_EQ(dao()->queryPublicGroupListWithPublicId(std::string("JX-hr")).size(), 1u);
}

TEST_F(DirectoryTest, AFailedUserChatFetchOpensTheAccountsChat) {
  refuse(kUserChatsAction);
  open();
  waitForFetch();
  // The same managed account as above, but with the user chats refused it falls back to the
  // ordinary chat screen.
  directory->photoclick(directory->attentionArr()[1]);
  ASSERT_TRUE(runUntil([&] { return top<JXChatViewController>() != nullptr; }));
}

TEST_F(DirectoryTest, AnAvailableAccountOpensItsDetailAndLoadDataReReadsTheStore) {
  std::shared_ptr<PersonSimpleDataModel> asked;
  // Replaces the detail screen with an empty one and records which account it was asked for.
  JXPublicListViewController::setPersonDetailMaker([&](const std::shared_ptr<PersonSimpleDataModel>& p, bool) {
    asked = p;
    return platform::ui::ViewController::init();
  });
  open();
  waitForFetch();
  directory->rightButtonPressed();
  directory->photoclick(directory->publiclist()[0]);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->personId(), "JX-it");
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  // The maker is static and refers to the local variable `asked`, so it is cleared before that
  // variable goes away.
  JXPublicListViewController::setPersonDetailMaker(nullptr);

  // The detail screen subscribed: the store now says so.
  storeAccount("JX-it", false, "1", "1");
  // Posted while the detail screen is on top. The directory answers within the call, with no turn
  // of the run loop: JX-it joins the two subscribed accounts, making three, and the view returns
  // to the subscribed side.
  platform::NotificationCenter::defaultCenter().postNotification("loadData");
  EXPECT_EQ(idsOf(directory->attentionArr()).size(), 3u);
  EXPECT_TRUE(directory->showsSubscribed());
}

TEST(DirectoryAnswerReading, WrongTypesKeepTheStoredListOrSkipTheEntry) {
  struct Row {
    const char* data;
    // No value means the data was not an array and the answer is unusable; an empty vector means a
    // valid answer with no accounts. Confusing the two would let a malformed answer empty the
    // stored list.
    std::optional<std::vector<std::string>> ids;
  };
  const std::vector<Row> rows = {
      {"null", std::nullopt},
      {"{}", std::nullopt},
      {"\"list\"", std::nullopt},
      {"{\"list\": []}", std::nullopt},
      {"[]", std::vector<std::string>{}},
      {"[1, null, \"JX-a\", [], {\"id\": \"JX-b\", \"status\": 9}]", std::vector<std::string>{"JX-b"}},
  };
  for (const auto& row : rows) {
    auto value = platform::json::parse(row.data);
    ASSERT_TRUE(value) << row.data;
    auto persons = JXPublicListViewController::personsFromData(*value);
    // Must stop the test on a mismatch, because row.ids is dereferenced below whenever persons has
    // a value.
    ASSERT_EQ(persons.has_value(), row.ids.has_value()) << row.data;
    if (!persons) continue;
    std::vector<std::string> ids;
    for (const auto& p : *persons) ids.push_back(p->personId());
    EXPECT_EQ(ids, *row.ids) << row.data;
  }
}

TEST(DirectoryAnswerReading, FlagsOfTheWrongTypeCountAsNeither) {
  auto list = platform::json::parse(R"([
    {"id": "JX-a", "status": 9, "subscribe": "1", "canUnsubscribe": "0"},
    {"id": "JX-b", "status": 9, "subscribe": 1, "canUnsubscribe": 0},
    {"id": "JX-c", "status": 9, "subscribe": "0", "canUnsubscribe": true},
    {"id": "JX-d", "status": 9, "subscribe": [], "canUnsubscribe": {}},
    {"id": "JX-e", "status": 9}
  ])");
  // The numbers 1 and 0 count like the strings, so JX-b is subscribed; JX-c is available through
  // "0" with true. JX-d and JX-e have no usable flags and fall out of both lists, but `all` keeps
  // the five.
  auto split = JXPublicListViewController::splitPersons(*JXPublicListViewController::personsFromData(*list));
  std::vector<std::string> subscribed, available;
  for (const auto& p : split.subscribed) subscribed.push_back(p->personId());
  for (const auto& p : split.available) available.push_back(p->personId());
  EXPECT_EQ(subscribed, (std::vector<std::string>{"JX-a", "JX-b"}));
  EXPECT_EQ(available, std::vector<std::string>{"JX-c"});
  EXPECT_EQ(split.all.size(), 5u);
}

}  // namespace
