#pragma once
// What the running "device" is: model, system, screen, carrier, location,
// network and the abilities the system asks about. The defaults describe a
// 4-inch phone of the original platform; "device-facts.plist" in the
// resources, then in the app's Library folder, override them key by key, and
// tests set them outright.
#include "platform/core/Value.h"

#include <string>
#include <vector>

namespace platform::device {

struct CarrierFacts {
  std::string carrierName = "中国移动";
  std::string mobileCountryCode = "460";
  std::string mobileNetworkCode = "00";
  std::string isoCountryCode = "cn";
  bool allowsVOIP = true;
};

struct LocationFacts {
  double latitude = 31.2304;
  double longitude = 121.4737;
  double altitude = 4;
  double horizontalAccuracy = 65;
  // What a reverse geocoder answers for the place (the phone's address keys).
  Value address = {{"Name", "人民广场"},   {"Street", "人民大道"}, {"SubLocality", "黄浦区"},
                   {"City", "上海市"},     {"State", "上海市"},   {"Country", "中国"},
                   {"CountryCode", "CN"}};
};

// Texts of `networkStatus`.
inline constexpr const char* kNetworkStatusWiFi = "wifi";
inline constexpr const char* kNetworkStatusCellular = "cellular";
inline constexpr const char* kNetworkStatusNone = "none";

struct DeviceFacts {
  std::string name = "iPhone";
  std::string model = "iPhone";
  std::string localizedModel = "iPhone";
  std::string systemName = "iPhone OS";
  std::string systemVersion = "8.1";
  double foundationVersionNumber = 1141.1;  // the foundation release of that system
  std::string machine = "iPhone6,2";        // the "hw.machine" text
  int userInterfaceIdiom = 0;               // phone 0, pad 1
  int screenPixelHeight = 1136;
  CarrierFacts carrier;
  LocationFacts location;
  std::string networkStatus = kNetworkStatusWiFi;
  // URL schemes whose applications count as installed.
  std::vector<std::string> installedApplicationSchemes;
  bool canMakeCalls = true;
  bool canSendText = true;
  bool canSendMail = true;
  bool remoteNotificationsAvailable = true;
  // The host interface whose hardware address stands for the phone's "en0";
  // empty gives the phone's fixed 02:00:00:00:00:00.
  std::string macInterface;

  static constexpr const char* kFileName = "device-facts.plist";

  // Overrides the fields named by the keys of `plist` (a dictionary with the
  // field names above; "carrier" and "location" are dictionaries of theirs).
  // A value of the wrong type keeps the field and is logged.
  void applyOverrides(const Value& plist);
};

}  // namespace platform::device
