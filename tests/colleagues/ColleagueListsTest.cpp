// The colleague lists against the fake microblog server on the demo
// company: the cache first, then page 1; all members by pages of 20;
// favourites grouped A to Z and "*"; failures that keep list, page and cache.
#include "ColleagueFixture.h"
#include "contacts/QZABPersonViewController.h"
#include "contacts/QZABRefreshTableHeaderView.h"
#include "contacts/QZALLColleagueViewController.h"
#include "contacts/QZFavoriedColleagueViewController.h"
#include "contacts/QZRecentlyColleagueViewController.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "platform/core/Text.h"
#include "support/MainLoopWatch.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::runFor;
using platform::testing::runUntil;
using List = QZABColleagueListViewController;

// Adds the helpers that tell when a load has ended and how many rows a list shows. The waits pair
// loaded() with a second condition where the end of a particular load matters.
class ColleagueListsTest : public ColleagueTest {
 protected:
  // Reads the loading bit alone, so it is also true before a load has begun. Waiting on it by
  // itself can succeed too early; add a list size or a request count.
  static bool loaded(const List& screen, int tab) { return !List::_isLoadingWithTabMask(screen.maskOfTab(tab)); }
  // Sums over the sections, so grouped favourites and a plain list are counted alike; without
  // contacts the result is 0.
  static size_t shownRows(const List& screen) {
    size_t n = 0;
    if (screen.displayContacts())
      for (const auto& s : *screen.displayContacts()) n += s.size();
    return n;
  }
  static Persons cachedRows(int count, const std::string& prefix) {
    Persons out;
    // The prefix makes ids such as "c0", which cannot be mistaken for the demo company's "p06"
    // when the server's page takes over.
    for (int i = 0; i < count; ++i) out.push_back(colleague(prefix + std::to_string(i), "缓存" + std::to_string(i)));
    return out;
  }
};

TEST_F(ColleagueListsTest, TheHomeShowsTheCacheUnderLoadingThenTheServersPageReplacesListAndCache) {
  // 25 rows are more than a page, so the 20 seen below prove that the screen limits its cache
  // read.
  storeCachedPersons(cachedRows(25, "c"), QZABPerson::kTypeRecent);
  auto home = show(QZRecentlyColleagueViewController::initWithNibNameBundle());
  EXPECT_EQ(home->title(), "同事");
  // At once: the cache's 20 newest rows, and the header's loading text.
  ASSERT_TRUE(home->recentlyContacts());
  EXPECT_EQ(home->recentlyContacts()->size(), 20u);
  auto header = std::dynamic_pointer_cast<QZABRefreshTableHeaderView>(home->tableView()->topView());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->infoLabel()->text(), "加载中...");
  // Already set while the header still says loading: the flag does not wait for the server's
  // answer.
  EXPECT_TRUE(List::_hasUpdatedFirstPageWithTabMask(home->maskOfTab(List::kRecentlyTab)));

  // The size is part of the condition because the 20 cached rows are on screen until the answer
  // replaces them with 10.
  ASSERT_TRUE(runUntil([&] { return loaded(*home, List::kRecentlyTab) && home->recentlyContacts()->size() == 10; }));
  EXPECT_EQ(userIdsOf(*home->recentlyContacts()),
            (std::vector<std::string>{"p06", "p07", "p02", "p05", "p10", "p15", "p03", "p08", "p11", "p18"}));
  EXPECT_EQ(queriesAt("addressbook/recently_contact_simple.json").back(),
            (std::map<std::string, std::string>{{"page", "1"}, {"count", "20"}}));
  EXPECT_EQ(header->status(), 0);
  // The load-more view of the frequent list stays hidden: one page of 20.
  EXPECT_TRUE(home->tableView()->bottomView()->isHidden());
  // Polled separately, since the list may change before the cache write is done. A count of 10
  // also shows that the 25 old rows were removed, not merged.
  ASSERT_TRUE(runUntil([&] { return cachedPersons(QZABPerson::kTypeRecent).size() == 10; })) << "the cache was not replaced";
  // Two fixed rows, then the frequent colleagues.
  EXPECT_EQ(home->numberOfSectionsInTableView(*home->tableView()), 2);
  EXPECT_EQ(home->tableViewNumberOfRowsInSection(*home->tableView(), 0), 2);
  EXPECT_EQ(home->tableViewNumberOfRowsInSection(*home->tableView(), 1), 10);

  // The first page's date is kept per screen.
  auto dates = QZDudizServicesContext::defaultContext()->userDefaultsAdapter()->dictionaryForKey(List::kRefreshDateKey);
  ASSERT_TRUE(dates);
  // The key is the screen's class name, so renaming the class changes where its date is found.
  EXPECT_TRUE(dates->contains("QZRecentlyColleagueViewController"));

  // Tapping the selected tab again reads the cache and asks page 1 again.
  const size_t before = requests("addressbook/recently_contact_simple.json");
  home->tabBarSelectedOnce();
  // Read right after the tap, with no run loop in between: these 10 rows come from the cache,
  // which the first answer has replaced. The request is awaited afterwards.
  EXPECT_EQ(home->recentlyContacts()->size(), 10u);
  ASSERT_TRUE(runUntil([&] { return requests("addressbook/recently_contact_simple.json") == before + 1 && loaded(*home, 0); }));
}

// Follows the all-members tab through its pages: 20 rows, then 40, then 47 when a page of 7 ends
// the list. It then switches tabs to show that loaded lists are kept in memory.
TEST_F(ColleagueListsTest, AllMembersComeByTwentyAndAShortPageHidesLoadMore) {
  auto screen = show(QZABPersonViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return loaded(*screen, List::kRecentlyTab) && screen->recentlyContacts(); }));
  screen->actionTabBar()->actionBarButtonAtIndex(1)->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(screen->selectedTabIndex(), List::kAllTab);
  ASSERT_TRUE(runUntil([&] { return loaded(*screen, List::kAllTab) && screen->allContacts() && screen->allContacts()->size() == 20; }));
  EXPECT_FALSE(screen->tableView()->bottomView()->isHidden());
  // The index names the page to ask next, not the one shown: 2 after page 1, and 4 after the three
  // pages of this test.
  EXPECT_EQ(screen->pageIndexOfTab(List::kAllTab), 2);
  screen->qzRefresheTableViewLoadMore(*screen->tableView());
  ASSERT_TRUE(runUntil([&] { return loaded(*screen, List::kAllTab) && screen->allContacts()->size() == 40; }));
  EXPECT_EQ(queriesAt("addressbook/member_list_simple.json").back(),
            (std::map<std::string, std::string>{{"page", "2"}, {"count", "20"}}));
  EXPECT_TRUE(List::_hasNextPageWithTabMask(screen->maskOfTab(List::kAllTab)));

  // A page of 7: the last one.
  answerWith("GET", "addressbook/member_list_simple.json", FakeServer::json({{"list", madeUpList(7)}}));
  screen->qzRefresheTableViewLoadMore(*screen->tableView());
  // 40 rows plus the 7 made up make 47. A page shorter than 20 is what clears the next-page bit
  // and hides the load-more view.
  ASSERT_TRUE(runUntil([&] { return loaded(*screen, List::kAllTab) && screen->allContacts()->size() == 47; }));
  EXPECT_TRUE(screen->tableView()->bottomView()->isHidden());
  EXPECT_FALSE(List::_hasNextPageWithTabMask(screen->maskOfTab(List::kAllTab)));
  EXPECT_EQ(screen->pageIndexOfTab(List::kAllTab), 4);
  // Only page 1 reaches the cache.
  ASSERT_TRUE(runUntil([&] { return cachedPersons(QZABPerson::kTypeColleagues).size() == 20; }));

  // Favourites, then back: both lists again without a request.
  screen->actionTabBarDidSelectAtIndex(*screen->actionTabBar(), List::kFavoritedTab);
  ASSERT_TRUE(runUntil([&] { return loaded(*screen, List::kFavoritedTab) && screen->favoriedContacts(); }));
  // Taken once both lists have loaded; the two switches below must leave these counts as they are.
  const size_t members = requests("addressbook/member_list_simple.json");
  const size_t favourites = requests("addressbook/favorite_list_simple.json");
  screen->actionTabBarDidSelectAtIndex(*screen->actionTabBar(), List::kAllTab);
  EXPECT_EQ(shownRows(*screen), 47u);
  screen->actionTabBarDidSelectAtIndex(*screen->actionTabBar(), List::kFavoritedTab);
  EXPECT_EQ(shownRows(*screen), 3u);
  // Gives a stray request time to reach the server before the counts are compared.
  runFor(0.2);
  EXPECT_EQ(requests("addressbook/member_list_simple.json"), members);
  EXPECT_EQ(requests("addressbook/favorite_list_simple.json"), favourites);
  // Favourites come as a single page of up to 500, unlike the members' pages of 20.
  EXPECT_EQ(queriesAt("addressbook/favorite_list_simple.json").back(),
            (std::map<std::string, std::string>{{"page", "1"}, {"count", "500"}}));
}

TEST_F(ColleagueListsTest, FavouritesGoIntoLetteredSectionsAndAnEmptyAnswerKeepsThem) {
  auto screen = show(QZFavoriedColleagueViewController::initWithNibNameBundle());
  EXPECT_EQ(screen->title(), "收藏");
  ASSERT_TRUE(runUntil([&] { return loaded(*screen, List::kFavoritedTab) && screen->favoriedContacts(); }));
  // 26 letters and "*" at index 26. Empty letters keep their place, so a group is found by
  // subtraction: 'C' - 'A' is 2 and 'Z' - 'A' is 25.
  ASSERT_EQ(screen->displayContacts()->size(), 27u);
  ASSERT_EQ(screen->sectionTiltes().size(), 27u);
  EXPECT_EQ(screen->sectionTiltes()[25], "Z");
  EXPECT_EQ(screen->sectionTiltes()[26], "*");
  // The letter comes from the name's pinyin: 陈 reads chen, 李 reads li and 张 reads zhang.
  EXPECT_EQ(namesOf((*screen->favoriedContacts())['C' - 'A']), (std::vector<std::string>{"陈建国"}));
  EXPECT_EQ(namesOf((*screen->favoriedContacts())['L' - 'A']), (std::vector<std::string>{"李娜"}));
  EXPECT_EQ(namesOf((*screen->favoriedContacts())['Z' - 'A']), (std::vector<std::string>{"张伟"}));
  EXPECT_EQ(screen->sectionIndexTitlesForTableView(*screen->tableView()).size(), 27u);
  // An empty section stays in the index but takes no header height: Z holds 张伟 and gets 22, A has
  // nobody and gets 0.
  EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*screen->tableView(), 'Z' - 'A'), 22);
  EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*screen->tableView(), 0), 0);

  // Digits and signs lead to "*".
  screen->_groupFavoritedContacts({colleague("x1", "3号会议室"), colleague("x2", "(临时)"), colleague("x3", "Anna")});
  EXPECT_EQ(namesOf((*screen->favoriedContacts())[26]), (std::vector<std::string>{"3号会议室", "(临时)"}));
  EXPECT_EQ(namesOf((*screen->favoriedContacts())[0]), (std::vector<std::string>{"Anna"}));

  // An answer with nobody leaves the groups and the cache as they were.
  ASSERT_TRUE(runUntil([&] { return cachedPersons(QZABPerson::kTypeFavorites).size() == 3; }));
  screen->_groupFavoritedContacts(cachedPersons(QZABPerson::kTypeFavorites));
  answerWith("GET", "addressbook/favorite_list_simple.json", FakeServer::json({{"list", Value::array()}}));
  auto again = show(QZFavoriedColleagueViewController::initWithNibNameBundle());
  // The count covers both screens: one request from the first, one from `again`. Waiting for the
  // second is what makes sure that the empty answer has been asked for.
  ASSERT_TRUE(runUntil([&] { return requests("addressbook/favorite_list_simple.json") == 2 && loaded(*again, List::kFavoritedTab); }));
  runFor(0.2);
  ASSERT_TRUE(again->favoriedContacts());
  // The server's answer had nobody, so 张伟 on this new screen can only come from the cache.
  EXPECT_EQ(namesOf((*again->favoriedContacts())['Z' - 'A']), (std::vector<std::string>{"张伟"}));
  EXPECT_EQ(cachedPersons(QZABPerson::kTypeFavorites).size(), 3u);
}

// Starts from a good first page, then asks for page 2 with one bad answer after another. Names,
// page index and cache must stay as page 1 left them.
TEST_F(ColleagueListsTest, BadAnswersKeepTheListItsPageAndItsCache) {
  auto screen = show(QZALLColleagueViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return loaded(*screen, List::kAllTab) && screen->allContacts() && screen->allContacts()->size() == 20; }));
  ASSERT_TRUE(runUntil([&] { return cachedPersons(QZABPerson::kTypeColleagues).size() == 20; }));
  const auto names = namesOf(*screen->allContacts());
  // Answers of the wrong shape or with a cut or empty body pass without a box; the HTTP 500 is the
  // one case that raises it.
  const struct {
    const char* name;
    FakeServer::Response response;
    bool errorBox;
  } cases[] = {
      {"list not an array", FakeServer::json({{"list", "张伟"}}), false},
      {"list an object", FakeServer::json({{"list", {{"id", "ab-p06"}}}}), false},
      {"an array, not an object", FakeServer::json(madeUpList(3)), false},
      {"result text", FakeServer::json({{"result", "ok"}}), false},
      {"cut body", FakeServer::text("{\"list\":[{\"id\":\"ab-p", 200), false},
      {"empty body", FakeServer::text("", 200), false},
      // Last: its error box stays up a while.
      {"server error", FakeServer::text("oops", 500), true},
  };
  // The cases share one screen, so a change made by one bad answer would also show in those after
  // it.
  for (const auto& c : cases) {
    answerWith("GET", "addressbook/member_list_simple.json", c.response);
    const size_t before = requests("addressbook/member_list_simple.json");
    screen->qzRefresheTableViewLoadMore(*screen->tableView());
    // loaded() alone could be true before the request starts, so the request count has to rise as
    // well.
    ASSERT_TRUE(runUntil([&] { return requests("addressbook/member_list_simple.json") == before + 1 && loaded(*screen, List::kAllTab); }))
        << c.name;
    EXPECT_EQ(namesOf(*screen->allContacts()), names) << c.name;
    // The index stays at 2, so the next load-more asks for the failed page again instead of
    // skipping it.
    EXPECT_EQ(screen->pageIndexOfTab(List::kAllTab), 2) << c.name;
    EXPECT_EQ(QZErrorDisplayView::isShowing(), c.errorBox) << c.name;
  }
  EXPECT_EQ(cachedPersons(QZABPerson::kTypeColleagues).size(), 20u);
}

// List and page index have to go back together. When the screen reappears with the 20 cached rows,
// an index left at 3 would make the next load skip members 21 to 40.
TEST_F(ColleagueListsTest, AllMembersShownAgainAskPageTwoNext) {
  auto home = show(QZRecentlyColleagueViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return loaded(*home, List::kRecentlyTab) && home->recentlyContacts(); }));
  // indexPathForRowInSection takes the row first, then the section; row 0 of section 0 opens the
  // list of all members.
  home->tableViewDidSelectRowAtIndexPath(*home->tableView(), platform::ui::IndexPath::indexPathForRowInSection(0, 0));
  auto all = std::dynamic_pointer_cast<QZALLColleagueViewController>(nav_->topViewController());
  ASSERT_TRUE(all);
  ASSERT_TRUE(runUntil([&] { return loaded(*all, List::kAllTab) && all->allContacts() && all->allContacts()->size() == 20; }));
  all->qzRefresheTableViewLoadMore(*all->tableView());
  ASSERT_TRUE(runUntil([&] { return loaded(*all, List::kAllTab) && all->allContacts()->size() == 40; }));
  // The cached page must be in place before leaving, because coming back reads it.
  ASSERT_TRUE(runUntil([&] { return cachedPersons(QZABPerson::kTypeColleagues).size() == 20; }));
  // A profile over the list, then back: the cached first page replaces the list.
  nav_->pushViewControllerAnimated(platform::ui::ViewController::init(), false);
  nav_->popViewControllerAnimated(false);
  platform::ui::View::runLayoutPass();
  // Checked straight after the layout pass, so the 40 rows give way to the cached 20 without
  // waiting for the server.
  EXPECT_EQ(all->allContacts()->size(), 20u);
  EXPECT_EQ(all->pageIndexOfTab(List::kAllTab), 2);
  all->qzRefresheTableViewLoadMore(*all->tableView());
  ASSERT_TRUE(runUntil([&] { return loaded(*all, List::kAllTab) && all->allContacts()->size() == 40; }));
  EXPECT_EQ(queriesAt("addressbook/member_list_simple.json").back().at("page"), "2");
}

TEST_F(ColleagueListsTest, TheCacheReadOfFiveHundredFavouritesStaysUnderATurnsBudget) {
  Persons many;
  // 500 matches the count the favourites request asks for, so this is a full page of them.
  for (int i = 0; i < 500; ++i) many.push_back(colleague("f" + std::to_string(i), "收藏" + std::to_string(i), {"1380000" + std::to_string(1000 + i)}));
  storeCachedPersons(many, QZABPerson::kTypeFavorites);
  // An answer with nobody keeps the cached favourites, so the 500 rows counted below are the
  // cache's.
  answerWith("GET", "addressbook/favorite_list_simple.json", FakeServer::json({{"list", Value::array()}}));
  // The process's first pinyin reading builds ICU's transliterator once;
  // the module prepares it off the main thread when it starts, so the
  // budget is the read's and the list's own.
  platform::text::preparePinyin();
  // Created after the pinyin preparation and before the screen, so that the cache read, the
  // grouping and the first layout fall inside the watched time.
  module_entry::MainLoopWatch watch;
  auto screen = show(QZFavoriedColleagueViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return loaded(*screen, List::kFavoritedTab); }));
  EXPECT_EQ(shownRows(*screen), 500u);
#if !defined(__SANITIZE_ADDRESS__)
  // Left out of builds that define __SANITIZE_ADDRESS__, where the added checks slow the code and
  // the budget would say little. The row count above is checked in either case.
  EXPECT_TRUE(watch.longestTurnWithin(35));
#endif
}

}  // namespace
