/*
 * Reads the installed clock for the two Date calls that need now.
 */
#include "platform/core/Date.h"

#include "platform/core/Clock.h"

namespace platform {

Date Date::now() { return Date(Clock::current().now()); }

double Date::timeIntervalSinceNow() const { return seconds_ - Clock::current().now(); }

}  // namespace platform
