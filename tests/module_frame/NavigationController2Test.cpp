/*
 * Puts the module's navigation controllers into the module window and drives them with pushes,
 * pops and made-up touches. Checked are the left bar items, the position during a drag, the tab
 * bar and the list of snapshots, which has to grow with a push and shrink with a pop because a
 * drag shows its last entry underneath. Transitions need loop time, so the tests settle before
 * they look at the outcome. The last two tests turn to the chooser, which keeps its own bar items
 * and opens when a status is shared.
 */
#include "ModuleFrameTest.h"

#include "dazarur_common/Classes/View/UIViewController+QZViewControllerNavigation.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "feed/QZSearchViewControllerNew.h"
#include "module/QZDefaultViewControllerContext.h"
#include "web/JXChooseContentViewController.h"
#include "web/JXShareManager.h"
#include "module/ModuleFrameLinks.h"
#include "module/QZNavigationControllerForSearch.h"
#include "module/OrvelTabBarController.h"
#include "module/QZLeftTopNavBarButtonView.h"
#include "module/QZNavigationController2.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Adds two helpers to the module window fixture: a shown stack of a given depth and a complete
// drag.
class NavigationController2Test : public ModuleFrameTest {
 protected:
  void TearDown() override {
    // The tab bar controller and the button's counters live outside the fixture, so without these
    // resets they would carry over into the next test.
    ModuleFrameLinks_testing::setTabBarController(nullptr);
    QZLeftTopNavBarButtonView_testing::resetCounters();
    ModuleFrameTest::TearDown();
  }
  // A drag by single touches, from `fromX` through `toX` at the height of 300.
  void drag(double fromX, std::initializer_list<double> throughX) {
    // Nothing settles between the touches; the loop time at the end is for the slide back or the
    // pop that follows the release. The touch ends where the last move left it.
    touch(TouchPhase::Began, {fromX, 300});
    double last = fromX;
    for (double x : throughX) {
      touch(TouchPhase::Moved, {x, 300});
      last = x;
    }
    touch(TouchPhase::Ended, {last, 300});
    settle(0.5);
  }
  // The root counts as the first screen, so the loop starts at 1 and shownStack(2) pushes once.
  // Each push settles before the next begins.
  std::shared_ptr<QZNavigationController2> shownStack(int screens) {
    auto nav = QZNavigationController2::initWithRootViewController(ViewController::init());
    showModuleWindow(nav);
    for (int i = 1; i < screens; ++i) {
      nav->pushViewControllerAnimated(ViewController::init(), false);
      settle(0.5);
    }
    return nav;
  }
};

// A screen that refuses to leave and records whether it was told to go, which shows that a refusal
// stops the pop and the notice alike.
struct Editing : ViewController, QZViewControllerNavigation {
  bool dismissed = false;
  bool viewControllerShouldDismiss() override { return false; }
  void viewControllerWillDismiss() override { dismissed = true; }
};

}  // namespace

TEST_F(NavigationController2Test, PushedScreensGetTheBackButtonAfterAFixedSpace) {
  // The button is expected to have this picture's size, 12 by 20, so the picture has to exist
  // before the push that builds the button.
  writePicture("navigationItem_back", 12, 20);
  auto nav = shownStack(1);
  auto pushed = ViewController::init();
  nav->pushViewControllerAnimated(pushed, false);
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  auto& items = pushed->navigationItem()->leftBarButtonItems();
  ASSERT_EQ(items.size(), 2u);
  // A fixed space of negative width moves the item after it 15 points towards the edge.
  EXPECT_EQ(items[0]->width(), -15);
  auto back = std::dynamic_pointer_cast<Button>(items[1]->customView());
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->imageForState(kControlStateNormal));
  EXPECT_EQ(back->frame().size, (Size{12, 20}));
  EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());
  EXPECT_EQ(nav->screenShotsList().size(), 1u);

  back->sendActionsForControlEvents(kControlEventTouchUpInside);
  // The pop has to drop the snapshot together with the screen, or the next drag would reveal the
  // wrong picture.
  settle(1);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_TRUE(nav->screenShotsList().empty());
}

// A root screen has nothing to pop, so its button posts "dismissToLast" instead. The items are
// there as soon as the stack is created, without a window.
TEST_F(NavigationController2Test, RootScreensGetTheButtonBackToTheWebApplication) {
  auto root = ViewController::init();
  auto nav = QZNavigationController2::initWithRootViewController(root);
  auto& items = root->navigationItem()->leftBarButtonItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->width(), -15);
  auto button = std::dynamic_pointer_cast<QZLeftTopNavBarButtonView>(items[1]->customView());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame().size, (Size{56, 44}));
  int posted = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, "dismissToLast", {},
                                                            [&](const platform::Notification&) { ++posted; });
  button->button()->sendActionsForControlEvents(kControlEventTouchUpInside);
  // The callback refers to the local counter, so it must be removed before this test returns.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(posted, 1);
}

// Going back turns "isCreatGroup" into "dismiss" unless one of the other two markers is live, that
// is, holds "isGroupDetail" or "isMakeGroup". The second case has both keys set, but to their
// dismissed values, so it ends like the empty one.
TEST_F(NavigationController2Test, BackKeepsTheMarkersAndAsksTheScreenFirst) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  struct Case {
    std::optional<std::string> groupDetail, makeGroup;
    std::string creatGroupAfter;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, "dismiss"},
      {"DisMissGroupDetail", "DimissMakeGroup", "dismiss"},
      {"isGroupDetail", std::nullopt, "isCreatGroup"},
      {std::nullopt, "isMakeGroup", "isCreatGroup"},
  };
  // The defaults outlast a case and goBack rewrites them, so all three keys are set anew each
  // time.
  for (const Case& c : cases) {
    (void)defaults->setObjectForKey(platform::Value("isCreatGroup"), "isCreatGroup");
    (void)defaults->setObjectForKey(c.groupDetail ? std::optional<platform::Value>(*c.groupDetail) : std::nullopt,
                                    "isGroupDetail");
    (void)defaults->setObjectForKey(c.makeGroup ? std::optional<platform::Value>(*c.makeGroup) : std::nullopt,
                                    "isMakeGroup");
    auto nav = shownStack(1);
    auto editing = std::make_shared<Editing>();
    nav->pushViewControllerAnimated(editing, false);
    settle(0.5);
    nav->goBack();
    settle(0.5);
    // The markers change although the screen refuses to leave.
    EXPECT_EQ(defaults->stringForKey("isCreatGroup"), c.creatGroupAfter);
    EXPECT_EQ(defaults->stringForKey("isMakeGroup"), "DimissMakeGroup");
    // The screen said no: it stays and is not told it goes.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_FALSE(editing->dismissed);
  }
}

// The distance counts from the first move, not from the touch down: 5, 20, 70 makes 70 - 20 = 50,
// which is not enough, and 71 makes 51. The edge is judged by the touch down, so a start at 29
// passes although its first move is already at 45.
TEST_F(NavigationController2Test, PanBackNeedsTheLeftEdgeAndMoreThanFiftyPoints) {
  struct Case {
    double from;
    std::vector<double> through;
    size_t screensAfter;
  };
  const Case cases[] = {
      {5, {20, 70}, 2},        // 50 points after the start: slides back
      {5, {20, 71}, 1},        // 51: pops
      {29, {45, 200}, 1},      // within the 30-point edge
      {40, {60, 200, 300}, 2}, // starts too far in: never moves
  };
  for (const Case& c : cases) {
    auto nav = shownStack(2);
    touch(TouchPhase::Began, {c.from, 300});
    double last = c.from;
    for (double x : c.through) {
      touch(TouchPhase::Moved, {x, 300});
      last = x;
    }
    // Looked at while the finger is still down, because afterwards a drag that slid back and one
    // that never moved both end at 0.
    if (c.from > 30) EXPECT_EQ(nav->view()->frame().minX(), 0) << c.from;
    else EXPECT_GT(nav->view()->frame().minX(), 0) << c.from;
    touch(TouchPhase::Ended, {last, 300});
    settle(0.5);
    EXPECT_EQ(nav->viewControllers().size(), c.screensAfter) << c.from << " to " << last;
    EXPECT_EQ(nav->view()->frame().minX(), 0);
    EXPECT_FALSE(nav->isMoving());
    // The backdrop may not exist at all when no drag began; if it does, it has to be out of the
    // view tree again.
    EXPECT_FALSE(nav->backgroundView() && nav->backgroundView()->superview());
  }
}

TEST_F(NavigationController2Test, TheDraggedScreenRevealsTheSnapshotUnderAVeil) {
  auto nav = shownStack(2);
  ASSERT_EQ(nav->screenShotsList().size(), 1u);
  touch(TouchPhase::Began, {5, 300});
  touch(TouchPhase::Moved, {20, 300});
  touch(TouchPhase::Moved, {180, 300});
  ASSERT_TRUE(nav->lastScreenShotView() && nav->blackMask());
  // The last snapshot belongs to the screen directly below the top one, the one a pop would bring
  // back.
  EXPECT_EQ(nav->lastScreenShotView()->image(), nav->screenShotsList().back());
  // The pan starts at the first move, so the view has travelled 180 - 20 = 160 points, half the
  // width of 320.
  EXPECT_EQ(nav->view()->frame().minX(), 160);
  // The veil thins out with the distance: 0.4 - 0.2 = 0.2 here, and it would reach 0 at 320.
  EXPECT_NEAR(nav->blackMask()->alpha(), 0.4 - 160.0 / 800, 1e-9);
  // The snapshot grows from 0.95 of its size to full size at 320; halfway it stands at 0.975.
  EXPECT_NEAR(nav->lastScreenShotView()->transform().a, 0.95 + 160.0 / 6400, 1e-9);
  // The backdrop is a sibling of the sliding view, not its child, so it stays in place while that
  // view moves.
  EXPECT_EQ(nav->backgroundView()->superview(), nav->view()->superview());
  // Positions are held between 0 and the width: -40 gives 0 and, below, 900 gives 320, with the
  // veil and the scale following the limited value.
  nav->moveViewWithX(-40);
  EXPECT_EQ(nav->view()->frame().minX(), 0);
  EXPECT_NEAR(nav->blackMask()->alpha(), 0.4, 1e-9);
  nav->moveViewWithX(900);
  EXPECT_EQ(nav->view()->frame().minX(), 320);
  EXPECT_NEAR(nav->lastScreenShotView()->transform().a, 1.0, 1e-9);
  // The touch is still down from above, so it is ended and settled before the fixture takes the
  // window apart.
  touch(TouchPhase::Ended, {180, 300});
  settle(0.5);
}

TEST_F(NavigationController2Test, DraggingAOneScreenStackOffRevealsWhatIsBeneath) {
  auto w = showModuleWindow(ViewController::init());
  auto container = View::initWithFrame(w->bounds());
  auto containerTap = TapGestureRecognizer::init();
  // Disabled on purpose, so that the last check can only pass if the drag switched it on.
  containerTap->setEnabled(false);
  container->addGestureRecognizer(containerTap);
  w->addSubview(container);
  writePicture("menu", 320, 568);
  auto nav = QZNavigationController2::initWithRootViewControllerPanImage(ViewController::init(),
                                                                        Image::imageNamed("menu"));
  // The pan image serves as the snapshot of what lies beneath the root, so the list has an entry
  // before any push, and a single screen can be dragged.
  ASSERT_EQ(nav->screenShotsList().size(), 1u);
  container->addSubview(nav->view());
  nav->view()->setFrame(w->bounds());
  drag(5, {20, 30});  // 10 points: slides back
  EXPECT_EQ(nav->view()->superview(), container);
  // 120 - 20 = 100 points is past the limit of fifty. There is no screen to pop, so the navigation
  // view itself leaves its container.
  drag(5, {20, 120});
  EXPECT_EQ(nav->view()->superview(), nullptr);
  EXPECT_TRUE(containerTap->isEnabled());
}

// The bar rests at 518 and is hidden 100 points lower, at 618. A pop brings it back only when it
// returns to the root, that is, with two screens on the stack before it.
TEST_F(NavigationController2Test, PushAndPopOnTheTabHideAndShowTheTabBar) {
  auto nav = QZNavigationController2::initWithRootViewController(ViewController::init());
  auto tabs = OrvelTabBarController::initWithViewControllersImageArray({nav}, {});
  ModuleFrameLinks_testing::setTabBarController(tabs);
  showModuleWindow(tabs);
  auto bar = OrvelTabBar::initWithFrameButtonImages({0, 518, 320, 50}, {platform::Value::object()});
  tabs->setTabBar(bar);
  tabs->view()->addSubview(bar);
  auto y = [&] { return bar->frame().minY(); };

  nav->pushViewControllerAnimated(ViewController::init(), false);
  settle(0.5);
  EXPECT_EQ(y(), 618);  // hidden below the screen
  nav->popViewControllerAnimated(true);
  settle(0.5);
  EXPECT_EQ(y(), 518);  // two screens before the pop: shown again

  nav->pushViewControllerAnimated(ViewController::init(), false);
  settle(0.5);
  nav->pushViewControllerAnimated(ViewController::init(), false);
  settle(0.5);
  nav->popViewControllerAnimated(true);
  settle(0.5);
  EXPECT_EQ(y(), 618);  // three screens before the pop: stays hidden
  // This pop starts from two screens and would otherwise show the bar. The flag holds for one pop,
  // which also clears it.
  nav->isShowToolBar = true;
  nav->popViewControllerAnimated(true);
  settle(0.5);
  EXPECT_EQ(y(), 618);  // the pushing page kept the bar area: left alone
  EXPECT_FALSE(nav->isShowToolBar);

  // A stack that is not a tab leaves the bar alone.
  auto other = QZNavigationController2::initWithRootViewController(ViewController::init());
  EXPECT_FALSE(other->shouldResetTabbar());
  EXPECT_TRUE(nav->shouldResetTabbar());
}

TEST_F(NavigationController2Test, PopToRootTellsEveryScreenAboveAndDropsTheSnapshots) {
  auto nav = shownStack(1);
  // Writes its id into a shared list when told that it goes. The list must be set before a pop to
  // the root and outlive the screen, as only a pointer is kept.
  struct Told : ViewController, QZViewControllerNavigation {
    std::vector<int>* order = nullptr;
    int id = 0;
    void viewControllerWillDismiss() override { order->push_back(id); }
  };
  std::vector<int> order;
  for (int i = 1; i <= 3; ++i) {
    auto c = std::make_shared<Told>();
    c->order = &order;
    c->id = i;
    nav->pushViewControllerAnimated(c, false);
    settle(0.5);
  }
  EXPECT_EQ(nav->screenShotsList().size(), 3u);
  // Index 1 is the first pushed screen, so this takes off screens 2 and 3. Two of the three
  // snapshots go with them, but neither screen is told.
  nav->popToViewControllerAnimated(nav->viewControllers()[1], false);
  EXPECT_EQ(nav->screenShotsList().size(), 1u);
  EXPECT_TRUE(order.empty());
  // Through the base class too (the tab bar controller pops so).
  static_cast<NavigationController&>(*nav).popToRootViewControllerAnimated(false);
  // Only screen 1 was still above the root, so it is the only one told.
  EXPECT_EQ(order, (std::vector<int>{1}));
  EXPECT_TRUE(nav->screenShotsList().empty());
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// This stack has no edge rule: a drag may start at 150. The limit of fifty points from the first
// move still applies, and the search screen is marked only by a drag that pops.
TEST_F(NavigationController2Test, TheSearchStackPansFromAnywhereAndMarksTheSearchScreen) {
  auto search = QZSearchViewControllerNew::initWithSearchMaskType(3);
  auto nav = QZNavigationControllerForSearch::initWithRootViewController(search);
  showModuleWindow(nav);
  nav->pushViewControllerAnimated(ViewController::init(), false);
  settle(0.5);
  ASSERT_EQ(nav->screenShotsList().size(), 1u);
  EXPECT_EQ(nav->topViewController()->navigationItem()->leftBarButtonItems().size(), 2u);
  EXPECT_EQ(search->navigationItem()->leftBarButtonItems().size(), 2u);  // the root gets a back button too
  drag(150, {165, 190});  // 25 points: back
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_FALSE(search->isReturnByGesture());
  drag(150, {165, 230});  // far from the edge, 65 points: pops
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_TRUE(search->isReturnByGesture());
  EXPECT_EQ(nav->view()->frame().minX(), 0);
  EXPECT_TRUE(nav->screenShotsList().empty());
}

TEST_F(NavigationController2Test, TheChooserKeepsTheBarItemsItMadeItself) {
  auto own = BarButtonItem::initWithTitleStyle("取消", BarButtonItemStyle::Plain);
  auto asRoot = JXChooseContentViewController::initWithType(2);
  // Has to happen before the stack is created, since that is when a root without items of its own
  // would be given the usual pair.
  asRoot->navigationItem()->setLeftBarButtonItems({own});
  auto nav = QZNavigationController2::initWithRootViewController(asRoot);
  EXPECT_EQ(asRoot->navigationItem()->leftBarButtonItems(), (std::vector<std::shared_ptr<BarButtonItem>>{own}));
  auto pushed = JXChooseContentViewController::initWithType(3);
  nav->pushViewControllerAnimated(pushed, false);
  // No back item of the navigation's: only the chooser's own "关闭".
  const auto items = pushed->navigationItem()->leftBarButtonItems();
  ASSERT_EQ(items.size(), 1u);
  auto close = std::dynamic_pointer_cast<platform::ui::Button>(items[0]->customView());
  ASSERT_TRUE(close);
  EXPECT_EQ(close->titleForState(platform::ui::kControlStateNormal), "关闭");
}

TEST_F(NavigationController2Test, SharingAStatusOpensTheChooserOverTheTabs) {
  auto nav = QZNavigationController2::initWithRootViewController(ViewController::init());
  auto tabs = OrvelTabBarController::initWithViewControllersImageArray({nav}, {});
  ModuleFrameLinks_testing::setTabBarController(tabs);
  showModuleWindow(tabs);
  // Three inputs are turned down: a share type of 5, a share type that is a boolean and an array
  // in place of a dictionary. None of them may present anything.
  EXPECT_FALSE(JXShareManager::shareWithDictionary(platform::Value{{"shareType", 5}}));
  EXPECT_FALSE(JXShareManager::shareWithDictionary(platform::Value{{"shareType", true}}));
  EXPECT_FALSE(JXShareManager::shareWithDictionary(platform::Value::array({3})));
  settle(0.5);
  EXPECT_FALSE(tabs->presentedViewController());

  auto status = QZStatus::init();
  status->statusId = "p01-s1";
  QZDefaultViewControllerContext::defaultViewControllerContext()->shareStatus(status);
  settle(0.5);
  // The chooser is presented by the tab bar controller, not by the stack in the tab, so it covers
  // the tab bar too.
  auto presented = std::dynamic_pointer_cast<NavigationController>(tabs->presentedViewController());
  ASSERT_TRUE(presented);
  auto chooser = std::dynamic_pointer_cast<JXChooseContentViewController>(presented->topViewController());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->type(), 4);
  // The link built from the status id has to arrive in the chooser's share data, which ties the
  // router, the share manager and the chooser together.
  EXPECT_EQ(chooser->shareData()->dictionary()["webpageUrl"], "vaporden://status?id=p01-s1");
}
