/*
 * Fills one table with the conversations that init reads from the local database and hands the
 * tapped one to the delegate. init sets the list before any view exists, loadView makes the root
 * view, and viewDidLoad puts the table in it with this controller as data source and delegate.
 * Cells and taps both index groups_ by row.
 */
#include "module/JXGroupTimelineViewController.h"

#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "module/JXTimelineCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;

namespace {
Color groupTimelineViewControllerGrey(int v) { return Color::colorWithRedGreenBlueAlpha(v / 255.0, v / 255.0, v / 255.0, 1); }
}  // namespace

std::shared_ptr<JXGroupTimelineViewController> JXGroupTimelineViewController::init() {
  // The constructor is protected, which rules out make_shared here.
  auto controller = std::shared_ptr<JXGroupTimelineViewController>(new JXGroupTimelineViewController);
  controller->setTitle(kTitle);
  controller->groups_ = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPrivateTypeManyGroupList();
  return controller;
}

void JXGroupTimelineViewController::loadView() {
  auto screen = platform::ui::Screen::mainScreen().bounds();
  // The root is 64 shorter than the screen (667 gives 603), and the table takes its size from the
  // root's bounds.
  auto root = platform::ui::View::initWithFrame({0, 0, screen.size.width, screen.size.height - 64});
  root->setBackgroundColor(groupTimelineViewControllerGrey(237));
  setView(root);
}

void JXGroupTimelineViewController::viewDidLoad() {
  tableView_ = platform::ui::TableView::initWithFrameStyle(view()->bounds(), platform::ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(groupTimelineViewControllerGrey(240));
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(kRowHeight);
  // sharedController needs an owning shared_ptr, which init provides.
  auto self = std::static_pointer_cast<JXGroupTimelineViewController>(sharedController());
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

void JXGroupTimelineViewController::viewWillAppear(bool) {
  // A new button is made on each appearance and replaces the one before.
  auto button = UIButton_JX::backButton();
  auto self = std::static_pointer_cast<JXGroupTimelineViewController>(sharedController());
  button->addTargetActionForControlEvents(self, &JXGroupTimelineViewController::back,
                                          platform::ui::kControlEventTouchUpInside, "back:");
  navigationItem()->setLeftBarButtonItem(platform::ui::BarButtonItem::initWithCustomView(button));
}

void JXGroupTimelineViewController::back() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::shared_ptr<platform::ui::TableViewCell> JXGroupTimelineViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<JXTimelineCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  // The cast gives null both when no cell can be reused and when the cell is of another type;
  // either way a new one is set up once.
  if (!cell) {
    cell = JXTimelineCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setContainingTableView(tableView_);
    cell->setShouldHideUnreadImage(true);
  }
  // A reused cell still holds its former row's record, so the group is set each time. at() throws
  // on a row outside the list.
  cell->setGroup(groups_.at(static_cast<size_t>(indexPath.row)));
  return cell;
}

void JXGroupTimelineViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView&,
                                                                    const platform::ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(groups_.size())) return;
  // The delegate is held weakly: once it is gone, a tap does nothing.
  if (auto d = delegate()) d->groupTimelineGroup(*this, groups_[static_cast<size_t>(indexPath.row)]);
}
