/*
 * Formats sizes, escapes and searches URL text, makes random strings and digests, and reduces
 * Chinese text to letters for sorted lists. The letter functions share one path: text becomes
 * UTF-16, a unit is looked up in a small surname table, and a miss goes to a pinyin table that
 * fills itself on demand. Along that path 0 means no letter. Apart from that table and one
 * compiled pattern, this code keeps nothing between calls.
 */
#include "foundation/NSString+QZ_Additions.h"

#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/Regex.h"
#include "platform/core/Text.h"
#include "platform/core/Uuid.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>

namespace NSString_QZ_Additions {
namespace {

namespace stringQZAdditionsText = platform::text;

constexpr std::string_view kRandomAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Surnames read differently from their common reading, position by position.
constexpr std::u16string_view kSurnameCharacters = u"曾解仇朴查能乐单";
// Read at the index found in kSurnameCharacters, so a character added there needs its letter here
// at the same place: 曾 at 0 gives Z, 单 at 7 gives S.
constexpr std::string_view kSurnameLetters = "ZXQPZNYS";
constexpr std::string_view kIndexAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ#";
constexpr char16_t kFirstHan = 0x4E00, kLastHan = 0x9FA5;

char16_t surnameLetter(char16_t unit) {
  size_t at = kSurnameCharacters.find(unit);
  return at == std::u16string_view::npos ? 0 : static_cast<char16_t>(kSurnameLetters[at]);
}

char16_t initialOf(char16_t unit) {
  // Asked before the pinyin table, which would answer with the common reading.
  char16_t letter = surnameLetter(unit);
  return letter ? letter : pinyinFirstLetter(unit);
}

std::string formatted(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

std::string randomStringWithWide(int length) {
  // Checked before the cast, as a negative length would turn into a huge size_t.
  if (length < 1 || length > 15) length = 8;
  return platform::random::fromAlphabet(kRandomAlphabet, static_cast<size_t>(length));
}

std::string formatContentLengthWithBytes(uint64_t bytes) {
  const double b = static_cast<double>(bytes);
  constexpr double kKB = 1024.0, kMB = kKB * 1024.0, kGB = kMB * 1024.0;
  // Tested from the largest unit down: 1536 bytes fails GB and MB, is not below 1024, and prints
  // as "1.50 KB".
  if (b >= kGB) return formatted("%0.2f GB", b / kGB);
  if (b >= kMB) return formatted("%0.2f MB", b / kMB);
  if (b < kKB) return formatted("%0.2f B", b);
  return formatted("%0.2f KB", b / kKB);
}

std::string encodeAsURLWithEncoding(const std::string& self, stringQZAdditionsText::Encoding encoding) {
  // Escapes stand for bytes, so the text must be in the target encoding before it is escaped.
  std::optional<platform::Data> bytes = stringQZAdditionsText::encode(self, encoding);
  if (!bytes) {
    platform::log::warning("NSString", std::string("text has no form in ") + stringQZAdditionsText::encodingName(encoding));
    return {};
  }
  return stringQZAdditionsText::percentEncode(bytes->view(), stringQZAdditionsText::kStrictComponent);
}

std::string escapeAsURLQueryParameter(const std::string& self) {
  return stringQZAdditionsText::percentEncode(self, stringQZAdditionsText::kQueryValueAllowed);
}

std::optional<std::string> searchAsURLQueryWithNeedle(const std::string& self, const std::string& needle) {
  size_t at = needle.empty() ? std::string::npos : self.find(needle);
  if (at == std::string::npos) return std::nullopt;
  size_t begin = at + needle.size();
  size_t end = self.find('&', begin);
  // For "a=1&b=2" and needle "a=", begin is 2 and end is 3, which gives "1". A needle at the very
  // end leaves begin equal to the size, which substr accepts, and the value is empty.
  std::string_view value = std::string_view(self).substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  std::optional<std::string> decoded = stringQZAdditionsText::percentDecode(value);
  if (!decoded) platform::log::warning("NSString", "query value does not decode");
  return decoded;
}

std::string decodeFromURL(const std::string& self) {
  std::string out = stringQZAdditionsText::percentDecode(self).value_or(self);
  for (char& c : out)
    if (c == '+') c = ' ';
  return out;
}

int textLength(std::u16string_view self) {
  size_t halves = 0;
  for (char16_t unit : self) {
    // Surrogates are kept out of the heavy class, so a pair counts two halves, 1 in all.
    bool threeBytes = unit >= 0x0800 && !(unit >= 0xD800 && unit <= 0xDFFF);
    halves += threeBytes ? 2 : 1;
  }
  // Summing halves avoids fractions: "中a" gives 2 + 1 = 3 halves, and (3 + 1) / 2 = 2.
  return static_cast<int>((halves + 1) / 2);
}

int textLength(const std::string& self) { return textLength(std::u16string_view(stringQZAdditionsText::toUtf16(self))); }

std::string MD5DigestKey(const std::string& self) {
  return platform::crypto::md5(std::string_view(self.c_str())).hex();
}

char16_t pinyinFirstLetter(char16_t unit) {
  if (unit < kFirstHan || unit > kLastHan) return static_cast<char16_t>(unit & 0xFF);
  // Filled entry by entry from ICU's readings, so no caller waits for the whole range.
  static std::array<std::atomic<char>, kLastHan - kFirstHan + 1> table{};
  // 0 marks an entry not yet worked out, so a unit without a reading stores '#' and is not looked
  // up again. Threads may fill one entry at the same time, each from the same unit; relaxed order
  // is enough because no other data is published through the entry.
  std::atomic<char>& entry = table[unit - kFirstHan];
  char letter = entry.load(std::memory_order_relaxed);
  if (letter == 0) {
    std::string syllable = stringQZAdditionsText::pinyinOfCharacter(unit);
    letter = syllable.empty() ? '#' : static_cast<char>(std::tolower(static_cast<unsigned char>(syllable[0])));
    entry.store(letter, std::memory_order_relaxed);
  }
  return static_cast<char16_t>(letter);
}

char16_t firstChineseToPolyphoneCharacter(const std::string& self) {
  std::u16string u = stringQZAdditionsText::toUtf16(self);
  return u.empty() ? 0 : surnameLetter(u[0]);
}

char16_t convertFirstToAZCharacter(const std::string& self) {
  // The first unit comes from the first character, at most 4 bytes, whole
  // or ill-formed: a long list's grouping converts no more than that.
  std::u16string u = stringQZAdditionsText::toUtf16(std::string_view(self).substr(0, 4));
  return u.empty() ? 0 : initialOf(u[0]);
}

std::string convertChineseToAZSequence(const std::string& self) {
  std::string out;
  for (char16_t unit : stringQZAdditionsText::toUtf16(self)) {
    // Surname letters apply at any position, not just the first, and stay upper case among
    // lower-case pinyin initials.
    char16_t letter = unit <= 128 ? unit : initialOf(unit);
    // The low-eight-bits fallback can give NUL (say for U+3000): it is left out.
    if (letter != 0) out += stringQZAdditionsText::fromCodePoint(letter);
  }
  return out;
}

int convertFirstCharacterToAZIndex(const std::string& self) {
  char16_t initial = convertFirstToAZCharacter(self);
  if (initial >= u'a' && initial <= u'z') initial = static_cast<char16_t>(initial - u'a' + u'A');
  // Keeps the cast to char below within ASCII. 曾 gives 'Z' and 25, '#' gives 26, and a digit is
  // not in the alphabet, so it gives kNotFound.
  if (initial == 0 || initial > 0x7F) return kNotFound;
  size_t at = kIndexAlphabet.find(static_cast<char>(initial));
  return at == std::string_view::npos ? kNotFound : static_cast<int>(at);
}

std::string stringByAdjustingToValidURLSuffix(const std::string& self) {
  return self.starts_with('/') ? self.substr(1) : self;
}

std::string stringByRemovingDMSubjectPostfix(const std::string& self) {
  static const std::optional<stringQZAdditionsText::Regex> postfix = stringQZAdditionsText::Regex::make("\\[\\d+人\\]");
  if (!postfix) return self;
  std::u16string u = stringQZAdditionsText::toUtf16(self);
  std::optional<stringQZAdditionsText::RegexMatch> m = postfix->firstMatch(std::u16string_view(u));
  if (!m) return self;
  // The range counts UTF-16 units, so the erase works on u and not on the UTF-8 text: in "群[12人]"
  // it is location 1, length 5.
  u.erase(m->range().location, m->range().length);
  return stringQZAdditionsText::fromUtf16(u);
}

std::string getGuid() { return platform::UUID::make().UUIDString(); }

}  // namespace NSString_QZ_Additions
