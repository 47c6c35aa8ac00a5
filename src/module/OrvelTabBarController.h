#pragma once
// The container at the top of the module's window: one navigation controller
// per tab, the selected one shown full size, an optional bottom bar that
// slides in and out in 0.3 s, the microblog unread counts passed to that bar
// and a pushed team invitation routed to the side menu.
//
// The controller makes no bar of its own: `tabBar` stays empty unless a
// caller installs one, so the module shows its one tab filling the window
// and every call aimed at the bar has no effect.
#include "dazarur_common/Classes/Services/Model/QZUnreadListener.h"
#include "module/OrvelTabBar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class OrvelTabBarController;

class OrvelTabBarControllerDelegate {
 public:
  virtual ~OrvelTabBarControllerDelegate() = default;
  // Asked before a tab switch; NO keeps the current tab.
  virtual bool tabBarControllerShouldSelectViewController(OrvelTabBarController&, platform::ui::ViewController&) {
    return true;
  }
  virtual void tabBarControllerDidSelectViewController(OrvelTabBarController&, platform::ui::ViewController&) {}
};

// What the first screen of a tab may do when its tab is touched again.
class OrvelTabBarTabHooks {
 public:
  virtual ~OrvelTabBarTabHooks() = default;
  virtual void tabBarSelectedOnce() {}
  virtual void tabBarSelectedDouble() {}
  virtual void tabBarSelectedLongPress() {}
};

class OrvelTabBarController : public platform::ui::ViewController,
                              public OrvelTabBarDelegate,
                              public QZUnreadListener {
 public:
  // The image and title lists are kept for a bar a caller may install; the
  // controller itself does not use them.
  static std::shared_ptr<OrvelTabBarController> initWithViewControllersImageArrayTiltesArray(
      const std::vector<std::shared_ptr<platform::ui::ViewController>>& controllers,
      const std::vector<platform::Value>& imageArray, const std::vector<std::string>& titles);
  static std::shared_ptr<OrvelTabBarController> initWithViewControllersImageArray(
      const std::vector<std::shared_ptr<platform::ui::ViewController>>& controllers,
      const std::vector<platform::Value>& imageArray) {
    return initWithViewControllersImageArrayTiltesArray(controllers, imageArray, {});
  }
  ~OrvelTabBarController() override;

  const std::vector<std::shared_ptr<platform::ui::ViewController>>& viewControllers() const { return controllers_; }
  const std::shared_ptr<platform::ui::View>& containerView() const { return containerView_; }
  const std::shared_ptr<platform::ui::View>& transitionView() const { return transitionView_; }
  // Nil unless installed (see above).
  const std::shared_ptr<OrvelTabBar>& tabBar() const { return tabBar_; }
  void setTabBar(std::shared_ptr<OrvelTabBar> bar);

  unsigned selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(unsigned index);
  std::shared_ptr<platform::ui::ViewController> selectedViewController() const;
  bool tabBarTransparent() const { return tabBarTransparent_; }
  void setTabBarTransparent(bool transparent);
  bool tabBarHidden = false;
  int animateDriect = 0;
  std::shared_ptr<OrvelTabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<OrvelTabBarControllerDelegate> d) { delegate_ = std::move(d); }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void hidesTabBarAnimated(bool hidden, bool animated);
  // Shows the tab and pops it to its root; answers the tab's controller.
  std::shared_ptr<platform::ui::ViewController> gotoHomePageOfIndex(unsigned index);
  void removeViewControllerAtIndex(unsigned index);
  void removeAllController();
  void insertViewControllerWithImageDicAtIndex(const std::shared_ptr<platform::ui::ViewController>& controller,
                                               const platform::Value& imageDic, unsigned index);

  // With no notification: a pushed record waiting in the session is handled
  // once the module is on screen.
  void didReceiveRemoteNotification(const platform::Notification* notification);
  void didReceiveLocalNotification(const platform::ObjectRef& object);
  void resetSizeFormodalView(const platform::Notification& notification);
  bool shouldResize() const;
  void resizeFrame(const std::shared_ptr<platform::ui::View>& view);

  bool respondsToUnreadManagerUnReadType() const override { return true; }
  void unreadManagerUnReadType(QZUnreadManager& manager, unsigned type) override;

  void tabBarDidSelectIndex(OrvelTabBar& bar, int index) override;
  void tabBarDidDoubleSelectIndex(OrvelTabBar& bar, int index) override;
  void tabBarDidLongPressSelectIndex(OrvelTabBar& bar, int index) override;

  static constexpr double kTabBarHeight = 50;
  static constexpr double kHideAnimationDuration = 0.3;
  static constexpr int kInboxBadgeType = 5;
  static constexpr const char* kRemoteNotificationReceiveNotification =
      "com.marnoke.notification.remote_notification.receive";
  static constexpr const char* kRemoteTeamInviteNotification =
      "com.marnoke.notification.remote_team_invite_notification.receive";
  static constexpr const char* kModalViewShowNotification = "QZModalViewShowNotification";
  static constexpr const char* kModalViewHideNotification = "QZModalViewHideNotification";
  static constexpr const char* kRemoteUserInfoTypeKey = "com.marnoke.remote_notification.type";
  static constexpr const char* kTeamInviteType = "ti";

 private:
  void displayViewAtIndex(unsigned index);
  // The first screen of the tab's navigation stack, when it takes tab hooks.
  OrvelTabBarTabHooks* hooksOfTab(unsigned index) const;
  platform::ui::Rect barFrame() const;
  void showSelectedInTransitionView(const std::shared_ptr<platform::ui::ViewController>& controller);

  std::vector<std::shared_ptr<platform::ui::ViewController>> controllers_;
  std::vector<platform::Value> imageArray_;
  std::vector<std::string> titles_;
  std::shared_ptr<platform::ui::View> containerView_;
  std::shared_ptr<platform::ui::View> transitionView_;
  std::shared_ptr<OrvelTabBar> tabBar_;
  std::weak_ptr<OrvelTabBarControllerDelegate> delegate_;
  unsigned selectedIndex_ = 0;
  bool tabBarTransparent_ = false;
  bool appeared_ = false;
};

// Every controller's way to the tab bar controller it sits in; no screen of
// the module is placed that way, so it answers nil.
namespace UIViewController_OrvelTabBarControllerSupport {
std::shared_ptr<OrvelTabBarController> orvelTabBarController(const platform::ui::ViewController& self);
}
