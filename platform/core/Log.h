#pragma once
// Logging to stderr, each line with the time of the installed clock.
// Callers never pass query strings, headers, bodies or credentials.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

enum class Level { Debug, Info, Warning, Error };

// One line: "<yyyy-MM-dd HH:mm:ss.SSS> <level> <tag>: <message>". Any thread.
void write(Level level, std::string_view tag, std::string_view message);

inline void debug(std::string_view tag, std::string_view message) { write(Level::Debug, tag, message); }
inline void info(std::string_view tag, std::string_view message) { write(Level::Info, tag, message); }
inline void warning(std::string_view tag, std::string_view message) { write(Level::Warning, tag, message); }
inline void error(std::string_view tag, std::string_view message) { write(Level::Error, tag, message); }

const char* levelName(Level level);

// Lines below this level reach no terminal; log captures still see every
// line. Until set: $PLATFORM_LOG_LEVEL ("debug", "info", "warning" or
// "error"), else info, so per-request and per-poll detail stays out of a
// user's terminal unless asked for.
void setMinimumLevel(Level level);
Level minimumLevel();
// "debug", "info", "warning", "error" (any case); nothing for another word.
std::optional<Level> levelNamed(std::string_view name);

// A programming error that would deadlock or corrupt: the message goes to
// stderr (always, captured or not), then the process aborts.
[[noreturn]] void fatal(std::string_view tag, std::string_view message);

}  // namespace platform::log

namespace platform::testing {

// Records every log line written while it lives (from any thread). Several
// captures may live at once; each sees every line.
class LogCapture {
 public:
  struct Entry {
    log::Level level;
    std::string tag;
    std::string message;
  };

  // With `echo` the lines still reach stderr, so a failing test shows them.
  explicit LogCapture(bool echo = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> entries() const;
  // Lines whose tag or message contains `text`.
  size_t count(std::string_view text) const;
  bool contains(std::string_view text) const { return count(text) > 0; }
  size_t count(log::Level level) const;
  // Every captured line as "<level> <tag>: <message>\n".
  std::string text() const;
  void clear();

  struct State;  // opaque; shared with the log writer

 private:
  State* state_;
};

}  // namespace platform::testing
