/*
 * Does the rectangle and matrix arithmetic that the header leaves out of line. Matrices act on row
 * vectors, so in a product the left factor applies first, and both concat methods and the rotation
 * builders share that layout. Rectangle results are built from minimum and maximum edges, which
 * gives them sizes that are not negative. Each function returns a new value and leaves its
 * operands alone.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <cstdio>

namespace platform::ui {

Rect Rect::intersection(const Rect& o) const {
  double x0 = std::max(minX(), o.minX()), x1 = std::min(maxX(), o.maxX());
  double y0 = std::max(minY(), o.minY()), y1 = std::min(maxY(), o.maxY());
  // Sharing an edge is not meeting: {0, 0, 10, 10} and {10, 0, 5, 5} give x0 = x1 = 10, hence the
  // zero rect.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& o) const {
  // An empty operand adds nothing, so joining with the zero rect does not stretch the result to
  // the origin.
  if (isEmpty()) return o.standardized();
  if (o.isEmpty()) return standardized();
  double x0 = std::min(minX(), o.minX()), x1 = std::max(maxX(), o.maxX());
  double y0 = std::min(minY(), o.minY()), y1 = std::max(maxY(), o.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

// Rounds the edges, not the size: x 1.5 with width 2 spans 1.5 to 3.5, which becomes 1 to 4, a
// width of 3.
Rect Rect::integral() const {
  double x0 = std::floor(minX()), y0 = std::floor(minY());
  double x1 = std::ceil(maxX()), y1 = std::ceil(maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::makeRotation(double angle) {
  double s = std::sin(angle), c = std::cos(angle);
  return {c, s, -s, c, 0, 0};
}

// The translation of this transform passes through t's linear part. Moving by 10 and then scaling
// by 2 gives tx = 20; scaling first and then moving gives 10.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
  return {a * t.a + b * t.c,         a * t.b + b * t.d,         c * t.a + d * t.c,
          c * t.b + d * t.d,         tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::invert() const {
  double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return *this;
  AffineTransform r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // Needs the inverted linear part set above. For scale 2 and tx 10, r.a is 0.5 and r.tx is -5, so
  // 16 maps back to 3.
  r.tx = -(tx * r.a + ty * r.c);
  r.ty = -(tx * r.b + ty * r.d);
  return r;
}

Rect AffineTransform::apply(const Rect& r) const {
  // All four corners count, since a rotation can make any of them the extreme one.
  Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
  double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const auto& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Transform3D Transform3D::makeScale(double sx, double sy, double sz) {
  Transform3D t;
  t.m11 = sx, t.m22 = sy, t.m33 = sz;
  return t;
}

Transform3D Transform3D::makeTranslation(double tx, double ty, double tz) {
  Transform3D t;
  t.m41 = tx, t.m42 = ty, t.m43 = tz;
  return t;
}

Transform3D Transform3D::makeRotation(double angle, double x, double y, double z) {
  double len = std::sqrt(x * x + y * y + z * z);
  // A zero axis has no direction to normalise, so the result is the identity.
  if (len == 0) return {};
  x /= len, y /= len, z /= len;
  double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  Transform3D r;
  // With the axis (0, 0, 1) this reduces to m11 = c, m12 = s, m21 = -s, m22 = c, the same layout
  // as the affine rotation.
  r.m11 = t * x * x + c, r.m12 = t * x * y + s * z, r.m13 = t * x * z - s * y;
  r.m21 = t * x * y - s * z, r.m22 = t * y * y + c, r.m23 = t * y * z + s * x;
  r.m31 = t * x * z + s * y, r.m32 = t * y * z - s * x, r.m33 = t * z * z + c;
  // Keep exact values for the quarter turns the screens use.
  for (double* v : {&r.m11, &r.m12, &r.m13, &r.m21, &r.m22, &r.m23, &r.m31, &r.m32, &r.m33})
    if (std::fabs(*v) < 1e-12) *v = 0;
  return r;
}

Transform3D Transform3D::makeAffineTransform(const AffineTransform& a) {
  Transform3D t;
  // The translation goes into the fourth row, where affine() reads it back.
  t.m11 = a.a, t.m12 = a.b, t.m21 = a.c, t.m22 = a.d, t.m41 = a.tx, t.m42 = a.ty;
  return t;
}

Transform3D Transform3D::concat(const Transform3D& b) const {
  // Walks the matrix row by row from m11, so the members must stay declared in the order m11 to
  // m44.
  const double* A = &m11;
  const double* B = &b.m11;
  Transform3D r;
  double* R = &r.m11;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += A[i * 4 + k] * B[k * 4 + j];
      R[i * 4 + j] = s;
    }
  return r;
}

std::string describe(const Point& p) {
  char buf[64];
  // %g keeps six significant digits, so close values can print alike.
  std::snprintf(buf, sizeof buf, "{%g, %g}", p.x, p.y);
  return buf;
}

std::string describe(const Size& s) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "{%g, %g}", s.width, s.height);
  return buf;
}

std::string describe(const Rect& r) { return "{" + describe(r.origin) + ", " + describe(r.size) + "}"; }

}  // namespace platform::ui
