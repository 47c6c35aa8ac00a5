/*
 * Writes log lines to stderr, copies them to live captures, and cuts URLs down to what may be
 * logged. A line goes to the captures first; it is then dropped if captures exist and none wants
 * an echo, or if its level is below the minimum, and otherwise gets the installed clock's time. A
 * fatal message takes the same capture path but skips the level and the clock. Locks are taken in
 * one order, the capture list's and then a capture's own, while reading a capture takes just the
 * second.
 */
#include "platform/core/Log.h"
#include "platform/core/LogUrl.h"

#include "platform/core/Clock.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace platform::testing {

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<Entry> entries;
  bool echo = true;
};

namespace {

struct Captures {
  std::mutex mutex;
  // Borrowed pointers: a LogCapture owns its State and takes it off this list before deleting it.
  std::vector<LogCapture::State*> active;
};

Captures& captures() {
  static Captures c;
  return c;
}

}  // namespace

// Hands a line to every live capture; `echo` stays true when any capture
// (or none) wants the line on stderr.
static void deliverToCaptures(log::Level level, std::string_view tag, std::string_view message, bool& echo) {
  auto& c = captures();
  std::lock_guard lock(c.mutex);
  // With no captures the caller's echo is left as it came, so ordinary lines still reach stderr.
  if (c.active.empty()) return;
  echo = false;
  for (auto* s : c.active) {
    std::lock_guard l(s->mutex);
    s->entries.push_back({level, std::string(tag), std::string(message)});
    echo = echo || s->echo;
  }
}

LogCapture::LogCapture(bool echo) : state_(new State) {
  state_->echo = echo;
  auto& c = captures();
  std::lock_guard lock(c.mutex);
  // Added last, once echo is set, because another thread may deliver a line as soon as the lock is
  // released.
  c.active.push_back(state_);
}

LogCapture::~LogCapture() {
  {
    // Delivery holds the list lock throughout, so once the pointer is off the list no writer can
    // still be using the State and the delete can follow.
    auto& c = captures();
    std::lock_guard lock(c.mutex);
    c.active.erase(std::remove(c.active.begin(), c.active.end(), state_), c.active.end());
  }
  delete state_;
}

std::vector<LogCapture::Entry> LogCapture::entries() const {
  std::lock_guard l(state_->mutex);
  return state_->entries;
}

size_t LogCapture::count(std::string_view text) const {
  std::lock_guard l(state_->mutex);
  return std::count_if(state_->entries.begin(), state_->entries.end(), [&](const Entry& e) {
    return e.tag.find(text) != std::string::npos || e.message.find(text) != std::string::npos;
  });
}

size_t LogCapture::count(log::Level level) const {
  std::lock_guard l(state_->mutex);
  return std::count_if(state_->entries.begin(), state_->entries.end(), [&](const Entry& e) { return e.level == level; });
}

std::string LogCapture::text() const {
  std::lock_guard l(state_->mutex);
  std::string out;
  for (const auto& e : state_->entries) {
    out += log::levelName(e.level);
    out += ' ';
    out += e.tag;
    out += ": ";
    out += e.message;
    out += '\n';
  }
  return out;
}

void LogCapture::clear() {
  std::lock_guard l(state_->mutex);
  state_->entries.clear();
}

}  // namespace platform::testing

namespace platform::log {

const char* levelName(Level level) {
  switch (level) {
    case Level::Debug: return "D";
    case Level::Info: return "I";
    case Level::Warning: return "W";
    case Level::Error: return "E";
  }
  return "?";
}

std::string urlForLog(std::string_view url) {
  // Cutting the query and fragment first keeps a ':', '/' or '@' inside them from steering the
  // steps below.
  std::string_view rest = url.substr(0, url.find_first_of("?#"));
  // "scheme:" only when what comes before the colon could be a scheme.
  size_t colon = rest.find(':');
  // A colon after the first slash belongs to the path, as in "/a:b", and ends no scheme.
  size_t slash = rest.find('/');
  std::string out;
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash) && colon > 0) {
    out.append(rest.substr(0, colon + 1));
    rest.remove_prefix(colon + 1);
  }
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t end = rest.find('/');
    std::string_view authority = rest.substr(0, end);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    // "app://username=u&password=p": parameters where a host would be.
    if (authority.find_first_of("=&") != std::string_view::npos) authority = {};
    out += "//";
    out.append(authority);
    // The path keeps its leading slash; without one nothing follows the host.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  } else if (size_t at = rest.substr(0, rest.find('/')).rfind('@'); at != std::string_view::npos && !out.empty()) {
    // "mailto:name:secret@host" and the like: no user part either.
    rest.remove_prefix(at + 1);
  }
  out.append(rest);
  return out;
}

namespace {
std::atomic<int>& minimumLevelSetting() {
  // The environment is read once, at first use, and an unset or unknown word gives Info.
  // setMinimumLevel goes through this function too, so its value replaces the one read here.
  static std::atomic<int> level = [] {
    const char* env = std::getenv("PLATFORM_LOG_LEVEL");
    return static_cast<int>(levelNamed(env ? env : "").value_or(Level::Info));
  }();
  return level;
}
}  // namespace

std::optional<Level> levelNamed(std::string_view name) {
  std::string lower(name);
  // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
  // the cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "debug") return Level::Debug;
  if (lower == "info") return Level::Info;
  if (lower == "warning") return Level::Warning;
  if (lower == "error") return Level::Error;
  return std::nullopt;
}

void setMinimumLevel(Level level) { minimumLevelSetting() = static_cast<int>(level); }
Level minimumLevel() { return static_cast<Level>(minimumLevelSetting().load()); }

void write(Level level, std::string_view tag, std::string_view message) {
  bool echo = true;
  testing::deliverToCaptures(level, tag, message, echo);
  // Levels compare as numbers, so the enum has to keep running from Debug up to Error.
  if (!echo || static_cast<int>(level) < minimumLevelSetting().load()) return;

  double now = Clock::current().now();
  // Rounding down, not towards zero, keeps the fraction from going negative before 1970: -0.25
  // gives second -1 and 750 ms.
  double whole = std::floor(now);
  time_t secs = platform::saturatingCast<time_t>(whole);
  // The clamp keeps the value to three digits, which the small buffer below relies on.
  int millis = std::clamp(platform::saturatingCast<int>((now - whole) * 1000.0), 0, 999);
  struct tm parts {};
  localtime_r(&secs, &parts);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);

  std::string line;
  line.reserve(48 + tag.size() + message.size());
  line += stamp;
  char ms[8];
  snprintf(ms, sizeof ms, ".%03d ", millis);
  line += ms;
  line += levelName(level);
  line += ' ';
  line += tag;
  line += ": ";
  line += message;
  line += '\n';
  // One write per line, so lines from several threads do not mix.
  static std::mutex out;
  std::lock_guard lock(out);
  fwrite(line.data(), 1, line.size(), stderr);
}

void fatal(std::string_view tag, std::string_view message) {
  bool ignored = true;
  testing::deliverToCaptures(Level::Error, tag, message, ignored);
  std::string line = "FATAL ";
  line += tag;
  line += ": ";
  line += message;
  line += '\n';
  fwrite(line.data(), 1, line.size(), stderr);
  // abort need not flush open streams, so the line is pushed out first.
  fflush(stderr);
  std::abort();
}

}  // namespace platform::log
