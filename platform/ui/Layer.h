#pragma once
// The layer tree that views draw with: geometry, background, corners,
// border, shadow, opacity, contents image, transform, sublayers, layout and
// animations. Views and plain sublayers interleave in one tree; a view's
// layer keeps its view alive while it sits in a tree.
#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class GraphicsContext;
class View;

// The phone's content modes (also the layer's contents gravity).
enum class ContentMode {
  ScaleToFill = 0, ScaleAspectFit = 1, ScaleAspectFill = 2, Redraw = 3, Center = 4, Top = 5, Bottom = 6,
  Left = 7, Right = 8, TopLeft = 9, TopRight = 10, BottomLeft = 11, BottomRight = 12,
};

// Where an image of `content` size goes in `bounds` for a mode.
Rect rectForContentMode(ContentMode mode, const Rect& bounds, Size content);

class Layer : public std::enable_shared_from_this<Layer> {
 public:
  static std::shared_ptr<Layer> layer();
  Layer();
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // Geometry (model values).
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& b);
  Point position() const { return position_; }
  void setPosition(Point p);
  Point anchorPoint() const { return anchor_; }
  void setAnchorPoint(Point p);
  const Transform3D& transform() const { return transform_; }
  void setTransform(const Transform3D& t);
  AffineTransform affineTransform() const { return transform_.affine(); }
  void setAffineTransform(const AffineTransform& t) { setTransform(Transform3D::makeAffineTransform(t)); }
  // Bounding box of the bounds transformed about the anchor, at the position.
  Rect frame() const;
  void setFrame(const Rect& f);
  double zPosition() const { return zPosition_; }
  void setZPosition(double z) { zPosition_ = z; }

  // Appearance.
  const std::optional<Color>& backgroundColor() const { return background_; }
  void setBackgroundColor(std::optional<Color> c) { background_ = std::move(c); }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { cornerRadius_ = r; }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool m) { masksToBounds_ = m; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w) { borderWidth_ = w; }
  const Color& borderColor() const { return borderColor_; }
  void setBorderColor(const Color& c) { borderColor_ = c; }
  const std::optional<Color>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> c) { shadowColor_ = std::move(c); }
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double o) { shadowOpacity_ = o; }
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size s) { shadowOffset_ = s; }
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double r) { shadowRadius_ = r; }
  double opacity() const { return opacity_; }
  void setOpacity(double o) { opacity_ = o; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool h) { hidden_ = h; }
  const std::shared_ptr<Image>& contents() const { return contents_; }
  void setContents(std::shared_ptr<Image> img) { contents_ = std::move(img); }
  ContentMode contentsGravity() const { return gravity_; }
  void setContentsGravity(ContentMode g) { gravity_ = g; }
  void setNeedsDisplay() { needsDisplay_ = true; }
  bool needsDisplay() const { return needsDisplay_; }
  std::string name;

  // Tree.
  std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  void addSublayer(const std::shared_ptr<Layer>& layer);
  void insertSublayerAtIndex(const std::shared_ptr<Layer>& layer, size_t index);
  void insertSublayerBelow(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Layer>& sibling);
  void insertSublayerAbove(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Layer>& sibling);
  void removeFromSuperlayer();
  // Index among the superlayer's sublayers, or -1.
  int indexInSuperlayer() const;

  // The view this layer backs (nullptr for a plain layer).
  View* view() const { return view_; }

  // Layout: the view's layoutSubviews, or layoutSublayers for plain layers.
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  void layoutIfNeeded();
  virtual void layoutSublayers() {}

  // Draws the layer and its sublayers in its own coordinates (bounds origin
  // at the top-left), with presentation values at the clock's time.
  void renderInContext(GraphicsContext& g);
  // Custom drawing of plain layers.
  virtual void drawInContext(GraphicsContext& /*g*/) {}

  Point convertPointToLayer(Point p, const Layer* to) const;
  Point convertPointFromLayer(Point p, const Layer* from) const;
  bool containsPoint(Point p) const { return bounds_.containsPoint(p); }

  // Animations. A new one under a used key stops the old (finished false).
  void addAnimationForKey(const std::shared_ptr<Animation>& anim, const std::string& key);
  void removeAnimationForKey(const std::string& key);
  void removeAllAnimations();
  std::shared_ptr<Animation> animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;

  // Presentation values: the model values moved by running animations.
  Point presentationPosition() const;
  Rect presentationBounds() const;
  double presentationOpacity() const;
  Transform3D presentationTransform() const;
  std::optional<Color> presentationBackgroundColor() const;
  bool presentationHidden() const;
  Rect presentationFrame() const;

 private:
  friend class View;
  struct Running {
    std::string key;
    std::shared_ptr<Animation> anim;
    double begin;
    std::shared_ptr<void> timer;
    bool started = false;
  };
  std::optional<AnimationValue> animated(const std::string& key) const;
  void finishAnimation(const std::shared_ptr<Animation>& anim);
  void stopRunning(Running r, bool finished);
  void attachSublayer(const std::shared_ptr<Layer>& layer);
  void renderAsSublayer(GraphicsContext& g);

  Rect bounds_;
  Point position_;
  Point anchor_{0.5, 0.5};
  Transform3D transform_;
  double zPosition_ = 0;
  std::optional<Color> background_;
  double cornerRadius_ = 0;
  bool masksToBounds_ = false;
  double borderWidth_ = 0;
  Color borderColor_ = Color::blackColor();
  std::optional<Color> shadowColor_ = Color::blackColor();
  double shadowOpacity_ = 0;
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  double opacity_ = 1;
  bool hidden_ = false;
  std::shared_ptr<Image> contents_;
  ContentMode gravity_ = ContentMode::ScaleToFill;
  bool needsDisplay_ = false;
  bool needsLayout_ = false;

  std::weak_ptr<Layer> superlayer_;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  View* view_ = nullptr;
  // The backed view, kept alive while the layer is in a tree.
  std::shared_ptr<View> keepAlive_;
  std::vector<Running> animations_;
};

}  // namespace platform::ui
