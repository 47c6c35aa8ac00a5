/*
 * Keeps the text twice, as an attributed string for drawing and as a plain string for checking
 * ranges. Setting the text replaces both and drops earlier attributes, so the text has to be set
 * before its colours, fonts and underlines. Each range setter fills in one attribute and hands it
 * to add, which checks the range, applies the attribute and asks for a redraw.
 */
#include "dazarur_common/Classes/Views/AttributedLabel.h"

#include "platform/core/Text.h"

using namespace platform::ui;

std::shared_ptr<AttributedLabel> AttributedLabel::initWithFrame(const Rect& frame) {
  auto l = std::make_shared<AttributedLabel>();
  l->setFrame(frame);
  return l;
}

// The label's own text stays empty, so the label itself draws no text.
void AttributedLabel::setText(const std::string& text) {
  attString_ = AttributedString(text);
  tempString_ = text;
  setNeedsDisplay();
}

void AttributedLabel::setText(std::nullptr_t) {
  attString_.reset();
  tempString_.clear();
  setNeedsDisplay();
}

bool AttributedLabel::rangeIsValid(int index, int length) const {
  // Signed and wide, so that no end can wrap round into the text.
  long long len = static_cast<long long>(platform::text::length16(tempString_));
  if (index < 0 || length < 0) return false;
  // With len 5, index 5 is refused even for length 0. An empty text lets 0, 0 pass, and add then
  // drops it for its zero length.
  if (index > len - 1 && len > 0) return false;
  // For len 5, index 3 allows a length of 2 but not 3.
  return static_cast<long long>(index) + length <= len;
}

void AttributedLabel::add(const TextAttributes& a, int index, int length) {
  if (!attString_ || !rangeIsValid(index, length) || length == 0) return;
  attString_->addAttributes(a, {static_cast<size_t>(index), static_cast<size_t>(length)});
  setNeedsDisplay();
}

void AttributedLabel::setColorFromIndexLength(const Color& color, int index, int length) {
  TextAttributes a;
  a.foregroundColor = color;
  add(a, index, length);
}

void AttributedLabel::setFontFromIndexLength(const Font& font, int index, int length) {
  TextAttributes a;
  a.font = Font::fontWithNameSize(font.fontName(), font.pointSize());
  add(a, index, length);
}

void AttributedLabel::setStyleFromIndexLength(int style, int index, int length) {
  TextAttributes a;
  a.underlineStyle = style;
  add(a, index, length);
}

void AttributedLabel::drawRect(GraphicsContext& g, const Rect& rect) {
  Label::drawRect(g, rect);
  if (!attString_ || attString_->length() == 0) return;
  TextLayout layout(*attString_, bounds().size);
  layout.drawAtPoint(g, {0, 0});
}
