#pragma once
// The nine-dot pattern input. The dots are numbered 0 to 8 row by row, each
// an 85-point touch square at a fixed origin (the grid spans 20..300 by
// 0..280 of the view); a dot joins the pattern when a sampled finger
// position lies in its square, never on its own between two others. Lifting
// the finger hands the digits in touch order to the delegate; the drawing
// stays until the owner calls `success` (cleared at once) or `fail` (red
// for 1.0 s, then cleared). Main thread.
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class PPLockView;

class PPLockViewDelegate {
 public:
  virtual ~PPLockViewDelegate() = default;
  // The finger was lifted after a non-empty pattern.
  virtual void lockViewUnlockWithPasswd(PPLockView& /*view*/, const std::string& /*pattern*/) {}
  // NO for each dot added while drawing; YES once when the finger is lifted.
  virtual void lockViewDidCheckIsFinished(PPLockView& /*view*/, const std::string& /*pattern*/, bool /*finished*/) {}
};

class PPLockView : public platform::ui::View {
 public:
  static constexpr double kDotSide = 85;
  static constexpr double kCentreOffset = 42;
  static constexpr double kFailSeconds = 1.0;
  static constexpr double kLineWidth = 11;
  static constexpr const char* kDotNormal = "key_circle_normal";
  static constexpr const char* kDotPressed = "key_circle_press";
  static constexpr const char* kDotWrong = "key_circle_wrong_press";
  static constexpr const char* kDotPressedTop = "key_circle2_press";
  static constexpr const char* kDotWrongTop = "key_circle_wrong2_press";

  static std::shared_ptr<PPLockView> initWithFrame(const platform::ui::Rect& frame);
  // The touch square's origin of dot 0..8.
  static platform::ui::Point dotOrigin(int dot);
  static platform::ui::Rect dotSquare(int dot);

  std::shared_ptr<PPLockViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PPLockViewDelegate> d) { delegate_ = std::move(d); }

  void success();
  void fail();

  // The drawn dots' centres in touch order, as texts of points.
  const std::vector<std::string>& selectedPoints() const { return selected_; }
  // The selected dots' numbers in touch order.
  const std::vector<int>& selectedDots() const { return selectedDots_; }
  const std::string& patternText() const { return pattern_; }
  bool isFailed() const { return failed_; }
  platform::ui::Point lastPoint() const { return lastPoint_; }
  // The trace's colour for the current look.
  platform::ui::Color traceColor() const;

  void touchesBeganWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesMovedWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesEndedWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void touchesCancelledWithEvent(const platform::ui::TouchSet& touches, const platform::ui::Event* event) override;
  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;

  // What a finger at `p` (view coordinates) moving does; the touch handlers
  // and tests come here.
  void moveFingerTo(platform::ui::Point p);
  void liftFinger();

  PPLockView() = default;

 private:
  void clearSelection();

  std::weak_ptr<PPLockViewDelegate> delegate_;
  std::vector<std::string> selected_;
  std::vector<int> selectedDots_;
  std::string pattern_;
  platform::ui::Point lastPoint_;
  bool failed_ = false;
  // Each fail's own delayed clear runs only for the latest fail.
  unsigned failGeneration_ = 0;
};

// The small 3 x 3 preview of a pattern: white dots, blue where drawn.
class GestureDescView : public platform::ui::View {
 public:
  static constexpr double kDotSide = 10;
  static constexpr const char* kDotWhite = "key_img_dot_white";
  static constexpr const char* kDotBlue = "key_img_dot_blue";

  static std::shared_ptr<GestureDescView> initWithFrame(const platform::ui::Rect& frame);
  void initDots();
  // nil or "" leaves every dot white.
  void setPw(const std::string& pattern);
  const std::vector<std::shared_ptr<platform::ui::ImageView>>& dots() const { return dots_; }
  // Which dots show blue, in dot order.
  std::vector<bool> blueDots() const;

  GestureDescView() = default;

 private:
  std::vector<std::shared_ptr<platform::ui::ImageView>> dots_;
  std::vector<bool> blue_;
};
