#pragma once
// A stack of controllers under a navigation bar. Pushes and pops run old
// will-disappear, new will-appear, a 0.35 s slide when animated, old
// did-disappear, new did-appear.
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <functional>

namespace platform::ui {

class NavigationController;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void navigationControllerWillShowViewControllerAnimated(NavigationController&, ViewController&, bool) {}
  virtual void navigationControllerDidShowViewControllerAnimated(NavigationController&, ViewController&, bool) {}
};

class NavigationController : public ViewController {
 public:
  static std::shared_ptr<NavigationController> initWithRootViewController(const std::shared_ptr<ViewController>& root);
  // With a bar made by `barFactory` (a subclass of the bar).
  static std::shared_ptr<NavigationController> initWithRootViewControllerBar(
      const std::shared_ptr<ViewController>& root, std::function<std::shared_ptr<NavigationBar>()> barFactory);
  NavigationController();

  // The root goes through this too.
  virtual void pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller, bool animated);
  virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  virtual std::vector<std::shared_ptr<ViewController>> popToViewControllerAnimated(const std::shared_ptr<ViewController>& c,
                                                                           bool animated);
  virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  void setViewControllersAnimated(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  std::shared_ptr<ViewController> visibleViewController() const;

  const std::shared_ptr<NavigationBar>& navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHiddenAnimated(bool hidden, bool animated);
  void setNavigationBarHidden(bool hidden) { setNavigationBarHiddenAnimated(hidden, false); }
  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }
  // True while a slide runs (further pushes wait for it to end).
  bool isTransitioning() const { return transitioning_; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void setTitle(const std::string& t) override { ViewController::setTitle(t); }

  // Where a controller's view sits: below the bar (y 64) unless the bar is
  // hidden or translucent under an extended layout, above a visible tab bar
  // unless it hides the bottom bar.
  Rect frameForContentController(const ViewController& c) const;
  // Re-places the top view (after the bar or tab bar changes).
  void layoutTopView();

 private:
  void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                  bool animated, std::vector<std::shared_ptr<ViewController>> removed);
  void syncBarItems(bool animated);

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  std::function<std::shared_ptr<NavigationBar>()> barFactory_;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  bool barHidden_ = false;
  bool transitioning_ = false;
  bool appeared_ = false;
};

}  // namespace platform::ui
