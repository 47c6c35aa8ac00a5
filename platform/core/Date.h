/*
 * Wraps one double so that points in time and plain intervals stay apart in the type system.
 * Factories and accessors convert between the 1970 and 2001 epochs, and arithmetic returns new
 * values.
 */
#pragma once
#include "platform/core/Saturating.h"
// A point in time: seconds since 1970, as a double.
#include <compare>

namespace platform {

class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

  // From the installed clock.
  static Date now();
  static constexpr Date dateWithTimeIntervalSince1970(double s) { return Date(s); }
  // Added on the way in and subtracted on the way out: reference second 0 is stored as 978307200.
  static constexpr double kReferenceDateOffset = 978307200.0;  // 2001-01-01 00:00:00 UTC
  static constexpr Date dateWithTimeIntervalSinceReferenceDate(double s) { return Date(s + kReferenceDateOffset); }

  constexpr double timeIntervalSince1970() const { return seconds_; }
  constexpr double timeIntervalSinceReferenceDate() const { return seconds_ - kReferenceDateOffset; }
  // Positive when this date is the later one: 100 against 40 gives 60.
  constexpr double timeIntervalSinceDate(Date other) const { return seconds_ - other.seconds_; }
  double timeIntervalSinceNow() const;
  constexpr Date dateByAddingTimeInterval(double s) const { return Date(seconds_ + s); }
  // Milliseconds since 1970, as the servers' times are.
  constexpr long long milliseconds() const { return platform::saturatingCast<long long>(seconds_ * 1000.0); }

  constexpr auto operator<=>(const Date&) const = default;

 private:
  double seconds_ = 0;
};

}  // namespace platform
