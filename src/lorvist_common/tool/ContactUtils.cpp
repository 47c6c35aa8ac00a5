#include "lorvist_common/tool/ContactUtils.h"

#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "platform/core/Calendar.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Uuid.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kRecordFolder = "speechs";
constexpr const char* kFileFolder = "files";
constexpr const char* kTempFolder = "temp";
constexpr const char* kRecordScratchFile = "record_temp.caf";
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";

std::optional<std::string> createdFolderIn(const std::optional<std::string>& parent, const std::string& name) {
  if (!parent) return std::nullopt;
  std::string path = platform::path::append(*parent, name);
  std::error_code ignored;
  std::filesystem::create_directories(path, ignored);
  return path;
}

std::optional<std::string> currentUserPath() {
  const auto& user = PUXConfig::sharedConfig()->user();
  if (!user) return std::nullopt;
  return PUXFileManager::currentUserPathWithOpenId(user->openId().value_or(""));
}

std::string formatted(platform::Date date, const char* pattern) {
  return platform::DateFormatter(pattern).stringFromDate(date);
}

}  // namespace

std::optional<std::string> ContactUtils::recordPath() { return createdFolderIn(currentUserPath(), kRecordFolder); }

std::optional<std::string> ContactUtils::recordFilePath() {
  auto folder = recordPath();
  if (!folder) return std::nullopt;
  return platform::path::append(*folder, kRecordScratchFile);
}

std::optional<std::string> ContactUtils::recordTempFilePath() { return createdFolderIn(recordPath(), kTempFolder); }

std::optional<std::string> ContactUtils::recordFilePathWithGroupId(const std::string& groupId) {
  if (!platform::path::isSafeComponent(groupId)) {
    platform::log::error("ContactUtils", "refused a voice folder for an unsafe conversation id");
    return std::nullopt;
  }
  return createdFolderIn(recordPath(), groupId);
}

std::optional<std::string> ContactUtils::fileFilePath() { return createdFolderIn(currentUserPath(), kFileFolder); }

std::optional<std::string> ContactUtils::fileTempFilePath() { return createdFolderIn(fileFilePath(), kTempFolder); }

std::string ContactUtils::uuid() { return platform::UUID::make().UUIDString(); }

platform::Data ContactUtils::scrambleData(const platform::Data& data) {
  platform::Data out = data;
  for (auto& byte : out.vector()) byte ^= kScrambleByte;
  return out;
}

std::string ContactUtils::jxDateFormatter(const std::string& time) {
  if (time.empty()) return {};
  auto date = platform::DateFormatter(kTimeFormat).dateFromString(time);
  std::string dayText = time.substr(0, 10);
  if (!date) return dayText;
  platform::Date now = platform::Date::now();
  if (formatted(*date, "yyyy") != formatted(now, "yyyy")) return dayText;
  auto dayStart = platform::DateFormatter("yyyy-MM-dd").dateFromString(dayText);
  if (!dayStart) return dayText;
  long long seconds = static_cast<long long>(dayStart->timeIntervalSince1970() - now.timeIntervalSince1970());
  long long days = seconds / 86400;  // toward zero
  if (days == 0) return formatted(*date, "HH:mm");
  if (days == -1) return formatted(*date, "'昨天 'HH:mm");
  if (days == -2) return formatted(*date, "'前天 'HH:mm");
  return formatted(*date, "MM-dd HH:mm");
}

std::string ContactUtils::formatDateString(const std::string& time) {
  auto date = platform::DateFormatter(kTimeFormat).dateFromString(time);
  if (!date) return time;
  platform::Date now = platform::Date::now();
  std::string nowDay = formatted(now, "yyyy-MM-dd");
  std::string day = formatted(*date, "yyyy-MM-dd");
  if (nowDay < day) return formatted(*date, kTimeFormat);
  int nowYear = std::stoi(formatted(now, "yyyy"));
  int year = std::stoi(formatted(*date, "yyyy"));
  if (nowYear > year) return formatted(*date, nowYear - year == 1 ? "'去年 'MM-dd" : "yyyy年MM月dd日");
  if (day == nowDay) return "今天";
  auto calendar = platform::Calendar::currentCalendar();
  auto daysBack = [&](int n) {
    auto d = calendar.dateByAddingUnit(platform::kCalendarUnitDay, -n, now);
    return d ? formatted(*d, "yyyy-MM-dd") : std::string();
  };
  if (day == daysBack(1)) return "昨天";
  if (day == daysBack(2)) return "前天";
  return formatted(*date, "MM月dd日");
}
