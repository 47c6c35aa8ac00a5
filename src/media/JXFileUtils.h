#pragma once
// The rules every file screen shares: file kinds by extension (any case),
// their icons, what the module can show itself, and sizes as text. Every
// kind test answers NO for nothing and for the empty text.
#include "platform/core/Value.h"

#include <optional>
#include <string>

class JXFileUtils {
 public:
  using Ext = std::optional<std::string>;

  static bool isPhotoExt(const Ext& ext);
  static bool isDocExt(const Ext& ext);
  static bool isWordExt(const Ext& ext);
  static bool isExcelExt(const Ext& ext);
  static bool isPPTExt(const Ext& ext);
  static bool isPDFExt(const Ext& ext);
  static bool isZipExt(const Ext& ext);
  static bool isMusicExt(const Ext& ext);
  static bool isVideoExt(const Ext& ext);
  static bool isTxtExt(const Ext& ext);
  static bool isFolder(const Ext& kind);
  static bool canOpenFile(const Ext& ext);

  // The icon picture of an extension: "file_img_<kind>", "Folder200" for a
  // folder, "_big" with needBig, then ".png".
  static std::string fileTypeWithExtNeedBig(const Ext& ext, bool needBig);
  static std::string thumbnailImageWithExt(const Ext& ext) { return fileTypeWithExtNeedBig(ext, false); }
  static std::string folderImage() { return "file_img_folder.png"; }
  // A byte count (text or number) as "999 B", "2.5 K", "3 K", "1.2 M": steps
  // of 1000, one decimal only where the fraction shows.
  static std::string fileSize(const platform::Value& size);
};
