// The colleague search: pages of 20 from "/ab/:searchListSimple", one search
// at a time, leaving the mode by the back button or an empty field, and the
// three-tab screen returning to its tab.
#include "ColleagueFixture.h"
#include "contacts/QZABPersonViewController.h"
#include "contacts/QZALLColleagueViewController.h"
#include "contacts/QZRecentlyColleagueViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Snapshot.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::runFor;
using platform::testing::runUntil;
using ColleagueSearchTestList = QZABColleagueListViewController;

// The tests drive the screen through its own delegate methods and read its state back, with the
// fake server answering. Their usual order is: show a screen, wait until its first list has
// loaded, enter the search mode with begin, set the answer, search, then wait for idle. The answer
// is set before the search so that the request meets it.
class ColleagueSearchTest : public ColleagueTest {
 protected:
  // Reads the loading flag of the search tab alone. The flag goes up inside the search call
  // itself, so idle is false right after search() and turns true again when the answer has been
  // dealt with. It is also true before the first search, so most waits add a condition on the
  // results or the request count.
  static bool idle(const ColleagueSearchTestList& screen) { return !ColleagueSearchTestList::_isLoadingWithTabMask(screen.maskOfTab(ColleagueSearchTestList::kSearchTab)); }
  // Leaving the search brings back a browsing tab, so this asks for two things: that tab is
  // selected again, and it is not loading.
  static bool modeSettled(const ColleagueSearchTestList& screen, int tab) {
    return screen.selectedTabIndex() == tab && !ColleagueSearchTestList::_isLoadingWithTabMask(screen.maskOfTab(tab));
  }
  // Returns void because the ASSERT macros need it. A failed ASSERT here leaves begin() but not
  // the test that called it.
  static void begin(ColleagueSearchTestList& screen) {
    ASSERT_TRUE(screen.searchBar()->becomeFirstResponder());
    // The mode is on as soon as the field has the focus, before the animation has run.
    ASSERT_TRUE(screen.searching());
    // The mode's 0.25 s change ends by emptying the results: searches come after it.
    runFor(ColleagueSearchTestList::kModeAnimationSeconds + 0.1);
  }
  // Calls the delegate method the search key leads to and returns without waiting; the caller
  // waits for the answer.
  static void search(ColleagueSearchTestList& screen, const std::string& text) {
    screen.searchBar()->setText(text);
    screen.searchBarSearchButtonClicked(*screen.searchBar());
  }
  // A delay above 0 holds the answer back, so that a test can press the key again or go back while
  // the request is still under way.
  FakeServer::Response results(int count, double delay = 0) {
    auto r = FakeServer::json({{"list", madeUpList(count)}});
    r.delay = delay;
    return r;
  }
};

// A page that is as long as the count asked for (20 of 20) means there may be more, and a shorter
// one (19 of 20) is the last.
TEST_F(ColleagueSearchTest, TwentyResultsAskPageTwoNextAndNineteenEndThePaging) {
  auto screen = show(QZALLColleagueViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return screen->allContacts() && !ColleagueSearchTestList::_isLoadingWithTabMask(screen->maskOfTab(ColleagueSearchTestList::kAllTab)); }));
  begin(*screen);
  // The search has a tab index of its own, with its own loading flag, page number and next-page
  // flag, so searching does not disturb the paging of the list behind it.
  EXPECT_EQ(screen->selectedTabIndex(), ColleagueSearchTestList::kSearchTab);
  ASSERT_TRUE(screen->maskView() && screen->maskView()->superview());
  answerWith("GET", "addressbook/search_simple.json", results(20));
  search(*screen, "同事");
  // The search key ends editing but the mode stays, with the text.
  EXPECT_TRUE(screen->searching());
  // The mask view is kept when it goes away, so its superview tells whether it is on the screen,
  // not the pointer.
  EXPECT_FALSE(screen->maskView()->superview());
  // The result list may still be unset here, so it is tested before its size is read.
  ASSERT_TRUE(runUntil([&] { return idle(*screen) && screen->searchedContacts() && screen->searchedContacts()->size() == 20; }));
  // back() is the newest request. The whole map is compared, so a parameter too many or too few
  // fails as well as a wrong value.
  EXPECT_EQ(queriesAt("addressbook/search_simple.json").back(),
            (std::map<std::string, std::string>{{"q", "同事"}, {"page", "1"}, {"count", "20"}}));
  // The bottom view stays visible while another page may follow: 20 came and 20 were asked for.
  EXPECT_FALSE(screen->tableView()->bottomView()->isHidden());
  platform::testing::saveSnapshot(window_, "colleague-search");

  answerWith("GET", "addressbook/search_simple.json", results(19));
  // The next page is added to the results already there: 20 + 19 = 39. A list that was replaced
  // would hold 19.
  screen->qzRefresheTableViewLoadMore(*screen->tableView());
  ASSERT_TRUE(runUntil([&] { return idle(*screen) && screen->searchedContacts()->size() == 39; }));
  EXPECT_EQ(queriesAt("addressbook/search_simple.json").back().at("page"), "2");
  EXPECT_TRUE(screen->tableView()->bottomView()->isHidden());
  EXPECT_FALSE(ColleagueSearchTestList::_hasNextPageWithTabMask(screen->maskOfTab(ColleagueSearchTestList::kSearchTab)));

  // A new search starts over at page 1; nobody found shows the prompt.
  answerWith("GET", "addressbook/search_simple.json", FakeServer::json({{"list", Value::array()}}));
  search(*screen, "没有这个人");
  // Waits for the prompt itself. The label may not exist yet, so it is tested before isHidden() is
  // called.
  ASSERT_TRUE(runUntil([&] { return idle(*screen) && screen->promptInfoLabel() && !screen->promptInfoLabel()->isHidden(); }));
  EXPECT_EQ(screen->promptInfoLabel()->text(), "没有找到匹配的联系人");
  EXPECT_EQ(queriesAt("addressbook/search_simple.json").back().at("page"), "1");
}

// How often the screen shows "no match": labels of that text that are
// drawn (neither they nor a view above them hidden).
size_t colleagueSearchNoMatchTexts(const std::shared_ptr<platform::ui::View>& view, bool hiddenAbove = false) {
  if (!view) return 0;
  // Being hidden is handed down: a label that is not hidden itself still counts 0 under a parent
  // that is hidden or has alpha 0.
  const bool hidden = hiddenAbove || view->isHidden() || view->alpha() <= 0;
  size_t n = 0;
  if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(view); label && !hidden && label->text() == "没有找到匹配的联系人") ++n;
  // Passes on this view's own result, not just hiddenAbove; otherwise a hidden view in the middle
  // of the tree would be forgotten one level further down.
  for (const auto& sub : view->subviews()) n += colleagueSearchNoMatchTexts(sub, hidden);
  return n;
}

// Results come with the search key: while the text is typed nothing says
// "no match", a search that found nobody says it once, and typing a new
// text takes that back.
TEST_F(ColleagueSearchTest, NoMatchIsSaidOnceAndOnlyAfterASearch) {
  // Both kinds of screen go through the same steps, and the trace names the one that failed.
  for (bool threeTabs : {false, true}) {
    SCOPED_TRACE(threeTabs ? "three tabs" : "all members");
    // The base type holds either screen, so the rest of the loop need not know which one it has.
    std::shared_ptr<ColleagueSearchTestList> screen;
    if (threeTabs) screen = show(QZABPersonViewController::initWithNibNameBundle());
    else screen = show(QZALLColleagueViewController::initWithNibNameBundle());
    // The two screens start on different tabs, so the wait asks for the flag of whichever tab is
    // selected.
    ASSERT_TRUE(runUntil([&] { return !ColleagueSearchTestList::_isLoadingWithTabMask(screen->maskOfTab(screen->selectedTabIndex())); }));
    runFor(0.2);
    begin(*screen);
    screen->searchBar()->setText("xyzq");
    // The test reports the typing itself through the delegate method, since it sets the text from
    // code.
    screen->searchBarTextDidChange(*screen->searchBar());
    platform::ui::View::runLayoutPass();
    EXPECT_EQ(colleagueSearchNoMatchTexts(screen->view()), 0u);
    answerWith("GET", "addressbook/search_simple.json", FakeServer::json({{"list", Value::array()}}));
    screen->searchBarSearchButtonClicked(*screen->searchBar());
    ASSERT_TRUE(runUntil([&] { return idle(*screen) && requests("addressbook/search_simple.json") > 0; }));
    runFor(0.2);
    platform::ui::View::runLayoutPass();
    // The count covers the whole view tree, so the same text drawn in two places would give 2 and
    // fail.
    EXPECT_EQ(colleagueSearchNoMatchTexts(screen->view()), 1u);
    ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
    screen->searchBar()->setText("xyz");
    screen->searchBarTextDidChange(*screen->searchBar());
    // No wait and no layout pass come before this count: the text has to be gone by the time the
    // change of text has been handled.
    EXPECT_EQ(colleagueSearchNoMatchTexts(screen->view()), 0u);
    screen->_shouldCancelSearch();
    // Lets the mode's closing animation run out before the next round puts up another screen.
    runFor(ColleagueSearchTestList::kModeAnimationSeconds + 0.1);
  }
}

// Two cases of a request under way: a second search key is ignored while the loading flag is up,
// and going back ends the mode although the answer is still to come.
TEST_F(ColleagueSearchTest, ASecondSearchKeyWhileOneLoadsSendsNothingAndBackHidesLateResults) {
  auto screen = show(QZALLColleagueViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return screen->allContacts() && !ColleagueSearchTestList::_isLoadingWithTabMask(screen->maskOfTab(ColleagueSearchTestList::kAllTab)); }));
  begin(*screen);
  answerWith("GET", "addressbook/search_simple.json", results(5, 0.4));
  search(*screen, "同事");
  // The first answer is held back by 0.4, so this call finds the flag up and sends nothing. The
  // server therefore counts 1 request, not 2.
  search(*screen, "同事");
  ASSERT_TRUE(runUntil([&] { return idle(*screen); }));
  EXPECT_EQ(requests("addressbook/search_simple.json"), 1u);
  EXPECT_EQ(screen->searchedContacts()->size(), 5u);

  // Back while a search loads: the mode ends at once, the text goes, the
  // late answer is not shown.
  answerWith("GET", "addressbook/search_simple.json", results(7, 0.4));
  search(*screen, "李");
  // Makes sure the request is still under way; with the answer already in, the steps below would
  // not test a late one.
  ASSERT_FALSE(idle(*screen));
  screen->_shouldCancelSearch();
  EXPECT_FALSE(screen->searching());
  EXPECT_EQ(screen->searchBar()->text(), "");
  // Two waits in one: the late answer has to arrive, which idle tells, and the screen has to be
  // back on its list of all colleagues.
  ASSERT_TRUE(runUntil([&] { return idle(*screen) && modeSettled(*screen, ColleagueSearchTestList::kAllTab); }));
  // Some more time, so that results put up shortly after the flag went down would still be
  // noticed.
  runFor(0.2);
  // On this screen the result list is unset after the search. The three-tab screen keeps an empty
  // one instead, as the next test checks.
  EXPECT_FALSE(screen->searchedContacts());
  // displayContacts is a list of lists. Here it holds one inner list, and that one has all the
  // colleagues.
  ASSERT_TRUE(screen->displayContacts() && screen->displayContacts()->size() == 1);
  EXPECT_EQ(screen->displayContacts()->front().size(), screen->allContacts()->size());

  // Tapping outside with text keeps the mode; with an empty field it ends it.
  begin(*screen);
  screen->searchBar()->setText("王");
  // The text in the field decides what a tap on the mask does: with "王" the mode stays, with "" it
  // ends.
  screen->_didTapOnMaskView();
  EXPECT_TRUE(screen->searching());
  ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
  screen->searchBar()->setText("");
  screen->_didTapOnMaskView();
  EXPECT_FALSE(screen->searching());
  EXPECT_FALSE(screen->forceCancelled());
  // An empty text starts nothing.
  const size_t before = requests("addressbook/search_simple.json");
  // Calls the search directly, past the key. The count was taken just before, so the earlier
  // requests of this test do not matter.
  screen->_search(true);
  EXPECT_EQ(requests("addressbook/search_simple.json"), before);
}

// The screen is moved away from tab 0, where it starts, before the search. A screen that went back
// to its first tab instead of the one it left would fail.
TEST_F(ColleagueSearchTest, TheThreeTabScreenReturnsToItsTabAndTheHomeHidesTheModuleBar) {
  auto screen = show(QZABPersonViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return screen->recentlyContacts() && !ColleagueSearchTestList::_isLoadingWithTabMask(screen->maskOfTab(0)); }));
  screen->actionTabBarDidSelectAtIndex(*screen->actionTabBar(), ColleagueSearchTestList::kFavoritedTab);
  ASSERT_TRUE(runUntil([&] { return modeSettled(*screen, ColleagueSearchTestList::kFavoritedTab) && screen->favoriedContacts(); }));
  // Taken before the mode begins, as the place the bar has to come back to.
  const double barY = screen->actionTabBar()->frame().minY();
  begin(*screen);
  ASSERT_TRUE(runUntil([&] { return screen->actionTabBar()->isHidden(); }));
  // The bar is moved down by 57 as well as hidden, so leaving the mode has to undo both; the
  // checks after _shouldCancelSearch look at each.
  EXPECT_EQ(screen->actionTabBar()->frame().minY(), barY + 57);
  EXPECT_EQ(screen->navigationItem()->leftBarButtonItems().size(), 2u);
  answerWith("GET", "addressbook/search_simple.json", results(3));
  search(*screen, "张");
  ASSERT_TRUE(runUntil([&] { return idle(*screen) && screen->searchedContacts() && screen->searchedContacts()->size() == 3; }));
  screen->_shouldCancelSearch();
  // 27 is the number of inner lists in displayContacts, not of people.
  ASSERT_TRUE(runUntil([&] { return modeSettled(*screen, ColleagueSearchTestList::kFavoritedTab) && screen->displayContacts()->size() == 27; }));
  EXPECT_FALSE(screen->actionTabBar()->isHidden());
  EXPECT_EQ(screen->actuallyTabSelectedIndex(), ColleagueSearchTestList::kFavoritedTab);
  EXPECT_EQ(screen->actionTabBar()->frame().minY(), barY);
  EXPECT_EQ(screen->displayContacts()->size(), 27u);
  // Its result list stays, empty.
  ASSERT_TRUE(screen->searchedContacts());
  EXPECT_TRUE(screen->searchedContacts()->empty());

  // The home asks the module to hide its bar while searching, and to show it after.
  std::vector<std::string> heard;
  // Only the address of this variable is used: it is the key under which both observers are added
  // and later removed.
  int owner = 0;
  for (const char* name : {QZRecentlyColleagueViewController::kModalViewShowNotification,
                           QZRecentlyColleagueViewController::kModalViewHideNotification})
    platform::NotificationCenter::defaultCenter().addObserver(&owner, name, {}, [&heard](const platform::Notification& n) {
      heard.push_back(n.name);
    });
  auto home = show(QZRecentlyColleagueViewController::initWithNibNameBundle());
  begin(*home);
  // The field is empty, so giving up the focus is enough to end the mode, and the second
  // notification follows.
  home->searchBar()->resignFirstResponder();
  // Compared with the names written out, so a changed value of either constant fails here. The
  // order counts too: first the one for entering, then the one for leaving.
  EXPECT_EQ(heard, (std::vector<std::string>{"QZModalViewShowNotification", "QZModalViewHideNotification"}));
  // The observers hold a reference to the local heard, so they have to be gone before the test
  // returns.
  platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}

TEST_F(ColleagueSearchTest, SearchAnswersOfWrongTypesShowNobodyAndKeepTheResults) {
  auto screen = show(QZABPersonViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return screen->recentlyContacts().has_value(); }));
  begin(*screen);
  answerWith("GET", "addressbook/search_simple.json", results(4));
  search(*screen, "同事");
  ASSERT_TRUE(runUntil([&] { return idle(*screen) && screen->searchedContacts() && screen->searchedContacts()->size() == 4; }));
  // In turn: a text where the list should be, no list at all, a bare array without the object
  // around it, JSON cut off in the middle, and a 503 with plain text.
  const FakeServer::Response bad[] = {
      FakeServer::json({{"list", "同事1"}}), FakeServer::json({{"result", "同事"}}), FakeServer::json(madeUpList(2)),
      FakeServer::text("{\"list\":[{\"name\":", 200), FakeServer::text("busy", 503)};
  for (const auto& response : bad) {
    answerWith("GET", "addressbook/search_simple.json", response);
    const size_t before = requests("addressbook/search_simple.json");
    screen->qzRefresheTableViewLoadMore(*screen->tableView());
    // The screen is idle before the request leaves as well as after its answer, so the request
    // count is part of the wait.
    ASSERT_TRUE(runUntil([&] { return requests("addressbook/search_simple.json") == before + 1 && idle(*screen); }));
    EXPECT_EQ(screen->searchedContacts()->size(), 4u);
    // The good first page moved the index on to 2, and a bad answer leaves it there, so the same
    // page can be asked for again.
    EXPECT_EQ(screen->pageIndexOfTab(ColleagueSearchTestList::kSearchTab), 2);
  }
}

}  // namespace

// No answer is set here, so the search is answered by what the fixture itself serves. The same
// colleague has to turn up for each way of typing him, in either case of letters.
TEST_F(ColleagueSearchTest, TheDemoBookFindsAColleagueByNameWholePinyinInitialsOrPhoneDigits) {
  auto screen = show(QZALLColleagueViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return screen->allContacts() && !ColleagueSearchTestList::_isLoadingWithTabMask(screen->maskOfTab(ColleagueSearchTestList::kAllTab)); }));
  begin(*screen);
  for (const char* typed : {"张伟", "zhangwei", "ZhangWei", "zw", "13800000006"}) {
    SCOPED_TRACE(typed);
    search(*screen, typed);
    ASSERT_TRUE(runUntil([&] { return idle(*screen) && screen->searchedContacts() && !screen->searchedContacts()->empty(); }));
    bool found = false;
    // Other colleagues may match as well, so one hit is enough. The name is optional, and a
    // colleague without one counts as no match.
    for (const auto& p : *screen->searchedContacts()) found = found || p->name.value_or("") == "张伟";
    EXPECT_TRUE(found);
    // The search key ended the editing, so the field takes the focus again for the next text.
    ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
  }
}

namespace {

// Back in the field after a search: the mask over the results (which take
// no touches while the keys are up) hides them in its grey, so no row looks
// as if a tap or a long press would reach it.
TEST_F(ColleagueSearchTest, EditingAgainHidesTheResultsUnderTheGreyMask) {
  auto screen = show(QZALLColleagueViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return screen->allContacts() && idle(*screen); }));
  begin(*screen);
  answerWith("GET", "addressbook/search_simple.json", results(20));
  search(*screen, "同事");
  ASSERT_TRUE(runUntil([&] { return idle(*screen) && screen->searchedContacts() && screen->searchedContacts()->size() == 20; }));
  ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
  ASSERT_TRUE(screen->maskView() && screen->maskView()->superview());
  // Down the first rows' names and pictures: the mask's grey, nothing else,
  // once the screen has settled (a slow machine may draw a turn of the bar's
  // move first).
  int off = 0, seen = 0;
  // Returns true when all sampled points are grey, so runUntil can repeat it until the screen has
  // settled. The counts stay outside the lambda for the failure message.
  auto offGrey = [&] {
    platform::ui::View::runLayoutPass();
    // At scale 1 a pixel of the picture is a point of the window, so the table's frame can be used
    // as pixel positions.
    auto picture = platform::ui::snapshotView(window_, 1);
    if (!picture) return false;
    // A null target view gives the frame in window coordinates, which are those of the picture.
    const auto table = screen->tableView()->convertRectToView(screen->tableView()->bounds(), nullptr);
    off = seen = 0;
    // Starts 5 points below the table's top edge and takes every third point: 65 rows of 97
    // points, 6305 in all.
    for (int y = static_cast<int>(table.minY()) + 5; y < static_cast<int>(table.minY()) + 200; y += 3)
      for (int x = 10; x < 300; x += 3) {
        uint8_t c[4];
        picture->rgbaAt(x, y, c);
        ++seen;
        if (c[0] != 237 || c[1] != 237 || c[2] != 237) ++off;
      }
    return off == 0;
  };
  EXPECT_TRUE(runUntil(offGrey)) << off << " of " << seen << " points, not grey 237 over the results";
}

}  // namespace
