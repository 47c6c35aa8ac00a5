/*
 * Keeps the counts and times of a single transfer and answers questions about them. Set the
 * maximum before the count, because a count is checked against the maximum of that moment. Most
 * questions leave the object unchanged, but speed moves its own marks, so how often it is asked
 * decides the span it measures.
 */
#pragma once
// Byte progress of one upload or download, with the texts of progress
// views. Main thread.
#include <memory>
#include <optional>
#include <string>

class QZRequestProgressMonitor {
 public:
  static constexpr const char* kUnknownContentLengthKey = "UNKNOWN_CONTENT_LENGTH";

  static std::shared_ptr<QZRequestProgressMonitor> init();
  static std::shared_ptr<QZRequestProgressMonitor> initWithNameSourceMaxBytes(const std::optional<std::string>& name,
                                                                              const std::optional<std::string>& source,
                                                                              long long maxBytes);

  void requestWillStart();
  // Kept only when not above the maximum (so nothing is kept while it is -1).
  void setCurrentBytes(long long bytes);
  long long currentBytes() const { return currentBytes_; }
  long long maxBytes() const { return maxBytes_; }
  // The current count is left as it is; it is not checked again against the new maximum.
  void setMaxBytes(long long bytes) { maxBytes_ = bytes; }
  // Only -1 means unknown; a maximum of 0 is a known, empty length.
  bool isUnknownResponseLength() const { return maxBytes_ == -1; }
  float finishedPercent() const;
  std::string finishedPercentAsString() const;
  // Worked out again at most every two seconds.
  std::string speed();
  std::string finishedBytesAsString() const;
  std::string finishedByteToMaxByteAsString() const;

  const std::optional<std::string>& name() const { return name_; }
  void setName(const std::optional<std::string>& v) { name_ = v; }
  const std::optional<std::string>& source() const { return source_; }
  void setSource(const std::optional<std::string>& v) { source_ = v; }
  double startTime() const { return startTime_; }
  void setStartTime(double t) { startTime_ = t; }
  double endTime() const { return endTime_; }
  void setEndTime(double t) { endTime_ = t; }
  // Stored for whoever sends progress reports, to space them out; the monitor itself does not read
  // it.
  double lastNotifyTime() const { return lastNotifyTime_; }
  void setLastNotifyTime(double t) { lastNotifyTime_ = t; }

 private:
  std::optional<std::string> name_, source_;
  // Stays -1 until a length is known, and refuses positive counts until then.
  long long maxBytes_ = -1;
  long long currentBytes_ = 0;
  // The count at the last speed measurement. 0 also means that none has been made with bytes
  // present, and then speed measures from the start time.
  long long bytesForLiveSpeedLastTime_ = 0;
  double startTime_ = 0, endTime_ = 0, lastUpdateSpeedTime_ = 0, lastNotifyTime_ = 0;
  // The last speed text, returned again between two measurements.
  std::optional<std::string> speed_;
};
