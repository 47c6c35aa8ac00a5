#pragma once
// Word helpers shared by the person search's index and its highlight text.
#include <string>
#include <vector>

class T9Utils {
 public:
  // The words of a pinyin text: trimmed of white space and line breaks, split
  // at single spaces, empty pieces dropped ("zhang  san " gives zhang, san).
  static std::vector<std::string> getPinYins(const std::string& text);
  // The first character upper-cased when it is an ASCII lower-case letter.
  static std::string toFirstUpper(const std::string& text);
};
