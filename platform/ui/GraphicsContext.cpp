/*
 * Keeps drawing state in two places: cairo holds the transform, clip, path and line settings,
 * while a parallel stack holds fill colour, stroke colour, alpha and blend mode, for which cairo
 * has just one source and one operator. Setters of those four record a value, and the painting
 * calls load it into cairo right before they draw. Path calls build up cairo's current path, which
 * filling, stroking or clipping then consumes. The path is not part of the saved state, so it
 * survives a save and restore.
 */
#include "platform/ui/GraphicsContext.h"

#include "platform/ui/Text.h"

#include <cairo.h>

#include <cmath>

namespace platform::ui {

// Takes its own reference, released in the destructor, so the context outlives the caller's. The
// first pushed entry is the base state that state() relies on: back() of an empty vector would be
// undefined.
GraphicsContext::GraphicsContext(cairo_t* cr) : cr_(cairo_reference(cr)) { states_.push_back({}); }

GraphicsContext::~GraphicsContext() { cairo_destroy(cr_); }

// Both stacks must grow and shrink together, or colours would come back from a different level
// than the transform and clip.
void GraphicsContext::saveGState() {
  cairo_save(cr_);
  states_.push_back(states_.back());
}

void GraphicsContext::restoreGState() {
  // The base entry is never popped. A cairo_restore without a matching save would also put the
  // cairo context into an error state, after which it draws nothing more.
  if (states_.size() <= 1) return;  // unbalanced restore: ignore like the phone
  cairo_restore(cr_);
  states_.pop_back();
}

void GraphicsContext::translateCTM(double tx, double ty) { cairo_translate(cr_, tx, ty); }
void GraphicsContext::scaleCTM(double sx, double sy) { cairo_scale(cr_, sx, sy); }
void GraphicsContext::rotateCTM(double angle) { cairo_rotate(cr_, angle); }

// The new transform goes in front of the current one: points pass through `t` first, then through
// what was set before. cairo_matrix_init takes xx, yx, xy, yy, the same order as a, b, c, d.
void GraphicsContext::concatCTM(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(cr_, &m);
}

AffineTransform GraphicsContext::getCTM() const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// Nothing reaches cairo yet, so a colour set after a path is built but before it is painted still
// counts.
void GraphicsContext::setFillColor(const Color& c) { state().fill = c; }
void GraphicsContext::setStrokeColor(const Color& c) { state().stroke = c; }
void GraphicsContext::setLineWidth(double w) { cairo_set_line_width(cr_, w); }

void GraphicsContext::setLineCap(LineCap cap) {
  cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                          : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
  cairo_set_line_join(cr_, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                           : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
}

// An empty vector gives cairo a count of zero, which turns dashing off and makes lines solid
// again.
void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
  cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), phase);
}

void GraphicsContext::setAlpha(double alpha) { state().alpha = std::clamp(alpha, 0.0, 1.0); }
void GraphicsContext::setBlendMode(BlendMode mode) { state().blend = mode; }

void GraphicsContext::beginPath() { cairo_new_path(cr_); }
void GraphicsContext::moveToPoint(double x, double y) { cairo_move_to(cr_, x, y); }

void GraphicsContext::addLineToPoint(double x, double y) {
  if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, x, y);
  else cairo_line_to(cr_, x, y);
}

// Without a current point the curve starts at its first control point.
void GraphicsContext::addCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, c1x, c1y);
  cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}

// Cairo has only cubic curves, so the quadratic is raised a degree: each cubic control point lies
// two thirds of the way from an end to the single control point. From (0,0) with control (3,3) to
// (6,0), they become (2,2) and (4,2).
void GraphicsContext::addQuadCurveToPoint(double cx, double cy, double x, double y) {
  double x0 = cx, y0 = cy;
  if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x0, &y0);
  else cairo_move_to(cr_, x0, y0);
  cairo_curve_to(cr_, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                 y + 2.0 / 3 * (cy - y), x, y);
}

void GraphicsContext::addArc(double x, double y, double r, double start, double end, bool clockwise) {
  // With y downwards, growing angles turn clockwise on the screen.
  if (clockwise) cairo_arc(cr_, x, y, r, start, end);
  else cairo_arc_negative(cr_, x, y, r, start, end);
}

// Rounds the corner at (x1,y1) between the leg from the current point and the leg to (x2,y2). From
// (0,0) with corner (10,0), end (10,10) and radius 5, the line runs to (5,0), then the arc about
// (5,5) ends at (10,5). The current point finishes there, not at (x2,y2).
void GraphicsContext::addArcToPoint(double x1, double y1, double x2, double y2, double radius) {
  double x0 = x1, y0 = y1;
  if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x0, &y0);
  double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
  double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  // A missing current point also lands here, since the start then equals the corner;
  // addLineToPoint turns that into a move.
  if (la == 0 || lb == 0 || radius <= 0) {
    addLineToPoint(x1, y1);
    return;
  }
  ax /= la, ay /= la, bx /= lb, by /= lb;
  double cross = ax * by - ay * bx;
  // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
  double angle = std::acos(std::clamp(ax * bx + ay * by, -1.0, 1.0));
  // Legs on one line have no corner to round, and the divisions below would hit a zero tangent or
  // a zero-length bisector.
  if (std::fabs(cross) < 1e-12) {
    addLineToPoint(x1, y1);
    return;
  }
  // Distance from the corner to each tangent point, along the legs.
  double dist = radius / std::tan(angle / 2);
  double t1x = x1 + ax * dist, t1y = y1 + ay * dist;
  double bisx = ax + bx, bisy = ay + by, bl = std::hypot(bisx, bisy);
  // The centre lies on the bisector, this far from the corner.
  double cd = radius / std::sin(angle / 2);
  double cx = x1 + bisx / bl * cd, cy = y1 + bisy / bl * cd;
  double a0 = std::atan2(t1y - cy, t1x - cx);
  double t2x = x1 + bx * dist, t2y = y1 + by * dist;
  double a1 = std::atan2(t2y - cy, t2x - cx);
  addLineToPoint(t1x, t1y);
  // The cross product's sign tells which way the path turns. In the example it is -1, so the angle
  // grows from -90 to 0 degrees, clockwise on the screen.
  if (cross < 0) cairo_arc(cr_, cx, cy, radius, a0, a1);
  else cairo_arc_negative(cr_, cx, cy, radius, a0, a1);
}

void GraphicsContext::addRect(const Rect& r) { cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height()); }

void GraphicsContext::addEllipseInRect(const Rect& r) {
  // A zero scale below would make the matrix singular, which cairo treats as an error.
  if (r.width() <= 0 || r.height() <= 0) return;
  // The ellipse is a unit circle drawn under a scaled transform. Restoring before any stroke keeps
  // the line width even instead of stretched with the circle.
  cairo_save(cr_);
  cairo_translate(cr_, r.midX(), r.midY());
  cairo_scale(cr_, r.width() / 2, r.height() / 2);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::addRoundedRect(const Rect& r, double radius) {
  // Limits the radius to half the shorter side so that corners cannot overlap: a 100 by 20 rect
  // asked for 15 gets 10.
  radius = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2));
  if (radius == 0) {
    addRect(r);
    return;
  }
  double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  // Starts afresh so no line is drawn from an earlier current point. Cairo joins the four arcs
  // with straight sides, going clockwise from the top right corner.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr_, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
  cairo_arc(cr_, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr_, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

void GraphicsContext::closePath() { cairo_close_path(cr_); }

bool GraphicsContext::isPathEmpty() const {
  cairo_path_t* p = cairo_copy_path(cr_);
  bool empty = p->num_data == 0;
  cairo_path_destroy(p);
  return empty;
}

// Runs before each paint that uses the recorded blend mode, because the operator stays set in
// cairo from one drawing to the next. Modes without a case draw as plain source-over.
void GraphicsContext::applyBlend() {
  switch (state().blend) {
    case BlendMode::Multiply: cairo_set_operator(cr_, CAIRO_OPERATOR_MULTIPLY); break;
    case BlendMode::SourceAtop: cairo_set_operator(cr_, CAIRO_OPERATOR_ATOP); break;
    case BlendMode::Copy: cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE); break;
    case BlendMode::Clear: cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR); break;
    default: cairo_set_operator(cr_, CAIRO_OPERATOR_OVER); break;
  }
}

void GraphicsContext::applySource(const Color& c) {
  applyBlend();
  // A pattern colour becomes a repeating image source; an image without pixels falls through to
  // the plain colour.
  if (const auto& img = c.patternImage(); img && !img->pixels().empty()) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img->pixelWidth(), img->pixelHeight());
    cairo_surface_flush(s);
    auto* dst = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    // Stride comes in bytes and may exceed the row width, so it is converted to 32-bit pixels and
    // the rows are copied one by one.
    int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < img->pixelHeight(); ++y)
      std::copy_n(&img->pixels()[static_cast<size_t>(y) * img->pixelWidth()], img->pixelWidth(), dst + y * stride);
    cairo_surface_mark_dirty(s);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    // A pattern matrix maps drawing coordinates to image pixels, hence scaling up: at scale 2, a
    // 40-pixel image tiles every 20 points.
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, img->scale(), img->scale());
    cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr_, p);
    // The context holds the pattern and the pattern holds the surface, so dropping the local
    // references frees neither while it is in use.
    cairo_pattern_destroy(p);
    cairo_surface_destroy(s);
    return;
  }
  cairo_set_source_rgba(cr_, c.red(), c.green(), c.blue(), c.alpha() * state().alpha);
}

void GraphicsContext::fillPath() {
  applySource(state().fill);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr_);
}

void GraphicsContext::eoFillPath() {
  applySource(state().fill);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr_);
  // Back to winding, because cairo_clip obeys the fill rule too and would otherwise clip by
  // even-odd afterwards.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

void GraphicsContext::strokePath() {
  applySource(state().stroke);
  cairo_stroke(cr_);
}

void GraphicsContext::drawPath(PathDrawingMode mode) {
  bool eo = mode == PathDrawingMode::EOFill || mode == PathDrawingMode::EOFillStroke;
  bool fill = mode != PathDrawingMode::Stroke;
  bool stroke = mode == PathDrawingMode::Stroke || mode == PathDrawingMode::FillStroke ||
                mode == PathDrawingMode::EOFillStroke;
  if (fill) {
    applySource(state().fill);
    cairo_set_fill_rule(cr_, eo ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // When a stroke follows, the path has to survive the fill; strokePath then consumes it.
    stroke ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  }
  if (stroke) strokePath();
}

// Discards any path under construction, as do the other shape shortcuts below.
void GraphicsContext::fillRect(const Rect& r) {
  cairo_new_path(cr_);
  addRect(r);
  fillPath();
}

void GraphicsContext::strokeRect(const Rect& r) {
  cairo_new_path(cr_);
  addRect(r);
  strokePath();
}

void GraphicsContext::strokeRectWithWidth(const Rect& r, double width) {
  // Saves cairo's side alone, which is enough for the line width; the recorded stroke colour stays
  // in force.
  cairo_save(cr_);
  cairo_set_line_width(cr_, width);
  strokeRect(r);
  cairo_restore(cr_);
}

// Leaves the area transparent whatever the recorded blend mode and colours, and the restore brings
// the previous operator back.
void GraphicsContext::clearRect(const Rect& r) {
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_new_path(cr_);
  addRect(r);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void GraphicsContext::fillEllipseInRect(const Rect& r) {
  cairo_new_path(cr_);
  addEllipseInRect(r);
  fillPath();
}

void GraphicsContext::strokeEllipseInRect(const Rect& r) {
  cairo_new_path(cr_);
  addEllipseInRect(r);
  strokePath();
}

void GraphicsContext::strokeLineSegments(const std::vector<Point>& pts) {
  cairo_new_path(cr_);
  // An unpaired last point is skipped: five points give two segments. Writing `i + 1 <` also
  // avoids the unsigned wraparound that `size() - 1` would have on an empty vector.
  for (size_t i = 0; i + 1 < pts.size(); i += 2) {
    cairo_move_to(cr_, pts[i].x, pts[i].y);
    cairo_line_to(cr_, pts[i + 1].x, pts[i + 1].y);
  }
  strokePath();
}

// Intersects with the existing clip, so the area can only shrink until restoreGState brings a
// saved one back.
void GraphicsContext::clip() { cairo_clip(cr_); }

void GraphicsContext::clipToRect(const Rect& r) {
  cairo_new_path(cr_);
  addRect(r);
  cairo_clip(cr_);
}

// Given in the current coordinates, so the same clip reads differently after a transform.
Rect GraphicsContext::clipBoundingBox() const {
  double x0, y0, x1, y1;
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

void GraphicsContext::drawImage(const std::shared_ptr<Image>& image, const Rect& rect, BlendMode mode, double alpha) {
  if (image) image->drawInRect(*this, rect, mode, alpha);
}

void GraphicsContext::drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                                         Point start, Point end) {
  if (colors.empty()) return;
  cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
  for (size_t i = 0; i < colors.size(); ++i) {
    // Colours without a location are spread evenly by index, three giving 0, 0.5 and 1; a single
    // colour sits at 0, avoiding a division by zero.
    double at = i < locations.size() ? locations[i] : (colors.size() == 1 ? 0 : double(i) / (colors.size() - 1));
    const Color& c = colors[i];
    cairo_pattern_add_color_stop_rgba(p, at, c.red(), c.green(), c.blue(), c.alpha() * state().alpha);
  }
  cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
  applyBlend();
  cairo_set_source(cr_, p);
  // Paints the whole clip area rather than the current path, so clip first to confine the gradient
  // to a shape.
  cairo_paint(cr_);
  cairo_pattern_destroy(p);
}

void GraphicsContext::drawTextInRect(const std::string& text, const Font& font, const Color& color, const Rect& rect,
                                     LineBreakMode mode, TextAlignment alignment) {
  TextAttributes a;
  a.font = font;
  // The state's alpha is folded into the text colour here, before the layout sees it.
  a.foregroundColor = color.colorWithAlphaComponent(color.alpha() * state().alpha);
  ParagraphStyle ps;
  ps.alignment = alignment;
  ps.lineBreakMode = mode;
  a.paragraphStyle = ps;
  drawAttributedStringInRect(AttributedString(text, a), rect);
}

// `p` is the top-left corner of the text's box, not its baseline, since it becomes the origin of a
// rect of the measured size.
void GraphicsContext::drawTextAtPoint(const std::string& text, const Font& font, const Color& color, Point p) {
  Size s = TextMeasurer::sizeWithFont(text, font);
  drawTextInRect(text, font, color, {p, s}, LineBreakMode::Clip);
}

void GraphicsContext::drawAttributedStringInRect(const AttributedString& s, const Rect& rect) {
  TextLayout layout(s, rect.size);
  layout.drawAtPoint(*this, rect.origin);
}

}  // namespace platform::ui
