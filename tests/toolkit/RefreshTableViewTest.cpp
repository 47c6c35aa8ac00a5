/*
 * Drives a pull-to-refresh table, its side views and a separate load-more footer with simulated
 * finger drags, and checks insets, statuses, owner calls and notifications. Owner is both data
 * source and delegate: the table's scroll events reach it, it hands them back to the same table,
 * and the table then asks it to reload or load more. The fixture writes the texts, builds tables
 * around one shared owner and collects the begin and end notifications in posted. A load stays
 * open until the test itself calls finishedRefresh or finishedLoadMore, so the loading state can
 * be examined in between.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewBottomForiPad.h"
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewBottomForiPhone.h"
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewTopForiPad.h"
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewTopForiPhone.h"
#include "dazarur_common/Classes/Views/RefreshTableFootView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableViewCell.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using RefreshTableViewTestSide = QZRefreshTableViewSideView;

namespace {

// A list of `rows` rows of 50 points that forwards its scroll events.
struct Owner : QZRefreshTableViewDelegate, QZRefreshTableViewDataSource {
  // Twenty rows make 1000 points in a table 400 high, so the content ends at offset 600. The
  // pull-up numbers below start from there.
  int rows = 20;
  int reloads = 0, loads = 0;
  // The reply to a reload request. With false the table still enters loading, but posts no begin
  // notification.
  bool answersReload = true;
  // The outer optional tells whether the owner answers at all, the inner one whether there is a
  // date. An engaged outer value with an empty inner one therefore means "never updated".
  std::optional<std::optional<platform::Date>> lastUpdated;
  int tableViewNumberOfRowsInSection(TableView&, int) override { return rows; }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "row");
    cell->textLabel()->setText("同事 " + std::to_string(p.row + 1));
    return cell;
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return 50; }
  // Each table hands its own events back to itself.
  void scrollViewDidScroll(ScrollView& s) override { static_cast<QZRefreshTableView&>(s).qzRefreshTableViewDidScroll(s); }
  // The cast is unchecked, so an Owner may be the delegate of QZRefreshTableView objects and of no
  // other scroll view.
  void scrollViewDidEndDraggingWillDecelerate(ScrollView& s, bool) override {
    static_cast<QZRefreshTableView&>(s).qzRefreshTableviewDidEndDraging(s);
  }
  bool qzRefresheTableViewReload(QZRefreshTableView&) override {
    ++reloads;
    return answersReload;
  }
  void qzRefresheTableViewLoadMore(QZRefreshTableView&) override { ++loads; }
  std::optional<std::optional<platform::Date>> qzRefresheTableViewLastUpdatedDate(QZRefreshTableView&) override {
    return lastUpdated;
  }
};

class RefreshTableViewTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The bottom views and the footer are expected to show these texts, so the table is written
    // before a test builds any view.
    writeResource("zh-Hans.lproj/Localizable.strings",
                  "\"LOADING...\" = \"加载中...\";\n\"RELEASE_TO_UPDATE\" = \"松开即可加载更多...\";\n"
                  "\"PULL_UP_TO_UPDATE\" = \"上拉即可加载更多...\";\n");
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both registrations use the fixture as observer. The lambda appends names in posting order,
    // so posted also shows which notification came last.
    for (auto* name : {kQZRefreshTableViewBeginLoadingNotification, kQZRefreshTableViewEndLoadingNotification})
      center.addObserver(this, name, {}, [this](const platform::Notification& n) { posted.push_back(n.name); });
  }
  void TearDown() override {
    // The lambdas hold a bare pointer to the fixture, so they must be gone before it is destroyed.
    // One call is enough because both were added under the same observer.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    ToolkitTest::TearDown();
  }
  // The owner is attached before reloadData, so its row count and heights already shape the
  // content when the first drag begins. A test that changes owner->rows must do so before calling
  // this.
  std::shared_ptr<QZRefreshTableView> makeTable(int type = QZRefreshTableView::kTypeBoth) {
    auto t = QZRefreshTableView::initWithFrameQzRefreshTableViewType({0, 0, 320, 400}, type);
    t->setDataSource(owner);
    t->setTableDelegate(owner);
    t->reloadData();
    t->layoutIfNeeded();
    return t;
  }
  // A finger drag that leaves the content offset at `y`, and the release.
  static void dragTo(const std::shared_ptr<QZRefreshTableView>& t, double y) {
    // The finger moves against the offset, and dragContent takes a distance, so the target is
    // turned into one: from offset 0 to -60 the finger goes 0 - (-60) = 60 points down. From 600
    // to 648 it goes 48 points up, given as -48.
    platform::ui::testing::dragContent(*t, {0, t->contentOffset().y - y});
  }
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::vector<std::string> posted;
};

}  // namespace

// The top threshold is exclusive: a release at -60 starts nothing, one at -61 starts the reload.
// Loading then holds a top inset of 60 until finishedRefresh takes it back.
TEST_F(RefreshTableViewTest, ThePullDownStartsPastTheThresholdAndOpensTheTopInset) {
  auto t = makeTable();
  auto top = t->topView();
  ASSERT_TRUE(std::dynamic_pointer_cast<QZRefreshTableViewSideViewTopForiPhone>(top));
  // The top view is as tall as the table and ends where the content begins, so a pull uncovers it
  // from its lower edge upwards.
  EXPECT_EQ(top->frame(), (Rect{0, -400, 320, 400}));
  EXPECT_EQ(top->status(), RefreshTableViewTestSide::kStatusNormal);

  dragTo(t, -60);  // exactly the threshold: pulling while dragged, no refresh on release
  EXPECT_EQ(owner->reloads, 0);
  EXPECT_EQ(top->status(), RefreshTableViewTestSide::kStatusNormal);
  // The next drag is measured from the current offset, so the first one gets time to come to rest.
  settle(0.5);

  dragTo(t, -61);
  EXPECT_EQ(owner->reloads, 1);
  EXPECT_EQ(top->status(), RefreshTableViewTestSide::kStatusLoading);
  EXPECT_EQ(posted, (std::vector<std::string>{kQZRefreshTableViewBeginLoadingNotification}));
  EXPECT_EQ(t->contentInset(), (EdgeInsets{60, 0, 0, 0}));
  EXPECT_TRUE(t->isLoading());

  // Nothing else starts while it loads.
  dragTo(t, -100);
  EXPECT_EQ(owner->reloads, 1);

  t->finishedRefresh(true);
  EXPECT_EQ(t->contentInset(), (EdgeInsets{}));
  EXPECT_EQ(top->status(), RefreshTableViewTestSide::kStatusNormal);
  EXPECT_EQ(posted.back(), kQZRefreshTableViewEndLoadingNotification);
}

// The owner's answer decides about the notification, not about the status: -80 is past the
// threshold, so the top view is loading although the owner returned false.
TEST_F(RefreshTableViewTest, AnOwnerThatDoesNotReloadGetsNoBeginNotification) {
  owner->answersReload = false;
  auto t = makeTable();
  dragTo(t, -80);
  EXPECT_EQ(t->topView()->status(), RefreshTableViewTestSide::kStatusLoading);
  EXPECT_TRUE(posted.empty());
}

// Here the threshold is inclusive, unlike the top one: the content ends at 1000 - 400 = 600, and
// exactly 48 points more are enough to load.
TEST_F(RefreshTableViewTest, ThePullUpStartsAtTheThresholdWithTheBottomInset) {
  auto t = makeTable();  // 1000 points of rows in 400
  auto bottom = t->bottomView();
  // The strip is placed by layout, so a pass runs before its position is read. It then sits
  // directly below the last row.
  View::runLayoutPass();
  EXPECT_EQ(bottom->frame().y(), 1000);
  dragTo(t, 600 + 48);
  EXPECT_EQ(owner->loads, 1);
  EXPECT_EQ(bottom->status(), RefreshTableViewTestSide::kStatusLoading);
  EXPECT_EQ(t->contentInset(), (EdgeInsets{0, 0, 48, 0}));
  // Loading more is told to the owner alone; the begin notification belongs to the pull down.
  EXPECT_TRUE(posted.empty());
  t->finishedLoadMore();
  EXPECT_EQ(t->contentInset(), (EdgeInsets{}));
  EXPECT_EQ(bottom->status(), RefreshTableViewTestSide::kStatusNormal);
}

// With content shorter than the table, the strip sits at the table's lower edge, 400, instead of
// the content's end at 200. The pull is then counted from offset 0, so 47 points do nothing and 48
// load.
TEST_F(RefreshTableViewTest, ShortContentHoldsTheStripAtTheBottomEdge) {
  owner->rows = 4;  // 200 points in 400
  auto t = makeTable();
  View::runLayoutPass();
  EXPECT_EQ(t->bottomView()->frame().y(), 400);
  dragTo(t, 47);
  EXPECT_EQ(owner->loads, 0);
  settle(0.5);
  dragTo(t, 48);
  EXPECT_EQ(owner->loads, 1);
  // The inset also has to fill the 400 - 200 points that the rows leave empty. Then 200 + 248 -
  // 400 = 48 is a valid resting offset, and the strip stays in view; with 48 alone the content
  // would still fit the table and slide back.
  EXPECT_EQ(t->contentInset().bottom, 48 + 200);
}

TEST_F(RefreshTableViewTest, AHiddenOrMissingBottomTakesNoPart) {
  auto t = makeTable();
  t->setBottomViewHidden(true);
  // An offset of 700 is 100 points past the end, well over the 48 needed, so the hidden view is
  // what stops the load.
  dragTo(t, 700);
  EXPECT_EQ(owner->loads, 0);
  settle(0.5);
  // Both tables share the owner, so loads would count a call from either of them.
  auto topOnly = makeTable(QZRefreshTableView::kTypeTop);
  EXPECT_FALSE(topOnly->bottomView());
  dragTo(topOnly, 700);
  EXPECT_EQ(owner->loads, 0);
}

// While one side loads, a pull on the other is ignored unless double loading is on. The top load
// is not finished anywhere in this test, so the last line sees both sides loading together.
TEST_F(RefreshTableViewTest, DoubleLoadingLetsTheOtherSideStart) {
  auto t = makeTable();
  dragTo(t, -70);
  settle(0.5);
  dragTo(t, 700);
  EXPECT_EQ(owner->loads, 0);
  settle(0.5);
  t->setIsDoubleLoading(true);
  dragTo(t, 700);
  EXPECT_EQ(owner->loads, 1);
  EXPECT_TRUE(t->topView()->isLoading());
}

// With no load running, the finish calls must not take away insets they never added, whether the
// keep flag is on or off. finishedRefresh still posts its end notification each time, while
// finishedLoadMore posts nothing, hence one entry after the first pair and two after the second
// refresh.
TEST_F(RefreshTableViewTest, FinishingWithoutALoadOnlyPostsTheEnd) {
  auto t = makeTable();
  t->setShouldKeepOriginalContentInset(true);
  t->setContentInset({64, 0, 49, 0});
  t->finishedRefresh(false);
  t->finishedLoadMore();
  EXPECT_EQ(t->contentInset(), (EdgeInsets{64, 0, 49, 0}));
  EXPECT_EQ(posted, (std::vector<std::string>{kQZRefreshTableViewEndLoadingNotification}));
  t->setShouldKeepOriginalContentInset(false);
  t->finishedRefresh(false);
  EXPECT_EQ(t->contentInset(), (EdgeInsets{64, 0, 49, 0}));
  EXPECT_EQ(posted.size(), 2u);
}

// Loading adds to the table's own insets and finishing subtracts the same amount: the top goes 64
// + 60 = 124 and back, the bottom 49 + 48 = 97 and back. The left 5 and right 7 must never change.
TEST_F(RefreshTableViewTest, KeptInsetsGetBackExactlyWhatLoadingAdded) {
  auto t = makeTable();
  t->setShouldKeepOriginalContentInset(true);
  t->setContentInset({64, 5, 49, 7});
  // The thresholds count from the resting position, which a top inset of 64 moves to -64.
  dragTo(t, -64 - 61);
  EXPECT_EQ(t->contentInset(), (EdgeInsets{124, 5, 49, 7}));
  t->finishedRefresh(false);
  EXPECT_EQ(t->contentInset(), (EdgeInsets{64, 5, 49, 7}));
  settle(0.5);
  // A bottom inset of 49 moves the end of the content from 600 to 649, so the load starts at 697.
  dragTo(t, 600 + 49 + 48);
  ASSERT_EQ(owner->loads, 1);
  EXPECT_EQ(t->contentInset(), (EdgeInsets{64, 5, 97, 7}));
  t->finishedLoadMore();
  EXPECT_EQ(t->contentInset(), (EdgeInsets{64, 5, 49, 7}));
}

TEST_F(RefreshTableViewTest, TheFirstLoadShowsTheTopLoading) {
  owner->lastUpdated.emplace(std::nullopt);  // answers: never updated
  auto t = makeTable();
  // This puts the table into loading without a drag: status, offset, inset and begin notification
  // are as after a pull, but the owner gets no reload request. Whoever calls it has to start the
  // loading.
  t->setFirstInLoadingState();
  EXPECT_EQ(t->topView()->status(), RefreshTableViewTestSide::kStatusLoading);
  EXPECT_EQ(t->contentOffset().y, -60);
  EXPECT_EQ(t->contentInset().top, 60);
  EXPECT_EQ(owner->reloads, 0);
  EXPECT_EQ(posted, (std::vector<std::string>{kQZRefreshTableViewBeginLoadingNotification}));
  auto phone = std::dynamic_pointer_cast<QZRefreshTableViewSideViewTopForiPhone>(t->topView());
  EXPECT_EQ(phone->lastUpdatedLabel()->text(), "最近更新时间:从未");
  // A table without a top side has nothing to open, so the call leaves its insets at zero.
  auto none = makeTable(QZRefreshTableView::kTypeBottom);
  none->setFirstInLoadingState();
  EXPECT_EQ(none->contentInset(), (EdgeInsets{}));
}

// The tip takes the place of the table's footer view, as wide as the table and 80 points high.
// Turning it off leaves the table with no footer view at all.
TEST_F(RefreshTableViewTest, TheNoDataFooterComesAndGoes) {
  writeResource("zh-Hans.lproj/Localizable.strings", "\"NO_DATA_AND_PULL_DOWN_REFRESH\" = \"暂无数据\";\n");
  auto t = makeTable();
  t->shouldShowNoDataTipView(true);
  auto label = std::dynamic_pointer_cast<Label>(t->tableFooterView());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->frame().size, (Size{320, 80}));
  EXPECT_EQ(label->textAlignment(), TextAlignment::Center);
  t->shouldShowNoDataTipView(false);
  EXPECT_FALSE(t->tableFooterView());
}

// ---- side views ----------------------------------------------------------------

TEST_F(RefreshTableViewTest, ThePhoneTopViewPromptsByStatusAndTellsTheUpdateTime) {
  // The view is used without a table, so the statuses are set by hand in the order a pull would
  // bring them.
  auto top = QZRefreshTableViewSideViewTopForiPhone::initWithFrame({0, 0, 320, 400});
  EXPECT_EQ(top->status(), RefreshTableViewTestSide::kStatusNone);
  top->setStatus(RefreshTableViewTestSide::kStatusNormal);
  EXPECT_EQ(top->tipInfoLabel()->text(), "下拉即可刷新...");
  top->setStatus(RefreshTableViewTestSide::kStatusPulling);
  EXPECT_EQ(top->tipInfoLabel()->text(), "释放即可刷新...");
  // A half turn about the z axis points the arrow the other way.
  EXPECT_EQ(top->arrowImage()->transform(), Transform3D::makeRotation(M_PI, 0, 0, 1));
  top->setStatus(RefreshTableViewTestSide::kStatusLoading);
  EXPECT_TRUE(top->activity()->isAnimating());
  EXPECT_TRUE(top->arrowImage()->isHidden());
  // Going back to normal has to undo both earlier steps, the half turn from pulling and the
  // spinner from loading.
  top->setStatus(RefreshTableViewTestSide::kStatusNormal);
  EXPECT_TRUE(top->arrowImage()->transform().isIdentity());
  EXPECT_FALSE(top->activity()->isAnimating());

  top->refreshUpdatedTime(std::nullopt);
  EXPECT_EQ(top->lastUpdatedLabel()->text(), "最近更新时间:从未");
  // 5 March 2026, 14:07 in Shanghai.
  top->refreshUpdatedTime(platform::Date(1772690820.0));
  // The moment is 06:07 in UTC and Shanghai is eight hours ahead, so this text depends on the time
  // zone in force. The year is not shown.
  EXPECT_EQ(top->lastUpdatedLabel()->text(), "最近更新时间:03-05 14:07");
  // Switching the time off clears the label at once, and a later update must not fill it again.
  top->setShowUpdataTime(false);
  EXPECT_EQ(top->lastUpdatedLabel()->text(), "");
  top->refreshUpdatedTime(platform::Date(1772690820.0));
  EXPECT_EQ(top->lastUpdatedLabel()->text(), "");
}

TEST_F(RefreshTableViewTest, BottomViewsTakeTheirTextsFromTheStringsTable) {
  auto phone = QZRefreshTableViewSideViewBottomForiPhone::initWithFrame({0, 0, 320, 400});
  // Until a first status is set there is no prompt.
  EXPECT_EQ(phone->statusLabel()->text(), "");
  struct Case {
    int status;
    const char* text;
  };
  // Statuses 2 and 3 share the loading text, so four statuses give three different texts.
  for (auto c : {Case{0, "上拉即可加载更多..."}, Case{1, "松开即可加载更多..."}, Case{3, "加载中..."}, Case{2, "加载中..."}}) {
    phone->setStatus(c.status);
    EXPECT_EQ(phone->statusLabel()->text(), c.text) << c.status;
  }
  auto pad = QZRefreshTableViewSideViewBottomForiPad::initWithFrame({0, 0, 768, 400});
  // The indicator's background starts out visible, and setting the normal status is what hides it.
  EXPECT_FALSE(pad->indicatorBackground()->isHidden());
  pad->setStatus(RefreshTableViewTestSide::kStatusNormal);
  EXPECT_TRUE(pad->indicatorBackground()->isHidden());
  EXPECT_EQ(pad->respondHeight(), 48);
  auto padTop = QZRefreshTableViewSideViewTopForiPad::initWithFrame({0, 0, 768, 400});
  EXPECT_EQ(padTop->respondHeight(), 38);
}

// ---- the load-more footer ------------------------------------------------------

namespace {
// The loading flag is the footer's question before it starts: while it is true, even a long enough
// pull triggers nothing.
struct FootOwner : RefreshFootDelegate {
  int triggers = 0;
  bool loading = false;
  void refreshFooterDidTriggerRefresh(RefreshTableFootView&) override { ++triggers; }
  bool refreshFooterDataSourceIsLoading(RefreshTableFootView&) override { return loading; }
};
// A plain scroll view does not know the footer, so its delegate has to pass on both events. foot
// must be set before the first scroll, as neither method checks it.
struct Forwarder : ScrollViewDelegate {
  std::shared_ptr<RefreshTableFootView> foot;
  void scrollViewDidScroll(ScrollView& s) override { foot->refreshScrollViewDidScroll(s); }
  void scrollViewDidEndDraggingWillDecelerate(ScrollView& s, bool) override { foot->refreshScrollViewDidEndDragging(s); }
};
}  // namespace

// The footer's threshold is exclusive, unlike that of the table's bottom view: the content ends at
// 600, so a release at 648 does nothing and one at 649 loads.
TEST_F(RefreshTableViewTest, TheFooterPullsPastFortyEightAndLoadsWithTheInset) {
  auto scroll = ScrollView::initWithFrame({0, 0, 320, 400});
  scroll->setContentSize({320, 1000});
  auto foot = RefreshTableFootView::initWithFrame({0, 1000, 320, 48});
  auto footOwner = std::make_shared<FootOwner>();
  foot->setDelegate(footOwner);
  auto forward = std::make_shared<Forwarder>();
  forward->foot = foot;
  scroll->setDelegate(forward);
  EXPECT_EQ(foot->statusLabel()->text(), "上拉即可加载更多...");

  platform::ui::testing::dragContent(*scroll, {0, -648});
  EXPECT_EQ(foot->state(), RefreshTableFootView::kNormal);
  EXPECT_EQ(footOwner->triggers, 0);
  settle(0.5);
  // dragContent takes a distance, so the scroll view goes back to 0 to make the next 649 points
  // end at offset 649.
  scroll->setContentOffset({0, 0});

  footOwner->loading = true;
  platform::ui::testing::dragContent(*scroll, {0, -649});
  EXPECT_EQ(foot->state(), RefreshTableFootView::kNormal);
  EXPECT_EQ(footOwner->triggers, 0);
  footOwner->loading = false;
  settle(0.5);
  scroll->setContentOffset({0, 0});

  platform::ui::testing::dragContent(*scroll, {0, -649});
  EXPECT_EQ(footOwner->triggers, 1);
  EXPECT_EQ(foot->state(), RefreshTableFootView::kLoading);
  EXPECT_EQ(foot->statusLabel()->text(), "加载中...");
  EXPECT_FALSE(foot->identifierImageView()->isHidden());
  EXPECT_EQ(scroll->contentInset(), (EdgeInsets{0, 0, 48, 0}));

  // The scroll view is passed in, and the footer takes its 48 points of bottom inset back from it.
  foot->refreshScrollViewDataSourceDidFinishedLoading(*scroll);
  EXPECT_EQ(scroll->contentInset(), (EdgeInsets{}));
  EXPECT_EQ(foot->state(), RefreshTableFootView::kNormal);
  // A number outside the known states is stored as given, and the label shows the pull-up prompt.
  foot->setState(5);
  EXPECT_EQ(foot->state(), 5);
  EXPECT_EQ(foot->statusLabel()->text(), "上拉即可加载更多...");
}
