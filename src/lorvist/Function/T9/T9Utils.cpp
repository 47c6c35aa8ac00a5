#include "lorvist/Function/T9/T9Utils.h"

#include "platform/core/Text.h"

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
