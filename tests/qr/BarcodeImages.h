/*
 * Turns digit strings into strings of '1' and '0' modules and paints such a string as a picture,
 * so tests can scan linear codes without picture files. The module string is all that passes from
 * the encoders to the painter.
 */
#pragma once
// Bar code pictures for the scanner: EAN-13 and Interleaved 2 of 5 drawn as
// black bars on white, with quiet zones.
#include "platform/ui/Image.h"

#include <memory>
#include <string>

namespace qrtest {

// '1' is a dark module; each module `unit` pixels wide.
inline std::shared_ptr<platform::ui::Image> barsImage(const std::string& modules, int unit = 3, int height = 120) {
  // Twelve white modules on both sides: the 95 modules of an EAN-13 at unit 3 give 285 + 2 * 36 =
  // 357 pixels.
  int quiet = 12 * unit;
  int width = static_cast<int>(modules.size()) * unit + 2 * quiet;
  int h = height + 40;
  std::vector<uint32_t> px(static_cast<size_t>(width) * h, 0xFFFFFFFFu);
  for (size_t m = 0; m < modules.size(); ++m) {
    if (modules[m] != '1') continue;
    for (int y = 20; y < 20 + height; ++y)
      for (int x = 0; x < unit; ++x) px[static_cast<size_t>(y) * width + quiet + m * unit + x] = 0xFF000000u;
  }
  return platform::ui::Image::imageWithPixels(width, h, std::move(px));
}

// Needs 13 digits, the check digit included. The first draws no bars; it picks table L or G for
// the next six.
inline std::string ean13Modules(const std::string& digits) {
  static const char* L[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
  static const char* G[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                            "0111001", "0000101", "0010001", "0001001", "0010111"};
  static const char* parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                 "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
  std::string out = "101";
  const char* p = parity[digits[0] - '0'];
  for (int i = 1; i <= 6; ++i) out += (p[i - 1] == 'L' ? L : G)[digits[i] - '0'];
  out += "01010";
  for (int i = 7; i <= 12; ++i) {
    std::string r = L[digits[i] - '0'];
    // The right half inverts L: '0' turns from 0001101 into 1110010.
    for (char& c : r) c = c == '1' ? '0' : '1';
    out += r;
  }
  return out + "101";
}

// Digits go in pairs, the first as bars, the second as the spaces between; an odd last digit is
// dropped. "12" gives 111 0 1 000 1 0 1 0 111 000.
inline std::string i25Modules(const std::string& digits) {
  static const char* widths[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                 "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
  auto run = [](char kind, bool dark) { return std::string(kind == 'w' ? 3 : 1, dark ? '1' : '0'); };
  std::string out = "1010";
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    const char* bars = widths[digits[i] - '0'];
    const char* spaces = widths[digits[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) out += run(bars[k], true) + run(spaces[k], false);
  }
  return out + "11101";
}

}  // namespace qrtest
