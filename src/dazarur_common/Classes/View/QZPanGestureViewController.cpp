/*
 * Lets the user drag a controller's view to the right to dismiss it, showing a screenshot under a
 * fading black mask behind it. The factory attaches the pan recogniser and takes the screenshot;
 * panned then drives the rest. Once a drag passes the start distance, prepareBackground places the
 * backdrop and moveViewWithX follows the finger. On release the view either slides out and is
 * removed or slides back to 0, and in both cases the backdrop is taken down and isMoving_ is
 * cleared for the next pan.
 */
#include "dazarur_common/Classes/View/QZPanGestureViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"

#include <algorithm>

using namespace platform::ui;

// Both names are ignored. The set-up runs here and not in a constructor because it calls
// shared_from_this, which needs an object already owned by a shared_ptr.
std::shared_ptr<QZPanGestureViewController> QZPanGestureViewController::initWithNibNameBundle(const std::string&,
                                                                                             const std::string&) {
  auto c = std::make_shared<QZPanGestureViewController>();
  c->setUpPanGesture();
  return c;
}

void QZPanGestureViewController::setUpPanGesture() {
  screenShotsList_.reserve(2);
  auto pan = PanGestureRecognizer::init();
  pan->addTargetAction(std::static_pointer_cast<QZPanGestureViewController>(shared_from_this()),
                       &QZPanGestureViewController::panned, "panned:");
  view()->addGestureRecognizer(pan);
  if (auto shot = capture()) screenShotsList_.push_back(std::move(shot));
}

QZPanGestureViewController::~QZPanGestureViewController() {
  // The backdrop is inserted into the parent of this view, not into the view itself, so the parent
  // would keep it on screen after this controller is gone.
  if (backgroundView_) backgroundView_->removeFromSuperview();
}

std::shared_ptr<Image> QZPanGestureViewController::capture() {
  auto v = view();
  return snapshotView(v, Screen::mainScreen().scale(), v->isOpaque());
}

void QZPanGestureViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (!screenShotsList_.empty()) screenShotsList_.pop_back();
}

void QZPanGestureViewController::prepareBackground() {
  auto v = view();
  if (!backgroundView_) {
    Rect f = v->window() ? v->window()->frame() : Screen::mainScreen().bounds();
    backgroundView_ = View::initWithFrame({0, 0, f.width(), f.height()});
    backgroundView_->setBackgroundColor(Color::blackColor());
    blackMask_ = View::initWithFrame({0, 0, f.width(), f.height()});
    blackMask_->setBackgroundColor(Color::blackColor());
    backgroundView_->addSubview(blackMask_);
  }
  // The backdrop is detached after a pan and reused, so a later pan fits it to the screen again
  // and puts it back directly below the view.
  if (!backgroundView_->superview()) {
    backgroundView_->setFrame(Screen::mainScreen().bounds());
    if (auto parent = v->superview()) parent->insertSubviewBelowSubview(backgroundView_, v);
  }
  auto last = screenShotsList_.empty() ? nullptr : screenShotsList_.back();
  if (!lastScreenShotView_) lastScreenShotView_ = ImageView::initWithImage(last);
  else lastScreenShotView_->setImage(last);
  // Keeps the order from back to front as screenshot, then mask, so that the mask can dim the
  // screenshot.
  backgroundView_->insertSubviewBelowSubview(lastScreenShotView_, blackMask_);
}

void QZPanGestureViewController::panned(GestureRecognizer& recognizer) {
  // Measured without reference to this view, which itself moves with the finger during the drag.
  Point location = recognizer.locationInView(nullptr);
  double dx = location.x - startTouch_.x;
  auto state = recognizer.state();
  // The animation blocks hold a weak pointer, so a running animation does not keep the controller
  // alive; if it has gone, they do nothing.
  std::weak_ptr<QZPanGestureViewController> weak =
      std::static_pointer_cast<QZPanGestureViewController>(shared_from_this());
  if (state == GestureRecognizerState::Began) {
    startTouch_ = location;
    isMoving_ = false;
    return;
  }
  // A cancelled or failed pan is settled by distance just like a finished one, so the view is not
  // left halfway.
  if (state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled ||
      state == GestureRecognizerState::Failed) {
    if (dx > kLeaveDistance) {
      View::animateWithDurationAnimationsCompletion(
          0.3, [weak] { if (auto self = weak.lock()) self->moveViewWithX(Screen::mainScreen().bounds().width()); },
          [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            auto v = self->view();
            v->removeFromSuperview();
            if (self->backgroundView_ && self->backgroundView_->superview()) self->backgroundView_->removeFromSuperview();
            Rect f = v->frame();
            // Runs after the view has left its parent, so the jump back to x 0 is not seen and the
            // view is in place if it is shown again.
            v->setFrame({0, f.y(), f.width(), f.height()});
            self->isMoving_ = false;
          });
    } else {
      View::animateWithDurationAnimationsCompletion(
          0.3, [weak] { if (auto self = weak.lock()) self->moveViewWithX(0); },
          [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->isMoving_ = false;
            if (self->backgroundView_ && self->backgroundView_->superview()) self->backgroundView_->removeFromSuperview();
          });
    }
    return;
  }
  // Small movements are ignored until dx exceeds kStartDistance. The flag then makes
  // prepareBackground run once per pan, not on each move.
  if (!isMoving_) {
    if (dx <= kStartDistance) return;
    isMoving_ = true;
    prepareBackground();
  }
  moveViewWithX(dx);
}

void QZPanGestureViewController::moveViewWithX(double x) {
  double width = Screen::mainScreen().bounds().width();
  // A drag to the left gives a negative x, which is held at 0, so the view cannot leave its place
  // on that side.
  x = std::clamp(x, 0.0, width);
  auto v = view();
  Rect f = v->frame();
  v->setFrame({x, f.y(), f.width(), f.height()});
  // At x 0 the screenshot has scale 0.95 and the mask alpha 0.4; at x 320 they reach 1.0 and 0.
  // The null checks matter because a pan that ends before kStartDistance still comes here without
  // a backdrop having been made.
  double scale = 0.95 + x / 6400;
  if (lastScreenShotView_) lastScreenShotView_->setTransform(AffineTransform::makeScale(scale, scale));
  if (blackMask_) blackMask_->setAlpha(0.4 - x / 800);
}
