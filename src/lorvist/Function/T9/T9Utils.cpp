/*
 * Stateless helpers that classify characters, split pinyin into words and count matched words.
 */
#include "lorvist/Function/T9/T9Utils.h"

#include "platform/core/Text.h"

#include <array>

// '0' gives 1, '9' gives 10, 'a' and 'A' give 11 and 'z' gives 36, so a result always fits a table
// of getCharMaxLen entries.
int T9Utils::getIndex(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0' + 1;
  if (c >= u'a' && c <= u'z') return c - u'a' + 11;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 11;
  return 0;
}

std::vector<std::string> T9Utils::getPinYins(const std::string& text) {
  std::vector<std::string> words;
  for (auto& piece : platform::text::split(platform::text::trim(text), " "))
    if (!piece.empty()) words.push_back(std::move(piece));
  return words;
}

std::string T9Utils::toFirstUpper(const std::string& text) {
  std::string out = text;
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

int T9Utils::getMatchWord(const std::vector<int>& list) {
  int n = 0;
  for (int v : list) n += v > 0 ? 1 : 0;
  return n;
}

int T9Utils::getMatchWord(const std::vector<std::optional<int>>& list) {
  int n = 0;
  // An absent entry counts like 0 and is tested before it is read.
  for (const auto& v : list) n += v && *v > 0 ? 1 : 0;
  return n;
}

// Surrogates fall outside these ranges, so characters above U+FFFF are not wanted.
bool T9Utils::isWanted(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         (c >= 0x4E01 && c <= 0x9FFE);
}

std::string T9Utils::getChars(char16_t c) {
  // The keypad's groups, made once.
  static const std::array<const char*, 8> groups = {"abc2", "def3", "ghi4", "jkl5", "mno6", "pqrs7", "tuv8", "wxyz9"};
  // '7' gives index 5, "pqrs7". '0' and '1' have no group and end at "0" below.
  if (c >= u'2' && c <= u'9') return groups[static_cast<size_t>(c - u'2')];
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return std::string(1, static_cast<char>(c));
  return "0";
}
