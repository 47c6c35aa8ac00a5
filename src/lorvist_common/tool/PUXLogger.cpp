#include "lorvist_common/tool/PUXLogger.h"

#include "platform/core/AppHome.h"
#include "platform/core/Data.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Bumped when the process-wide state is reset (a test's zone and clock).
std::atomic<unsigned> stampGeneration{0};

// The entry stamp has whole seconds, so it is formatted once a second (per
// thread) rather than once a line.
std::string entryStamp() {
  struct Cached {
    double second = -1;
    unsigned generation = 0;
    std::string text;
  };
  thread_local Cached cached;
  static const bool hooked = [] {
    platform::testing::registerSingletonReset("PUXLogger entry stamps", [] { stampGeneration.fetch_add(1); });
    return true;
  }();
  (void)hooked;
  double second = std::floor(platform::Date::now().timeIntervalSince1970());
  unsigned generation = stampGeneration.load(std::memory_order_relaxed);
  if (second != cached.second || generation != cached.generation) {
    static std::mutex formatting;
    static platform::DateFormatter formatter(kEntryDatePattern, platform::Locale("en_US_POSIX"));
    std::lock_guard lock(formatting);
    cached.text = formatter.stringFromDate(platform::Date(second));
    cached.second = second;
    cached.generation = generation;
  }
  return cached.text;
}

// A log's entries are appended without syncing the disk, so neither is its
// header: a crash may lose the latest lines of a log, never anything else.
bool loggerWriteHeader(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string header = kLogHeader;
  size_t written = 0;
  while (written < header.size()) {
    ssize_t n = ::write(fd, header.data() + written, header.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && written == header.size();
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

// The whole entry in one write where the system allows (a short write,
// e.g. on a signal, goes on from where it stopped).
bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

std::mutex& sharedMutex() {
  static std::mutex m;
  return m;
}

// Never destroyed, so that a line logged while the process ends (another
// thread, an exit handler) still finds its logger; the file has nothing
// buffered, so every entry is already in it.
std::shared_ptr<PUXLogger>& sharedSlot() {
  static auto* logger = new std::shared_ptr<PUXLogger>;
  return *logger;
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
  if (!loggerWriteHeader(path))
    platform::log::error("PUXLogger", "could not create the log file " + path);
  removeOldLogFiles(platform::AppHome::documents(), kKeptLogFiles);
  return path;
}

void PUXLogger::rotate() {
  closeFile();
  std::error_code ec;
  std::filesystem::rename(logPath_, logPath_ + ".1", ec);
  if (ec) platform::log::error("PUXLogger", "could not move the full log file aside: " + ec.message());
  if (!loggerWriteHeader(logPath_))
    platform::log::error("PUXLogger", "could not start the log file again " + logPath_);
}

void PUXLogger::changeLogpath() {
  std::lock_guard lock(mylock_);
  closeFile();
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

  std::size_t size = 0;
  int fd = openFile(size);
  if (fd >= 0 && size > 0 && size + entry.size() > kMaxFileSize) {
    rotate();
    fd = openFile(size);
  }
  if (fd < 0) {
    if (!appendFailureLogged_) platform::log::error("PUXLogger", "could not open the log file " + logPath_);
    appendFailureLogged_ = true;
    return;
  }
  if (!writeAll(fd, entry)) {
    if (!appendFailureLogged_) platform::log::error("PUXLogger", "could not write the log file " + logPath_);
    appendFailureLogged_ = true;
    closeFile();  // opened again for the next entry
    return;
  }
  appendFailureLogged_ = false;
}

int PUXLogger::openFile(std::size_t& size) {
  struct stat st {};
  if (fd_ >= 0) {
    // A file removed behind the logger's back is made again, as a file
    // opened per entry would be.
    if (::fstat(fd_, &st) == 0 && st.st_nlink > 0) {
      size = static_cast<std::size_t>(st.st_size);
      return fd_;
    }
    closeFile();
  }
  fd_ = ::open(logPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  size = fd_ >= 0 && ::fstat(fd_, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
  return fd_;
}

void PUXLogger::closeFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

PUXLogger::~PUXLogger() { closeFile(); }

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
