/*
 * Builds whole screens from the toolkit's widgets and writes them out as pictures. A small list
 * controller serves as the backdrop: the fixture writes the images the widgets use, shows the list
 * inside a navigation controller, and each test adds one state on top before saving. A test passes
 * when its picture file exists; the pixels are not compared with a reference, so a change in looks
 * has to be judged by eye.
 */
#include "ToolkitTest.h"

#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/Views/QZAlertView2.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "platform/ui/TableViewCell.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::ui;

namespace {

// A colleague list under a search bar with scopes.
struct Colleagues : ViewController, QZRefreshTableViewDelegate, QZRefreshTableViewDataSource {
  std::vector<std::string> names{"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄勇", "周杰"};
  std::shared_ptr<QZSearchBar> search;
  std::shared_ptr<QZRefreshTableView> table;
  // Needs the controller to be owned by a shared_ptr already, since shared_from_this fails
  // otherwise. The frames are worked out once from the bounds at load time; nothing in this class
  // adjusts them after a later resize.
  void viewDidLoad() override {
    setTitle("同事");
    auto self = std::static_pointer_cast<Colleagues>(shared_from_this());
    Rect b = view()->bounds();
    view()->setBackgroundColor(Color::whiteColor());
    search = QZSearchBar::initWithFrame({0, 0, b.width(), 88});
    search->scopeBar()->setScopeButtonTitles({"全部", "部门", "群组"});
    view()->addSubview(search);
    table = QZRefreshTableView::initWithFrame({0, 88, b.width(), b.height() - 88});
    // The aliasing constructor shares ownership with the controller while pointing at its data
    // source base, so the table gets the interface it wants without a second reference count.
    table->setDataSource(std::shared_ptr<QZRefreshTableViewDataSource>(self, static_cast<QZRefreshTableViewDataSource*>(self.get())));
    table->setTableDelegate(std::shared_ptr<QZRefreshTableViewDelegate>(self, static_cast<QZRefreshTableViewDelegate*>(self.get())));
    view()->addSubview(table);
  }
  // The section is ignored, and the count comes from the same vector the cells index, so p.row
  // stays inside it. Nine names at 56 points make 504 points of rows.
  int tableViewNumberOfRowsInSection(TableView&, int) override { return static_cast<int>(names.size()); }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    auto cell = t.dequeueReusableCellWithIdentifier("person");
    // A new cell is made only when the queue has none to reuse. Both texts are set afterwards in
    // either case, so a reused cell does not keep its former name.
    if (!cell) cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Subtitle, "person");
    cell->textLabel()->setText(names[p.row]);
    cell->detailTextLabel()->setText("销售部");
    return cell;
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override { return 56; }
};

class ToolkitSnapshotTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The pictures are plain coloured rectangles with sizes in points, written before a widget is
    // built so that lookups by name can find them.
    writePicture("common_btn_search", 13, 13, Color::colorWithWhiteAlpha(0.6, 1));
    writePicture("common_img_search_bg", 20, 29, Color::whiteColor());
    writePicture("refresh_arrow_v3", 12, 30, Color::colorWithWhiteAlpha(0.55, 1));
    writePicture("warning_icon", 40, 40, Color::colorWithRedGreenBlueAlpha(1, 0.8, 0.2, 1));
    writePicture("signon_btn_bg_v2", 60, 40, Color::colorWithRedGreenBlueAlpha(0.09, 0.51, 0.99, 1));
  }
  // Hands back the window through the parameter and the controller as the result. The table and
  // search bar are null until viewDidLoad has run, so tests should reach them through this helper.
  std::shared_ptr<Colleagues> showList(std::shared_ptr<Window>& window) {
    auto list = std::make_shared<Colleagues>();
    auto nav = QZNavigationController::initWithRootViewController(list);
    window = showWindow();
    window->setRootViewController(nav);
    // Lays the tree out before the caller changes offsets or takes a picture.
    View::runLayoutPass();
    return list;
  }
  static void expectWritten(const std::shared_ptr<View>& v, const std::string& name) {
    auto path = platform::testing::saveSnapshot(v, name);
    EXPECT_TRUE(std::filesystem::exists(path)) << name;
  }
};

}  // namespace

TEST_F(ToolkitSnapshotTest, AListWithTheBarTheScopesAndThePulledHeader) {
  std::shared_ptr<Window> window;
  auto list = showList(window);
  // An offset of -70 moves the rows down by 70 points and uncovers the header above them. Its
  // status and time are set by hand, since no drag takes place.
  list->table->setContentOffset({0, -70});
  list->table->topView()->setStatus(QZRefreshTableViewSideView::kStatusPulling);
  list->table->topView()->refreshUpdatedTime(platform::Date::now());
  View::runLayoutPass();
  // The list starts below the 20-point status bar and the 44-point navigation bar.
  EXPECT_EQ(list->view()->frame().y(), 64);
  expectWritten(window, "list_with_search_and_pulled_header");
}

TEST_F(ToolkitSnapshotTest, TheAlertWithAButtonList) {
  std::shared_ptr<Window> window;
  showList(window);
  auto alert = QZAlertView2::initWithTitleMessageDelegateButtons("分享到", "选择分享的方式", {},
                                                                 {"发送给同事", "分享到工作圈"});
  alert->showInwindow(window);
  View::runLayoutPass();
  settle(0.3);
  // The alert lives in a window of its own, so that window is saved rather than the one holding
  // the list.
  expectWritten(alert->alertWindow(), "alert_with_button_list");
  // The fixture's teardown hides only windows made by showWindow. The alert's window is not among
  // them, so the test dismisses it and lets the closing run.
  alert->cancelAction();
  settle(0.26);
}

TEST_F(ToolkitSnapshotTest, TheBannerAndTheErrorBoxOverAList) {
  std::shared_ptr<Window> window;
  auto list = showList(window);
  QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(list->view(), std::string("已复制到剪贴板"), 0);
  QZErrorDisplayView::showErrorMessageInView("网络不给力，请稍后再试", list->view());
  settle(0.6);
  expectWritten(window, "banner_and_error_box");
  // Brings the clock to 2.6 s after both messages were shown, so work due by then runs inside this
  // test instead of being left for teardown.
  settle(2.0);
}
