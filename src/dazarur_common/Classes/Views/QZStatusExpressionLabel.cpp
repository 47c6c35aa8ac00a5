#include "dazarur_common/Classes/Views/QZStatusExpressionLabel.h"

#include "platform/ui/Text.h"
#include "platform/core/Cache.h"
#include "platform/core/Saturating.h"

#include <cmath>
#include <cstring>

using namespace platform::ui;

namespace {

// A timeline shows the same statuses again after every refresh (new records,
// the same texts), and forwards repeat the texts they forward: the latest
// measures are kept, so a text is laid out once at a width.
platform::Cache<std::string, Size>& statusLabelRecentSizes() {
  static auto& sizes = platform::processCache<std::string, Size>("QZStatusExpressionLabelRecentSizes", 512);
  return sizes;
}

platform::Cache<std::string, double>& statusLabelRecentHeights() {
  static auto& heights = platform::processCache<std::string, double>("QZStatusExpressionLabelRecentHeights", 512);
  return heights;
}

// The height cut at `limit` lines, counted in the lines the text is laid
// out in (a tenth higher than the font's when read for expressions), so
// that a text of exactly `limit` lines is shown whole.
double statusLabelLimitedHeight(double height, const Font& font, uint8_t type, unsigned limit, bool* moreThanLimit) {
  double lineHeight = font.lineHeight();
  if (type & QZExpressionLabelTypeExpression) lineHeight *= QZExpressionLabel::kExpressionLineHeightMultiple;
  unsigned lines = platform::saturatingCast<unsigned>(std::ceil(height / lineHeight));
  bool more = lines > limit;
  if (more) height = limit * lineHeight;
  if (moreThanLimit) *moreThanLimit = more;
  return height;
}

// Everything the measure depends on, numbers by their exact bits.
std::string statusLabelMeasureKey(const std::string& text, Size size, uint8_t type, int alignment, const Color& color,
                                  const Font& font) {
  const double numbers[] = {size.width, size.height, color.red(), color.green(), color.blue(), color.alpha(),
                            font.pointSize(), static_cast<double>(type), static_cast<double>(alignment)};
  std::string key(sizeof numbers + 1, '\0');
  std::memcpy(key.data(), numbers, sizeof numbers);
  key[sizeof numbers] = font.isBold() ? 'b' : 'r';
  key.reserve(key.size() + font.fontName().size() + 1 + text.size());
  key += font.fontName();
  key += '\x1f';
  key += text;
  return key;
}

}  // namespace

std::shared_ptr<QZStatusExpressionLabel> QZStatusExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed(
    const Rect& frame, uint8_t type, UrlRespondFunc fn) {
  return make<QZStatusExpressionLabel>(frame, type, std::move(fn));
}

std::shared_ptr<RichTextView> QZStatusExpressionLabel::makeContentView() {
  auto v = RichTextView::initWithFrame(bounds());
  v->setEdgeInsets({-2, 0, 0, 0});
  v->setLineBreakMode(LineBreakMode::TruncateTail);
  // A label: a status measured at its line limit shows the lines its row
  // holds, the last one ending in an ellipsis, and never draws over the
  // parts below it.
  v->setKeepsToHeight(true);
  return v;
}

void QZStatusExpressionLabel::setNumberOfLines(int lines) { contentView()->setNumberOfLines(lines); }

Size QZStatusExpressionLabel::measure(const std::string& t, Size size) const {
  return sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(t, size, type(), textAlignment(),
                                                                             textColor(), font());
}

double QZStatusExpressionLabel::heightWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
    const std::optional<std::string>& t, Size size, uint8_t type, int alignment, const Color& color,
    const Font& font) {
  if (!t) return 0;
  std::string key = statusLabelMeasureKey(*t, size, type, alignment, color, font);
  auto& heights = statusLabelRecentHeights();
  if (auto hit = heights.objectForKey(key)) return *hit;
  auto s = attributedStringForText(*t, type, alignment, color, font);
  double height = 0;
  if (s.length() != 0) {
    Size laid = RichTextView::suggestedTextSize(s, size.width, 0, LineBreakMode::TruncateTail);
    height = std::ceil(laid.height - 2 - 1e-9);
  }
  heights.setObjectForKey(height, std::move(key));
  return height;
}

Size QZStatusExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
    const std::optional<std::string>& t, Size size, uint8_t type, int alignment, const Color& color,
    const Font& font) {
  if (!t) return {0, 0};
  std::string key = statusLabelMeasureKey(*t, size, type, alignment, color, font);
  auto& sizes = statusLabelRecentSizes();
  if (auto hit = sizes.objectForKey(key)) return *hit;
  Size measured{0, 0};
  if (!attributedStringForText(*t, type, alignment, color, font).string().empty()) {
    // The width of the plain text: what the feed has always used.
    double width = TextMeasurer::sizeWithFontConstrainedToSize(*t, font, size).width;
    measured = {width, heightWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(t, size, type, alignment,
                                                                                            color, font)};
  }
  sizes.setObjectForKey(measured, std::move(key));
  return measured;
}

Size QZStatusExpressionLabel::
    sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFontLimitLineNumberMoreThanLimit(
        const std::optional<std::string>& t, Size size, uint8_t type, int alignment, const Color& color,
        const Font& font, unsigned limitLineNumber, bool* moreThanLimit) {
  Size s = sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(t, size, type, alignment, color, font);
  s.height = statusLabelLimitedHeight(s.height, font, type, limitLineNumber, moreThanLimit);
  return s;
}

double QZStatusExpressionLabel::
    heightWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFontLimitLineNumberMoreThanLimit(
        const std::optional<std::string>& t, Size size, uint8_t type, int alignment, const Color& color,
        const Font& font, unsigned limitLineNumber, bool* moreThanLimit) {
  return statusLabelLimitedHeight(
      heightWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(t, size, type, alignment, color, font), font,
      type, limitLineNumber, moreThanLimit);
}
