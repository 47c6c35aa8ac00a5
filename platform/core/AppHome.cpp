/*
 * Works out where the app keeps its files and creates those folders as they are asked for. The
 * configured root and bundle identifier are the only state; both sit behind one mutex and are read
 * afresh on each call, so a setter affects later calls but moves nothing already handed out. The
 * folder getters run through sub() to root(), which picks the base path, and each step creates its
 * directory before returning.
 */
#include "platform/core/AppHome.h"

#include "platform/core/Path.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

// Used when nothing names the app; the launch sets the real one.
constexpr const char* kDefaultBundleIdentifier = "app.platform";

std::mutex& homeMutex() {
  static std::mutex m;
  return m;
}
std::string& configuredRoot() {
  static std::string r;
  return r;
}
std::string& configuredBundleId() {
  static std::string b = kDefaultBundleIdentifier;
  return b;
}

std::string envOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The error_code overload keeps a failed creation from throwing; the path comes back either way.
std::string ensured(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

// Takes homeMutex through root(), so it must not be called with that mutex held.
std::string sub(const std::string& rel) { return ensured(path::append(AppHome::root(), rel)); }

}  // namespace

void AppHome::setRoot(const std::string& p) {
  std::lock_guard lock(homeMutex());
  configuredRoot() = p;
}

void AppHome::setBundleIdentifier(const std::string& bundleId) {
  std::lock_guard lock(homeMutex());
  configuredBundleId() = bundleId.empty() ? kDefaultBundleIdentifier : bundleId;
}

std::string AppHome::bundleIdentifier() {
  std::lock_guard lock(homeMutex());
  return configuredBundleId();
}

std::string AppHome::root() {
  std::string r;
  {
    std::lock_guard lock(homeMutex());
    r = configuredRoot();
    if (r.empty()) r = envOrEmpty("PLATFORM_APP_HOME");
    if (r.empty()) {
      std::string data = envOrEmpty("XDG_DATA_HOME");
      if (data.empty()) {
        std::string home = envOrEmpty("HOME");
        data = path::append(home.empty() ? "/tmp" : home, ".local/share");
      }
      // Reads the identifier directly, since bundleIdentifier() would lock the non-recursive mutex
      // a second time. With only HOME=/home/u set, this gives /home/u/.local/share/app.platform.
      r = path::append(data, configuredBundleId());
    }
  }
  return ensured(r);
}

std::string AppHome::documents() { return sub("Documents"); }
std::string AppHome::library() { return sub("Library"); }
std::string AppHome::caches() { return sub("Library/Caches"); }
std::string AppHome::preferences() { return sub("Library/Preferences"); }
std::string AppHome::applicationSupport() { return sub("Library/Application Support"); }
std::string AppHome::tmp() { return sub("tmp"); }

std::vector<std::string> AppHome::searchPath(SearchPathDirectory dir, SearchPathDomainMask) {
  switch (dir) {
    case SearchPathDirectory::Library: return {library()};
    case SearchPathDirectory::Document: return {documents()};
    case SearchPathDirectory::Caches: return {caches()};
    case SearchPathDirectory::ApplicationSupport: return {applicationSupport()};
  }
  // Reached only by a number cast to the enum that matches none of its names.
  return {};
}

std::string AppHome::expandTilde(const std::string& p) {
  if (p == "~") return root();
  // "~/a/b" becomes a/b under the root, while "~user/a" fails the prefix test and stays as it is.
  if (p.rfind("~/", 0) == 0) return path::append(root(), p.substr(2));
  return p;
}

}  // namespace platform
