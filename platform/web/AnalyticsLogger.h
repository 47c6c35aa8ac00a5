#pragma once
// The hybrid runtime's analytics logger: records are logged while it is
// enabled and written out by `send`, one JSON line each, to
// "Library/Caches/analytics.jsonl". Any thread.
#include "platform/core/Value.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform::web {

class AnalyticsLogger {
 public:
  struct Record {
    std::string tag;
    Value metadata;
  };

  static AnalyticsLogger& shared();

  void enable();
  void disable();
  bool isEnabled() const;
  // Ignored while disabled.
  void logTagMetadata(const std::string& tag, const Value& metadata);
  // Writes the held records out; they stay readable in `sentRecords`.
  void send();

  std::vector<Record> pendingRecords() const;
  std::vector<Record> sentRecords() const;
  void reset();

 private:
  AnalyticsLogger();
  mutable std::mutex mutex_;
  bool enabled_ = false;
  std::vector<Record> pending_;
  std::vector<Record> sent_;
};

}  // namespace platform::web
