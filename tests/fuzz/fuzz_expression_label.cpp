// Message and post texts as they arrive from the servers, through the
// expression label's conversion to markup and the rich-text reader.
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "platform/ui/HtmlText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the mask, the rest is the text (highlight: its first three bytes).
  uint8_t type = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string highlight = text.substr(0, 3);
  auto font = platform::ui::Font::systemFontOfSize(15);
  std::string html = QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFontHighlightText(
      text, type, type % 3, platform::ui::Color::blackColor(), font, highlight);
  auto s = platform::ui::HtmlText::attributedStringFromHtml(html, font, [](const std::string&) { return nullptr; });
  (void)s.length();
  (void)platform::ui::HtmlText::attributedStringFromHtml(text, font, [](const std::string&) { return nullptr; });
  return 0;
}
