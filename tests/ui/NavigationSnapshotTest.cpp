/*
 * Puts a table of groups inside a navigation controller in a real window, lays it out and saves a
 * picture of it. The list controller serves as its own data source and delegate, building each
 * cell with a badge as accessory view. Frames and texts are checked after an explicit layout pass,
 * and the snapshot is only checked for being written.
 */
#include "UiTestSupport.h"

#include "dazarur_common/Classes/Views/QZBadgeView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::ui;

namespace {

class NavigationSnapshotTest : public UiTest {};

// A list screen: titled bar, rows with a name and an unread counter.
struct NavigationSnapshotTestGroups : ViewController, TableViewDataSource, TableViewDelegate {
  std::vector<std::pair<std::string, int>> rows{{"研发部", 3}, {"市场部", 42}, {"行政通知", 0}, {"全体员工", 128}};
  std::shared_ptr<TableView> table;
  void viewDidLoad() override {
    setTitle("工作圈");
    table = TableView::initWithFrame(view()->bounds());
    table->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    // shared_from_this needs the controller to be owned by a shared_ptr already, which is why the
    // test creates it with make_shared.
    auto self = std::static_pointer_cast<NavigationSnapshotTestGroups>(shared_from_this());
    // The aliasing constructor shares ownership of the controller while pointing at its data
    // source base.
    table->setDataSource(std::shared_ptr<TableViewDataSource>(self, static_cast<TableViewDataSource*>(self.get())));
    table->setTableDelegate(std::shared_ptr<TableViewDelegate>(self, static_cast<TableViewDelegate*>(self.get())));
    view()->addSubview(table);
  }
  int tableViewNumberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    auto cell = t.dequeueReusableCellWithIdentifier("group");
    if (!cell) cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "group");
    cell->textLabel()->setText(rows[p.row].first);
    auto badge = QZBadgeView::initWithFrame({0, 0, 20, 20});
    badge->setBadgeBackgroundImage(QZBadgeView::redBadgeBackgroundImage());
    // An unread count of 0 is passed as -1, which asks for the dot without a number.
    badge->setBadgeValue(rows[p.row].second == 0 ? -1 : rows[p.row].second);
    Size s = badge->sizeThatFits({});
    // The dot has no text to give it a size, so width and height are kept at 8 points or more.
    badge->setFrame({0, 0, std::max(s.width, 8.0), std::max(s.height, 8.0)});
    cell->setAccessoryView(badge);
    return cell;
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return 56; }
};

}  // namespace

TEST_F(NavigationSnapshotTest, BarTitleAndTableRowsWithBadges) {
  // The badge picture has to exist before the first cell is built, since the cells fetch it while
  // the table loads.
  writePicture("red_badge_bg", 18, 18, 2, Color::colorWithRedGreenBlueAlpha(0.95, 0.35, 0.35, 1));
  auto groups = std::make_shared<NavigationSnapshotTestGroups>();
  auto nav = NavigationController::initWithRootViewController(groups);
  nav->navigationBar()->setTranslucent(false);
  auto window = Window::initWithFrame({0, 0, 320, 568});
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  // Layout is run by hand here; the frames and visible cells below depend on it.
  View::runLayoutPass();

  EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "工作圈");
  EXPECT_EQ(groups->view()->frame().y(), 64);
  auto cells = groups->table->visibleCells();
  // Four rows of 56 points take 224, well within the window, so all of them are visible.
  ASSERT_EQ(cells.size(), 4u);
  // Section 0, row 1 starts one row height down, at 56 in the table's own coordinates.
  EXPECT_EQ(groups->table->cellForRowAtIndexPath({0, 1})->frame(), (Rect{0, 56, 320, 56}));
  auto path = platform::testing::saveSnapshot(window, "navigation_table");
  EXPECT_TRUE(std::filesystem::exists(path));
  window->setHidden(true);
}
