#pragma once
// The ready-made centre of an input alert: a text input inside a white
// rounded box that follows the input's height.
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"

class QZDefaultInputCenterView : public platform::ui::View {
 public:
  static std::shared_ptr<QZDefaultInputCenterView> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<platform::ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  // Kept for the owner; the view never adds or places it.
  void setBackgroundImageView(std::shared_ptr<platform::ui::ImageView> v) { backgroundImageView_ = std::move(v); }
  double lastTextViewHeight() const { return lastTextViewHeight_; }
  void setLastTextViewHeight(double h) { lastTextViewHeight_ = h; }

  void layoutSubviews() override;

  static constexpr int kBoxTag = 10001;
  static constexpr int kMinimumLines = 1;
  static constexpr int kMaximumLines = 6;
  // The text input's height at its most lines.
  static double maximumTextViewHeight();

 private:
  std::shared_ptr<platform::ui::TextView> textView_;
  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  double lastTextViewHeight_ = 0;
};
