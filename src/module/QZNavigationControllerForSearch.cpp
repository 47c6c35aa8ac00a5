/*
 * Keeps a list of screen pictures in step with the stack of controllers, so that a drag to the
 * right can uncover the previous screen. A push onto a non-empty stack takes the picture before
 * the new screen goes in, and a pop drops the last one, so push and pop leave one picture fewer
 * than there are screens. During a drag the handler puts the last picture behind the navigation
 * view and moves that view with the finger; on release it either slides the view out and pops, or
 * slides it back.
 */
#include "module/QZNavigationControllerForSearch.h"

#include "feed/screens/QZSearchViewControllerNew.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZNavigationController2.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"

using namespace platform::ui;

std::shared_ptr<QZNavigationControllerForSearch> QZNavigationControllerForSearch::initWithNibNameBundle() {
  auto nav = std::make_shared<QZNavigationControllerForSearch>();
  // This sets capacity only; the list stays empty until a second screen is pushed.
  nav->screenShotsList_.reserve(2);
  return nav;
}

std::shared_ptr<QZNavigationControllerForSearch> QZNavigationControllerForSearch::initWithRootViewController(
    const std::shared_ptr<ViewController>& root) {
  auto nav = initWithNibNameBundle();
  // The root takes the ordinary push, so it gets its back button there. A null root leaves an
  // empty stack.
  if (root) nav->pushViewControllerAnimated(root, false);
  return nav;
}

void QZNavigationControllerForSearch::pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller,
                                                                 bool animated) {
  if (!controller) return;
  controller->setHidesBottomBarWhenPushed(true);
  // The first screen has nothing beneath it, so it gets neither pan nor picture. The picture must
  // be taken before the base push below, while the view still shows the screen being covered.
  if (!viewControllers().empty()) {
    auto self = std::static_pointer_cast<QZNavigationControllerForSearch>(sharedController());
    auto pan = PanGestureRecognizer::init();
    pan->addTargetAction<QZNavigationControllerForSearch>(self, &QZNavigationControllerForSearch::panned, "panned:");
    pan->setDelegate(self);
    controller->view()->addGestureRecognizer(pan);
    // Its own view at the view's size and the device's scale.
    screenShotsList_.push_back(snapshotView(view(), Screen::mainScreen().scale()));
  }
  setupNavigationItem(controller);
  QZNavigationController::pushViewControllerAnimated(controller, animated);
}

std::shared_ptr<ViewController> QZNavigationControllerForSearch::popViewControllerAnimated(bool animated) {
  // The last picture shows the screen this pop returns to. A lone root has no picture, hence the
  // check.
  if (!screenShotsList_.empty()) screenShotsList_.pop_back();
  return QZNavigationController::popViewControllerAnimated(animated);
}

std::vector<std::shared_ptr<ViewController>> QZNavigationControllerForSearch::popToRootViewControllerAnimated(
    bool animated) {
  screenShotsList_.clear();
  auto& stack = viewControllers();
  // Calling front() on an empty vector is undefined, so an empty stack returns here.
  if (stack.empty()) return {};
  return NavigationController::popToViewControllerAnimated(stack.front(), animated);
}

void QZNavigationControllerForSearch::setupNavigationItem(const std::shared_ptr<ViewController>& controller) {
  // The controller owns the stack, whose screens hold this button through their navigation items;
  // a strong capture would close an ownership cycle.
  std::weak_ptr<QZNavigationControllerForSearch> weak =
      std::static_pointer_cast<QZNavigationControllerForSearch>(sharedController());
  auto back = Button::buttonWithType(ButtonType::Custom);
  back->setImageForState(Image::imageNamed(kBackImageName), kControlStateNormal);
  back->setImageForState(Image::imageNamed(kBackHighlightedImageName), kControlStateHighlighted);
  back->sizeToFit();
  back->addActionForControlEvents(
      back, [weak](Control&) { if (auto self = weak.lock()) self->goBack(); }, kControlEventTouchUpInside, "goBack:");
  auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  // The shared width is -15, and a negative fixed space pulls the button towards the left edge.
  space->setWidth(QZNavigationController2::kFixedSpaceWidth);
  controller->navigationItem()->setLeftBarButtonItems({space, BarButtonItem::initWithCustomView(back)});
}

void QZNavigationControllerForSearch::goBack() { popViewControllerAnimated(true); }

void QZNavigationControllerForSearch::moveViewWithX(double x) {
  QZNavigationController2::moveViewWithXOverSnapshot(*view(), lastScreenShotView_.get(), blackMask_.get(), x);
}

void QZNavigationControllerForSearch::panned(GestureRecognizer& recognizer) {
  auto v = view();
  // The point is not taken in v's own coordinates: v moves with the finger, which would distort
  // dx.
  Point location = recognizer.locationInView(nullptr);
  auto state = recognizer.state();
  if (state == GestureRecognizerState::Began) {
    startTouch_ = location;
    return;
  }
  double dx = location.x - startTouch_.x;
  std::weak_ptr<QZNavigationControllerForSearch> weak =
      std::static_pointer_cast<QZNavigationControllerForSearch>(sharedController());
  if (state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled ||
      state == GestureRecognizerState::Failed) {
    // A drag from x 20 released at 75 gives 55, more than 50, and pops; released at 70 it gives
    // exactly 50 and slides back. Cancelled and failed pans are judged by the same distance.
    if (dx > QZNavigationController2::kPopDistance) {
      View::animateWithDurationAnimationsCompletion(
          QZNavigationController2::kSettleDuration,
          [weak] {
            if (auto self = weak.lock()) self->moveViewWithX(kSettleRightX);
          },
          [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            auto& stack = self->viewControllers();
            // Two screens mean this pop returns to the front one. The size is read and the flag
            // set before the pop, which shortens the stack.
            if (stack.size() == 2)
              if (auto search = std::dynamic_pointer_cast<QZSearchViewControllerNew>(stack.front()))
                search->setIsReturnByGesture(true);
            // The slide has already been shown, so the pop is not animated. Going through the
            // override also drops the used picture.
            self->popViewControllerAnimated(false);
            // The whole navigation view was moved, not just its top screen, so x must return to 0
            // or the remaining screen would stay off to the right.
            Rect f = self->view()->frame();
            self->view()->setFrame({0, f.minY(), f.width(), f.height()});
          });
    } else {
      View::animateWithDurationAnimations(QZNavigationController2::kSettleDuration, [weak] {
        if (auto self = weak.lock()) self->moveViewWithX(0);
      });
    }
    return;
  }
  if (state != GestureRecognizerState::Changed) return;
  // The backdrop is built on the first movement and kept for later drags. It goes below v in the
  // same parent, so moving v uncovers it.
  if (!backgroundView_) {
    Rect b = v->bounds();
    backgroundView_ = View::initWithFrame({0, 0, b.width(), b.height()});
    if (auto parent = v->superview()) parent->insertSubviewBelowSubview(backgroundView_, v);
    blackMask_ = View::initWithFrame({0, 0, b.width(), b.height()});
    blackMask_->setBackgroundColor(Color::blackColor());
    backgroundView_->addSubview(blackMask_);
  }
  // The picture view is replaced on each change, so it follows the current end of the list; it
  // sits below the mask so that the mask can dim it.
  if (lastScreenShotView_) lastScreenShotView_->removeFromSuperview();
  lastScreenShotView_ = ImageView::initWithImage(screenShotsList_.empty() ? nullptr : screenShotsList_.back());
  backgroundView_->insertSubviewBelowSubview(lastScreenShotView_, blackMask_);
  moveViewWithX(dx);
}

void QZNavigationControllerForSearch::swipeAction(GestureRecognizer&) {
  if (viewControllers().size() > 1) popViewControllerAnimated(true);
}
