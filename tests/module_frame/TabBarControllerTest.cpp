/*
 * Puts the tab controller into a test window and checks how it, its bar and the navigation
 * controller of each tab act on one another. A choice reaches the controller through the bar's
 * delegate calls. It then swaps the shown view or, for the tab already shown, calls the hooks of
 * the first screen in that tab's stack. Unread counts, remote messages and full-screen pages reach
 * it from outside and change badges, stored records or the bar's position. Much is judged by
 * frames: bars start at y 518 with a height of 50, so their lower edge is at 568.
 */
#include "ModuleFrameTest.h"

#include "module/OrvelTabBarController.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "module/QZDefaultViewControllerContext.h"
#include "module/QZNavigationController2.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Interaction.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Counts each hook separately, so a call that lands on the wrong hook shows up.
struct ListScreen : ViewController, OrvelTabBarTabHooks {
  int once = 0, twice = 0, held = 0;
  void tabBarSelectedOnce() override { ++once; }
  void tabBarSelectedDouble() override { ++twice; }
  void tabBarSelectedLongPress() override { ++held; }
};

class TabBarControllerTest : public ModuleFrameTest {
 protected:
  std::shared_ptr<ListScreen> list = std::make_shared<ListScreen>();
  // Members are initialised in the order they are declared: nav needs list, and tabs needs nav.
  // Reordering them would pass on pointers that are not built yet.
  std::shared_ptr<QZNavigationController2> nav = QZNavigationController2::initWithRootViewController(list);
  std::shared_ptr<OrvelTabBarController> tabs =
      OrvelTabBarController::initWithViewControllersImageArrayTiltesArray({nav}, {}, {"消息"});
};

}  // namespace

TEST_F(TabBarControllerTest, TheOneTabFillsTheWindowWithNoBar) {
  // With no bar installed this must have no effect on the selection or on where the tab's view is
  // placed.
  tabs->setTabBarTransparent(true);
  auto w = showModuleWindow(tabs);
  EXPECT_EQ(tabs->tabBar(), nullptr);
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  EXPECT_EQ(tabs->selectedViewController(), nav);
  ASSERT_EQ(nav->view()->superview(), tabs->transitionView());
  EXPECT_EQ(tabs->transitionView()->frame(), w->bounds());
  // Without a bar its frame reads as zero, so the content runs 2 points
  // past the transition view, as the module always had it.
  EXPECT_EQ(nav->view()->frame().height(), w->bounds().height() + 2);
}

TEST_F(TabBarControllerTest, TouchingTheShownTabAgainTellsItsFirstScreen) {
  showModuleWindow(tabs);
  auto bar = OrvelTabBar::initWithFrameButtonImages({0, 518, 320, 50}, {platform::Value::object()});
  tabs->setTabBar(bar);
  // The pushed screen has no hooks and lies on top, so the counters rise only if the controller
  // goes to the first screen of the stack and not to the visible one.
  nav->pushViewControllerAnimated(ViewController::init(), false);
  // The delegate methods are called directly, which leaves the bar's own tap timing out of this
  // test.
  tabs->tabBarDidSelectIndex(*bar, 0);
  tabs->tabBarDidDoubleSelectIndex(*bar, 0);
  tabs->tabBarDidLongPressSelectIndex(*bar, 0);
  EXPECT_EQ(list->once, 1);
  EXPECT_EQ(list->twice, 1);
  EXPECT_EQ(list->held, 1);
  // An index that is not shown switches tabs instead (there is none here).
  tabs->tabBarDidSelectIndex(*bar, 3);
  EXPECT_EQ(list->once, 1);
}

TEST_F(TabBarControllerTest, BadgeTypeThreeIsTheFirstTab) {
  auto bar = OrvelTabBar::initWithFrameButtonImages({0, 518, 320, 50},
                                                    {platform::Value::object(), platform::Value::object()});
  // The button index is the type minus 3: type 3 is button 0 and type 4 is button 1. Type 9 would
  // be button 6, which a bar of two does not have.
  bar->setBadgeValueCount(3, 7);
  auto first = std::dynamic_pointer_cast<QZMessageButton>(bar->buttons()[0]);
  auto second = std::dynamic_pointer_cast<QZMessageButton>(bar->buttons()[1]);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->bageImageView()->badgeValue(), 7);
  EXPECT_EQ(second->bageImageView()->badgeValue(), 0);
  bar->setBadgeValueCount(4, 120);
  EXPECT_EQ(second->bageImageView()->badgeValue(), 120);
  // No tab of type 9: nothing changes.
  bar->setBadgeValueCount(9, 1);
  EXPECT_EQ(first->bageImageView()->badgeValue(), 7);
}

namespace {

// Answers the controller's question with allow and records what was selected. The raw pointers
// serve for identity checks; the fixture keeps the controllers alive.
struct Watcher : OrvelTabBarControllerDelegate {
  bool allow = true;
  std::vector<ViewController*> selected;
  bool tabBarControllerShouldSelectViewController(OrvelTabBarController&, ViewController&) override { return allow; }
  void tabBarControllerDidSelectViewController(OrvelTabBarController&, ViewController& c) override {
    selected.push_back(&c);
  }
};

class TwoTabsTest : public ModuleFrameTest {
 protected:
  std::shared_ptr<QZNavigationController2> first =
      QZNavigationController2::initWithRootViewController(ViewController::init());
  std::shared_ptr<QZNavigationController2> second =
      QZNavigationController2::initWithRootViewController(ViewController::init());
  // Null until SetUp has run, unlike the other members, which are built with the fixture object.
  std::shared_ptr<OrvelTabBarController> tabs;
  // Made after the process-wide objects are fresh, so its observations hold.
  void SetUp() override {
    ModuleFrameTest::SetUp();
    tabs = OrvelTabBarController::initWithViewControllersImageArray({first, second}, {});
  }
  std::shared_ptr<OrvelTabBar> bar = OrvelTabBar::initWithFrameButtonImagesTitles(
      {0, 518, 320, 50}, {platform::Value::object(), platform::Value::object()}, {"消息", "应用"});
};

}  // namespace

TEST_F(TwoTabsTest, SwitchingShowsTheTabAtItsRootAndAsksTheDelegate) {
  auto watcher = std::make_shared<Watcher>();
  tabs->setDelegate(watcher);
  tabs->setTabBar(bar);
  showModuleWindow(tabs);
  // Gives the first tab a stack of two, so that the later return to its root can be seen.
  first->pushViewControllerAnimated(ViewController::init(), false);
  settle(0.5);
  tabs->tabBarDidSelectIndex(*bar, 1);
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  // Only the shown tab's view is in the hierarchy; the other tab's view has no superview.
  EXPECT_EQ(second->view()->superview(), tabs->transitionView());
  EXPECT_EQ(first->view()->superview(), nullptr);
  ASSERT_EQ(watcher->selected.size(), 2u);  // tab 0 on load, then tab 1
  EXPECT_EQ(watcher->selected.back(), second.get());

  watcher->allow = false;
  // Setting the index is a request that the delegate can refuse, so it stays 1 here.
  tabs->setSelectedIndex(0);
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  watcher->allow = true;
  // Selects the tab, takes its stack from two screens back to one and returns its navigation
  // controller. The bar's buttons follow, although none was touched.
  auto home = tabs->gotoHomePageOfIndex(0);
  EXPECT_EQ(home, first);
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  EXPECT_EQ(first->viewControllers().size(), 1u);  // popped to its root
  EXPECT_TRUE(bar->buttons()[0]->isSelected());
  EXPECT_FALSE(bar->buttons()[1]->isSelected());
}

TEST_F(TwoTabsTest, TheBarSlidesOutAndBackInAThirdOfASecond) {
  tabs->setTabBar(bar);
  showModuleWindow(tabs);
  tabs->view()->addSubview(bar);
  tabs->hidesTabBarAnimated(true, true);
  // Just longer than the slide, so the frame is read at its final place. The bar moves down by
  // 100, from 518 to 618, which is well below the view's lower edge.
  settle(0.35);
  EXPECT_EQ(bar->frame().minY(), 618);
  // Bar off screen: the content takes the whole view.
  EXPECT_EQ(first->view()->frame(), tabs->view()->bounds());
  // Without animation the frames are final as soon as the call returns, so no waiting is needed.
  tabs->hidesTabBarAnimated(false, false);
  EXPECT_EQ(bar->frame().minY(), 518);
  // Bar on screen: the content stops 48 points above the bottom of the transition view.
  EXPECT_EQ(first->view()->frame().height(), tabs->transitionView()->frame().height() - 48);
}

TEST_F(TwoTabsTest, TheMicroblogCountsGoToTheThirdTabOnly) {
  tabs->setTabBar(bar);
  auto manager = QZUnreadManager::init();
  auto unread = std::make_shared<QZUnread>();
  unread->inboxTotal = 4;
  manager->setUnread(unread);
  // The third tab has to be looked up with care: with two buttons, index 2 is out of range and the
  // call must do nothing.
  tabs->unreadManagerUnReadType(*manager, 1);
  // There is no third tab: neither tab changes.
  for (auto& b : bar->buttons())
    EXPECT_EQ(std::dynamic_pointer_cast<QZMessageButton>(b)->bageImageView()->badgeValue(), 0);

  auto three = OrvelTabBar::initWithFrameButtonImages(
      {0, 518, 320, 50}, {platform::Value::object(), platform::Value::object(), platform::Value::object()});
  // The bar can be replaced on a live controller, and later counts go to the new one.
  tabs->setTabBar(three);
  auto third = std::dynamic_pointer_cast<QZMessageButton>(three->buttons()[2]);
  tabs->unreadManagerUnReadType(*manager, 2);
  EXPECT_EQ(third->bageImageView()->badgeValue(), 4);
  // The number has priority over the plain mark. An inbox total of 4 shows the badge and hides the
  // mark; a total of 0 with one public status clears the badge and shows the mark.
  EXPECT_TRUE(third->viewWithTag(QZMessageButton::kMsgImageViewTag)->isHidden());
  // The manager shares this object, so changing it in place is enough and setUnread is not called
  // again.
  unread->inboxTotal = 0;
  unread->publicStatuses = 1;
  tabs->unreadManagerUnReadType(*manager, 1);
  EXPECT_EQ(third->bageImageView()->badgeValue(), 0);
  EXPECT_FALSE(third->viewWithTag(QZMessageButton::kMsgImageViewTag)->isHidden());
}

TEST_F(TwoTabsTest, APushedTeamInvitationIsTakenOnceAndOthersAreDiscarded) {
  auto session = QZSession::globalSession();
  int invites = 0;
  // The block refers to a local counter and is registered under this fixture, so it must be
  // removed before the test returns.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, OrvelTabBarController::kRemoteTeamInviteNotification, {},
      [&](const platform::Notification&) { ++invites; });
  struct Case {
    std::optional<platform::Value> record;
    int invites;
  };
  // Only a dictionary whose type is the string "ti" is an invitation. Another string, a number, an
  // array or no record at all posts nothing.
  const Case cases[] = {
      {platform::Value{{"com.marnoke.remote_notification.type", "ti"}}, 1},
      {platform::Value{{"com.marnoke.remote_notification.type", "dm"}}, 0},
      {platform::Value{{"com.marnoke.remote_notification.type", 5}}, 0},
      {platform::Value::array({"ti"}), 0},
      {std::nullopt, 0},
  };
  for (const Case& c : cases) {
    invites = 0;
    session->setProperty(c.record, QZSession::kRemoteNotificationUserInfoKey);
    platform::NotificationCenter::defaultCenter().postNotification(
        OrvelTabBarController::kRemoteNotificationReceiveNotification);
    EXPECT_EQ(invites, c.invites);
    // The record is cleared whether or not it was an invitation, so a second notification cannot
    // handle it again.
    EXPECT_FALSE(session->property(QZSession::kRemoteNotificationUserInfoKey));
  }
  // A record waiting when the module comes on screen is handled then.
  session->setProperty(platform::Value{{"com.marnoke.remote_notification.type", "ti"}},
                       QZSession::kRemoteNotificationUserInfoKey);
  // The last row left the counter at 0, so the single invitation counted below comes from showing
  // the module.
  showModuleWindow(tabs);
  EXPECT_EQ(invites, 1);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(TwoTabsTest, ASecondTapOnTheTouchedTabWaitsForADoubleTap) {
  struct Listener : OrvelTabBarDelegate {
    std::vector<std::string> heard;
    void tabBarDidSelectIndex(OrvelTabBar&, int i) override { heard.push_back("select " + std::to_string(i)); }
    void tabBarDidDoubleSelectIndex(OrvelTabBar&, int i) override { heard.push_back("double " + std::to_string(i)); }
  };
  auto listener = std::make_shared<Listener>();
  bar->setDelegate(listener);
  // The bar sits in a window without the tab controller, so what the listener hears comes from the
  // bar's own tap logic.
  auto w = showModuleWindow(ViewController::init());
  w->addSubview(bar);
  Point tab1 = platform::testing::screenCenterOf(bar->buttons()[1]);
  Point tab0 = platform::testing::screenCenterOf(bar->buttons()[0]);
  platform::testing::tap(tab1);  // another tab: at once
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"select 1"}));
  // The pause keeps the next tap from being taken as the second half of a double tap.
  settle(1);
  platform::testing::tap(tab1);  // the touched tab again: after 0.2 s
  // The count is still one because the bar holds this tap back until a second tap can no longer
  // follow.
  EXPECT_EQ(listener->heard.size(), 1u);
  settle(0.25);
  EXPECT_EQ(listener->heard.back(), "select 1");
  listener->heard.clear();
  settle(1);
  // Two taps report a single "double 1"; the select that was waiting is dropped and not sent
  // first.
  platform::testing::tap(tab1, 2);
  settle(0.25);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"double 1"}));
  listener->heard.clear();
  settle(1);
  platform::testing::tap(tab0);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"select 0"}));
  EXPECT_EQ(bar->iCurrentIndex, 0);
  EXPECT_TRUE(bar->buttons()[0]->isSelected());
}

TEST_F(TwoTabsTest, TabsAreRemovedAndInsertedWithTheirButtons) {
  tabs->setTabBar(bar);
  tabs->removeViewControllerAtIndex(0);
  ASSERT_EQ(tabs->viewControllers().size(), 1u);
  ASSERT_EQ(bar->buttons().size(), 1u);
  // The remaining button is renumbered from 1 to 0 and widened to the full 320. After the
  // insertion below, two buttons share the width at 160 each and the old one moves to x 160 with
  // tag 1.
  EXPECT_EQ(bar->buttons()[0]->tag(), 0);
  EXPECT_EQ(bar->buttons()[0]->frame(), (Rect{0, 0, 320, 50}));
  tabs->insertViewControllerWithImageDicAtIndex(first, platform::Value::object(), 0);
  ASSERT_EQ(bar->buttons().size(), 2u);
  EXPECT_FALSE(std::dynamic_pointer_cast<QZMessageButton>(bar->buttons()[0]));  // a plain button
  EXPECT_EQ(bar->buttons()[1]->tag(), 1);
  EXPECT_EQ(bar->buttons()[1]->frame(), (Rect{160, 0, 160, 50}));
  // Index 7 lies outside a list of two and is ignored.
  tabs->removeViewControllerAtIndex(7);
  EXPECT_EQ(tabs->viewControllers().size(), 2u);
  tabs->removeAllController();
  EXPECT_TRUE(tabs->viewControllers().empty());
  EXPECT_TRUE(bar->buttons().empty());
}

TEST_F(TwoTabsTest, AFullScreenPageHidesTheBarOnlyOverATabAtItsRoot) {
  tabs->setTabBar(bar);
  showModuleWindow(tabs);
  tabs->view()->addSubview(bar);
  auto& center = platform::NotificationCenter::defaultCenter();
  // Not the side menu's content yet: nothing moves.
  center.postNotification(OrvelTabBarController::kModalViewShowNotification);
  settle(0.5);
  EXPECT_EQ(bar->frame().minY(), 518);
  // The controller reacts to full-screen notices only while it is the top controller of this
  // shared context, which is why the same notice did nothing above.
  QZDefaultViewControllerContext::defaultViewControllerContext()->setTopViewController(tabs);
  center.postNotification(OrvelTabBarController::kModalViewShowNotification);
  settle(0.5);
  EXPECT_EQ(bar->frame().minY(), 618);
  center.postNotification(OrvelTabBarController::kModalViewHideNotification);
  settle(0.5);
  EXPECT_EQ(bar->frame().minY(), 518);
  // A chat pushed on the tab: the page leaves the bar alone.
  first->pushViewControllerAnimated(ViewController::init(), false);
  settle(0.5);
  center.postNotification(OrvelTabBarController::kModalViewShowNotification);
  settle(0.5);
  EXPECT_EQ(bar->frame().minY(), 518);
  EXPECT_FALSE(tabs->shouldResize());
}

TEST_F(TabBarControllerTest, ABarInstalledBeforeTheViewLoadsLiesOverTheContentAndSlidAwayLeavesTheBottomToIt) {
  auto bar = OrvelTabBar::initWithFrameButtonImages({0, 518, 320, 50}, {platform::Value::object()});
  tabs->setTabBar(bar);
  // The bar is in the container before the content is, so loading the view has to place the
  // content beneath it. The last subview is the topmost one and the first to be asked for touches.
  tabs->containerView()->addSubview(bar);
  tabs->setTabBarTransparent(true);
  auto w = showModuleWindow(tabs);
  EXPECT_EQ(tabs->containerView()->subviews().back(), bar);
  // The content runs 2 points under the bar's top edge; the bar takes its touches.
  EXPECT_EQ(nav->view()->frame().height(), 520);
  auto onBar = w->hitTestWithEvent({160, 543}, nullptr);
  ASSERT_TRUE(onBar);
  EXPECT_TRUE(onBar->isDescendantOfView(bar.get()));
  // A pushed screen hides the bar: its bottom (a chat's input bar) is touched.
  tabs->hidesTabBarAnimated(true, false);
  EXPECT_EQ(nav->view()->frame().height(), 568);
  // This point belonged to the bar's area until it slid away. The content has now grown from 520
  // to 568 and must receive the touch.
  auto onContent = w->hitTestWithEvent({140, 540}, nullptr);
  ASSERT_TRUE(onContent);
  EXPECT_TRUE(onContent->isDescendantOfView(nav->view().get()));
}
