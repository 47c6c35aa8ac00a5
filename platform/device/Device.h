#pragma once
// The running device: its facts, the identifiers applications read, and the
// network hardware address. Any thread.
#include "platform/device/DeviceFacts.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::device {

class Device {
 public:
  static Device& currentDevice();

  // The facts file in the resources, then the one in the app's Library
  // folder, over the defaults; read on first use and after a reset.
  DeviceFacts facts() const;
  // Replaces them until the next reset (tests, start-up options).
  void setFacts(DeviceFacts facts);
  // Forgets what was set or read, so the files are read again.
  void reloadFacts();

  std::string name() const { return facts().name; }
  std::string model() const { return facts().model; }
  std::string localizedModel() const { return facts().localizedModel; }
  std::string systemName() const { return facts().systemName; }
  std::string systemVersion() const { return facts().systemVersion; }
  // The version text read as a number, as the phone reads "7.0.4" (7.0).
  double systemVersionFloat() const;
  int userInterfaceIdiom() const { return facts().userInterfaceIdiom; }

  // A UUID (upper-case text) made once per app home and kept there.
  std::string identifierForVendor() const;
  // A UUID shared by every application of this user on this machine, kept in
  // the shared folder.
  std::string sharedDeviceIdentifier() const;
  // The shared folder: the one set here (tests use a temporary one), else
  // $PLATFORM_SHARED_HOME, else $XDG_DATA_HOME/platform-shared (~/.local/share
  // when unset). An empty path goes back to the environment.
  static void setSharedFolder(const std::string& path);
  static std::string sharedFolder();

  // The hardware address of the facts' interface; 02:00:00:00:00:00 when the
  // facts name none; nothing (logged) when that interface cannot be read.
  std::optional<std::array<uint8_t, 6>> macAddress() const;

  // The proximity sensor: its state changes only while monitoring is on,
  // and each change posts kProximityStateDidChangeNotification (object:
  // none) on the posting thread. Switching monitoring off clears the state.
  void setProximityMonitoringEnabled(bool enabled);
  bool isProximityMonitoringEnabled() const;
  bool proximityState() const;

  static constexpr const char* kVendorIdentifierFile = "identifierForVendor";
  static constexpr const char* kSharedIdentifierFile = "device-identifier";

 private:
  Device() = default;
};

inline constexpr const char* kProximityStateDidChangeNotification = "DeviceProximityStateDidChangeNotification";

namespace testing {
// Something comes near the sensor (or goes away); ignored while monitoring is
// off, as on the phone. Posts the change, so audio routes follow.
void simulateProximity(bool near);
}  // namespace testing

}  // namespace platform::device
