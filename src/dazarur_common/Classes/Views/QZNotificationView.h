#pragma once
// The shared banner: a small dark rounded box with a message and an
// optional type icon that fades in near the bottom of a view, stays for a
// while and fades out. Screens reach it through the shared instance.
//
// States: hidden --show--> fading in (0.25 s) --> visible (timer runs)
// --timer or dismiss--> dismissing (0.25 s) --> hidden; the shared banner
// is dropped at the end of its first completed dismissal.
#include "platform/core/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

class QZNotificationView;

class QZNotificationRenderView : public platform::ui::View {
 public:
  static std::shared_ptr<QZNotificationRenderView> initWithFrameNotificationView(const platform::ui::Rect& frame,
                                                                                 QZNotificationView* notificationView);
  // An image: a clear, square backing showing it; none: black at 0.8, corner 5.
  void changeToBackgroundImage(std::shared_ptr<platform::ui::Image> image);

  const std::shared_ptr<platform::ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& typeImageView() const { return typeImageView_; }
  const std::shared_ptr<platform::ui::Label>& messageLabel() const { return messageLabel_; }
  platform::ui::EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
  void setContentEdgeInsets(platform::ui::EdgeInsets i) { contentEdgeInsets_ = i; }

  void layoutSubviews() override;

 private:
  void setupNotificationRenderView();

  QZNotificationView* notificationView_ = nullptr;  // the owner; not kept
  std::shared_ptr<platform::ui::ImageView> bgImageView_, typeImageView_;
  std::shared_ptr<platform::ui::Label> messageLabel_;
  platform::ui::EdgeInsets contentEdgeInsets_{5, 10, 5, 10};
};

class QZNotificationView : public platform::ui::View {
 public:
  enum Type { kTypeNone = 0, kTypeInfo = 1, kTypeYellowWarning = 2, kTypeRedWarning = 3 };

  static std::shared_ptr<QZNotificationView> defaultMessageNotificationView();
  static std::shared_ptr<QZNotificationView> initWithFrame(const platform::ui::Rect& frame);
  // Stores type and interval as given: no icon loaded, no lower bound.
  static std::shared_ptr<QZNotificationView> initWithFrameTypeVisibleTimeInterval(const platform::ui::Rect& frame,
                                                                                   int type, double interval);
  ~QZNotificationView() override;

  // Nothing without a view or a message.
  void showInViewMessageType(const std::shared_ptr<platform::ui::View>& view, const std::optional<std::string>& message,
                             int type);
  void showInView(const std::shared_ptr<platform::ui::View>& view);
  void showAsStaticInView(const std::shared_ptr<platform::ui::View>& view);
  void dismiss();

  int type() const { return type_; }
  void setType(int type);
  double visibleTimeInterval() const { return visibleTimeInterval_; }
  // Below 0.01 s means 0.5 s; a shown banner counts the new time from now.
  void setVisibleTimeInterval(double seconds);
  platform::ui::EdgeInsets marginEdgeInsets() const { return marginEdgeInsets_; }
  void setMarginEdgeInsets(platform::ui::EdgeInsets i) { marginEdgeInsets_ = i; }
  platform::ui::EdgeInsets contentEdgeInsets() const { return renderView_->contentEdgeInsets(); }
  void setContentEdgeInsets(platform::ui::EdgeInsets i) { renderView_->setContentEdgeInsets(i); }
  std::string message() const { return renderView_->messageLabel()->text(); }
  void setMessage(const std::string& m) { renderView_->messageLabel()->setText(m); }
  const std::shared_ptr<platform::ui::Label>& messageLabel() const { return renderView_->messageLabel(); }
  void setBackgroundImage(std::shared_ptr<platform::ui::Image> image);
  const std::shared_ptr<QZNotificationRenderView>& renderView() const { return renderView_; }
  platform::ui::Size contentSize() const { return contentSize_; }
  bool isDismissing() const { return dismissing_; }

  static platform::ui::Size stageContentSize() { return {240, 160}; }
  void calculateContentSize();
  void adjustNotificationViewFrame();
  void restartVisibleTimer();
  void invalidVisibleTimer();
  void visibleTimerFire();
  void didDismiss();

  void layoutSubviews() override;

  static constexpr double kMinimumWidth = 160;
  static constexpr double kFadeDuration = 0.25;

 private:
  void setupNotificationView();

  std::shared_ptr<QZNotificationRenderView> renderView_;
  int type_ = kTypeNone;
  platform::ui::EdgeInsets marginEdgeInsets_{0, 0, 60, 0};
  platform::ui::Size contentSize_;
  double visibleTimeInterval_ = 2.0;
  // The run loop keeps it while scheduled.
  std::weak_ptr<platform::Timer> visibleTimer_;
  bool dismissing_ = false;
};
