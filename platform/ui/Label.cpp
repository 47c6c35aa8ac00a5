#include "platform/ui/Label.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/core/Cache.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace platform::ui {

namespace {

// A line shows a few hundred characters at most. A label of a few lines lays
// out no more than that many per line: a page's title or a server's name of a
// megabyte would otherwise hold the main loop for seconds in pango.
constexpr size_t kLaidOutUnitsPerLine = 256;

platform::Cache<std::string, Size>& labelRecentSizes() {
  static auto& sizes = platform::processCache<std::string, Size>("LabelRecentSizes", 512);
  return sizes;
}

}  // namespace

std::shared_ptr<Label> Label::initWithFrame(const Rect& frame) {
  auto l = std::make_shared<Label>();
  l->setFrame(frame);
  return l;
}

Label::Label() {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

void Label::setText(const std::string& text) {
  text_ = text;
  attributed_.reset();
  setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> s) {
  text_ = s ? s->string() : std::string();
  attributed_ = std::move(s);
  setNeedsDisplay();
}

void Label::setFont(const Font& f) {
  font_ = f;
  setNeedsDisplay();
}
void Label::setTextColor(const Color& c) {
  textColor_ = c;
  setNeedsDisplay();
}
void Label::setHighlightedTextColor(std::optional<Color> c) { highlightedColor_ = std::move(c); }
void Label::setHighlighted(bool h) {
  highlighted_ = h;
  setNeedsDisplay();
}
void Label::setEnabled(bool e) {
  enabled_ = e;
  setNeedsDisplay();
}
void Label::setTextAlignment(TextAlignment a) {
  alignment_ = a;
  setNeedsDisplay();
}
void Label::setLineBreakMode(LineBreakMode m) {
  breakMode_ = m;
  setNeedsDisplay();
}
void Label::setNumberOfLines(int n) {
  lines_ = std::max(0, n);
  setNeedsDisplay();
}

size_t Label::laidOutLimit() const { return lines_ > 0 ? static_cast<size_t>(lines_) * kLaidOutUnitsPerLine : 0; }

std::string Label::laidOutString() const {
  const std::string& full = attributed_ ? attributed_->string() : text_;
  const size_t limit = laidOutLimit();
  // A UTF-8 text never has fewer bytes than UTF-16 units, and a unit takes
  // at most three bytes: the cut looks only at the head of the text.
  if (limit == 0 || full.size() <= limit) return full;
  return platform::text::composedPrefix16(std::string_view(full).substr(0, 3 * limit + 8), limit);
}

AttributedString Label::effectiveText() const {
  TextAttributes a;
  a.font = font_;
  Color c = highlighted_ && highlightedColor_ ? *highlightedColor_ : textColor_;
  if (!enabled_) c = c.colorWithAlphaComponent(c.alpha() * 0.44);
  a.foregroundColor = c;
  ParagraphStyle ps;
  ps.alignment = alignment_;
  ps.lineBreakMode = breakMode_;
  a.paragraphStyle = ps;
  const std::string shown = laidOutString();
  if (!attributed_) return AttributedString(shown, a);
  const AttributedString cut = shown.size() == attributed_->string().size()
                                   ? *attributed_
                                   : attributed_->attributedSubstringFromRange({0, platform::text::length16(shown)});
  // Attributes of the string win over the label's.
  AttributedString out(cut.string(), a);
  cut.enumerateAttributes([&](const TextAttributes& ra, Range16 r) {
    TextAttributes merged = a;
    merged.merge(ra);
    if (!ra.paragraphStyle) merged.paragraphStyle = ps;
    out.setAttributes(merged, r);
  });
  return out;
}

Font Label::fittedFont(double width) const {
  if (!adjusts_ || lines_ != 1 || width <= 0 || text_.empty()) return font_;
  double minSize = std::max(minFontSize_, font_.pointSize() * minScale_);
  if (minSize <= 0) minSize = std::min(font_.pointSize(), 8.0);
  Font f = font_;
  const std::string shown = laidOutString();
  while (f.pointSize() > minSize && TextMeasurer::sizeWithFont(shown, f).width > width)
    f = f.fontWithSize(std::max(minSize, f.pointSize() - 0.5));
  return f;
}

AttributedString Label::fittedText(double width) const {
  AttributedString s = effectiveText();
  if (attributed_) return s;
  Font f = fittedFont(width);
  if (!(f == font_)) {
    TextAttributes a = s.attributesAtIndex(0);
    a.font = f;
    s.setAttributes(a, {0, s.length()});
  }
  return s;
}

Rect Label::textRectForBoundsLimitedToNumberOfLines(const Rect& bounds, int n) const {
  if (text_.empty()) return {bounds.origin, {0, 0}};
  AttributedString s = fittedText(bounds.width());
  double maxH = bounds.height() > 0 ? bounds.height() : std::numeric_limits<double>::infinity();
  TextLayout layout(s, {bounds.width(), maxH}, n);
  Size used = layout.suggestedFrameSize();
  return {bounds.x(), bounds.y(), std::ceil(used.width - 1e-9), std::ceil(used.height - 1e-9)};
}

void Label::drawTextInRect(GraphicsContext& g, const Rect& rect) {
  if (text_.empty()) return;
  AttributedString s = fittedText(rect.width());
  TextLayout fitted(s, {rect.width(), rect.height() > 0 ? rect.height() : std::numeric_limits<double>::infinity()},
                    lines_);
  // A label shorter than its font's line still shows that line, centred
  // and running over its edges, as on the phone.
  std::optional<TextLayout> oneLine;
  if (fitted.lineCount() == 0) oneLine.emplace(s, Size{rect.width(), std::numeric_limits<double>::infinity()}, 1);
  TextLayout& layout = oneLine ? *oneLine : fitted;
  double h = layout.suggestedFrameSize().height;
  Point origin{rect.x(), rect.y() + (rect.height() - h) / 2};
  if (shadowColor_ && !shadowColor_->isClear()) {
    AttributedString shadow = s;
    TextAttributes sa;
    sa.foregroundColor = *shadowColor_;
    shadow.addAttributes(sa, {0, shadow.length()});
    TextLayout sl(shadow, {rect.width(), rect.height() > 0 ? rect.height() : std::numeric_limits<double>::infinity()},
                  lines_);
    sl.drawAtPoint(g, {origin.x + shadowOffset_.width, origin.y + shadowOffset_.height});
  }
  layout.drawAtPoint(g, origin);
}

void Label::drawRect(GraphicsContext& g, const Rect&) { drawTextInRect(g, bounds()); }

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  double w = lines_ == 1 || size.width <= 0 ? std::numeric_limits<double>::infinity() : size.width;
  if (lines_ != 1 && preferredMaxWidth_ > 0 && size.width <= 0) w = preferredMaxWidth_;
  // A plain text's size follows from its font, alignment, breaking, lines
  // and width alone (not its colours): bars and cells ask for the same
  // titles again and again.
  std::string key;
  if (!attributed_) {
    // The numbers go in as their bytes: formatting them cost more than
    // the lookup saves.
    const std::string shown = laidOutString();
    key.reserve(40 + font_.fontName().size() + shown.size());
    auto put = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(w);
    put(font_.pointSize());
    put(static_cast<int>(font_.isBold() ? 1 : 0));
    put(static_cast<int>(alignment_));
    put(static_cast<int>(breakMode_));
    put(lines_);
    key += font_.fontName();
    key += '\x1f';
    key += shown;
    if (auto hit = labelRecentSizes().objectForKey(key)) return *hit;
  }
  TextLayout layout(effectiveText(), {w, std::numeric_limits<double>::infinity()}, lines_);
  Size used = layout.suggestedFrameSize();
  Size fits{std::ceil(used.width - 1e-9), std::ceil(used.height - 1e-9)};
  if (!key.empty()) labelRecentSizes().setObjectForKey(fits, std::move(key));
  return fits;
}

}  // namespace platform::ui
