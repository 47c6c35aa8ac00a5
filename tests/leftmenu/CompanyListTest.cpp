// The company list of the left menu: its order, its rows and its taps.
#include "LeftMenuFixture.h"

#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/QZLeftMenuCommunityCell.h"
#include "module/QZLeftWorkGroupInfoView.h"
#include "platform/ui/AlertView.h"

using namespace leftmenu;
using platform::ui::IndexPath;

namespace {

// Counts the requests to hide the list. The other callbacks are empty because these tests do not
// check them.
class Host : public QZLeftWorkGroupInfoViewDelegate {
 public:
  void hideLeftView() override { ++hides; }
  void showCommunitySearchViewController(platform::ui::View*) override {}
  void createTeamButtonClicked() override {}
  void joinTeamButtonClicked() override {}
  void invitedTeamsClicked() override {}
  int hides = 0;
};

class CompanyListTest : public LeftMenuTest {
 protected:
  void SetUp() override {
    LeftMenuTest::SetUp();
    list = QZLeftWorkGroupInfoView::initWithFrame({0, 0, 288, 400});
    list->setDelegate(host);
    // The hook records the id of the company to switch to, so the tap test can check the choice.
    QZLeftWorkGroupInfoView_testing::setCompanySwitch([this](const std::shared_ptr<CompanyDataModel>& c) { switched.push_back(*c->eid()); });
  }
  // The hook captures this fixture and is set outside of it, so it is cleared before the fixture
  // goes away.
  void TearDown() override {
    QZLeftWorkGroupInfoView_testing::setCompanySwitch(nullptr);
    list.reset();
    LeftMenuTest::TearDown();
  }
  // Reads the ids back from the list itself, so the result is the sorted order and not the order
  // given to setGroups.
  std::vector<std::string> order() const {
    std::vector<std::string> eids;
    for (const auto& c : list->groups()) eids.push_back(*c->eid());
    return eids;
  }
  // Asks the data source for the cell directly, so no scrolling or table layout is needed. The
  // result is null if the cell has another class.
  std::shared_ptr<QZLeftMenuCommunityCell> row(int i) {
    return std::dynamic_pointer_cast<QZLeftMenuCommunityCell>(
        list->tableViewCellForRowAtIndexPath(*list->tableView(), IndexPath::indexPathForRowInSection(i, 0)));
  }

  std::shared_ptr<QZLeftWorkGroupInfoView> list;
  std::shared_ptr<Host> host = std::make_shared<Host>();
  std::vector<std::string> switched;
};

// Status outranks unread: in the first case 203 waits with nothing unread and still precedes 202,
// which has unread messages. Being current outranks unread too: in the second case the current
// company has 0 and stands before 201 with 5. Two waiting companies with equal counts, as in the
// third case, keep the order they were given in.
TEST_F(CompanyListTest, WaitingCompaniesComeFirstThenTheCurrentOneThenTheOthersByUnread) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<CompanyDataModel>> companies;
    std::vector<std::string> expected;
  } cases[] = {
      {"unread orders within a status",
       {company("201", "a", 1, 1, 0), company("202", "b", 1, 3, 2), company("203", "c", 3, 0, 0),
        company("204", "d", 3, 9, 0)},
       {"204", "203", "202", "201"}},
      {"the current company heads the joined ones",
       {company("201", "a", 1, 5, 0), company(kDemoEid, "demo", 1, 0, 0), company("203", "c", 3, 0, 0)},
       {"203", kDemoEid, "201"}},
      {"current with no other joined company goes after the waiting ones",
       {company("203", "c", 3, 0, 0), company(kDemoEid, "demo", 1, 0, 0), company("204", "d", 3, 0, 0)},
       {"203", "204", kDemoEid}},
      {"current alone", {company(kDemoEid, "demo", 1, 0, 0)}, {kDemoEid}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    list->setGroups(c.companies);
    EXPECT_EQ(order(), c.expected) << c.name;
    // One row per company and no extra row, also for the empty list.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), static_cast<int>(c.expected.size())) << c.name;
  }
}

TEST_F(CompanyListTest, RowsShowNameBadgeStateAndTheCurrentHighlight) {
  list->setGroups({company(kDemoEid, "蓝河科技有限公司", 1, 4, 1), company(kOtherEid, "蓝河云服务有限公司", 1, 2, 3),
                   company(kWaitingEid, "蓝河创新研究院", 3, 6, 0)});
  ASSERT_EQ(order(), (std::vector<std::string>{kWaitingEid, kDemoEid, kOtherEid}));
  // The badge value is the sum of a company's two counts: 6 + 0, 4 + 1 and 2 + 3. The value is set
  // in every row, but the badge is visible just for the joined company that is not the current
  // one.
  struct Expect {
    const char* name;
    const char* status;
    bool badge;
    int value;
    bool highlighted;
  } expected[] = {{"蓝河创新研究院", "(待审核)", false, 6, false},
                  {"蓝河科技有限公司", "", false, 5, true},
                  {"蓝河云服务有限公司", "", true, 5, false}};
  for (int i = 0; i < 3; ++i) {
    auto cell = row(i);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->contentLabel()->text(), expected[i].name);
    const auto f = cell->contentLabel()->frame();
    // A label can hold the right text and still have no width, so the frame is checked as well and
    // printed on failure.
    EXPECT_GT(f.width(), 100) << f.minX() << "," << f.minY() << " " << f.width() << "x" << f.height();
    EXPECT_TRUE(cell->contentLabel()->isDescendantOfView(cell.get()));
    EXPECT_EQ(cell->statusLabel()->text(), expected[i].status);
    EXPECT_EQ(!cell->badgeIndicatorView()->isHidden(), expected[i].badge) << i;
    EXPECT_EQ(cell->badgeIndicatorView()->badgeValue(), expected[i].value) << i;
    // The hint image is the mark of the current company; the other rows have none.
    EXPECT_EQ(cell->hintImageView()->image() != nullptr, expected[i].highlighted) << i;
  }
  EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(*list->tableView(), {}), 56);
}

TEST_F(CompanyListTest, ATapSwitchesOnlyToAnotherJoinedCompany) {
  list->setGroups({company(kDemoEid, "蓝河科技有限公司", 1), company(kOtherEid, "蓝河云服务有限公司", 1),
                   company(kWaitingEid, "蓝河创新研究院", 3), company("105", "离开的", 2)});
  // The taps below go by row number, so the order is asserted first. Company 105 has status 2,
  // neither joined nor waiting, and sorts between those two groups.
  ASSERT_EQ(order(), (std::vector<std::string>{kWaitingEid, "105", kDemoEid, kOtherEid}));
  auto& table = *list->tableView();
  // The company waiting for approval: the alert, no switch.
  list->tableViewDidSelectRowAtIndexPath(table, IndexPath::indexPathForRowInSection(0, 0));
  auto alerts = platform::ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "温馨提示");
  EXPECT_EQ(alerts[0]->message(), "你的信息已经提交给”蓝河创新研究院“工作圈的管理员,等待他审核通过才能加入。");
  EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
  // Dismissed here so that the later check for no visible alerts sees just what the next two taps
  // do.
  alerts[0]->dismissWithClickedButtonIndexAnimated(0, false);
  // Another status, and the current company: nothing.
  list->tableViewDidSelectRowAtIndexPath(table, IndexPath::indexPathForRowInSection(1, 0));
  list->tableViewDidSelectRowAtIndexPath(table, IndexPath::indexPathForRowInSection(2, 0));
  // Nothing was cleared since the first tap, so this covers the waiting company as well as the two
  // silent rows.
  EXPECT_TRUE(switched.empty());
  EXPECT_EQ(host->hides, 0);
  EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
  // Another joined company: switched, and the menu hides the list.
  list->tableViewDidSelectRowAtIndexPath(table, IndexPath::indexPathForRowInSection(3, 0));
  EXPECT_EQ(switched, (std::vector<std::string>{kOtherEid}));
  EXPECT_EQ(host->hides, 1);
}

// The title counts up to 9 and then stays at "9+". Zero and negative counts both mean no
// invitation, with an empty title and the notices button hidden.
TEST_F(CompanyListTest, TheInvitationCountTitle) {
  struct Case {
    int count;
    const char* title;
    bool invited;
  } cases[] = {{0, "", false}, {-3, "", false}, {1, "1", true}, {9, "9", true}, {10, "9+", true}};
  list->setupHeaderView();
  for (const auto& c : cases) {
    list->setInfoCount(c.count);
    EXPECT_EQ(list->infoCountTitle(), c.title) << c.count;
    EXPECT_EQ(list->invitedMessage(), c.invited) << c.count;
    // The button's state is read after a layout pass, so a change that is applied during layout
    // counts too.
    list->layoutIfNeeded();
    EXPECT_EQ(list->viewWithTag(QZLeftWorkGroupInfoView::kNoticesButtonTag)->isHidden(), !c.invited) << c.count;
  }
  EXPECT_EQ(list->titleLabel()->text(), "的公司");
  // With the header set up the table begins at 59. Without it, as in the next test, it begins at
  // 31.
  EXPECT_EQ(list->tableView()->frame().minY(), 59);
}

TEST_F(CompanyListTest, TheTableLeavesRoomAboveAndBelow) {
  list->layoutIfNeeded();
  // The table is 294 high and ends at 325, which leaves 75 of the 400 free below it.
  EXPECT_EQ(list->tableView()->frame(), (platform::ui::Rect{0, 31, 288, 400 - 106}));
}

}  // namespace
