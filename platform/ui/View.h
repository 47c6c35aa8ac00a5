#pragma once
// Views: rectangles in a hierarchy, backed by layers, laid out by code and
// drawn with cairo. Mutators run on the main thread only.
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class GestureRecognizer;
class GraphicsContext;
class Window;
class Image;

// The phone's autoresizing bits.
enum AutoresizingMask : unsigned {
  kAutoresizingNone = 0,
  kAutoresizingFlexibleLeftMargin = 1 << 0,
  kAutoresizingFlexibleWidth = 1 << 1,
  kAutoresizingFlexibleRightMargin = 1 << 2,
  kAutoresizingFlexibleTopMargin = 1 << 3,
  kAutoresizingFlexibleHeight = 1 << 4,
  kAutoresizingFlexibleBottomMargin = 1 << 5,
};

// The phone's animation option bits.
enum AnimationOptions : unsigned {
  kAnimationOptionLayoutSubviews = 1 << 0,
  kAnimationOptionAllowUserInteraction = 1 << 1,
  kAnimationOptionBeginFromCurrentState = 1 << 2,
  kAnimationOptionRepeat = 1 << 3,
  kAnimationOptionAutoreverse = 1 << 4,
  kAnimationOptionCurveEaseInOut = 0 << 16,
  kAnimationOptionCurveEaseIn = 1 << 16,
  kAnimationOptionCurveEaseOut = 2 << 16,
  kAnimationOptionCurveLinear = 3 << 16,
  kAnimationOptionTransitionFlipFromLeft = 1 << 20,
  kAnimationOptionTransitionFlipFromRight = 2 << 20,
  kAnimationOptionTransitionCrossDissolve = 5 << 20,
};

enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

class View : public Responder {
 public:
  static std::shared_ptr<View> init() { return initWithFrame({}); }
  static std::shared_ptr<View> initWithFrame(const Rect& frame);
  // Build subclasses through their factories; the object must be owned by a
  // shared_ptr before it enters a hierarchy.
  View();
  ~View() override;

  template <class T>
  std::shared_ptr<T> selfAs() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  template <class T>
  std::shared_ptr<const T> selfAs() const {
    return std::static_pointer_cast<const T>(shared_from_this());
  }
  std::shared_ptr<View> sharedView() { return selfAs<View>(); }

  // ---- geometry ----
  Rect frame() const;
  virtual void setFrame(const Rect& frame);
  Rect bounds() const { return layer_->bounds(); }
  virtual void setBounds(const Rect& bounds);
  Point center() const { return layer_->position(); }
  void setCenter(Point c);
  AffineTransform transform() const { return layer_->affineTransform(); }
  void setTransform(const AffineTransform& t);

  // ---- appearance ----
  double alpha() const { return layer_->opacity(); }
  void setAlpha(double a);
  bool isHidden() const { return layer_->isHidden(); }
  virtual void setHidden(bool hidden);
  const std::optional<Color>& backgroundColor() const { return layer_->backgroundColor(); }
  virtual void setBackgroundColor(std::optional<Color> c);
  bool clipsToBounds() const { return layer_->masksToBounds(); }
  void setClipsToBounds(bool c) { layer_->setMasksToBounds(c); }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool o) { opaque_ = o; }
  ContentMode contentMode() const { return contentMode_; }
  virtual void setContentMode(ContentMode m);
  const std::optional<Color>& tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> c) { tint_ = std::move(c); }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  bool isUserInteractionEnabled() const { return userInteraction_; }
  void setUserInteractionEnabled(bool e) { userInteraction_ = e; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
  bool isMultipleTouchEnabled() const { return multipleTouch_; }
  void setMultipleTouchEnabled(bool e) { multipleTouch_ = e; }
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned m) { autoresizingMask_ = m; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }
  const std::shared_ptr<Layer>& layer() const { return layer_; }

  // ---- hierarchy ----
  std::shared_ptr<View> superview() const;
  // Back to front.
  std::vector<std::shared_ptr<View>> subviews() const;
  // The window at the root, or nullptr.
  std::shared_ptr<Window> window() const;
  virtual bool isWindow() const { return false; }
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubviewAtIndex(const std::shared_ptr<View>& view, int index);
  void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  void exchangeSubviewAtIndexWithSubviewAtIndex(int a, int b);
  bool isDescendantOfView(const View* view) const;
  // Depth first, the view itself included.
  std::shared_ptr<View> viewWithTag(int tag);

  virtual void willMoveToSuperview(const std::shared_ptr<View>& /*newSuperview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(const std::shared_ptr<Window>& /*newWindow*/) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(const std::shared_ptr<View>& /*subview*/) {}
  virtual void willRemoveSubview(const std::shared_ptr<View>& /*subview*/) {}

  // ---- layout and drawing ----
  void setNeedsLayout();
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  void setNeedsDisplay() { layer_->setNeedsDisplay(); }
  void setNeedsDisplayInRect(const Rect&) { layer_->setNeedsDisplay(); }
  // Draws the view's own content in its bounds coordinates.
  virtual void drawRect(GraphicsContext& /*g*/, const Rect& /*rect*/) {}

  // ---- coordinates (nullptr = the window) ----
  Point convertPointToView(Point p, const View* view) const;
  Point convertPointFromView(Point p, const View* view) const;
  Rect convertRectToView(const Rect& r, const View* view) const;
  Rect convertRectFromView(const Rect& r, const View* view) const;

  // ---- hit testing ----
  // Front to back; hidden views, alpha below 0.01 and views without user
  // interaction are skipped.
  virtual std::shared_ptr<View> hitTestWithEvent(Point p, const Event* event);
  virtual bool pointInsideWithEvent(Point p, const Event* event) const;

  // ---- gestures ----
  // A recogniser belongs to one view; adding it here takes it from another.
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  virtual std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const { return recognizers_; }
  // Asked before a recogniser of this view, or one over a touch on this
  // view, leaves the possible state.
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }

  // ---- responders ----
  std::shared_ptr<Responder> nextResponder() const override;
  // The controller whose root view this is (set by the controller).
  void setViewController(std::weak_ptr<Responder> controller) { controller_ = std::move(controller); }
  std::shared_ptr<Responder> viewController() const { return controller_.lock(); }
  // Resigns a first responder inside this view; true when none is left.
  // `force` resigns without asking (delegates cannot refuse).
  virtual bool endEditing(bool force);
  // One first responder in the application: becoming it asks the current
  // one to resign first; only views in a window become it.
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const override;

  // ---- animation ----
  // Model values change at once; the presentation moves along the curve.
  static void animateWithDurationAnimations(double duration, const std::function<void()>& animations);
  static void animateWithDurationAnimationsCompletion(double duration, const std::function<void()>& animations,
                                                      std::function<void(bool)> completion);
  static void animateWithDurationDelayOptionsAnimationsCompletion(double duration, double delay, unsigned options,
                                                                  const std::function<void()>& animations,
                                                                  std::function<void(bool)> completion);
  // Swaps at once (the flip and the dissolve are drawn as a fade).
  static void transitionFromViewToViewDurationOptionsCompletion(const std::shared_ptr<View>& from,
                                                                const std::shared_ptr<View>& to, double duration,
                                                                unsigned options,
                                                                std::function<void(bool)> completion);
  static void transitionWithViewDurationOptionsAnimationsCompletion(const std::shared_ptr<View>& view,
                                                                    double duration, unsigned options,
                                                                    const std::function<void()>& animations,
                                                                    std::function<void(bool)> completion);
  // Named begin/commit animations.
  static void beginAnimationsContext(const std::string& animationID, std::shared_ptr<void> context = nullptr);
  static void setAnimationDuration(double duration);
  static void setAnimationDelay(double delay);
  static void setAnimationCurve(AnimationCurve curve);
  static void setAnimationRepeatCount(double count);
  static void setAnimationRepeatAutoreverses(bool autoreverses);
  static void setAnimationBeginsFromCurrentState(bool fromCurrent);
  // Called with the animation's name and whether it finished.
  static void setAnimationDidStopCallback(std::function<void(const std::string&, bool)> fn);
  static void commitAnimations();
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();
  static void performWithoutAnimation(const std::function<void()>& fn);

  // Runs every pending layout now, top-down (the layout pass).
  static void runLayoutPass();

 protected:
  // Editing views begin and end their editing here.
  virtual void didBecomeFirstResponder() {}
  virtual void didResignFirstResponder() {}
  // Records the current presentation value of a key before a change inside an
  // animation block.
  void willChangeAnimatable(const char* key);

 private:
  void applyAutoresizing(Size oldSize, Size newSize);
  void boundsSizeChanged(Size oldSize);
  void moveSubviewToIndex(const std::shared_ptr<View>& view, int index);
  void notifyWindowChange(const std::shared_ptr<Window>& newWindow, bool did);

  std::shared_ptr<Layer> layer_;
  std::weak_ptr<Responder> controller_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::optional<Color> tint_;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  int tag_ = 0;
  unsigned autoresizingMask_ = kAutoresizingNone;
  bool autoresizesSubviews_ = true;
  bool userInteraction_ = true;
  bool exclusiveTouch_ = false;
  bool multipleTouch_ = false;
  bool opaque_ = true;
  // On the layout pass's list, until the pass takes the list.
  bool listedForLayout_ = false;
};

}  // namespace platform::ui
