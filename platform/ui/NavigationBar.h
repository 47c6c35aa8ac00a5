#pragma once
// The bar at the top of a navigation stack: items with titles, title views
// and bar button items laid out from the edges, a back button for stacks of
// two or more, and appearance defaults for bars made later.
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class NavigationBar;

enum class BarButtonSystemItem { Done = 0, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply,
                                 Action, Organize, Bookmarks, Search, Refresh, Stop, Camera, Trash, Play, Pause,
                                 Rewind, FastForward, Undo, Redo };
enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };
enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
 public:
  using Action = std::function<void()>;
  static std::shared_ptr<BarButtonItem> initWithCustomView(std::shared_ptr<View> view);
  static std::shared_ptr<BarButtonItem> initWithTitleStyle(const std::string& title, BarButtonItemStyle style);
  static std::shared_ptr<BarButtonItem> initWithImageStyle(std::shared_ptr<Image> image, BarButtonItemStyle style);
  // Titled from the system's strings ("完成", "取消", ...).
  static std::shared_ptr<BarButtonItem> initWithBarButtonSystemItem(BarButtonSystemItem item);

  const std::string& title() const { return title_; }
  void setTitle(const std::string& t) { title_ = t; }
  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> i) { image_ = std::move(i); }
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> v) { customView_ = std::move(v); }
  std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle s) { style_ = s; }
  double width() const { return width_; }
  void setWidth(double w) { width_ = w; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e);
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  const std::optional<Color>& tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> c) { tint_ = std::move(c); }

  // `target` is held weakly: the action does not run once it is gone. The
  // action's name is kept for logs and comparisons.
  template <class T>
  void setTargetAction(const std::shared_ptr<T>& target, void (T::*method)(), std::string actionName) {
    std::weak_ptr<T> weak = target;
    setAction([weak, method] {
      if (auto t = weak.lock()) ((*t).*method)();
    }, std::move(actionName));
  }
  void setAction(Action fn, std::string actionName) {
    action_ = std::move(fn);
    actionName_ = std::move(actionName);
  }
  const std::string& actionName() const { return actionName_; }
  // What a tap on the item runs.
  void tap();

  // The view the bar shows for this item (made on first use).
  std::shared_ptr<View> barView();

 private:
  std::string title_;
  std::shared_ptr<Image> image_;
  std::shared_ptr<View> customView_, madeView_;
  std::optional<BarButtonSystemItem> systemItem_;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  double width_ = 0;
  bool enabled_ = true;
  int tag_ = 0;
  std::optional<Color> tint_;
  Action action_;
  std::string actionName_;
};

class NavigationItem {
 public:
  static std::shared_ptr<NavigationItem> initWithTitle(const std::string& title);

  const std::string& title() const { return title_; }
  void setTitle(const std::string& t);
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> v);
  const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
  const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
  std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
  void setLeftBarButtonItemAnimated(std::shared_ptr<BarButtonItem> item, bool) { setLeftBarButtonItem(std::move(item)); }
  void setRightBarButtonItemAnimated(std::shared_ptr<BarButtonItem> item, bool) { setRightBarButtonItem(std::move(item)); }
  // First item outermost.
  void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
  void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
  const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) { back_ = std::move(item); }
  bool hidesBackButton() const { return hidesBack_; }
  void setHidesBackButton(bool h);

  // The bar showing this item, told of changes.
  void setBar(std::weak_ptr<NavigationBar> bar) { bar_ = std::move(bar); }

 private:
  void changed();
  std::string title_;
  std::shared_ptr<View> titleView_;
  std::vector<std::shared_ptr<BarButtonItem>> left_, right_;
  std::shared_ptr<BarButtonItem> back_;
  bool hidesBack_ = false;
  std::weak_ptr<NavigationBar> bar_;
};

// Defaults for bars made after they are set.
struct NavigationBarAppearance {
  std::optional<Color> barTintColor, tintColor;
  std::shared_ptr<Image> backgroundImage;
  std::optional<Font> titleFont;
  std::optional<Color> titleColor;
};

class NavigationBar : public View {
 public:
  static std::shared_ptr<NavigationBar> initWithFrame(const Rect& frame);
  NavigationBar();
  static NavigationBarAppearance& appearance();

  // The stack of items, bottom first.
  const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
  void setItemsAnimated(std::vector<std::shared_ptr<NavigationItem>> items, bool animated);
  void pushNavigationItemAnimated(std::shared_ptr<NavigationItem> item, bool animated);
  std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated);
  std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
  std::shared_ptr<NavigationItem> backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
  }

  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle s) { barStyle_ = s; }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool t) { translucent_ = t; }
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> c);
  const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<Image> i);
  const Font& titleFont() const { return titleFont_; }
  const Color& titleColor() const { return titleColor_; }
  void setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color);

  // The back button shown for a stack of two or more without left items;
  // a tap asks shouldPopItem.
  std::shared_ptr<Button> backButton() const { return backButton_; }
  void tapBackButton();
  // The popping of the top item by the back button; the navigation
  // controller overrides this through its hook.
  virtual bool shouldPopItem(const std::shared_ptr<NavigationItem>& item);
  void setShouldPopHook(std::function<bool(const std::shared_ptr<NavigationItem>&)> hook) {
    shouldPop_ = std::move(hook);
  }

  // The label that shows a title without a title view.
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& g, const Rect& rect) override;
  // Drawing that stands in for every bar's own (what a category of the
  // system adds); it answers whether it drew. Empty removes it.
  using DrawingOverride = std::function<bool(NavigationBar&, GraphicsContext&, const Rect&)>;
  static void setDrawingOverride(DrawingOverride fn);

 private:
  void itemsChanged();
  std::vector<std::shared_ptr<NavigationItem>> items_;
  std::vector<std::shared_ptr<View>> shown_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  BarStyle barStyle_ = BarStyle::Default;
  bool translucent_ = true;
  std::optional<Color> barTint_;
  std::shared_ptr<Image> backgroundImage_;
  Font titleFont_;
  Color titleColor_;
  std::function<bool(const std::shared_ptr<NavigationItem>&)> shouldPop_;
  friend class NavigationItem;
};

}  // namespace platform::ui
