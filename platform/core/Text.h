#pragma once
// Text helpers over UTF-8 strings, with the phone's UTF-16 view of lengths
// and ranges. ICU does the Unicode work underneath; no ICU type shows here.
#include "platform/core/StringNumbers.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// The phone's not-found position (largest signed 32-bit value), so it can be
// stored and compared as the system's ints.
inline constexpr size_t kNotFound = 0x7fffffff;

// A range in UTF-16 code units.
struct Range16 {
  size_t location = kNotFound;
  size_t length = 0;

  static Range16 notFound() { return {}; }
  bool found() const { return location != kNotFound; }
  size_t end() const { return location + length; }
  bool contains(size_t index) const { return found() && index >= location && index < end(); }
  // Length of the intersection (0 when either is not found).
  size_t intersectionLength(const Range16& other) const;
  bool operator==(const Range16&) const = default;
};

// "{location, length}", as the phone prints a range.
std::string describe(const Range16& range);

// --- UTF-16 view -----------------------------------------------------------
// Ill-formed UTF-8 reads as U+FFFD, one unit per bad sequence.

size_t length16(std::string_view s);
bool isValidUtf8(std::string_view s);
// The text with each ill-formed sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view s);
std::u16string toUtf16(std::string_view s);
// Lone surrogates become U+FFFD.
std::string fromUtf16(std::u16string_view s);

// The units [location, location + length), clipped to the text. A bound that
// falls inside a surrogate pair moves back to the pair's start.
std::string substring16(std::string_view s, size_t location, size_t length);
std::string substring16(std::string_view s, Range16 range);
std::string substringFrom16(std::string_view s, size_t location);
std::string substringTo16(std::string_view s, size_t location);

// Offsets between bytes and UTF-16 units; both clip to the text's end. An
// offset inside a character maps to that character's start.
size_t utf16OffsetOfByte(std::string_view s, size_t byteOffset);
size_t byteOffsetOfUtf16(std::string_view s, size_t offset16);

// byteOffsetOfUtf16 for many offsets into one text, from a table made in one
// pass (each lookup then costs nothing): layout and markup writers look up an
// offset per run or per picture. The text must outlive the table.
class Utf16ByteOffsets {
 public:
  explicit Utf16ByteOffsets(std::string_view s);
  size_t operator()(size_t offset16) const;
  // substring16 by the table.
  std::string_view substring(size_t location, size_t length) const;

 private:
  std::string_view text_;
  std::vector<size_t> table_;
};

// The longest prefix of at most `maxUnits` UTF-16 units that ends on a
// character boundary: emoji, surrogate pairs and base + combining marks stay whole.
std::string composedPrefix16(std::string_view s, size_t maxUnits);
// The text cut into its composed characters, in one pass.
std::vector<std::string> composedCharacters(std::string_view s);
// A byte offset from which the last `count` composed characters of the text
// read as they do in the whole text: where a character surely starts with at
// least `count` after it, found from the end; 0 when there is none.
size_t startOfLastComposedCharacters(std::string_view s, size_t count);
// The last `count` composed characters of the text (all of them when fewer),
// found from its end: the cost follows those characters, not the text.
std::vector<std::string> lastComposedCharacters(std::string_view s, size_t count);

// --- Searching ---------------------------------------------------------------

enum CompareOptions : unsigned {
  kCaseInsensitive = 1,
  kLiteral = 2,
  kBackwards = 4,
  kAnchored = 8,
  kDiacriticInsensitive = 128,
};

// The first (or with kBackwards the last) occurrence of `needle` in
// `haystack`, within `range` when given (UTF-16). kAnchored requires the
// match at the range's start (its end when backwards). An empty needle is not
// found. As on the phone, a match never splits a character, and without
// kLiteral composed and decomposed forms of a character are equal.
Range16 rangeOfString(std::string_view haystack, std::string_view needle, unsigned options = 0,
                      std::optional<Range16> range = std::nullopt);
bool contains(std::string_view haystack, std::string_view needle, unsigned options = 0);
bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);

// --- Splitting, joining, replacing, trimming ---------------------------------

// componentsSeparatedByString: an empty separator gives the text itself;
// separators next to each other give empty parts.
std::vector<std::string> split(std::string_view s, std::string_view separator);
// Splits at every character (code point) of `separators`.
std::vector<std::string> splitByCharacters(std::string_view s, std::string_view separators);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Every occurrence, left to right; an empty `from` changes nothing.
std::string replace(std::string_view s, std::string_view from, std::string_view to);

enum class TrimSet {
  Whitespace,             // Unicode space separators and tab
  Newlines,               // U+000A-U+000D, U+0085, U+2028, U+2029
  WhitespaceAndNewlines,  //
  BlanksAndTabs,          // ' ' and '\t' only
};
std::string trim(std::string_view s, TrimSet set = TrimSet::WhitespaceAndNewlines);
// Trims every character (code point) of `characters` from both ends.
std::string trimCharacters(std::string_view s, std::string_view characters);

// --- Case, normalisation, folding --------------------------------------------

std::string lowercase(std::string_view s);
std::string uppercase(std::string_view s);
// Full Unicode case folding, for case-insensitive keys.
std::string caseFold(std::string_view s);
std::string nfc(std::string_view s);
std::string nfd(std::string_view s);
// Accents and Latin ligatures to plain ASCII ("Crème" -> "Creme"); text of
// other scripts stays as it is.
std::string asciiFold(std::string_view s);

// --- Characters ----------------------------------------------------------------

// NSScanner's scanHexInt: leading blanks, an optional "0x", hex digits;
// overflow gives UINT_MAX. Nothing without a digit.
std::optional<unsigned> scanHexInt(std::string_view s);
// A character of the Han script.
bool isHan(char32_t cp);
// Code points of a UTF-8 text (ill-formed sequences as U+FFFD).
std::u32string codePoints(std::string_view s);
std::string fromCodePoint(char32_t cp);

// --- Chinese readings and ordering -------------------------------------------

// Hanyu Pinyin without tones, one blank-separated syllable per Han
// character; other text is kept as it is, separated from syllables by one blank.
//   pinyin("张三") == "zhang san", pinyin("A张") == "A zhang"
std::string pinyin(std::string_view s);
// The syllable of one Han character ("" when it has no reading).
std::string pinyinOfCharacter(char32_t cp);
// Builds the readings' transliterator (a one-time cost of about a tenth of
// a second), so that a later first reading on the main thread is quick.
void preparePinyin();
// First letters of the syllables; other characters kept. pinyinInitials("张三") == "zs".
std::string pinyinInitials(std::string_view s);
// -1, 0 or 1 by the ICU collator of `locale` ("zh" orders by pinyin).
int compareLocalized(std::string_view a, std::string_view b, std::string_view locale = "zh");

// --- Percent encoding ------------------------------------------------------------

// Which ASCII bytes stay as they are; every other byte (non-ASCII included) is escaped.
struct PercentSet {
  bool keep[128] = {};
  // A copy that also escapes `characters`.
  PercentSet alsoEscaping(std::string_view characters) const;
};
// RFC 3986 unreserved: letters, digits, "-._~".
extern const PercentSet kQueryValueAllowed;
// The phone's legacy escaping: blanks, controls, non-ASCII and "%<>\^`{|} and
// the double quote are escaped; everything else is kept.
extern const PercentSet kLegacyEscape;
// Only letters, digits and "-._" are kept.
extern const PercentSet kStrictComponent;

// Escapes the bytes of `bytes` as "%XX" (upper-case hex).
std::string percentEncode(std::string_view bytes, const PercentSet& set);
// Nothing on a bad escape or when the result is not UTF-8.
std::optional<std::string> percentDecode(std::string_view s, bool plusIsBlank = false);

// --- Hashing -----------------------------------------------------------------------

// FNV-1a over the UTF-8 bytes. Disk layouts depend on it: never change it.
uint32_t stableHash32(std::string_view s);

}  // namespace platform::text
