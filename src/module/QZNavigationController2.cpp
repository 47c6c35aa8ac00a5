/*
 * Runs a navigation stack with its own left bar buttons and a drag from the left edge that slides
 * the top screen off a picture of the one beneath. A push onto a non-empty stack stores a snapshot
 * in screenShotsList_ and pops take snapshots off, so the last entry shows what lies under the
 * current screen. A drag passes from panned through moveViewWithX to settle, which either slides
 * back or pops without animation. Pushes and pops also hide or show the tab bar, but only while
 * this controller is one of its tabs.
 */
#include "module/QZNavigationController2.h"

#include "dazarur_common/Classes/View/UIImage+QZExtension.h"
#include "module/ModuleFrameLinks.h"
#include "module/QZLeftTopNavBarButtonView.h"
#include "module/OrvelTabBarController.h"
#include "platform/core/UserDefaults.h"
#include "web/JXChooseContentViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <algorithm>

using namespace platform::ui;

namespace {

std::shared_ptr<BarButtonItem> fixedSpace() {
  auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  space->setWidth(QZNavigationController2::kFixedSpaceWidth);
  return space;
}

std::optional<std::string> stringDefault(const char* key) {
  return platform::UserDefaults::standardUserDefaults()->stringForKey(key);
}

// The root screens' top-left button: it takes the user back to the web
// application, and also asks for the side menu (which the module lacks).
std::shared_ptr<View> rootLeftButton(const Rect& frame, const std::function<void()>& toggle) {
  auto view = QZLeftTopNavBarButtonView::initWithFrame(frame);
  // A tap runs two actions: the one the view registered for itself in initWithFrame and the toggle
  // added here.
  view->button()->addActionForControlEvents(
      view, [toggle](Control&) { toggle(); }, kControlEventTouchUpInside, "toggleLeftView:");
  return view;
}

}  // namespace

std::shared_ptr<QZNavigationController2> QZNavigationController2::init() {
  auto nav = std::make_shared<QZNavigationController2>();
  nav->screenShotsList_.reserve(2);
  return nav;
}

std::shared_ptr<QZNavigationController2> QZNavigationController2::initWithRootViewController(
    const std::shared_ptr<ViewController>& root) {
  auto nav = init();
  // Through this controller's own push, so the root gets its bar items too.
  if (root) nav->pushViewControllerAnimated(root, false);
  return nav;
}

std::shared_ptr<QZNavigationController2> QZNavigationController2::initWithRootViewControllerPanImage(
    const std::shared_ptr<ViewController>& root, std::shared_ptr<Image> panImage) {
  auto nav = initWithRootViewController(root);
  // Inserted after the root's push, which stores no snapshot because the stack is still empty. The
  // image therefore sits at the front and is what a drag on the root reveals.
  if (panImage) nav->screenShotsList_.insert(nav->screenShotsList_.begin(), std::move(panImage));
  nav->isShowToolBar = false;
  // The push gives a recognizer only to controllers that land on a non-empty stack, so the root
  // has to get its own here.
  if (root) nav->addPanRecognizerTo(root);
  return nav;
}

// The name argument is ignored, and a missing factory gives a controller with an empty stack.
std::shared_ptr<QZNavigationController2> QZNavigationController2::navigationControllerWithRootXibOrNil(
    const std::function<std::shared_ptr<ViewController>()>& factory, const std::string&) {
  return initWithRootViewController(factory ? factory() : nullptr);
}

void QZNavigationController2::addPanRecognizerTo(const std::shared_ptr<ViewController>& controller) {
  auto pan = PanGestureRecognizer::init();
  pan->addTargetAction<QZNavigationController2>(std::static_pointer_cast<QZNavigationController2>(sharedController()),
                                                &QZNavigationController2::panned, "panned:");
  // As the delegate, this controller decides which touches the recognizer receives and which other
  // recognizers may run alongside it.
  pan->setDelegate(std::static_pointer_cast<QZNavigationController2>(sharedController()));
  controller->view()->addGestureRecognizer(pan);
}

// Compares by address. A controller shown outside the tabs gets false and so leaves the tab bar
// alone.
bool QZNavigationController2::shouldResetTabbar() const {
  auto tabs = ModuleFrameLinks::tabBarController();
  if (!tabs) return false;
  auto& list = tabs->viewControllers();
  return std::any_of(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
}

void QZNavigationController2::pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller,
                                                         bool animated) {
  if (!controller) return;
  controller->setHidesBottomBarWhenPushed(true);
  // Read before the base push, so false means that this controller becomes the root. The same
  // value tells the tab bar to stay visible for a root and to hide for anything above it.
  bool hasStack = !viewControllers().empty();
  if (hasStack) {
    addPanRecognizerTo(controller);
    // Has to be captured before the base push, while view() still shows the screen that is about
    // to be covered.
    screenShotsList_.push_back(UIImage_QZExtension::capture(view()));
  }
  if (shouldResetTabbar())
    if (auto tabs = ModuleFrameLinks::tabBarController()) tabs->hidesTabBarAnimated(hasStack, true);
  // Has to come before the base push: an existing topViewController() is what selects the back
  // arrow, so afterwards even a root would get one instead of the root button.
  setupNavigationItem(controller);
  // The base push lays the controller out with the module's extended-layout rule.
  QZNavigationController::pushViewControllerAnimated(controller, animated);
}

bool QZNavigationController2::isInBlackList(const std::shared_ptr<ViewController>& controller) const {
  return std::dynamic_pointer_cast<JXChooseContentViewController>(controller) != nullptr;
}

void QZNavigationController2::setupNavigationItem(const std::shared_ptr<ViewController>& controller) {
  if (!controller || isInBlackList(controller)) return;
  // The bar items belong to a controller that this stack owns, so a strong capture in their
  // actions would form a cycle.
  std::weak_ptr<QZNavigationController2> weak = std::static_pointer_cast<QZNavigationController2>(sharedController());
  std::shared_ptr<View> button;
  if (topViewController()) {
    auto back = Button::buttonWithType(ButtonType::Custom);
    back->setImageForState(Image::imageNamed(kBackImageName), kControlStateNormal);
    back->setImageForState(Image::imageNamed(kBackHighlightedImageName), kControlStateHighlighted);
    back->sizeToFit();
    back->addActionForControlEvents(
        back, [weak](Control&) { if (auto self = weak.lock()) self->goBack(); }, kControlEventTouchUpInside, "goBack:");
    button = back;
  } else {
    button = rootLeftButton({0, 0, kLeftButtonWidth, kLeftButtonHeight}, [weak] {
      if (auto self = weak.lock()) self->toggleLeftView();
    });
  }
  if (!button) return;
  controller->navigationItem()->setLeftBarButtonItems({fixedSpace(), BarButtonItem::initWithCustomView(button)});
}

void QZNavigationController2::toggleLeftView() { ModuleFrameLinks::presentLeftMenu(); }

void QZNavigationController2::goBack() {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  // Both flags are read before kIsMakeGroupKey is overwritten below, since that write would change
  // the outcome of the test. A flag counts as set when its value equals its own key name; a
  // missing value counts as not set. The writes come before the top controller is asked, so they
  // stay even when it refuses to close.
  auto groupDetail = stringDefault(kIsGroupDetailKey);
  auto makeGroup = stringDefault(kIsMakeGroupKey);
  if (groupDetail != kIsGroupDetailKey && makeGroup != kIsMakeGroupKey)
    (void)defaults->setObjectForKey(platform::Value(kCreatGroupDismissed), kIsCreatGroupKey);
  (void)defaults->setObjectForKey(platform::Value(kMakeGroupDismissed), kIsMakeGroupKey);
  auto top = topViewController();
  if (!top) return;
  // The top controller can refuse here. If it agrees, it is told of the dismissal while it is
  // still on the stack.
  if (!UIViewController_QZViewControllerNavigation::viewControllerShouldDismiss(*top)) return;
  UIViewController_QZViewControllerNavigation::viewControllerWillDismiss(*top);
  popViewControllerAnimated(true);
}

void QZNavigationController2::viewControllerWillDismiss() {
  if (auto top = topViewController()) UIViewController_QZViewControllerNavigation::viewControllerWillDismiss(*top);
}

std::shared_ptr<ViewController> QZNavigationController2::popViewControllerAnimated(bool animated) {
  // Counted before the pop: from 3 screens to 2 the tab bar stays hidden, from 2 to 1 it comes
  // back with the root.
  size_t before = viewControllers().size();
  if (!screenShotsList_.empty()) screenShotsList_.pop_back();
  // isShowToolBar works once: when set, it keeps this pop from touching the tab bar, and the line
  // after clears it for the next.
  if (!isShowToolBar && shouldResetTabbar())
    if (auto tabs = ModuleFrameLinks::tabBarController()) tabs->hidesTabBarAnimated(before > 2, animated);
  isShowToolBar = false;
  return QZNavigationController::popViewControllerAnimated(animated);
}

std::vector<std::shared_ptr<ViewController>> QZNavigationController2::popToRootViewControllerAnimated(bool animated) {
  if (shouldResetTabbar())
    if (auto tabs = ModuleFrameLinks::tabBarController()) tabs->hidesTabBarAnimated(false, true);
  // A copy, so the loop stays valid if a callback changes the stack. Controllers are told from the
  // top down, and the root is left out because it stays.
  auto stack = viewControllers();
  for (size_t i = stack.size(); i > 1; --i)
    UIViewController_QZViewControllerNavigation::viewControllerWillDismiss(*stack[i - 1]);
  screenShotsList_.clear();
  if (stack.empty()) return {};
  // The qualified call goes past this class's own popToViewControllerAnimated, which would update
  // the tab bar and trim the snapshots a second time.
  return NavigationController::popToViewControllerAnimated(stack.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> QZNavigationController2::popToViewControllerAnimated(
    const std::shared_ptr<ViewController>& controller, bool animated) {
  // The pop runs first because the number of controllers it returns is the number of snapshots to
  // drop. With A, B, C, D on the stack and pictures of A, B, C in the list, going to B returns two
  // controllers and leaves the picture of A, the screen beneath B.
  auto popped = NavigationController::popToViewControllerAnimated(controller, animated);
  if (shouldResetTabbar())
    if (auto tabs = ModuleFrameLinks::tabBarController()) tabs->hidesTabBarAnimated(viewControllers().size() > 1, true);
  for (size_t i = 0; i < popped.size() && !screenShotsList_.empty(); ++i) screenShotsList_.pop_back();
  return popped;
}

// ---- pan-back ----

void QZNavigationController2::moveViewWithXOverSnapshot(View& view, ImageView* snapshot, View* veil, double x) {
  // Clamping keeps the view from going past the left edge or further than one screen width. While
  // x grows from 0 to 320, the snapshot scales from 0.95 to 1 and the veil fades from 0.4 to 0; at
  // x = 160 they are 0.975 and 0.2.
  x = std::clamp(x, 0.0, Screen::mainScreen().bounds().width());
  Rect f = view.frame();
  view.setFrame({x, f.minY(), f.width(), f.height()});
  double scale = 0.95 + x / 6400;
  if (snapshot) snapshot->setTransform(AffineTransform::makeScale(scale, scale));
  if (veil) veil->setAlpha(0.4 - x / 800);
}

void QZNavigationController2::moveViewWithX(double x) {
  // Both overlays are still null if a touch ends before any drag has started; the call then moves
  // only the view.
  moveViewWithXOverSnapshot(*view(), lastScreenShotView_.get(), blackMask_.get(), x);
}

// Finishes a drag by sliding to one edge. The stack changes only in the completion handler, so the
// snapshot stays in place until the slide is over. Weak captures let the controller go away in the
// meantime.
void QZNavigationController2::settle(bool toRight) {
  std::weak_ptr<QZNavigationController2> weak = std::static_pointer_cast<QZNavigationController2>(sharedController());
  double target = toRight ? Screen::mainScreen().bounds().width() : 0;
  View::animateWithDurationAnimationsCompletion(
      kSettleDuration,
      [weak, target] {
        if (auto self = weak.lock()) self->moveViewWithX(target);
      },
      [weak, toRight](bool finished) {
        auto self = weak.lock();
        if (!self) return;
        if (!toRight) {
          self->isMoving_ = false;
          if (self->backgroundView_) self->backgroundView_->removeFromSuperview();
          return;
        }
        // If the animation was interrupted, nothing is popped; the cleanup below still puts the
        // view back.
        if (finished) {
          auto v = self->view();
          if (self->viewControllers().size() == 1) {
            // The whole stack leaves and reveals what was beneath it.
            if (auto parent = v->superview()) {
              for (auto& g : parent->gestureRecognizers()) g->setEnabled(true);
            }
            v->removeFromSuperview();
          } else {
            // Not animated, since the slide has already taken the screen away. It goes through
            // this class's own pop, which also drops the snapshot just shown and updates the tab
            // bar.
            self->popViewControllerAnimated(false);
          }
        }
        if (self->backgroundView_) self->backgroundView_->removeFromSuperview();
        // The same view now hosts the revealed screen, so it has to return to x = 0 or that screen
        // would remain beyond the right edge.
        Rect f = self->view()->frame();
        self->view()->setFrame({0, f.minY(), f.width(), f.height()});
        self->isMoving_ = false;
      });
}

void QZNavigationController2::panned(GestureRecognizer& recognizer) {
  auto* pan = dynamic_cast<PanGestureRecognizer*>(&recognizer);
  if (!pan) return;
  auto v = view();
  // Measured in window coordinates because the view itself follows the finger; a position inside
  // the moving view would not give the distance dragged.
  Point location = recognizer.locationInView(nullptr);
  // Location minus translation is where the drag began: a finger at 150 that has moved 130 started
  // at 20 and is followed, while a start at 50 is ignored.
  Point translation = pan->translationInView(v.get());
  // The drag must begin within 30 points of the left edge.
  if (translation.x > 0 && location.x - translation.x > kEdgeWidth) return;

  auto state = recognizer.state();
  if (state == GestureRecognizerState::Began) {
    startTouch_ = location;
    isMoving_ = false;
    return;
  }
  double dx = location.x - startTouch_.x;
  if (state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled ||
      state == GestureRecognizerState::Failed) {
    // Cancelled and failed drags are judged by distance just like finished ones. A touch that
    // never became a drag also gets here and slides to 0.
    settle(dx > kPopDistance);
    return;
  }
  if (state != GestureRecognizerState::Changed) return;
  // The start distance matters only until the drag is under way; after that the view follows the
  // finger even when it comes back closer than that.
  if (!isMoving_) {
    if (dx <= kStartDistance) return;
    isMoving_ = true;
    Rect windowFrame = v->window() ? v->window()->frame() : Screen::mainScreen().bounds();
    // The overlays are built once and kept for later drags. From back to front they are the black
    // background, the snapshot and the dimming veil.
    if (!backgroundView_) {
      backgroundView_ = View::initWithFrame({0, 0, windowFrame.width(), windowFrame.height()});
      backgroundView_->setBackgroundColor(Color::blackColor());
      blackMask_ = View::initWithFrame({0, 0, windowFrame.width(), windowFrame.height()});
      blackMask_->setBackgroundColor(Color::blackColor());
      backgroundView_->addSubview(blackMask_);
    }
    // settle takes the background out of its superview, so each new drag puts it back directly
    // beneath the navigation view.
    if (!backgroundView_->superview()) {
      backgroundView_->setFrame(Screen::mainScreen().bounds());
      if (auto parent = v->superview()) parent->insertSubviewBelowSubview(backgroundView_, v);
    }
    if (lastScreenShotView_) lastScreenShotView_->removeFromSuperview();
    if (!lastScreenShotView_) lastScreenShotView_ = ImageView::initWithFrame(backgroundView_->bounds());
    // The last drag left a scale on the snapshot view. It has to be reset before the frame is set,
    // because a frame is not reliable on a view with a transform.
    lastScreenShotView_->setTransform(AffineTransform::identity());
    lastScreenShotView_->setFrame(backgroundView_->bounds());
    // With no snapshot the image is null and the black background shows through.
    lastScreenShotView_->setImage(screenShotsList_.empty() ? nullptr : screenShotsList_.back());
    backgroundView_->insertSubviewBelowSubview(lastScreenShotView_, blackMask_);
  }
  moveViewWithX(dx);
}

void QZNavigationController2::swipeAction(GestureRecognizer&) {
  if (viewControllers().size() > 1) popViewControllerAnimated(true);
}

bool QZNavigationController2::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    GestureRecognizer&, GestureRecognizer& other) {
  auto otherView = other.view();
  if (!otherView) return true;
  // A cell's inner scroll view (swipe buttons) pans along; table scrolling
  // and a cell's own recognizers do not.
  if (dynamic_cast<ScrollView*>(otherView.get())) {
    // Table scrolling ends up here as well: a table is a scroll view whose parent is not a cell,
    // so the answer is false.
    auto parent = otherView->superview();
    return parent && dynamic_cast<TableViewCell*>(parent.get());
  }
  return !dynamic_cast<TableViewCell*>(otherView.get());
}

bool QZNavigationController2::gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) {
  // Touches that start further right never reach the recognizer and stay with the page's content.
  return touch.locationInView(nullptr).x <= kEdgeWidth;
}

bool QZNavigationController2::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
  auto top = topViewController();
  // The top controller decides; an empty stack allows portrait only.
  return top ? UIViewController_QZViewControllerNavigation::shouldAutorotateToInterfaceOrientation(*top, orientation)
             : orientation == InterfaceOrientation::Portrait;
}

unsigned QZNavigationController2::supportedInterfaceOrientations() const {
  auto top = topViewController();
  return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

std::shared_ptr<Button> QZNavigationController2::barButtonWithTitleTargetSelectorImageHighlightedImage(
    const std::string& title, const std::function<void()>& action, std::shared_ptr<Image> image,
    std::shared_ptr<Image> highlightedImage) {
  auto button = Button::buttonWithType(ButtonType::Custom);
  if (!title.empty()) button->setTitleForState(title, kControlStateNormal);
  // The size is read before the image is moved into the button. Without an image the button gets a
  // zero size, even if it has a title.
  Size size = image ? image->size() : Size{};
  button->setFrame({0, 0, size.width, size.height});
  button->setBackgroundImageForState(std::move(image), kControlStateNormal);
  button->setBackgroundImageForState(std::move(highlightedImage), kControlStateHighlighted);
  if (action) button->addActionForControlEvents(button, [action](Control&) { action(); }, kControlEventTouchUpInside,
                                                "barButtonAction");
  return button;
}
