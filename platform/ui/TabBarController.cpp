/*
 * Draws the tab bar and swaps the selected controller's view beneath it. A touch becomes an index
 * in TabBar, goes through onTap to tapTabAtIndex, and after the delegate's consent reaches
 * setSelectedIndex, which takes out the old view and lets showSelected put in the new one. The
 * appeared_ flag decides who reports appearance: while it is set, a swap sends the transitions
 * itself; otherwise the container's own view callbacks pass them on.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/core/Saturating.h"

#include <algorithm>

namespace platform::ui {

std::shared_ptr<TabBarItem> TabBarItem::initWithTitleImageTag(const std::string& title, std::shared_ptr<Image> image,
                                                             int tag) {
  auto item = std::make_shared<TabBarItem>();
  item->title_ = title;
  item->image_ = std::move(image);
  item->tag_ = tag;
  return item;
}

void TabBarItem::setBadgeValue(std::optional<std::string> b) {
  badge_ = std::move(b);
  if (onChange_) onChange_();
}

TabBar::TabBar() {
  setBackgroundColor(Color::colorWithRedGreenBlueAlpha(247 / 255.0, 247 / 255.0, 247 / 255.0, 1));
  setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
  items_ = std::move(items);
  // The items are shared and may outlive the bar, so their callback holds it weakly. An item has
  // room for one callback, so it redraws the bar it was last given to.
  std::weak_ptr<TabBar> weak = selfAs<TabBar>();
  for (auto& i : items_)
    i->setOnChange([weak] {
      if (auto self = weak.lock()) self->setNeedsDisplay();
    });
  setNeedsDisplay();
}

void TabBar::setSelectedIndex(int i) {
  selected_ = i;
  setNeedsDisplay();
}

void TabBar::layoutSubviews() {}

void TabBar::drawRect(GraphicsContext& g, const Rect&) {
  Rect b = bounds();
  g.setFillColor(Color::colorWithWhiteAlpha(0, 0.3));
  g.fillRect({0, 0, b.width(), 0.5});
  if (items_.empty()) return;
  double w = b.width() / static_cast<double>(items_.size());
  Color normal = Color::colorWithWhiteAlpha(0.57, 1);
  Color selected = selectedTint_ ? *selectedTint_ : Color::colorWithRedGreenBlueAlpha(0, 122 / 255.0, 1, 1);
  auto font = Font::systemFontOfSize(10);
  for (size_t i = 0; i < items_.size(); ++i) {
    auto& item = items_[i];
    bool isSelected = static_cast<int>(i) == selected_;
    double x = w * i;
    auto img = isSelected && item->selectedImage() ? item->selectedImage() : item->image();
    if (img) {
      Size s = img->size();
      g.drawImage(img, {x + (w - s.width) / 2, 4, s.width, s.height});
    }
    g.drawTextInRect(item->title(), font, isSelected ? selected : normal, {x, 34, w, 14}, LineBreakMode::Clip,
                     TextAlignment::Center);
    if (item->badgeValue()) {
      const std::string& text = *item->badgeValue();
      // The width grows by 7 for each byte of text but stays at least 18, twice the corner radius:
      // "5" gives 17 and so 18, "12" gives 24.
      double bw = std::max(18.0, 10.0 + 7.0 * static_cast<double>(text.size()));
      Rect badge{x + w / 2 + 6, 2, bw, 18};
      g.setFillColor(Color::redColor());
      g.addRoundedRect(badge, 9);
      g.fillPath();
      g.drawTextInRect(text, Font::systemFontOfSize(13), Color::whiteColor(), {badge.x(), badge.y() + 1, bw, 16},
                       LineBreakMode::Clip, TextAlignment::Center);
    }
  }
}

void TabBar::touchesEndedWithEvent(const TouchSet& touches, const Event*) {
  if (touches.empty() || items_.empty()) return;
  Point p = touches.front()->locationInView(this);
  if (!bounds().containsPoint(p)) return;
  // With four items on a bar 320 wide each tab takes 80, so x = 200 gives 2.5 and tab 2. The clamp
  // below keeps a quotient that reaches the item count on the last tab.
  int i = platform::saturatingCast<int>(p.x / (bounds().width() / static_cast<double>(items_.size())));
  if (onTap) onTap(std::clamp(i, 0, static_cast<int>(items_.size()) - 1));
}

const std::shared_ptr<TabBar>& TabBarController::tabBar() {
  if (!tabBar_) {
    tabBar_ = std::make_shared<TabBar>();
    Rect b = Screen::mainScreen().bounds();
    tabBar_->setFrame({0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
    // The controller owns the bar and the bar owns this callback, so a strong capture would keep
    // both alive for ever. shared_from_this also means the controller must already be held by a
    // shared_ptr, so this can't run in its constructor.
    std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared_from_this());
    tabBar_->onTap = [weak](int i) {
      if (auto self = weak.lock()) self->tapTabAtIndex(i);
    };
  }
  return tabBar_;
}

bool TabBarController::isTabBarShown() const { return !tabBarHidden_; }

void TabBarController::setTabBarHidden(bool hidden) {
  tabBarHidden_ = hidden;
  // A bar that doesn't exist yet isn't created for this; loadView applies the stored flag.
  if (tabBar_) tabBar_->setHidden(hidden);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
  // Read before the list is replaced, since the selection is only an index into controllers_.
  auto old = selectedViewController();
  for (auto& c : controllers_)
    if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) {
      if (c->isViewLoaded()) c->view()->removeFromSuperview();
      c->removeFromParentViewController();
    }
  controllers_ = std::move(controllers);
  std::vector<std::shared_ptr<TabBarItem>> items;
  for (auto& c : controllers_) {
    if (c->parentViewController().get() != this) addChildViewController(c);
    items.push_back(c->tabBarItem());
  }
  tabBar()->setItems(items);
  // The index is kept, not the controller: with B selected in A, B, C, setting C, A, B shows A. An
  // index past the end falls back to 0, which for an empty list selects nothing.
  if (selected_ >= static_cast<int>(controllers_.size())) selected_ = 0;
  if (old && old != selectedViewController() && appeared_) {
    old->beginAppearanceTransition(false, false);
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    old->endAppearanceTransition();
  }
  showSelected();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(controllers_.size())) return nullptr;
  return controllers_[selected_];
}

void TabBarController::setSelectedIndex(int index) {
  if (index < 0 || index >= static_cast<int>(controllers_.size()) || index == selected_) return;
  auto old = selectedViewController();
  selected_ = index;
  tabBar()->setSelectedIndex(index);
  // The view is removed between begin and end, so the old controller's disappearance brackets the
  // removal and is over before the new view is added.
  if (old && appeared_) old->beginAppearanceTransition(false, false);
  if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
  if (old && appeared_) old->endAppearanceTransition();
  showSelected();
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& c) {
  auto it = std::find(controllers_.begin(), controllers_.end(), c);
  if (it != controllers_.end()) setSelectedIndex(static_cast<int>(it - controllers_.begin()));
}

void TabBarController::tapTabAtIndex(int index) {
  if (index < 0 || index >= static_cast<int>(controllers_.size())) return;
  // These local owners keep the controller and the delegate alive through the callbacks below,
  // even if one of them replaces the tabs.
  auto c = controllers_[index];
  auto d = delegate();
  if (d && !d->tabBarControllerShouldSelectViewController(*this, *c)) return;
  if (index == selected_) {
    // A second tap on the shown tab goes back to the stack's root.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(c)) nav->popToRootViewControllerAnimated(true);
  } else {
    setSelectedIndex(index);
  }
  // Also told after a second tap on the shown tab, where the selection hasn't changed.
  if (d) d->tabBarControllerDidSelectViewController(*this, *c);
}

void TabBarController::showSelected() {
  // Before loadView there is nowhere to put the view; loadView calls this again once there is.
  if (!isViewLoaded()) return;
  auto c = selectedViewController();
  if (!c) return;
  auto v = c->view();
  // Already in place means only the frame and layout are refreshed, with no second round of
  // appearance calls.
  bool adding = v->superview() != view_;
  if (adding && appeared_) c->beginAppearanceTransition(true, false);
  v->setFrame(view_->bounds());
  v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  // The content fills the full bounds, so it has to go below the bar to leave the tabs visible.
  if (adding) view_->insertSubviewBelowSubview(v, tabBar());
  if (auto nav = std::dynamic_pointer_cast<NavigationController>(c)) nav->layoutTopView();
  if (adding && appeared_) c->endAppearanceTransition();
}

void TabBarController::loadView() {
  auto v = View::initWithFrame(Screen::mainScreen().bounds());
  v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  setView(v);
  // The bar may already exist, since setViewControllers creates it; it is then reused and fitted
  // to this view. It must be added before showSelected, which inserts below it.
  auto& bar = tabBar();
  Rect b = v->bounds();
  bar->setFrame({0, b.height() - kTabBarHeight, b.width(), kTabBarHeight});
  bar->setHidden(tabBarHidden_);
  v->addSubview(bar);
  showSelected();
}

void TabBarController::viewWillAppear(bool animated) {
  // Runs while appeared_ is still false on a first appearance, so showSelected adds the view
  // silently and the next line sends the only begin. viewDidAppear sends the matching end.
  showSelected();
  if (auto c = selectedViewController()) c->beginAppearanceTransition(true, animated);
  appeared_ = true;
}
void TabBarController::viewDidAppear(bool) {
  if (auto c = selectedViewController()) c->endAppearanceTransition();
}
void TabBarController::viewWillDisappear(bool animated) {
  if (auto c = selectedViewController()) c->beginAppearanceTransition(false, animated);
}
void TabBarController::viewDidDisappear(bool) {
  // Cleared only here, so a tab change while the container is still disappearing sends its own
  // transitions.
  appeared_ = false;
  if (auto c = selectedViewController()) c->endAppearanceTransition();
}

}  // namespace platform::ui
