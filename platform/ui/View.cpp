/*
 * Implements views as owners of layers: the view tree is read from the layer tree, and geometry
 * and colour live in the layer. An animatable setter checks the thread, notes the value on screen
 * in the innermost open animation context, then changes the layer at once; commit later turns the
 * noted differences into animations that end at the new values. Layout requests set a flag and
 * join a shared list, which one pass on the main queue empties by walking down from each root. The
 * context stack, the animation switch and the layout list are shared by all views and have no
 * lock.
 */
#include "platform/ui/View.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/UiLog.h"

#include "platform/ui/Window.h"
#define PLATFORM_UI_HAS_WINDOW 1

#include <algorithm>
#include <cmath>

namespace platform::ui {

#define UI_MAIN_ONLY(what) detail::checkMainThread(what)

namespace {

bool finiteRect(const Rect& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// ---- animation transactions ----

struct Transaction {
  std::function<void(bool)> completion;
  std::string name;
  std::function<void(const std::string&, bool)> didStop;
  // Animations of this transaction still running; the one that brings it to zero completes the
  // transaction.
  int remaining = 0;
  // Stays true only if each animation ran to its end; a single one cut short makes the completion
  // receive false.
  bool finished = true;
  bool done = false;

  void animationStopped(bool ok) {
    finished = finished && ok;
    if (--remaining == 0) complete();
  }
  void complete() {
    if (done) return;
    done = true;
    // Moved out, so the transaction no longer holds what the callbacks captured once they are
    // handed to the queue.
    auto fn = std::move(completion);
    auto stop = std::move(didStop);
    bool ok = finished;
    std::string n = name;
    // Later turn: completions must not run inside the change that stopped them.
    dispatch::mainQueue().async([fn, stop, ok, n] {
      if (fn) fn(ok);
      if (stop) stop(n, ok);
    });
  }
};

// One property touched inside an animation block. The layer is held weakly, so a view dropped
// before the commit is simply skipped there.
struct Change {
  std::weak_ptr<Layer> layer;
  std::string key;
  AnimationValue from;
};

// A layer's key already noted in a context (a layer by its address; the
// change it leads to tells whether that layer still is the one noted).
struct ChangeKey {
  const Layer* layer;
  std::string key;
  bool operator==(const ChangeKey&) const = default;
};
struct ChangeKeyHash {
  size_t operator()(const ChangeKey& k) const {
    return std::hash<const Layer*>()(k.layer) ^ (std::hash<std::string>()(k.key) << 1);
  }
};

struct Context {
  double duration = 0.2;
  double delay = 0;
  unsigned options = 0;
  // The options are already translated into timing, repeatCount and autoreverses when a block is
  // opened; commit reads those fields and not the option bits.
  double repeatCount = 0;
  bool autoreverses = false;
  TimingFunction timing = TimingFunction::EaseInEaseOut;
  std::string name;
  std::function<void(const std::string&, bool)> didStop;
  std::vector<Change> changes;
  // Where each layer's key sits in `changes`: a block that moves hundreds of
  // views notes each change once without a search.
  std::unordered_map<ChangeKey, size_t, ChangeKeyHash> noted;
};

// Open animation contexts, innermost last. A nested block collects its own changes with its own
// duration, and the outer one resumes when it is popped.
std::vector<Context>& stack() {
  static std::vector<Context> s;
  return s;
}
bool gAnimationsEnabled = true;

// The value as shown on screen, perhaps halfway through an earlier animation. Starting from it
// lets a new animation take over without a jump. An unknown key gives nullopt and is never
// animated.
std::optional<AnimationValue> presentationValue(const Layer& l, const std::string& key) {
  if (key == "position") return l.presentationPosition();
  if (key == "bounds") return l.presentationBounds();
  if (key == "opacity") return l.presentationOpacity();
  if (key == "transform") return l.presentationTransform();
  if (key == "backgroundColor") return l.presentationBackgroundColor().value_or(Color::clearColor());
  return std::nullopt;
}

// The value the layer was set to, which is where an animation ends. A missing background colour
// counts as clear, here and above, so that fading a colour in or out has two real end points.
std::optional<AnimationValue> viewModelValue(const Layer& l, const std::string& key) {
  if (key == "position") return l.position();
  if (key == "bounds") return l.bounds();
  if (key == "opacity") return l.opacity();
  if (key == "transform") return l.transform();
  if (key == "backgroundColor") return l.backgroundColor().value_or(Color::clearColor());
  return std::nullopt;
}

bool sameValue(const AnimationValue& a, const AnimationValue& b) { return a == b; }

// The curve sits in bits 16 to 19 of the options: 2 << 16 gives EaseOut, while 0 and any value
// above 3 give EaseInEaseOut.
TimingFunction curveOf(unsigned options) {
  switch ((options >> 16) & 0xf) {
    case 1: return TimingFunction::EaseIn;
    case 2: return TimingFunction::EaseOut;
    case 3: return TimingFunction::Linear;
    default: return TimingFunction::EaseInEaseOut;
  }
}

// Makes one animation for each noted property whose set value differs from the noted one, and ties
// them to a transaction that calls the completion after the last has stopped. For example, an
// alpha noted at 1 and now 0 is animated from 1 to 0; a view moved and moved back gets none.
void commit(Context ctx, std::function<void(bool)> completion) {
  auto txn = std::make_shared<Transaction>();
  txn->completion = std::move(completion);
  txn->name = ctx.name;
  txn->didStop = std::move(ctx.didStop);
  bool instant = testing::animationsInstant();
  double duration = instant ? 0 : std::max(0.0, ctx.duration);
  double delay = instant ? 0 : std::max(0.0, ctx.delay);
  // Read once, so that all animations of the block start at the same moment.
  double begin = mediaTime() + delay;
  std::vector<std::pair<std::shared_ptr<Layer>, std::shared_ptr<BasicAnimation>>> made;
  if (duration > 0) {
    for (auto& c : ctx.changes) {
      auto layer = c.layer.lock();
      if (!layer) continue;
      auto to = viewModelValue(*layer, c.key);
      if (!to || sameValue(c.from, *to)) continue;
      auto anim = BasicAnimation::animationWithKeyPath(c.key);
      anim->fromValue = c.from;
      anim->toValue = *to;
      anim->duration = duration;
      anim->beginTime = begin;
      anim->timingFunction = ctx.timing;
      // The layer already holds its final value, so during a delay it would show the end state;
      // filling backwards shows fromValue until the start.
      anim->fillMode = FillMode::Backwards;
      anim->repeatCount = ctx.repeatCount;
      anim->autoreverses = ctx.autoreverses;
      made.emplace_back(layer, anim);
    }
  }
  // Set before the first animation is added, so a stop reported while the others are still being
  // added counts down from the full number.
  txn->remaining = static_cast<int>(made.size());
  for (auto& [layer, anim] : made) {
    // Each callback shares the transaction and so keeps it alive after commit returns.
    anim->didStop = [txn](Animation&, bool finished) { txn->animationStopped(finished); };
    layer->addAnimationForKey(anim, anim->keyPath);
  }
  if (made.empty()) {
    // Nothing moves: the completion still waits out the delay and duration.
    double wait = delay + duration;
    // An infinite repeat has no end to wait for, so the completion is not called.
    if (ctx.repeatCount > 0 && std::isinf(ctx.repeatCount)) return;
    Timer::scheduledTimerWithTimeInterval(wait, false, [txn] { txn->complete(); });
  }
}

// ---- layout pass ----

// The views waiting for the layout pass, each listed once (its own flag
// says so) until the pass takes the list.
std::vector<std::weak_ptr<Responder>>& pending() {
  static std::vector<std::weak_ptr<Responder>> p;
  return p;
}
// True from the moment a pass is queued until it starts, so many requests in one turn cost one
// pass.
bool gPassScheduled = false;

}  // namespace

// ---- construction ----

std::shared_ptr<View> View::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<View>();
  // Set only after make_shared: the view is then owned, so a layout request caused by the new size
  // can put it on the list, which a constructor could not do.
  v->setFrame(frame);
  return v;
}

// The layer points back with a plain pointer, which the destructor clears because a layer can
// outlive its view, for instance while an animation being committed holds it.
View::View() : layer_(std::make_shared<Layer>()) { layer_->view_ = this; }

View::~View() { layer_->view_ = nullptr; }

// ---- geometry ----

Rect View::frame() const { return layer_->frame(); }

void View::setFrame(const Rect& f) {
  UI_MAIN_ONLY("View::setFrame");
  if (!finiteRect(f)) {
    detail::log("ignored a non-finite frame " + describe(f));
    return;
  }
  // Both notes come before the change, since they record the starting values; a frame covers
  // position and size, so both keys are needed.
  willChangeAnimatable("position");
  willChangeAnimatable("bounds");
  Size old = layer_->bounds().size;
  layer_->setFrame(f);
  // Only a new size resizes the subviews and asks for layout; a plain move does neither.
  if (!(layer_->bounds().size == old)) boundsSizeChanged(old);
}

void View::setBounds(const Rect& b) {
  UI_MAIN_ONLY("View::setBounds");
  if (!finiteRect(b)) {
    detail::log("ignored non-finite bounds " + describe(b));
    return;
  }
  willChangeAnimatable("bounds");
  Size old = layer_->bounds().size;
  layer_->setBounds(b);
  // A shift of the bounds origin alone, as in scrolling, does not count as a size change.
  if (!(b.size == old)) boundsSizeChanged(old);
}

void View::setCenter(Point c) {
  UI_MAIN_ONLY("View::setCenter");
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
    detail::log("ignored a non-finite centre " + describe(c));
    return;
  }
  willChangeAnimatable("position");
  layer_->setPosition(c);
}

void View::setTransform(const AffineTransform& t) {
  UI_MAIN_ONLY("View::setTransform");
  willChangeAnimatable("transform");
  layer_->setAffineTransform(t);
}

void View::setAlpha(double a) {
  UI_MAIN_ONLY("View::setAlpha");
  willChangeAnimatable("opacity");
  layer_->setOpacity(std::clamp(a, 0.0, 1.0));
}

void View::setHidden(bool hidden) {
  UI_MAIN_ONLY("View::setHidden");
  // Not noted for animation, so a view hidden inside an animation block disappears at once.
  layer_->setHidden(hidden);
}

void View::setBackgroundColor(std::optional<Color> c) {
  UI_MAIN_ONLY("View::setBackgroundColor");
  willChangeAnimatable("backgroundColor");
  layer_->setBackgroundColor(std::move(c));
}

void View::setContentMode(ContentMode m) {
  contentMode_ = m;
  layer_->setContentsGravity(m);
}

// Subviews are resized by their masks right away, before this view's own layout, so layoutSubviews
// sees them already adjusted and has the last word on their frames.
void View::boundsSizeChanged(Size oldSize) {
  Size newSize = layer_->bounds().size;
  if (autoresizesSubviews_)
    for (auto& sv : subviews()) sv->applyAutoresizing(oldSize, newSize);
  setNeedsLayout();
}

namespace {
// One axis: the delta is shared among the flexible segments in proportion to
// their lengths (equally when they are all zero); none flexible: the far margin takes it.
void resizeAxis(double& origin, double& length, double oldSuper, double delta, bool flexLead, bool flexSize,
                bool flexTrail) {
  // With the superview growing from 100 to 140, a view at 20 with length 60 and a flexible lead
  // and size has total 80: the lead gets 40 * 20 / 80 = 10 and the length 30. It ends at 30 with
  // length 90, and the trailing margin is still 20.
  if (delta == 0 || !(flexLead || flexSize || flexTrail)) return;
  double lead = origin, trail = oldSuper - origin - length;
  double total = (flexLead ? lead : 0) + (flexSize ? length : 0) + (flexTrail ? trail : 0);
  int count = int(flexLead) + int(flexSize) + int(flexTrail);
  auto share = [&](bool flex, double segment) {
    if (!flex) return 0.0;
    return total != 0 ? delta * segment / total : delta / count;
  };
  // The trailing share needs no variable: it is what remains once origin and length are set.
  double dLead = share(flexLead, lead), dSize = share(flexSize, length);
  origin += dLead;
  length += dSize;
}
}  // namespace

void View::applyAutoresizing(Size oldSuper, Size newSuper) {
  unsigned m = autoresizingMask_;
  if (m == kAutoresizingNone) return;
  Rect f = frame();
  double x = f.x(), w = f.width(), y = f.y(), h = f.height();
  resizeAxis(x, w, oldSuper.width, newSuper.width - oldSuper.width, m & kAutoresizingFlexibleLeftMargin,
             m & kAutoresizingFlexibleWidth, m & kAutoresizingFlexibleRightMargin);
  resizeAxis(y, h, oldSuper.height, newSuper.height - oldSuper.height, m & kAutoresizingFlexibleTopMargin,
             m & kAutoresizingFlexibleHeight, m & kAutoresizingFlexibleBottomMargin);
  Rect nf{x, y, w, h};
  // Going through setFrame carries the resize on to this view's own subviews and lets it animate
  // with the rest of the block.
  if (!(nf == f)) setFrame(nf);
}

// ---- hierarchy ----

namespace {
// A view whose last owner let go is still linked to its layer while its
// members go (a window's screens are released in its destructor): such a
// view counts as gone, so teardown never shares an object already dying.
std::shared_ptr<View> viewStillOwned(View* view) {
  return view ? std::static_pointer_cast<View>(view->weak_from_this().lock()) : nullptr;
}
}  // namespace

// Null for a view without a parent, for a layer placed under a plain layer, and for a parent that
// is being destroyed.
std::shared_ptr<View> View::superview() const {
  auto sup = layer_->superlayer();
  return sup ? viewStillOwned(sup->view_) : nullptr;
}

// A fresh list of owning pointers, so a loop over it stays valid when callbacks add or remove
// views. Layers without a view are left out, which is why a position here may differ from the
// layer's index.
std::vector<std::shared_ptr<View>> View::subviews() const {
  std::vector<std::shared_ptr<View>> out;
  out.reserve(layer_->sublayers().size());
  for (const auto& l : layer_->sublayers())
    if (auto v = viewStillOwned(l->view_)) out.push_back(std::move(v));
  return out;
}

std::shared_ptr<Window> View::window() const {
  // Climbed by the layers: no view is shared on the way.
  const View* top = this;
  for (auto sup = layer_->superlayer(); sup && sup->view_; sup = sup->superlayer()) top = sup->view_;
  // The topmost view is returned only if it is a window; a window therefore returns itself, and a
  // tree not yet placed in one returns null.
  if (!top->isWindow()) return nullptr;
#ifdef PLATFORM_UI_HAS_WINDOW
  return std::static_pointer_cast<Window>(viewStillOwned(const_cast<View*>(top)));
#else
  return nullptr;
#endif
}

bool View::isDescendantOfView(const View* view) const {
  if (this == view) return true;
  for (auto sup = layer_->superlayer(); sup && sup->view_; sup = sup->superlayer())
    if (sup->view_ == view) return true;
  return false;
}

// Runs over the whole subtree twice for one move: with did false while the old links still stand,
// and with did true after the layers have changed.
void View::notifyWindowChange(const std::shared_ptr<Window>& newWindow, bool did) {
  if (did) didMoveToWindow();
  else willMoveToWindow(newWindow);
  // A view leaving its window stops editing, and once out of it stays so: a
  // keyboard observer may have made it first responder again while it was
  // still on its way out, and the keyboard would stay up over the screens
  // that follow.
  if (!newWindow && isFirstResponder()) View::resignFirstResponder();
  for (auto& sv : subviews()) sv->notifyWindowChange(newWindow, did);
}

namespace {
// An index beyond any real number of subviews, which moveSubviewToIndex takes as the front.
constexpr int kFront = 1 << 30;
}  // namespace

// `index` counts among the other subviews (the view itself left out).
void View::moveSubviewToIndex(const std::shared_ptr<View>& view, int index) {
  UI_MAIN_ONLY("View::addSubview");
  if (!view || view.get() == this) return;
  // Adding an ancestor, directly or from further up, would close a loop in the tree, and the walks
  // up and down it would not end.
  if (isDescendantOfView(view.get())) {
    detail::log("refused to add a view inside its own subtree");
    return;
  }
  auto self = sharedView();
  // An owner of its own, so the view lives through the move even if a callback lets go of the
  // others.
  auto keep = view;
  auto oldSuper = view->superview();
  // Turns a subview index into a layer index, since plain layers can lie between. With layers
  // [plain, A, B], index 1 means B and gives 2, and index 0 gives 1, above the plain layer. Must
  // run after the view has left its old place, or it would be counted itself.
  auto layerIndexFor = [&](int i) -> size_t {
    // Past every layer is past every subview: the front needs no list.
    if (i >= 0 && static_cast<size_t>(i) >= layer_->sublayers().size()) return layer_->sublayers().size();
    auto current = subviews();
    i = std::clamp(i, 0, static_cast<int>(current.size()));
    if (i >= static_cast<int>(current.size())) return layer_->sublayers().size();
    return static_cast<size_t>(current[static_cast<size_t>(i)]->layer_->indexInSuperlayer());
  };
  // Within the same parent only the order changes: no callbacks and no new layout.
  if (oldSuper.get() == this) {
    view->layer_->removeFromSuperlayer();
    layer_->insertSublayerAtIndex(view->layer_, layerIndexFor(index));
    return;
  }
  auto newWindow = window();
  // Compared before anything is moved; afterwards view->window() would already give the new one.
  bool windowChanges = view->window() != newWindow;
  view->willMoveToSuperview(self);
  if (windowChanges) view->notifyWindowChange(newWindow, false);
  // The old parent is told while the view is still its subview, and lays out again once it has
  // gone.
  if (oldSuper) {
    oldSuper->willRemoveSubview(view);
    view->layer_->removeFromSuperlayer();
    oldSuper->setNeedsLayout();
  }
  layer_->insertSublayerAtIndex(view->layer_, layerIndexFor(index));
  view->didMoveToSuperview();
  if (windowChanges) view->notifyWindowChange(newWindow, true);
  didAddSubview(view);
  view->setNeedsLayout();
  setNeedsLayout();
}

namespace {
// The sibling's index among the subviews other than `moving`.
int indexWithout(const std::vector<std::shared_ptr<View>>& subs, const std::shared_ptr<View>& sibling,
                 const std::shared_ptr<View>& moving) {
  // For subviews [A, B, C], moving A and sibling C, the result is 1, so placing A above C uses
  // index 2 and gives [B, C, A]. A sibling that is not here gives -1, and the callers then use the
  // front.
  int i = 0;
  for (const auto& s : subs) {
    if (s == moving) continue;
    if (s == sibling) return i;
    ++i;
  }
  return -1;
}
}  // namespace

void View::addSubview(const std::shared_ptr<View>& view) { moveSubviewToIndex(view, kFront); }

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, int index) { moveSubviewToIndex(view, index); }

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  if (view == sibling) return;
  int i = indexWithout(subviews(), sibling, view);
  moveSubviewToIndex(view, i < 0 ? kFront : i);
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  if (view == sibling) return;
  int i = indexWithout(subviews(), sibling, view);
  moveSubviewToIndex(view, i < 0 ? kFront : i + 1);
}

void View::removeFromSuperview() {
  UI_MAIN_ONLY("View::removeFromSuperview");
  auto sup = superview();
  // The layer may still hang under one that has no living view, so it is taken out even though
  // there is no one to notify.
  if (!sup) {
    layer_->removeFromSuperlayer();
    return;
  }
  // Holds the view until the end, as its parent may have been the last to keep it. The window is
  // also read now, because it cannot be found after the removal.
  auto self = sharedView();
  bool inWindow = window() != nullptr;
  willMoveToSuperview(nullptr);
  if (inWindow) notifyWindowChange(nullptr, false);
  sup->willRemoveSubview(self);
  layer_->removeFromSuperlayer();
  didMoveToSuperview();
  if (inWindow) notifyWindowChange(nullptr, true);
  sup->setNeedsLayout();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  // Without this check moveSubviewToIndex would adopt a view from another parent instead of
  // reordering one of its own.
  if (!view || view->superview().get() != this) return;
  moveSubviewToIndex(view, kFront);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  if (!view || view->superview().get() != this) return;
  moveSubviewToIndex(view, 0);
}

void View::exchangeSubviewAtIndexWithSubviewAtIndex(int a, int b) {
  UI_MAIN_ONLY("View::exchangeSubviewAtIndexWithSubviewAtIndex");
  auto subs = subviews();
  int n = static_cast<int>(subs.size());
  if (a < 0 || b < 0 || a >= n || b >= n || a == b) return;
  // The indices count subviews, so they are translated to layer positions before the swap. The
  // views keep their parent and get no callbacks.
  auto la = subs[static_cast<size_t>(a)]->layer_, lb = subs[static_cast<size_t>(b)]->layer_;
  size_t ia = static_cast<size_t>(la->indexInSuperlayer()), ib = static_cast<size_t>(lb->indexInSuperlayer());
  auto& v = layer_->sublayers_;
  std::swap(v[ia], v[ib]);
}

// Searches depth first with the view itself included, so the first match in back-to-front order
// wins when a tag is used twice.
std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag) return sharedView();
  for (auto& sv : subviews())
    if (auto found = sv->viewWithTag(tag)) return found;
  return nullptr;
}

// ---- layout ----

void View::setNeedsLayout() {
  // The flag is set even if the view cannot be listed yet, and a later walk over the tree finds
  // it.
  layer_->needsLayout_ = true;
  if (!listedForLayout_) {
    auto weak = weak_from_this();
    if (weak.expired()) return;  // not owned yet: layoutIfNeeded still sees the flag
    auto& waiting = pending();
    // Views gone before the pass leave their entries behind, and an entry
    // keeps its view's memory: drop them once the queue has doubled.
    static size_t compactAt = 1024;
    if (waiting.size() >= compactAt) {
      std::erase_if(waiting, [](const std::weak_ptr<Responder>& w) { return w.expired(); });
      // With 1500 entries left after the cleanup the next comes at 3000, so the cost of cleaning
      // stays small for each request.
      compactAt = std::max<size_t>(1024, waiting.size() * 2);
    }
    listedForLayout_ = true;
    waiting.push_back(std::move(weak));
  }
  if (!gPassScheduled && isMainThread()) {
    gPassScheduled = true;
    dispatch::mainQueue().async([] { View::runLayoutPass(); });
  }
}

void View::layoutIfNeeded() {
  UI_MAIN_ONLY("View::layoutIfNeeded");
  // Begins at the highest ancestor that is waiting for layout, since its layout may change this
  // view's size; with none waiting it begins here.
  View* start = this;
  for (auto sup = layer_->superlayer(); sup && sup->view_; sup = sup->superlayer())
    if (sup->view_->layer_->needsLayout_) start = sup->view_;
  auto keep = start->sharedView();
  std::function<void(View&)> walk = [&](View& v) {
    if (v.layer_->needsLayout_) {
      // Cleared before the call, so that a request made during layoutSubviews is kept and not
      // wiped out.
      v.layer_->needsLayout_ = false;
      v.layoutSubviews();
    }
    for (const auto& l : v.layer_->sublayers()) {
      if (!l->view_ && l->needsLayout_) {
        l->needsLayout_ = false;
        l->layoutSublayers();
      }
    }
    // The list is read after the parent's layout, so subviews it has just added or resized are
    // laid out in the same walk. Unflagged views are walked too, because a flag may lie below
    // them.
    for (auto& sv : v.subviews()) walk(*sv);
  };
  walk(*start);
}

void View::runLayoutPass() {
  // Reset first, so that requests made during the pass queue another one.
  gPassScheduled = false;
  auto list = std::move(pending());
  // A moved-from vector has no promised content, so it is emptied explicitly.
  pending().clear();
  std::vector<std::shared_ptr<View>> roots;
  for (auto& w : list) {
    auto v = std::static_pointer_cast<View>(w.lock());
    if (!v) continue;
    // Asked again while the pass runs, it is listed for the next one.
    v->listedForLayout_ = false;
    while (auto s = v->superview()) v = s;
    // Each waiting view is traced to its topmost ancestor, so a hundred requests in one window end
    // in a single walk.
    if (std::find(roots.begin(), roots.end(), v) == roots.end()) roots.push_back(v);
  }
  for (auto& r : roots) r->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
  Size s = sizeThatFits(bounds().size);
  Rect f = frame();
  // Keeps the frame's origin, so the view grows or shrinks to the right and downwards.
  setFrame({f.origin, s});
}

// ---- coordinates ----

Point View::convertPointToView(Point p, const View* view) const {
  return layer_->convertPointToLayer(p, view ? view->layer_.get() : nullptr);
}

Point View::convertPointFromView(Point p, const View* view) const {
  return layer_->convertPointFromLayer(p, view ? view->layer_.get() : nullptr);
}

Rect View::convertRectToView(const Rect& r, const View* view) const {
  // All four corners are converted and boxed, because a turned view maps a rectangle to a slanted
  // one: 10 by 20 turned by 90 degrees comes out as 20 by 10.
  Point a = convertPointToView({r.minX(), r.minY()}, view), b = convertPointToView({r.maxX(), r.maxY()}, view);
  Point c = convertPointToView({r.maxX(), r.minY()}, view), d = convertPointToView({r.minX(), r.maxY()}, view);
  double x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
  double y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect View::convertRectFromView(const Rect& r, const View* view) const {
  Point a = convertPointFromView({r.minX(), r.minY()}, view), b = convertPointFromView({r.maxX(), r.maxY()}, view);
  Point c = convertPointFromView({r.maxX(), r.minY()}, view), d = convertPointFromView({r.minX(), r.maxY()}, view);
  double x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
  double y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
  return {x0, y0, x1 - x0, y1 - y0};
}

// ---- hit testing and responders ----

std::shared_ptr<View> View::hitTestWithEvent(Point p, const Event* event) {
  // A view that is hidden, takes no touches or is almost transparent also keeps them from its
  // whole subtree. So does a point outside its bounds: a subview sticking out is not reached
  // there.
  if (isHidden() || !userInteraction_ || alpha() < 0.01) return nullptr;
  if (!pointInsideWithEvent(p, event)) return nullptr;
  auto subs = subviews();
  // From the front to the back, so the view drawn on top gets the touch.
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    Point q = (*it)->convertPointFromView(p, this);
    if (auto hit = (*it)->hitTestWithEvent(q, event)) return hit;
  }
  return sharedView();
}

bool View::pointInsideWithEvent(Point p, const Event*) const { return bounds().containsPoint(p); }

// A view that has a controller passes events to it; the others pass them to their superview.
std::shared_ptr<Responder> View::nextResponder() const {
  if (auto c = controller_.lock()) return c;
  return superview();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  detail::checkMainThread("View::addGestureRecognizer");
  if (!g) return;
  // A recognizer belongs to one view at a time, so it is taken off its old view first; adding it
  // again to the same view changes nothing.
  if (auto old = g->view()) {
    if (old.get() == this) return;
    old->removeGestureRecognizer(g);
  }
  recognizers_.push_back(g);
  g->attachToView(selfAs<View>());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  detail::checkMainThread("View::removeGestureRecognizer");
  auto it = std::find(recognizers_.begin(), recognizers_.end(), g);
  if (it == recognizers_.end()) return;
  recognizers_.erase(it);
  g->attachToView({});
  // One taken off mid-gesture stops.
  if (g->state() == GestureRecognizerState::Began || g->state() == GestureRecognizerState::Changed)
    g->setState(GestureRecognizerState::Cancelled);
}

bool View::endEditing(bool force) {
  bool ok = true;
  // Forced, it calls the base version by name and so passes over an override that might refuse.
  if (isFirstResponder()) ok = force ? View::resignFirstResponder() : resignFirstResponder();
  // The call stands before ok, so the remaining subviews are still visited after one has refused.
  for (auto& sv : subviews()) ok = sv->endEditing(force) && ok;
  return ok;
}

bool View::isFirstResponder() const { return Application::sharedApplication().firstResponder().get() == this; }

bool View::becomeFirstResponder() {
  detail::checkMainThread("View::becomeFirstResponder");
  auto& app = Application::sharedApplication();
  auto current = app.firstResponder();
  if (current.get() == this) return true;
  // Checked before the current responder is asked to resign, so a view that cannot take over
  // leaves the focus where it was.
  if (!canBecomeFirstResponder() || !window()) return false;
  // Lives to the end of the method, so it spans the old responder's resignation as well as the
  // start of the new one.
  Keyboard::Hold hold;
  if (current && (!current->canResignFirstResponder() || !current->resignFirstResponder())) return false;
  // Set before the callback, so isFirstResponder is already true inside didBecomeFirstResponder.
  app.setFirstResponder(sharedView());
  MenuController::sharedMenuController().firstResponderDidChange();
  didBecomeFirstResponder();
  return true;
}

bool View::resignFirstResponder() {
  detail::checkMainThread("View::resignFirstResponder");
  // Nothing to give up counts as success.
  if (!isFirstResponder()) return true;
  Keyboard::Hold hold;
  Application::sharedApplication().setFirstResponder(nullptr);
  MenuController::sharedMenuController().firstResponderDidChange();
  didResignFirstResponder();
  return true;
}

// ---- animation ----

void View::willChangeAnimatable(const char* key) {
  auto& s = stack();
  if (s.empty() || !gAnimationsEnabled) return;
  Context& ctx = s.back();
  ChangeKey noted{layer_.get(), key};
  // Only the first change of a property in a block is noted: alpha set to 0.5 and then to 0 still
  // animates from the value before both. The lock comparison rules out a dead layer whose address
  // is in use again.
  if (auto it = ctx.noted.find(noted); it != ctx.noted.end() && ctx.changes[it->second].layer.lock() == layer_) return;
  if (auto from = presentationValue(*layer_, key)) {
    ctx.noted[std::move(noted)] = ctx.changes.size();
    ctx.changes.push_back({layer_, key, *from});
  }
}

void View::animateWithDurationAnimations(double duration, const std::function<void()>& animations) {
  animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, animations, nullptr);
}

void View::animateWithDurationAnimationsCompletion(double duration, const std::function<void()>& animations,
                                                   std::function<void(bool)> completion) {
  animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, animations, std::move(completion));
}

void View::animateWithDurationDelayOptionsAnimationsCompletion(double duration, double delay, unsigned options,
                                                               const std::function<void()>& animations,
                                                               std::function<void(bool)> completion) {
  UI_MAIN_ONLY("View::animateWithDuration");
  Context ctx;
  ctx.duration = duration;
  ctx.delay = delay;
  ctx.options = options;
  ctx.timing = curveOf(options);
  if (options & kAnimationOptionRepeat) ctx.repeatCount = kHugeRepeat;
  ctx.autoreverses = options & kAnimationOptionAutoreverse;
  // Open while the closure runs, so the setters in it find this context. It is taken off again
  // before the commit, so that nothing done there is noted in it.
  stack().push_back(std::move(ctx));
  if (animations) animations();
  Context done = std::move(stack().back());
  stack().pop_back();
  // With animations off, the zero duration makes no animations, and the completion still comes,
  // without the wait.
  if (!gAnimationsEnabled) done.duration = 0, done.delay = 0;
  commit(std::move(done), std::move(completion));
}

void View::transitionFromViewToViewDurationOptionsCompletion(const std::shared_ptr<View>& from,
                                                             const std::shared_ptr<View>& to, double duration,
                                                             unsigned options, std::function<void(bool)> completion) {
  UI_MAIN_ONLY("View::transitionFromViewToView");
  constexpr unsigned kShowHideTransitionViews = 1 << 8;
  if (from && to) {
    if (options & kShowHideTransitionViews) {
      from->setHidden(true);
      to->setHidden(false);
    } else if (auto sup = from->superview()) {
      // Inserted first, while `from` still marks the place; after its removal there would be no
      // sibling to stand above.
      sup->insertSubviewAboveSubview(to, from);
      from->removeFromSuperview();
    }
  }
  // Holds no changes, so the commit only times the completion by the duration.
  Context ctx;
  ctx.duration = duration;
  commit(std::move(ctx), std::move(completion));
}

void View::transitionWithViewDurationOptionsAnimationsCompletion(const std::shared_ptr<View>& view, double duration,
                                                                 unsigned, const std::function<void()>& animations,
                                                                 std::function<void(bool)> completion) {
  UI_MAIN_ONLY("View::transitionWithView");
  // The changes are made without animations of their own, since the fade added to the layer below
  // covers them as a whole.
  if (animations) performWithoutAnimation(animations);
  if (view) {
    auto fade = Transition::animation();
    fade->duration = testing::animationsInstant() ? 0 : duration;
    view->layer()->addAnimationForKey(fade, "transition");
  }
  Context ctx;
  ctx.duration = duration;
  commit(std::move(ctx), std::move(completion));
}

void View::beginAnimationsContext(const std::string& animationID, std::shared_ptr<void>) {
  UI_MAIN_ONLY("View::beginAnimations");
  Context ctx;
  ctx.name = animationID;
  // Stays open until commitAnimations, and the setAnimation methods act on the innermost open
  // context; with none open they do nothing.
  stack().push_back(std::move(ctx));
}

void View::setAnimationDuration(double d) {
  if (!stack().empty()) stack().back().duration = d;
}
void View::setAnimationDelay(double d) {
  if (!stack().empty()) stack().back().delay = d;
}
void View::setAnimationCurve(AnimationCurve c) {
  // Shifted to where curveOf reads the curve, so both ways of animating share one table.
  if (!stack().empty()) stack().back().timing = curveOf(static_cast<unsigned>(c) << 16);
}
void View::setAnimationRepeatCount(double count) {
  if (!stack().empty()) stack().back().repeatCount = count;
}
void View::setAnimationRepeatAutoreverses(bool a) {
  if (!stack().empty()) stack().back().autoreverses = a;
}
void View::setAnimationBeginsFromCurrentState(bool) {}
void View::setAnimationDidStopCallback(std::function<void(const std::string&, bool)> fn) {
  if (!stack().empty()) stack().back().didStop = std::move(fn);
}

void View::commitAnimations() {
  UI_MAIN_ONLY("View::commitAnimations");
  if (stack().empty()) {
    detail::log("commitAnimations without beginAnimations");
    return;
  }
  Context done = std::move(stack().back());
  stack().pop_back();
  if (!gAnimationsEnabled) done.duration = 0, done.delay = 0;
  commit(std::move(done), nullptr);
}

void View::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }
bool View::areAnimationsEnabled() { return gAnimationsEnabled; }

void View::performWithoutAnimation(const std::function<void()>& fn) {
  // The earlier state is put back rather than true, so nested calls and a switch already turned
  // off stay in force.
  bool was = gAnimationsEnabled;
  gAnimationsEnabled = false;
  if (fn) fn();
  gAnimationsEnabled = was;
}

}  // namespace platform::ui
