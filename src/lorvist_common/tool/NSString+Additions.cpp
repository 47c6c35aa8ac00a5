/*
 * Makes identifiers, tests texts for blanks and whole numbers, and turns query texts into
 * dictionaries and back. The query writer only builds the pairs and leaves joining them to the
 * link to NSString_Scheme::addParams.
 */
#include "lorvist_common/tool/NSString+Additions.h"

#include "lorvist_common/tool/NSString+Scheme.h"
#include "platform/core/Text.h"
#include "platform/core/Uuid.h"

#include <cctype>

namespace NSString_Additions {

std::string generateGuid() { return platform::UUID::make().UUIDString(); }

bool isWhitespaceAndNewlines(const std::string& text) { return platform::text::trim(text).empty(); }

bool isEmptyOrWhitespace(const std::string& text) {
  return platform::text::trim(text, platform::text::TrimSet::Whitespace).empty();
}

platform::Value queryDictionaryUsingEncoding(const std::string& text) {
  platform::Value dict = platform::Value::object();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == '&' || text[i] == ';')) ++i;
    size_t end = text.find_first_of("&;", i);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(i, end - i);
    i = end;
    if (piece.empty()) continue;
    size_t eq = piece.find('=');
    // A pair needs exactly one "=": "a=1&b;c=2=3" gives only a with "1".
    if (eq == std::string::npos || piece.find('=', eq + 1) != std::string::npos) continue;
    auto key = platform::text::percentDecode(piece.substr(0, eq));
    auto value = platform::text::percentDecode(piece.substr(eq + 1));
    // A repeated key keeps its last value, and a pair with a side that cannot be unescaped is
    // dropped.
    if (key && value) dict[*key] = *value;
  }
  return dict;
}

std::string stringByAddingQueryDictionary(const std::string& text, const platform::Value& dictionary) {
  std::string query;
  if (dictionary.is_object()) {
    for (const auto& [k, v] : dictionary.items()) {
      std::string value = platform::textOf(v);
      std::string escaped;
      // A raw "=" in a value would make queryDictionaryUsingEncoding drop the pair, and the module
      // link reader in NSString_Scheme cuts at a second "?" or "=".
      for (char c : value) escaped += c == '?' ? "%3F" : c == '=' ? "%3D" : std::string(1, c);
      if (!query.empty()) query += '&';
      query += k + "=" + escaped;
    }
  }
  return NSString_Scheme::addParams(text, query);
}

bool isNumText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  // " -12" passes; "+" has no digit and "12 " has something left over.
  return digits > 0 && i == text.size();
}

}  // namespace NSString_Additions
