/*
 * Turns the shipped property list into a map from action path to service names and answers lookups
 * on it. The constructor does the loading; afterwards the map is only read, or is null when
 * loading failed, and the lookups then answer nullopt or false. One process-wide slot, guarded by
 * a mutex, lets later configurators share the map instead of reading the file again.
 */
#include "dazarur_common/Classes/Services/Model/QZActionPathsConfigurator.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>

namespace {
constexpr const char* kActionPathsConfiguratorTag = "QZActionPathsConfigurator";

// The shipped list does not change while the program runs: the names read
// from it are shared by every configurator made later, as long as the file
// at that path is the same one (device and inode) with its size and
// modification time.
struct ReadActionPaths {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  struct timespec modified{};
  std::shared_ptr<const QZActionPathsConfigurator::ServiceNames> names;
};

// Guards only the slot below. The file is read without the lock, so two configurators made at once
// may both read it, and the later one's result stays in the slot.
std::mutex gReadActionPathsMutex;
ReadActionPaths gReadActionPaths;

// Null names mark a slot that has not been filled yet, whatever the other fields hold.
bool actionPathsFileUnchanged(const ReadActionPaths& read, const std::string& path, const struct stat& st) {
  return read.names && read.path == path && read.device == st.st_dev && read.inode == st.st_ino &&
         read.size == st.st_size && read.modified.tv_sec == st.st_mtim.tv_sec &&
         read.modified.tv_nsec == st.st_mtim.tv_nsec;
}
}  // namespace

QZActionPathsConfigurator::QZActionPathsConfigurator() { _loadActionPaths(); }

void QZActionPathsConfigurator::_loadActionPaths() {
  auto bundlePath = platform::Bundle::mainBundle()->pathForResource(kBundleName, "bundle");
  std::optional<std::string> path;
  if (bundlePath) {
    // The bundle names resources relative to its folder.
    std::string name = kResourceName;
    // "/Conf/action_paths" becomes "Conf/action_paths".
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    path = platform::Bundle::bundleWithPath(*bundlePath)->pathForResource(name, "plist");
  }
  if (!path) {
    // A packaging fault: the application ships the list.
    platform::log::error(kActionPathsConfiguratorTag, "找不到url");
    return;
  }
  struct stat st{};
  // Taken before the file is read. If the file is replaced in between, the new names are kept
  // under the old stat data, so the next configurator sees a difference and reads again. A failed
  // stat only rules out sharing; the read is still tried.
  const bool known = ::stat(path->c_str(), &st) == 0;
  if (known) {
    std::lock_guard lock(gReadActionPathsMutex);
    if (actionPathsFileUnchanged(gReadActionPaths, *path, st)) {
      customizeServiceNames_ = gReadActionPaths.names;
      return;
    }
  }
  auto plist = platform::PropertyList::readFile(*path);
  if (!plist || !plist->is_object()) return;
  auto names = std::make_shared<ServiceNames>();
  for (auto& [key, value] : plist->items()) {
    std::vector<std::string> list;
    // A value that is not an array still enters its key with an empty list: the path is valid, but
    // no service name is valid under it.
    if (value.is_array()) {
      list.reserve(value.size());
      for (auto& name : value)
        if (name.is_string()) list.push_back(std::move(name.get_ref<std::string&>()));
    }
    (*names)[key] = std::move(list);
  }
  // Copied here because the slot below takes the pointer by move.
  customizeServiceNames_ = names;
  if (known) {
    std::lock_guard lock(gReadActionPathsMutex);
    gReadActionPaths = ReadActionPaths{*path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, std::move(names)};
  }
}

// Keys come in the map's sorted order. An empty vector means an empty list, nullopt means none was
// loaded.
std::optional<std::vector<std::string>> QZActionPathsConfigurator::allAllowedActionPaths() const {
  if (!customizeServiceNames_) return std::nullopt;
  std::vector<std::string> keys;
  for (const auto& [k, v] : *customizeServiceNames_) keys.push_back(k);
  return keys;
}

std::optional<std::vector<std::string>> QZActionPathsConfigurator::serviceNamesForActionPath(
    const std::optional<std::string>& path) const {
  if (!path || !customizeServiceNames_) return std::nullopt;
  auto it = customizeServiceNames_->find(*path);
  if (it == customizeServiceNames_->end()) return std::nullopt;
  return it->second;
}

bool QZActionPathsConfigurator::isValidActionPath(const std::optional<std::string>& path) const {
  return path && customizeServiceNames_ && customizeServiceNames_->count(*path);
}

bool QZActionPathsConfigurator::isValidServiceNameForActionPath(const std::optional<std::string>& name,
                                                                const std::optional<std::string>& path) const {
  if (!name || !path || !customizeServiceNames_) return false;
  auto it = customizeServiceNames_->find(*path);
  return it != customizeServiceNames_->end() && std::find(it->second.begin(), it->second.end(), *name) != it->second.end();
}
