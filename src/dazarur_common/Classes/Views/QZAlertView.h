#pragma once
// A full-screen transparent container its owner shows over the key window
// and removes later, with a fade (type 2, the default) or a bounce. It turns
// with the interface, can report single taps, and tells its delegate each
// step of its life.
//
// States: off stage --show--> presenting --animation over--> on stage
// --dismiss--> dismissing --animation over--> off stage (and may show again).
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <memory>

class QZAlertView;

class QZAlertViewDelegate {
 public:
  virtual ~QZAlertViewDelegate() = default;
  virtual void willPresentAlterView(QZAlertView&) {}
  virtual void didPresentAlterView(QZAlertView&) {}
  virtual void willDismissAlterView(QZAlertView&) {}
  virtual void didDismissAlterView(QZAlertView&) {}
  virtual void didTapOnAlterViewAtPoint(QZAlertView&, platform::ui::Point /*point*/) {}
  virtual void didChangeOrientationForAlterView(QZAlertView&) {}
};

inline constexpr const char* kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

class QZAlertView : public platform::ui::View, public platform::ui::GestureRecognizerDelegate {
 public:
  static constexpr int kAnimationTypeFade = 2;

  static std::shared_ptr<QZAlertView> initWithFrame(const platform::ui::Rect& frame);
  ~QZAlertView() override;

  void show(bool animated);
  void dismiss(bool animated);
  void tapGestureRecognizerEnable(bool enable);

  std::shared_ptr<QZAlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZAlertViewDelegate> d) { delegate_ = std::move(d); }
  int animationType() const { return animationType_; }
  void setAnimationType(int t) { animationType_ = t; }
  const std::shared_ptr<void>& userInfo() const { return userInfo_; }
  void setUserInfo(std::shared_ptr<void> info) { userInfo_ = std::move(info); }
  bool orientationEnabled() const { return orientationEnabled_; }
  void setOrientationEnabled(bool e) { orientationEnabled_ = e; }
  const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::ui::TapGestureRecognizer>& tapRecognizer() const { return tap_; }

  void layoutSubviews() override;

  // Subclass hooks, after the delegate calls of the same stem.
  virtual void didPresentAlterView() {}
  virtual void didDismissAlterView() {}
  virtual void sizeToFitOrientation(bool transform);
  virtual platform::ui::AffineTransform transformForOrientation();
  virtual bool shouldRotateToOrientation(platform::ui::InterfaceOrientation orientation);
  virtual void deviceOrientationDidChange();
  virtual void didPutAlterViewOnStage();
  virtual void removeAlterViewFromStage();
  virtual void bounceShowAnimation();
  virtual void bounceDismissAnimation();
  virtual void fadeInOutShowAnimation();
  virtual void fadeInOutDismissAnimation();
  virtual void didTap(platform::ui::GestureRecognizer& recognizer);

 protected:
  // Builds the content view and starts following the orientation (the
  // factories of subclasses call it once the object is owned).
  void setUpAlertView();

 private:
  std::weak_ptr<QZAlertViewDelegate> delegate_;
  int animationType_ = kAnimationTypeFade;
  std::shared_ptr<void> userInfo_;
  platform::ui::InterfaceOrientation orientation_{};
  bool hasOrientation_ = false;
  bool orientationEnabled_ = true;
  std::shared_ptr<platform::ui::View> contentView_;
  std::shared_ptr<platform::ui::TapGestureRecognizer> tap_;
};

namespace QZAlertView_testing {
// The status bar's orientation as the alerts read it (the platform keeps
// the interface portrait).
void setStatusBarOrientation(platform::ui::InterfaceOrientation orientation);
platform::ui::InterfaceOrientation statusBarOrientation();
}  // namespace QZAlertView_testing
