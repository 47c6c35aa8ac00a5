#include "ModuleFrameTest.h"

#include "module/OrvelTabBarController.h"
#include "module/QZNavigationController2.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

struct ListScreen : ViewController, OrvelTabBarTabHooks {
  int once = 0, twice = 0, held = 0;
  void tabBarSelectedOnce() override { ++once; }
  void tabBarSelectedDouble() override { ++twice; }
  void tabBarSelectedLongPress() override { ++held; }
};

class TabBarControllerTest : public ModuleFrameTest {
 protected:
  std::shared_ptr<ListScreen> list = std::make_shared<ListScreen>();
  std::shared_ptr<QZNavigationController2> nav = QZNavigationController2::initWithRootViewController(list);
  std::shared_ptr<OrvelTabBarController> tabs =
      OrvelTabBarController::initWithViewControllersImageArrayTiltesArray({nav}, {}, {"消息"});
};

}  // namespace

TEST_F(TabBarControllerTest, TheOneTabFillsTheWindowWithNoBar) {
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
  nav->pushViewControllerAnimated(ViewController::init(), false);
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
