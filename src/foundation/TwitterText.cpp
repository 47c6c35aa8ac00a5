#include "foundation/TwitterText.h"

#include "foundation/NSString+QZ_Additions.h"
#include "platform/core/Regex.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace {

using platform::text::Range16;
using platform::text::Regex;
using platform::text::RegexMatch;
using Entities = TwitterText::Entities;

std::string join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out += piece;
  return out;
}

// Pieces shared by several patterns.
constexpr std::string_view kInvalidCharacters =
    R"(!\x22#$%&'()*+,./:;<=>?@\[\]^\x60{|}~\x00-\x1F\x7F\uFFFE\uFEFF\uFFFF\u202A-\u202E\u0009-\u000D)"
    R"(\u0020\u0085\u00A0\u1680\u180E\u2000-\u200A\u2028\u2029\u202F\u205F\u3000)";
constexpr std::string_view kPathCharacters =
    R"(a-zA-Z0-9!\*';:=+,.$/%#\[\]\-_~&|\u00C0-\u00D6\u00D8-\u00F6\u00F8-\u00FF\u0100-\u024F\u0253-)"
    R"(\u0254\u0256-\u0257\u0259\u025b\u0263\u0268\u026F\u0272\u0289\u02BB\u1E00-\u1EFF)";
constexpr std::string_view kSpaces =
    R"(\u0009-\u000D\u0020\u0085\u00A0\u1680\u180E\u2000-\u200A\u2028\u2029\u202F\u205F\u3000)";
constexpr std::string_view kLatinAccents =
    R"(\u00C0-\u00D6\u00D8-\u00F6\u00F8-\u00FF\u0100-\u024F\u0253-\u0254\u0256-\u0257\u0259\u025b\u0263)"
    R"(\u0268\u026F\u0272\u0289\u02BB\u1E00-\u1EFF)";
constexpr std::string_view kCountryDomains =
    R"(ac|ad|ae|af|ag|ai|al|am|an|ao|aq|ar|as|at|au|aw|ax|az|ba|bb|bd|be|bf|bg|bh|bi|bj|bm|bn|bo|br|bs|)"
    R"(bt|bv|bw|by|bz|ca|cc|cd|cf|cg|ch|ci|ck|cl|cm|cn|co|cr|cs|cu|cv|cx|cy|cz|dd|de|dj|dk|dm|do|dz|ec|)"
    R"(ee|eg|eh|er|es|et|eu|fi|fj|fk|fm|fo|fr|ga|gb|gd|ge|gf|gg|gh|gi|gl|gm|gn|gp|gq|gr|gs|gt|gu|gw|gy|)"
    R"(hk|hm|hn|hr|ht|hu|id|ie|il|im|in|io|iq|ir|is|it|je|jm|jo|jp|ke|kg|kh|ki|km|kn|kp|kr|kw|ky|kz|la|)"
    R"(lb|lc|li|lk|lr|ls|lt|lu|lv|ly|ma|mc|md|me|mg|mh|mk|ml|mm|mn|mo|mp|mq|mr|ms|mt|mu|mv|mw|mx|my|mz|)"
    R"(na|nc|ne|nf|ng|ni|nl|no|np|nr|nu|nz|om|pa|pe|pf|pg|ph|pk|pl|pm|pn|pr|ps|pt|pw|py|qa|re|ro|rs|ru|)"
    R"(rw|sa|sb|sc|sd|se|sg|sh|si|sj|sk|sl|sm|sn|so|sr|ss|st|su|sv|sy|sz|tc|td|tf|tg|th|tj|tk|tl|tm|tn|)"
    R"(to|tp|tr|tt|tv|tw|tz|ua|ug|uk|us|uy|uz|va|vc|ve|vg|vi|vn|vu|wf|ws|ye|yt|za|zm|zw)";
constexpr std::string_view kGenericDomains =
    R"(aero|asia|biz|cat|com|coop|edu|gov|info|int|jobs|mil|mobi|museum|name|net|org|pro|tel|travel|xxx)";

constexpr std::string_view kPhoneNumberPattern =
    R"((^1\d{10}$)|(^0\d{10,11}$)|(^1\d{2}-\d{4}-\d{4}$)|(^\d{3,4}-\d{7,8}$)|(^\d{7,8}$))";
constexpr size_t kLongestPhoneNumberBytes = (13 + 2) * 4;
constexpr std::string_view kEmailPattern =
    R"(\w+([-+.]\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)";
constexpr std::string_view kHashtagPattern =
    R"(#([^#\\]+?)#)";
constexpr std::string_view kKeywordPattern =
    R"([今明后]天|[上中下]午|[早晚]上|开会)";
constexpr std::string_view kMentionPattern =
    R"([@＠]([a-zA-Z0-9]{0,20}[一-龥]{0,20}[_.a-zA-Z0-9]{0,20}){2,20})";
const std::string kCashtagPattern = join({
    R"((?:^|[)",
    kSpaces,
    R"(])(\$[a-z]{1,6}(?:[._][a-z]{1,2})?)(?=$|\s|[\-_!\x22#$%&'()*+,./:;<=>?@\[\]^\x60{|}~]))"});
const std::string kRepliedNamePattern = join({
    R"(\A(?:[)",
    kSpaces,
    R"(])*[@＠]([a-zA-Z0-9_]{1,20}))"});
const std::string kEndOfRepliedNamePattern = join({
    R"(\A(?:[@＠]|[)",
    kLatinAccents,
    R"(]))"});
const std::string kAsciiDomainPattern = join({
    R"((?:[a-zA-Z0-9\-_)",
    kLatinAccents,
    R"(]+\.)+(?:(?:(?:)",
    kGenericDomains,
    R"()(?=[^0-9a-z]|$))|(?:(?:)",
    kCountryDomains,
    R"()(?=[^0-9a-z]|$))|(?:xn--[0-9a-z]+)))"});
const std::string kInvalidShortDomainPattern = join({
    R"(\A(?:(?:[^\-_)",
    kInvalidCharacters,
    R"(][^_)",
    kInvalidCharacters,
    R"(]*)?[^\-_)",
    kInvalidCharacters,
    R"(]\.)(?:(?:)",
    kCountryDomains,
    R"()(?=[^0-9a-z]|$))\z)"});
const std::string kURLPattern = join({
    R"((((?:[^a-zA-Z0-9@＠$\uFFFE\uFEFF\uFFFF\u202A-\u202E]|^))((https?://)?((?:(?:(?:[^\-_)",
    kInvalidCharacters,
    R"(][^)",
    kInvalidCharacters,
    R"(]*)?[^\-_)",
    kInvalidCharacters,
    R"(]\.)*(?:(?:[^\-_)",
    kInvalidCharacters,
    R"(][^_)",
    kInvalidCharacters,
    R"(]*)?[^\-_)",
    kInvalidCharacters,
    R"(]\.)(?:(?:(?:)",
    kGenericDomains,
    R"()(?=[^0-9a-z]|$))|(?:(?:)",
    kCountryDomains,
    R"()(?=[^0-9a-z]|$))|(?:xn--[0-9a-z]+))))(?::([0-9]+))?(/(?:(?:[)",
    kPathCharacters,
    R"(]*(?:\([)",
    kPathCharacters,
    R"(]+\)[)",
    kPathCharacters,
    R"(]*)*[a-zA-Z0-9=_#/+\-)",
    kLatinAccents,
    R"(]|(?:\([)",
    kPathCharacters,
    R"(]+\)))|(?:[)",
    kPathCharacters,
    R"(]+/))*)?(\?[a-zA-Z0-9!?*'\(\);:&=+$/%#\[\]\-_\.,~|]*[a-zA-Z0-9_&=#/])?)))"});
constexpr std::string_view kCharactersNotBeforeBareURL = "-_./";
constexpr int kDefaultURLLength = 10;
constexpr int kDefaultMaxCount = 1000;

// Each pattern is compiled once, case-insensitively, and shared from then on.
struct Patterns {
  Regex phoneNumber, email, emailCharacter, hashtag, keyword, mention, cashtag, repliedName, endOfRepliedName, asciiDomain,
      invalidShortDomain, url, shortLink;
};

// Every search gives up after about this many of ICU's steps (roughly
// milliseconds), whatever a hostile text makes the patterns try.
constexpr int32_t kSearchTimeLimit = 20;

Regex compile(std::string_view pattern) {
  return Regex::make(pattern, Regex::kCaseInsensitive)->withTimeLimit(kSearchTimeLimit);
}

// An e-mail address has at most 64 units before its "@" and 255 after it;
// the e-mail pattern only looks that far around each "@", so a long run of
// word characters costs its length, not its square.
constexpr size_t kMaxEmailLocalPart = 64;
constexpr size_t kMaxEmailDomain = 255;

const Patterns& twitterTextPatterns() {
  static const Patterns p{
      compile(kPhoneNumberPattern),
      compile(kEmailPattern),
      compile(R"([\w\-+.])"),
      compile(kHashtagPattern),
      compile(kKeywordPattern),
      compile(kMentionPattern),
      compile(kCashtagPattern),
      compile(kRepliedNamePattern),
      compile(kEndOfRepliedNamePattern),
      compile(kAsciiDomainPattern),
      compile(kInvalidShortDomainPattern),
      compile(kURLPattern),
      compile(join({"^https?://", Regex::escapedPattern(TwitterText::kShortLinkHost), "/[a-zA-Z0-9]+"})),
  };
  return p;
}

// The rest of the text from `position`; searches there keep "^" and "$" for
// the text's true ends.
std::optional<RegexMatch> searchFrom(const Regex& regex, std::u16string_view text, size_t position) {
  if (position > text.size()) return std::nullopt;
  return regex.firstMatch(text, Regex::kWithoutAnchoringBounds, Range16{position, text.size() - position});
}

// A search confined to `range`, its edges counting as the text's ends.
std::optional<RegexMatch> searchInside(const Regex& regex, std::u16string_view text, Range16 range) {
  return regex.firstMatch(text, 0, range);
}

bool overlapsAny(Range16 range, const Entities& entities) {
  return std::any_of(entities.begin(), entities.end(),
                     [&](const TwitterText::Entity& e) { return e && range.intersectionLength(e->range()) > 0; });
}

TwitterText::Entity make(int type, Range16 range) { return TwitterTextEntity::entityWithTypeRange(type, range); }

// Matches from left to right, each search starting where the last match ended.
template <typename Each>
void scan(const Regex& regex, std::u16string_view text, Each each) {
  for (size_t position = 0;;) {
    std::optional<RegexMatch> m = searchFrom(regex, text, position);
    if (!m) return;
    if (!each(*m)) return;
    Range16 whole = m->range();
    position = whole.length > 0 ? whole.end() : whole.end() + 1;
  }
}

Entities scanAvoidingURLs(const Regex& regex, std::u16string_view text, const Entities& urls, int type,
                          size_t rangeGroup) {
  Entities found;
  scan(regex, text, [&](const RegexMatch& m) {
    if (m.numberOfRanges() < 2) return false;
    Range16 range = m.range(rangeGroup);
    if (range.found() && !overlapsAny(range, urls)) found.push_back(make(type, range));
    return true;
  });
  return found;
}

// Characters that end a label of a host name: a part of the characters the
// URL pattern refuses inside one (a part, so that skipping on them is safe).
bool endsHostLabel(char16_t c) {
  constexpr std::string_view kAsciiEnds = R"(!"#$%&'()*+,./:;<=>?@[]^`{|}~)";
  if (c < 0x80) return c <= 0x20 || c == 0x7F || kAsciiEnds.find(static_cast<char>(c)) != std::string_view::npos;
  return c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029;
}

// The first URL match starting at or after `position`, as a search from there
// finds it, without trying starts that cannot match: every match holds a host
// name whose first label runs, free of label-ending characters, up to the
// first "." after the match's start, and the host begins at most nine
// characters into the match (one character before it and "https://"). So a
// start whose next "." lies behind a label end further on is no start, nor
// one further from that "." than the longest label a host name may have (63
// units); the others are tried in order, anchored, as the search itself tries
// them. The label end before each "." is looked for once, so a long run of
// letters costs its length, not its square.
std::optional<RegexMatch> nextURL(const Regex& url, std::u16string_view text, size_t position) {
  constexpr size_t kMaxHostOffset = 9;
  constexpr size_t kMaxHostLabel = 63;
  size_t dot = std::u16string_view::npos;
  // The last label end before `dot`, if any at or after the start it was
  // looked for from; later starts only ever move on.
  bool hasEnd = false;
  size_t lastEnd = 0;
  for (size_t start = position; start < text.size();) {
    if (dot == std::u16string_view::npos || dot < start) {
      dot = text.find(u'.', start);
      if (dot == std::u16string_view::npos) return std::nullopt;
      size_t end = dot;
      while (end > start && !endsHostLabel(text[end - 1])) --end;
      hasEnd = end > start;
      lastEnd = hasEnd ? end - 1 : 0;
    }
    if (hasEnd && lastEnd > start + kMaxHostOffset) {
      start = lastEnd - kMaxHostOffset;
      continue;
    }
    if (dot > start + kMaxHostOffset + kMaxHostLabel) {
      start = dot - kMaxHostOffset - kMaxHostLabel;
      continue;
    }
    if (std::optional<RegexMatch> m = url.firstMatch(text, Regex::kAnchored | Regex::kWithoutAnchoringBounds,
                                                     Range16{start, text.size() - start}))
      return m;
    ++start;
  }
  return std::nullopt;
}

Entities urlsIn(std::u16string_view text) {
  Entities found;
  if (text.empty()) return found;
  const Patterns& p = twitterTextPatterns();
  auto each = [&](const RegexMatch& m) {
    if (m.numberOfRanges() < 9) return false;
    if (m.range(4).found()) {
      // With a protocol: the URL itself, a short link cut after its code.
      Range16 range = m.range(3);
      if (std::optional<RegexMatch> s = searchInside(p.shortLink, text, range)) range.length = s->range().length;
      found.push_back(make(TwitterTextEntityURL, range));
      return true;
    }
    Range16 before = m.range(2);
    if (before.found() && before.length > 0) {
      char16_t previous = text[before.end() - 1];
      if (previous < 0x80 && kCharactersNotBeforeBareURL.find(static_cast<char>(previous)) != std::string_view::npos)
        return true;
    }
    // Without a protocol: walk the domain for its ASCII host names. A bare
    // two-letter country domain ("ab.cn") only counts when a path follows.
    Range16 domain = m.range(5);
    TwitterText::Entity last;
    bool lastHeldBack = false;
    for (size_t walk = domain.location; walk < domain.end();) {
      std::optional<RegexMatch> d = searchInside(p.asciiDomain, text, Range16{walk, domain.end() - walk});
      if (!d || d->range().length == 0) break;
      last = make(TwitterTextEntityURL, d->range());
      lastHeldBack = searchInside(p.invalidShortDomain, text, d->range()).has_value();
      if (!lastHeldBack) found.push_back(last);
      walk = d->range().end();
    }
    if (!last) return true;
    Range16 path = m.range(7);
    if (path.found() && path.location == last->range().end()) {
      if (lastHeldBack) found.push_back(last);
      Range16 grown = last->range();
      grown.length += path.length;
      last->setRange(grown);
    }
    return true;
  };
  for (size_t position = 0;;) {
    std::optional<RegexMatch> m = nextURL(p.url, text, position);
    if (!m || !each(*m)) break;
    Range16 whole = m->range();
    position = whole.length > 0 ? whole.end() : whole.end() + 1;
  }
  return found;
}

Entities emailsIn(std::u16string_view text, const Entities& urls) {
  Entities found;
  const Patterns& p = twitterTextPatterns();
  // A unit that would carry an address on past the edge of its window.
  auto continuesAt = [&](size_t at) {
    return at < text.size() && p.emailCharacter.firstMatch(text, Regex::kAnchored, Range16{at, 1}).has_value();
  };
  for (size_t position = 0;;) {
    size_t at = text.find(u'@', position);
    if (at == std::u16string_view::npos) return found;
    // The domain after the "@" reaches a "." before any ASCII character that
    // is neither a word character nor "-": else no address holds this "@".
    size_t to = std::min(text.size(), at + 1 + kMaxEmailDomain);
    bool dotted = false;
    for (size_t j = at + 1; j < to && !dotted; ++j) {
      char16_t c = text[j];
      if (c == u'.') dotted = true;
      else if (c < 0x80 && !std::isalnum(static_cast<unsigned char>(c)) && c != u'_' && c != u'-') break;
    }
    if (!dotted) {
      position = at + 1;
      continue;
    }
    // The local part holds no "@": a match before `at` takes `at` as its own.
    size_t from = std::max(position, at > kMaxEmailLocalPart ? at - kMaxEmailLocalPart : size_t{0});
    std::optional<RegexMatch> m = searchInside(p.email, text, Range16{from, to - from});
    if (!m || m->range().location > at) {
      position = at + 1;
      continue;
    }
    Range16 r = m->range();
    // Cut by the window: longer than an address can be.
    bool tooLong = (r.location == from && from > position && continuesAt(from - 1)) ||
                   (r.end() == to && continuesAt(to));
    if (!tooLong && !overlapsAny(r, urls)) found.push_back(make(TwitterTextEntityEmail, r));
    position = std::max(r.end(), at + 1);
  }
}

// What a text counts: half units outside its links, and its links (http and https).
struct Counted {
  long long halves = 0;
  int http = 0, https = 0;
};

Counted countedParts(std::string_view text) {
  Counted counted;
  std::u16string composed = platform::text::toUtf16(platform::text::nfc(text));
  if (composed.empty()) return counted;
  Entities urls = urlsIn(composed);
  for (auto it = urls.rbegin(); it != urls.rend(); ++it) {
    Range16 r = (*it)->range();
    std::u16string_view url = std::u16string_view(composed).substr(r.location, r.length);
    bool https = url.size() >= 5 && std::equal(url.begin(), url.begin() + 5, u"https", [](char16_t a, char16_t b) {
                   return (a >= u'A' && a <= u'Z' ? a + 32 : a) == b;
                 });
    ++(https ? counted.https : counted.http);
    composed.erase(r.location, r.length);
  }
  for (char16_t unit : composed) counted.halves += unit >= 0x0800 && !(unit >= 0xD800 && unit <= 0xDFFF) ? 2 : 1;
  return counted;
}

int countedLength(const std::string& text, int httpURLLength, int httpsURLLength) {
  const Counted c = countedParts(text);
  return static_cast<int>((c.halves + 1) / 2) + c.http * httpURLLength + c.https * httpsURLLength;
}

bool startsPiece(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

Entities TwitterText::URLsInText(const std::string& text) {
  return urlsIn(platform::text::toUtf16(text));
}

Entities TwitterText::hashtagsInTextCheckingURLOverlap(const std::string& text, bool checkingURLOverlap) {
  return hashtagsInTextWithURLEntities(text, checkingURLOverlap ? URLsInText(text) : Entities());
}

Entities TwitterText::hashtagsInTextWithURLEntities(const std::string& text, const Entities& urlEntities) {
  // A topic sits between two "#".
  if (std::count(text.begin(), text.end(), '#') < 2) return {};
  return scanAvoidingURLs(twitterTextPatterns().hashtag, platform::text::toUtf16(text), urlEntities, TwitterTextEntityHashtag, 0);
}

Entities TwitterText::cashtagsInTextCheckingURLOverlap(const std::string& text, bool checkingURLOverlap) {
  return cashtagsInTextWithURLEntities(text, checkingURLOverlap ? URLsInText(text) : Entities());
}

Entities TwitterText::cashtagsInTextWithURLEntities(const std::string& text, const Entities& urlEntities) {
  if (text.find('$') == std::string::npos) return {};
  return scanAvoidingURLs(twitterTextPatterns().cashtag, platform::text::toUtf16(text), urlEntities, TwitterTextEntityCashtag, 1);
}

Entities TwitterText::phoneNumberInTextWithURLEntities(const std::string& text, const Entities& urlEntities) {
  if (text.empty()) return {};
  // The pattern takes the whole text as one number: digits (of any script)
  // and "-", perhaps a line end; any other ASCII character rules it out.
  // Its longest number is 13 characters and a line end two more, which
  // UTF-8 writes in at most 60 bytes: a longer text holds none.
  if (text.size() > kLongestPhoneNumberBytes) return {};
  if (std::any_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x80 && !(u >= '0' && u <= '9') && u != '-' && u != '\n' && u != '\r';
      }))
    return {};
  return scanAvoidingURLs(twitterTextPatterns().phoneNumber, platform::text::toUtf16(text), urlEntities,
                          TwitterTextEntityPhoneNumber, 0);
}

Entities TwitterText::emailInTextWithURLEntities(const std::string& text, const Entities& urlEntities) {
  if (text.empty()) return {};
  return emailsIn(platform::text::toUtf16(text), urlEntities);
}

Entities TwitterText::keywordsInTextWithURLEntities(const std::string& text, const Entities& urlEntities) {
  Entities found;
  if (text.empty()) return found;
  for (const RegexMatch& m : twitterTextPatterns().keyword.matches(std::u16string_view(platform::text::toUtf16(text))))
    if (!overlapsAny(m.range(), urlEntities)) found.push_back(make(TwitterTextEntityKeyword, m.range()));
  return found;
}

Entities TwitterText::mentionsOrListsInText(const std::string& text) {
  Entities found;
  // Without an at sign (either width) no pattern below can match.
  if (text.find('@') == std::string::npos && text.find("\xEF\xBC\xA0") == std::string::npos) return found;
  scan(twitterTextPatterns().mention, platform::text::toUtf16(text), [&](const RegexMatch& m) {
    found.push_back(make(TwitterTextEntityScreenName, m.range()));
    return true;
  });
  return found;
}

Entities TwitterText::mentionedScreenNamesInText(const std::string& text) {
  Entities mentions = mentionsOrListsInText(text);
  std::erase_if(mentions, [](const Entity& e) { return e->type() != TwitterTextEntityScreenName; });
  return mentions;
}

TwitterText::Entity TwitterText::repliedScreenNameInText(const std::string& text) {
  if (text.empty()) return nullptr;
  std::u16string u = platform::text::toUtf16(text);
  std::optional<RegexMatch> m = twitterTextPatterns().repliedName.firstMatch(std::u16string_view(u), Regex::kAnchored);
  if (!m || m->numberOfRanges() < 2 || !m->range(1).found()) return nullptr;
  Range16 name = m->range(1);
  // A name running straight into another "@" or an accented letter is no name.
  if (searchInside(twitterTextPatterns().endOfRepliedName, u, Range16{name.end(), u.size() - name.end()})) return nullptr;
  return make(TwitterTextEntityScreenName, name);
}

Entities TwitterText::entitiesInText(const std::string& text) {
  if (text.empty()) return {};
  Entities all = URLsInText(text);
  const Entities urls = all;
  for (const Entities& more :
       {hashtagsInTextWithURLEntities(text, urls), cashtagsInTextWithURLEntities(text, urls),
        phoneNumberInTextWithURLEntities(text, urls), emailInTextWithURLEntities(text, urls),
        keywordsInTextWithURLEntities(text, urls)})
    all.insert(all.end(), more.begin(), more.end());
  // Mentions give way to every other kind; the others may overlap each other.
  Entities kept;
  for (const Entity& mention : mentionsOrListsInText(text))
    if (!overlapsAny(mention->range(), all)) kept.push_back(mention);
  all.insert(all.end(), kept.begin(), kept.end());
  std::stable_sort(all.begin(), all.end(), [](const Entity& a, const Entity& b) { return a->compare(*b) < 0; });
  return all;
}

int TwitterText::tweetLength(const std::string& text) {
  return countedLength(text, kDefaultURLLength, kDefaultURLLength);
}

int TwitterText::tweetLengthHttpURLLengthHttpsURLLength(const std::string& text, int httpURLLength,
                                                        int httpsURLLength) {
  return countedLength(text, httpURLLength, httpsURLLength);
}

int TwitterText::remainingCharacterCount(const std::string& text) { return kDefaultMaxCount - tweetLength(text); }

int TwitterText::remainingCharacterCountHttpURLLengthHttpsURLLength(const std::string& text, int httpURLLength,
                                                                     int httpsURLLength) {
  return kDefaultMaxCount - countedLength(text, httpURLLength, httpsURLLength);
}

int TwitterText::remainingCharacterCountInMaxCount(const std::string& text, int maxCount) {
  return maxCount - tweetLength(text);
}

int TwitterText::remainingCharacterCountInMaxCountHttpURLLengthHttpsURLLength(const std::string& text, int maxCount,
                                                                              int httpURLLength, int httpsURLLength) {
  return maxCount - countedLength(text, httpURLLength, httpsURLLength);
}

int TwitterTextLengthCounter::tweetLength(std::string_view text) {
  // The bytes the last text and this one share at their starts and ends.
  const size_t shortest = std::min(text.size(), text_.size());
  const size_t same = static_cast<size_t>(
      std::mismatch(text.begin(), text.begin() + static_cast<long>(shortest), text_.begin()).first - text.begin());
  const size_t sameEnd = static_cast<size_t>(
      std::mismatch(text.rbegin(), text.rbegin() + static_cast<long>(shortest - same), text_.rbegin()).first -
      text.rbegin());
  // Pieces kept: those ending before the first changed byte (their end, a
  // white space, unchanged) and those starting in the unchanged end.
  size_t first = 0, at = 0;
  while (first < pieces_.size() && at + pieces_[first].bytes < same) at += pieces_[first++].bytes;
  size_t last = pieces_.size(), endAt = text_.size();
  while (last > first && endAt - pieces_[last - 1].bytes >= text_.size() - sameEnd &&
         endAt - pieces_[last - 1].bytes > at)
    endAt -= pieces_[--last].bytes;
  for (size_t i = first; i < last; ++i) {
    halves_ -= pieces_[i].halves;
    links_ -= pieces_[i].links;
  }
  // The changed middle of the new text, cut at its white space and counted.
  const size_t middleEnd = endAt - text_.size() + text.size();
  std::vector<Piece> middle;
  for (size_t start = at; start < middleEnd;) {
    size_t end = start + 1;
    while (end < middleEnd && !startsPiece(text[end])) ++end;
    const Counted c = countedParts(text.substr(start, end - start));
    middle.push_back({end - start, c.halves, c.http + c.https});
    halves_ += c.halves;
    links_ += c.http + c.https;
    start = end;
  }
  pieces_.erase(pieces_.begin() + static_cast<long>(first), pieces_.begin() + static_cast<long>(last));
  pieces_.insert(pieces_.begin() + static_cast<long>(first), middle.begin(), middle.end());
  text_.assign(text);
  return static_cast<int>((halves_ + 1) / 2) + links_ * kDefaultURLLength;
}
