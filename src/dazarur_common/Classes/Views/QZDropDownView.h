#pragma once
// A pop-over container that hangs below a point in a host view, centred on
// it (never closer than 8 points to the left edge), over an optional
// invisible mask that closes it on a tap or a swipe outside. It fades in and
// out; subclasses fill its content view.
//
// States: hidden --showInWindowAtPointHasMaskViewAnimated--> shown (mask if
// asked) --dismiss--> dismissing (the mask is gone at once, the alpha goes
// to 0) --> removed, which is hidden again.
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

#include <memory>

class QZDropDownView;

class QZDropDownViewDelegate {
 public:
  virtual ~QZDropDownViewDelegate() = default;
  virtual void willPresentDropDownView(QZDropDownView&) {}
  // After the fade-in of an animated showing only.
  virtual void didPresentDropDownView(QZDropDownView&) {}
  virtual void willDismissDropDownView(QZDropDownView&) {}
  // After the fade-out of an animated dismissing only, just before removal.
  virtual void didDismissDropDownView(QZDropDownView&) {}
};

class QZDropDownView : public platform::ui::View, public platform::ui::GestureRecognizerDelegate {
 public:
  static std::shared_ptr<QZDropDownView> initWithFrame(const platform::ui::Rect& frame);

  // nullptr removes the background.
  void setBackgroundImage(std::shared_ptr<platform::ui::Image> image);
  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  void setBackgroundImageView(std::shared_ptr<platform::ui::ImageView> view);

  void showInWindowAtPointHasMaskViewAnimated(const std::shared_ptr<platform::ui::View>& host, platform::ui::Point point,
                                              bool hasMaskView, bool animated);
  void dismiss(bool animated);

  const std::shared_ptr<platform::ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::ui::View>& maskView() const { return maskView_; }
  std::shared_ptr<QZDropDownViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZDropDownViewDelegate> d) { delegate_ = std::move(d); }
  bool showInKeyWindow() const { return showInKeyWindow_; }

  // Hooks for subclasses.
  virtual void dropDownViewWillPresent() {}
  virtual void dropDownViewWillDismiss() {}
  virtual void shouldRemoveFromSuperView();

  void didTapMaskView(platform::ui::GestureRecognizer& recognizer);
  void didSwipeMaskView(platform::ui::GestureRecognizer& recognizer);
  // The tap takes touches outside the drop-down only.
  bool gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer& recognizer,
                                           const platform::ui::Touch& touch) override;

  void layoutSubviews() override;

  static constexpr double kFadeSeconds = 0.25;
  static constexpr double kMinimumX = 8;

 private:
  void makeMaskInHost(const std::shared_ptr<platform::ui::View>& host);

  std::shared_ptr<platform::ui::View> contentView_;
  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::weak_ptr<QZDropDownViewDelegate> delegate_;
  std::shared_ptr<platform::ui::View> maskView_;
  bool showInKeyWindow_ = false;
  bool dismissingBySwipe_ = false;
};
