#pragma once
// Drawing in the phone's top-left coordinates over cairo: state, the current
// transform, colours, lines, paths, clipping, images, gradients and text.
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform::ui {

class Font;
class AttributedString;

enum class LineCap { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin { Miter = 0, Round = 1, Bevel = 2 };
enum class PathDrawingMode { Fill = 0, EOFill = 1, Stroke = 2, FillStroke = 3, EOFillStroke = 4 };
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };
// The phone's line break modes.
enum class LineBreakMode { WordWrap = 0, CharWrap = 1, Clip = 2, TruncateHead = 3, TruncateTail = 4, TruncateMiddle = 5 };

class GraphicsContext {
 public:
  // Draws on `cr` without taking it over (the caller keeps its reference).
  explicit GraphicsContext(cairo_t* cr);
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  cairo_t* cairo() const { return cr_; }

  void saveGState();
  void restoreGState();

  void translateCTM(double tx, double ty);
  void scaleCTM(double sx, double sy);
  void rotateCTM(double angle);
  void concatCTM(const AffineTransform& t);
  AffineTransform getCTM() const;

  void setFillColor(const Color& c);
  void setStrokeColor(const Color& c);
  void setLineWidth(double w);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setLineDash(double phase, const std::vector<double>& lengths);
  // Multiplies every later drawing's opacity.
  void setAlpha(double alpha);
  void setBlendMode(BlendMode mode);

  void beginPath();
  void moveToPoint(double x, double y);
  void addLineToPoint(double x, double y);
  void addCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void addQuadCurveToPoint(double cx, double cy, double x, double y);
  // `clockwise` as seen on the screen (y grows downwards).
  void addArc(double x, double y, double radius, double startAngle, double endAngle, bool clockwise);
  void addArcToPoint(double x1, double y1, double x2, double y2, double radius);
  void addRect(const Rect& r);
  void addEllipseInRect(const Rect& r);
  void addRoundedRect(const Rect& r, double radius);
  void closePath();
  bool isPathEmpty() const;

  void fillPath();
  void eoFillPath();
  void strokePath();
  void drawPath(PathDrawingMode mode);
  void fillRect(const Rect& r);
  void strokeRect(const Rect& r);
  void strokeRectWithWidth(const Rect& r, double width);
  void clearRect(const Rect& r);
  void fillEllipseInRect(const Rect& r);
  void strokeEllipseInRect(const Rect& r);
  // Pairs of points, each pair one segment.
  void strokeLineSegments(const std::vector<Point>& points);

  void clip();
  void clipToRect(const Rect& r);
  Rect clipBoundingBox() const;

  void drawImage(const std::shared_ptr<Image>& image, const Rect& rect, BlendMode mode = BlendMode::Normal,
                 double alpha = 1);
  // Between `start` and `end`, not extended past them.
  void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start,
                          Point end);

  // One run of text laid out in `rect` (wrapping, break mode, alignment).
  void drawTextInRect(const std::string& text, const Font& font, const Color& color, const Rect& rect,
                      LineBreakMode mode = LineBreakMode::WordWrap, TextAlignment alignment = TextAlignment::Left);
  void drawTextAtPoint(const std::string& text, const Font& font, const Color& color, Point p);
  void drawAttributedStringInRect(const AttributedString& s, const Rect& rect);

  // Fill/stroke colours as last set (for code that reads them back).
  const Color& fillColor() const { return state().fill; }
  const Color& strokeColor() const { return state().stroke; }
  double alpha() const { return state().alpha; }

 private:
  struct State {
    Color fill = Color::blackColor();
    Color stroke = Color::blackColor();
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
  };
  const State& state() const { return states_.back(); }
  State& state() { return states_.back(); }
  void applySource(const Color& c);
  void applyBlend();

  cairo_t* cr_;
  std::vector<State> states_;
};

}  // namespace platform::ui
