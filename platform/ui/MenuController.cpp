/*
 * Works out which edit actions the first responder can perform, shows them as buttons in a small
 * window and runs the one tapped. The list is not stored: showing, building and tapping each ask
 * shownItems() again, so the answer follows the responder of that moment. The window is made once
 * and reused, while its buttons are replaced on each build. The target has to be set before the
 * menu is shown, since the position is worked out when the window is built.
 */
#include "platform/ui/MenuController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

// The holder is allocated once and not freed. A test reset swaps the controller inside it, so a
// reference from sharedMenuController() must not be kept across a reset.
std::unique_ptr<MenuController>& menuControllerInstance() {
  static std::unique_ptr<MenuController>* m = [] {
    auto* p = new std::unique_ptr<MenuController>(std::make_unique<MenuController>());
    platform::testing::registerSingletonReset("ui.menu", [] { menuControllerInstance() = std::make_unique<MenuController>(); });
    return p;
  }();
  return *m;
}

struct StandardAction {
  const char* actionName;
  const char* title;
};
// In the phone's order.
constexpr StandardAction kStandardActions[] = {
    {"cut:", "剪切"}, {"copy:", "拷贝"}, {"paste:", "粘贴"}, {"select:", "选择"}, {"selectAll:", "全选"}, {"delete:", "删除"},
};

constexpr double kMenuHeight = 36;
// Added on both sides of a title: one 30 wide gets a button 54 wide.
constexpr double kItemPadding = 12;
constexpr double kMenuGap = 4;

void menuControllerPost(const char* name) { NotificationCenter::defaultCenter().postNotification(name); }

}  // namespace

MenuController& MenuController::sharedMenuController() { return *menuControllerInstance(); }

MenuController::MenuController() = default;

MenuController::~MenuController() {
  if (window_) window_->setHidden(true);
}

void MenuController::setTargetRectInView(const Rect& rect, const std::shared_ptr<View>& view) {
  // Without a window the rectangle is kept unconverted, and buildWindow() then takes it as screen
  // coordinates.
  if (!view || !view->window()) {
    detail::log("MenuController: the target view is not in a window");
    target_ = rect;
    targetWindow_.reset();
    return;
  }
  target_ = view->convertRectToView(rect, nullptr);
  targetWindow_ = view->window();
}

std::vector<MenuController::Shown> MenuController::shownItems() const {
  std::vector<Shown> out;
  auto responder = Application::sharedApplication().firstResponder();
  if (!responder) return out;
  // Standard actions carry no function, which is how tapItem() knows to send them to the
  // responder.
  for (auto& a : kStandardActions)
    if (responder->canPerformActionWithSender(a.actionName, nullptr)) out.push_back({a.title, a.actionName, nullptr});
  for (auto& item : items_)
    if (responder->canPerformActionWithSender(item.actionName, nullptr))
      out.push_back({item.title, item.actionName, item.fn});
  return out;
}

std::vector<std::string> MenuController::visibleItemTitles() const {
  std::vector<std::string> out;
  for (auto& s : shownItems()) out.push_back(s.title);
  return out;
}

Rect MenuController::menuFrame() const { return window_ && visible_ ? window_->frame() : Rect{}; }

void MenuController::setMenuVisibleAnimated(bool visible, bool) {
  if (!visible) {
    hide();
    return;
  }
  if (shownItems().empty()) {
    detail::log("MenuController: the first responder performs none of the items; menu not shown");
    return;
  }
  // Read before visible_ changes, so that showing an open menu again rebuilds it without posting
  // the show notifications twice.
  bool was = visible_;
  if (!was) menuControllerPost(kMenuControllerWillShowMenuNotification);
  visible_ = true;
  buildWindow();
  if (!was) menuControllerPost(kMenuControllerDidShowMenuNotification);
}

void MenuController::update() {
  if (!visible_) return;
  if (shownItems().empty()) hide();
  else buildWindow();
}

void MenuController::hide() {
  // Callers need not check first: hiding a hidden menu posts nothing.
  if (!visible_) return;
  menuControllerPost(kMenuControllerWillHideMenuNotification);
  visible_ = false;
  if (window_) window_->setHidden(true);
  menuControllerPost(kMenuControllerDidHideMenuNotification);
}

void MenuController::buildWindow() {
  auto items = shownItems();
  // Items side by side in a dark bar over (or, pointing up, under) the target.
  Font font = Font::systemFontOfSize(14);
  std::vector<double> widths;
  double total = 0;
  for (auto& i : items) {
    widths.push_back(TextMeasurer::sizeWithFont(i.title, font).width + 2 * kItemPadding);
    total += widths.back();
  }
  Rect origin{};
  // Moves the target from its window's coordinates to the screen's; if the window is gone, the
  // origin stays zero.
  if (auto w = targetWindow_.lock()) origin = w->frame();
  Rect screenTarget{target_.x() + origin.x(), target_.y() + origin.y(), target_.width(), target_.height()};
  // The bar needs 36 points plus a gap of 4 and must not start above 20. A target at 60 gets it at
  // 20; one at 50 would put it at 10, so it goes below.
  bool below = arrow_ == MenuControllerArrowDirection::Up || screenTarget.minY() - kMenuHeight - kMenuGap < 20;
  double y = below ? screenTarget.maxY() + kMenuGap : screenTarget.minY() - kMenuHeight - kMenuGap;
  // Centred on the target, but not past the left edge: a middle at 30 with a total of 100 gives 0,
  // not -20.
  double x = std::max(0.0, screenTarget.midX() - total / 2);
  if (!window_) {
    window_ = Window::initWithFrame({});
    window_->setWindowLevel(kWindowLevelAlert + 1);
    window_->setBackgroundColor(Color::colorWithWhiteAlpha(0.1, 0.9));
    window_->layer()->setCornerRadius(6);
    window_->setClipsToBounds(true);
  }
  for (auto& sv : window_->subviews()) sv->removeFromSuperview();
  window_->setFrame({x, y, total, kMenuHeight});
  double left = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({left, 0, widths[i], kMenuHeight});
    b->setTitleForState(items[i].title, kControlStateNormal);
    b->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
    b->setTitleColorForState(Color::lightGrayColor(), kControlStateHighlighted);
    b->titleLabel()->setFont(font);
    // Copied for the handler, since the button outlives the local item list.
    std::string title = items[i].title;
    b->addActionForControlEvents(nullptr, [title](Control&) {
      MenuController::sharedMenuController().tapItem(title);
    }, kControlEventTouchUpInside, "menuItemTapped:");
    window_->addSubview(b);
    left += widths[i];
  }
  window_->setHidden(false);
}

bool MenuController::tapItem(const std::string& title) {
  if (!visible_) return false;
  auto items = shownItems();
  // The title is the key: if two shown items share one, the first runs, and standard actions come
  // before custom ones.
  auto it = std::find_if(items.begin(), items.end(), [&](const Shown& s) { return s.title == title; });
  if (it == items.end()) return false;
  Shown item = *it;
  // Hidden before the action runs, so an action that shows the menu again is not undone.
  hide();
  if (item.fn) item.fn();
  else if (auto r = Application::sharedApplication().firstResponder()) r->performActionWithSender(item.actionName, nullptr);
  return true;
}

void MenuController::firstResponderDidChange() { hide(); }

void MenuController::touchBeganInWindow(const Window* window) {
  // The menu's own window is exempt, or the touch that starts on a button would hide the menu and
  // tapItem() would then refuse the tap.
  if (visible_ && window != window_.get()) hide();
}

}  // namespace platform::ui
