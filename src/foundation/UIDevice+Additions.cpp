/*
 * Answers questions about the device from its idiom, screen, system version and hardware address.
 * The device class rests on the idiom first, then on the screen's scale and, for high-resolution
 * phones, its pixel height. The identifier builds on the version test and the address text. Each
 * call asks the platform again.
 */
#include "foundation/UIDevice+Additions.h"

#include "foundation/NSString+QZ_Additions.h"
#include "platform/device/Device.h"
#include "platform/ui/Screen.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace UIDevice_Additions {
namespace {

using ::platform::device::Device;

constexpr int kIdiomPhone = 0;
constexpr int kIdiomPad = 1;

// No idiom known counts as a phone: only the pad's is told apart.
bool phoneOrUnknownIdiom() { return Device::currentDevice().userInterfaceIdiom() != kIdiomPad; }

// The format must take exactly six byte values. The longest result, with colons, has 17 characters
// and fits the buffer with its end mark. Upper case is applied afterwards, so 0a:1b becomes 0A:1B.
std::string macText(const char* format) {
  auto mac = Device::currentDevice().macAddress();
  if (!mac) return {};
  const auto& m = *mac;
  char buf[32];
  std::snprintf(buf, sizeof buf, format, m[0], m[1], m[2], m[3], m[4], m[5]);
  std::string s = buf;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

unsigned currentDeviceType() {
  bool highResolution = isHighResolutionDevice();
  if (!phoneOrUnknownIdiom()) return highResolution ? kDeviceTypePadHighResolution : kDeviceTypePad;
  if (!highResolution) return kDeviceTypePhone;
  const auto& screen = ::platform::ui::Screen::mainScreen();
  // A height of 568 points at scale 2 gives 1136. Rounding keeps a fractional product from missing
  // its case.
  long pixels = platform::saturatingCast<long>(std::round(screen.bounds().size.height * screen.scale()));
  switch (pixels) {
    case 960: return kDeviceTypePhone960;
    case 1136: return kDeviceTypePhone1136;
    case 1334: return kDeviceTypePhone1334;
    case 1920: return kDeviceTypePhone1920;
    default: return kDeviceTypePhone;
  }
}

// The idiom test is needed because the pad values 32 and 64 are also above 3.
bool isRunningOveriPhone5() { return phoneOrUnknownIdiom() && currentDeviceType() > 3; }

bool isiPadDevice() { return Device::currentDevice().userInterfaceIdiom() == kIdiomPad; }

// An unknown idiom is neither phone nor pad here, though currentDeviceType counts it as a phone.
bool isiPhoneDevice() { return Device::currentDevice().userInterfaceIdiom() == kIdiomPhone; }

bool isHighResolutionDevice() { return ::platform::ui::Screen::mainScreen().scale() + 0.01 > 2; }

bool isAboveiOSVersion(float version) {
  // Both sides are floats: 8.1f lies slightly above the double 8.1, so a comparison in double
  // would fail for that very version.
  return version <= static_cast<float>(Device::currentDevice().systemVersionFloat());
}

std::string platform() { return Device::currentDevice().facts().machine; }

std::string macAddress() { return macText("%02x%02x%02x%02x%02x%02x"); }

std::string macAddressWithColon() { return macText("%02x:%02x:%02x:%02x:%02x:%02x"); }

std::string uniqueDeviceIdentifier() {
  std::string id = Device::currentDevice().sharedDeviceIdentifier();
  if (id.empty()) id = "000000000000";
  if (!isAboveiOSVersion(7.0f)) {
    // An unreadable address leaves the identifier chosen above in place.
    std::string mac = macAddress();
    if (!mac.empty()) id = mac;
  }
  return NSString_QZ_Additions::MD5DigestKey(id);
}

}  // namespace UIDevice_Additions
