#pragma once
// File kinds by extension.
#include <string>

class JXFileUtils {
 public:
  // YES for png, jpeg, jpg, bmp and gif in any case; NO for the empty text and anything else.
  static bool isPhotoExt(const std::string& ext);
  // The name of the file-kind icon for an extension ("file_icon_" and the
  // kind: doc, xls, ppt, pdf, txt, zip, picture, or "other").
  static std::string thumbnailImageWithExt(const std::string& ext);
  // A byte count as text: "512B", "1.5K", "2.3M", "1.1G"; a size that is no
  // number reads as 0.
  static std::string fileSize(const std::string& size);
};
