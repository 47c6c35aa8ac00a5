// The topic picker's filter and picks (also through the topic search), and
// the topics list: stored first, repeats to the front, one extra page.
#include "SearchVotesFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZTopicDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "feed/screens/QZTrendEditorViewController.h"
#include "feed/screens/QZTrendsViewController.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/ui/Button.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "support/Snapshot.h"

namespace search_votes {
namespace {

using Names = QZTrendEditorViewController::Names;

// Rows come in three groups: the typed text itself, then the topics whose name contains it, then
// those matched only by their initials. Each case lists the topics, their initials at the same
// positions, the typed text and the expected rows.
TEST(TopicFilter, TypedTextThenNamesThenFirstOfEqualInitials) {
  struct Case {
    const char* what;
    Names topics, index;
    std::string typed;
    Names rows;
  };
  // The typed row is not compared with the topics, so a full name shows twice, but a topic found
  // by name is not added again by its initials: "fb" finds "fb周" by name and skips its FBZ, then
  // finds "新品发布" through XPFB. Punctuation is matched literally, so "." finds "a.b" and not "axb".
  // In the last case "乙" has no initials at its position, and only the typed row is left.
  const std::vector<Case> cases = {
      {"no topics: the typed word alone", {}, {}, "周会", {"周会"}},
      {"nothing typed: every topic", {"年终总结", "新品发布"}, {"NZZJ", "XPFB"}, "", {"年终总结", "新品发布"}},
      {"the full name twice", {"年终总结", "新品发布"}, {"NZZJ", "XPFB"}, "年终总结", {"年终总结", "年终总结"}},
      {"initials after names, once each", {"新品发布", "版本发布"}, {"XPFB", "BBFB"}, "fb", {"fb", "新品发布", "版本发布"}},
      {"a name match is not repeated by initials", {"fb周", "新品发布"}, {"FBZ", "XPFB"}, "fb", {"fb", "fb周", "新品发布"}},
      {"equal initials: only the first", {"技术分享", "记事分享"}, {"JSFX", "JSFX"}, "js", {"js", "技术分享"}},
      {"case and accents aside", {"Café", "CAFE 2"}, {"CAFE", "CAFE 2"}, "cafe", {"cafe", "Café", "CAFE 2"}},
      {"a dot is a dot", {"a.b", "axb"}, {"A.B", "AXB"}, ".", {".", "a.b"}},
      {"a parenthesis", {"a(b", "ab"}, {"A(B", "AB"}, "(", {"(", "a(b"}},
      {"a star", {"a*", "ab"}, {"A*", "AB"}, "*", {"*", "a*"}},
      {"an index shorter than the topics", {"甲", "乙"}, {"J"}, "y", {"y"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QZTrendEditorViewController::displayTopicsForKeywords(c.topics, c.index, c.typed), c.rows) << c.what;
  // The initials come out in lower case while the cases above use capitals; both work because the
  // filter ignores case, as "js" finding JSFX shows.
  EXPECT_EQ(QZTrendEditorViewController::trendsIndexOfTopics({"年终总结", "ab"}), (Names{"nzzj", "ab"}));
}

// Keeps every text handed over, in order, so that comparing the whole list also proves a pick was
// reported exactly once.
class PickerDelegate : public QZTrendEditorViewControllerDelegate {
 public:
  void trendEditorViewControllerDidPickTopicText(QZTrendEditorViewController&, const std::string& text) override {
    picked.push_back(text);
  }
  std::vector<std::string> picked;
};

TEST_F(SearchVotesTest, ThePickerFiltersTheDefaultTopicsAndHandsBackThePick) {
  auto delegate = std::make_shared<PickerDelegate>();
  auto picker = QZTrendEditorViewController::initWithNibNameBundle();
  picker->setDelegate(delegate);
  push(picker);
  // The topics arrive from the fake server after the screen appears, so the event loop has to run
  // until all 20 are in; filtering earlier would work on an empty list.
  ASSERT_TRUE(runUntil([&] { return picker->topics().size() == 20; }));
  EXPECT_EQ(demoRequestsTo("trends/default.json").size(), 1u);
  EXPECT_EQ(picker->displayTopics().size(), 20u);
  EXPECT_TRUE(picker->footerView()->isHidden());
  EXPECT_FALSE(picker->searchButton()->isEnabled());

  picker->searchBar()->setText("qq");
  // The test calls the search bar's change handler itself after setting the text, and the rows are
  // recomputed within that call, so they can be checked on the next line.
  picker->searchBarTextDidChange(*picker->searchBar());
  EXPECT_EQ(picker->displayTopics(), (Names{"qq"}));
  picker->searchBar()->setText("年");
  picker->searchBarTextDidChange(*picker->searchBar());
  // Row 0 is the typed "年", followed by the two topics containing it in the order of the default
  // list. The row index used for the pick below counts in this list, not in the 20 topics.
  EXPECT_EQ(picker->displayTopics(), (Names{"年", "年终总结", "年会筹备"}));
  EXPECT_FALSE(picker->footerView()->isHidden());
  EXPECT_TRUE(picker->searchButton()->isEnabled());
  runFor(0.4);  // the loading box fades out
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "topic-picker-filtered");

  // Row 2 is "年会筹备" in the filtered rows, and the delegate receives it between two # marks, the
  // form a topic has inside a status text.
  picker->tableViewDidSelectRowAtIndexPath(*picker->tableView(), platform::ui::IndexPath::indexPathForRowInSection(2, 0));
  EXPECT_EQ(delegate->picked, std::vector<std::string>{"#年会筹备#"});
  runFor(0.5);
  // The pick takes the picker off the navigation stack, but the test's own pointer keeps it alive,
  // which is why its search bar can still be used below.
  EXPECT_NE(navigation->topViewController(), picker);

  // Cleared: the whole list and no network search.
  picker->searchBar()->setText("");
  picker->searchBarTextDidChange(*picker->searchBar());
  EXPECT_EQ(picker->displayTopics().size(), 20u);
  EXPECT_TRUE(picker->footerView()->isHidden());
}

// The picker's table stays in editing; a tap on a row still picks it and
// no row offers a delete.
TEST_F(SearchVotesTest, ATapOnARowOfThePickersEditingTablePicksIt) {
  auto delegate = std::make_shared<PickerDelegate>();
  auto picker = QZTrendEditorViewController::initWithNibNameBundle();
  picker->setDelegate(delegate);
  push(picker);
  ASSERT_TRUE(runUntil([&] { return picker->topics().size() == 20; }));
  auto table = picker->tableView();
  // An editing table is the condition this test is about: both the swipe and the tap below go
  // through the table's own touch handling instead of calling the delegate method directly.
  EXPECT_TRUE(table->isEditing());
  // With nothing typed there is no row for the typed text, so row 1 is the second of the default
  // topics.
  const auto row = platform::ui::IndexPath::indexPathForRowInSection(1, 0);
  platform::ui::testing::swipeToDelete(*table, row);
  EXPECT_FALSE(table->indexPathShowingDeleteConfirmation());
  platform::ui::testing::tapRowAtIndexPath(*table, row);
  EXPECT_EQ(delegate->picked, std::vector<std::string>{"#" + picker->displayTopics()[1] + "#"});
  EXPECT_TRUE(table->indexPathsForSelectedRows().empty()) << "the row is deselected at once";
  runFor(0.5);
  EXPECT_NE(navigation->topViewController(), picker);
}

// The picker's searchTrends opens the topic search with the typed word. A pick made there reaches
// the picker's own delegate, in the same # form, and then both screens leave the stack together.
TEST_F(SearchVotesTest, APickInTheTopicSearchLeavesBothScreens) {
  auto delegate = std::make_shared<PickerDelegate>();
  auto picker = QZTrendEditorViewController::initWithNibNameBundle();
  picker->setDelegate(delegate);
  push(picker);
  ASSERT_TRUE(runUntil([&] { return picker->topics().size() == 20; }));
  picker->searchBar()->setText("发布");
  picker->searchBarTextDidChange(*picker->searchBar());
  picker->searchTrends();
  runFor(0.5);
  auto search = std::dynamic_pointer_cast<QZSearchViewControllerNew>(navigation->topViewController());
  ASSERT_TRUE(search);
  EXPECT_EQ(search->searchMaskType(), 4u);
  EXPECT_EQ(search->keywords(), "发布");
  // Waits for the hits and also for the end of all requests, so that no late answer can change the
  // rows between this check and the pick of row 1.
  ASSERT_TRUE(runUntil([&] { return search->topicHits().size() == 2 && !search->hasRequests(); }));
  search->tableViewDidSelectRowAtIndexPath(*search->tableView(), platform::ui::IndexPath::indexPathForRowInSection(1, 0));
  EXPECT_EQ(delegate->picked, std::vector<std::string>{"#版本发布#"});
  runFor(0.5);
  // Looks through the whole stack and not only at its top, since a picker left underneath would
  // otherwise go unnoticed.
  for (const auto& c : navigation->viewControllers()) {
    EXPECT_NE(c, picker);
    EXPECT_NE(c, search);
  }
}

// Merging goes by topicId and not by name. A refresh puts the new topics in front in their own
// order and drops older entries with the same id; loading more appends to the end.
TEST(TopicsMerge, RepeatsMoveToTheFrontByIdAndLoadMoreAppends) {
  auto topic = [](const char* id, const char* name) {
    auto t = QZTopic::init();
    t->topicId = std::string(id);
    t->name = std::string(name);
    return t;
  };
  // b and b2 share the id "2" under different names, which shows which of the two objects survives
  // a merge.
  auto a = topic("1", "甲"), b = topic("2", "乙"), c = topic("3", "丙"), b2 = topic("2", "乙新"), d = topic("4", "丁");
  auto names = [](const QZTrendsViewController::Topics& list) {
    std::vector<std::string> out;
    for (const auto& t : list) out.push_back(t->name.value_or(""));
    return out;
  };
  // The refresh brings b2 and d, so the result starts with "乙新" and "丁"; the old "乙" is gone, and
  // "甲" and "丙" follow in their former order.
  EXPECT_EQ(names(QZTrendsViewController::mergeTopics({a, b, c}, {b2, d}, false)),
            (std::vector<std::string>{"乙新", "丁", "甲", "丙"}));
  // Null entries in the new page are skipped both when appending and when refreshing, and an empty
  // old list is accepted.
  EXPECT_EQ(names(QZTrendsViewController::mergeTopics({a, b}, {d, nullptr}, true)), (std::vector<std::string>{"甲", "乙", "丁"}));
  EXPECT_EQ(names(QZTrendsViewController::mergeTopics({}, {a, nullptr}, false)), std::vector<std::string>{"甲"});
}

// Asking for the view builds the table while no user is set. Setting the user afterwards does not
// change the table's type, so a screen that should load more needs its user before its view is
// first used.
TEST_F(SearchVotesTest, AListMadeBeforeItsUserHasNoPullUp) {
  auto screen = QZTrendsViewController::initWithTrendsType(1);
  (void)screen->view();
  auto user = QZUser::init();
  user->userId = std::string("p01");
  screen->setUser(user);
  EXPECT_EQ(screen->tableView()->type(), QZRefreshTableView::kTypeTop);
}

TEST_F(SearchVotesTest, TheTopicsListShowsStoredTopicsFirstThenLoadsOneMorePage) {
  // A topic stored earlier, which the server does not list.
  auto old = QZTopic::init();
  old->topicId = std::string("tp-old");
  old->name = std::string("往期话题");
  // The topic is saved under the same store the screen reads, before the screen exists, so it can
  // only come from there when it shows up.
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [old](platform::db::Database& db) -> std::any {
        QZDudizDAOManager::globalDudizDAOManager().topicDAO()->saveTopicsDatabase({old}, db);
        return {};
      },
      nullptr);
  auto screen = QZTrendsViewController::initWithTrendsType(1);
  auto user = QZUser::init();
  user->userId = std::string("p01");
  screen->setUser(user);
  DIVadovOduZedorida::setExtendedLayout(screen);  // as a screen of its own
  push(screen);
  // The answer is queued before loadUserData sends the request it is meant for; it replaces the
  // fake server's usual list with a single topic, which keeps the counts below small.
  answerNext("trends.json", FakeServer::json(Value::array({{{"id", "tp2"}, {"name", "新品发布"}}})));
  screen->loadUserData();
  // Stored first, before any answer.
  ASSERT_TRUE(screen->trends());
  // No event loop has run since loadUserData, so the network answer cannot have been handled yet
  // and this topic must come from the store.
  EXPECT_EQ(screen->trends()->front()->name, "往期话题");
  // One stored topic and one from the server make two; the server's topic then stands in front, as
  // the merge on refresh requires.
  ASSERT_TRUE(runUntil([&] { return screen->trends()->size() == 2; }));
  EXPECT_EQ(queryOf(demoRequestsTo("trends.json").at(0), "user_id"), "p01");
  // The first page is asked for without a page parameter; only loading more sends one.
  EXPECT_EQ(queryOf(demoRequestsTo("trends.json").at(0), "page"), "<none>");
  EXPECT_EQ(screen->trends()->front()->name, "新品发布");

  answerNext("trends.json", FakeServer::json(Value::array({{{"id", "tp3"}, {"name", "团建活动"}}})));
  screen->qzRefresheTableViewLoadMore(*screen->tableView());
  // The cursor names the next page to ask for: loading more requests page 2 and moves the cursor
  // to 3 once the answer is in. The hidden bottom view then offers no further page.
  ASSERT_TRUE(runUntil([&] { return screen->pageCursor() == 3; }));
  EXPECT_EQ(queryOf(demoRequestsTo("trends.json").at(1), "page"), "2");
  EXPECT_TRUE(screen->tableView()->bottomView()->isHidden());

  // A refresh repeating a listed topic moves it to the front without a copy.
  answerNext("trends.json", FakeServer::json(Value::array({{{"id", "tp-old"}, {"name", "往期话题"}}})));
  // "tp-old" is by now somewhere behind newer topics, so finding it first proves that the answer
  // was merged, and counting its id proves that the older entry was removed.
  screen->qzRefresheTableViewReload(*screen->tableView());
  ASSERT_TRUE(runUntil([&] { return screen->trends()->front()->topicId == "tp-old"; }));
  size_t olds = 0;
  for (const auto& t : *screen->trends()) olds += t->topicId == "tp-old";
  EXPECT_EQ(olds, 1u);

  // A failed refresh keeps the list.
  const auto before = screen->trends()->size();
  answerNext("trends.json", FakeServer::json({{"code", 500}}, 500));
  screen->qzRefresheTableViewReload(*screen->tableView());
  // A failed refresh changes nothing that could be waited for, so the test gives the answer a
  // fixed time to be handled before comparing sizes.
  runFor(0.5);
  EXPECT_EQ(screen->trends()->size(), before);
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "topics-list");
}

// The public topics' title menu: the current kind first; a pick shows its
// kind and loads again; a stray index changes nothing.
TEST_F(SearchVotesTest, TheTitleMenuSwitchesThePublicTopicsBetweenWeeklyAndRecent) {
  auto screen = QZTrendsViewController::initWithNibNameBundle();
  DIVadovOduZedorida::setExtendedLayout(screen);
  push(screen);
  ASSERT_TRUE(runUntil([&] { return screen->trends() && screen->trends()->size() == 20; }));
  screen->setupMenuView();
  auto menu = screen->menuView();
  ASSERT_TRUE(menu);
  EXPECT_EQ(screen->navigationItem()->titleView(), menu);
  EXPECT_EQ(menu->frame().width(), 200);
  EXPECT_EQ(menu->menuBtn()->menuTitleLabel()->text(), "本周热门话题");
  // The menu's items are ordered by the current kind: item 0 is the kind on show and item 1 the
  // other one. Their meaning therefore changes with the content type.
  const auto& buttons = menu->toolbar()->toolbarItems();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[1]->titleForState(platform::ui::kControlStateNormal), "最近话题");

  // Requests are counted from here, so the checks below measure only what the menu pick itself
  // causes.
  const size_t asked = demoRequestsTo("trends/recently.json").size();
  platform::testing::tap(menu->menuBtn());
  runFor(0.8);
  // The toolbar is put into the screen's view when the menu opens, and the wait above lets the
  // opening finish before the item is tapped.
  ASSERT_EQ(menu->toolbar()->superview(), screen->view());
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "topics-title-menu");
  platform::testing::tap(buttons[1]);
  EXPECT_EQ(screen->contentType(), 2);
  // Loading, unless the loopback answer already came during the tap's own
  // event pass.
  EXPECT_TRUE(screen->tableView()->isLoading() || screen->recentlyTrends());
  ASSERT_TRUE(runUntil([&] { return screen->recentlyTrends() && screen->recentlyTrends()->size() == 20; }));
  EXPECT_EQ(demoRequestsTo("trends/recently.json").size(), asked + 1);
  EXPECT_EQ(screen->numberOfTrends(), 20u);
  EXPECT_EQ(menu->menuBtn()->menuTitleLabel()->text(), "最近话题");
  runFor(0.8);
  EXPECT_FALSE(menu->menuBtn()->isActive());

  // Only the indexes 0 and 1 have an item, so 7 must neither change the kind nor send a request.
  screen->didSelectItemAtIndex(7);
  EXPECT_EQ(screen->contentType(), 2);
  EXPECT_EQ(demoRequestsTo("trends/recently.json").size(), asked + 1);

  // A second screen that starts with the recent topics shows the reversed order: its title is
  // "最近话题" and item 1 is the weekly list.
  auto recent = QZTrendsViewController::initWithNibNameBundle();
  recent->setContentType(2);
  recent->setupMenuView();
  EXPECT_EQ(recent->menuView()->menuBtn()->menuTitleLabel()->text(), "最近话题");
  EXPECT_EQ(recent->menuView()->toolbar()->toolbarItems().at(1)->titleForState(platform::ui::kControlStateNormal),
            "本周热门话题");
  // The index is a position in the menu, not a content type: item 1 led to type 2 on the first
  // screen and leads to type 1 here.
  recent->didSelectItemAtIndex(1);
  EXPECT_EQ(recent->contentType(), 1);
  EXPECT_FALSE(recent->isRecentlyTrends());
  ASSERT_TRUE(runUntil([&] { return recent->trends() && recent->trends()->size() == 20; }));
}

}  // namespace
}  // namespace search_votes

namespace search_votes {
namespace {

// Topic answers of the wrong shape, cut short or refused: the picker keeps
// its topics and the list keeps its topics; nothing crashes.
TEST_F(SearchVotesTest, WrongTopicAnswersKeepWhatIsListed) {
  struct Case {
    const char* what;
    FakeServer::Response answer;
  };
  // The bodies range from valid JSON of the wrong shape, through a list that holds no usable
  // topic, to JSON broken off in the middle of a string and an HTTP error. In each case the 20
  // topics already loaded must stay, even for the valid but empty list.
  const std::vector<Case> cases = {
      {"an object", FakeServer::json({{"topics", "x"}})},
      {"a number", FakeServer::json(Value(7))},
      {"items of wrong types", FakeServer::json(Value::array({1, "x", nullptr, Value{{"id", 3}, {"name", Value::array()}}}))},
      {"an empty list", FakeServer::json(Value::array())},
      {"cut short", FakeServer::text("[{\"id\":\"tp1\",\"name\":\"年", 200, "application/json")},
      {"a refusal", FakeServer::json({{"code", 500}}, 500)},
  };
  auto picker = QZTrendEditorViewController::initWithNibNameBundle();
  push(picker);
  ASSERT_TRUE(runUntil([&] { return picker->topics().size() == 20; }));
  for (const auto& c : cases) {
    answerNext("trends/default.json", c.answer);
    picker->listDefaultTrends();
    ASSERT_TRUE(runUntil([&] { return demoRequestsTo("trends/default.json").size() >= 2; })) << c.what;
    runFor(0.3);
    EXPECT_EQ(picker->topics().size(), 20u) << c.what;
  }
  // Calls the handler directly with values no JSON answer is needed for: an empty std::any, one
  // holding another type, and an empty topic list. A handler that cast without checking would
  // throw here.
  for (const std::any& wrong : {std::any(), std::any(3), std::any(QZCompositeParser::List<QZTopic>())})
    picker->handleResponseTopics(wrong);
  EXPECT_EQ(picker->topics().size(), 20u);

  auto list = QZTrendsViewController::initWithTrendsType(1);
  auto user = QZUser::init();
  user->userId = std::string("p01");
  list->setUser(user);
  push(list);
  list->loadUserData();
  ASSERT_TRUE(runUntil([&] { return list->trends() && list->trends()->size() == 20; }));
  // The same answers go to the user's topic list through its refresh. Counting from "asked" ties
  // each wait to this case's own request, and the short run after it lets the answer be handled.
  for (const auto& c : cases) {
    const size_t asked = demoRequestsTo("trends.json").size();
    answerNext("trends.json", c.answer);
    list->qzRefresheTableViewReload(*list->tableView());
    ASSERT_TRUE(runUntil([&] { return demoRequestsTo("trends.json").size() == asked + 1; })) << c.what;
    runFor(0.3);
    EXPECT_EQ(list->trends()->size(), 20u) << c.what;
  }
}

}  // namespace
}  // namespace search_votes
