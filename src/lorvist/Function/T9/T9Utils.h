#pragma once
// Character and word helpers shared by the person search's index, its search
// and its highlight text. Every character of a pinyin word and of a typed
// search maps to one of 37 indices: digits 1 to 10, ASCII letters 11 to 36
// (either case), anything else 0 (so all other characters match each other).
#include <optional>
#include <string>
#include <vector>

class T9Utils {
 public:
  // The index of one UTF-16 code unit.
  static int getIndex(char16_t c);
  static constexpr int getCharMaxLen() { return 37; }
  // The words of a pinyin text: trimmed of white space and line breaks, split
  // at single spaces, empty pieces dropped ("zhang  san " gives zhang, san).
  static std::vector<std::string> getPinYins(const std::string& text);
  // The first character upper-cased when it is an ASCII lower-case letter.
  static std::string toFirstUpper(const std::string& text);
  // How many entries are present and greater than 0.
  static int getMatchWord(const std::vector<int>& list);
  static int getMatchWord(const std::vector<std::optional<int>>& list);
  // ASCII letters and digits and the CJK range U+4E01 to U+9FFE.
  static bool isWanted(char16_t c);
  // A digit's keypad letters with the digit ("abc2" for 2), a letter itself,
  // "0" for anything else.
  static std::string getChars(char16_t c);
};
