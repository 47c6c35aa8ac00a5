#pragma once
// The app's own folders (the phone's sandbox): Documents, Library,
// Library/Caches, Library/Preferences and tmp under one root.
#include <string>
#include <vector>

namespace platform {

// The phone's directory numbers, kept because callers pass them through.
enum class SearchPathDirectory { Library = 5, Document = 9, Caches = 13, ApplicationSupport = 14 };
enum class SearchPathDomainMask { User = 1 };

class AppHome {
 public:
  // The root, in this order: the one set here (init options, tests), else
  // $PLATFORM_APP_HOME, else $XDG_DATA_HOME/<bundle id> (~/.local/share when
  // unset). An empty path goes back to the environment.
  static void setRoot(const std::string& path);
  static void setBundleIdentifier(const std::string& bundleId);
  static std::string bundleIdentifier();

  // Each folder is created on first ask.
  static std::string root();
  static std::string documents();
  static std::string library();
  static std::string caches();
  static std::string preferences();
  static std::string applicationSupport();
  static std::string tmp();

  // A one-entry list, as the phone's search gives for the user domain.
  static std::vector<std::string> searchPath(SearchPathDirectory dir,
                                             SearchPathDomainMask domain = SearchPathDomainMask::User);
  // "~" and "~/…" map to the root; other paths come back unchanged.
  static std::string expandTilde(const std::string& path);
};

}  // namespace platform
