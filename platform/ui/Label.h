#pragma once
// A label: system 17, black, one line (0 = unlimited), tail truncation,
// text centred vertically; user interaction starts off.
#include "platform/ui/Text.h"
#include "platform/ui/View.h"

#include <optional>

namespace platform::ui {

class Label : public View {
 public:
  static std::shared_ptr<Label> init() { return initWithFrame({}); }
  static std::shared_ptr<Label> initWithFrame(const Rect& frame);
  Label();

  const std::string& text() const { return text_; }
  virtual void setText(const std::string& text);
  const std::optional<AttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(std::optional<AttributedString> s);
  const Font& font() const { return font_; }
  void setFont(const Font& f);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& c);
  const std::optional<Color>& highlightedTextColor() const { return highlightedColor_; }
  void setHighlightedTextColor(std::optional<Color> c);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool h);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a);
  LineBreakMode lineBreakMode() const { return breakMode_; }
  void setLineBreakMode(LineBreakMode m);
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int n);
  bool adjustsFontSizeToFitWidth() const { return adjusts_; }
  void setAdjustsFontSizeToFitWidth(bool a) { adjusts_ = a; }
  double minimumScaleFactor() const { return minScale_; }
  void setMinimumScaleFactor(double s) { minScale_ = s; }
  double minimumFontSize() const { return minFontSize_; }
  void setMinimumFontSize(double s) { minFontSize_ = s; }
  const std::optional<Color>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> c) { shadowColor_ = std::move(c); }
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size s) { shadowOffset_ = s; }
  double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
  void setPreferredMaxLayoutWidth(double w) { preferredMaxWidth_ = w; }

  // Where the text goes within `bounds`, at most `numberOfLines` lines
  // (0 = no limit), at the top of the bounds.
  virtual Rect textRectForBoundsLimitedToNumberOfLines(const Rect& bounds, int numberOfLines) const;
  // Draws the text centred vertically in `rect`.
  virtual void drawTextInRect(GraphicsContext& g, const Rect& rect);
  void drawRect(GraphicsContext& g, const Rect& rect) override;
  // Rounded up; one-line labels are not limited by the width.
  Size sizeThatFits(Size size) const override;

  // The text with the label's font, colour, alignment and break mode.
  AttributedString effectiveText() const;

 private:
  // How many UTF-16 units are laid out (0: all), and the text cut to them.
  size_t laidOutLimit() const;
  std::string laidOutString() const;
  Font fittedFont(double width) const;
  // The text shrunk to `width` when the label adjusts its font.
  AttributedString fittedText(double width) const;

  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFontOfSize(17);
  Color textColor_ = Color::blackColor();
  std::optional<Color> highlightedColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  TextAlignment alignment_ = TextAlignment::Natural;
  LineBreakMode breakMode_ = LineBreakMode::TruncateTail;
  int lines_ = 1;
  bool adjusts_ = false;
  double minScale_ = 0;
  double minFontSize_ = 0;
  std::optional<Color> shadowColor_;
  Size shadowOffset_{0, -1};
  double preferredMaxWidth_ = 0;
};

}  // namespace platform::ui
