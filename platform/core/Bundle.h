#pragma once
// The app's resources folder: Info.plist, resource files (sub-bundles such
// as "Common.bundle" are plain folders) and strings tables under
// <language>.lproj/.
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class Bundle {
 public:
  // The bundle over the resources folder: the one set here (start-up,
  // tests), else $PLATFORM_RESOURCES_PATH, else "resources" beside the
  // executable.
  static std::shared_ptr<Bundle> mainBundle();
  // Re-creates the main bundle over `path` on its next use.
  static void setResourcesPath(const std::string& path);
  static void resetForTesting();

  static std::shared_ptr<Bundle> bundleWithPath(const std::string& path);

  const std::string& bundlePath() const { return path_; }
  const std::string& resourcePath() const { return path_; }
  // Info.plist as read once; an empty object when missing or unreadable.
  const Value& infoDictionary() const { return info_; }
  std::string bundleIdentifier() const;

  // `name` may carry its extension when `type` is empty; `directory` is
  // relative to the resources folder. Nothing when the file is missing or
  // the names would lead outside the bundle.
  std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                             const std::string& directory = {}) const;

  // From "<table>.strings" ("Localizable" for an empty table) of the first
  // preferred language that has the key; else `value` when non-empty, else
  // the key.
  std::string localizedString(const std::string& key, const std::string& value = {},
                              const std::string& table = {}) const;

  // The old-format strings syntax: "key" = "value"; with comments and the
  // usual escapes. Nothing when the text does not parse.
  static std::optional<std::map<std::string, std::string>> parseStringsFile(const std::string& text);

  explicit Bundle(std::string path);

 private:
  const std::map<std::string, std::string>* table(const std::string& language, const std::string& name) const;

  std::string path_;
  Value info_;
  mutable std::mutex mutex_;
  // (language folder, table) → entries; a missing file is kept as empty.
  mutable std::map<std::pair<std::string, std::string>, std::map<std::string, std::string>> tables_;
};

}  // namespace platform
