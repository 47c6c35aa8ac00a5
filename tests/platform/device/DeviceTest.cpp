/*
 * Checks how the current device describes itself: built-in facts, overlaid by property list files,
 * with identifiers and the shared folder kept on disk. The fixture builds a temporary tree with a
 * resources folder, an application home and a shared folder, and points the process-wide settings
 * at it. The device is one shared object that holds on to its facts, so a changed file or home
 * counts after reloadFacts, which the fixture's helpers call themselves. Tests then write files or
 * set facts directly and read the results back through the device.
 */
#include "platform/core/AppHome.h"
#include "platform/core/Bundle.h"
#include "platform/core/Data.h"
#include "platform/core/PropertyList.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>

using platform::AppHome;
using platform::Bundle;
using platform::Data;
using platform::PropertyList;
using platform::PropertyListFormat;
using platform::Value;
using platform::device::Device;
using platform::device::DeviceFacts;

namespace {

namespace deviceTestFs = std::filesystem;

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the path, so leftovers are removed before the tree is built.
    root_ = deviceTestFs::temp_directory_path() / ("device-test-" + std::to_string(::getpid()));
    deviceTestFs::remove_all(root_);
    deviceTestFs::create_directories(root_ / "resources");
    useAppHome("home");
    Bundle::setResourcesPath((root_ / "resources").string());
    Device::setSharedFolder((root_ / "shared").string());
    // useAppHome has already reloaded once, but before the resources path was set. Without this
    // second reload the facts could still come from an earlier resources folder.
    device().reloadFacts();
  }
  void TearDown() override {
    AppHome::setRoot("");
    Device::setSharedFolder("");
    deviceTestFs::remove_all(root_);
  }
  void useAppHome(const std::string& name) {
    AppHome::setRoot((root_ / name).string());
    device().reloadFacts();
  }
  void writeFacts(const deviceTestFs::path& path, const Value& v) {
    // ASSERT_TRUE returns from this helper alone, so after a failed write the test itself goes on
    // with the old facts.
    ASSERT_TRUE(PropertyList::write(v, PropertyListFormat::XML, path.string()));
    device().reloadFacts();
  }
  Device& device() { return Device::currentDevice(); }
  deviceTestFs::path root_;
};

TEST_F(DeviceTest, DefaultsDescribeTheFourInchPhone) {
  DeviceFacts f = device().facts();
  EXPECT_EQ(f.systemVersion, "8.1");
  EXPECT_DOUBLE_EQ(device().systemVersionFloat(), 8.1);
  EXPECT_EQ(f.machine, "iPhone6,2");
  EXPECT_EQ(f.userInterfaceIdiom, 0);
  EXPECT_EQ(f.screenPixelHeight, 1136);
  EXPECT_EQ(device().model(), "iPhone");
  EXPECT_TRUE(f.canMakeCalls);
  auto mac = device().macAddress();
  ASSERT_TRUE(mac);
  EXPECT_EQ(*mac, (std::array<uint8_t, 6>{2, 0, 0, 0, 0, 0}));
}

TEST_F(DeviceTest, FilesOverrideKeyByKeyAppHomeLast) {
  writeFacts(root_ / "resources" / DeviceFacts::kFileName,
             {{"systemVersion", "7.0.4"},
              {"machine", "iPad4,1"},
              {"userInterfaceIdiom", 1},
              {"carrier", {{"carrierName", "中国联通"}}},
              {"installedApplicationSchemes", {"weixin", "lorvist"}},
              {"canSendMail", "yes"}});  // wrong type: keeps the default
  // Just the first two parts of the version count: "7.0.4" reads as 7.0.
  EXPECT_DOUBLE_EQ(device().systemVersionFloat(), 7.0);
  DeviceFacts f = device().facts();
  EXPECT_EQ(f.machine, "iPad4,1");
  EXPECT_EQ(f.userInterfaceIdiom, 1);
  EXPECT_EQ(f.carrier.carrierName, "中国联通");
  // Nested dictionaries are merged key by key too. The file gives a carrier name and no country
  // code, so the default code stays.
  EXPECT_EQ(f.carrier.mobileCountryCode, "460");
  EXPECT_EQ(f.installedApplicationSchemes, (std::vector<std::string>{"weixin", "lorvist"}));
  EXPECT_TRUE(f.canSendMail);

  // The home file names a single key. It wins for systemVersion, while machine still comes from
  // the resources file.
  writeFacts(deviceTestFs::path(AppHome::library()) / DeviceFacts::kFileName, {{"systemVersion", "9.0"}});
  EXPECT_EQ(device().systemVersion(), "9.0");
  EXPECT_EQ(device().facts().machine, "iPad4,1");

  // setFacts changes the facts in memory and writes no file, so the next reload goes back from 6.1
  // to the 9.0 on disk.
  DeviceFacts set;
  set.systemVersion = "6.1";
  device().setFacts(set);
  EXPECT_EQ(device().systemVersion(), "6.1");
  device().reloadFacts();
  EXPECT_EQ(device().systemVersion(), "9.0");

  // An unreadable file is ignored, not fatal.
  ASSERT_TRUE(Data::fromString("not a plist").writeToFileAtomically(AppHome::library() + "/" + DeviceFacts::kFileName));
  device().reloadFacts();
  // With the home file unreadable the resources file is still applied, which gives 7.0.4 and not
  // the default 8.1.
  EXPECT_EQ(device().systemVersion(), "7.0.4");
}

TEST_F(DeviceTest, VendorIdentifierIsKeptPerAppHomeSharedOneAcrossThem) {
  std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  std::string vendor = device().identifierForVendor();
  std::string shared = device().sharedDeviceIdentifier();
  EXPECT_TRUE(std::regex_match(vendor, uuid)) << vendor;
  EXPECT_TRUE(std::regex_match(shared, uuid)) << shared;
  EXPECT_NE(vendor, shared);
  EXPECT_EQ(device().identifierForVendor(), vendor);
  // The file holds the bare identifier with no line end, since its whole content equals the
  // returned string.
  EXPECT_EQ(Data::dataWithContentsOfFile(AppHome::library() + "/" + Device::kVendorIdentifierFile)->toString(), vendor);

  // The home changes and the shared folder does not, so a new vendor identifier is made while the
  // shared one is read again.
  useAppHome("other-app");
  EXPECT_NE(device().identifierForVendor(), vendor);
  EXPECT_EQ(device().sharedDeviceIdentifier(), shared);

  // A damaged file gets a new identifier, which then stays.
  ASSERT_TRUE(Data::fromString("garbage").writeToFileAtomically((root_ / "shared" / Device::kSharedIdentifierFile).string()));
  std::string replaced = device().sharedDeviceIdentifier();
  EXPECT_TRUE(std::regex_match(replaced, uuid));
  EXPECT_EQ(device().sharedDeviceIdentifier(), replaced);
  // The empty braces make the end iterator, so this counts the folder's entries: the identifier
  // file and nothing else.
  EXPECT_EQ(std::distance(deviceTestFs::directory_iterator(root_ / "shared"), {}), 1);  // no temporary left
}

TEST_F(DeviceTest, SharedFolderFromTheEnvironmentUnlessSet) {
  ::setenv("PLATFORM_SHARED_HOME", (root_ / "env-shared").c_str(), 1);
  // A folder set in code wins over the environment variable.
  EXPECT_EQ(Device::sharedFolder(), (root_ / "shared").string());
  Device::setSharedFolder("");
  // With the set folder withdrawn, the environment is read at the time of the call and its path is
  // used as it stands.
  EXPECT_EQ(Device::sharedFolder(), (root_ / "env-shared").string());
  ::unsetenv("PLATFORM_SHARED_HOME");
  ::setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
  // XDG_DATA_HOME is a folder for many programs' data, so a subfolder is added here, unlike with
  // PLATFORM_SHARED_HOME.
  EXPECT_EQ(Device::sharedFolder(), (root_ / "xdg" / "platform-shared").string());
}

TEST_F(DeviceTest, MacAddressOfTheConfiguredInterface) {
  // Each call replaces the facts with defaults plus the given interface name, so no earlier call
  // shows through.
  auto withInterface = [&](const std::string& name) {
    DeviceFacts f;
    f.macInterface = name;
    device().setFacts(f);
    return device().macAddress();
  };
  auto lo = withInterface("lo");
  ASSERT_TRUE(lo);
  // The loopback interface has an address of six zero bytes. That is a found address, unlike the
  // empty optional for an unknown interface.
  EXPECT_EQ(*lo, (std::array<uint8_t, 6>{}));
  EXPECT_FALSE(withInterface("no-such-if0"));
  // A name with a path part gives no address, even though it ends in a real interface.
  EXPECT_FALSE(withInterface("../lo"));
}

}  // namespace
