/*
 * Turns a running byte count into a percentage, a speed and size texts. The finished fraction
 * comes straight from the current and maximum counts, while the speed is measured between two
 * calls and so depends on marks kept from the earlier one. requestWillStart resets the start time,
 * which the first speed measurement divides by.
 */
#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"

#include "foundation/NSString+QZ_Additions.h"
#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/Format.h"
#include "platform/core/Saturating.h"

namespace {
double requestProgressMonitorNow() { return platform::Date::now().timeIntervalSince1970(); }
// Negative counts become 0 first: an unknown maximum of -1 would otherwise turn into a huge
// unsigned number.
std::string sizeText(long long bytes) {
  return NSString_QZ_Additions::formatContentLengthWithBytes(static_cast<uint64_t>(bytes < 0 ? 0 : bytes));
}
}  // namespace

std::shared_ptr<QZRequestProgressMonitor> QZRequestProgressMonitor::init() {
  auto m = std::make_shared<QZRequestProgressMonitor>();
  m->startTime_ = requestProgressMonitorNow();
  return m;
}

std::shared_ptr<QZRequestProgressMonitor> QZRequestProgressMonitor::initWithNameSourceMaxBytes(
    const std::optional<std::string>& name, const std::optional<std::string>& source, long long maxBytes) {
  auto m = init();
  m->name_ = name;
  m->source_ = source;
  m->maxBytes_ = maxBytes;
  return m;
}

void QZRequestProgressMonitor::requestWillStart() { startTime_ = requestProgressMonitorNow(); }

void QZRequestProgressMonitor::setCurrentBytes(long long bytes) {
  // With a maximum of 1000, 1000 is kept and 1001 is ignored, leaving the previous count in place.
  if (bytes <= maxBytes_) currentBytes_ = bytes;
}

float QZRequestProgressMonitor::finishedPercent() const {
  // Covers both an unknown length (-1) and a length of 0, which would divide by zero.
  if (maxBytes_ <= 0) return 0;
  return static_cast<float>(static_cast<double>(currentBytes_) / static_cast<double>(maxBytes_));
}

std::string QZRequestProgressMonitor::finishedPercentAsString() const {
  if (isUnknownResponseLength()) return platform::Bundle::mainBundle()->localizedString(kUnknownContentLengthKey);
  // The fraction is scaled here: 250 of 1000 bytes is 0.25 and reads "25%".
  return platform::format("%0.0f%%", {static_cast<double>(finishedPercent()) * 100.0});
}

std::string QZRequestProgressMonitor::speed() {
  const double t = requestProgressMonitorNow();
  // Measures again after about two seconds, or on each call while the byte mark is still 0. Say
  // 8000 bytes arrived 4 seconds after the start: 2000 per second. A call one second later returns
  // the stored text; two seconds later, at 14000 bytes, it gives (14000 - 8000) / 2 = 3000.
  if (t - lastUpdateSpeedTime_ + 0.01 > 2 || bytesForLiveSpeedLastTime_ == 0) {
    const double interval = bytesForLiveSpeedLastTime_ == 0 ? t - startTime_ : t - lastUpdateSpeedTime_;
    lastUpdateSpeedTime_ = t;
    // An interval of zero or less, as after a clock change, gives 0 instead of a division. This
    // must come before the byte mark moves on.
    long long rate = interval > 0 ? platform::saturatingCast<long long>((currentBytes_ - bytesForLiveSpeedLastTime_) / interval) : 0;
    bytesForLiveSpeedLastTime_ = currentBytes_;
    speed_ = platform::format("%@/s", {sizeText(rate)});
  }
  return speed_.value_or("0.0 KB/s");
}

std::string QZRequestProgressMonitor::finishedBytesAsString() const { return sizeText(currentBytes_); }

std::string QZRequestProgressMonitor::finishedByteToMaxByteAsString() const {
  return platform::format("%@/%@", {sizeText(currentBytes_), sizeText(maxBytes_)});
}
