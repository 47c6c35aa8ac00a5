#pragma once
// Points, sizes, rectangles, insets and transforms in the phone's top-left
// coordinate space (a point is a unit; y grows downwards).
#include <cmath>
#include <string>

namespace platform::ui {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(Point o, Size s) : origin(o), size(s) {}
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  bool operator==(const Rect&) const = default;

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  // Edges of the standardised rectangle (negative sizes flipped).
  double minX() const { return std::fmin(origin.x, origin.x + size.width); }
  double maxX() const { return std::fmax(origin.x, origin.x + size.width); }
  double minY() const { return std::fmin(origin.y, origin.y + size.height); }
  double maxY() const { return std::fmax(origin.y, origin.y + size.height); }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }

  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Half-open on the far edges, as the phone's containment test.
  bool containsPoint(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  Rect standardized() const { return {minX(), minY(), maxX() - minX(), maxY() - minY()}; }
  Rect insetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
  }
  Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
  // Empty (zero rect) when the two do not meet.
  Rect intersection(const Rect& o) const;
  Rect unionWith(const Rect& o) const;
  bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }
  // Smallest rectangle of whole points holding this one.
  Rect integral() const;
};

inline const Rect kRectZero{};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

inline Rect insetRect(const Rect& r, const EdgeInsets& i) {
  return {r.origin.x + i.left, r.origin.y + i.top, r.size.width - i.left - i.right,
          r.size.height - i.top - i.bottom};
}

// x' = a·x + c·y + tx, y' = b·x + d·y + ty
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const AffineTransform&) const = default;

  static AffineTransform identity() { return {}; }
  static AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform makeTranslation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform makeRotation(double angle);

  bool isIdentity() const { return *this == AffineTransform{}; }
  // `this` first, then `then` (the phone's concat order).
  AffineTransform concat(const AffineTransform& then) const;
  AffineTransform scale(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }
  AffineTransform translate(double x, double y) const { return makeTranslation(x, y).concat(*this); }
  AffineTransform rotate(double angle) const { return makeRotation(angle).concat(*this); }
  // The identity when the transform cannot be inverted, as the phone does.
  AffineTransform invert() const;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // Bounding box of the transformed rectangle.
  Rect apply(const Rect& r) const;
};

// Layers keep a 4×4 transform; only its affine part is drawn.
struct Transform3D {
  double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
  double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
  double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
  double m41 = 0, m42 = 0, m43 = 0, m44 = 1;
  bool operator==(const Transform3D&) const = default;

  static Transform3D identity() { return {}; }
  static Transform3D makeScale(double sx, double sy, double sz);
  static Transform3D makeTranslation(double tx, double ty, double tz);
  // About the axis (x, y, z); about y by π it is a horizontal mirror.
  static Transform3D makeRotation(double angle, double x, double y, double z);
  static Transform3D makeAffineTransform(const AffineTransform& t);

  bool isIdentity() const { return *this == Transform3D{}; }
  Transform3D concat(const Transform3D& then) const;
  AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }
};

struct IndexPath {
  int section = 0;
  int row = 0;
  static IndexPath indexPathForRowInSection(int row, int section) { return {section, row}; }
  static IndexPath indexPathForItemInSection(int item, int section) { return {section, item}; }
  int item() const { return row; }
  auto operator<=>(const IndexPath&) const = default;
};

// For logs and test failure messages.
std::string describe(const Point& p);
std::string describe(const Size& s);
std::string describe(const Rect& r);

}  // namespace platform::ui
