#pragma once
// The spinner: twelve spokes turning once a second while animating; hidden
// while stopped unless told otherwise. Large white 37 points, white and
// grey 20 points.
#include "platform/ui/View.h"

namespace platform::ui {

enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
 public:
  static std::shared_ptr<ActivityIndicatorView> initWithActivityIndicatorStyle(ActivityIndicatorViewStyle style);
  // White style.
  static std::shared_ptr<ActivityIndicatorView> initWithFrame(const Rect& frame);
  explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

  ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  // Takes the style's size about the same centre.
  void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle s);
  // nullopt: the style's colour.
  const std::optional<Color>& color() const { return color_; }
  void setColor(std::optional<Color> c);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool h);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  static Size sizeForStyle(ActivityIndicatorViewStyle s);
  Size sizeThatFits(Size) const override { return sizeForStyle(style_); }
  void drawRect(GraphicsContext& g, const Rect& rect) override;

 private:
  ActivityIndicatorViewStyle style_;
  std::optional<Color> color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
  double startedAt_ = 0;
};

}  // namespace platform::ui
