#pragma once
// The signed-in user's voice folders. Each folder is created when missing;
// nothing without a signed-in user whose open id names a folder.
#include <optional>
#include <string>

class ContactUtils {
 public:
  // "speechs" in the user's folder.
  static std::optional<std::string> recordPath();
  // "speechs"/"temp".
  static std::optional<std::string> recordTempFilePath();
  // "speechs"/<group id>; nothing for a group id that is not a single file name.
  static std::optional<std::string> recordFilePathWithGroupId(const std::string& groupId);
};
