/*
 * Answers questions about the device from one cached set of facts, which the first caller loads
 * from the facts files and a reset throws away. The identifiers are not cached: each call reads
 * its file again and makes one when it is missing. The hardware address takes the interface name
 * from the facts and the address from the host system. One mutex guards the facts and the shared
 * folder; it is not recursive, so code holding it must not call facts() or sharedFolder().
 */
#include "platform/device/Device.h"

#include "platform/core/AppHome.h"
#include "platform/core/Bundle.h"
#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"
#include "platform/core/StringNumbers.h"
#include "platform/core/Testing.h"
#include "platform/core/Uuid.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace platform::device {
namespace {

constexpr const char* kDeviceTag = "Device";

struct State {
  std::mutex mutex;
  std::optional<DeviceFacts> facts;
  std::string sharedFolder;
};

State& state() {
  static State* s = new State;  // never destroyed: any thread may ask until exit
  return *s;
}

// A missing file is normal and passes silently; one that exists but cannot be read is logged and
// leaves `facts` as it was.
void overlayFile(DeviceFacts& facts, const std::string& path) {
  if (!std::filesystem::exists(path)) return;
  if (auto plist = PropertyList::readFile(path)) {
    facts.applyOverrides(*plist);
  } else {
    log::warning(kDeviceTag, "unreadable facts file " + path + "; ignored");
  }
}

// The later file wins key by key: if the resources set name and model and the Library file only
// name, model still comes from the resources.
DeviceFacts loadFacts() {
  DeviceFacts facts;
  if (auto path = Bundle::mainBundle()->pathForResource(DeviceFacts::kFileName, "")) overlayFile(facts, *path);
  overlayFile(facts, path::append(AppHome::library(), DeviceFacts::kFileName));
  return facts;
}

// 32 hex digits in groups of 8-4-4-4-12 plus 4 dashes make 36 characters. Either case passes, but
// a trailing newline makes 37 and is refused.
bool isUuidText(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// Empty when the file is missing or holds no identifier.
std::string readIdentifier(const std::string& path) {
  auto data = Data::dataWithContentsOfFile(path);
  if (!data) return {};
  std::string text = data->toString();
  return isUuidText(text) ? text : std::string();
}

// The identifier in `path`, made when missing. Several processes may ask at
// once: the new file is linked into place, so the first one made wins.
std::string identifierIn(const std::string& folder, const std::string& name) {
  std::string path = path::append(folder, name);
  if (std::string id = readIdentifier(path); !id.empty()) return id;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string made = UUID::make().UUIDString();
  // The process id and random tail keep makers off each other's temporary file. It sits beside the
  // target because link and rename do not work across file systems.
  std::string temp = path + ".new." + std::to_string(::getpid()) + "." + random::alphanumeric(8);
  if (!Data::fromString(made).writeToFileAtomically(temp)) {
    log::error(kDeviceTag, "cannot write an identifier in " + folder + "; using one for this run only");
    return made;
  }
  // link fails when the name is taken, where rename would overwrite an identifier another process
  // has already handed out.
  if (::link(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    // Another maker won the race: its identifier is returned and ours dropped, so both report the
    // same value.
    if (std::string id = readIdentifier(path); !id.empty()) {
      ::unlink(temp.c_str());
      return id;
    }
    // Present but not an identifier: replace it.
    if (err != EEXIST || ::rename(temp.c_str(), path.c_str()) != 0) {
      log::error(kDeviceTag, "cannot keep an identifier in " + folder + ": " + std::strerror(errno));
      ::unlink(temp.c_str());
      return made;
    }
    log::warning(kDeviceTag, "replaced an unreadable identifier in " + folder);
    return made;
  }
  ::unlink(temp.c_str());
  return made;
}

// "02:1a:ff:00:00:01" gives 2, 26, 255, 0, 0, 1. `tail` catches whatever follows the sixth pair,
// so a longer address is refused instead of being cut to six bytes; a newline is allowed.
std::optional<std::array<uint8_t, 6>> parseMac(const std::string& text) {
  std::array<uint8_t, 6> bytes{};
  unsigned v[6];
  char tail = 0;
  if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tail) < 6)
    return std::nullopt;
  if (tail != 0 && tail != '\n') return std::nullopt;
  for (int i = 0; i < 6; ++i) bytes[i] = static_cast<uint8_t>(v[i]);
  return bytes;
}

}  // namespace

Device& Device::currentDevice() {
  static Device* device = [] {
    platform::testing::registerSingletonReset("platform.device", [] { Device::currentDevice().reloadFacts(); });
    return new Device;
  }();
  return *device;
}

DeviceFacts Device::facts() const {
  {
    std::lock_guard lock(state().mutex);
    if (state().facts) return *state().facts;
  }
  // Read outside the lock: the bundle and app home have their own.
  DeviceFacts loaded = loadFacts();
  // Another thread may have set or loaded facts meanwhile; those stay and this load is dropped, so
  // a slow read cannot overwrite setFacts.
  std::lock_guard lock(state().mutex);
  if (!state().facts) state().facts = std::move(loaded);
  return *state().facts;
}

void Device::setFacts(DeviceFacts facts) {
  std::lock_guard lock(state().mutex);
  state().facts = std::move(facts);
}

void Device::reloadFacts() {
  std::lock_guard lock(state().mutex);
  state().facts.reset();
}

double Device::systemVersionFloat() const {
  // Asked on every label made: the one field, not a copy of all the facts.
  {
    std::lock_guard lock(state().mutex);
    if (state().facts) return text::doubleValue(state().facts->systemVersion);
  }
  // The lock is released by now, since systemVersion() takes it again through facts().
  return text::doubleValue(systemVersion());
}

std::string Device::identifierForVendor() const {
  static std::mutex mutex;  // one maker per process
  std::lock_guard lock(mutex);
  return identifierIn(AppHome::library(), kVendorIdentifierFile);
}

// The mutex covers the threads of this process; between processes the link in identifierIn
// decides.
std::string Device::sharedDeviceIdentifier() const {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  return identifierIn(sharedFolder(), kSharedIdentifierFile);
}

void Device::setSharedFolder(const std::string& path) {
  std::lock_guard lock(state().mutex);
  state().sharedFolder = path;
}

std::string Device::sharedFolder() {
  {
    std::lock_guard lock(state().mutex);
    if (!state().sharedFolder.empty()) return state().sharedFolder;
  }
  // An empty variable counts as unset. This one is used as it stands, while the others get a
  // subfolder: with only HOME=/home/u the result is /home/u/.local/share/platform-shared.
  if (const char* env = std::getenv("PLATFORM_SHARED_HOME"); env && *env) return env;
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = path::append(home && *home ? home : "/tmp", ".local/share");
  }
  return path::append(base, "platform-shared");
}

std::optional<std::array<uint8_t, 6>> Device::macAddress() const {
  std::string iface = facts().macInterface;
  if (iface.empty()) return std::array<uint8_t, 6>{0x02, 0, 0, 0, 0, 0};
  if (!path::isSafeComponent(iface)) {
    log::warning(kDeviceTag, "not an interface name: " + iface);
    return std::nullopt;
  }
  std::ifstream in("/sys/class/net/" + iface + "/address");
  std::string text;
  if (!in || !std::getline(in, text)) {
    log::warning(kDeviceTag, "no interface " + iface);
    return std::nullopt;
  }
  auto mac = parseMac(text);
  if (!mac) log::warning(kDeviceTag, "no hardware address on " + iface);
  return mac;
}

}  // namespace platform::device
