#include "media/JXFileUtils.h"

#include "platform/core/StringNumbers.h"

#include <cstdio>
#include <utility>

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

std::string JXFileUtils::thumbnailImageWithExt(const std::string& ext) {
  std::string lower = ext;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  static const std::array<std::pair<std::string_view, std::string_view>, 12> kinds = {{
      {"doc", "doc"}, {"docx", "doc"}, {"xls", "xls"}, {"xlsx", "xls"}, {"ppt", "ppt"}, {"pptx", "ppt"},
      {"pdf", "pdf"}, {"txt", "txt"}, {"zip", "zip"}, {"rar", "zip"}, {"7z", "zip"}, {"gz", "zip"}}};
  for (const auto& [e, kind] : kinds)
    if (lower == e) return "file_icon_" + std::string(kind);
  if (isPhotoExt(lower)) return "file_icon_picture";
  return "file_icon_other";
}

std::string JXFileUtils::fileSize(const std::string& size) {
  double bytes = platform::text::doubleValue(size);
  if (!(bytes >= 0) || bytes > 1e18) bytes = 0;
  char text[32];
  if (bytes < 1024) std::snprintf(text, sizeof text, "%.0fB", bytes);
  else if (bytes < 1024.0 * 1024) std::snprintf(text, sizeof text, "%.1fK", bytes / 1024);
  else if (bytes < 1024.0 * 1024 * 1024) std::snprintf(text, sizeof text, "%.1fM", bytes / 1024 / 1024);
  else std::snprintf(text, sizeof text, "%.1fG", bytes / 1024 / 1024 / 1024);
  return text;
}
