#include "ModuleFrameTest.h"

#include "module/QZNavigationController2.h"
#include "platform/ui/NavigationBar.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
class NavigationController2Test : public ModuleFrameTest {};
}  // namespace

TEST_F(NavigationController2Test, PushedScreensGetTheBackButtonAfterAFixedSpace) {
  writePicture("navigationItem_back", 12, 20);
  auto root = ViewController::init();
  auto nav = QZNavigationController2::initWithRootViewController(root);
  showModuleWindow(nav);
  auto pushed = ViewController::init();
  nav->pushViewControllerAnimated(pushed, false);
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  auto& items = pushed->navigationItem()->leftBarButtonItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->width(), -15);
  auto back = std::dynamic_pointer_cast<Button>(items[1]->customView());
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->imageForState(kControlStateNormal));
  EXPECT_EQ(back->frame().size, (Size{12, 20}));
  EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());
  EXPECT_EQ(nav->screenShotsList().size(), 1u);

  back->sendActionsForControlEvents(kControlEventTouchUpInside);
  advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_TRUE(nav->screenShotsList().empty());
}
