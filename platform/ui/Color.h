/*
 * A small value type that holds four components and an optional shared image. The named colours
 * and the factories all return a new value, and copies share one pattern image. Components are
 * stored as given, without clamping, so callers keep them in range.
 */
#pragma once
// Colours as red, green, blue and alpha in 0…1, or a tiled pattern image.
#include <memory>
#include <string>

namespace platform::ui {

class Image;

class Color {
 public:
  Color() = default;  // clear
  Color(double r, double g, double b, double a = 1) : r_(r), g_(g), b_(b), a_(a) {}

  static Color colorWithRedGreenBlueAlpha(double r, double g, double b, double a) { return {r, g, b, a}; }
  static Color colorWithWhiteAlpha(double w, double a) { return {w, w, w, a}; }
  // Fills tile the image from the origin of the space being drawn.
  static Color colorWithPatternImage(std::shared_ptr<const Image> image);

  static Color blackColor() { return {0, 0, 0}; }
  // The 1.0 matters: the integer division 1 / 3 would give 0, which is black.
  static Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3}; }
  static Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3}; }
  static Color whiteColor() { return {1, 1, 1}; }
  static Color grayColor() { return {0.5, 0.5, 0.5}; }
  static Color redColor() { return {1, 0, 0}; }
  static Color greenColor() { return {0, 1, 0}; }
  static Color blueColor() { return {0, 0, 1}; }
  static Color cyanColor() { return {0, 1, 1}; }
  static Color yellowColor() { return {1, 1, 0}; }
  static Color magentaColor() { return {1, 0, 1}; }
  static Color orangeColor() { return {1, 0.5, 0}; }
  static Color purpleColor() { return {0.5, 0, 0.5}; }
  static Color brownColor() { return {0.6, 0.4, 0.2}; }
  static Color clearColor() { return {0, 0, 0, 0}; }
  // 0xEF is 239, so red and green are about 0.937, and 0xF4 is 244, so blue is about 0.957.
  static Color groupTableViewBackgroundColor() { return {0xEF / 255.0, 0xEF / 255.0, 0xF4 / 255.0}; }

  double red() const { return r_; }
  double green() const { return g_; }
  double blue() const { return b_; }
  double alpha() const { return a_; }
  const std::shared_ptr<const Image>& patternImage() const { return pattern_; }
  // Works on a copy, so this colour is unchanged and a pattern carries over to the result.
  Color colorWithAlphaComponent(double a) const {
    Color c = *this;
    c.a_ = a;
    return c;
  }
  // A colour with a pattern is not clear even when its alpha is 0.
  bool isClear() const { return !pattern_ && a_ <= 0; }

  // Same components (within 1e-9) and the same pattern.
  bool operator==(const Color& o) const;
  std::string description() const;

 private:
  double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
  std::shared_ptr<const Image> pattern_;
};

}  // namespace platform::ui
