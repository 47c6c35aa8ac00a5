#pragma once
// Small text operations shared by the module's screens and services: random
// names, byte-size texts, URL escaping and query search, MD5 keys, the
// weighted text length, initial letters of Chinese names for sorted indexes,
// and two clean-ups.
#include "platform/core/Encoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NSString_QZ_Additions {

// The phone's not-found position, for `convertFirstCharacterToAZIndex`.
inline constexpr int kNotFound = 0x7fffffff;

// `length` characters from A-Z, a-z, 0-9, drawn from the system's random
// source; a length below 1 or above 15 gives 8.
std::string randomStringWithWide(int length);
// "%0.2f B", "%0.2f KB", "%0.2f MB" or "%0.2f GB" with 1024 between units.
std::string formatContentLengthWithBytes(uint64_t bytes);

// The text in `encoding`, every byte escaped but letters, digits and "-._";
// "" when the text has no form in that encoding.
std::string encodeAsURLWithEncoding(const std::string& self, platform::text::Encoding encoding);
// UTF-8, escaped as the legacy set plus "!*'();:@&=+$,/?%#[]" (which keeps
// exactly letters, digits and "-._~").
std::string escapeAsURLQueryParameter(const std::string& self);
// In a query-shaped text, what follows the first `needle` up to the next "&"
// or the end, percent-decoded; nothing when the needle is not there (an
// empty needle never is) or the value does not decode.
std::optional<std::string> searchAsURLQueryWithNeedle(const std::string& self, const std::string& needle);
// Percent escapes decoded as UTF-8, then every "+" a space; a text whose
// escapes do not decode is given back as it is.
std::string decodeFromURL(const std::string& self);

// 1 per UTF-16 unit whose character takes 3 UTF-8 bytes, 0.5 for any other
// unit, rounded up.
int textLength(const std::string& self);
int textLength(std::u16string_view self);

// Lower-case hex MD5 of the UTF-8 bytes up to the first NUL.
std::string MD5DigestKey(const std::string& self);

// The surname-reading letter (upper case) of the first character, else 0.
char16_t firstChineseToPolyphoneCharacter(const std::string& self);
// The surname-reading letter of the first character, else its pinyin initial
// (lower case; a character outside U+4E00-U+9FA5 gives its low eight bits); 0 when empty.
char16_t convertFirstToAZCharacter(const std::string& self);
// Every character: code 128 or less kept, else its surname letter or pinyin initial.
std::string convertChineseToAZSequence(const std::string& self);
// Position of the upper-cased initial in "ABCDEFGHIJKLMNOPQRSTUVWXYZ#"; kNotFound otherwise.
int convertFirstCharacterToAZIndex(const std::string& self);

// The text without a leading "/"; the text itself when it has none.
std::string stringByAdjustingToValidURLSuffix(const std::string& self);
// The first member-count suffix such as "[12人]" removed.
std::string stringByRemovingDMSubjectPostfix(const std::string& self);
// A new UUID in its standard (upper-case) text form.
std::string getGuid();

// The pinyin initial of one UTF-16 unit: the lower-case letter of the
// reading for U+4E00-U+9FA5 ('#' for the few without one), else the unit's
// low eight bits.
char16_t pinyinFirstLetter(char16_t unit);

}  // namespace NSString_QZ_Additions
