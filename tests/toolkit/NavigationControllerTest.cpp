/*
 * Checks the navigation controller's layout and bar on systems before and from 7, the answers the
 * navigation helpers give for a screen, and the pan that slides a screen away. The navigation
 * tests build controllers and read back their state, with an observer recording which controllers
 * get the extended-layout setting. The pan tests send touches to a screen placed straight in a
 * window, let time pass with settle(), and read the view's x and superview to tell whether it
 * moved, returned or left.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/View/QZPanGestureViewController.h"
#include "dazarur_common/Classes/View/UIViewController+QZViewControllerNavigation.h"
#include "module/DIVadovOduZedorida.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class NavigationControllerTest : public ToolkitTest {
 protected:
  void TearDown() override {
    // The observer captures `this`, so it is cleared before the fixture is destroyed; a later call
    // would push into a dead vector.
    DIVadovOduZedorida_testing::setExtendedLayoutObserver(nullptr);
    ToolkitTest::TearDown();
  }
  // The controllers setExtendedLayout saw, in order.
  std::vector<const ViewController*> seen;
  // Keeps bare addresses, used just to compare identity. It has to run before the first controller
  // is built, or the root would be missing from the list.
  void watchExtendedLayout() {
    DIVadovOduZedorida_testing::setExtendedLayoutObserver([this](const ViewController& c) { seen.push_back(&c); });
  }
};

}  // namespace

TEST_F(NavigationControllerTest, PushAndSetViewControllersLayOutEveryControllerInOrder) {
  watchExtendedLayout();
  auto root = ViewController::init();
  auto nav = QZNavigationController::initWithRootViewController(root);
  auto pushed = ViewController::init();
  nav->pushViewControllerAnimated(pushed, false);
  ASSERT_EQ(seen, (std::vector<const ViewController*>{root.get(), pushed.get()}));
  EXPECT_EQ(pushed->edgesForExtendedLayout(), kRectEdgeNone);

  // Emptied so that the next comparison covers setViewControllers alone.
  seen.clear();
  auto a = ViewController::init(), b = ViewController::init(), c = ViewController::init();
  nav->setViewControllers({a, b, c});
  EXPECT_EQ(seen, (std::vector<const ViewController*>{a.get(), b.get(), c.get()}));
  // The new list replaces the old one: 3 controllers, not 5 with the root and the pushed one.
  EXPECT_EQ(nav->viewControllers().size(), 3u);
  for (auto& vc : {a, b, c}) EXPECT_EQ(vc->edgesForExtendedLayout(), kRectEdgeNone);
}

TEST_F(NavigationControllerTest, FromSystemSevenTheBarIsFlatBlueAndOpaque) {
  auto nav = QZNavigationController::initWithRootViewController(ViewController::init());
  // The result is dropped: the view is asked for so that it has been loaded before the bar is
  // inspected.
  nav->view();
  auto& bar = nav->navigationBar();
  EXPECT_FALSE(bar->isTranslucent());
  auto& look = QZGradientNavigationBarBackground::appearance();
  // Both colours are dereferenced below, so a missing one has to stop the test here.
  ASSERT_TRUE(look.top && look.bottom);
  // Equal ends make the gradient one flat colour.
  EXPECT_EQ(*look.top, *look.bottom);
  // Components run from 0 to 1; times 255 they give 26, 133 and 255, with a tolerance for
  // rounding.
  EXPECT_NEAR(look.top->red() * 255, 26, 0.01);
  EXPECT_NEAR(look.top->green() * 255, 133, 0.01);
  EXPECT_NEAR(look.top->blue() * 255, 255, 0.01);
  EXPECT_TRUE(dynamic_cast<QZGradientNavigationBarBackground*>(bar->subviews().front().get()));
  EXPECT_EQ(nav->preferredStatusBarStyle(), StatusBarStyle::LightContent);
}

TEST_F(NavigationControllerTest, BeforeSystemSevenTheBarShowsItsPicture) {
  // The version and the picture have to be in place before the controller is built and its view
  // loaded.
  setSystemVersion("6.1");
  writePicture("nav_bar_bg", 320, 44);
  auto root = ViewController::init();
  auto nav = QZNavigationController::initWithRootViewController(root);
  nav->view();
  ASSERT_TRUE(nav->navigationBar()->backgroundImage());
  EXPECT_EQ(nav->navigationBar()->backgroundImage()->size(), (Size{320, 44}));
  // No extended-layout setting before 7: the controller keeps its edges.
  EXPECT_EQ(root->edgesForExtendedLayout(), kRectEdgeAll);
}

TEST_F(NavigationControllerTest, ScreensMayKeepTheUserFromLeaving) {
  namespace nav = UIViewController_QZViewControllerNavigation;
  // A screen gets a say by implementing QZViewControllerNavigation; the plain controller does not,
  // and the helper answers true for it.
  struct Editing : ViewController, QZViewControllerNavigation {
    bool viewControllerShouldDismiss() override { return false; }
  };
  auto plain = ViewController::init();
  Editing editing;
  EXPECT_TRUE(nav::viewControllerShouldDismiss(*plain));
  EXPECT_FALSE(nav::viewControllerShouldDismiss(editing));
  EXPECT_TRUE(nav::shouldAutorotateToInterfaceOrientation(*plain, InterfaceOrientation::Portrait));
  EXPECT_FALSE(nav::shouldAutorotateToInterfaceOrientation(*plain, InterfaceOrientation::LandscapeLeft));
  EXPECT_EQ(nav::supportedInterfaceOrientations(*plain), 2u);
  EXPECT_FALSE(nav::shouldAutorotate(*plain));
}

// ---- pan-back -----------------------------------------------------------------

namespace {

class PanBackTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = showWindow();
    screen = QZPanGestureViewController::initWithNibNameBundle();
    // Starts the view at x 0, so that its x later equals the distance slid.
    screen->view()->setFrame(window->bounds());
    window->addSubview(screen->view());
  }
  // A finger from x 100: the pan begins once it has moved 10 points (at
  // 110, where the slide's distance starts), then goes `dx` further.
  void pan(double dx, bool lift = true) {
    touch(TouchPhase::Began, {100, 300});
    touch(TouchPhase::Moved, {110, 300});
    touch(TouchPhase::Moved, {110 + dx, 300});
    if (lift) touch(TouchPhase::Ended, {110 + dx, 300});
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<QZPanGestureViewController> screen;
};

}  // namespace

TEST_F(PanBackTest, TenPointsOrLessNeverMoveTheView) {
  pan(10, false);
  EXPECT_FALSE(screen->isMoving());
  EXPECT_EQ(screen->view()->frame().x(), 0);
  touch(TouchPhase::Ended, {120, 300});
  // Outlasts any slide back before the final state is read.
  settle(0.31);
  EXPECT_EQ(screen->view()->superview(), window);
}

TEST_F(PanBackTest, ReleasedAtFiftyTheViewReturns) {
  // 50 is the largest distance that still returns; the next test shows that 51 leaves.
  pan(50, false);
  EXPECT_TRUE(screen->isMoving());
  EXPECT_EQ(screen->view()->frame().x(), 50);
  ASSERT_TRUE(screen->backgroundView());
  EXPECT_EQ(screen->backgroundView()->superview(), window);
  touch(TouchPhase::Ended, {160, 300});
  settle(0.31);
  EXPECT_EQ(screen->view()->frame().x(), 0);
  EXPECT_EQ(screen->view()->superview(), window);
  EXPECT_FALSE(screen->isMoving());
  // The screen still holds its background view, but it is out of the window.
  EXPECT_EQ(screen->backgroundView()->superview(), nullptr);
}

TEST_F(PanBackTest, ReleasedAtFiftyOneTheScreenLeaves) {
  pan(51);
  settle(0.31);
  EXPECT_EQ(screen->view()->superview(), nullptr);
  // The frame is back at x 0 although the view has left the window.
  EXPECT_EQ(screen->view()->frame().x(), 0);
  EXPECT_FALSE(screen->isMoving());
  EXPECT_EQ(screen->backgroundView()->superview(), nullptr);
}

TEST_F(PanBackTest, MoveClampsToTheScreenAndFadesTheMask) {
  // Brings the screen into its moving state; moveViewWithX is then called directly.
  pan(30, false);
  struct Case {
    double x, viewX, scale, mask;
  };
  // x is held within 0 to 320. The scale grows as 0.95 + 0.05 * x / 320 and the mask fades as 0.4
  // * (1 - x / 320): at 160 that is 0.975 and 0.2, while -20 counts as 0 and 400 as 320.
  for (auto c : {Case{-20, 0, 0.95, 0.4}, Case{160, 160, 0.975, 0.2}, Case{400, 320, 1.0, 0.0}}) {
    screen->moveViewWithX(c.x);
    EXPECT_EQ(screen->view()->frame().x(), c.viewX) << c.x;
    EXPECT_NEAR(screen->lastScreenShotView()->transform().a, c.scale, 1e-9) << c.x;
    EXPECT_NEAR(screen->blackMask()->alpha(), c.mask, 1e-9) << c.x;
  }
  // Ends the touch left down by pan() and lets the slide finish before the fixture goes.
  touch(TouchPhase::Cancelled, {140, 300});
  settle(0.31);
}

TEST_F(PanBackTest, TheScreenshotIsTakenAtCreationAndDroppedWhenTheViewDisappears) {
  ASSERT_EQ(screen->screenShotsList().size(), 1u);
  // Taken of the view as it was made: the screen below the status bar.
  EXPECT_EQ(screen->screenShotsList().front()->size(), Screen::mainScreen().applicationFrame().size);
  screen->viewWillDisappear(false);
  EXPECT_TRUE(screen->screenShotsList().empty());
  // A second disappearance finds the list already empty and has to leave it so.
  screen->viewWillDisappear(false);
  EXPECT_TRUE(screen->screenShotsList().empty());
}
