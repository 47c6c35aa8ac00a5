#include "media/JXFileUtils.h"

#include <algorithm>
#include <array>
#include <string_view>

bool JXFileUtils::isPhotoExt(const std::string& ext) {
  static constexpr std::array<std::string_view, 5> kPhotoExts = {"png", "jpeg", "jpg", "bmp", "gif"};
  std::string lower = ext;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return std::find(kPhotoExts.begin(), kPhotoExts.end(), lower) != kPhotoExts.end();
}
