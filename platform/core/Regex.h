#pragma once
// Regular expressions with ICU syntax and Unicode rules ("\w" includes CJK).
// Ranges are in UTF-16 units. A compiled Regex may be shared between threads:
// every call makes its own matcher.
#include "platform/core/Text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

struct RegexMatch {
  // Range 0 is the whole match, then one per capture group; a group that did
  // not take part is not found.
  std::vector<Range16> ranges;

  size_t numberOfRanges() const { return ranges.size(); }
  Range16 range(size_t group = 0) const { return group < ranges.size() ? ranges[group] : Range16::notFound(); }
};

class Regex {
 public:
  // Compile options (the phone's values).
  enum Options : unsigned {
    kCaseInsensitive = 1 << 0,
    kAllowCommentsAndWhitespace = 1 << 1,
    kIgnoreMetacharacters = 1 << 2,
    kDotMatchesLineSeparators = 1 << 3,
    kAnchorsMatchLines = 1 << 4,
    kUseUnixLineSeparators = 1 << 5,
    kUseUnicodeWordBoundaries = 1 << 6,
  };
  // Matching options (the phone's values).
  enum MatchingOptions : unsigned {
    kAnchored = 1 << 2,                // a match must start at the search position
    kWithTransparentBounds = 1 << 3,   // look-around sees past the range
    kWithoutAnchoringBounds = 1 << 4,  // "^" and "$" only at the text's true ends
  };

  // Nothing (with a log line) when the pattern does not compile.
  static std::optional<Regex> make(std::string_view pattern, unsigned options = 0);

  const std::string& pattern() const;
  size_t numberOfCaptureGroups() const;

  // Searches `range` of the text (the whole text when not given).
  std::optional<RegexMatch> firstMatch(std::u16string_view text, unsigned matching = 0,
                                       std::optional<Range16> range = std::nullopt) const;
  std::vector<RegexMatch> matches(std::u16string_view text, unsigned matching = 0,
                                  std::optional<Range16> range = std::nullopt) const;
  std::optional<RegexMatch> firstMatch(std::string_view text, unsigned matching = 0,
                                       std::optional<Range16> range = std::nullopt) const;
  std::vector<RegexMatch> matches(std::string_view text, unsigned matching = 0,
                                  std::optional<Range16> range = std::nullopt) const;
  size_t numberOfMatches(std::string_view text, unsigned matching = 0,
                         std::optional<Range16> range = std::nullopt) const {
    return matches(text, matching, range).size();
  }

  // Every match in `range` replaced by `replacement`, where "$n" is group n
  // and "\" makes the next character literal.
  std::string replaceMatches(std::string_view text, std::string_view replacement, unsigned matching = 0,
                             std::optional<Range16> range = std::nullopt) const;

  // The whole text matches (the phone's MATCHES predicate).
  bool matchesWhole(std::string_view text) const;

  // The pattern that matches `text` literally.
  static std::string escapedPattern(std::string_view text);

  // The same pattern, each search giving up (with a log line, as no match)
  // after about `steps` of ICU's match-engine steps (on the order of a
  // millisecond each). 0 is no limit, the default.
  Regex withTimeLimit(int32_t steps) const;
  int32_t timeLimit() const { return timeLimit_; }

  struct Impl;

 private:
  explicit Regex(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
  int32_t timeLimit_ = 0;
};

}  // namespace platform::text
