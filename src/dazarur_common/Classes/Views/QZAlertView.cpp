#include "dazarur_common/Classes/Views/QZAlertView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NoticeWindow.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cmath>

using namespace platform::ui;

namespace {
InterfaceOrientation& orientationSlot() {
  static InterfaceOrientation o = InterfaceOrientation::Portrait;
  return o;
}
bool isLandscape(InterfaceOrientation o) {
  return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}
}  // namespace

namespace QZAlertView_testing {
void setStatusBarOrientation(InterfaceOrientation o) { orientationSlot() = o; }
InterfaceOrientation statusBarOrientation() { return orientationSlot(); }
}  // namespace QZAlertView_testing

std::shared_ptr<QZAlertView> QZAlertView::initWithFrame(const Rect& frame) {
  auto a = std::make_shared<QZAlertView>();
  a->setFrame(frame);
  a->setUpAlertView();
  return a;
}

void QZAlertView::setUpAlertView() {
  setBackgroundColor(Color::clearColor());
  setAutoresizesSubviews(true);
  contentView_ = View::init();
  contentView_->setBackgroundColor(Color::clearColor());
  contentView_->setClipsToBounds(false);
  addSubview(contentView_);
  std::weak_ptr<QZAlertView> weak = selfAs<QZAlertView>();
  platform::NotificationCenter::defaultCenter().addObserver(this, kDeviceOrientationDidChangeNotification, {},
                                                            [weak](const platform::Notification&) {
                                                              if (auto self = weak.lock())
                                                                self->deviceOrientationDidChange();
                                                            });
}

QZAlertView::~QZAlertView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void QZAlertView::layoutSubviews() { contentView_->setFrame(bounds()); }

void QZAlertView::show(bool animated) {
  auto keep = selfAs<QZAlertView>();
  sizeToFitOrientation(false);
  if (auto d = delegate()) d->willPresentAlterView(*this);
  auto& app = Application::sharedApplication();
  std::shared_ptr<Window> host = app.keyWindow();
  if (!host) {
    auto all = app.windows();
    if (!all.empty()) host = all.front();
  }
  setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  if (host) NoticeWindow::addNoticeOverView(keep, host);
  setTransform(transformForOrientation());
  if (!animated) didPutAlterViewOnStage();
  else if (animationType_ == kAnimationTypeFade) fadeInOutShowAnimation();
  else bounceShowAnimation();
}

void QZAlertView::didPutAlterViewOnStage() {
  if (auto d = delegate()) d->didPresentAlterView(*this);
  didPresentAlterView();
}

void QZAlertView::dismiss(bool animated) {
  auto keep = selfAs<QZAlertView>();
  if (auto d = delegate()) d->willDismissAlterView(*this);
  if (!animated) removeAlterViewFromStage();
  else if (animationType_ == kAnimationTypeFade) fadeInOutDismissAnimation();
  else bounceDismissAnimation();
}

void QZAlertView::removeAlterViewFromStage() {
  auto keep = selfAs<QZAlertView>();
  if (superview()) removeFromSuperview();
  if (auto d = delegate()) d->didDismissAlterView(*this);
  didDismissAlterView();
}

// Each step runs from the completion of the one before, finished or not.
void QZAlertView::fadeInOutShowAnimation() {
  std::weak_ptr<QZAlertView> weak = selfAs<QZAlertView>();
  setAlpha(0);
  View::animateWithDurationAnimationsCompletion(
      0.3, [weak] { if (auto s = weak.lock()) s->setAlpha(1); },
      [weak](bool) { if (auto s = weak.lock()) s->didPutAlterViewOnStage(); });
}

void QZAlertView::fadeInOutDismissAnimation() {
  std::weak_ptr<QZAlertView> weak = selfAs<QZAlertView>();
  auto keep = selfAs<QZAlertView>();
  View::animateWithDurationAnimationsCompletion(
      0.3, [weak] { if (auto s = weak.lock()) s->setAlpha(0); },
      [keep](bool) { keep->removeAlterViewFromStage(); });
}

void QZAlertView::bounceShowAnimation() {
  std::weak_ptr<QZAlertView> weak = selfAs<QZAlertView>();
  setAlpha(1);
  setTransform(transformForOrientation().scale(0.001, 0.001));
  auto scaleTo = [weak](double s) {
    return [weak, s] { if (auto v = weak.lock()) v->setTransform(v->transformForOrientation().scale(s, s)); };
  };
  View::animateWithDurationAnimationsCompletion(0.3, scaleTo(1.1), [weak, scaleTo](bool) {
    View::animateWithDurationAnimationsCompletion(0.15, scaleTo(0.9), [weak, scaleTo](bool) {
      View::animateWithDurationAnimationsCompletion(0.15, scaleTo(1), [weak](bool) {
        if (auto v = weak.lock()) v->didPutAlterViewOnStage();
      });
    });
  });
}

void QZAlertView::bounceDismissAnimation() {
  std::weak_ptr<QZAlertView> weak = selfAs<QZAlertView>();
  auto keep = selfAs<QZAlertView>();
  View::animateWithDurationAnimationsCompletion(
      0.3,
      [weak] {
        if (auto v = weak.lock()) {
          v->setAlpha(0);
          v->setTransform(v->transformForOrientation().scale(0.001, 0.001));
        }
      },
      [keep](bool) { keep->removeAlterViewFromStage(); });
}

void QZAlertView::sizeToFitOrientation(bool transform) {
  if (transform) setTransform(AffineTransform::identity());
  Rect app = Screen::mainScreen().applicationFrame();
  Point mid = app.center();
  orientation_ = QZAlertView_testing::statusBarOrientation();
  hasOrientation_ = true;
  double w = app.width(), h = app.height();
  if (isLandscape(orientation_)) std::swap(w, h);
  setFrame({0, 0, w, h});
  setCenter(mid);
  if (transform) setTransform(transformForOrientation());
}

AffineTransform QZAlertView::transformForOrientation() {
  switch (QZAlertView_testing::statusBarOrientation()) {
    case InterfaceOrientation::PortraitUpsideDown: return AffineTransform::makeRotation(-M_PI);
    case InterfaceOrientation::LandscapeLeft: return AffineTransform::makeRotation(M_PI * 1.5);
    case InterfaceOrientation::LandscapeRight: return AffineTransform::makeRotation(M_PI / 2);
    default: return AffineTransform::identity();
  }
}

bool QZAlertView::shouldRotateToOrientation(InterfaceOrientation o) {
  if (hasOrientation_ && o == orientation_) return false;
  switch (o) {
    case InterfaceOrientation::Portrait:
    case InterfaceOrientation::PortraitUpsideDown:
    case InterfaceOrientation::LandscapeLeft:
    case InterfaceOrientation::LandscapeRight: return true;
  }
  return false;
}

void QZAlertView::deviceOrientationDidChange() {
  if (!orientationEnabled_) return;
  if (!shouldRotateToOrientation(QZAlertView_testing::statusBarOrientation())) return;
  std::weak_ptr<QZAlertView> weak = selfAs<QZAlertView>();
  View::animateWithDurationAnimations(0.3, [weak] { if (auto v = weak.lock()) v->sizeToFitOrientation(true); });
  if (auto d = delegate()) d->didChangeOrientationForAlterView(*this);
}

void QZAlertView::tapGestureRecognizerEnable(bool enable) {
  if (enable) {
    if (tap_) return;
    tap_ = TapGestureRecognizer::init();
    tap_->setNumberOfTapsRequired(1);
    auto self = selfAs<QZAlertView>();
    tap_->addTargetAction(self, &QZAlertView::didTap, "didTap:");
    tap_->setDelegate(std::shared_ptr<GestureRecognizerDelegate>(self, static_cast<GestureRecognizerDelegate*>(this)));
    addGestureRecognizer(tap_);
    return;
  }
  if (!tap_) return;
  removeGestureRecognizer(tap_);
  tap_.reset();
}

void QZAlertView::didTap(GestureRecognizer& recognizer) {
  if (recognizer.state() != GestureRecognizerState::Ended) return;
  if (auto d = delegate()) d->didTapOnAlterViewAtPoint(*this, recognizer.locationInView(this));
}
