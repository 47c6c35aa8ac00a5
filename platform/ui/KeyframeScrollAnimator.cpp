/*
 * Moves and fades views by scroll position, with the horizontal offset in points used as the time.
 * Each animation keeps sorted lists of frames and alphas and blends between the two keyframes
 * around the time asked for. The controller puts a paging scroll view over its whole view and
 * makes itself the delegate, so each reported scroll runs the animator. The result depends on the
 * offset alone, so scrolling back undoes the change.
 */
#include "platform/ui/KeyframeScrollAnimator.h"

#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform::ui {

namespace {

// Keeps the list sorted by time with one value for each time, which the lookup depends on.
// Keyframes may be added in any order, and a second one at exactly the same time replaces the
// first.
template <class V>
void insertKeyframe(std::vector<std::pair<double, V>>& keyframes, double time, const V& value) {
  auto at = std::lower_bound(keyframes.begin(), keyframes.end(), time,
                             [](const std::pair<double, V>& k, double t) { return k.first < t; });
  if (at != keyframes.end() && at->first == time) at->second = value;
  else keyframes.insert(at, {time, value});
}

double mixKeyframe(double a, double b, double f) { return a + (b - a) * f; }
Rect mixKeyframe(const Rect& a, const Rect& b, double f) {
  return {{mixKeyframe(a.origin.x, b.origin.x, f), mixKeyframe(a.origin.y, b.origin.y, f)},
          {mixKeyframe(a.size.width, b.size.width, f), mixKeyframe(a.size.height, b.size.height, f)}};
}

// Before the first keyframe and after the last, their values hold; with no keyframes there is no
// value. With alpha 1 at 0 and alpha 0 at 320, time 80 is a quarter of the way and gives 0.75.
template <class V>
std::optional<V> valueAtKeyframeTime(const std::vector<std::pair<double, V>>& keyframes, double time) {
  if (keyframes.empty()) return std::nullopt;
  if (time <= keyframes.front().first) return keyframes.front().second;
  if (time >= keyframes.back().first) return keyframes.back().second;
  // The time now lies strictly between the first and last keyframes, so `next` is neither the
  // beginning nor the end and `prev` exists.
  auto next = std::upper_bound(keyframes.begin(), keyframes.end(), time,
                               [](double t, const std::pair<double, V>& k) { return t < k.first; });
  auto prev = next - 1;
  const double span = next->first - prev->first;
  return mixKeyframe(prev->second, next->second, span > 0 ? (time - prev->first) / span : 1.0);
}

}  // namespace

std::shared_ptr<ScrollKeyframeAnimation> ScrollKeyframeAnimation::animationWithView(const std::shared_ptr<View>& view) {
  auto animation = std::make_shared<ScrollKeyframeAnimation>();
  animation->view_ = view;
  return animation;
}

void ScrollKeyframeAnimation::addFrameKeyframe(double time, const Rect& frame) { insertKeyframe(frames_, time, frame); }

void ScrollKeyframeAnimation::addAlphaKeyframe(double time, double alpha) { insertKeyframe(alphas_, time, alpha); }

std::optional<Rect> ScrollKeyframeAnimation::frameAtTime(double time) const { return valueAtKeyframeTime(frames_, time); }

std::optional<double> ScrollKeyframeAnimation::alphaAtTime(double time) const { return valueAtKeyframeTime(alphas_, time); }

// A property without keyframes is left as it is on the view, so an animation may move a view
// without touching its alpha.
void ScrollKeyframeAnimation::animate(double time) const {
  auto v = view();
  if (!v) return;
  if (auto frame = frameAtTime(time)) v->setFrame(*frame);
  if (auto alpha = alphaAtTime(time)) v->setAlpha(*alpha);
}

// Animations run in list order, so when two set the same property of one view the later one wins.
void KeyframeScrollAnimator::animate(double time) const {
  for (const auto& animation : animations_) animation->animate(time);
}

void AnimatedScrollViewController::loadView() {
  auto root = View::initWithFrame(Screen::mainScreen().bounds());
  setView(root);
  // A page is as wide as the view, so on a view 320 wide the second page rests at time 320 and the
  // third at 640.
  scrollView_ = ScrollView::initWithFrame(root->bounds());
  scrollView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  scrollView_->setPagingEnabled(true);
  scrollView_->setDelegate(std::static_pointer_cast<AnimatedScrollViewController>(sharedController()));
  root->addSubview(scrollView_);
}

void AnimatedScrollViewController::scrollViewDidScroll(ScrollView& scrollView) {
  animator_.animate(scrollView.contentOffset().x);
}

}  // namespace platform::ui
