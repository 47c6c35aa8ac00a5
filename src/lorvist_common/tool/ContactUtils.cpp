#include "lorvist_common/tool/ContactUtils.h"

#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "platform/core/Cache.h"
#include "platform/core/Calendar.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Uuid.h"
#include "platform/core/Saturating.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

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

// Making an ICU formatter costs far more than using one, and the list
// formats a time for every row it lays out: the formatters are kept, one per
// pattern, locale and time zone. Each use looks up the device's current
// locale and zone, so a change of either is followed at once. Any thread may
// use them: the table is locked for the look-up, each formatter locks itself.
class CachedFormatters {
 public:
  // The device's locale and zone as of now, for the calls of one text.
  CachedFormatters() : locale_(platform::Locale::current()), zone_(platform::TimeZone::current()) {}

  // Rows show the same few times on every reload, and writing one out costs
  // about as much as reading it: what was written is kept too (the latest
  // texts; a memory warning empties them). A pattern without fractions of a
  // second gives one text for a whole second.
  std::string format(platform::Date date, const char* pattern) const {
    const double t = date.timeIntervalSince1970();
    if (std::strpbrk(pattern, "SA") || !(std::abs(t) < 1e15)) return get(pattern)->stringFromDate(date);
    static auto* written = recentTable<std::string>();
    const std::string key = std::string(pattern) + '\n' + locale_.localeIdentifier() + '\n' + zone_.name() + '\n' +
                            std::to_string(static_cast<long long>(std::floor(t)));
    if (auto hit = written->objectForKey(key)) return *hit;
    std::string text = get(pattern)->stringFromDate(date);
    written->setObjectForKey(text, key);
    return text;
  }
  // A list reads the same few times again on every reload, and reading one
  // is the dearest part of the work: what was read is kept, by pattern,
  // locale and zone.
  std::optional<platform::Date> parse(const std::string& text, const char* pattern) const {
    static auto* read = recentTable<std::optional<platform::Date>>();
    const std::string key = std::string(pattern) + '\n' + locale_.localeIdentifier() + '\n' + zone_.name() + '\n' + text;
    if (auto hit = read->objectForKey(key)) return *hit;
    auto date = get(pattern)->dateFromString(text);
    read->setObjectForKey(date, key);
    return date;
  }
  // The locale and zone these formatters follow, as one key.
  std::string settingsKey() const { return locale_.localeIdentifier() + '\n' + zone_.name(); }

 private:
  // Never destroyed: used from any thread until exit.
  template <class V>
  static platform::Cache<std::string, V>* recentTable() {
    auto* table = new platform::Cache<std::string, V>;
    table->setCountLimit(4096);
    return table;
  }

  std::shared_ptr<platform::DateFormatter> get(const char* pattern) const {
    // Locales and zones are few; a table grown past this by many changes
    // starts again rather than holding formatters for zones long left.
    constexpr size_t kMostKept = 64;
    std::string key = std::string(pattern) + '\n' + locale_.localeIdentifier() + '\n' + zone_.name();
    static std::mutex* mutex = new std::mutex;  // never destroyed: used from any thread until exit
    static auto* table = new std::unordered_map<std::string, std::shared_ptr<platform::DateFormatter>>;
    std::lock_guard lock(*mutex);
    auto it = table->find(key);
    if (it != table->end()) return it->second;
    if (table->size() >= kMostKept) table->clear();
    auto formatter = std::make_shared<platform::DateFormatter>(pattern, locale_);
    formatter->setTimeZone(zone_);
    return table->emplace(std::move(key), std::move(formatter)).first->second;
  }

  platform::Locale locale_;
  platform::TimeZone zone_;
};

// The list's time texts. What a send time gives whatever the hour it is
// read at (its date, its day's start, its year and its texts) depends on the
// time, the locale and the zone only, and reading it costs two ICU parses:
// it is kept per time, locale and zone, so a list laid out again reads none.
constexpr const char* kListTimePatterns[] = {"HH:mm", "'昨天 'HH:mm", "'前天 'HH:mm", "MM-dd HH:mm"};

struct ListTime {
  std::optional<platform::Date> date;
  std::optional<platform::Date> dayStart;
  std::string year;
  std::optional<std::string> texts[std::size(kListTimePatterns)];
};

class ListTimes {
 public:
  // `pick` chooses a pattern once the date is known (-1: none); the answer is
  // the date (nothing: unreadable), its day's start and year, and the text.
  struct Reading {
    std::optional<platform::Date> date, dayStart;
    std::string year, text;
  };
  Reading read(const std::string& time, const CachedFormatters& formatters,
               const std::function<int(const Reading&)>& pick) {
    constexpr size_t kMostKept = 4096;
    std::string key = time + '\n' + formatters.settingsKey();
    std::lock_guard lock(mutex_);
    auto it = times_.find(key);
    if (it == times_.end()) {
      if (times_.size() >= kMostKept) times_.clear();
      ListTime t;
      t.date = formatters.parse(time, kTimeFormat);
      if (t.date) {
        t.year = formatters.format(*t.date, "yyyy");
        t.dayStart = formatters.parse(time.substr(0, 10), "yyyy-MM-dd");
      }
      it = times_.emplace(std::move(key), std::move(t)).first;
    }
    ListTime& t = it->second;
    Reading r{t.date, t.dayStart, t.year, {}};
    int i = r.date ? pick(r) : -1;
    if (i >= 0 && static_cast<size_t>(i) < std::size(kListTimePatterns)) {
      if (!t.texts[i]) t.texts[i] = formatters.format(*t.date, kListTimePatterns[i]);
      r.text = *t.texts[i];
    }
    return r;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, ListTime> times_;
};

ListTimes& listTimes() {
  static auto* times = new ListTimes;  // never destroyed: used from any thread until exit
  return *times;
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
  CachedFormatters formatters;
  std::string dayText = time.substr(0, 10);
  bool sameYear = false;
  auto reading = listTimes().read(time, formatters, [&](const ListTimes::Reading& r) {
    platform::Date now = platform::Date::now();
    sameYear = r.year == formatters.format(now, "yyyy");
    if (!sameYear || !r.dayStart) return -1;
    long long seconds = platform::saturatingCast<long long>(r.dayStart->timeIntervalSince1970() - now.timeIntervalSince1970());
    long long days = seconds / 86400;  // toward zero
    if (days == 0) return 0;
    if (days == -1) return 1;
    if (days == -2) return 2;
    return 3;
  });
  if (!reading.date || !sameYear || !reading.dayStart) return dayText;
  return reading.text;
}

std::string ContactUtils::formatDateString(const std::string& time) {
  CachedFormatters formatters;
  auto date = formatters.parse(time, kTimeFormat);
  if (!date) return time;
  platform::Date now = platform::Date::now();
  std::string nowDay = formatters.format(now, "yyyy-MM-dd");
  std::string day = formatters.format(*date, "yyyy-MM-dd");
  if (nowDay < day) return formatters.format(*date, kTimeFormat);
  int nowYear = std::stoi(formatters.format(now, "yyyy"));
  int year = std::stoi(formatters.format(*date, "yyyy"));
  if (nowYear > year) return formatters.format(*date, nowYear - year == 1 ? "'去年 'MM-dd" : "yyyy年MM月dd日");
  if (day == nowDay) return "今天";
  auto calendar = platform::Calendar::currentCalendar();
  auto daysBack = [&](int n) {
    auto d = calendar.dateByAddingUnit(platform::kCalendarUnitDay, -n, now);
    return d ? formatters.format(*d, "yyyy-MM-dd") : std::string();
  };
  if (day == daysBack(1)) return "昨天";
  if (day == daysBack(2)) return "前天";
  return formatters.format(*date, "MM月dd日");
}
