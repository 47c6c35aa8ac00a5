#pragma once
// Controllers: a lazily loaded root view, the appearance cycle, children,
// and modal presentation in the presenter's window.
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class Window;

enum RectEdge : unsigned { kRectEdgeNone = 0, kRectEdgeTop = 1, kRectEdgeLeft = 2, kRectEdgeBottom = 4,
                           kRectEdgeRight = 8, kRectEdgeAll = 15 };
enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 4, LandscapeRight = 3 };

class ViewController : public Responder {
 public:
  static std::shared_ptr<ViewController> init() { return std::make_shared<ViewController>(); }
  ViewController();
  ~ViewController() override;
  std::shared_ptr<ViewController> sharedController() {
    return std::static_pointer_cast<ViewController>(shared_from_this());
  }

  // Loads on first use: loadView, then viewDidLoad.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> v);
  // Makes a plain view of the screen's application frame.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}

  const std::string& title() const { return title_; }
  virtual void setTitle(const std::string& t);
  std::shared_ptr<NavigationItem> navigationItem();
  std::shared_ptr<TabBarItem> tabBarItem();
  void setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

  // The nearest navigation or tab bar controller among the ancestors.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  // While a presentation or dismissal by this controller runs; another one
  // is refused meanwhile.
  bool isTransitioning() const { return transitioning_; }

  // ---- children ----
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>&) {}
  virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>&) {}

  // ---- presentation ----
  // Full screen in the presenter's window: new will-appear, covered
  // will-disappear, 0.35 s when animated, new did-appear, covered
  // did-disappear, then `completion`. Refused (logged) when this controller
  // already presents one or is not in a window.
  void presentViewControllerAnimatedCompletion(const std::shared_ptr<ViewController>& controller, bool animated,
                                               std::function<void()> completion);
  // Dismisses what this controller presents, or this one when it is presented.
  void dismissViewControllerAnimatedCompletion(bool animated, std::function<void()> completion);

  bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
  void setHidesBottomBarWhenPushed(bool h) { hidesBottomBar_ = h; }
  unsigned edgesForExtendedLayout() const { return edges_; }
  void setEdgesForExtendedLayout(unsigned e) { edges_ = e; }
  bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
  void setExtendedLayoutIncludesOpaqueBars(bool b) { includesOpaqueBars_ = b; }
  bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool a) { adjustsInsets_ = a; }
  // The interface stays portrait.
  virtual bool shouldAutorotate() const { return false; }
  virtual unsigned supportedInterfaceOrientations() const { return 1u << 1; }
  InterfaceOrientation interfaceOrientation() const { return InterfaceOrientation::Portrait; }
  bool isEditing() const { return editing_; }
  virtual void setEditingAnimated(bool editing, bool) { editing_ = editing; }

  // Which appearance call ran last (for the containers' bookkeeping).
  bool isAppearing() const { return appearState_ == AppearState::Appearing || appearState_ == AppearState::Appeared; }
  // Runs will-appear or will-disappear once per transition, then did-.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  std::shared_ptr<Responder> nextResponder() const override;

 protected:
  // Containers set the parent link of their children.
  void setParent(const std::shared_ptr<ViewController>& parent) { parent_ = parent; }
  void detachChild(const ViewController* child);
  // The window frame a presented or contained controller's view gets.
  Rect fullScreenFrame() const;

 private:
  enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };
  friend class NavigationController;
  friend class TabBarController;

  std::shared_ptr<View> view_;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  std::weak_ptr<ViewController> parent_;
  std::weak_ptr<ViewController> presenting_;
  std::shared_ptr<ViewController> presented_;
  std::vector<std::shared_ptr<ViewController>> children_;
  AppearState appearState_ = AppearState::Disappeared;
  bool transitionAnimated_ = false;
  bool hidesBottomBar_ = false;
  bool includesOpaqueBars_ = false;
  bool adjustsInsets_ = true;
  bool editing_ = false;
  bool transitioning_ = false;
  unsigned edges_ = kRectEdgeAll;
};

}  // namespace platform::ui
