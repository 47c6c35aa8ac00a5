/*
 * Splits tabs into three parts: items hold the content, the bar draws them and reports taps by
 * index, and the controller owns the bar and decides what a tap does. The bar never changes its
 * own selection on a touch; the controller sets it, so a refused tap leaves the highlight where it
 * was.
 */
#pragma once
// Tabs: a 49-point bar of items with badges at the bottom, one selected
// controller's view above it.
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <optional>

namespace platform::ui {

class TabBarController;

// Shared between a controller and the bar that shows it, so a new badge set on the controller's
// item reaches the bar through onChange_.
class TabBarItem {
 public:
  static std::shared_ptr<TabBarItem> initWithTitleImageTag(const std::string& title, std::shared_ptr<Image> image,
                                                          int tag);
  const std::string& title() const { return title_; }
  void setTitle(const std::string& t) { title_ = t; }
  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> i) { image_ = std::move(i); }
  const std::shared_ptr<Image>& selectedImage() const { return selectedImage_; }
  void setSelectedImage(std::shared_ptr<Image> i) { selectedImage_ = std::move(i); }
  // nullopt: no badge.
  const std::optional<std::string>& badgeValue() const { return badge_; }
  void setBadgeValue(std::optional<std::string> b);
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  // Holds a single callback, replaced on each call; setBadgeValue runs it after storing the new
  // value.
  void setOnChange(std::function<void()> fn) { onChange_ = std::move(fn); }

 private:
  std::string title_;
  std::shared_ptr<Image> image_, selectedImage_;
  std::optional<std::string> badge_;
  int tag_ = 0;
  std::function<void()> onChange_;
};

class TabBar : public View {
 public:
  TabBar();
  void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
  const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
  int selectedIndex() const { return selected_; }
  // Moves the highlight only: onTap isn't called and the range isn't checked, so an index without
  // an item highlights nothing.
  void setSelectedIndex(int i);
  const std::optional<Color>& selectedTint() const { return selectedTint_; }
  // drawRect uses this for the selected item's title; nullopt gives the default blue.
  void setSelectedImageTintColor(std::optional<Color> c) { selectedTint_ = std::move(c); }
  void layoutSubviews() override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;
  // Gets an index already clamped to the items; may be left empty.
  std::function<void(int)> onTap;

 private:
  std::vector<std::shared_ptr<TabBarItem>> items_;
  int selected_ = 0;
  std::optional<Color> selectedTint_;
};

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  // Asked only for taps, also for one on the tab already shown; selecting from code skips both
  // calls.
  virtual bool tabBarControllerShouldSelectViewController(TabBarController&, ViewController&) { return true; }
  virtual void tabBarControllerDidSelectViewController(TabBarController&, ViewController&) {}
};

class TabBarController : public ViewController {
 public:
  static constexpr double kTabBarHeight = 49;
  static std::shared_ptr<TabBarController> init() { return std::make_shared<TabBarController>(); }

  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
  int selectedIndex() const { return selected_; }
  // Ignores an index out of range or already selected.
  void setSelectedIndex(int index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const std::shared_ptr<ViewController>& c);
  // Creates the bar on first use, even before the view is loaded.
  const std::shared_ptr<TabBar>& tabBar();
  // Hidden while a pushed controller hides the bottom bar.
  bool isTabBarShown() const;
  void setTabBarHidden(bool hidden);
  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }
  // A user's tap on the tab: asks the delegate, selects, tells it.
  void tapTabAtIndex(int index);

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void showSelected();
  std::vector<std::shared_ptr<ViewController>> controllers_;
  // May point at nothing while controllers_ is empty, so read the controller through
  // selectedViewController, which then gives null.
  int selected_ = 0;
  std::shared_ptr<TabBar> tabBar_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
  bool tabBarHidden_ = false;
  // True from viewWillAppear until viewDidDisappear.
  bool appeared_ = false;
};

}  // namespace platform::ui
