// The About screen: its rows and their version text, the new-version badge
// on reused cells, the version check only with a network route, the guide
// replayed on its fifth page, and the terms link.
#include "LockFixture.h"

#include "auth/QZAboutViewController.h"
#include "auth/QZCodeConfirmViewController.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "module/QZVersionCheck.h"
#include "platform/core/PropertyList.h"
#include "platform/net/Reachability.h"
#include "platform/ui/TableViewCell.h"
#include "support/Snapshot.h"
#include "web/QZWebViewController.h"

using namespace gesture_lock;
using platform::ui::IndexPath;

namespace {

// Drives the About screen inside a navigation controller and checks what its rows, badge and link
// show or open. Each openAbout call rewrites the short version in Info.plist, prepares the sign-in
// state and only then builds and presents a controller, so one test can open the screen several
// times. Rows are selected by calling the table's delegate method directly, and the effects are
// read from the navigation stack, the cloud server's request log or the notification banner.
class AboutTest : public LockTest {
 protected:
  void TearDown() override {
    // The network test ends on NotReachable, so Wi-Fi is put back here for the tests that follow.
    platform::net::testing::setNetworkStatus(platform::net::ReachableViaWiFi);
    LockTest::TearDown();
  }
  std::shared_ptr<QZAboutViewController> openAbout(const std::string& shortVersion = "1.0.0") {
    auto info = platform::PropertyList::readFile(resourcesPath() + "/Info.plist");
    (*info)["CFBundleShortVersionString"] = shortVersion;
    // The file must be written before the controller is created, so that the new version is in
    // place whenever the screen reads it.
    EXPECT_TRUE(platform::PropertyList::write(*info, platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
    prepareSignInState();
    auto about = QZAboutViewController::init();
    nav = presentInNavigation(about);
    return about;
  }
  // Asks the data source itself for the cell, so it may return a new cell or one the table had
  // queued for reuse.
  std::shared_ptr<platform::ui::TableViewCell> row(QZAboutViewController& about, int r) {
    return about.tableViewCellForRowAtIndexPath(*about.tableView(), {0, r});
  }
  size_t checkVersionRequests() { return cloud->server().requestsTo("/3vav/checkVersion.action").size(); }
  std::shared_ptr<platform::ui::NavigationController> nav;
};

TEST_F(AboutTest, TheRowsShowTheShortVersionAsItIsAndTheBadgeNeverTwice) {
  for (const char* version : {"1.0.0", "5.1"}) {
    auto about = openAbout(version);
    EXPECT_EQ(about->title(), "关于");
    auto& table = *about->tableView();
    EXPECT_EQ(about->tableViewNumberOfRowsInSection(table, 0), 3);
    EXPECT_EQ(table.frame().height(), 131);
    EXPECT_FALSE(table.isScrollEnabled());
    EXPECT_EQ(row(*about, 0)->textLabel()->text(), "版本");
    EXPECT_EQ(row(*about, 0)->detailTextLabel()->text(), version);
    EXPECT_EQ(row(*about, 1)->textLabel()->text(), "新版介绍");
    EXPECT_EQ(row(*about, 2)->textLabel()->text(), "检查新版本");
    if (std::string(version) == "1.0.0") platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "about");
  }
  auto about = openAbout();
  about->setHasNewVersion(true);
  auto& table = *about->tableView();
  auto cell = QZAboutViewController::init()->tableViewCellForRowAtIndexPath(table, {0, 2});
  auto badges = [](const std::shared_ptr<platform::ui::TableViewCell>& c) {
    int n = 0;
    // Each comparison adds 0 or 1, so a cell badged twice would count 2.
    for (auto& v : c->contentView()->subviews()) n += v->tag() == QZAboutViewController::kBadgeTag;
    return n;
  };
  auto badged = about->tableViewCellForRowAtIndexPath(table, {0, 2});
  EXPECT_EQ(badges(badged), 1);
  // Reloading lets the table offer its earlier cells for reuse, so the next request may get one
  // that already carries a badge; the count must stay 1.
  table.reloadData();
  auto again = row(*about, 2);
  EXPECT_EQ(badges(again), 1);
  // The badged cell taken again for row 0 loses its badge.
  about->tableView()->reloadData();
  auto versionCell = row(*about, 0);
  EXPECT_EQ(badges(versionCell), 0);
  (void)cell;
}

TEST_F(AboutTest, TheCheckIsAskedForOnAnyRouteAndOtherwiseOnlyABannerShows) {
  auto about = openAbout();
  auto& table = *about->tableView();
  struct Case {
    platform::net::NetworkStatus status;
    bool asked;
  } cases[] = {{platform::net::ReachableViaWWAN, true}, {platform::net::ReachableViaWiFi, true},
               {platform::net::NotReachable, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    platform::net::testing::setNetworkStatus(c.status);
    // The version check is a shared object, so the flag is cleared for each case; otherwise a true
    // left by the case before would pass unnoticed.
    QZVersionCheck::sharedQZVersionCheck()->setShowUpdateInfo(false);
    // The request log grows across the cases, so each one compares with its own starting count:
    // the second case begins at one more than the first.
    const size_t before = checkVersionRequests();
    about->tableViewDidSelectRowAtIndexPath(table, {0, 2});
    if (c.asked) {
      EXPECT_TRUE(QZVersionCheck::sharedQZVersionCheck()->showUpdateInfo());
      EXPECT_TRUE(runUntil([&] { return checkVersionRequests() == before + 1; }, 5));
    } else {
      // A request that must not happen cannot be waited for, so the loop runs for a fixed while
      // before the count is compared.
      runFor(0.3);
      EXPECT_FALSE(QZVersionCheck::sharedQZVersionCheck()->showUpdateInfo());
      EXPECT_EQ(checkVersionRequests(), before);
      EXPECT_EQ(QZNotificationView::defaultMessageNotificationView()->message(), "网络连接超时，请稍后重试");
    }
  }
}

TEST_F(AboutTest, TheIntroRowReplaysTheGuideAndItsButtonComesBack) {
  auto about = openAbout();
  about->tableViewDidSelectRowAtIndexPath(*about->tableView(), {0, 1});
  // Gives the push time to finish before the top controller is read.
  runFor(0.6);
  auto guide = std::dynamic_pointer_cast<QZAnimateGuidViewController>(nav->topViewController());
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->title(), "新版介绍");
  EXPECT_TRUE(guide->isInApp());
  EXPECT_EQ(guide->scrollView()->contentSize().width, 5 * guide->view()->bounds().width());
  // Page five starts four page widths in: at a width of 320 the content is 1600 wide and the
  // offset is 1280.
  guide->scrollView()->setContentOffset({4 * guide->view()->bounds().width(), 0});
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "about_guide_last_page");
  guide->startBtn->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  runFor(0.6);
  // Compares the controller object itself, so a second About screen pushed on top would fail.
  EXPECT_EQ(nav->topViewController(), about);
}

TEST_F(AboutTest, TheTermsLinkOpensTheTermsInTheWebView) {
  auto about = openAbout();
  auto link = about->agreementButton();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->superview(), about->view());
  EXPECT_EQ(link->titleForState(platform::ui::kControlStateNormal), "iBrenx使用协议");
  // Measured from the bottom edge, so it holds for any screen height: in a view 480 high the link
  // ends at 434.
  EXPECT_NEAR(link->frame().maxY(), about->view()->bounds().height() - 46, 0.01);
  EXPECT_NEAR(link->frame().midX(), about->view()->bounds().width() / 2, 0.5);
  link->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  runFor(0.6);
  auto page = std::dynamic_pointer_cast<QZWebViewController>(nav->topViewController());
  ASSERT_TRUE(page);
  // Compared with the address the code confirmation screen gives, so both places must lead to the
  // same terms.
  EXPECT_EQ(page->urlString(), QZCodeConfirmViewController::termsURL());
  EXPECT_EQ(page->title(), "iBrenx使用协议");
}

}  // namespace
