// Message and post texts as they arrive from the servers, through the
// expression label's conversion to markup and the rich-text reader; the
// label's attributed text, made without the markup, must be what reading
// the markup gives.
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "platform/ui/HtmlText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {
// The runs of `s`, pictures by their size (a missing one is a new blank each time).
std::vector<std::pair<platform::ui::Range16, platform::ui::TextAttributes>> fuzzLabelRuns(
    const platform::ui::AttributedString& s) {
  std::vector<std::pair<platform::ui::Range16, platform::ui::TextAttributes>> runs;
  s.enumerateAttributes([&](const platform::ui::TextAttributes& a, platform::ui::Range16 r) {
    runs.emplace_back(r, a);
    if (runs.back().second.attachment) runs.back().second.attachment = nullptr;
  });
  return runs;
}
}  // namespace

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
  auto made = QZExpressionLabel::attributedStringForText(text, type, type % 3, platform::ui::Color::blackColor(), font,
                                                         highlight);
  auto read = platform::ui::HtmlText::attributedStringFromHtml(html, font);
  if (made.string() != read.string() || fuzzLabelRuns(made).size() != fuzzLabelRuns(read).size()) std::abort();
  auto a = fuzzLabelRuns(made), b = fuzzLabelRuns(read);
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i].first == b[i].first) || !(a[i].second == b[i].second)) std::abort();
  return 0;
}
