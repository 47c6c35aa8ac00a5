#pragma once
// File kinds by extension.
#include <string>

class JXFileUtils {
 public:
  // YES for png, jpeg, jpg, bmp and gif in any case; NO for the empty text and anything else.
  static bool isPhotoExt(const std::string& ext);
};
