/*
 * Keeps the proximity sensor as two atomic flags, monitoring and near, shared by the whole
 * process. Changes to near go through an atomic exchange, so just the call that really flips the
 * flag posts the notification.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/device/Device.h"

#include <atomic>

namespace platform::device {
namespace {

struct ProximitySensorState {
  std::atomic<bool> monitoring{false};
  std::atomic<bool> near{false};
};

ProximitySensorState& proximitySensor() {
  static ProximitySensorState* s = [] {
    // A reset clears both flags directly and posts nothing.
    platform::testing::registerSingletonReset("platform.device.proximity", [] {
      proximitySensor().monitoring = false;
      proximitySensor().near = false;
    });
    return new ProximitySensorState;
  }();
  return *s;
}

}  // namespace

void Device::setProximityMonitoringEnabled(bool enabled) {
  ProximitySensorState& s = proximitySensor();
  s.monitoring = enabled;
  // The flag is cleared before posting, so observers that ask proximityState() already see false.
  if (!enabled && s.near.exchange(false))
    NotificationCenter::defaultCenter().postNotification(kProximityStateDidChangeNotification);
}

bool Device::isProximityMonitoringEnabled() const { return proximitySensor().monitoring; }

bool Device::proximityState() const { return proximitySensor().monitoring && proximitySensor().near; }

namespace testing {
void simulateProximity(bool near) {
  ProximitySensorState& s = proximitySensor();
  if (!s.monitoring) return;
  // Repeating the same state posts nothing: near, near, away gives two notifications.
  if (s.near.exchange(near) == near) return;
  NotificationCenter::defaultCenter().postNotification(kProximityStateDidChangeNotification);
}
}  // namespace testing

}  // namespace platform::device
