#pragma once
// A client version read from text: major, minor and micro numbers, an
// optional release phase and date, and their order.
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QZVersion {
 public:
  enum ReleaseStatus : int {
    kReleaseStatusUnknown = -1,
    kReleaseStatusNone = 0,
    kReleaseStatusAlpha = 1,
    kReleaseStatusBeta = 2,
    kReleaseStatusRC = 3,
    kReleaseStatusRelease = 4,
  };

  static std::shared_ptr<QZVersion> initWithVersionString(const std::optional<std::string>& text);
  static std::shared_ptr<QZVersion> initWithMajorMinorMicroReleaseStatusDateString(
      int major, int minor, int micro, int releaseStatus, const std::optional<std::string>& dateString);

  // 1 when this one is newer, -1 when older, 0 when equal.
  int compare(const QZVersion& other) const;
  // False (and `result` untouched) when either text is missing or empty.
  [[nodiscard]] static bool quickCompareVersionAVersionBResults(const std::optional<std::string>& a,
                                                              const std::optional<std::string>& b, int* result);
  // Only the parts at positions [first, first + count) decide.
  [[nodiscard]] static bool quickCompareVersionAVersionBResultsInRange(const std::optional<std::string>& a,
                                                                     const std::optional<std::string>& b,
                                                                     int* result, std::pair<unsigned, unsigned> range);
  // Nothing for a status without a phase text.
  static std::optional<std::string> releaseStatusToString(int status);
  std::string description() const;

  int major = 0, minor = 0, micro = 0;
  int releaseStatus = kReleaseStatusNone;
  std::optional<std::string> dateString;
  std::optional<std::string> versionString;
};
