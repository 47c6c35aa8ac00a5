#pragma once
// The colleague address book on one screen: frequent colleagues, all
// members and favourites as the tabs of a tab bar at the bottom, and the
// search over the directory, after which the screen returns to its tab.
#include "contacts/QZABActionTabBar.h"
#include "contacts/QZABColleagueListViewController.h"

class QZABPersonViewController : public QZABColleagueListViewController, public QZABActionTabBarDelegate {
 public:
  static constexpr const char* kTitleKey = "AB_ADDRESS_BOOK";
  static constexpr double kTabBarHeight = 57;

  static std::shared_ptr<QZABPersonViewController> initWithNibNameBundle();

  const std::shared_ptr<QZABActionTabBar>& actionTabBar() const { return actionTabBar_; }
  void viewDidLoad() override;
  void actionTabBarDidSelectAtIndex(QZABActionTabBar& bar, int index) override;

 protected:
  void searchingStateWillChange(bool searching) override;
  void searchingAnimations(bool searching) override;
  void searchingAnimationDidFinish(bool searching) override;

 private:
  QZABPersonViewController() = default;
  std::shared_ptr<QZABActionTabBar> actionTabBar_;
};
