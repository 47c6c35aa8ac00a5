/*
 * Adds a tab bar to the colleague list and keeps it in step with searching. A tap stores the new
 * tab index and lets the base class switch lists. Around a search three hooks run in turn: before,
 * during and after the animation, and they share the bar's frame and autoresizing mask.
 */
#include "contacts/QZABPersonViewController.h"

std::shared_ptr<QZABPersonViewController> QZABPersonViewController::initWithNibNameBundle() {
  auto c = std::shared_ptr<QZABPersonViewController>(new QZABPersonViewController);
  c->setUpScreen(Screen::Person, kTitleKey);
  return c;
}

void QZABPersonViewController::viewDidLoad() {
  QZABColleagueListViewController::viewDidLoad();
  const double W = view()->bounds().width(), H = view()->bounds().height();
  actionTabBar_ = QZABActionTabBar::initWithFrameTypeSelectedIndex(
      {0, H - kTabBarHeight, W, kTabBarHeight}, QZABActionTabBar::kTabBarType,
      searching_ ? actuallyTabSelectedIndex_ : selectedTabIndex_);
  actionTabBar_->setDelegate(std::static_pointer_cast<QZABActionTabBarDelegate>(
      std::static_pointer_cast<QZABPersonViewController>(shared_from_this())));
  actionTabBar_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleTopMargin);
  view()->addSubview(actionTabBar_);
}

void QZABPersonViewController::actionTabBarDidSelectAtIndex(QZABActionTabBar&, int index) {
  // Tapping the current tab again must not load its list anew.
  if (index == selectedTabIndex_) return;
  // Store the index first: the call below takes no argument.
  selectedTabIndex_ = index;
  _didChangeSelectedActionTab();
}

void QZABPersonViewController::searchingStateWillChange(bool searching) {
  // The bar has to be visible again before it slides back in.
  if (!searching && actionTabBar_) actionTabBar_->setHidden(false);
}

void QZABPersonViewController::searchingAnimations(bool searching) {
  if (!actionTabBar_ || !tableView_) return;
  const double h = actionTabBar_->frame().height();
  auto bar = actionTabBar_->frame();
  auto table = tableView_->frame();
  // Out of the view and the table taller while searching; back on the way out.
  bar.origin.y += searching ? h : -h;
  // With a bar of 57 points, a table of 400 grows to 457 and later returns to 400.
  table.size.height += searching ? h : -h;
  actionTabBar_->setFrame(bar);
  tableView_->setFrame(table);
}

void QZABPersonViewController::searchingAnimationDidFinish(bool searching) {
  if (!actionTabBar_) return;
  if (searching) {
    actionTabBar_->setHidden(true);
    // With no mask, resizing the view leaves the hidden bar's frame alone, so the slide back
    // starts from where the bar was left.
    actionTabBar_->setAutoresizingMask(platform::ui::kAutoresizingNone);
  } else {
    actionTabBar_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleTopMargin);
  }
}
