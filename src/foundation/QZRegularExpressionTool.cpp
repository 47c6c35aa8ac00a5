/*
 * Checks a whole text against fixed patterns that are compiled on first use and then kept for
 * later calls.
 */
#include "foundation/QZRegularExpressionTool.h"

#include "platform/core/Regex.h"

#include <vector>

namespace {

using platform::text::Regex;

// Number ranges of the three mainland carriers; each must match a whole text.
const std::vector<Regex>& mobileNumberPatterns() {
  static const std::vector<Regex> patterns = [] {
    std::vector<Regex> compiled;
    // Each pattern takes exactly eleven digits beginning with 1, so a country code or spaces make
    // the text fail.
    for (const char* p : {"^1(3[0-9]|5[0-35-9]|8[025-9])\\d{8}$", "^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\\d)\\d{7}$",
                          "^1(3[0-2]|5[256]|8[56])\\d{8}$", "^1((33|53|8[09])[0-9]|349)\\d{7}$"})
      compiled.push_back(*Regex::make(p));
    return compiled;
  }();
  return patterns;
}

}  // namespace

bool QZRegularExpressionTool::isValidPhoneNumber(const std::string& text) {
  for (const Regex& pattern : mobileNumberPatterns())
    if (pattern.matchesWhole(text)) return true;
  return false;
}

bool QZRegularExpressionTool::isValidEmail(const std::string& text) {
  // The ending after the last dot must be two to four letters: .info passes, .museum does not.
  static const Regex email = *Regex::make("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
  return email.matchesWhole(text);
}
