/*
 * Holds tagged records in memory and appends them to a file in the caches folder. Records move
 * between two lists: logTagMetadata fills the pending one while logging is on, and send writes it
 * out and adds it to the sent one. One mutex guards the flag and both lists, and the readers
 * return copies that callers can use without it.
 */
#include "platform/web/AnalyticsLogger.h"

#include "platform/core/AppHome.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/Testing.h"

#include <fstream>

namespace platform::web {

namespace {
constexpr const char* kAnalyticsFile = "analytics.jsonl";
}

AnalyticsLogger::AnalyticsLogger() {
  platform::testing::registerSingletonReset("web.analytics", [] { AnalyticsLogger::shared().reset(); });
}

AnalyticsLogger& AnalyticsLogger::shared() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static AnalyticsLogger* instance = new AnalyticsLogger();
  return *instance;
}

void AnalyticsLogger::enable() {
  std::lock_guard lock(mutex_);
  enabled_ = true;
}

void AnalyticsLogger::disable() {
  std::lock_guard lock(mutex_);
  enabled_ = false;
}

bool AnalyticsLogger::isEnabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void AnalyticsLogger::logTagMetadata(const std::string& tag, const Value& metadata) {
  std::lock_guard lock(mutex_);
  if (enabled_) pending_.push_back({tag, metadata});
}

void AnalyticsLogger::send() {
  std::lock_guard lock(mutex_);
  // The enabled flag is not consulted: records held before disable are still written.
  if (pending_.empty()) return;
  std::ofstream out(path::append(AppHome::caches(), kAnalyticsFile), std::ios::app);
  for (auto& r : pending_) {
    Value line = {{"tag", r.tag}, {"metadata", r.metadata}};
    // A record that cannot be turned into JSON still takes a line, as {}.
    out << json::write(line).value_or("{}") << "\n";
  }
  if (!out) log::warning("AnalyticsLogger", "records could not be written");
  sent_.insert(sent_.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

std::vector<AnalyticsLogger::Record> AnalyticsLogger::pendingRecords() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

std::vector<AnalyticsLogger::Record> AnalyticsLogger::sentRecords() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void AnalyticsLogger::reset() {
  std::lock_guard lock(mutex_);
  enabled_ = false;
  pending_.clear();
  sent_.clear();
}

}  // namespace platform::web
