// The top-left button of the module's root screens: the way back to the web
// application and the badge of the other companies' unread items.
#include "LeftMenuFixture.h"

#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "module/QZLeftTopNavBarButtonView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

using namespace leftmenu;
using platform::ui::Rect;

namespace {

// The views under test are built by hand at 56 by 44 points. The number is read from the badge
// view itself, so it is what the user would see and not a count kept elsewhere.
class TopLeftButtonTest : public LeftMenuTest {
 protected:
  std::shared_ptr<QZLeftTopNavBarButtonView> button() { return QZLeftTopNavBarButtonView::initWithFrame({0, 0, 56, 44}); }
  static int shown(const std::shared_ptr<QZLeftTopNavBarButtonView>& b) { return b->badgeImageView()->badgeValue(); }
};

// The notification must go out exactly once per tap, with neither object nor user info, whether
// the finger lands on the inner button or on the bare part of the view beside it.
TEST_F(TopLeftButtonTest, ATapAnywhereOnTheViewPostsTheWayBackOnce) {
  auto window = platform::ui::Window::initWithFrame({0, 0, 320, 568});
  auto view = button();
  view->setFrame({0, 20, 56, 44});
  window->addSubview(view);
  window->makeKeyAndVisible();
  view->layoutIfNeeded();
  int posts = 0;
  int token = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &token, QZLeftTopNavBarButtonView::kDismissToLastNotification, {},
      [&](const platform::Notification& n) {
        ++posts;
        EXPECT_FALSE(n.object);
        EXPECT_TRUE(n.userInfo.is_null());
      });
  // The arrow picture is small; the right edge of the view lies outside the button.
  ASSERT_LT(view->button()->frame().maxX(), 50);
  // With the view at y 20, the window point (52, 60) is (52, 40) inside the view. That is past x
  // 50, where the button has already ended, but short of the view's width of 56. The count starts
  // again at 0 for each point, so a tap answered by both the button and the view would show as 2.
  for (platform::ui::Point p : {platform::ui::Point{52, 60}, platform::ui::Point{5, 25}}) {
    posts = 0;
    platform::testing::tap(p);
    EXPECT_EQ(posts, 1) << p.x << "," << p.y;
  }
  EXPECT_TRUE(logs().contains(QZLeftTopNavBarButtonView::kTapLogLine));
  // The observer's block holds references to locals of this test, so it has to be taken off before
  // they go out of scope.
  platform::NotificationCenter::defaultCenter().removeObserver(&token);
}

TEST_F(TopLeftButtonTest, TheBadgeCountsOnlyTheOtherCompanies) {
  // In "two others" the current company's 5 and 7 are left out and the rest add up as 2 + 3 + 1 +
  // 0 = 6. An empty list must give 0 too, although there is no current company then.
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<CompanyDataModel>> companies;  // the first is current
    int expected;
  } cases[] = {
      {"alone", {company(kDemoEid, "蓝河", 1, 5, 7)}, 0},
      {"two others", {company(kDemoEid, "蓝河", 1, 5, 7), company(kOtherEid, "云", 1, 2, 3), company("105", "研", 1, 1, 0)}, 6},
      {"none at all", {}, 0},
  };
  for (const auto& c : cases) {
    join(c.companies);
    auto view = button();
    view->communityDidChanged();
    EXPECT_EQ(shown(view), c.expected) << c.name;
    // This bites only when 0 is expected: the badge must then be hidden and not show a zero.
    EXPECT_FALSE(view->badgeImageView()->badgeIndicatorVisible() && c.expected == 0) << c.name;
  }
}

// Before the switch only the other company's 2 + 0 counts; after it the former current company
// brings 5 + 1 = 6. The second view is never told directly, so its 6 proves that the posted change
// reaches every live button.
TEST_F(TopLeftButtonTest, AfterACompanySwitchTheFormerCurrentCompanyCountsAsAnOther) {
  auto demo = company(kDemoEid, "蓝河", 1, 5, 1);
  auto other = company(kOtherEid, "云", 1, 2, 0);
  join({demo, other});
  auto first = button();
  auto second = button();
  first->communityDidChanged();
  EXPECT_EQ(shown(first), 2);
  // The community manager posts the change itself.
  managers().communityManager().connectToCompany(other);
  EXPECT_EQ(shown(first), 6);
  EXPECT_EQ(shown(second), 6);
}

// The badge is the sum of two counters, and each kind of change renews just its own. Notices give
// 4, because the current company's 9 is skipped; messages then give 3, because the 8 is skipped,
// and the badge reads 4 + 3 = 7. Both counters are read from the class, not from a view.
TEST_F(TopLeftButtonTest, UnreadManagerChangesRecountOneCounterEach) {
  join({company(kDemoEid, "蓝河", 1, 5, 0), company(kOtherEid, "云", 1, 0, 0)});
  auto view = button();
  auto& unread = managers().unreadManager();
  // Microblog notices of the other communities (type 1).
  auto counts = QZUnread::init();
  counts->communityNotices = std::make_shared<QZUnread::CountMap>(QZUnread::CountMap{{kDemoEid, Value(9)}, {kOtherEid, Value(4)}});
  unread.setUnread(counts);
  unread.notify();
  EXPECT_EQ(QZLeftTopNavBarButtonView::noticesCount(), 4);
  EXPECT_EQ(shown(view), 4);
  // The IM poll's per-user counts spread over the companies (type 2).
  platform::NotificationCenter::defaultCenter().postNotification(
      QZUnreadManager::kJXUnreadCountNotification, {},
      Value{{"p01-102", {{"unreadCount", 8}}}, {"p01-103", {{"unreadCount", 3}}}});
  EXPECT_EQ(QZLeftTopNavBarButtonView::messagesCount(), 3);
  EXPECT_EQ(shown(view), 7);
  view->unreadManagerUnReadType(unread, 5);  // an unknown type changes nothing
  EXPECT_EQ(shown(view), 7);
}

// Setting a count posts one notification that carries the number under "count".
TEST_F(TopLeftButtonTest, ACountIsAnnouncedToTheMenuHeader) {
  auto view = button();
  std::vector<Value> told;
  int token = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &token, QZLeftTopNavBarButtonView::kNoticeNumChangeNotification, {},
      [&](const platform::Notification& n) { told.push_back(n.userInfo); });
  view->setbadgeCount(12);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], (Value{{"count", 12}}));
  platform::NotificationCenter::defaultCenter().removeObserver(&token);
}

TEST_F(TopLeftButtonTest, AGoneButtonLeavesTheUnreadManagersLists) {
  auto& unread = managers().unreadManager();
  const size_t before = unread.listeners().size(), jxBefore = unread.jxListeners().size();
  {
    // The button enters both lists as it is made. This pointer is the only one the test holds, so
    // the end of the block must destroy the view and take it off both lists again; a list that
    // kept it alive would fail the counts below.
    auto view = button();
    EXPECT_EQ(unread.listeners().size(), before + 1);
    EXPECT_EQ(unread.jxListeners().size(), jxBefore + 1);
  }
  EXPECT_EQ(unread.listeners().size(), before);
  EXPECT_EQ(unread.jxListeners().size(), jxBefore);
  unread.notify();  // nobody gone is told
  platform::NotificationCenter::defaultCenter().postNotification(QZCommunityManager::kCommunityDidChangedNotification);
}

}  // namespace
