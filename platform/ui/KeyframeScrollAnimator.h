#pragma once
// Animations driven by a scroll position in place of time: each animation
// belongs to one view and holds keyframes (time, value), where the time is
// a content offset in points and the value a frame or an opacity. Between
// two keyframes the value moves linearly; before the first and after the
// last it holds. `AnimatedScrollViewController` is a full-screen paged
// scroll view whose animator hears the horizontal offset on every scroll.
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <utility>
#include <vector>

namespace platform::ui {

class ScrollKeyframeAnimation {
 public:
  static std::shared_ptr<ScrollKeyframeAnimation> animationWithView(const std::shared_ptr<View>& view);

  std::shared_ptr<View> view() const { return view_.lock(); }
  // Keyframes may come in any order; one at an equal time replaces the older.
  void addFrameKeyframe(double time, const Rect& frame);
  void addAlphaKeyframe(double time, double alpha);
  const std::vector<std::pair<double, Rect>>& frameKeyframes() const { return frames_; }
  const std::vector<std::pair<double, double>>& alphaKeyframes() const { return alphas_; }

  // The values at `time` (nothing without keyframes of that kind).
  std::optional<Rect> frameAtTime(double time) const;
  std::optional<double> alphaAtTime(double time) const;
  // Sets the view's frame and opacity for `time`.
  void animate(double time) const;

 private:
  std::weak_ptr<View> view_;
  std::vector<std::pair<double, Rect>> frames_;
  std::vector<std::pair<double, double>> alphas_;
};

class KeyframeScrollAnimator {
 public:
  void addAnimation(std::shared_ptr<ScrollKeyframeAnimation> animation) { animations_.push_back(std::move(animation)); }
  const std::vector<std::shared_ptr<ScrollKeyframeAnimation>>& animations() const { return animations_; }
  // Every animation whose view still lives moves to `time`.
  void animate(double time) const;

 private:
  std::vector<std::shared_ptr<ScrollKeyframeAnimation>> animations_;
};

class AnimatedScrollViewController : public ViewController, public ScrollViewDelegate {
 public:
  // A view of the screen's size holding the paged scroll view.
  void loadView() override;
  const std::shared_ptr<ScrollView>& scrollView() { return (void)view(), scrollView_; }
  KeyframeScrollAnimator& animator() { return animator_; }

  void scrollViewDidScroll(ScrollView& scrollView) override;

 private:
  std::shared_ptr<ScrollView> scrollView_;
  KeyframeScrollAnimator animator_;
};

}  // namespace platform::ui
