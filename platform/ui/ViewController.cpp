/*
 * Loads a controller's view on first use, keeps the parent and child links, and runs appearance
 * callbacks and full-screen presentation. Presenting and dismissing each open an appearance
 * transition on the incoming and outgoing controllers, move a view in the window, and close both
 * transitions in a finish closure that runs at once or after the slide. The presenter's
 * transitioning_ flag is held in between and refuses overlapping calls. Views hidden under a
 * presentation are remembered in a shared map keyed by presenter, which the dismissal reads to
 * show them again.
 */
#include "platform/ui/ViewController.h"

#include "platform/core/Timer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/Window.h"

#include <map>

namespace platform::ui {

namespace {
// In seconds. It is both the length of the slide and the delay before the finish closure, so the
// two must change together or views would be hidden or removed in mid-slide.
constexpr double kTransitionDuration = 0.35;

// Other screens' views of the window that a presentation hid (a root kept
// under a new one), by presenter; shown again when it dismisses.
std::map<const ViewController*, std::vector<std::weak_ptr<View>>>& hiddenBelow() {
  static std::map<const ViewController*, std::vector<std::weak_ptr<View>>> hidden;
  return hidden;
}

void showHiddenBelow(const ViewController* presenter) {
  auto it = hiddenBelow().find(presenter);
  if (it == hiddenBelow().end()) return;
  // The map holds weak references, so a view destroyed while it was covered is skipped.
  for (auto& weak : it->second)
    if (auto v = weak.lock()) v->setHidden(false);
  hiddenBelow().erase(it);
}
}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
  cancelPreviousPerformRequests(this);
  // The key is a raw pointer; a leftover entry could be picked up by a later controller allocated
  // at the same address.
  hiddenBelow().erase(this);
}

// Loads on demand: loadView is expected to call setView, and a plain view stands in if it did not.
// During loadView view_ is still null, so an override that calls view() before setView would start
// loading again. viewDidLoad runs after view_ is set and may call view() freely.
std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    detail::checkMainThread("ViewController::view");
    loadView();
    if (!view_) {
      detail::log("ViewController: loadView made no view; a plain one is used");
      view_ = View::initWithFrame(Screen::mainScreen().applicationFrame());
    }
    view_->setViewController(weak_from_this());
    viewDidLoad();
  }
  return view_;
}

// Passing null unloads the view: the next view() call runs loadView and viewDidLoad again. The old
// view's link back to this controller is cleared first.
void ViewController::setView(std::shared_ptr<View> v) {
  if (view_) view_->setViewController({});
  view_ = std::move(v);
  if (view_) view_->setViewController(weak_from_this());
}

void ViewController::loadView() {
  auto v = View::initWithFrame(Screen::mainScreen().applicationFrame());
  v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  setView(v);
}

void ViewController::setTitle(const std::string& t) {
  title_ = t;
  // Only items that already exist are updated; one created later takes title_ in its getter.
  if (navigationItem_) navigationItem_->setTitle(t);
  if (tabBarItem_) tabBarItem_->setTitle(t);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = NavigationItem::initWithTitle(title_);
  return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = TabBarItem::initWithTitleImageTag(title_, nullptr, 0);
  return tabBarItem_;
}

// The search starts at the parent, so a navigation controller never returns itself, and the
// nearest one wins.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
  for (auto p = parentViewController(); p; p = p->parentViewController())
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto p = parentViewController(); p; p = p->parentViewController())
    if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
  return nullptr;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this) return;
  if (auto old = child->parentViewController()) {
    if (old.get() == this) return;
    child->removeFromParentViewController();
  }
  // Called before the child is listed or its parent_ is set, and after any former parent has let
  // it go.
  child->willMoveToParentViewController(sharedController());
  children_.push_back(child);
  child->parent_ = sharedController();
}

void ViewController::detachChild(const ViewController* child) {
  std::erase_if(children_, [child](const auto& c) { return c.get() == child; });
}

void ViewController::removeFromParentViewController() {
  auto p = parentViewController();
  if (!p) return;
  // The parent's list may hold the last reference to this controller; without this one,
  // detachChild could destroy it before the lines below run.
  auto keep = sharedController();
  p->detachChild(this);
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

// The state changes before the callback, so a repeated or nested call in the same direction
// returns early. An opposite call is accepted midway: from Disappearing, an appearing call goes to
// Appearing and viewDidDisappear is not sent.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing) {
    if (appearState_ == AppearState::Appearing || appearState_ == AppearState::Appeared) return;
    view();
    appearState_ = AppearState::Appearing;
    transitionAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearState_ == AppearState::Disappearing || appearState_ == AppearState::Disappeared) return;
    appearState_ = AppearState::Disappearing;
    transitionAnimated_ = animated;
    viewWillDisappear(animated);
  }
}

// Completes whichever direction was begun last, with the animated flag stored then; does nothing
// if no transition is open.
void ViewController::endAppearanceTransition() {
  if (appearState_ == AppearState::Appearing) {
    appearState_ = AppearState::Appeared;
    viewDidAppear(transitionAnimated_);
  } else if (appearState_ == AppearState::Disappearing) {
    appearState_ = AppearState::Disappeared;
    viewDidDisappear(transitionAnimated_);
  }
}

Rect ViewController::fullScreenFrame() const {
  // Tests view_ directly, so asking for the frame does not load the view.
  if (view_)
    if (auto w = view_->window()) return w->bounds();
  return Screen::mainScreen().bounds();
}

void ViewController::presentViewControllerAnimatedCompletion(const std::shared_ptr<ViewController>& controller,
                                                             bool animated, std::function<void()> completion) {
  detail::checkMainThread("ViewController::presentViewController");
  if (!controller) return;
  // A refused presentation returns without running the completion.
  if (presented_ || transitioning_) {
    detail::logDebug("ViewController: already presenting a controller; the new presentation is refused");
    return;
  }
  // The controller the user sees covers the window: present from the top
  // of the containers.
  std::shared_ptr<Window> window = isViewLoaded() ? view_->window() : nullptr;
  if (!window) {
    detail::logDebug("ViewController: not in a window; the presentation is refused");
    return;
  }
  auto self = sharedController();
  // The covered controller is the window's topmost shown one.
  std::shared_ptr<ViewController> covered = self;
  // Ends at the outermost container: for a page in a navigation controller in a tab bar
  // controller, the tab bar controller is covered, while the page stays the presenter.
  for (auto p = parentViewController(); p; p = p->parentViewController()) covered = p;
  presented_ = controller;
  controller->presenting_ = self;
  transitioning_ = true;
  auto v = controller->view();
  v->setFrame(window->bounds());
  v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  controller->beginAppearanceTransition(true, animated);
  covered->beginAppearanceTransition(false, animated);
  window->addSubview(v);
  // The captured shared pointers keep both controllers and the window alive until the delayed call
  // has run.
  auto finish = [self, controller, covered, window, completion = std::move(completion)] {
    self->transitioning_ = false;
    controller->endAppearanceTransition();
    // Hidden only now, so that it stays visible behind the incoming view during the slide.
    if (covered->isViewLoaded()) covered->view()->setHidden(true);
    // A full-screen presentation covers every screen under it in the
    // window, not only its presenter's (a root kept below a new one).
    showHiddenBelow(self.get());
    // The loop stops at the presented view; if that had already left the window, the loop would
    // run on and hide screens nothing covers.
    if (controller->isViewLoaded() && controller->view()->superview() == window) {
      for (auto& sub : window->subviews()) {
        if (sub == controller->view()) break;
        // Views already hidden are not recorded, so dismissal won't reveal them. With an old root,
        // the covered root, a plain overlay and the presented view, back to front, only the old
        // root is recorded.
        if (sub->isHidden() || !sub->viewController() || (covered->isViewLoaded() && sub == covered->view())) continue;
        sub->setHidden(true);
        hiddenBelow()[self.get()].push_back(sub);
      }
    }
    covered->endAppearanceTransition();
    if (completion) completion();
  };
  if (animated) {
    Rect end = window->bounds();
    Rect start = end;
    // Starts one window height down: in a window 480 high with origin 0, y goes from 480 to 0.
    start.origin.y += end.height();
    v->setFrame(start);
    View::animateWithDurationAnimations(kTransitionDuration, [&] { v->setFrame(end); });
    performAfterDelay(this, "present", kTransitionDuration, finish);
  } else {
    finish();
  }
}

void ViewController::dismissViewControllerAnimatedCompletion(bool animated, std::function<void()> completion) {
  detail::checkMainThread("ViewController::dismissViewController");
  // A controller that presents something dismisses that; otherwise it dismisses itself, or else
  // the nearest ancestor that was presented. A page inside a presented navigation controller can
  // thus close the whole stack.
  std::shared_ptr<ViewController> presenter = presented_ ? sharedController() : presentingViewController();
  if (!presenter) {
    for (auto p = parentViewController(); p && !presenter; p = p->parentViewController())
      if (p->presentingViewController()) presenter = p->presentingViewController();
  }
  if (!presenter || !presenter->presented_) {
    detail::log("ViewController: nothing to dismiss");
    if (completion) completion();
    return;
  }
  if (presenter->transitioning_) {
    detail::logDebug("ViewController: a presentation is still running; the dismissal is refused");
    return;
  }
  auto gone = presenter->presented_;
  // Whatever the dismissed one presents goes with it.
  if (gone->presented_) {
    auto inner = gone->presented_;
    inner->beginAppearanceTransition(false, false);
    if (inner->isViewLoaded()) inner->view()->removeFromSuperview();
    inner->endAppearanceTransition();
    inner->presenting_.reset();
    gone->presented_.reset();
    showHiddenBelow(gone.get());
  }
  std::shared_ptr<ViewController> covered = presenter;
  for (auto p = presenter->parentViewController(); p; p = p->parentViewController()) covered = p;
  presenter->transitioning_ = true;
  // Shown before the slide starts, so the outgoing view uncovers them as it moves down.
  if (covered->isViewLoaded()) covered->view()->setHidden(false);
  showHiddenBelow(presenter.get());
  gone->beginAppearanceTransition(false, animated);
  covered->beginAppearanceTransition(true, animated);
  auto finish = [presenter, gone, covered, completion = std::move(completion)] {
    presenter->transitioning_ = false;
    if (gone->isViewLoaded()) gone->view()->removeFromSuperview();
    // The closure's own reference keeps the dismissed controller alive for its last appearance
    // callback.
    presenter->presented_.reset();
    gone->presenting_.reset();
    gone->endAppearanceTransition();
    covered->endAppearanceTransition();
    if (completion) completion();
  };
  // Without a loaded view there is nothing to slide, and calling view() would load one just to
  // remove it.
  if (animated && gone->isViewLoaded()) {
    auto v = gone->view();
    Rect end = v->frame();
    end.origin.y += end.height();
    View::animateWithDurationAnimations(kTransitionDuration, [&] { v->setFrame(end); });
    performAfterDelay(presenter.get(), "dismiss", kTransitionDuration, finish);
  } else {
    finish();
  }
}

// Events climb from the view's superview first, then to the parent controller, then to the
// presenter; null ends the chain.
std::shared_ptr<Responder> ViewController::nextResponder() const {
  if (view_)
    if (auto s = view_->superview()) return s;
  if (auto p = parentViewController()) return p;
  return presentingViewController();
}

}  // namespace platform::ui
