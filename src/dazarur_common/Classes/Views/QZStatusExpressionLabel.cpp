#include "dazarur_common/Classes/Views/QZStatusExpressionLabel.h"

#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

#include <cmath>

using namespace platform::ui;

std::shared_ptr<QZStatusExpressionLabel> QZStatusExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed(
    const Rect& frame, uint8_t type, UrlRespondFunc fn) {
  return make<QZStatusExpressionLabel>(frame, type, std::move(fn));
}

std::shared_ptr<RichTextView> QZStatusExpressionLabel::makeContentView() {
  auto v = RichTextView::initWithFrame(bounds());
  v->setEdgeInsets({-2, 0, 0, 0});
  v->setLineBreakMode(LineBreakMode::TruncateTail);
  return v;
}

void QZStatusExpressionLabel::setNumberOfLines(int lines) { contentView()->setNumberOfLines(lines); }

Size QZStatusExpressionLabel::measure(const std::string& t, Size size) const {
  return sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(t, size, type(), textAlignment(),
                                                                             textColor(), font());
}

Size QZStatusExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
    const std::optional<std::string>& t, Size size, uint8_t type, int alignment, const Color& color,
    const Font& font) {
  if (!t) return {0, 0};
  auto s = attributedStringForHTML(
      convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFont(*t, type, alignment, color, font), font);
  if (s.length() == 0) return {0, 0};
  Size laid = RichTextView::suggestedTextSize(s, size.width, 0, LineBreakMode::TruncateTail);
  // The width of the plain text: what the feed has always used.
  double width = TextMeasurer::sizeWithFontConstrainedToSize(*t, font, size).width;
  return {width, std::ceil(laid.height - 2 - 1e-9)};
}

Size QZStatusExpressionLabel::
    sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFontLimitLineNumberMoreThanLimit(
        const std::optional<std::string>& t, Size size, uint8_t type, int alignment, const Color& color,
        const Font& font, unsigned limitLineNumber, bool* moreThanLimit) {
  Size s = sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(t, size, type, alignment, color, font);
  double lineHeight = font.lineHeight();
  unsigned lines = platform::saturatingCast<unsigned>(std::ceil(s.height / lineHeight));
  bool more = lines > limitLineNumber;
  if (more) s.height = limitLineNumber * lineHeight;
  if (moreThanLimit) *moreThanLimit = more;
  return s;
}
