// The colleague screens: the home's fixed rows and frequent colleagues, the
// long-press menu and the module's tab bar, stars by screen, the invite
// button of a team administrator, and popping a screen.
#include "ColleagueFixture.h"
#include "contacts/QZABPersonCell.h"
#include "contacts/QZABPersonViewController.h"
#include "contacts/QZALLColleagueViewController.h"
#include "contacts/QZFavoriedColleagueViewController.h"
#include "contacts/QZRecentlyColleagueViewController.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "contacts/JXPersonDetailViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/Interaction.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::runFor;
using platform::testing::runUntil;
using platform::ui::IndexPath;
using ColleagueScreensTestList = QZABColleagueListViewController;

// Listens for the home's two modal-view notifications during a test, so that a test can check
// their order or their absence, and adds helpers that press rows and read their cells.
class ColleagueScreensTest : public ColleagueTest {
 protected:
  void SetUp() override {
    ColleagueTest::SetUp();
    for (const char* name : {QZRecentlyColleagueViewController::kModalViewShowNotification,
                             QZRecentlyColleagueViewController::kModalViewHideNotification})
      platform::NotificationCenter::defaultCenter().addObserver(this, name, {}, [this](const platform::Notification& n) {
        heard_.push_back(n.name);
      });
  }
  void TearDown() override {
    // Removed before the base TearDown takes the window down, so nothing posted from there on
    // reaches heard_.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    ColleagueTest::TearDown();
  }
  // Stricter than a look at the loading bit: the tab's mask must be non-zero, no load may be
  // running and the tab's own list must exist. An empty list counts as loaded.
  static bool loaded(const ColleagueScreensTestList& screen, int tab) {
    return screen.maskOfTab(tab) && !ColleagueScreensTestList::_isLoadingWithTabMask(screen.maskOfTab(tab)) && (tab == ColleagueScreensTestList::kFavoritedTab ? screen.favoriedContacts().has_value() : tab == ColleagueScreensTestList::kAllTab ? screen.allContacts().has_value() : screen.recentlyContacts().has_value());
  }
  // Asks the data source for the cell, so the row need not be visible. The arguments are section,
  // then row, the reverse of indexPathForRowInSection. The result is null when the cell is of
  // another class.
  static std::shared_ptr<QZABPersonCell> personCell(ColleagueScreensTestList& screen, int section, int row) {
    return std::dynamic_pointer_cast<QZABPersonCell>(
        screen.tableViewCellForRowAtIndexPath(*screen.tableView(), IndexPath::indexPathForRowInSection(row, section)));
  }
  // Sends a real touch through the application instead of calling the handler, so hit testing and
  // the press recogniser take part. The row is first scrolled to the middle and laid out, because
  // the touch needs a cell with a position on screen.
  void longPressRow(ColleagueScreensTestList& screen, int section, int row) {
    screen.tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated(IndexPath::indexPathForRowInSection(row, section),
                                                                      platform::ui::TableViewScrollPosition::Middle, false);
    platform::ui::View::runLayoutPass();
    auto cell = screen.tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(row, section));
    ASSERT_TRUE(cell);
    // Held in real time: the press's timer runs on the clock the HTTP answers use.
    const platform::ui::Point at = platform::testing::screenCenterOf(cell);
    auto began = platform::ui::Event::touchEvent(platform::ui::TouchPhase::Began, at);
    platform::ui::Application::sharedApplication().sendEvent(began);
    // The extra 0.15 s lets the press's timer fire before the finger lifts; a shorter hold would
    // end as a tap.
    runFor(ColleagueScreensTestList::kLongPressSeconds + 0.15);
    auto ended = platform::ui::Event::touchEvent(platform::ui::TouchPhase::Ended, at);
    platform::ui::Application::sharedApplication().sendEvent(ended);
    platform::testing::drainMainQueue();
  }
  // Names in the order of arrival. It is not emptied within a test, so an expectation lists what
  // was heard since SetUp.
  std::vector<std::string> heard_;
};

// Walks from the home to the menu, a profile, the favourites and all members, returning to the
// root between the pushes so that topViewController() names the screen just opened.
TEST_F(ColleagueScreensTest, TheHomePushesAllAndFavouritesAndItsMenuHidesTheModuleBar) {
  auto home = show(QZRecentlyColleagueViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return loaded(*home, ColleagueScreensTestList::kRecentlyTab) && home->recentlyContacts()->size() == 10; }));
  runFor(0.4);
  platform::testing::saveSnapshot(window_, "colleague-home");
  EXPECT_EQ(home->tableViewHeightForHeaderInSection(*home->tableView(), 1), 25);
  EXPECT_FALSE(home->inviteButton());

  // A long press on a fixed row opens nothing.
  longPressRow(*home, 0, 1);
  EXPECT_FALSE(home->actionHelper()->actionSheet());
  // Checked before the next press, since heard_ would not tell which of the two presses had
  // posted.
  EXPECT_TRUE(heard_.empty());
  // On a frequent colleague: the bar hides, the menu opens; cancel brings the bar back.
  longPressRow(*home, 1, 0);
  ASSERT_TRUE(home->actionHelper()->actionSheet());
  EXPECT_EQ(home->actionHelper()->actionSheet()->tag(), 100);
  EXPECT_EQ(home->actionHelper()->actionSheet()->title(), "张伟");
  EXPECT_EQ(heard_, (std::vector<std::string>{"QZModalViewShowNotification"}));
  auto sheet = home->actionHelper()->actionSheet();
  // The index is asked of the sheet, so the test does not depend on how many actions the menu
  // offers.
  sheet->tapButtonAtIndex(sheet->cancelButtonIndex());
  EXPECT_EQ(heard_, (std::vector<std::string>{"QZModalViewShowNotification", "QZModalViewHideNotification"}));

  // A tap opens the colleague's profile through the router.
  home->tableViewDidSelectRowAtIndexPath(*home->tableView(), IndexPath::indexPathForRowInSection(0, 1));
  // The profile is awaited, whereas the two lists below are on top as soon as the row is selected.
  ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<JXPersonDetailViewController>(nav_->topViewController()) != nullptr; }));
  nav_->popToRootViewControllerAnimated(false);

  home->tableViewDidSelectRowAtIndexPath(*home->tableView(), IndexPath::indexPathForRowInSection(1, 0));
  auto favourites = std::dynamic_pointer_cast<QZFavoriedColleagueViewController>(nav_->topViewController());
  ASSERT_TRUE(favourites);
  ASSERT_TRUE(runUntil([&] { return loaded(*favourites, ColleagueScreensTestList::kFavoritedTab); }));
  runFor(0.4);
  platform::testing::saveSnapshot(window_, "colleague-favourites");
  // Outside the search the favourites show no star.
  const int z = 'Z' - 'A';
  // Makes sure first that the person is a favourite; otherwise a hidden star would prove nothing
  // about the screen.
  ASSERT_TRUE((*favourites->favoriedContacts())[z].front()->favorited);
  EXPECT_TRUE(personCell(*favourites, z, 0)->starView()->isHidden());
  nav_->popToRootViewControllerAnimated(false);

  home->tableViewDidSelectRowAtIndexPath(*home->tableView(), IndexPath::indexPathForRowInSection(0, 0));
  auto all = std::dynamic_pointer_cast<QZALLColleagueViewController>(nav_->topViewController());
  ASSERT_TRUE(all);
  EXPECT_EQ(all->title(), "全部同事");
  ASSERT_TRUE(runUntil([&] { return loaded(*all, ColleagueScreensTestList::kAllTab); }));
  runFor(0.4);
  platform::testing::saveSnapshot(window_, "colleague-all-members");
  // The back item of a pushed list.
  EXPECT_FALSE(all->navigationItem()->leftBarButtonItems().empty());
}

// Uses the same person for both sides: 张伟 has a star among the frequent colleagues and none on the
// favourites tab, where it would mark everybody. The fourth frequent colleague shows that the star
// follows the person's flag.
TEST_F(ColleagueScreensTest, TheThreeTabScreenStarsFavouritesExceptOnTheirOwnTab) {
  auto screen = show(QZABPersonViewController::initWithNibNameBundle());
  ASSERT_TRUE(runUntil([&] { return loaded(*screen, ColleagueScreensTestList::kRecentlyTab); }));
  // 张伟 heads the frequent colleagues and is a favourite.
  EXPECT_FALSE(personCell(*screen, 0, 0)->starView()->isHidden());
  EXPECT_TRUE(personCell(*screen, 0, 3)->starView()->isHidden());
  screen->actionTabBarDidSelectAtIndex(*screen->actionTabBar(), ColleagueScreensTestList::kFavoritedTab);
  ASSERT_TRUE(runUntil([&] { return loaded(*screen, ColleagueScreensTestList::kFavoritedTab); }));
  EXPECT_TRUE(personCell(*screen, 'Z' - 'A', 0)->starView()->isHidden());
  runFor(0.4);
  platform::testing::saveSnapshot(window_, "colleague-three-tabs");
  // A long press anywhere on a row opens the menu; the three-tab screen posts nothing.
  longPressRow(*screen, 'Z' - 'A', 0);
  ASSERT_TRUE(screen->actionHelper()->actionSheet());
  EXPECT_TRUE(heard_.empty());
}

// The button needs both conditions: the second case drops the administrator, the third the team,
// and either one alone gives no button.
TEST_F(ColleagueScreensTest, OnlyATeamsAdministratorGetsTheInviteButton) {
  const struct {
    bool admin;
    unsigned type;
    bool button;
  } cases[] = {{true, QZCommunity::kTypeTeam, true},
               {false, QZCommunity::kTypeTeam, false},
               {true, QZCommunity::kTypeCompany, false}};
  for (const auto& c : cases) {
    auto community = QZCommunity::init();
    community->isAdmin = c.admin;
    community->communityType = c.type;
    // Set before the screen is created, so that the screen finds this case's community when it
    // decides on its button.
    QZManagerContext::globalManagerContext().communityManager().setCurrentCommunity(community);
    auto home = show(QZRecentlyColleagueViewController::initWithNibNameBundle());
    EXPECT_EQ(home->inviteButton() != nullptr, c.button) << c.admin << " " << c.type;
    // With the button there are two items on the right, not one; without it the side stays empty.
    EXPECT_EQ(home->navigationItem()->rightBarButtonItems().size(), c.button ? 2u : 0u);
    if (c.button) home->inviteButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  }
}

// Makes the members request slow and failing, leaves the screen while it is under way, and expects
// no error box from it.
TEST_F(ColleagueScreensTest, PoppingAScreenCancelsItsRequests) {
  auto home = show(QZRecentlyColleagueViewController::initWithNibNameBundle());
  // The home's own load ends first, so that what happens later belongs to the members list.
  ASSERT_TRUE(runUntil([&] { return loaded(*home, ColleagueScreensTestList::kRecentlyTab); }));
  auto slow = FakeServer::text("oops", 500);
  // Long enough for the screen to be dismissed while the request is still open; the loading check
  // below confirms that it is.
  slow.delay = 0.5;
  answerWith("GET", "addressbook/member_list_simple.json", slow);
  auto all = QZALLColleagueViewController::initWithNibNameBundle();
  nav_->pushViewControllerAnimated(all, false);
  platform::ui::View::runLayoutPass();
  ASSERT_TRUE(ColleagueScreensTestList::_isLoadingWithTabMask(all->maskOfTab(ColleagueScreensTestList::kAllTab)));
  // Called by hand ahead of the pop, as the step that is to cancel the request.
  all->viewControllerWillDismiss();
  nav_->popViewControllerAnimated(false);
  // The cancelled request ends without its error box.
  ASSERT_TRUE(runUntil([&] { return !ColleagueScreensTestList::_isLoadingWithTabMask(all->maskOfTab(ColleagueScreensTestList::kAllTab)); }));
  // 0.6 s outlasts the answer's delay of 0.5 s. Without the cancelling, the HTTP 500 would have
  // arrived by now and raised the box.
  runFor(0.6);
  EXPECT_FALSE(QZErrorDisplayView::isShowing());
}

}  // namespace
