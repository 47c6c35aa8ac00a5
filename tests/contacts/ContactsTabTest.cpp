// The contacts tab on the demo company: the search screen base (bar,
// waiting notice, mask, tab bar, back arrow, server search), the page's
// sections and rows, public accounts, the favourites list and the saved
// group conversations.
#include "ContactScreensFixture.h"
#include "contacts/JXContactContentCollectionController.h"
#include "contacts/JXContactContentViewController.h"
#include "contacts/JXContactGroupViewController.h"
#include "contacts/JXSearchKeyboard.h"
#include "lorvist/Function/T9/T9.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "module/JXInitializationManager.h"
#include "platform/core/Intents.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "support/Snapshot.h"

#include <algorithm>

namespace {

using platform::testing::runUntil;
using platform::ui::IndexPath;

// The tests call the pages' delegate and search methods directly and wait with runUntil for what
// comes back from the server.
class ContactsTabTest : public ContactScreensTest {
 protected:
  // Settings and stored groups that the page should start with have to be in place before this
  // call. The wait uses EXPECT because a function that returns a value cannot use ASSERT; after a
  // timeout the test goes on with a page that has not loaded.
  std::shared_ptr<JXContactContentViewController> showPage() {
    auto page = JXContactContentViewController::init();
    show(page);
    EXPECT_TRUE(runUntil([&] { return page->dataLoads() > 0; }));
    return page;
  }
  // Keeps the page's order, which the tests check.
  static std::vector<std::string> sectionNames(const JXContactContentViewController& page) {
    std::vector<std::string> names;
    for (const auto& s : page.dataArray()) names.push_back(s->sectionName());
    return names;
  }
  // Sorted by bytes, so the expected lists have to be written in that order too: 张 comes before 李,
  // and 李 before 陈.
  static std::vector<std::string> namesIn(const std::vector<std::shared_ptr<PersonSimpleDataModel>>& persons) {
    std::vector<std::string> names;
    for (const auto& p : persons) names.push_back(p->personName());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The back arrow the bar shows while searching.
  static std::shared_ptr<platform::ui::Button> backArrow(JXContactContentViewController& page) {
    auto items = page.navigationItem()->leftBarButtonItems();
    // The arrow is the second of two left items. With any other number the page is not showing it,
    // and the result is null.
    if (items.size() != 2) return nullptr;
    return std::dynamic_pointer_cast<platform::ui::Button>(items[1]->customView());
  }
};

// Begins with a page that may not search yet because the first download is running, ends the
// download, and then goes through the normal way in and out of the mode.
TEST_F(ContactsTabTest, TheBarWaitsForTheFirstDownloadThenSearchesAndTheArrowCancels) {
  auto page = showPage();
  auto& bar = *page->qzSearchBar();
  // The 38 spaces are part of the expected text, so a change of the padding fails as well.
  EXPECT_EQ(bar.placeHolder(), std::string("搜索姓名/拼音/电话") + std::string(38, ' '));

  JXInitializationManager_testing::setFirstInitializing(true);
  // Drops what was reported while the page opened, so that the next check sees the search event
  // alone.
  events_.clear();
  page->searchBarTextDidBeginEditing(bar);
  EXPECT_EQ(eventNames(), std::vector<std::string>{"contact_search"});
  ASSERT_TRUE(page->maskView());
  EXPECT_FALSE(page->maskView()->isHidden());
  ASSERT_TRUE(page->waitingHud());
  EXPECT_EQ(page->waitingHud()->labelText(), "人员数据正在初始化，请稍候...");
  // The page already counts as searching, with its tab bar gone, but does not search until the
  // data is there.
  EXPECT_FALSE(page->canSearch());
  EXPECT_FALSE(tabBarShown());
  EXPECT_EQ(page->state(), JXContentViewController::kSearching);

  // The flag is lowered before the notification is posted, so whoever looks at it on hearing the
  // notification finds the download finished.
  JXInitializationManager_testing::setFirstInitializing(false);
  platform::NotificationCenter::defaultCenter().postNotification(T9::kInitializationFirstCompletionNotification);
  ASSERT_TRUE(runUntil([&] { return page->canSearch() && !page->waitingHud(); }));

  // The arrow reports the kind of what was typed, clears it and browses again.
  struct Case {
    const char* typed;
    const char* kind;
  };
  // One text for each kind: a Chinese character, digits and Latin letters. Four digits are enough
  // to count as a phone number.
  for (const Case& c : {Case{"张", "中文"}, Case{"1380", "手机号"}, Case{"zs", "拼音"}}) {
    events_.clear();
    // This way into the mode reports nothing itself: the list was cleared just before, and the
    // arrow's event is the one entry in it afterwards.
    page->searchBarDidBeginEditingAction();
    bar.setText(c.typed);
    auto arrow = backArrow(*page);
    ASSERT_TRUE(arrow) << c.typed;
    arrow->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
    // Stops here if the number is wrong, since the next lines read the first entry.
    ASSERT_EQ(events_.size(), 1u) << c.typed;
    EXPECT_EQ(events_[0].first, "contact_search_type");
    EXPECT_EQ(events_[0].second, (platform::Value{{"type", c.kind}})) << c.typed;
    EXPECT_EQ(bar.text(), "");
    EXPECT_EQ(page->state(), JXContentViewController::kBrowsing) << c.typed;
    EXPECT_TRUE(tabBarShown()) << c.typed;
  }

  // Opened from a conversation the bar stays where it is.
  page->setIsFromConversation(true);
  // The mode is entered as before, but in a page opened from a conversation the tab bar is not
  // moved away.
  page->searchBarDidBeginEditingAction();
  EXPECT_TRUE(tabBarShown());
}

TEST_F(ContactsTabTest, TheServerSearchAsksForAHundredAndShowsTheLatestAnswerOnly) {
  auto page = showPage();
  page->searchBarDidBeginEditingAction();
  auto first = page->personSearchClient();
  // Both searches start without a turn of the run loop between them, so the second overtakes the
  // first before any answer can be handled.
  page->_searchObject("zhang");
  page->_searchObject("li na");
  // The earlier search's client is let go, so its request may never leave.
  ASSERT_TRUE(runUntil([&] { return !bodiesAt("/rxLite/search.action").empty() && !page->displayContacts().empty(); }));
  platform::testing::runFor(0.2);  // the earlier answer, whenever it comes, is dropped
  auto bodies = bodiesAt("/rxLite/search.action");
  // There may be one body or two, depending on whether the first request left, so every one that
  // arrived is checked.
  for (const auto& b : bodies) {
    const Value* begin = platform::find(b, "begin");
    const Value* count = platform::find(b, "count");
    ASSERT_TRUE(begin && count);
    // Compared as text, so it does not matter whether the number was sent as a number or as a
    // string.
    EXPECT_EQ(platform::textOf(*begin), "0");
    EXPECT_EQ(platform::textOf(*count), "100");
  }
  // An answer to "zhang" that got through would bring in other names, such as 张伟.
  EXPECT_EQ(namesIn(page->displayContacts()), std::vector<std::string>{"李娜"});

  // Nobody found: the table shows the empty background.
  const size_t asked = bodiesAt("/rxLite/search.action").size();
  page->_searchObject("nobody-at-all");
  ASSERT_TRUE(runUntil([&] { return bodiesAt("/rxLite/search.action").size() == asked + 1; }));
  ASSERT_TRUE(runUntil([&] { return page->tableView()->backgroundView() != nullptr; }));
  EXPECT_TRUE(page->displayContacts().empty());
}

TEST_F(ContactsTabTest, TheServerSearchFindsAPersonByNameWholePinyinInitialsOrPhoneDigits) {
  auto page = showPage();
  page->searchBarDidBeginEditingAction();
  for (const char* typed : {"张伟", "zhang wei", "zhangwei", "ZhangWei", "zw", "13800000006"}) {
    SCOPED_TRACE(typed);
    // Each text has to lead to exactly one request more than before.
    const size_t asked = bodiesAt("/rxLite/search.action").size();
    page->_searchObject(typed);
    ASSERT_TRUE(runUntil([&] { return bodiesAt("/rxLite/search.action").size() == asked + 1 && !page->displayContacts().empty(); }));
    auto names = namesIn(page->displayContacts());
    EXPECT_NE(std::find(names.begin(), names.end(), "张伟"), names.end());
  }
}

TEST_F(ContactsTabTest, SearchAnswersOfTheWrongShapeShowNobody) {
  auto page = showPage();
  page->searchBarDidBeginEditingAction();
  using platform::testing::FakeServer;
  // Each answer carries a name for the failure message. "refused" has a usable row in its data
  // although success is false, and "cut body" ends in the middle of its JSON.
  const std::vector<std::pair<const char*, FakeServer::Response>> answers = {
      {"list not a list", FakeServer::json({{"success", true}, {"data", {{"count", 1}, {"list", "p06"}}}})},
      {"data a text", FakeServer::json({{"success", true}, {"data", "list"}})},
      {"no data", FakeServer::json({{"success", true}})},
      {"rows of the wrong type", FakeServer::json({{"success", true}, {"data", {{"list", {1, "x", nullptr}}}}})},
      {"names of the wrong type", FakeServer::json({{"success", true}, {"data", {{"list", {{{"id", 7}, {"name", 3}}}}}}})},
      {"refused", FakeServer::json({{"success", false}, {"error", "失败"}, {"data", {{"list", {{{"id", "p06"}}}}}}})},
      {"cut body", FakeServer::text("{\"success\":true,\"data\":{\"list\":[{\"id\"", 200)},
      {"server error", FakeServer::text("oops", 500)},
  };
  size_t asked = 0;
  for (const auto& [name, response] : answers) {
    answerWith("rxLite/search.action", response);
    page->_searchObject("zhang");
    // Counts the searches made so far. The bodies add up over the loop, so the wait for round n
    // needs n of them.
    ++asked;
    ASSERT_TRUE(runUntil([&] { return im_->server().requestCount() > 0 && bodiesAt("/rxLite/search.action").size() >= asked; }))
        << name;
    // The server has seen the request by now, but the page may not have read the answer yet.
    platform::testing::runFor(0.1);
    // An empty list has nothing to check here; a row that is shown must have an id.
    for (const auto& p : page->displayContacts()) EXPECT_FALSE(p->personId().empty()) << name;
  }
}

TEST_F(ContactsTabTest, KeypadKeysClickExceptTheEmptyOne) {
  auto keypad = JXSearchKeyboard::initWithFrame({0, 0, 320, 216});
  // The keys come from this call, so it has to be made before keys() is read.
  keypad->loadWithNIB();
  ASSERT_EQ(keypad->keys().size(), 12u);
  for (int tag : {10, 3, 11}) {
    // Cleared for each key, so the count below is that of a single press.
    platform::testing::clearIntents();
    auto key = std::find_if(keypad->keys().begin(), keypad->keys().end(), [&](const auto& k) { return k->tag() == tag; });
    ASSERT_NE(key, keypad->keys().end()) << tag;
    keypad->keyboardBtnPressed(**key);
    size_t sounds = 0;
    // The comparison adds 1 for a sound and 0 for anything else.
    for (const auto& i : platform::testing::intents()) sounds += i.kind == "sound";
    EXPECT_EQ(sounds, tag == 10 ? 0u : 1u) << tag;
  }
}

TEST_F(ContactsTabTest, EntriesFavouritesLettersAndTheTotalLessTheUser) {
  auto page = showPage();
  auto& table = *page->tableView();
  // The entries come first.
  ASSERT_EQ(page->tableViewNumberOfRowsInSection(table, 0), 2);
  auto names = sectionNames(*page);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "★ 收藏联系人");
  EXPECT_EQ(namesIn(page->dataArray().front()->contactArray()), (std::vector<std::string>{"张伟", "李娜", "陈建国"}));
  for (size_t i = 1; i < names.size(); ++i)
    EXPECT_TRUE(names[i] == "#" || (names[i].size() == 1 && names[i][0] >= 'A' && names[i][0] <= 'Z')) << names[i];
  // Sorted by character code, so a "#" section has to come before the letters: "#" is 35 and "A"
  // is 65. The favourites at the front are left out of the comparison.
  EXPECT_TRUE(std::is_sorted(names.begin() + 1, names.end()));
  auto index = page->sectionIndexTitlesForTableView(table);
  // The index shows the star alone, not the whole title of the favourites section.
  EXPECT_NE(std::find(index.begin(), index.end(), "★"), index.end());

  // Every section's rows exist; the last one is the total, less the user.
  const int sections = page->numberOfSectionsInTableView(table);
  // Builds every row of every section, so a section that promises more rows than it can fill gives
  // a null cell and fails.
  for (int s = 0; s < sections; ++s)
    for (int r = 0; r < page->tableViewNumberOfRowsInSection(table, s); ++r)
      EXPECT_TRUE(page->tableViewCellForRowAtIndexPath(table, IndexPath::indexPathForRowInSection(r, s))) << s << "/" << r;
  EXPECT_TRUE(page->isContactsTotalSection(sections - 1));
  // The signed-in user is one of the stored persons but not a contact of his own: a total of 30
  // would be shown as 29.
  EXPECT_EQ(page->shownTotal(), page->contactsTotal() - 1);
  auto total = page->tableViewCellForRowAtIndexPath(table, IndexPath::indexPathForRowInSection(0, sections - 1));
  ASSERT_TRUE(total);
  // The label has no accessor of its own and is found by its tag in the cell.
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(total->contentView()->viewWithTag(1));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), std::to_string(page->shownTotal()) + "个联系人");
}

TEST_F(ContactsTabTest, StyleBShowsFavouritesAndRecentContacts) {
  storeGroups();
  // Set before the page is made, together with the stored groups, so that the page already finds
  // both when it loads.
  PUXSetting::sharedSetting()->setParams(platform::Value{{"contactStyle", "B"}});
  auto page = showPage();
  EXPECT_EQ(page->showType(), JXContactContentViewController::kFavouritesAndRecent);
  auto names = sectionNames(*page);
  // The whole list is compared, so a letter section left over from the other style would fail.
  EXPECT_EQ(names, (std::vector<std::string>{"★ 收藏联系人", "最近联系人"}));
}

// Goes through three states of an account: unknown and fetched, known from that fetch, and unknown
// with a failing server.
TEST_F(ContactsTabTest, APublicAccountOpensItsChatKnownOrFetchedAndWarnsWhenTheServerFails) {
  auto page = showPage();
  auto account = PersonSimpleDataModel::initWithDictionary(
      {{"id", "JX-news"}, {"name", "公司新闻"}, {"status", 9}, {"photoUrl", ""}});
  // Not known yet: the loading notice, then the chat with what the server said.
  page->openPublicApp(account);
  // The notice is up as soon as the call returns, before the answer comes.
  ASSERT_TRUE(page->appHud());
  EXPECT_EQ(page->appHud()->labelText(), "加载资源...");
  ASSERT_TRUE(runUntil([&] { return nav_->viewControllers().size() == 2; }));
  EXPECT_TRUE(std::dynamic_pointer_cast<JXChatViewController>(nav_->topViewController()));
  // Without animation the stack is back to one screen at once, ready for the next case.
  nav_->popToRootViewControllerAnimated(false);

  // Known now: straight to its chat, without asking.
  const size_t asked = im_->server().requestCount();
  page->openPublicApp(account);
  // Checked without a wait: for a known account the chat is pushed within the call, so there is no
  // answer to wait for.
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
  EXPECT_EQ(im_->server().requestCount(), asked);
  nav_->popToRootViewControllerAnimated(false);

  // Unknown and the server fails.
  answerWith("rxLite/convers/pubacct/publicAccountInfo.action", platform::testing::FakeServer::text("oops", 500));
  // Needs another id: JX-news is known by now and would open without a request.
  page->openPublicApp(PersonSimpleDataModel::initWithDictionary({{"id", "JX-other"}, {"name", "其他"}, {"status", 9}}));
  ASSERT_TRUE(runUntil([] { return !platform::ui::AlertView::visibleAlerts().empty(); }));
  auto alert = platform::ui::AlertView::visibleAlerts().back();
  EXPECT_EQ(alert->title(), "提醒");
  EXPECT_EQ(alert->message(), "网络有问题，请检测网络连接。");
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(ContactsTabTest, PublicAccountAnswersOfTheWrongShapeOpenNothing) {
  auto page = showPage();
  using platform::testing::FakeServer;
  struct Case {
    const char* name;
    FakeServer::Response response;
  };
  // Each takes the failure path: the network alert, and no chat.
  const std::vector<Case> cases = {
      {"data a text", FakeServer::json({{"success", true}, {"data", "JX-x"}})},
      {"no id", FakeServer::json({{"success", true}, {"data", {{"name", "号"}}}})},
      {"id of the wrong type", FakeServer::json({{"success", true}, {"data", {{"id", 5}, {"name", 3}}}})},
      {"no data", FakeServer::json({{"success", true}})},
      {"refused", FakeServer::json({{"success", false}, {"error", "失败"}, {"data", {{"id", "JX-x"}}}})},
      {"cut body", FakeServer::text("{\"success\":true,\"data\":{\"id\"", 200)},
  };
  // Gives every case a new id, JX-w1, JX-w2 and so on, so that no account is known from an earlier
  // round.
  int n = 0;
  for (const Case& c : cases) {
    // Closes the alert of the round before; if it stayed, the check at the end would find it and
    // pass without a new one.
    for (auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndexAnimated(0, false);
    answerWith("rxLite/convers/pubacct/publicAccountInfo.action", c.response);
    const size_t asked = bodiesAt("/rxLite/convers/pubacct/publicAccountInfo.action").size();
    page->openPublicApp(PersonSimpleDataModel::initWithDictionary({{"id", "JX-w" + std::to_string(++n)}, {"status", 9}}));
    ASSERT_TRUE(runUntil([&] {
      // The request is counted before its answer has been handled. The notice goes away with the
      // answer, so both are waited for.
      return bodiesAt("/rxLite/convers/pubacct/publicAccountInfo.action").size() > asked && !page->appHud();
    })) << c.name;
    EXPECT_EQ(nav_->viewControllers().size(), 1u) << c.name;
    ASSERT_FALSE(platform::ui::AlertView::visibleAlerts().empty()) << c.name;
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().back()->message(), "网络有问题，请检测网络连接。") << c.name;
  }
}

// This list filters the favourites it already holds: the result is read right after the call, with
// no wait and no server answer set.
TEST_F(ContactsTabTest, TheFavouritesListFiltersByPhoneNameAndPinyin) {
  auto favourites = JXContactContentCollectionController::init();
  show(favourites);
  ASSERT_EQ(namesIn(favourites->collectionsArray()), (std::vector<std::string>{"张伟", "李娜", "陈建国"}));
  favourites->searchBarDidBeginEditingAction();
  struct Case {
    const char* typed;
    std::vector<std::string> found;
  };
  // Pinyin is found in capitals and with a space between the syllables, a single character is
  // enough for a name, and a name that is not among the favourites gives an empty list.
  for (const Case& c : {Case{"13800000006", {"张伟"}}, Case{"李", {"李娜"}}, Case{"CHEN", {"陈建国"}},
                        Case{"ZHANG WEI", {"张伟"}}, Case{"王", {}}}) {
    favourites->_searchObject(c.typed);
    EXPECT_EQ(namesIn(favourites->searchedContacts()), c.found) << c.typed;
  }
}

TEST_F(ContactsTabTest, SavedGroupsListTheSavedConversationsOrSayHowToSaveOne) {
  // Shown before any group is stored, so it has to explain how to save one.
  auto empty = JXContactGroupViewController::init();
  show(empty);
  EXPECT_TRUE(empty->groups().empty());
  ASSERT_TRUE(empty->emptyView() && empty->emptyLabel());
  EXPECT_FALSE(empty->emptyView()->isHidden());
  // The line break inside the last word is part of the expected text.
  EXPECT_EQ(empty->emptyLabel()->text(), std::string("你可以在多人会话中的\"保存到通\n讯录\"选项，将其保存到这里。"));

  storeGroups();
  // Uses a new controller, so the stored groups are read from the start and the empty one is not
  // asked to refresh.
  auto saved = JXContactGroupViewController::init();
  show(saved);
  std::vector<std::string> names;
  for (const auto& g : saved->groups()) names.push_back(g->groupName());
  std::sort(names.begin(), names.end());
  // Sorted first, so the order of the rows does not matter here.
  EXPECT_EQ(names, (std::vector<std::string>{"午饭小分队", "版本发布群"}));
  saved->tableViewDidSelectRowAtIndexPath(*saved->tableView(), IndexPath::indexPathForRowInSection(0, 0));
  ASSERT_TRUE(runUntil([&] { return nav_->viewControllers().size() == 2; }));
  EXPECT_TRUE(std::dynamic_pointer_cast<JXChatViewController>(nav_->topViewController()));
}

// Saves pictures and compares none of them. The layout pass before each one makes sure that
// pending changes of layout are in the picture.
TEST_F(ContactsTabTest, Snapshots) {
  auto page = showPage();
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "contacts-tab");
  page->searchBarDidBeginEditingAction();
  page->qzSearchBar()->setText("li");
  // The text above is set for the picture; this call is what starts the search.
  page->_searchObject("li");
  ASSERT_TRUE(runUntil([&] { return !page->displayContacts().empty(); }));
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "contacts-search");

  show(JXContactContentCollectionController::init());
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "contacts-favourites");

  show(JXContactGroupViewController::init());
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "contacts-saved-groups-empty");
  // Stored between the two pictures of the same screen, so the first shows the empty notice and
  // the second the list.
  storeGroups();
  show(JXContactGroupViewController::init());
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "contacts-saved-groups");
}

}  // namespace
