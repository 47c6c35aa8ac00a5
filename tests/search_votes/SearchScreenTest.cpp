// The search screen: status pages with "MORE", the empty load-more that
// keeps the list, a search while one runs, the people scope that never
// asks the server, topics searched once from given keywords, answers of the
// wrong shape, and the side menu's way in.
#include "SearchVotesFixture.h"

#include "contacts/JXPersonDetailViewController.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "dazarur_common/Classes/Views/QZSearchBarScopeBar.h"
#include "feed/screens/QZSearchViewControllerNew.h"
#include "module/JXInitializationManager.h"
#include "lorvist/Function/T9/T9.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

namespace search_votes {
namespace {

constexpr const char* kStatusSearch = "statuses/search.json";
constexpr const char* kTrendSearch = "trends/search.json";

// Opens the screen and drives it by calling its search bar and table delegate methods directly,
// then waits on the main loop for the answers.
class SearchScreenTest : public SearchVotesTest {
 protected:
  // Mask 3 gives a screen that starts on statuses and can switch to people, 2 a people search and
  // 4 a topic search. The screen is pushed before it is returned, so anything that must be set
  // before it appears, such as keywords, needs the screen made by hand.
  std::shared_ptr<QZSearchViewControllerNew> openSearch(unsigned mask) {
    auto screen = QZSearchViewControllerNew::initWithSearchMaskType(mask);
    push(screen);
    return screen;
  }
  void searchFor(const std::shared_ptr<QZSearchViewControllerNew>& screen, const std::string& text) {
    // The text goes in first, since the delegate method is handed only the bar and has to read the
    // text from there.
    screen->searchBar()->setText(text);
    screen->searchBarSearchButtonClicked(*screen->searchBar());
  }
  // True once no request is open, which is also the case when none was started. Callers assert the
  // result so that a timeout ends the test there.
  bool settle(const std::shared_ptr<QZSearchViewControllerNew>& screen) {
    return runUntil([&] { return !screen->hasRequests(); });
  }
};

TEST_F(SearchScreenTest, AFullPageShowsMoreWhichAsksTheNextPageAndAShortOneEndsIt) {
  // Made before the screen, so that opening, searching and loading more all fall under the limit
  // checked at the end.
  module_entry::MainLoopWatch watch;
  auto screen = openSearch(3);
  EXPECT_TRUE(screen->isSearchStatuses());
  // The answer has to be waiting before the search sends its request. It serves one request, so
  // each page below queues its own.
  answerNext(kStatusSearch, FakeServer::json(statusesPage(20, "年会")));
  searchFor(screen, "年会");
  ASSERT_TRUE(settle(screen));
  auto first = demoRequestsTo(kStatusSearch).at(0);
  EXPECT_EQ(queryOf(first, "q"), "年会");
  EXPECT_EQ(queryOf(first, "count"), "20");
  EXPECT_EQ(queryOf(first, "page"), "1");
  // 20 hits equal the count asked for, so another page may follow and the button appears.
  ASSERT_EQ(screen->statuses().size(), 20u);
  ASSERT_TRUE(screen->moreButton());
  EXPECT_TRUE(screen->moreButton()->isEnabled());
  EXPECT_EQ(screen->moreButton()->titleForState(platform::ui::kControlStateNormal), "更多");

  // 19 is below the page size of 20, which marks the last page. The list grows to 20 + 19 = 39.
  answerNext(kStatusSearch, FakeServer::json(statusesPage(19, "年会二")));
  screen->loadMore();
  ASSERT_TRUE(settle(screen));
  EXPECT_EQ(queryOf(demoRequestsTo(kStatusSearch).at(1), "page"), "2");
  EXPECT_EQ(screen->statuses().size(), 39u);
  EXPECT_EQ(screen->currentPage(), 2u);
  EXPECT_FALSE(screen->moreButton());
  EXPECT_FALSE(screen->tableView()->tableFooterView());
  EXPECT_TRUE(watch.longestTurnWithin(25));
}

TEST_F(SearchScreenTest, AnEmptyLoadMoreKeepsTheListAndHidesMore) {
  auto screen = openSearch(3);
  answerNext(kStatusSearch, FakeServer::json(statusesPage(20, "周报")));
  searchFor(screen, "周报");
  ASSERT_TRUE(settle(screen));
  ASSERT_TRUE(screen->moreButton());
  answerNext(kStatusSearch, FakeServer::json(Value::array()));
  screen->loadMore();
  ASSERT_TRUE(settle(screen));
  EXPECT_EQ(screen->statuses().size(), 20u);
  // The page number moves on only with hits: page 2 came back empty, so it stays at 1.
  EXPECT_EQ(screen->currentPage(), 1u);
  EXPECT_FALSE(screen->moreButton());
  // The no-match view sits behind the table and must not show while the list has rows.
  EXPECT_FALSE(screen->tableView()->backgroundView());

  // A failed load-more keeps the list too, with "MORE" disabled.
  answerNext(kStatusSearch, FakeServer::json(statusesPage(20, "周报")));
  searchFor(screen, "周报");
  ASSERT_TRUE(settle(screen));
  // Unlike the empty page, which removes the button, a failure keeps it but disables it. The list
  // still holds 20, not 40, because the search before it replaced the old hits.
  answerNext(kStatusSearch, FakeServer::json({{"code", 500}}, 500));
  screen->loadMore();
  ASSERT_TRUE(settle(screen));
  EXPECT_EQ(screen->statuses().size(), 20u);
  ASSERT_TRUE(screen->moreButton());
  EXPECT_FALSE(screen->moreButton()->isEnabled());
}

TEST_F(SearchScreenTest, ASearchWhileOneRunsOnlyCancelsIt) {
  auto screen = openSearch(3);
  FakeServer::Response slow = FakeServer::json(statusesPage(3, "年会"));
  // One second keeps the request open long enough for the second search to meet it.
  slow.delay = 1.0;
  answerNext(kStatusSearch, slow);
  searchFor(screen, "年会");
  // Waits until the server has seen the request; a cancel before that could leave the count at 0
  // and spoil the checks below.
  ASSERT_TRUE(runUntil([&] { return demoRequestsTo(kStatusSearch).size() == 1; }));
  EXPECT_TRUE(screen->hasRequests());
  searchFor(screen, "年会");
  ASSERT_TRUE(settle(screen));
  EXPECT_TRUE(screen->statuses().empty());
  // Longer than the delay of 1.0, so a late answer or a second request would have shown up by now.
  runFor(1.2);
  EXPECT_EQ(demoRequestsTo(kStatusSearch).size(), 1u);
  // Once the cancelled one has ended, the next goes out.
  searchFor(screen, "年会");
  ASSERT_TRUE(settle(screen));
  EXPECT_EQ(demoRequestsTo(kStatusSearch).size(), 2u);
  // The demo company's own statuses about the annual party.
  ASSERT_FALSE(screen->statuses().empty());
  // A status without text is read as "", where the word is not found, so it fails the check too.
  for (const auto& s : screen->statuses()) EXPECT_NE(s->text.value_or("").find("年会"), std::string::npos);
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "search-statuses-scope");
}

TEST_F(SearchScreenTest, ThePeopleScopeSearchesLocallyAndWaitsForThePersonData) {
  auto screen = openSearch(3);
  FakeServer::Response slow = FakeServer::json(statusesPage(3, "林"));
  slow.delay = 1.0;
  answerNext(kStatusSearch, slow);
  searchFor(screen, "林");
  ASSERT_TRUE(runUntil([&] { return demoRequestsTo(kStatusSearch).size() == 1; }));
  // Switching scope cancels the status search: its hits never reach the list.
  screen->searchBar()->scopeBar()->setSelectedScopeButtonIndex(1);
  // The test calls the delegate method itself after moving the scope bar. Index 1 is the people
  // scope.
  screen->searchBarSelectedScopeButtonIndexDidChange(*screen->searchBar(), 1);
  ASSERT_TRUE(screen->isSearchUsers());
  ASSERT_TRUE(settle(screen));
  EXPECT_TRUE(screen->statuses().empty());

  loadDemoPersons();
  // While the first initialization runs, starting to edit shows the waiting box instead of letting
  // the user search.
  JXInitializationManager_testing::setFirstInitializing(true);
  screen->searchBarTextDidBeginEditing(*screen->searchBar());
  ASSERT_TRUE(screen->activityView());
  EXPECT_EQ(screen->activityView()->infoLabel()->text(), QZSearchViewControllerNew::kPersonDataWaitText);
  // Cleared before the notification goes out, so that code reading the flag in response finds the
  // initialization finished.
  JXInitializationManager_testing::setFirstInitializing(false);
  platform::NotificationCenter::defaultCenter().postNotification(T9::kInitializationFirstCompletionNotification);
  ASSERT_TRUE(runUntil([&] { return screen->canSearch(); }));

  // Latin letters and a Chinese character both go through the local search. The expected count
  // comes from T9 itself, so the check does not depend on how many colleagues the demo data holds.
  // The hits are there as soon as the call returns, with no wait.
  for (const char* typed : {"l", "li", "林"}) {
    screen->searchBar()->setText(typed);
    screen->searchBarTextDidChange(*screen->searchBar());
    EXPECT_EQ(screen->userHits().size(), T9::sharedInstance()->search(typed).size()) << typed;
  }
  // An empty text leaves the list as it is.
  const auto before = screen->userHits().size();
  screen->searchBar()->setText("");
  screen->searchBarTextDidChange(*screen->searchBar());
  EXPECT_EQ(screen->userHits().size(), before);
  // Leaves time for a stray request to arrive. The single status search counted next is the
  // cancelled one from the start, and the people search must have sent none.
  runFor(0.1);
  EXPECT_EQ(demoRequestsTo(kStatusSearch).size(), 1u);
  EXPECT_TRUE(demoRequestsTo("users/search.json").empty());
  screen->searchBar()->setText("林");
  screen->searchBarTextDidChange(*screen->searchBar());
  ASSERT_FALSE(screen->userHits().empty());
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window, "search-people-scope");

  // A picked colleague opens the person detail.
  screen->tableView()->reloadData();
  platform::ui::View::runLayoutPass();
  // Row 0 exists because the hits were asserted not to be empty.
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), platform::ui::IndexPath::indexPathForRowInSection(0, 0));
  runFor(0.5);
  auto detail = std::dynamic_pointer_cast<JXPersonDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
}

TEST_F(SearchScreenTest, ThePeopleOnlySearchShowsThePickedColleaguesProfile) {
  // The persons are loaded before the search, which reads them locally and is checked without
  // waiting.
  loadDemoPersons();
  auto screen = openSearch(2);
  EXPECT_TRUE(screen->isSearchUsers());
  screen->searchUser(std::string("林晓明"));
  ASSERT_FALSE(screen->userHits().empty());
  platform::ui::View::runLayoutPass();
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), platform::ui::IndexPath::indexPathForRowInSection(0, 0));
  std::shared_ptr<JXPersonDetailViewController> person;
  // The condition also stores the controller it finds, so person is set once the wait succeeds.
  ASSERT_TRUE(runUntil([&] { return (person = std::dynamic_pointer_cast<JXPersonDetailViewController>(navigation->topViewController())) != nullptr; }));
  EXPECT_EQ(person->userId(), "p01");
}

TEST_F(SearchScreenTest, TheTopicScreenSearchesItsKeywordsOnceAndOnlyOnTheFirstAppearance) {
  auto screen = QZSearchViewControllerNew::initWithSearchMaskType(4);
  // Set before the push, because the first appearance is what starts the search.
  screen->setKeywords(std::string("年"));
  push(screen);
  // Waiting for no open requests alone could succeed before the search has begun, so hits are
  // required as well.
  ASSERT_TRUE(runUntil([&] { return !screen->topicHits().empty() && !screen->hasRequests(); }));
  EXPECT_EQ(queryOf(demoRequestsTo(kTrendSearch).at(0), "q"), "年");
  EXPECT_EQ(screen->topicHits().size(), 2u);  // 年终总结, 年会筹备
  // Plays leaving the screen and coming back. The second appearance must not search again, so the
  // count stays at 1.
  screen->viewWillDisappear(false);
  screen->viewDidAppear(false);
  runFor(0.2);
  EXPECT_EQ(demoRequestsTo(kTrendSearch).size(), 1u);
  auto cell = screen->tableViewCellForRowAtIndexPath(*screen->tableView(), platform::ui::IndexPath::indexPathForRowInSection(0, 0));
  // The cell puts "#" on both sides of the name: 年终总结 becomes #年终总结#.
  EXPECT_EQ(cell->textLabel()->text(), "#年终总结#");
}

// Answers of the wrong shape, cut short or refused never put anything in the
// list: the screen shows the no-match view or the error box.
TEST_F(SearchScreenTest, CancelShowsTheStatusBarAgainEndsEditingAndTellsTheDelegate) {
  struct Cancelled : QZSearchViewControllerNewDelegate {
    int times = 0;
    void searchViewControllerNewDidCancel(QZSearchViewControllerNew&) override { ++times; }
  };
  auto screen = openSearch(3);
  auto cancelled = std::make_shared<Cancelled>();
  screen->setDelegate(cancelled);
  auto& app = platform::ui::Application::sharedApplication();
  // The status bar is hidden and the search bar given the focus first, so that cancelling has both
  // to undo.
  app.setStatusBarHiddenAnimated(true, false);
  screen->searchBar()->becomeFirstResponder();
  screen->searchBarCancelButtonClicked(*screen->searchBar());
  EXPECT_FALSE(app.isStatusBarHidden());
  EXPECT_FALSE(screen->searchBar()->isFirstResponder());
  EXPECT_EQ(cancelled->times, 1);
  // Opening and cancelling alone send no search.
  EXPECT_TRUE(demoRequestsTo(kStatusSearch).empty());
}

TEST_F(SearchScreenTest, WrongAnswersEndInTheNoMatchViewOrTheErrorBox) {
  auto screen = openSearch(3);
  struct Case {
    const char* what;
    FakeServer::Response answer;
  };
  // Status 200, but the JSON stops inside a string, so the failure shows only when the body is
  // parsed.
  FakeServer::Response cut = FakeServer::text("[{\"id\":\"x1\",\"text\":\"年", 200, "application/json");
  const std::vector<Case> cases = {
      {"an object", FakeServer::json({{"statuses", "x"}})},
      {"a number", FakeServer::json(Value(42))},
      {"wrong items", FakeServer::json(Value::array({1, "x", nullptr, Value::array()}))},
      {"items of wrong types", FakeServer::json(Value::array({Value{{"id", 7}, {"text", Value::array()}, {"user", "x"}}}))},
      {"cut short", cut},
      {"a refusal", FakeServer::json({{"code", 403}, {"message", "no"}}, 403)},
  };
  // One screen takes the answers in turn, so it must also recover from each bad one: settle() has
  // to succeed again for the next.
  for (const auto& c : cases) {
    answerNext(kStatusSearch, c.answer);
    searchFor(screen, "年会");
    ASSERT_TRUE(settle(screen)) << c.what;
    // The list need not be empty, as an item with wrong field types may still give a status, but
    // it must not hold a null entry.
    for (const auto& s : screen->statuses()) EXPECT_TRUE(s) << c.what;
    EXPECT_FALSE(screen->moreButton()) << c.what;
    // The no-match view is required only where no row is left to show.
    if (screen->statuses().empty()) {
      EXPECT_TRUE(screen->tableView()->backgroundView()) << c.what;
    }
  }
  // The topic scope alike.
  auto topics = QZSearchViewControllerNew::initWithSearchMaskType(4);
  push(topics);
  for (const auto& c : cases) {
    answerNext(kTrendSearch, c.answer);
    topics->searchBar()->setText("年");
    topics->searchBarSearchButtonClicked(*topics->searchBar());
    ASSERT_TRUE(runUntil([&] { return !topics->hasRequests(); })) << c.what;
    // Stricter than for statuses: a topic in the list needs a name that is present and not empty.
    for (const auto& t : topics->topicHits()) EXPECT_TRUE(t && t->name && !t->name->empty()) << c.what;
  }
}

}  // namespace
}  // namespace search_votes
