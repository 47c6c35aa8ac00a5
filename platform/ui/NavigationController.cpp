/*
 * Keeps a stack of child controllers, shows the top one's view under a navigation bar, and slides
 * between views on a push or pop. The stack-changing methods update stack_ first and then call
 * transition, which reads the new stack to place views, refresh the bar items and order the
 * appearance and delegate calls. Closing work is a finish step, run at once or after the slide.
 * The bar is made on first use, and its back button leads back into popViewControllerAnimated.
 * Appearance calls are passed to children only while appeared_ is set.
 */
#include "platform/ui/NavigationController.h"

#include "platform/core/Timer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {
// Seconds. Both the view animation and the delayed finish step use it, so the old view stays in
// place until the slide is over.
constexpr double kSlide = 0.35;
constexpr double kBarY = 20;
constexpr double kNavigationControllerBarHeight = 44;
}  // namespace

std::shared_ptr<NavigationController> NavigationController::initWithRootViewController(
    const std::shared_ptr<ViewController>& root) {
  return initWithRootViewControllerBar(root, nullptr);
}

std::shared_ptr<NavigationController> NavigationController::initWithRootViewControllerBar(
    const std::shared_ptr<ViewController>& root, std::function<std::shared_ptr<NavigationBar>()> barFactory) {
  auto nav = std::make_shared<NavigationController>();
  // Must be set before the push: with no view loaded, the push still reaches syncBarItems, which
  // makes the bar.
  nav->barFactory_ = std::move(barFactory);
  if (root) nav->pushViewControllerAnimated(root, false);
  return nav;
}

NavigationController::NavigationController() = default;

// Makes the bar once. A missing factory, or one that returns null, falls back to a plain
// NavigationBar. Needs the controller to be owned by a shared_ptr already, so it cannot run from
// the constructor.
const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
  if (!bar_) {
    bar_ = barFactory_ ? barFactory_() : nullptr;
    if (!bar_) bar_ = std::make_shared<NavigationBar>();
    bar_->setFrame({0, kBarY, Screen::mainScreen().bounds().width(), kNavigationControllerBarHeight});
    // The controller owns the bar and the bar owns this hook, so a strong pointer here would keep
    // both alive forever.
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    bar_->setShouldPopHook([weak](const std::shared_ptr<NavigationItem>&) {
      if (auto self = weak.lock()) self->popViewControllerAnimated(true);
      return true;
    });
  }
  return bar_;
}

void NavigationController::loadView() {
  auto v = View::initWithFrame(Screen::mainScreen().bounds());
  v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  // Set before the top view is placed, because frameForContentController measures view_ once it is
  // loaded.
  setView(v);
  auto& bar = navigationBar();
  bar->setFrame({0, kBarY, v->bounds().width(), kNavigationControllerBarHeight});
  bar->setHidden(barHidden_);
  v->addSubview(bar);
  if (auto top = topViewController()) {
    auto tv = top->view();
    tv->setFrame(frameForContentController(*top));
    v->insertSubviewBelowSubview(tv, bar);
  }
  syncBarItems(false);
}

// With a 320 by 568 view, an opaque visible bar and no tab bar, top is 20 + 44 = 64 and the result
// is {0, 64, 320, 504}. A hidden bar, or a translucent one over a controller that extends to the
// top edge, gives top 0 and height 568.
Rect NavigationController::frameForContentController(const ViewController& c) const {
  Rect b = isViewLoaded() ? view_->bounds() : Screen::mainScreen().bounds();
  double top = kBarY + kNavigationControllerBarHeight;
  bool translucent = bar_ ? bar_->isTranslucent() : true;
  if (barHidden_ || (translucent && (c.edgesForExtendedLayout() & kRectEdgeTop))) top = 0;
  double bottom = b.height();
  if (auto tab = tabBarController()) {
    // Looks at the whole stack, not just c: one controller that hides the bottom bar keeps it
    // hidden for those pushed above it.
    bool hides = std::any_of(stack_.begin(), stack_.end(), [](auto& s) { return s->hidesBottomBarWhenPushed(); });
    if (!hides && tab->isTabBarShown()) bottom -= TabBarController::kTabBarHeight;
  }
  return {0, top, b.width(), std::max(0.0, bottom - top)};
}

// Does nothing for views not yet loaded, so calling it never forces a load.
void NavigationController::layoutTopView() {
  if (!isViewLoaded()) return;
  if (auto top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(frameForContentController(*top));
}

void NavigationController::syncBarItems(bool animated) {
  std::vector<std::shared_ptr<NavigationItem>> items;
  for (auto& c : stack_) items.push_back(c->navigationItem());
  navigationBar()->setItemsAnimated(items, animated);
  if (auto tab = tabBarController()) {
    bool hides = std::any_of(stack_.begin(), stack_.end(), [](auto& s) { return s->hidesBottomBarWhenPushed(); });
    tab->setTabBarHidden(hides);
  }
}

// Follows one level of presentation from the top controller; null when the stack is empty.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (top && top->presentedViewController()) return top->presentedViewController();
  return top;
}

// Expects stack_ to hold the new order already. `removed` lists controllers that left the stack;
// they stay children until the finish step, and the list also decides the slide's direction. `to`
// is null when the stack was emptied.
void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> removed) {
  // A slide still running ends now.
  if (transitioning_) {
    cancelPreviousPerformRequests(this, "slide");
    transitioning_ = false;
  }
  auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
  // Nothing is on show, so only parent links and bar items are updated, with no delegate or
  // appearance calls.
  if (!isViewLoaded()) {
    for (auto& r : removed) r->removeFromParentViewController();
    syncBarItems(false);
    return;
  }
  // Saved once so that begin and end appearance calls pair up even if appeared_ changes during the
  // slide.
  bool onScreen = appeared_;
  if (auto d = delegate(); d && to) d->navigationControllerWillShowViewControllerAnimated(*this, *to, animated);
  if (onScreen && from && from != to) from->beginAppearanceTransition(false, animated);
  if (to) {
    auto tv = to->view();
    if (onScreen && from != to) to->beginAppearanceTransition(true, animated);
    Rect end = frameForContentController(*to);
    if (tv->superview() != view_) view_->insertSubviewBelowSubview(tv, navigationBar());
    syncBarItems(animated);
    // Measured again because syncBarItems may have just hidden or shown the tab bar, which changes
    // the height.
    end = frameForContentController(*to);
    tv->setFrame(end);
    if (animated && from && from->isViewLoaded()) {
      // If the old top is still in the stack it is being covered, otherwise it is leaving. At
      // width 320, a push brings the new view from x 320 while the old one moves to about -107; a
      // pop runs the other way, from about -107 and out to 320.
      bool pushing = std::find(removed.begin(), removed.end(), from) == removed.end();
      double w = view_->bounds().width();
      Rect start = end;
      start.origin.x = pushing ? w : -w / 3;
      tv->setFrame(start);
      auto fv = from->view();
      Rect fromEnd = fv->frame();
      fromEnd.origin.x = pushing ? -w / 3 : w;
      View::animateWithDurationAnimations(kSlide, [&] {
        tv->setFrame(end);
        fv->setFrame(fromEnd);
      });
    }
  } else {
    syncBarItems(animated);
  }
  // Holds its own copies of the pointers, so popped controllers live until their last calls are
  // made.
  auto finish = [self, from, to, removed, onScreen, animated] {
    self->transitioning_ = false;
    // The stack is checked again at this point, so a controller that has become the top once more
    // keeps its view.
    if (from && from != to && from->isViewLoaded() && from != self->topViewController()) from->view()->removeFromSuperview();
    if (onScreen && from && from != to) from->endAppearanceTransition();
    if (onScreen && to && from != to) to->endAppearanceTransition();
    for (auto& r : removed) r->removeFromParentViewController();
    if (auto d = self->delegate(); d && to) d->navigationControllerDidShowViewControllerAnimated(*self, *to, animated);
  };
  if (animated && from) {
    transitioning_ = true;
    performAfterDelay(this, "slide", kSlide, finish);
  } else {
    finish();
  }
}

void NavigationController::pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller,
                                                      bool animated) {
  detail::checkMainThread("NavigationController::push");
  if (!controller) return;
  if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
    detail::log("NavigationController: a controller already in the stack cannot be pushed again");
    return;
  }
  auto from = topViewController();
  addChildViewController(controller);
  stack_.push_back(controller);
  // The first controller has nothing to slide over, so it appears without animation.
  transition(from, controller, animated && from != nullptr, {});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  // The root is never popped; null tells the caller nothing changed.
  if (stack_.size() < 2) return nullptr;
  auto from = stack_.back();
  stack_.pop_back();
  transition(from, stack_.back(), animated, {from});
  return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewControllerAnimated(
    const std::shared_ptr<ViewController>& c, bool animated) {
  auto it = std::find(stack_.begin(), stack_.end(), c);
  // Empty result when c is not in the stack or is already on top. For A, B, C, D popped to B, the
  // result is C, D: C's view goes at once and D's slides out.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
  auto from = stack_.back();
  stack_.erase(it + 1, stack_.end());
  // Controllers between lose their views without appearance calls.
  for (auto& p : popped)
    if (p != from && p->isViewLoaded()) p->view()->removeFromSuperview();
  transition(from, c, animated, popped);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  if (stack_.empty()) return {};
  return popToViewControllerAnimated(stack_.front(), animated);
}

// Replaces the whole stack. Going from A, B, C to A, D removes B and C, adds D as a child, and
// slides like a pop because the old top C was removed. Had C stayed lower in the new list, it
// would slide like a push.
void NavigationController::setViewControllersAnimated(std::vector<std::shared_ptr<ViewController>> controllers,
                                                      bool animated) {
  auto from = topViewController();
  std::vector<std::shared_ptr<ViewController>> removed;
  for (auto& old : stack_)
    if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) removed.push_back(old);
  for (auto& c : controllers)
    if (c->parentViewController().get() != this) addChildViewController(c);
  stack_ = std::move(controllers);
  for (auto& r : removed)
    if (r != from && r->isViewLoaded()) r->view()->removeFromSuperview();
  // Covered controllers give up their views now; the old top is left for transition to animate and
  // detach.
  for (auto& c : stack_)
    if (c != topViewController() && c != from && c->isViewLoaded()) c->view()->removeFromSuperview();
  transition(from, topViewController(), animated && from, removed);
}

void NavigationController::setNavigationBarHiddenAnimated(bool hidden, bool) {
  barHidden_ = hidden;
  // No bar is made just to hide it; loadView applies barHidden_ later.
  if (bar_) bar_->setHidden(hidden);
  layoutTopView();
}

void NavigationController::viewWillAppear(bool animated) {
  if (auto top = topViewController()) {
    // The view is put in place before the child is told it will appear.
    if (isViewLoaded()) {
      auto tv = top->view();
      if (tv->superview() != view_) view_->insertSubviewBelowSubview(tv, navigationBar());
      tv->setFrame(frameForContentController(*top));
    }
    top->beginAppearanceTransition(true, animated);
  }
  // From here on, transitions send appearance calls to the controllers they swap.
  appeared_ = true;
}

void NavigationController::viewDidAppear(bool) {
  if (auto top = topViewController()) top->endAppearanceTransition();
}

void NavigationController::viewWillDisappear(bool animated) {
  if (auto top = topViewController()) top->beginAppearanceTransition(false, animated);
}

void NavigationController::viewDidDisappear(bool) {
  appeared_ = false;
  if (auto top = topViewController()) top->endAppearanceTransition();
}

}  // namespace platform::ui
