/*
 * Compiles patterns with ICU and runs them over UTF-16 text, giving matches as ranges in UTF-16
 * units. make() fills an Impl once and copies of the Regex share it, while each search creates its
 * own matcher. Listing and replacing go through forEachMatch(), which applies the range, time
 * limit and anchoring and hands each match to a callback; matchesWhole() asks ICU directly. The
 * UTF-8 overloads convert their text first, so their ranges do not count bytes.
 */
#include "platform/core/Regex.h"

#include "platform/core/Log.h"

#include <unicode/regex.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cctype>

namespace platform::text {

struct Regex::Impl {
  std::string pattern;
  std::unique_ptr<icu::RegexPattern> compiled;
  size_t groups = 0;
};

namespace {

constexpr const char* kRegexTag = "Regex";

uint32_t icuFlags(unsigned options) {
  uint32_t flags = 0;
  if (options & Regex::kCaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options & Regex::kAllowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
  if (options & Regex::kIgnoreMetacharacters) flags |= UREGEX_LITERAL;
  if (options & Regex::kDotMatchesLineSeparators) flags |= UREGEX_DOTALL;
  if (options & Regex::kAnchorsMatchLines) flags |= UREGEX_MULTILINE;
  if (options & Regex::kUseUnixLineSeparators) flags |= UREGEX_UNIX_LINES;
  if (options & Regex::kUseUnicodeWordBoundaries) flags |= UREGEX_UWORD;
  return flags;
}

// Entry 0 is the whole match and entry g is group g. A group that took no part has start -1 in ICU
// and is stored as notFound, which keeps the indexes aligned: (a)|(b) on "b" gives {0,1},
// notFound, {0,1}.
RegexMatch matchOf(const icu::RegexMatcher& m, size_t groups) {
  RegexMatch match;
  match.ranges.reserve(groups + 1);
  for (size_t g = 0; g <= groups; ++g) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t start = m.start(static_cast<int32_t>(g), status);
    int32_t end = m.end(static_cast<int32_t>(g), status);
    if (U_FAILURE(status) || start < 0) match.ranges.push_back(Range16::notFound());
    else match.ranges.push_back({static_cast<size_t>(start), static_cast<size_t>(end - start)});
  }
  return match;
}

// Calls `each` for every match in the range until it returns false.
// A search that ran out of time ends as if nothing more matched.
bool searchFailed(UErrorCode status, const Regex::Impl& impl) {
  if (status == U_REGEX_TIME_OUT) log::warning(kRegexTag, "search ran out of time: " + impl.pattern.substr(0, 60));
  return U_FAILURE(status);
}

template <typename Each>
void forEachMatch(const Regex::Impl& impl, int32_t timeLimit, std::u16string_view text, unsigned matching,
                  std::optional<Range16> range, Each each) {
  size_t from = 0, to = text.size();
  if (range) {
    // A location equal to the text's size passes, since an empty match can still occur at the end.
    if (!range->found() || range->location > text.size()) return;
    from = range->location;
    // Comparing with what is left avoids overflow in location + length. For 10 units and the range
    // {4, 20}, 20 > 6, so the search stops at 10.
    to = range->length > text.size() - from ? text.size() : from + range->length;
  }
  // This constructor aliases the caller's buffer instead of copying it; false says that it need
  // not end in NUL. The text must therefore outlive the matcher.
  icu::UnicodeString input(false, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl.compiled->matcher(input, status));
  if (U_FAILURE(status) || !m) {
    log::warning(kRegexTag, std::string("no matcher: ") + u_errorName(status));
    return;
  }
  if (timeLimit > 0) m->setTimeLimit(timeLimit, status);
  auto setRegion = [&](size_t start) {
    UErrorCode s = U_ZERO_ERROR;
    // region() also resets the matcher, so the next search starts at `start`. Transparent bounds
    // let lookaround see text outside the region; anchoring bounds let ^ and $ match at its edges.
    m->region(static_cast<int64_t>(start), static_cast<int64_t>(to), s);
    m->useTransparentBounds(matching & Regex::kWithTransparentBounds);
    m->useAnchoringBounds(!(matching & Regex::kWithoutAnchoringBounds));
    return U_SUCCESS(s);
  };
  if (!setRegion(from)) return;
  if (matching & Regex::kAnchored) {
    // Each match must begin where the previous one ended.
    for (size_t at = from; at <= to;) {
      UErrorCode s = U_ZERO_ERROR;
      if (!m->lookingAt(s) || searchFailed(s, impl)) return;
      RegexMatch match = matchOf(*m, impl.groups);
      // An empty match is reported but ends the loop, because the next try would start at the same
      // place forever. Anchored a* on "aab" gives {0,2}, then {2,0}, and stops.
      if (!each(match) || match.range().length == 0) return;
      at = match.range().end();
      if (!setRegion(at)) return;
    }
    return;
  }
  // No such guard is needed here: find() itself moves on after an empty match.
  for (;;) {
    UErrorCode s = U_ZERO_ERROR;
    if (!m->find(s) || searchFailed(s, impl)) return;
    if (!each(matchOf(*m, impl.groups))) return;
  }
}

}  // namespace

std::optional<Regex> Regex::make(std::string_view pattern, unsigned options) {
  auto impl = std::make_shared<Impl>();
  impl->pattern = std::string(pattern);
  std::u16string u = toUtf16(pattern);
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  impl->compiled.reset(icu::RegexPattern::compile(icu::UnicodeString(u.data(), static_cast<int32_t>(u.size())),
                                                  icuFlags(options), parseError, status));
  if (U_FAILURE(status) || !impl->compiled) {
    log::warning(kRegexTag, "pattern does not compile (" + std::string(u_errorName(status)) + " at offset " +
                           std::to_string(parseError.offset) + "): " + std::string(pattern));
    return std::nullopt;
  }
  // The group count is read from a matcher, so one is made without input just to ask. If that
  // fails the count stays 0 and matches carry the whole range alone.
  std::unique_ptr<icu::RegexMatcher> probe(impl->compiled->matcher(status));
  impl->groups = probe && U_SUCCESS(status) ? static_cast<size_t>(probe->groupCount()) : 0;
  return Regex(std::move(impl));
}

Regex Regex::withTimeLimit(int32_t steps) const {
  // The copy shares the compiled pattern and the original keeps its own limit. Negative steps
  // become 0, which sets no limit.
  Regex limited(*this);
  limited.timeLimit_ = std::max<int32_t>(steps, 0);
  return limited;
}

const std::string& Regex::pattern() const { return impl_->pattern; }
size_t Regex::numberOfCaptureGroups() const { return impl_->groups; }

std::optional<RegexMatch> Regex::firstMatch(std::u16string_view text, unsigned matching,
                                            std::optional<Range16> range) const {
  std::optional<RegexMatch> first;
  forEachMatch(*impl_, timeLimit_, text, matching, range, [&](const RegexMatch& m) {
    // Returning false ends the search after this first match.
    first = m;
    return false;
  });
  return first;
}

std::vector<RegexMatch> Regex::matches(std::u16string_view text, unsigned matching,
                                       std::optional<Range16> range) const {
  std::vector<RegexMatch> all;
  forEachMatch(*impl_, timeLimit_, text, matching, range, [&](const RegexMatch& m) {
    all.push_back(m);
    return true;
  });
  return all;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text, unsigned matching,
                                            std::optional<Range16> range) const {
  // The temporary UTF-16 text lives until the call returns, which is long enough because the
  // result holds offsets. Both `range` and the result count UTF-16 units: in "éa" with a
  // precomposed é, the a is at 1, though it is byte 2.
  return firstMatch(std::u16string_view(toUtf16(text)), matching, range);
}

std::vector<RegexMatch> Regex::matches(std::string_view text, unsigned matching, std::optional<Range16> range) const {
  return matches(std::u16string_view(toUtf16(text)), matching, range);
}

std::string Regex::replaceMatches(std::string_view text, std::string_view replacement, unsigned matching,
                                  std::optional<Range16> range) const {
  std::u16string u = toUtf16(text);
  std::u16string templ = toUtf16(replacement);
  std::u16string out;
  // End of the previous match in `u`; the text between it and the next match is copied unchanged.
  size_t copied = 0;
  forEachMatch(*impl_, timeLimit_, u, matching, range, [&](const RegexMatch& m) {
    Range16 whole = m.range();
    out.append(u, copied, whole.location - copied);
    for (size_t i = 0; i < templ.size(); ++i) {
      char16_t c = templ[i];
      // A backslash makes the next unit literal, so \$ writes a dollar sign. A backslash at the
      // very end is written as it is.
      if (c == u'\\' && i + 1 < templ.size()) {
        out.push_back(templ[++i]);
      } else if (c == u'$' && i + 1 < templ.size() && templ[i + 1] >= u'0' && templ[i + 1] <= u'9') {
        // The longest run of digits that still names a group.
        size_t group = 0, j = i + 1;
        while (j < templ.size() && templ[j] >= u'0' && templ[j] <= u'9') {
          size_t candidate = group * 10 + static_cast<size_t>(templ[j] - u'0');
          // The first digit is accepted whatever the group count; later ones only while the number
          // names a group. With one group, $12 writes group 1 and then "2"; with twelve it writes
          // group 12.
          if (j > i + 1 && candidate > impl_->groups) break;
          group = candidate;
          ++j;
        }
        Range16 r = m.range(group);
        if (r.found()) out.append(u, r.location, r.length);
        i = j - 1;
      } else {
        out.push_back(c);
      }
    }
    copied = whole.end();
    return true;
  });
  // Adds the text after the last match, or the whole text when nothing matched.
  out.append(u, copied, std::u16string::npos);
  return fromUtf16(out);
}

bool Regex::matchesWhole(std::string_view text) const {
  std::u16string u = toUtf16(text);
  icu::UnicodeString input(false, reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->compiled->matcher(input, status));
  if (U_FAILURE(status) || !m) return false;
  if (timeLimit_ > 0) m->setTimeLimit(timeLimit_, status);
  bool whole = m->matches(status);
  // The status is checked first, so a search that failed or ran out of time counts as no match.
  return !searchFailed(status, *impl_) && whole;
}

std::string Regex::escapedPattern(std::string_view text) {
  std::string out;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // Testing for ASCII first leaves the bytes of multi-byte UTF-8 characters untouched. "a.b"
    // becomes "a\.b".
    if (u < 0x80 && std::ispunct(u)) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace platform::text
