/*
 * Takes UTF-8 text but counts positions in UTF-16 units, so it keeps converting between bytes,
 * code points and units. Walks over the bytes mostly go through next8, which reads malformed input
 * as U+FFFD instead of failing. Folding, normalising, character breaking and transliteration are
 * left to ICU, which mostly gets the text as UTF-16 through unicode() and returns it through
 * utf8(). Collators and transliterators are used under a mutex, and break iterators are cloned for
 * each call. Where ICU cannot supply one of these, a simpler rule or the unchanged text takes its
 * place.
 */
#include "platform/core/Text.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::text {
namespace {

// One code point of a UTF-8 text at byte `i` (advanced past it).
inline char32_t next8(std::string_view s, size_t& i) {
  // ICU's macros index with int32_t, so the text's size must fit in one.
  int32_t index = static_cast<int32_t>(i);
  UChar32 c;
  // Moves on by at least one byte even on malformed input, so loops over `i` come to an end.
  U8_NEXT_OR_FFFD(reinterpret_cast<const uint8_t*>(s.data()), index, static_cast<int32_t>(s.size()), c);
  i = static_cast<size_t>(index);
  return static_cast<char32_t>(c);
}

// The mirror of next8: moves `i` back to the start of the code point that ends there. `i` must be
// above zero.
inline char32_t prev8(std::string_view s, size_t& i) {
  int32_t index = static_cast<int32_t>(i);
  UChar32 c;
  U8_PREV_OR_FFFD(reinterpret_cast<const uint8_t*>(s.data()), 0, index, c);
  i = static_cast<size_t>(index);
  return static_cast<char32_t>(c);
}

inline size_t units16(char32_t c) { return c > 0xFFFF ? 2 : 1; }

// The macro checks nothing, so `c` must be a real code point. next8 gives only such values, and
// fromUtf16 and fromCodePoint replace surrogates before calling.
void append8(std::string& out, char32_t c) {
  char buffer[4];
  int32_t n = 0;
  U8_APPEND_UNSAFE(buffer, n, static_cast<UChar32>(c));
  out.append(buffer, static_cast<size_t>(n));
}

icu::UnicodeString unicode(std::string_view s) {
  std::u16string u = toUtf16(s);
  return icu::UnicodeString(u.data(), static_cast<int32_t>(u.size()));
}

std::string utf8(const icu::UnicodeString& u) {
  return fromUtf16(std::u16string_view(u.getBuffer(), static_cast<size_t>(u.length())));
}

// A location plus a huge length would wrap round to a small end; here it stops at SIZE_MAX, which
// later clamps to the end of the text.
size_t textSaturatingAdd(size_t a, size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

// A folded copy of a text with, per folded unit, the original character it came from.
struct Folded {
  // The three members have equal lengths: unit j came from the original range start[j] to end[j].
  std::u16string units;
  std::vector<uint32_t> start;  // original UTF-16 index of the source character
  std::vector<uint32_t> end;    // and its end
};

// Folds one code point by itself, so that each unit of the result can be traced to its source. The
// result may be longer than the input or empty, as for a lone accent under kDiacriticInsensitive.
std::u16string foldCharacter(char32_t cp, unsigned options) {
  icu::UnicodeString piece(static_cast<UChar32>(cp));
  if (!(options & kLiteral) && !(options & kDiacriticInsensitive)) {
    // Canonically equivalent forms match, as composed and decomposed accents.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfdForm = icu::Normalizer2::getNFDInstance(status);
    if (U_SUCCESS(status)) {
      icu::UnicodeString decomposed = nfdForm->normalize(piece, status);
      if (U_SUCCESS(status)) piece = decomposed;
    }
  }
  if (options & kDiacriticInsensitive) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfdForm = icu::Normalizer2::getNFDInstance(status);
    if (U_SUCCESS(status)) {
      icu::UnicodeString decomposed = nfdForm->normalize(piece, status);
      if (U_SUCCESS(status)) {
        // After decomposition an accent is a code point of its own, so "é" is "e" plus U+0301 and
        // leaving out the nonspacing marks keeps the "e".
        icu::UnicodeString kept;
        for (int32_t i = 0; i < decomposed.length();) {
          UChar32 c = decomposed.char32At(i);
          if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
          i += U16_LENGTH(c);
        }
        piece = kept;
      }
    }
  }
  if (options & kCaseInsensitive) piece.foldCase();
  return std::u16string(piece.getBuffer(), static_cast<size_t>(piece.length()));
}

// `offset` is where `text` begins in the whole string, so the recorded positions count from the
// start of the whole. With kCaseInsensitive and offset 5, "aß" gives the units "ass" with starts
// 5, 6, 6 and ends 6, 7, 7.
Folded fold(std::u16string_view text, size_t offset, unsigned options) {
  Folded f;
  f.units.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    UChar32 c;
    size_t at = i;
    U16_NEXT(text.data(), i, text.size(), c);
    std::u16string piece = foldCharacter(static_cast<char32_t>(c), options);
    for (char16_t u : piece) {
      f.units.push_back(u);
      f.start.push_back(static_cast<uint32_t>(at + offset));
      f.end.push_back(static_cast<uint32_t>(i + offset));
    }
  }
  return f;
}

// Units of one source character share their start, so a change of start marks a new one. The end
// of the text counts as a start as well, which lets a match finish there.
bool isCharacterStart(const Folded& f, size_t j) {
  return j == 0 || j >= f.units.size() || f.start[j] != f.start[j - 1];
}

bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }
// Takes in every Unicode space separator, such as the ideographic space U+3000, but no line
// breaks; trimming both needs isNewline too.
bool isWhitespace(char32_t c) { return c == '\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

// Decodes whole code points from either end, so a multi-byte character is kept or dropped as one.
// The second scan stops at `begin`, so a text of nothing but dropped characters gives an empty
// string.
template <typename Predicate>
std::string trimWith(std::string_view s, Predicate drop) {
  size_t begin = 0;
  while (begin < s.size()) {
    size_t next = begin;
    if (!drop(next8(s, next))) break;
    begin = next;
  }
  size_t end = s.size();
  while (end > begin) {
    size_t previous = end;
    if (!drop(prev8(s, previous))) break;
    end = previous;
  }
  return std::string(s.substr(begin, end - begin));
}

// ICU transliterators are not safe to share between threads without a lock.
class LockedTransliterator {
 public:
  explicit LockedTransliterator(const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    if (U_FAILURE(status)) transliterator_.reset();
  }
  bool apply(icu::UnicodeString& text) {
    // Without a transliterator the text is left as it was, and the false result lets the caller
    // choose its fallback.
    if (!transliterator_) return false;
    std::lock_guard lock(mutex_);
    transliterator_->transliterate(text);
    return true;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<icu::Transliterator> transliterator_;
};

// Han-Latin gives syllables with tone marks and Latin-ASCII takes the marks off: "中" becomes
// "zhōng" and then "zhong".
LockedTransliterator& pinyinTransliterator() {
  static LockedTransliterator t("Han-Latin/Names; Latin-ASCII");
  return t;
}

constexpr bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

constexpr PercentSet keeping(std::string_view extra, bool everythingPrintable) {
  PercentSet set;
  for (int c = 0; c < 128; ++c) {
    if (everythingPrintable) set.keep[c] = c > 0x20 && c < 0x7F;
    else set.keep[c] = isAsciiAlnum(static_cast<char>(c));
  }
  // `extra` names the exceptions to the rule above: characters also kept when only letters and
  // digits are, or characters escaped when everything printable is kept.
  for (char c : extra) set.keep[static_cast<unsigned char>(c)] = !everythingPrintable;
  return set;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
  // Runs of ASCII (most of any answer) eight bytes at a time.
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t ascii = 0;
  while (ascii + 8 <= s.size()) {
    std::uint64_t word;
    std::memcpy(&word, bytes + ascii, 8);
    // The mask tests the top bit of all eight bytes at once. A set bit means that one of them is
    // not ASCII, and the loop below finds which.
    if (word & 0x8080808080808080ULL) break;
    ascii += 8;
  }
  while (ascii < s.size() && bytes[ascii] < 0x80) ++ascii;
  if (ascii == s.size()) return true;
  // The bytes before this point are whole characters, so the cut splits none.
  s = s.substr(ascii);
  for (int32_t i = 0, n = static_cast<int32_t>(s.size()); i < n;) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
    // U8_NEXT reports a malformed sequence as a negative value, where the form used by next8 would
    // hide it behind U+FFFD.
    if (c < 0) return false;
  }
  return true;
}

std::string toValidUtf8(std::string_view s) {
  if (isValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) append8(out, next8(s, i));
  return out;
}

// A const at namespace scope is private to its file by default; extern makes it visible to others.
extern const PercentSet kQueryValueAllowed = keeping("-._~", false);
extern const PercentSet kLegacyEscape = keeping("\"%<>\\^`{|}", true);
extern const PercentSet kStrictComponent = keeping("-._", false);

size_t Range16::intersectionLength(const Range16& other) const {
  if (!found() || !other.found()) return 0;
  size_t begin = std::max(location, other.location);
  size_t finish = std::min(end(), other.end());
  // Ranges that only touch share nothing: {0, 3} and {3, 2} both give 3 here, hence 0.
  return finish > begin ? finish - begin : 0;
}

std::string describe(const Range16& range) {
  return "{" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}";
}

size_t length16(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) n += units16(next8(s, i));
  return n;
}

std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  // UTF-16 takes no more units than UTF-8 takes bytes, so the string does not grow again.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c = next8(s, i);
    if (c > 0xFFFF) {
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string fromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    UChar32 c;
    U16_NEXT(s.data(), i, s.size(), c);
    // A surrogate without its partner has no UTF-8 form.
    if (U_IS_SURROGATE(c)) c = 0xFFFD;
    append8(out, static_cast<char32_t>(c));
  }
  return out;
}

// An offset between the two units of a pair gives the start of that character, and one past the
// end gives the size. In "a😀b", offsets 0 to 3 give bytes 0, 1, 1 and 5, and larger ones give 6.
size_t byteOffsetOfUtf16(std::string_view s, size_t offset16) {
  size_t units = 0;
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    units += units16(next8(s, i));
    if (units > offset16) return at;
  }
  return s.size();
}

// Spends one walk and an entry per unit so that each later lookup takes constant time, which pays
// off for many offsets into one text.
Utf16ByteOffsets::Utf16ByteOffsets(std::string_view s) : text_(s) {
  table_.reserve(s.size() + 1);
  // The same walk as byteOffsetOfUtf16: one entry per unit, both units of
  // a pair at their character's start.
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    size_t units = units16(next8(s, i));
    for (size_t u = 0; u < units; ++u) table_.push_back(at);
  }
  // The end of the text is a valid offset too, so the table has one entry more than there are
  // units.
  table_.push_back(s.size());
}

size_t Utf16ByteOffsets::operator()(size_t offset16) const {
  return offset16 < table_.size() ? table_[offset16] : text_.size();
}

// The length is compared with the room left, not added to the location first, because that sum
// could wrap. A location past the end gives an empty view.
std::string_view Utf16ByteOffsets::substring(size_t location, size_t length) const {
  // A length past the end reads to the end.
  const size_t end16 = length > table_.size() - std::min(location, table_.size()) ? table_.size() : location + length;
  size_t begin = (*this)(location), finish = (*this)(end16);
  return text_.substr(begin, finish - begin);
}

// The inverse of byteOffsetOfUtf16: a byte inside a character counts as that character's start,
// and an offset past the end gives the full length in units.
size_t utf16OffsetOfByte(std::string_view s, size_t byteOffset) {
  size_t units = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t c = next8(s, i);
    if (i > byteOffset) return units;
    units += units16(c);
  }
  return units;
}

// Both ends round down to a character's start, so no pair is split. In "a😀b", location 2 with
// length 2 gives "😀b", while location 0 with length 2 gives only "a".
std::string substring16(std::string_view s, size_t location, size_t length) {
  size_t begin = byteOffsetOfUtf16(s, location);
  size_t finish = byteOffsetOfUtf16(s, textSaturatingAdd(location, length));
  return std::string(s.substr(begin, finish - begin));
}

std::string substring16(std::string_view s, Range16 range) {
  if (!range.found()) return {};
  return substring16(s, range.location, range.length);
}

std::string substringFrom16(std::string_view s, size_t location) {
  return std::string(s.substr(byteOffsetOfUtf16(s, location)));
}

std::string substringTo16(std::string_view s, size_t location) {
  return std::string(s.substr(0, byteOffsetOfUtf16(s, location)));
}

namespace {

// A character break iterator of its own (ICU's iterators are not shared
// between threads), cloned from one made once; null when ICU has none.
std::unique_ptr<icu::BreakIterator> composedCharacterIterator() {
  static std::mutex mutex;
  static std::unique_ptr<icu::BreakIterator> prototype;
  std::lock_guard lock(mutex);
  // After a failure the prototype is still empty, so the next call tries again.
  if (!prototype) {
    UErrorCode status = U_ZERO_ERROR;
    prototype.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) prototype.reset();
  }
  return prototype ? std::unique_ptr<icu::BreakIterator>(prototype->clone()) : nullptr;
}

// Characters that start a composed character of their own after one another:
// printable ASCII and the common Han block join no neighbour (no mark,
// joiner, prepended sign or flag half among them).
bool standsAlone(char32_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0x4E00 && c <= 0x9FFF); }

}  // namespace

// The result can be shorter than maxUnits, and is empty when the first composed character alone is
// longer than that.
std::string composedPrefix16(std::string_view s, size_t maxUnits) {
  std::u16string u = toUtf16(s);
  if (u.size() <= maxUnits) return std::string(s);
  std::unique_ptr<icu::BreakIterator> iterator = composedCharacterIterator();
  size_t cut = maxUnits;
  if (iterator) {
    // This constructor borrows the buffer of `u` without copying, so `u` must stay alive and
    // unchanged while the iterator is in use.
    icu::UnicodeString text(false, u.data(), static_cast<int32_t>(u.size()));
    iterator->setText(text);
    // preceding() looks strictly before its argument, so the + 1 lets a boundary exactly at
    // maxUnits count.
    int32_t boundary = iterator->preceding(static_cast<int32_t>(maxUnits) + 1);
    cut = boundary == icu::BreakIterator::DONE ? 0 : static_cast<size_t>(boundary);
  } else if (cut > 0 && U16_IS_LEAD(u[cut - 1])) {
    // Without an iterator, at least a surrogate pair is not cut in half.
    --cut;
  }
  return fromUtf16(std::u16string_view(u).substr(0, cut));
}

std::vector<std::string> composedCharacters(std::string_view s) {
  std::vector<std::string> out;
  const std::u16string u = toUtf16(s);
  const std::u16string_view view(u);
  std::unique_ptr<icu::BreakIterator> iterator = composedCharacterIterator();
  if (!iterator) {
    // Without an iterator each code point counts as a character, so a base letter and its accent
    // come out apart.
    for (size_t i = 0; i < u.size();) {
      const size_t start = i;
      U16_FWD_1(u.data(), i, u.size());
      out.push_back(fromUtf16(view.substr(start, i - start)));
    }
    return out;
  }
  icu::UnicodeString text(false, u.data(), static_cast<int32_t>(u.size()));
  iterator->setText(text);
  size_t start = 0;
  // The iterator starts at 0, so each next() gives the end of one character and the start of the
  // one after.
  for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next()) {
    out.push_back(fromUtf16(view.substr(start, static_cast<size_t>(end) - start)));
    start = static_cast<size_t>(end);
  }
  if (start < u.size()) out.push_back(fromUtf16(view.substr(start)));
  return out;
}

size_t startOfLastComposedCharacters(std::string_view s, size_t count) {
  // Back from the end to a place where a character surely starts; the
  // characters after it are those of the rest alone. Each try looks twice
  // as far back as the last, so a text of few such places costs its length.
  size_t at = s.size(), codePoints = 0, wanted = count;
  char32_t after = 0;
  while (at > 0) {
    size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t i = start;
    const char32_t c = next8(s, i);
    // No composed character spans a cut between two neighbours that stand alone. Code points only
    // set an upper bound for characters, so the tail is really counted before it is accepted. For
    // "abcd" and a count of 2, the cut between "b" and "c" is the first one tried, and "cd" has
    // the two characters wanted.
    if (codePoints >= wanted && standsAlone(c) && standsAlone(after)) {
      if (composedCharacters(s.substr(at)).size() >= count) return at;
      wanted = codePoints * 2;
    }
    after = c;
    at = start;
    ++codePoints;
  }
  // No sure place was found with enough characters after it, so the whole text has to be split.
  return 0;
}

std::vector<std::string> lastComposedCharacters(std::string_view s, size_t count) {
  if (count == 0) return {};
  std::vector<std::string> all = composedCharacters(s.substr(startOfLastComposedCharacters(s, count)));
  // The tail may hold more characters than wanted, and fewer only when the whole text does.
  if (all.size() > count) all.erase(all.begin(), all.end() - static_cast<long>(count));
  return all;
}

// Searches unit by unit when folding could not change the answer; otherwise folds both sides and
// maps the hit back to original positions. The result counts from the start of the haystack even
// when a range is given.
Range16 rangeOfString(std::string_view haystack, std::string_view needle, unsigned options,
                      std::optional<Range16> range) {
  if (needle.empty() || haystack.empty()) return Range16::notFound();
  std::u16string whole = toUtf16(haystack);
  size_t from = 0, to = whole.size();
  if (range) {
    if (!range->found()) return Range16::notFound();
    from = std::min(range->location, whole.size());
    to = std::min(textSaturatingAdd(range->location, range->length), whole.size());
  }
  std::u16string_view text = std::u16string_view(whole).substr(from, to - from);
  const bool backwards = options & kBackwards;
  const bool anchored = options & kAnchored;

  auto ascii = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  // ASCII text has no second, decomposed spelling, so without case or accent options a direct
  // comparison finds the same matches as a folded one.
  const bool plain = !(options & (kCaseInsensitive | kDiacriticInsensitive)) &&
                     ((options & kLiteral) || (ascii(haystack) && ascii(needle)));
  if (plain) {
    std::u16string pattern = toUtf16(needle);
    if (pattern.size() > text.size()) return Range16::notFound();
    size_t at;
    if (anchored) {
      // An anchored search looks at one place only, the start of the range or, with kBackwards,
      // its end.
      at = backwards ? text.size() - pattern.size() : 0;
      if (text.substr(at, pattern.size()) != pattern) return Range16::notFound();
    } else {
      at = backwards ? text.rfind(pattern) : text.find(pattern);
      if (at == std::u16string_view::npos) return Range16::notFound();
    }
    return {from + at, pattern.size()};
  }

  Folded folded = fold(text, from, options);
  std::u16string pattern = fold(toUtf16(needle), 0, options).units;
  const size_t n = folded.units.size(), m = pattern.size();
  // A needle made only of accents can fold away to nothing, which counts as not found.
  if (m == 0 || m > n) return Range16::notFound();
  // Both edges must fall on character starts, so a match does not cover part of a character. "ß"
  // folds to "ss" under kCaseInsensitive, but a search for "s" is refused there because position 1
  // lies inside it.
  auto matchesAt = [&](size_t j) {
    return isCharacterStart(folded, j) && isCharacterStart(folded, j + m) &&
           std::u16string_view(folded.units).substr(j, m) == pattern;
  };
  std::optional<size_t> hit;
  if (anchored) {
    size_t j = backwards ? n - m : 0;
    if (matchesAt(j)) hit = j;
  } else if (backwards) {
    // j is unsigned, so it is tested before being lowered; the loop runs from n - m down to 0.
    for (size_t j = n - m + 1; j-- > 0;)
      if (matchesAt(j)) {
        hit = j;
        break;
      }
  } else {
    for (size_t j = 0; j + m <= n; ++j)
      if (matchesAt(j)) {
        hit = j;
        break;
      }
  }
  if (!hit) return Range16::notFound();
  size_t begin = folded.start[*hit];
  // The length comes from the original text and can differ from the needle's: "ss" found in "ß" is
  // one unit long.
  size_t finish = folded.end[*hit + m - 1];
  // Marks that folded away after the match belong to its last character.
  if (options & kDiacriticInsensitive) {
    // A search for "e" in "e" plus U+0301 thus gives length 2, so replacing the range leaves no
    // stray accent behind.
    while (finish < to) {
      UChar32 c;
      size_t next = finish;
      U16_NEXT(whole.data(), next, to, c);
      if (u_charType(c) != U_NON_SPACING_MARK) break;
      finish = next;
    }
  }
  return {begin, finish - begin};
}

bool contains(std::string_view haystack, std::string_view needle, unsigned options) {
  return rangeOfString(haystack, needle, options).found();
}

// An empty prefix or suffix gives false here, where starts_with and ends_with would accept it.
bool hasPrefix(std::string_view s, std::string_view prefix) { return !prefix.empty() && s.starts_with(prefix); }
bool hasSuffix(std::string_view s, std::string_view suffix) { return !suffix.empty() && s.ends_with(suffix); }

// Empty parts are kept, so there is one part more than there are separators: ",a,," split at ","
// gives "", "a", "" and "".
std::vector<std::string> split(std::string_view s, std::string_view separator) {
  if (separator.empty()) return {std::string(s)};
  std::vector<std::string> parts;
  size_t begin = 0;
  for (size_t at; (at = s.find(separator, begin)) != std::string_view::npos; begin = at + separator.size())
    parts.emplace_back(s.substr(begin, at - begin));
  parts.emplace_back(s.substr(begin));
  return parts;
}

std::vector<std::string> splitByCharacters(std::string_view s, std::string_view separators) {
  // Compared as code points, since single bytes of a multi-byte separator could also occur inside
  // other characters.
  std::u32string set = codePoints(separators);
  std::vector<std::string> parts;
  size_t begin = 0;
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    char32_t c = next8(s, i);
    if (set.find(c) != std::u32string::npos) {
      parts.emplace_back(s.substr(begin, at - begin));
      begin = i;
    }
  }
  parts.emplace_back(s.substr(begin));
  return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// Goes once from left to right and does not search what it has put in: "aa" replaced by "a" in
// "aaa" gives "aa".
std::string replace(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  size_t begin = 0;
  for (size_t at; (at = s.find(from, begin)) != std::string_view::npos; begin = at + from.size()) {
    out += s.substr(begin, at - begin);
    out += to;
  }
  out += s.substr(begin);
  return out;
}

std::string trim(std::string_view s, TrimSet set) {
  switch (set) {
    case TrimSet::Whitespace: return trimWith(s, isWhitespace);
    case TrimSet::Newlines: return trimWith(s, isNewline);
    case TrimSet::WhitespaceAndNewlines: return trimWith(s, [](char32_t c) { return isWhitespace(c) || isNewline(c); });
    case TrimSet::BlanksAndTabs: return trimWith(s, [](char32_t c) { return c == ' ' || c == '\t'; });
  }
  return std::string(s);
}

std::string trimCharacters(std::string_view s, std::string_view characters) {
  std::u32string set = codePoints(characters);
  return trimWith(s, [&](char32_t c) { return set.find(c) != std::u32string::npos; });
}

// The root locale keeps the result the same whatever the device's language; Turkish rules, for
// one, would lower "I" to a dotless letter.
std::string lowercase(std::string_view s) { return utf8(unicode(s).toLower(icu::Locale::getRoot())); }
std::string uppercase(std::string_view s) { return utf8(unicode(s).toUpper(icu::Locale::getRoot())); }
std::string caseFold(std::string_view s) { return utf8(unicode(s).foldCase()); }

static std::string normalize(std::string_view s, bool composed) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* form =
      composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
  // When ICU fails, the text comes back as it was given.
  if (U_FAILURE(status)) return std::string(s);
  icu::UnicodeString out = form->normalize(unicode(s), status);
  return U_SUCCESS(status) ? utf8(out) : std::string(s);
}

std::string nfc(std::string_view s) { return normalize(s, true); }
std::string nfd(std::string_view s) { return normalize(s, false); }

std::string asciiFold(std::string_view s) {
  // Composing first makes a letter with a separate accent fold like its single-character form.
  static LockedTransliterator folder("NFC; Latin-ASCII");
  icu::UnicodeString u = unicode(s);
  if (!folder.apply(u)) return std::string(s);
  return utf8(u);
}

std::optional<unsigned> scanHexInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    size_t next = i;
    char32_t c = next8(s, next);
    if (!isWhitespace(c) && !isNewline(c)) break;
    i = next;
  }
  // The prefix is skipped only when a hex digit follows it. "0x" alone or "0xg" therefore reads as
  // the 0 in front of the "x".
  if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && hexDigit(s[i + 2]) >= 0) i += 2;
  if (i >= s.size() || hexDigit(s[i]) < 0) return std::nullopt;
  unsigned long long value = 0;
  for (; i < s.size() && hexDigit(s[i]) >= 0; ++i) {
    value = value * 16 + static_cast<unsigned>(hexDigit(s[i]));
    // Held at one past the limit, the value stays marked as too large and further digits cannot
    // overflow the 64 bits.
    if (value > UINT_MAX) value = static_cast<unsigned long long>(UINT_MAX) + 1;
  }
  return value > UINT_MAX ? UINT_MAX : static_cast<unsigned>(value);
}

bool isHan(char32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(static_cast<UChar32>(cp), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

std::u32string codePoints(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) out.push_back(next8(s, i));
  return out;
}

std::string fromCodePoint(char32_t cp) {
  std::string out;
  // Surrogates and values past U+10FFFF have no encoding, and append8 would write them out as
  // broken bytes.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  append8(out, cp);
  return out;
}

// Building the transliterator happens on the first call, so calling this early spares the first
// lookup the wait.
void preparePinyin() { (void)pinyinTransliterator(); }

std::string pinyinOfCharacter(char32_t cp) {
  if (!isHan(cp)) return {};
  static std::mutex mutex;
  static std::unordered_map<char32_t, std::string> cache;
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(cp); it != cache.end()) return it->second;
  }
  icu::UnicodeString u(static_cast<UChar32>(cp));
  std::string syllable;
  if (pinyinTransliterator().apply(u)) {
    syllable = trim(utf8(u), TrimSet::WhitespaceAndNewlines);
    // A character without a reading comes back unchanged.
    bool ascii = !syllable.empty() &&
                 std::all_of(syllable.begin(), syllable.end(), [](char c) { return c > 0x20 && c < 0x7F; });
    if (!ascii) syllable.clear();
  }
  // The lock is not held while transliterating, so two threads may work out the same character;
  // emplace then keeps the first result. Characters without a reading are cached too, as empty
  // strings.
  std::lock_guard lock(mutex);
  cache.emplace(cp, syllable);
  return syllable;
}

// Puts one blank around each syllable but leaves other text as it is: "中国abc" gives "zhong guo
// abc". Blanks already in the text are not doubled.
std::string pinyin(std::string_view s) {
  std::string out;
  bool lastWasSyllable = false;
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    char32_t c = next8(s, i);
    std::string syllable = pinyinOfCharacter(c);
    if (!syllable.empty()) {
      if (!out.empty() && out.back() != ' ') out += ' ';
      out += syllable;
      lastWasSyllable = true;
    } else {
      if (lastWasSyllable && !isWhitespace(c) && !isNewline(c)) out += ' ';
      out += s.substr(at, i - at);
      lastWasSyllable = false;
    }
  }
  return out;
}

// Characters without a syllable pass through unchanged, so "中国abc" gives "zgabc".
std::string pinyinInitials(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    std::string syllable = pinyinOfCharacter(next8(s, i));
    if (!syllable.empty()) out += syllable[0];
    else out += s.substr(at, i - at);
  }
  return out;
}

// Keeps one collator per locale and holds the lock through the comparison. A locale whose collator
// could not be made is remembered as null, so it is not tried again and its texts compare by
// bytes.
int compareLocalized(std::string_view a, std::string_view b, std::string_view locale) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::Collator>, std::less<>> collators;
  std::lock_guard lock(mutex);
  auto it = collators.find(locale);
  if (it == collators.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(std::string(locale).c_str()), status));
    if (U_FAILURE(status)) collator.reset();
    it = collators.emplace(std::string(locale), std::move(collator)).first;
  }
  if (!it->second) return a < b ? -1 : (a == b ? 0 : 1);
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult result = it->second->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                    icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

PercentSet PercentSet::alsoEscaping(std::string_view characters) const {
  PercentSet copy = *this;
  for (char c : characters)
    if (static_cast<unsigned char>(c) < 128) copy.keep[static_cast<unsigned char>(c)] = false;
  return copy;
}

// Bytes from 128 up are escaped whatever the set says, one escape per byte, so "é" becomes
// "%C3%A9".
std::string percentEncode(std::string_view bytes, const PercentSet& set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 128 && set.keep[c]) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// One malformed escape makes the whole result empty instead of being passed through, so "100%"
// does not decode.
std::optional<std::string> percentDecode(std::string_view s, bool plusIsBlank) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size()) return std::nullopt;
      int high = hexDigit(s[i + 1]), low = hexDigit(s[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      out += ' ';
    } else {
      out += c;
    }
  }
  // Checked after decoding, because escapes such as "%FF" can spell bytes that are not UTF-8.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

// The 32-bit FNV-1a hash, in which the wrap-around of the multiplication is intended. It depends
// on the bytes alone, so values agree between runs and platforms, which std::hash does not
// promise. The cast to unsigned char matters, since plain char is signed on some platforms.
uint32_t stableHash32(std::string_view s) {
  uint32_t hash = 2166136261u;
  for (char c : s) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace platform::text
