#include "platform/core/LinkDetector.h"

#include "platform/core/Regex.h"

#include <algorithm>

namespace platform::text {
namespace {

// A link runs to white space, quotes, angle brackets, CJK text or full-width
// punctuation; Chinese sentences often put a link right next to a character.
constexpr const char* kLinkPattern =
    "(?:(?<![A-Za-z0-9_])(?:https?|ftp)://|(?<![A-Za-z0-9_.@/\\-])www\\.)"
    "[^\\s<>\"'\\p{Han}\\u3000-\\u303F\\uFF00-\\uFFEF]+";

const Regex& linkRegex() {
  static const Regex regex = *Regex::make(kLinkPattern, Regex::kCaseInsensitive);
  return regex;
}

bool isTrailingPunctuation(char16_t c) {
  switch (c) {
    case u'.': case u',': case u';': case u':': case u'!': case u'?': case u')': case u']': case u'}': case u'*':
      return true;
    default:
      return false;
  }
}

// Sentence punctuation after a link is not part of it; a ")" stays when the
// link opened one.
size_t trimmedLength(std::u16string_view link) {
  size_t n = link.size();
  while (n > 0 && isTrailingPunctuation(link[n - 1])) {
    if (link[n - 1] == u')') {
      std::u16string_view head = link.substr(0, n - 1);
      size_t opens = std::count(head.begin(), head.end(), u'(');
      size_t closes = std::count(head.begin(), head.end(), u')');
      if (opens > closes) break;
    }
    --n;
  }
  return n;
}

}  // namespace

std::vector<DetectedLink> LinkDetector::links(std::string_view text) {
  std::u16string u = toUtf16(text);
  std::vector<DetectedLink> found;
  for (const RegexMatch& m : linkRegex().matches(std::u16string_view(u))) {
    Range16 r = m.range();
    std::u16string_view link = std::u16string_view(u).substr(r.location, r.length);
    size_t n = trimmedLength(link);
    size_t prefix = link.find(u"://");
    prefix = prefix == std::u16string_view::npos ? 4 : prefix + 3;  // "www." or the scheme
    if (n <= prefix) continue;
    std::string url = fromUtf16(link.substr(0, n));
    if (prefix == 4 && link.substr(0, 4) != u"http") url = "http://" + url;
    found.push_back({{r.location, n}, std::move(url)});
  }
  return found;
}

bool LinkDetector::isSingleLinkCoveringWholeText(std::string_view text) {
  std::string trimmed = trim(text, TrimSet::WhitespaceAndNewlines);
  if (trimmed.empty()) return false;
  std::vector<DetectedLink> found = links(trimmed);
  return found.size() == 1 && found[0].range.location == 0 && found[0].range.length == length16(trimmed);
}

}  // namespace platform::text
