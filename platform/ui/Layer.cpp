/*
 * Keeps a tree of layers, places them in each other's coordinates, animates their properties and
 * draws them through cairo. Setters change the model values at once; running animations sit beside
 * these in `animations_`, and the presentation getters lay the animated values over the model at
 * the current media time. Drawing reads the presentation values, goes from parent to sublayers,
 * and asks for another frame while an animation is unfinished. Timers on the main loop end the
 * animations and tell their delegates. Parents own their sublayers, and a sublayer with a view
 * holds that view for as long as it is attached.
 */
#include "platform/ui/Layer.h"

#include "platform/core/Timer.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/View.h"
#include "platform/core/Saturating.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform::ui {

// Places content of size `c` in `b`. With `b` 100 x 50 at the origin and content 20 x 20 the
// ratios are 5 and 2.5: fit takes 2.5 and gives 50 x 50 at x 25, fill takes 5 and gives 100 x 100
// at y -25, running over the top and bottom. Content without a size gives `b` itself, which also
// keeps the divisions below from dividing by zero.
Rect rectForContentMode(ContentMode mode, const Rect& b, Size c) {
  if (c.width <= 0 || c.height <= 0) return b;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      double sx = b.width() / c.width, sy = b.height() / c.height;
      double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      double w = c.width * s, h = c.height * s;
      return {b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h};
    }
    default: break;
  }
  // The remaining modes keep the content's own size. Both axes start centred and a case overrides
  // just the axis it pins, so Top stays centred across, and a mode without a case is centred both
  // ways.
  double x = b.x() + (b.width() - c.width) / 2, y = b.y() + (b.height() - c.height) / 2;
  switch (mode) {
    case ContentMode::Top: y = b.y(); break;
    case ContentMode::Bottom: y = b.maxY() - c.height; break;
    case ContentMode::Left: x = b.x(); break;
    case ContentMode::Right: x = b.maxX() - c.width; break;
    case ContentMode::TopLeft: x = b.x(), y = b.y(); break;
    case ContentMode::TopRight: x = b.maxX() - c.width, y = b.y(); break;
    case ContentMode::BottomLeft: x = b.x(), y = b.maxY() - c.height; break;
    case ContentMode::BottomRight: x = b.maxX() - c.width, y = b.maxY() - c.height; break;
    default: break;
  }
  return {x, y, c.width, c.height};
}

std::shared_ptr<Layer> Layer::layer() { return std::make_shared<Layer>(); }

Layer::Layer() = default;

// The timers hold the layer weakly, so one firing late would find nothing; invalidating them takes
// them off the loop now.
Layer::~Layer() {
  for (auto& r : animations_)
    if (auto t = std::static_pointer_cast<Timer>(r.timer)) t->invalidate();
  // Break the sublayer ↔ view links so their views can go.
  for (auto& s : sublayers_) {
    s->superlayer_.reset();
    // The field is emptied before the view is let go, so whatever the view's destruction sets off
    // finds the link already gone.
    auto keep = std::move(s->keepAlive_);
    keep.reset();
  }
}

void Layer::setBounds(const Rect& b) { bounds_ = b; }
void Layer::setPosition(Point p) { position_ = p; }
void Layer::setAnchorPoint(Point p) { anchor_ = p; }
void Layer::setTransform(const Transform3D& t) { transform_ = t; }

// Derived, not stored: the bounds' size is laid around the anchor, transformed, then moved to the
// position. Bounds 100 x 40 with anchor (0.5, 0.5) and position (50, 20) give the frame (0, 0,
// 100, 40). The origin of the bounds plays no part.
Rect Layer::frame() const {
  Rect local{-anchor_.x * bounds_.width(), -anchor_.y * bounds_.height(), bounds_.width(), bounds_.height()};
  return transform_.affine().apply(local).offsetBy(position_.x, position_.y);
}

// The inverse of `frame()` for an identity transform: it writes the size of the bounds and the
// position, as no frame is stored. With a quarter turn, a frame of 30 x 200 gives bounds of 200 x
// 30.
void Layer::setFrame(const Rect& f) {
  Rect s = f.standardized();
  Size size = s.size;
  AffineTransform t = transform_.affine();
  if (!t.isIdentity()) {
    // A pure scale keeps the frame's meaning, and so does a quarter turn (the
    // sideways strips are rotated tables whose rows are turned back): the
    // bounds are sized so that their turned box is the frame. Other
    // transforms keep the size.
    if (t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0) size = {size.width / std::fabs(t.a), size.height / std::fabs(t.d)};
    else if (std::fabs(t.a) < 1e-9 && std::fabs(t.d) < 1e-9 && t.b != 0 && t.c != 0)
      size = {size.height / std::fabs(t.b), size.width / std::fabs(t.c)};
    else size = bounds_.size;
  }
  // Just the size is replaced; the origin of the bounds, which shifts the content when drawing,
  // survives a new frame.
  bounds_.size = size;
  position_ = {s.x() + anchor_.x * s.width(), s.y() + anchor_.y * s.height()};
}

// The link up is weak because the parent already owns the child. `view_` is a plain pointer, so
// the strong reference taken here is what keeps an attached layer's view alive.
void Layer::attachSublayer(const std::shared_ptr<Layer>& layer) {
  layer->superlayer_ = weak_from_this();
  if (layer->view_) layer->keepAlive_ = layer->view_->sharedView();
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayerAtIndex(layer, sublayers_.size()); }

// Also moves a layer that already has a parent, so a layer sits in one list at a time. A null
// layer or the layer itself is ignored; an index past the end appends.
void Layer::insertSublayerAtIndex(const std::shared_ptr<Layer>& layer, size_t index) {
  if (!layer || layer.get() == this) return;
  auto keep = layer->keepAlive_;  // survives the move between trees
  // Keeps this layer alive while the trees change. It needs the layer to be owned by a shared_ptr,
  // and throws otherwise.
  auto self = shared_from_this();
  if (layer->superlayer().get() == this) {
    auto it = std::find(sublayers_.begin(), sublayers_.end(), layer);
    size_t old = static_cast<size_t>(it - sublayers_.begin());
    sublayers_.erase(it);
    // Taking the layer out shifts later siblings down by one. Moving A to index 2 in A, B, C
    // leaves B, C and index 1, so the result is B, A, C: A still lands in front of the C it was
    // aimed at.
    if (index > old) --index;
  } else {
    layer->removeFromSuperlayer();
  }
  // Clamped after the removal, since the list may have become shorter than when the caller chose
  // the index.
  index = std::min(index, sublayers_.size());
  // Most parents hold a few children: room for them in one allocation
  // rather than growing 1, 2, 4.
  if (sublayers_.capacity() == 0) sublayers_.reserve(4);
  sublayers_.insert(sublayers_.begin() + static_cast<long>(index), layer);
  attachSublayer(layer);
}

// A missing sibling, or one with another parent, puts the layer at index 0, behind the others of
// equal z position.
void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Layer>& sibling) {
  int i = sibling && sibling->superlayer().get() == this ? sibling->indexInSuperlayer() : 0;
  insertSublayerAtIndex(layer, static_cast<size_t>(std::max(0, i)));
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Layer>& sibling) {
  // Without a sibling of this parent there is nothing to be above, so the layer goes to the end of
  // the list, the top for equal z positions.
  if (!sibling || sibling->superlayer().get() != this) {
    addSublayer(layer);
    return;
  }
  size_t i = static_cast<size_t>(sibling->indexInSuperlayer()) + 1;
  if (layer && layer->superlayer().get() == this && layer->indexInSuperlayer() < sibling->indexInSuperlayer()) --i;
  insertSublayerAtIndex(layer, i);
}

void Layer::removeFromSuperlayer() {
  auto sup = superlayer();
  if (!sup) return;
  // The parent's list may hold the last reference; without this one the erase could destroy the
  // layer while its own method still runs.
  auto self = shared_from_this();
  auto& v = sup->sublayers_;
  v.erase(std::remove(v.begin(), v.end(), self), v.end());
  superlayer_.reset();
  auto keep = std::move(keepAlive_);  // may free the view once the caller lets go
}

int Layer::indexInSuperlayer() const {
  auto sup = superlayer();
  if (!sup) return -1;
  for (size_t i = 0; i < sup->sublayers_.size(); ++i)
    if (sup->sublayers_[i].get() == this) return static_cast<int>(i);
  return -1;
}

// With a view attached, the view keeps the layout state and the layer's own flag stays unused;
// `layoutIfNeeded()` makes the same split.
void Layer::setNeedsLayout() {
  if (view_) view_->setNeedsLayout();
  else needsLayout_ = true;
}

void Layer::layoutIfNeeded() {
  if (view_) {
    view_->layoutIfNeeded();
    return;
  }
  if (needsLayout_) {
    // Cleared before the layout, so a request made during it is kept for the next call rather than
    // wiped.
    needsLayout_ = false;
    layoutSublayers();
  }
}

// Climbs one parent at a time, undoing the bounds origin and anchor, applying the transform and
// adding the position. With anchor (0, 0), bounds origin (0, 5) and position (10, 20), the point
// (1, 7) becomes (11, 22) in the parent. A null `to` means the root's own coordinates.
Point Layer::convertPointToLayer(Point p, const Layer* to) const {
  // Up to the root, then down to `to`.
  Point q = p;
  for (const Layer* l = this; l; l = l->superlayer().get()) {
    // When `to` is this layer or one of its ancestors the climb ends here, with no trip through
    // the root.
    if (l == to) return q;
    Point local{q.x - l->bounds_.x() - l->anchor_.x * l->bounds_.width(),
                q.y - l->bounds_.y() - l->anchor_.y * l->bounds_.height()};
    Point t = l->transform_.affine().apply(local);
    // The root's position and transform are left out, as in `convertPointFromLayer`; the two must
    // agree on this base for a round trip to give the same point back.
    if (!l->superlayer()) {
      if (!to) return q;
      return to->convertPointFromLayer(q, nullptr);
    }
    q = {t.x + l->position_.x, t.y + l->position_.y};
  }
  return q;
}

// Brings the point to root coordinates first, then undoes each level's step from the root
// downwards. The parent point (11, 22) of the example above comes back as (1, 7). A null `from`
// means the point is already in root coordinates.
Point Layer::convertPointFromLayer(Point p, const Layer* from) const {
  if (from) {
    p = from->convertPointToLayer(p, nullptr);
  }
  // From root coordinates down to this layer.
  std::vector<const Layer*> chain;
  // The links lead upwards but the conversion runs downwards, so the ancestors are collected and
  // walked in reverse.
  for (const Layer* l = this; l; l = l->superlayer().get()) chain.push_back(l);
  Point q = p;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Layer* l = *it;
    if (!l->superlayer()) continue;  // the root's own coordinates are the base
    Point local{q.x - l->position_.x, q.y - l->position_.y};
    Point u = l->transform_.affine().invert().apply(local);
    q = {u.x + l->bounds_.x() + l->anchor_.x * l->bounds_.width(),
         u.y + l->bounds_.y() + l->anchor_.y * l->bounds_.height()};
  }
  return q;
}

// ---- animations ----------------------------------------------------------------

namespace {
// The model value for a key path, handed to a basic animation when it is added. Scales are read
// straight from the matrix diagonal. Rotation is 0 because `presentationTransform` puts an
// animated angle on top of the model transform, so 0 means the model's own orientation. An unknown
// path gives nothing.
std::optional<AnimationValue> modelValueOf(const Layer& l, const std::string& key) {
  if (key == "position") return l.position();
  if (key == "position.x") return l.position().x;
  if (key == "position.y") return l.position().y;
  if (key == "bounds") return l.bounds();
  if (key == "bounds.size") return l.bounds().size;
  if (key == "opacity") return l.opacity();
  if (key == "transform") return l.transform();
  if (key == "transform.scale" || key == "transform.scale.x") return l.transform().m11;
  if (key == "transform.scale.y") return l.transform().m22;
  if (key == "transform.rotation.z" || key == "transform.rotation") return 0.0;
  if (key == "transform.translation.x") return l.transform().m41;
  if (key == "transform.translation.y") return l.transform().m42;
  if (key == "backgroundColor") return l.backgroundColor().value_or(Color::clearColor());
  if (key == "hidden") return l.isHidden();
  return std::nullopt;
}
}  // namespace

// Adding under a key in use first stops the animation there, which is told it did not finish. An
// empty key replaces nothing, so several such animations can run side by side.
void Layer::addAnimationForKey(const std::shared_ptr<Animation>& anim, const std::string& key) {
  detail::checkMainThread("Layer::addAnimationForKey");
  if (!anim) return;
  if (!key.empty()) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.key == key; });
    if (it != animations_.end()) {
      Running old = std::move(*it);
      animations_.erase(it);
      stopRunning(std::move(old), false);
    }
  }
  // Taken once, when the animation is added; later changes of the model do not reach it.
  if (auto* basic = dynamic_cast<BasicAnimation*>(anim.get())) basic->modelValue = modelValueOf(*this, basic->keyPath);
  bool instant = testing::animationsInstant();
  double now = mediaTime();
  // A positive `beginTime` is an absolute media time, otherwise the animation begins now. With now
  // 100, begin 102 and an active duration of 3, the end is 105 and the timer below is set for 5
  // seconds. In instant mode both ends are now, yet completion still goes through the timer.
  Running r{key, anim, instant ? now : (anim->beginTime > 0 ? anim->beginTime : now), nullptr};
  double end = instant ? r.begin : r.begin + anim->activeDuration();
  std::weak_ptr<Layer> weakSelf = weak_from_this();
  std::weak_ptr<Animation> weakAnim = anim;
  // An endless animation gets no timer and runs until it is removed or the layer goes.
  if (std::isfinite(end)) {
    // The layer owns the timer through its `Running` entry, so the block holds both objects
    // weakly; strong references would form a cycle.
    r.timer = Timer::scheduledTimerWithTimeInterval(std::max(0.0, end - now), false, [weakSelf, weakAnim] {
      auto self = weakSelf.lock();
      auto a = weakAnim.lock();
      if (self && a) self->finishAnimation(a);
    });
  }
  animations_.push_back(std::move(r));
  if (anim->delegate) {
    // Told on the turn the animation begins.
    Timer::scheduledTimerWithTimeInterval(std::max(0.0, animations_.back().begin - now), false, [weakAnim] {
      if (auto a = weakAnim.lock(); a && a->delegate) a->delegate->animationDidStart(*a);
    });
  }
}

// Called by the end timer, whose block holds the animation, so erasing the entry does not destroy
// it before the callbacks. An animation no longer in the list has been removed or replaced and is
// not told again.
void Layer::finishAnimation(const std::shared_ptr<Animation>& anim) {
  auto it = std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.anim == anim; });
  if (it == animations_.end()) return;
  if (anim->removedOnCompletion) animations_.erase(it);
  else {
    // The entry stays so that a forwards fill can go on supplying the last value. The flag set
    // next also stops `renderInContext` from asking for frames on its account.
    it->timer.reset();
    it->started = true;  // stopped; a later removal tells nobody again
  }
  if (anim->delegate) anim->delegate->animationDidStopFinished(*anim, true);
  if (anim->didStop) anim->didStop(*anim, true);
}

// Callers take the entry out of `animations_` before passing it here, so a callback may add or
// remove animations without disturbing a search or loop in progress.
void Layer::stopRunning(Running r, bool finished) {
  if (r.started) return;
  if (auto t = std::static_pointer_cast<Timer>(r.timer)) {
    bool wasRunning = t->isValid();
    t->invalidate();
    if (!wasRunning) return;  // already told when it finished
  }
  if (r.anim->delegate) r.anim->delegate->animationDidStopFinished(*r.anim, finished);
  if (r.anim->didStop) r.anim->didStop(*r.anim, finished);
}

void Layer::removeAnimationForKey(const std::string& key) {
  auto it = std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.key == key; });
  if (it == animations_.end()) return;
  Running r = std::move(*it);
  animations_.erase(it);
  stopRunning(std::move(r), false);
}

void Layer::removeAllAnimations() {
  // The whole list is moved aside first: an animation added by a callback lands in the fresh list
  // and survives this call.
  auto all = std::move(animations_);
  animations_.clear();
  for (auto& r : all) stopRunning(std::move(r), false);
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
  for (const auto& r : animations_)
    if (r.key == key) return r.anim;
  return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& r : animations_)
    if (!r.key.empty()) keys.push_back(r.key);
  return keys;
}

// The value the running animations give `key` right now, or nothing when none drives it. The list
// is in the order of adding and a later animation overwrites an earlier one.
std::optional<AnimationValue> Layer::animated(const std::string& key) const {
  if (animations_.empty()) return std::nullopt;
  double now = mediaTime();
  std::optional<AnimationValue> out;
  for (const auto& r : animations_) {
    if (!r.anim->drivesKey(key)) continue;
    double local = now - r.begin;
    FillMode fm = r.anim->fillMode;
    // Before its begin an animation counts just when it fills backwards, and then shows its first
    // value.
    if (local < 0) {
      if (fm != FillMode::Backwards && fm != FillMode::Both) continue;
      local = 0;
    }
    double active = r.anim->activeDuration();
    // Past the end the same holds for a forwards fill. Begun at 10 with an active duration of 2,
    // at 13 the local time 3 is cut to 2; without that fill the model value shows again, even if
    // the end timer has not fired yet.
    if (local > active) {
      if (fm != FillMode::Forwards && fm != FillMode::Both) continue;
      local = active;
    }
    bool drives = false;
    auto v = r.anim->valueAt(key, local, drives);
    if (drives && v) out = v;
  }
  return out;
}

Point Layer::presentationPosition() const {
  Point p = position_;
  if (animations_.empty()) return p;
  // The whole point comes first and the single axes after it, so an animation of one axis
  // overrides that axis alone. A value of another type than the key expects is ignored.
  if (auto v = animated("position"); v && std::holds_alternative<Point>(*v)) p = std::get<Point>(*v);
  if (auto v = animated("position.x"); v && std::holds_alternative<double>(*v)) p.x = std::get<double>(*v);
  if (auto v = animated("position.y"); v && std::holds_alternative<double>(*v)) p.y = std::get<double>(*v);
  return p;
}

Rect Layer::presentationBounds() const {
  Rect b = bounds_;
  if (animations_.empty()) return b;
  if (auto v = animated("bounds"); v && std::holds_alternative<Rect>(*v)) b = std::get<Rect>(*v);
  if (auto v = animated("bounds.size"); v && std::holds_alternative<Size>(*v)) b.size = std::get<Size>(*v);
  return b;
}

double Layer::presentationOpacity() const {
  double o = opacity_;
  if (animations_.empty()) return o;
  if (auto v = animated("opacity"); v && std::holds_alternative<double>(*v)) o = std::get<double>(*v);
  // A transition multiplies in place of replacing: opacity 0.8 with a transition value of 0.5
  // shows 0.4.
  if (auto v = animated("opacity.transition"); v && std::holds_alternative<double>(*v)) o *= std::get<double>(*v);
  return o;
}

// The order matters: the diagonal is written before the rotation is combined in, or those writes
// would overwrite terms of the turned matrix. Translations come last and replace the offset.
Transform3D Layer::presentationTransform() const {
  Transform3D t = transform_;
  // Nothing runs: the model value, without naming every animated key.
  if (animations_.empty()) return t;
  if (auto v = animated("transform"); v && std::holds_alternative<Transform3D>(*v)) t = std::get<Transform3D>(*v);
  auto num = [&](const char* k) -> std::optional<double> {
    auto v = animated(k);
    if (v && std::holds_alternative<double>(*v)) return std::get<double>(*v);
    return std::nullopt;
  };
  // The animated scale is the final one, so the model's own scale is divided out: model 2 and
  // animated 3 give a factor of 1.5. A zero scale in the model is divided by 1 instead.
  if (auto s = num("transform.scale")) t = Transform3D::makeScale(*s / (t.m11 ? t.m11 : 1), *s / (t.m22 ? t.m22 : 1), 1).concat(t);
  if (auto s = num("transform.scale.x")) t.m11 = *s;
  if (auto s = num("transform.scale.y")) t.m22 = *s;
  if (auto r = num("transform.rotation.z")) t = Transform3D::makeRotation(*r, 0, 0, 1).concat(t);
  else if (auto r2 = num("transform.rotation")) t = Transform3D::makeRotation(*r2, 0, 0, 1).concat(t);
  if (auto x = num("transform.translation.x")) t.m41 = *x;
  if (auto y = num("transform.translation.y")) t.m42 = *y;
  return t;
}

std::optional<Color> Layer::presentationBackgroundColor() const {
  if (animations_.empty()) return background_;
  if (auto v = animated("backgroundColor"); v && std::holds_alternative<Color>(*v)) return std::get<Color>(*v);
  return background_;
}

bool Layer::presentationHidden() const {
  if (animations_.empty()) return hidden_;
  if (auto v = animated("hidden"); v && std::holds_alternative<bool>(*v)) return std::get<bool>(*v);
  return hidden_;
}

// The same sum as `frame()`, from the values on show in place of the model.
Rect Layer::presentationFrame() const {
  Rect b = presentationBounds();
  Point p = presentationPosition();
  Rect local{-anchor_.x * b.width(), -anchor_.y * b.height(), b.width(), b.height()};
  return presentationTransform().affine().apply(local).offsetBy(p.x, p.y);
}

// ---- drawing ------------------------------------------------------------------

namespace {

// Replaces the context's current path and leaves filling, clipping or stroking to the caller. The
// radius is held to half the shorter side: 30 on a 100 x 20 rectangle becomes 10, giving round
// ends.
void roundedPath(cairo_t* cr, const Rect& r, double radius) {
  radius = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2));
  cairo_new_path(cr);
  if (radius <= 0) {
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    return;
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Three box-blur passes approximate a Gaussian of `radius` pixels.
void boxBlurAlpha(std::vector<uint8_t>& a, int w, int h, int radius) {
  if (radius <= 0) return;
  std::vector<uint8_t> tmp(a.size());
  int r = std::max(1, radius / 2);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      int sum = 0;
      // The sum covers the window around the first pixel, with edge pixels repeated outside the
      // row. It then slides by adding one pixel and dropping one, so the cost does not grow with
      // the radius. With r = 1 the row 0, 0, 90, 0 becomes 0, 30, 30, 30.
      for (int x = -r; x <= r; ++x) sum += a[static_cast<size_t>(y) * w + std::clamp(x, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        tmp[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(sum / (2 * r + 1));
        sum += a[static_cast<size_t>(y) * w + std::min(x + r + 1, w - 1)] - a[static_cast<size_t>(y) * w + std::max(x - r, 0)];
      }
    }
    // The columns go from `tmp` back into `a`, so each pass ends with its result where the next
    // one starts.
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int y = -r; y <= r; ++y) sum += tmp[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + x];
      for (int y = 0; y < h; ++y) {
        a[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(sum / (2 * r + 1));
        sum += tmp[static_cast<size_t>(std::min(y + r + 1, h - 1)) * w + x] - tmp[static_cast<size_t>(std::max(y - r, 0)) * w + x];
      }
    }
  }
}

// Fills the shape into an alpha mask, blurs that, and paints the colour through it. The mask has
// two pixels per point and a border of `pad` points for the blur to spread into: 100 x 40 with
// radius 3 has pad 7 and a mask of 228 x 108 pixels.
void drawShadow(cairo_t* cr, const Rect& b, double corner, const Color& color, double opacity, Size offset,
                double radius) {
  const double scale = 2;
  double pad = radius * 2 + 1;
  int w = platform::saturatingCast<int>(std::ceil((b.width() + 2 * pad) * scale));
  int h = platform::saturatingCast<int>(std::ceil((b.height() + 2 * pad) * scale));
  // Sizes too large for an int were saturated above and end here too: a mask over 8192 pixels on a
  // side means no shadow is drawn.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* mc = cairo_create(mask);
  cairo_scale(mc, scale, scale);
  roundedPath(mc, {pad, pad, b.width(), b.height()}, corner);
  cairo_set_source_rgba(mc, 0, 0, 0, 1);
  cairo_fill(mc);
  cairo_destroy(mc);
  cairo_surface_flush(mask);
  int stride = cairo_image_surface_get_stride(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  std::vector<uint8_t> alpha(static_cast<size_t>(w) * h);
  // Copied row by row because cairo may pad its rows, making the stride larger than the width.
  // Direct access needs the flush before it and the dirty mark after it.
  for (int y = 0; y < h; ++y) std::copy_n(data + static_cast<size_t>(y) * stride, w, &alpha[static_cast<size_t>(y) * w]);
  boxBlurAlpha(alpha, w, h, platform::saturatingCast<int>(radius * scale));
  for (int y = 0; y < h; ++y) std::copy_n(&alpha[static_cast<size_t>(y) * w], w, data + static_cast<size_t>(y) * stride);
  cairo_surface_mark_dirty(mask);
  // Makes cairo take the mask's pixels as half points, so it lands at the shape's size and not at
  // twice that.
  cairo_surface_set_device_scale(mask, scale, scale);
  cairo_save(cr);
  cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha() * opacity);
  cairo_mask_surface(cr, mask, b.x() - pad + offset.width, b.y() - pad + offset.height);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

}  // namespace

// Sets up the parent's space for this layer: move to the position, transform, then step back by
// the anchor, so the transform turns and scales about the anchor point. Hidden or fully
// transparent layers end here with their whole subtree.
void Layer::renderAsSublayer(GraphicsContext& g) {
  if (presentationHidden()) return;
  double opacity = presentationOpacity();
  if (opacity <= 0) return;
  cairo_t* cr = g.cairo();
  Rect b = presentationBounds();
  Point pos = presentationPosition();
  g.saveGState();
  g.translateCTM(pos.x, pos.y);
  g.concatCTM(presentationTransform().affine());
  g.translateCTM(-anchor_.x * b.width(), -anchor_.y * b.height());
  bool group = opacity < 1;
  // The subtree is drawn into a group and faded once. Fading each piece alone would let a
  // background show through an opaque label in front of it. The group saves the graphics state
  // itself, so it must be popped before the restore below.
  if (group) cairo_push_group(cr);
  renderInContext(g);
  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, opacity);
  }
  g.restoreGState();
}

void Layer::renderInContext(GraphicsContext& g) {
  // Presentation values move with time while an animation runs.
  for (const auto& r : animations_)
    if (!r.started) {
      requestNextFrame();
      break;
    }
  cairo_t* cr = g.cairo();
  Rect b = presentationBounds();
  g.saveGState();
  // Shifts by the bounds origin, which is how scrolling moves content: with an origin of y 100, a
  // sublayer at 120 is drawn at 20. The clip box is read after this, so it is in the same
  // coordinates as the rectangles tested against it.
  g.translateCTM(-b.x(), -b.y());
  // What would land wholly outside the clip is not drawn: a strip of a tall
  // tree (a snapshot behind a bar) need not lay out every label above it.
  // Views may draw a little past their bounds (a label's line), hence the
  // generous margin; pictures are tested where they land.
  const Rect clipBox = g.clipBoundingBox();
  auto reaches = [&clipBox](const Rect& r, double margin) {
    return r.insetBy(-margin, -margin).intersects(clipBox);
  };
  // For a layer of 320 x 44 the margin is 64 + 640 = 704 points on each side.
  bool ownVisible = reaches(b, 64 + 2 * std::max(b.width(), b.height()));
  // A picture view may show its picture well past its bounds.
  if (!ownVisible)
    if (auto* pictureView = dynamic_cast<ImageView*>(view_))
      if (auto picture = pictureView->displayedImage())
        ownVisible = reaches(rectForContentMode(pictureView->contentMode(), b, picture->size()), 1);
  auto bg = presentationBackgroundColor();
  // Drawn before the clip below, which would otherwise cut off the part outside the bounds. The
  // shadow follows the rounded bounds, not the content, and needs a background that is not clear.
  if (shadowOpacity_ > 0 && shadowColor_ && bg && !bg->isClear() &&
      reaches(b.offsetBy(shadowOffset_.width, shadowOffset_.height), 2 * shadowRadius_ + 2))
    drawShadow(cr, b, cornerRadius_, *shadowColor_, shadowOpacity_, shadowOffset_, shadowRadius_);
  // This clip stays until the last restore, so it also holds for the contents, the view's drawing,
  // the sublayers and the border.
  if (masksToBounds_) {
    roundedPath(cr, b, cornerRadius_);
    cairo_clip(cr);
  }
  if (ownVisible && bg && !bg->isClear()) {
    g.saveGState();
    if (cornerRadius_ > 0) {
      roundedPath(cr, b, cornerRadius_);
      g.setFillColor(*bg);
      g.fillPath();
    } else {
      g.setFillColor(*bg);
      g.fillRect(b);
    }
    g.restoreGState();
  }
  if (contents_) {
    const Rect where = rectForContentMode(gravity_, b, contents_->size());
    if (reaches(where, 1)) {
      g.saveGState();
      contents_->drawInRect(g, where);
      g.restoreGState();
    }
  }
  if (ownVisible) {
    // Saved around the view's drawing so that a clip, transform or colour it sets does not carry
    // over to the sublayers.
    g.saveGState();
    if (view_) view_->drawRect(g, b);
    else drawInContext(g);
    g.restoreGState();
  }
  needsDisplay_ = false;
  // Sublayers by z position, stable for equal ones.
  std::vector<std::shared_ptr<Layer>> subs = sublayers_;
  std::stable_sort(subs.begin(), subs.end(), [](const auto& x, const auto& y) { return x->zPosition_ < y->zPosition_; });
  // Not tied to `ownVisible`, since a sublayer may lie far outside its parent's bounds; each one
  // tests itself.
  for (const auto& s : subs) s->renderAsSublayer(g);
  if (ownVisible && borderWidth_ > 0) {
    g.saveGState();
    // A stroke is centred on its path, so the path moves in by half the width to keep the border
    // inside the bounds. Width 4 and corner 10 give an inset of 2 and a radius of 8, whose outer
    // edge is again 10. Coming last, the border covers the sublayers.
    Rect inner = b.insetBy(borderWidth_ / 2, borderWidth_ / 2);
    roundedPath(cr, inner, std::max(0.0, cornerRadius_ - borderWidth_ / 2));
    cairo_set_line_width(cr, borderWidth_);
    g.setStrokeColor(borderColor_);
    g.strokePath();
    g.restoreGState();
  }
  g.restoreGState();
}

}  // namespace platform::ui
