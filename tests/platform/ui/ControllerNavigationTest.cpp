/*
 * Takes view controllers through pushes, pops, modal presentations and tab changes and compares
 * the order of their appearance calls with an expected list. Each page writes its calls into one
 * shared journal, which a test clears before the step it wants to look at. The clock is moved by
 * hand, so an animated transition ends only when a test advances past its length, while an
 * unanimated one is complete when the call returns. Frames are worked out in a window of 320 by
 * 568, from a status bar of 20, a navigation bar of 44 and a tab bar of 49.
 */
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include "support/PlatformTest.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using platform::testing::PlatformTest;

namespace {

// Shared by all pages, so calls to different controllers form one sequence. It outlives a single
// test, hence the clearing in SetUp.
std::vector<std::string> journal;

// Records the callbacks under the page's name and ignores the animated flag, so the same lists
// serve both kinds of transition.
struct Page : ViewController {
  explicit Page(std::string n) : name(std::move(n)) {}
  std::string name;
  void viewDidLoad() override { journal.push_back(name + " didLoad"); }
  void viewWillAppear(bool) override { journal.push_back(name + " willAppear"); }
  void viewDidAppear(bool) override { journal.push_back(name + " didAppear"); }
  void viewWillDisappear(bool) override { journal.push_back(name + " willDisappear"); }
  void viewDidDisappear(bool) override { journal.push_back(name + " didDisappear"); }
};

class ControllerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    useManualClock();
    journal.clear();
    window = Window::initWithFrame({0, 0, 320, 568});
  }
  void TearDown() override {
    // Takes the window off screen while the base fixture is still set up.
    window->setHidden(true);
    PlatformTest::TearDown();
  }
  std::shared_ptr<Window> window;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(ControllerTest, PushAndPopRunTheAppearanceOrder) {
  auto a = std::make_shared<Page>("A");
  auto nav = NavigationController::initWithRootViewController(a);
  EXPECT_TRUE(journal.empty()) << "views load lazily";
  // An opaque bar takes room from the page, which then starts at 20 + 44 = 64 and is 568 - 64 =
  // 504 high.
  nav->navigationBar()->setTranslucent(false);
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  EXPECT_EQ(journal, (Lines{"A didLoad", "A willAppear", "A didAppear"}));
  EXPECT_EQ(a->view()->frame(), (Rect{0, 64, 320, 504}));
  EXPECT_EQ(nav->navigationBar()->frame(), (Rect{0, 20, 320, 44}));

  journal.clear();
  auto b = std::make_shared<Page>("B");
  // An animated push splits the calls: B loads and both "will" calls run at once, while the "did"
  // calls wait for the end of the slide.
  nav->pushViewControllerAnimated(b, true);
  EXPECT_EQ(journal, (Lines{"A willDisappear", "B didLoad", "B willAppear"}));
  advance(0.34);
  EXPECT_EQ(journal.size(), 3u) << "the slide takes 0.35 s";
  advance(0.02);
  EXPECT_EQ(journal, (Lines{"A willDisappear", "B didLoad", "B willAppear", "A didDisappear", "B didAppear"}));
  EXPECT_EQ(nav->topViewController(), b);
  EXPECT_EQ(b->navigationController(), nav);
  // The covered page stays on the stack, but its view leaves the hierarchy.
  EXPECT_EQ(a->view()->superview(), nullptr);
  ASSERT_NE(nav->navigationBar()->backButton(), nullptr);

  journal.clear();
  nav->navigationBar()->tapBackButton();
  advance(0.4);
  // No didLoad for A: its view was kept while B covered it.
  EXPECT_EQ(journal, (Lines{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(b->parentViewController(), nullptr);
}

TEST_F(ControllerTest, ModalPresentationCoversAndDismissalUncovers) {
  auto a = std::make_shared<Page>("A");
  auto nav = NavigationController::initWithRootViewController(a);
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  journal.clear();

  // Walks from the page's view up to the window link by link. Presenting needs that chain, and a
  // gap in it would otherwise only show as a refused presentation.
  ASSERT_NE(a->view()->superview(), nullptr);
  ASSERT_EQ(a->view()->superview(), nav->view());
  ASSERT_EQ(nav->view()->superview(), window);
  ASSERT_TRUE(window->isWindow());
  ASSERT_NE(a->view()->window(), nullptr);
  auto m = std::make_shared<Page>("M");
  bool done = false;
  a->presentViewControllerAnimatedCompletion(m, true, [&] { done = true; });
  // The incoming page comes first here, unlike in a push, where the outgoing one does.
  EXPECT_EQ(journal, (Lines{"M didLoad", "M willAppear", "A willDisappear"}));
  advance(0.36);
  EXPECT_TRUE(done);
  EXPECT_EQ(journal, (Lines{"M didLoad", "M willAppear", "A willDisappear", "M didAppear", "A didDisappear"}));
  // The presented view covers the whole window, bars included.
  EXPECT_EQ(m->view()->frame(), window->bounds());
  EXPECT_EQ(a->presentedViewController(), m);
  EXPECT_EQ(m->presentingViewController(), a);

  // A second presentation while one is shown is refused.
  a->presentViewControllerAnimatedCompletion(std::make_shared<Page>("X"), false, nullptr);
  // A debug line: a user's terminal at the default level does not show it.
  EXPECT_TRUE(loggedOnlyAt("already presenting", platform::log::Level::Debug));

  journal.clear();
  // The presented controller is asked to dismiss itself. Without animation all four calls run
  // inside this one, and A is not loaded again.
  m->dismissViewControllerAnimatedCompletion(false, nullptr);
  EXPECT_EQ(journal, (Lines{"M willDisappear", "A willAppear", "M didDisappear", "A didAppear"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(m->view()->superview(), nullptr);
}

TEST_F(ControllerTest, PresentingOutsideAWindowIsRefused) {
  auto a = std::make_shared<Page>("A");
  a->presentViewControllerAnimatedCompletion(std::make_shared<Page>("M"), false, nullptr);
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_TRUE(loggedOnlyAt("not in a window", platform::log::Level::Debug));
}

TEST_F(ControllerTest, BarAndTabBarRulesPlaceTheContent) {
  auto a = std::make_shared<Page>("A");
  auto nav = NavigationController::initWithRootViewController(a);
  nav->navigationBar()->setTranslucent(false);
  auto tabs = TabBarController::init();
  auto other = std::make_shared<Page>("O");
  tabs->setViewControllers({nav, other});
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();
  // Both bars take room: 568 - 64 - 49 = 455 points are left, and the tab bar starts at 568 - 49 =
  // 519.
  EXPECT_EQ(a->view()->frame(), (Rect{0, 64, 320, 568 - 64 - 49}));
  EXPECT_EQ(tabs->tabBar()->frame(), (Rect{0, 519, 320, 49}));

  auto b = std::make_shared<Page>("B");
  // Set before the push, which is when the tab bar goes; B then gets its 49 points as well, 455 +
  // 49 = 504.
  b->setHidesBottomBarWhenPushed(true);
  nav->pushViewControllerAnimated(b, false);
  EXPECT_EQ(b->view()->frame(), (Rect{0, 64, 320, 504}));
  EXPECT_TRUE(tabs->tabBar()->isHidden());
  nav->popViewControllerAnimated(false);
  EXPECT_FALSE(tabs->tabBar()->isHidden());

  // Without the navigation bar the page starts at the very top, under the status bar.
  nav->setNavigationBarHidden(true);
  EXPECT_EQ(a->view()->frame().y(), 0);

  journal.clear();
  tabs->tapTabAtIndex(1);
  EXPECT_EQ(tabs->selectedViewController(), other);
  // The tab holds the navigation controller, yet the calls reach the page inside it. O loads only
  // now, on its first selection, and nothing waits for the clock.
  EXPECT_EQ(journal, (Lines{"A willDisappear", "A didDisappear", "O didLoad", "O willAppear", "O didAppear"}));
  // The item belongs to the controller, and a change made after the tab bar was built must show
  // there too.
  other->tabBarItem()->setBadgeValue("3");
  EXPECT_EQ(tabs->tabBar()->items()[1]->badgeValue(), "3");
}
