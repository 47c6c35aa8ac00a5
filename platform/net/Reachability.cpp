/*
 * Reports the network status held in the device facts and announces its changes.
 * ReachabilityAccess owns what the classes share: the list of notifiers, the single manager and
 * the mutex that guards both. A change enters through testing::setNetworkStatus, which stores the
 * new facts and calls changed(); that posts for the live notifiers and updates the manager on the
 * main queue.
 */
#include "platform/net/Reachability.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::net {

struct ReachabilityAccess {
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::weak_ptr<Reachability>>& notifiers() {
    // Allocated once and not freed, so the list can still be used during static destruction.
    static auto* list = new std::vector<std::weak_ptr<Reachability>>;
    return *list;
  }
  static std::shared_ptr<ReachabilityManager>& manager() {
    static auto* m = new std::shared_ptr<ReachabilityManager>;
    return *m;
  }
  static NetworkStatus deviceStatus() {
    std::string s = device::Device::currentDevice().facts().networkStatus;
    if (s == device::kNetworkStatusWiFi) return ReachableViaWiFi;
    if (s == device::kNetworkStatusCellular) return ReachableViaWWAN;
    return NotReachable;
  }
  static void changed() {
    // Strong pointers are collected under the lock but used after its release. The mutex is not
    // recursive, so an observer calling startNotifier or sharedManager while it was held would
    // deadlock. The pointers also keep the objects alive until the queued block has run.
    std::vector<std::shared_ptr<Reachability>> live;
    std::shared_ptr<ReachabilityManager> manager;
    {
      std::lock_guard lock(mutex());
      auto& list = notifiers();
      std::erase_if(list, [](const auto& w) { return w.expired(); });
      for (auto& w : list)
        if (auto r = w.lock(); r && r->notifying_) live.push_back(r);
      manager = ReachabilityAccess::manager();
    }
    dispatch::mainQueue().async([live, manager] {
      for (auto& r : live)
        NotificationCenter::defaultCenter().postNotification(kReachabilityChangedNotification, ObjectRef(r));
      // The status is read when this block runs, not when the change was made, so after two quick
      // changes both blocks may see the latest one and the second update then does nothing.
      if (manager && manager->monitoring_) manager->update(deviceStatus());
    });
  }
};

namespace {
[[maybe_unused]] const bool reachabilityRegistered = [] {
  platform::testing::registerSingletonReset("platform.net.reachability", [] {
    std::lock_guard lock(ReachabilityAccess::mutex());
    ReachabilityAccess::notifiers().clear();
    ReachabilityAccess::manager().reset();
  });
  return true;
}();
}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return std::shared_ptr<Reachability>(new Reachability);
}
std::shared_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
  auto r = std::shared_ptr<Reachability>(new Reachability);
  r->localWiFiOnly_ = true;
  return r;
}
// The host name is ignored; the status is that of the device as a whole.
std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string&) {
  return reachabilityForInternetConnection();
}

NetworkStatus Reachability::currentReachabilityStatus() const {
  NetworkStatus s = ReachabilityAccess::deviceStatus();
  if (localWiFiOnly_ && s != ReachableViaWiFi) return NotReachable;
  return s;
}

bool Reachability::startNotifier() {
  std::lock_guard lock(ReachabilityAccess::mutex());
  // The list holds weak pointers, so the caller must keep the object alive to go on getting
  // notifications.
  if (!notifying_) ReachabilityAccess::notifiers().push_back(weak_from_this());
  notifying_ = true;
  return true;
}

void Reachability::stopNotifier() { notifying_ = false; }

std::shared_ptr<ReachabilityManager> ReachabilityManager::sharedManager() {
  std::lock_guard lock(ReachabilityAccess::mutex());
  auto& m = ReachabilityAccess::manager();
  if (!m) m = std::shared_ptr<ReachabilityManager>(new ReachabilityManager);
  return m;
}

void ReachabilityManager::startMonitoring() {
  monitoring_ = true;
  int status = ReachabilityAccess::deviceStatus();
  // monitoring_ is checked again inside the block, so a stopMonitoring call made before it runs
  // suppresses the report.
  dispatch::mainQueue().async([self = sharedManager(), status] {
    if (self->monitoring_) self->update(status);
  });
}

void ReachabilityManager::stopMonitoring() { monitoring_ = false; }

void ReachabilityManager::update(int status) {
  if (status == status_) return;
  // Stored before the callbacks run, so networkReachabilityStatus read from within them gives the
  // new value. status_ starts at -1, so the first real status gets past the test above and is
  // reported.
  status_ = status;
  if (block_) block_(status);
  NotificationCenter::defaultCenter().postNotification(kStatusDidChangeNotification, {}, Value{{"status", status}});
}

namespace testing {
void setNetworkStatus(NetworkStatus status) {
  auto facts = device::Device::currentDevice().facts();
  facts.networkStatus = status == ReachableViaWiFi   ? device::kNetworkStatusWiFi
                        : status == ReachableViaWWAN ? device::kNetworkStatusCellular
                                                     : device::kNetworkStatusNone;
  // The facts must be stored first, because changed() reads the status back from the device.
  device::Device::currentDevice().setFacts(facts);
  ReachabilityAccess::changed();
}
}  // namespace testing

}  // namespace platform::net
