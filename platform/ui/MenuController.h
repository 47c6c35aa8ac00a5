#pragma once
// The edit menu: the standard actions ("cut:", "copy:", "paste:",
// "select:", "selectAll:", "delete:") and the custom items that the first
// responder says it can perform, shown over a target rectangle in a view.
// It hides when another touch begins outside it or the first responder
// changes.
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class View;
class Window;

inline constexpr const char* kMenuControllerWillShowMenuNotification = "UIMenuControllerWillShowMenuNotification";
inline constexpr const char* kMenuControllerDidShowMenuNotification = "UIMenuControllerDidShowMenuNotification";
inline constexpr const char* kMenuControllerWillHideMenuNotification = "UIMenuControllerWillHideMenuNotification";
inline constexpr const char* kMenuControllerDidHideMenuNotification = "UIMenuControllerDidHideMenuNotification";

struct MenuItem {
  std::string title;
  // The selector text the first responder is asked about ("copyText:").
  std::string actionName;
  std::function<void()> fn;
  static MenuItem initWithTitleAction(std::string title, std::string actionName, std::function<void()> fn) {
    return {std::move(title), std::move(actionName), std::move(fn)};
  }
};

enum class MenuControllerArrowDirection { Default = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

class MenuController {
 public:
  static MenuController& sharedMenuController();

  const std::vector<MenuItem>& menuItems() const { return items_; }
  void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
  MenuControllerArrowDirection arrowDirection() const { return arrow_; }
  void setArrowDirection(MenuControllerArrowDirection d) { arrow_ = d; }
  // `rect` in `view`'s coordinates; kept in window coordinates.
  void setTargetRectInView(const Rect& rect, const std::shared_ptr<View>& view);
  Rect targetRect() const { return target_; }

  bool isMenuVisible() const { return visible_; }
  void setMenuVisible(bool visible) { setMenuVisibleAnimated(visible, false); }
  // Showing needs a first responder that can perform one of the items;
  // otherwise the menu stays hidden.
  void setMenuVisibleAnimated(bool visible, bool animated);
  // Recomputes the shown items.
  void update();
  // The frame of the shown menu in its window.
  Rect menuFrame() const;

  // Titles of what would show now, in order: the standard actions, then
  // the custom items.
  std::vector<std::string> visibleItemTitles() const;
  // Runs the item shown with `title` and hides the menu; false when none.
  bool tapItem(const std::string& title);

  // Called by the responders and the touch path.
  void firstResponderDidChange();
  // A touch began on `window` (the menu hides unless it is its own).
  void touchBeganInWindow(const Window* window);

  MenuController();
  ~MenuController();

 private:
  struct Shown {
    std::string title, actionName;
    std::function<void()> fn;  // empty: a standard action
  };
  std::vector<Shown> shownItems() const;
  void buildWindow();
  void hide();

  std::vector<MenuItem> items_;
  MenuControllerArrowDirection arrow_ = MenuControllerArrowDirection::Default;
  Rect target_;
  std::weak_ptr<Window> targetWindow_;
  bool visible_ = false;
  std::shared_ptr<Window> window_;
};

}  // namespace platform::ui
