// The side menu's search button: the status and people search, zoomed in
// over the menu, its keyboard raised a moment after it appears.
#include "LeftMenuFixture.h"

#include "feed/screens/QZSearchViewControllerNew.h"
#include "module/QZLeftTeamMenuViewController.h"
#include "module/QZLeftTitleView.h"
#include "module/QZNavigationController2.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

using namespace leftmenu;

namespace {

class SearchWayInTest : public LeftMenuTest {};

TEST_F(SearchWayInTest, TheSearchButtonZoomsInTheSearchOfStatusesAndPeople) {
  auto window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto menu = QZLeftTeamMenuViewController::init();
  ASSERT_TRUE(runUntil([&] { return !menu->isGettingCommunity(); }));
  window->addSubview(menu->view());
  auto title = QZLeftTitleView::initWithFrame({0, 0, 320, 200});
  title->setDelegate(std::static_pointer_cast<QZLetfTitleViewDelegate>(menu));
  title->setup();
  auto search = std::dynamic_pointer_cast<platform::ui::Button>(title->viewWithTag(QZLeftTitleView::kSearchTag));
  ASSERT_TRUE(search);
  search->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_TRUE(runUntil([&] { return menu->nav() && !menu->isAnimationing(); }));
  auto screen = std::dynamic_pointer_cast<QZSearchViewControllerNew>(menu->nav()->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(menu->nav()->viewControllers().size(), 1u);
  EXPECT_EQ(screen->searchMaskType(), 3u);
  EXPECT_TRUE(screen->shouldDelayShowKeyBoard());
  EXPECT_TRUE(screen->isSearchStatuses());
  // The keyboard comes a quarter of a second after the screen appears.
  ASSERT_TRUE(runUntil([&] { return screen->searchBar()->isFirstResponder(); }));
}

}  // namespace
