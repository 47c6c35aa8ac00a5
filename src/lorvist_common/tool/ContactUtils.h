#pragma once
// The signed-in user's voice and file folders, message client ids, message
// time texts and the byte scramble of voice and picture payloads. Each
// folder is created when missing; nothing without a signed-in user whose
// open id names a folder.
#include "platform/core/Data.h"

#include <optional>
#include <string>

class ContactUtils {
 public:
  // "speechs" in the user's folder.
  static std::optional<std::string> recordPath();
  // "speechs"/"record_temp.caf" (the file is not created).
  static std::optional<std::string> recordFilePath();
  // "speechs"/"temp".
  static std::optional<std::string> recordTempFilePath();
  // "speechs"/<group id>; nothing for a group id that is not a single file name.
  static std::optional<std::string> recordFilePathWithGroupId(const std::string& groupId);
  // "files" and "files"/"temp".
  static std::optional<std::string> fileFilePath();
  static std::optional<std::string> fileTempFilePath();

  // A new random id, upper-case 8-4-4-4-12.
  static std::string uuid();
  // Every byte combined with one constant: applying it twice gives the input.
  static platform::Data scrambleData(const platform::Data& data);
  static constexpr uint8_t kScrambleByte = 0xA7;

  // Display text of a "yyyy-MM-dd HH:mm:ss" time: "HH:mm", "昨天 HH:mm",
  // "前天 HH:mm", "MM-dd HH:mm" within the year, else the day.
  static std::string jxDateFormatter(const std::string& time);
  // Day label: "今天", "昨天", "前天", "MM月dd日", "去年 MM-dd", "yyyy年MM月dd日".
  static std::string formatDateString(const std::string& time);
};
