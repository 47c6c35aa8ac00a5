/*
 * Sorts files into kinds by extension, picks an icon name for a kind and turns byte counts into
 * short text. The kind tests all pass through fileUtilsIsOneOf, which lower-cases the extension
 * and looks it up in a literal list; canOpenFile and the icon choice are built from those tests.
 * Nothing here keeps state.
 */
#include "media/JXFileUtils.h"

#include "platform/core/StringNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace {

// Changes only A to Z, independent of the locale. Taking the character as unsigned char keeps
// bytes above 127 out of the range test, so they pass unchanged.
std::string fileUtilsLower(const std::string& ext) {
  std::string lower = ext;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// The whole extension must match and carry no dot: "PDF" matches "pdf", ".pdf" does not.
bool fileUtilsIsOneOf(const JXFileUtils::Ext& ext, std::initializer_list<std::string_view> kinds) {
  if (!ext || ext->empty()) return false;
  const std::string lower = fileUtilsLower(*ext);
  return std::find(kinds.begin(), kinds.end(), lower) != kinds.end();
}

}  // namespace

bool JXFileUtils::isPhotoExt(const Ext& ext) { return fileUtilsIsOneOf(ext, {"png", "jpeg", "jpg", "bmp", "gif"}); }
bool JXFileUtils::isDocExt(const Ext& ext) {
  return fileUtilsIsOneOf(ext, {"doc", "docx", "xls", "xlsx", "ppt", "pptx", "pdf", "txt"});
}
bool JXFileUtils::isWordExt(const Ext& ext) { return fileUtilsIsOneOf(ext, {"doc", "docx"}); }
bool JXFileUtils::isExcelExt(const Ext& ext) { return fileUtilsIsOneOf(ext, {"xls", "xlsx"}); }
bool JXFileUtils::isPPTExt(const Ext& ext) { return fileUtilsIsOneOf(ext, {"ppt", "pptx"}); }
bool JXFileUtils::isPDFExt(const Ext& ext) { return fileUtilsIsOneOf(ext, {"pdf"}); }
bool JXFileUtils::isZipExt(const Ext& ext) { return fileUtilsIsOneOf(ext, {"zip", "rar"}); }
bool JXFileUtils::isMusicExt(const Ext& ext) { return fileUtilsIsOneOf(ext, {"mp3", "wav"}); }
bool JXFileUtils::isVideoExt(const Ext& ext) {
  return fileUtilsIsOneOf(ext, {"mkv", "mov", "avi", "wmv", "mp4", "rmvb", "asf", "swf", "ts", "mts", "mpeg1", "mpeg2",
                                "m4v", "f4v", "flv", "3gp", "rm"});
}
bool JXFileUtils::isTxtExt(const Ext& ext) { return fileUtilsIsOneOf(ext, {"txt"}); }
bool JXFileUtils::isFolder(const Ext& kind) { return fileUtilsIsOneOf(kind, {"folder"}); }
// Archives and folders are left out: "zip" and "folder" give false.
bool JXFileUtils::canOpenFile(const Ext& ext) {
  return isPhotoExt(ext) || isDocExt(ext) || isMusicExt(ext) || isVideoExt(ext) || isTxtExt(ext);
}

std::string JXFileUtils::fileTypeWithExtNeedBig(const Ext& ext, bool needBig) {
  // This name stays for an unknown, empty or missing extension. With "JPG" and needBig the result
  // is "file_img_tupian_big.png".
  std::string base = "file_img_weizhi";
  if (isWordExt(ext)) base = "file_img_word";
  else if (isExcelExt(ext)) base = "file_img_xls";
  else if (isPDFExt(ext)) base = "file_img_pdf";
  else if (isPPTExt(ext)) base = "file_img_ppt";
  else if (isZipExt(ext)) base = "file_img_zip";
  else if (isPhotoExt(ext)) base = "file_img_tupian";
  else if (isFolder(ext)) base = "Folder200";
  return base + (needBig ? "_big" : "") + ".png";
}

std::string JXFileUtils::fileSize(const platform::Value& size) {
  // Stays 0 for a value that is neither number nor text.
  double number = 0;
  if (size.is_number()) number = size.get<double>();
  else if (size.is_string()) number = platform::text::doubleValue(size.get<std::string>());
  if (!std::isfinite(number)) number = 0;
  static constexpr const char* kUnits[] = {"B", "K", "M", "G"};
  float v = static_cast<float>(number);
  int unit = 0;
  // Divides until the value is below 1000 or the unit is G, the last one: 1200000 becomes 1200,
  // then 1.2 with M, while 5000000000000 stops at 5000 G.
  while (unit < 3 && static_cast<double>(v) / 1000.0 >= 1) {
    v = static_cast<float>(static_cast<double>(v) / 1000.0);
    ++unit;
  }
  // The whole number "%.0f" shows (ties go to even, as printf rounds).
  const double r = std::nearbyint(static_cast<double>(v));
  char text[64];
  // 2500 gives v = 2.5 and r = 2, so the difference selects one decimal, "2.5 K"; 3000 leaves no
  // difference and gives "3 K".
  std::snprintf(text, sizeof text, static_cast<double>(v) - r < 0.00001 ? "%.0f %s" : "%.1f %s", static_cast<double>(v),
                kUnits[unit]);
  return text;
}
