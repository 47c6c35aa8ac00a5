#include "lorvist_common/tool/PUXLogger.h"

#include "platform/core/AppHome.h"
#include "platform/core/Data.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr const char* kLogFileFormat = "/Log_%@.txt";
constexpr const char* kFileNameDatePattern = "yyyyMMdd_HHmmss";
constexpr const char* kEntryDatePattern = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kLogHeader = "****Log Begin****!\n";
constexpr const char* kMissingText = "(null)";

// Local time (the device's zone) in ASCII digits whatever the locale.
std::string localTime(platform::DateFormatter& formatter) { return formatter.stringFromDate(platform::Date::now()); }

std::string fileStamp() {
  static platform::DateFormatter formatter(kFileNameDatePattern, platform::Locale("en_US_POSIX"));
  return localTime(formatter);
}

std::string entryStamp() {
  static platform::DateFormatter formatter(kEntryDatePattern, platform::Locale("en_US_POSIX"));
  return localTime(formatter);
}

std::string logFileName(const std::string& stamp) {
  std::string name = kLogFileFormat;
  return name.replace(name.find("%@"), 2, stamp);
}

// Dated files of earlier runs beyond the newest `keep` (names sort by date).
void removeOldLogFiles(const std::string& folder, std::size_t keep) {
  std::error_code ec;
  std::vector<std::filesystem::path> dated;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("Log_", 0) == 0 && name.size() > 8 && name.compare(name.size() - 4, 4, ".txt") == 0)
      dated.push_back(entry.path());
  }
  if (dated.size() <= keep) return;
  std::sort(dated.begin(), dated.end());
  for (std::size_t i = 0; i + keep < dated.size(); ++i) {
    std::filesystem::remove(dated[i], ec);
    std::filesystem::remove(dated[i].string() + ".1", ec);
  }
}

std::mutex& sharedMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<PUXLogger>& sharedSlot() {
  static std::shared_ptr<PUXLogger> logger;
  return logger;
}

}  // namespace

std::shared_ptr<PUXLogger> PUXLogger::sharedLogger() {
  std::lock_guard lock(sharedMutex());
  auto& logger = sharedSlot();
  if (!logger) {
    static bool registered = [] {
      // A test's fresh app home gets a fresh log file.
      platform::testing::registerSingletonReset("PUXLogger", [] {
        std::lock_guard l(sharedMutex());
        sharedSlot().reset();
      });
      return true;
    }();
    (void)registered;
    logger = init();
  }
  return logger;
}

std::shared_ptr<PUXLogger> PUXLogger::init() { return initWithLogLevel(kDebug); }

std::shared_ptr<PUXLogger> PUXLogger::initWithLogLevel(int level) {
  std::shared_ptr<PUXLogger> logger(new PUXLogger);
  std::lock_guard lock(logger->mylock_);
  logger->logLevel_ = level;
  logger->logPath_ = logger->createLogFile();
  logger->bufferString_.reserve(10);
  return logger;
}

std::string PUXLogger::createLogFile() {
  std::string path = platform::AppHome::documents() + logFileName(fileStamp());
  // Without the header the path is still kept: the first entry creates the file.
  if (!platform::Data::fromString(kLogHeader).writeToFileAtomically(path))
    platform::log::error("PUXLogger", "could not create the log file " + path);
  removeOldLogFiles(platform::AppHome::documents(), kKeptLogFiles);
  return path;
}

void PUXLogger::rotate() {
  std::error_code ec;
  std::filesystem::rename(logPath_, logPath_ + ".1", ec);
  if (ec) platform::log::error("PUXLogger", "could not move the full log file aside: " + ec.message());
  if (!platform::Data::fromString(kLogHeader).writeToFileAtomically(logPath_))
    platform::log::error("PUXLogger", "could not start the log file again " + logPath_);
}

void PUXLogger::changeLogpath() {
  std::lock_guard lock(mylock_);
  logPath_ = createLogFile();
  bufferString_.clear();
  appendFailureLogged_ = false;
}

std::string PUXLogger::boundedEntry(std::string entry) {
  const std::size_t limit = kEntryBufferSize - 1;
  if (entry.size() <= limit) return entry;
  std::size_t cut = limit;
  // Back up over continuation bytes to the start of the character that does not fit.
  while (cut > 0 && (static_cast<unsigned char>(entry[cut]) & 0xC0) == 0x80) --cut;
  entry.resize(cut);
  return entry;
}

void PUXLogger::logWithLevelInFileInLine(const std::optional<std::string>& message, int level,
                                         const std::optional<std::string>& location, int line) {
  std::lock_guard lock(mylock_);
  if (static_cast<unsigned>(level) < static_cast<unsigned>(logLevel_)) return;

  std::string entry = "\n";
  entry += entryStamp();
  entry += '[';
  entry += location.value_or(kMissingText);
  entry += "L:";
  entry += std::to_string(line);
  entry += "-]\n[";
  entry += levelName(level);
  entry += ']';
  entry += message.value_or(kMissingText);
  entry = boundedEntry(std::move(entry));

  FILE* file = std::fopen(logPath_.c_str(), "ab");
  if (file && std::fseek(file, 0, SEEK_END) == 0) {
    long size = std::ftell(file);
    if (size > 0 && static_cast<std::size_t>(size) + entry.size() > kMaxFileSize) {
      std::fclose(file);
      rotate();
      file = std::fopen(logPath_.c_str(), "ab");
    }
  }
  if (!file) {
    if (!appendFailureLogged_) platform::log::error("PUXLogger", "could not open the log file " + logPath_);
    appendFailureLogged_ = true;
    return;
  }
  std::fwrite(entry.data(), 1, entry.size(), file);
  std::fclose(file);
  appendFailureLogged_ = false;
}

void PUXLogger::debugInFileInLine(const std::optional<std::string>& message, const std::optional<std::string>& location,
                                  int line) {
  logWithLevelInFileInLine(message, kDebug, location, line);
}

void PUXLogger::infoInFileInLine(const std::optional<std::string>& message, const std::optional<std::string>& location,
                                 int line) {
  logWithLevelInFileInLine(message, kInfo, location, line);
}

void PUXLogger::warnInFileInLine(const std::optional<std::string>& message, const std::optional<std::string>& location,
                                 int line) {
  logWithLevelInFileInLine(message, kWarn, location, line);
}

void PUXLogger::errorInFileInLine(const std::optional<std::string>& message, const std::optional<std::string>& location,
                                  int line) {
  logWithLevelInFileInLine(message, kError, location, line);
}

void PUXLogger::fatalInFileInLine(const std::optional<std::string>& message, const std::optional<std::string>& location,
                                  int line) {
  logWithLevelInFileInLine(message, kFatal, location, line);
}

std::string PUXLogger::levelName(int level) {
  switch (level) {
    case kDebug: return "DEBUG";
    case kInfo: return "INFO";
    case kWarn: return "WARN";
    case kError: return "ERROR";
    case kFatal: return "FATAL";
    default: return "NOLEVEL";
  }
}

int PUXLogger::logLevel() const {
  std::lock_guard lock(mylock_);
  return logLevel_;
}

void PUXLogger::setLogLevel(int level) {
  std::lock_guard lock(mylock_);
  logLevel_ = level;
}

std::string PUXLogger::logPath() const {
  std::lock_guard lock(mylock_);
  return logPath_;
}
