/*
 * Shows a fixed list of settings rows and opens the screen behind each one. The row number drives
 * everything: the table asks for a cell by row, titleOfRow names it, and a tap passes the same
 * number to openRow. Some screens are pushed on the current navigation stack and others are
 * presented in a stack of their own. The mail screen reports back through finishBindEmail, which
 * returns to this list.
 */
#include "auth/QZSettingListViewController.h"

#include "auth/QZAboutViewController.h"
#include "auth/QZAvatarPipeline.h"
#include "auth/QZBindEmailViewController.h"
#include "auth/QZGestureSettingViewController.h"
#include "auth/QZUserProfileEditViewController.h"
#include "auth/SettingTableViewCell.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZCommon.h"
#include "module/QZNavigationController2.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

using namespace platform::ui;

std::shared_ptr<QZSettingListViewController> QZSettingListViewController::init() {
  auto screen = std::shared_ptr<QZSettingListViewController>(new QZSettingListViewController);
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

std::string QZSettingListViewController::titleOfRow(int row) {
  switch (row) {
    // Uses the editor screen's own title key, so the row and that key cannot differ. An unknown
    // row gets an empty title.
    case kEditorRow: return QZAvatarText(QZUserProfileEditViewController::kTitleKey);
    case kMailRow: return kMailRowTitle;
    case kGestureRow: return kGestureRowTitle;
    case kAboutRow: return kAboutRowTitle;
    default: return {};
  }
}

void QZSettingListViewController::viewDidLoad() {
  view()->setBackgroundColor(Color::colorWithWhiteAlpha(0.93, 1));
  setTitle(kTitle);
  // Left items that were set before the view loaded are kept; the back button is only a default.
  if (navigationItem()->leftBarButtonItems().empty()) {
    // The navigation item belongs to this screen and holds the closure, so a strong pointer
    // captured here would keep the screen alive through itself.
    std::weak_ptr<QZSettingListViewController> weak = self();
    navigationItem()->setLeftBarButtonItems(QZCommon::leftNavigationItemWithTargetAction(self(), [weak] {
      auto s = weak.lock();
      if (s && s->navigationController()) s->navigationController()->popViewControllerAnimated(true);
    }));
  }
  tableView_ = TableView::initWithFrameStyle(view()->bounds(), TableViewStyle::Plain);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  // The cells draw their own edge lines according to their row type, so the table's separators
  // would double them.
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(Color::clearColor());
  // An empty header, there only to leave 12 points above the first row.
  tableView_->setTableHeaderView(View::initWithFrame({0, 0, view()->bounds().width(), 12}));
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
  view()->addSubview(tableView_);
}

std::shared_ptr<TableViewCell> QZSettingListViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<SettingTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) cell = SettingTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
  // A dequeued cell still carries the text and row type of its former row, so both are set on
  // every call, for new and reused cells alike.
  cell->textLabel()->setText(titleOfRow(path.row));
  // One card: the first row draws the top and bottom lines, the others their bottom only.
  cell->setRowType(path.row == 0 ? 1 : 2);
  cell->applyRowType();
  return cell;
}

void QZSettingListViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  // Clears the selection first, so the row is not still marked when the user comes back from the
  // opened screen.
  table.deselectRowAtIndexPathAnimated(path, true);
  openRow(path.row);
}

void QZSettingListViewController::openRow(int row) {
  // May be null. The mail and about rows then do nothing, while the two presented screens do not
  // depend on it.
  auto nav = navigationController();
  switch (row) {
    case kEditorRow: {
      auto editor = QZUserProfileEditViewController::init();
      editor->setUser(QZManagerContext::globalManagerContext().userManager().currentUser());
      // A presented screen is outside this navigation stack, so it gets a navigation controller of
      // its own.
      presentViewControllerAnimatedCompletion(QZNavigationController2::initWithRootViewController(editor), true, nullptr);
      break;
    }
    case kMailRow: {
      auto mail = QZBindEmailViewController::init();
      mail->setFromType(QZBindEmailViewController::kFromPrompt);
      // Needed for the way back: finishBindEmail is called on this delegate.
      mail->setDelegate(std::static_pointer_cast<QZBindEmailViewControllerDelegate>(self()));
      if (nav) nav->pushViewControllerAnimated(mail, true);
      break;
    }
    case kGestureRow:
      presentViewControllerAnimatedCompletion(
          QZNavigationController2::initWithRootViewController(QZGestureSettingViewController::init()), true, nullptr);
      break;
    case kAboutRow:
      if (nav) nav->pushViewControllerAnimated(QZAboutViewController::init(), true);
      break;
    default: break;
  }
}

void QZSettingListViewController::finishBindEmail() {
  // Pops to this very screen and not just one level, so it works however many screens the mail
  // binding has pushed on top.
  if (auto nav = navigationController()) nav->popToViewControllerAnimated(sharedController(), true);
}
