/*
 * Checks the device helpers against device facts and screen sizes that the tests set by hand. The
 * fixture points the app home and the shared folder below one temporary folder and resets the main
 * screen and the facts before each test. A test then changes the facts of the one current device
 * and calls the helpers, which take no device and so read that shared state. Teardown puts it
 * back, so that no test sees what another one set.
 */
#include "foundation/UIDevice+Additions.h"

#include "platform/core/AppHome.h"
#include "platform/core/Crypto.h"
#include "platform/device/Device.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

namespace U = UIDevice_Additions;
using platform::device::Device;
using platform::device::DeviceFacts;
using platform::ui::Screen;

class UIDeviceAdditionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that overlap in time out of each other's folders. Tests
    // within one process reuse the name, which works because TearDown removes the folder.
    root_ = std::filesystem::temp_directory_path() / ("uidevice-test-" + std::to_string(::getpid()));
    platform::AppHome::setRoot((root_ / "home").string());
    Device::setSharedFolder((root_ / "shared").string());
    Screen::mainScreen().reset();
    setFacts([](DeviceFacts&) {});
  }
  void TearDown() override {
    Screen::mainScreen().reset();
    Device::currentDevice().reloadFacts();
    // Both folder settings are cleared before the folder is removed, so neither is left naming a
    // deleted path.
    Device::setSharedFolder("");
    platform::AppHome::setRoot("");
    std::filesystem::remove_all(root_);
  }
  template <typename F>
  void setFacts(F change) {
    // Each call starts from default facts, so changes do not add up over calls. A test that needs
    // two changed facts has to set both in one call.
    DeviceFacts f;
    change(f);
    Device::currentDevice().setFacts(f);
  }
  std::filesystem::path root_;
};

TEST_F(UIDeviceAdditionsTest, DeviceTypeByIdiomAndPixels) {
  struct Case {
    int idiom;
    double width, height, scale;
    unsigned type;
    bool overPhone5;
  };
  // The phone type follows the height in pixels, points times scale: 568 at scale 2 is 1136, while
  // 736 at scale 3 is 2208, which has no type of its own and gives the plain phone.
  const Case cases[] = {
      {0, 320, 480, 1, U::kDeviceTypePhone, false},
      {0, 320, 480, 2, U::kDeviceTypePhone960, false},
      {0, 320, 568, 2, U::kDeviceTypePhone1136, true},
      {0, 375, 667, 2, U::kDeviceTypePhone1334, true},
      {0, 360, 640, 3, U::kDeviceTypePhone1920, true},
      {0, 414, 736, 3, U::kDeviceTypePhone, false},  // a pixel height not in the list
      {-1, 320, 568, 2, U::kDeviceTypePhone1136, true},  // no idiom reported: a phone
      {1, 768, 1024, 1, U::kDeviceTypePad, false},
      {1, 768, 1024, 2, U::kDeviceTypePadHighResolution, false},
  };
  for (const auto& c : cases) {
    setFacts([&](DeviceFacts& f) { f.userInterfaceIdiom = c.idiom; });
    Screen::mainScreen().setSize({c.width, c.height});
    Screen::mainScreen().setScale(c.scale);
    SCOPED_TRACE(testing::Message() << c.idiom << " " << c.height << "@" << c.scale);
    EXPECT_EQ(U::currentDeviceType(), c.type);
    EXPECT_EQ(U::isRunningOveriPhone5(), c.overPhone5);
    EXPECT_EQ(U::isiPadDevice(), c.idiom == 1);
    // With idiom -1 both idiom checks are false, although currentDeviceType still answers with a
    // phone type.
    EXPECT_EQ(U::isiPhoneDevice(), c.idiom == 0);
    EXPECT_EQ(U::isHighResolutionDevice(), c.scale >= 2);
  }
}

TEST_F(UIDeviceAdditionsTest, SystemVersionTest) {
  struct Case {
    const char* system;
    float asked;
    bool above;
  };
  // An equal version counts as above. "10.0" against 9 needs a comparison by number, since as text
  // "1" sorts before "9".
  const Case cases[] = {
      {"7.0.4", 7.0f, true}, {"7.0.4", 8.0f, false}, {"7.0", 7.0f, true},   {"7.1", 7.1f, true},
      {"8.1", 7.0f, true},   {"6.1.3", 7.0f, false}, {"10.0", 9.0f, true}, {"", 7.0f, false},
  };
  for (const auto& c : cases) {
    setFacts([&](DeviceFacts& f) { f.systemVersion = c.system; });
    EXPECT_EQ(U::isAboveiOSVersion(c.asked), c.above) << c.system << " " << c.asked;
  }
  EXPECT_EQ(U::platform(), "iPhone6,2");
}

TEST_F(UIDeviceAdditionsTest, HardwareAddressTexts) {
  EXPECT_EQ(U::macAddress(), "020000000000");
  EXPECT_EQ(U::macAddressWithColon(), "02:00:00:00:00:00");
  // The loopback interface exists but has an address of zeros, which is still written out; only an
  // interface that cannot be found gives empty text.
  setFacts([](DeviceFacts& f) { f.macInterface = "lo"; });
  EXPECT_EQ(U::macAddress(), "000000000000");
  setFacts([](DeviceFacts& f) { f.macInterface = "no-such-if0"; });
  EXPECT_EQ(U::macAddress(), "");
  EXPECT_EQ(U::macAddressWithColon(), "");
}

TEST_F(UIDeviceAdditionsTest, DeviceIdentifierHashesTheSharedIdentifier) {
  std::string id = U::uniqueDeviceIdentifier();
  EXPECT_EQ(id, platform::crypto::md5(Device::currentDevice().sharedDeviceIdentifier()).hex());
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(U::uniqueDeviceIdentifier(), id);

  // Before 7.0 the hardware address stands in, when there is one.
  setFacts([](DeviceFacts& f) { f.systemVersion = "6.1"; });
  // The text hashed here is the address without colons.
  EXPECT_EQ(U::uniqueDeviceIdentifier(), platform::crypto::md5("020000000000").hex());
  setFacts([](DeviceFacts& f) {
    f.systemVersion = "6.1";
    f.macInterface = "no-such-if0";
  });
  // With no hardware address the old version falls back to the shared identifier, which must have
  // outlived the changes of facts to give the same id.
  EXPECT_EQ(U::uniqueDeviceIdentifier(), id);
}

}  // namespace
