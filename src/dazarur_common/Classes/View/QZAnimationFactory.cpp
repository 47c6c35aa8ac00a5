/*
 * Builds ready-to-add animations for showing and dismissing a pop-up. Each factory method makes
 * its parts with basic; the alert pair then wraps two of them in group, so that scale and opacity
 * run together over one duration. Nothing is kept between calls: a call returns a fresh object.
 */
#include "dazarur_common/Classes/View/QZAnimationFactory.h"

using namespace platform::ui;

namespace {

std::shared_ptr<BasicAnimation> basic(const char* key, AnimationValue from, AnimationValue to, double duration,
                                      FillMode fill) {
  auto a = BasicAnimation::animationWithKeyPath(key);
  a->fromValue = std::move(from);
  a->toValue = std::move(to);
  a->duration = duration;
  a->fillMode = fill;
  a->timingFunction = TimingFunction::Linear;
  // Together with a fill of Both this holds the final value after the end, so the layer's own
  // value does not show again until the owner removes the animation.
  a->removedOnCompletion = false;
  return a;
}

QZAnimationFactory::AnimationPtr group(std::vector<std::shared_ptr<Animation>> parts, double duration) {
  auto g = AnimationGroup::animation();
  g->animations = std::move(parts);
  g->duration = duration;
  g->fillMode = FillMode::Both;
  g->timingFunction = TimingFunction::Linear;
  g->removedOnCompletion = false;
  return g;
}

}  // namespace

QZAnimationFactory::AnimationPtr QZAnimationFactory::alertShowAnimationWithDuration(double d) {
  // The zoom shrinks from 1.26 to identity, the normal transform of a layer, so it needs no fill
  // of its own to hold the end.
  return group({basic("transform", Transform3D::makeScale(1.26, 1.26, 1), Transform3D::identity(), d, FillMode::Removed),
                basic("opacity", 0.0, 1.0, d, FillMode::Both)},
               d);
}

QZAnimationFactory::AnimationPtr QZAnimationFactory::alertDismissAnimationWithDuration(double d) {
  return group({basic("transform", Transform3D::identity(), Transform3D::makeScale(0.74, 0.74, 1), d, FillMode::Both),
                basic("opacity", 1.0, 0.0, d, FillMode::Both)},
               d);
}

QZAnimationFactory::AnimationPtr QZAnimationFactory::windowFadeInAnimationWithDuration(double d) {
  return basic("opacity", 0.0, 0.6, d, FillMode::Both);
}

QZAnimationFactory::AnimationPtr QZAnimationFactory::windowFadeOutAnimationWithDuration(double d) {
  return basic("opacity", 0.6, 0.0, d, FillMode::Both);
}
