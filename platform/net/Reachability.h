#pragma once
// Whether the network can be reached. The status comes from the device facts
// (Wi-Fi by default), not from probing, so loopback back ends work offline;
// the engine never refuses a transfer because of it.
#include <functional>
#include <memory>
#include <string>

namespace platform::net {

enum NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();
  static std::shared_ptr<Reachability> reachabilityForLocalWiFi();
  static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& host);

  NetworkStatus currentReachabilityStatus() const;
  bool isReachable() const { return currentReachabilityStatus() != NotReachable; }
  bool isReachableViaWiFi() const { return currentReachabilityStatus() == ReachableViaWiFi; }
  bool isReachableViaWWAN() const { return currentReachabilityStatus() == ReachableViaWWAN; }
  // Changes are posted as kReachabilityChangedNotification (object: this one).
  bool startNotifier();
  void stopNotifier();

 private:
  Reachability() = default;
  bool localWiFiOnly_ = false;
  bool notifying_ = false;
  friend struct ReachabilityAccess;
};

// The process-wide monitor: -1 (unknown) until monitoring starts.
class ReachabilityManager {
 public:
  static constexpr const char* kStatusDidChangeNotification = "ReachabilityManagerStatusDidChangeNotification";
  static std::shared_ptr<ReachabilityManager> sharedManager();

  void startMonitoring();
  void stopMonitoring();
  int networkReachabilityStatus() const { return status_; }
  bool isReachable() const { return status_ > 0; }
  // Called on the main thread with the new status.
  void setReachabilityStatusChangeBlock(std::function<void(int)> block) { block_ = std::move(block); }

 private:
  friend struct ReachabilityAccess;
  void update(int status);
  int status_ = -1;
  bool monitoring_ = false;
  std::function<void(int)> block_;
};

namespace testing {
// Changes the device's network status and tells every notifier and the monitor.
void setNetworkStatus(NetworkStatus status);
}  // namespace testing

}  // namespace platform::net
