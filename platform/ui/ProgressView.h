#pragma once
// A bar showing progress from 0 to 1 (values outside are clamped) over a
// track, in tint colours or images.
#include "platform/ui/ControlStyle.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class ProgressViewStyle { Default = 0, Bar = 1 };

class ProgressView : public View {
 public:
  static std::shared_ptr<ProgressView> initWithProgressViewStyle(ProgressViewStyle style);
  static std::shared_ptr<ProgressView> initWithFrame(const Rect& frame);
  explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);

  ProgressViewStyle progressViewStyle() const { return style_; }
  void setProgressViewStyle(ProgressViewStyle s);
  // The value set, clamped to [0, 1].
  double progress() const { return progress_.target(); }
  void setProgress(double p) { setProgressAnimated(p, false); }
  // Animated: the bar grows over 0.25 s.
  void setProgressAnimated(double p, bool animated);

  const std::optional<Color>& progressTintColor() const { return progressTint_; }
  void setProgressTintColor(std::optional<Color> c);
  const std::optional<Color>& trackTintColor() const { return trackTint_; }
  void setTrackTintColor(std::optional<Color> c);
  const std::shared_ptr<Image>& progressImage() const { return progressImage_; }
  void setProgressImage(std::shared_ptr<Image> i);
  const std::shared_ptr<Image>& trackImage() const { return trackImage_; }
  void setTrackImage(std::shared_ptr<Image> i);

  // The bar's own height: 2 points.
  Size sizeThatFits(Size size) const override { return {size.width, 2}; }
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 private:
  ProgressViewStyle style_;
  detail::AnimatedValue progress_;
  std::optional<Color> progressTint_, trackTint_;
  std::shared_ptr<Image> progressImage_, trackImage_;
};

}  // namespace platform::ui
