#pragma once
// The IM side's levelled file logger: one "Log_<yyyyMMdd_HHmmss>.txt" per
// process in the documents folder, kept open, each entry appended with one
// write and in the file when the call returns (nothing is buffered, so
// nothing is lost at exit or in a crash; safe from any thread). Bounded: a file that would grow past kMaxFileSize moves to
// "<name>.1" (replacing the one before) and starts again, and only the
// newest kKeptLogFiles dated files are kept.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class PUXLogger {
 public:
  static constexpr int kDebug = 40;
  static constexpr int kInfo = 50;
  static constexpr int kWarn = 60;
  static constexpr int kError = 70;
  static constexpr int kFatal = 80;
  // One entry is at most this many bytes; longer ones are cut.
  static constexpr std::size_t kEntryBufferSize = 10240;
  static constexpr std::size_t kMaxFileSize = 1024 * 1024;
  static constexpr std::size_t kKeptLogFiles = 5;

  // The one logger (threshold 40), made on first use.
  static std::shared_ptr<PUXLogger> sharedLogger();
  static std::shared_ptr<PUXLogger> init();
  // Creates the dated file with its header.
  static std::shared_ptr<PUXLogger> initWithLogLevel(int level);

  // Starts a new dated file (the current time) and writes there from now on.
  void changeLogpath();

  // Appends one entry when `level` is at least the threshold. A missing
  // message or location is written as "(null)". `location` is the calling
  // method's full name, `line` its source line.
  void logWithLevelInFileInLine(const std::optional<std::string>& message, int level,
                                const std::optional<std::string>& location, int line);
  void debugInFileInLine(const std::optional<std::string>& message, const std::optional<std::string>& location, int line);
  void infoInFileInLine(const std::optional<std::string>& message, const std::optional<std::string>& location, int line);
  void warnInFileInLine(const std::optional<std::string>& message, const std::optional<std::string>& location, int line);
  void errorInFileInLine(const std::optional<std::string>& message, const std::optional<std::string>& location, int line);
  void fatalInFileInLine(const std::optional<std::string>& message, const std::optional<std::string>& location, int line);

  // "DEBUG", "INFO", "WARN", "ERROR", "FATAL", else "NOLEVEL".
  static std::string levelName(int level);

  int logLevel() const;
  void setLogLevel(int level);
  std::string logPath() const;

  // Cuts `entry` to at most kEntryBufferSize - 1 bytes without splitting a
  // UTF-8 character.
  static std::string boundedEntry(std::string entry);

 private:
  PUXLogger() = default;
  PUXLogger(const PUXLogger&) = delete;
  PUXLogger& operator=(const PUXLogger&) = delete;

 public:
  ~PUXLogger();

 private:
  // Makes a dated file with the header and returns its path (lock held).
  std::string createLogFile();
  // Moves a full file aside and starts it again with the header (lock held).
  void rotate();
  // The open file, opened (again) when needed, and its size; -1 when it
  // cannot be opened (lock held).
  int openFile(std::size_t& size);
  void closeFile();

  int logLevel_ = kDebug;
  std::string bufferString_;
  std::string logPath_;
  mutable std::mutex mylock_;
  bool appendFailureLogged_ = false;
  int fd_ = -1;
};
