#pragma once
// What the module asks about the running device: its class by screen, the
// system-version test, the hardware model and address, and the identifier it
// sends to its servers. Any thread; nothing is kept between calls.
#include <string>

namespace UIDevice_Additions {

// Values of currentDeviceType().
enum DeviceType : unsigned {
  kDeviceTypePhone = 1,  // not high-resolution, or a pixel height not listed here
  kDeviceTypePhone960 = 2,
  kDeviceTypePhone1136 = 4,
  kDeviceTypePhone1334 = 8,
  kDeviceTypePhone1920 = 16,
  kDeviceTypePad = 32,
  kDeviceTypePadHighResolution = 64,
};

// By interface idiom and the main screen's height in pixels.
unsigned currentDeviceType();
// A phone of the 1136, 1334 or 1920 pixel classes.
bool isRunningOveriPhone5();
bool isiPadDevice();
bool isiPhoneDevice();
// Screen scale 2 and above.
bool isHighResolutionDevice();
// The system version is `version` or later ("7.0.4" is above 7.0).
bool isAboveiOSVersion(float version);
// The hardware model text ("hw.machine").
std::string platform();
// Twelve upper-case hex digits; empty when the address cannot be read.
std::string macAddress();
// The same with colons.
std::string macAddressWithColon();
// Lower-case hex MD5 of the shared device identifier (of the hardware
// address on systems before 7.0): 32 characters.
std::string uniqueDeviceIdentifier();

}  // namespace UIDevice_Additions
