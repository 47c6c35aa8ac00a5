/*
 * Reads the hybrid configuration, decides which hosts it allows, shows and removes the splash
 * view, and reports whether the start page can be found. The configuration is loaded on first use
 * and kept; the start page's path and the start-up answer are both worked out from it. The answer
 * is posted to the main queue, so a delegate hears nothing before initializeWithDelegate has
 * returned. Tests can force an answer, which then replaces the start page check until it is
 * cleared.
 */
#include "platform/web/HybridRuntime.h"

#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <filesystem>

namespace platform::web {

namespace {
constexpr const char* kHybridRuntimeTag = "web.runtime";

struct ForcedResult {
  int status;
  std::string message;
};
std::optional<ForcedResult>& forcedResult() {
  static std::optional<ForcedResult> result;
  return result;
}

// A missing key, a value that is not a string and an empty string all give the fallback.
std::string textOr(const Value& v, const char* key, const std::string& fallback) {
  const Value* found = find(v, key);
  return found && found->is_string() && !found->get<std::string>().empty() ? found->get<std::string>() : fallback;
}
}  // namespace

namespace testing {
void setInitResult(int status, const std::string& message) { forcedResult() = ForcedResult{status, message}; }
void clearInitResult() { forcedResult().reset(); }
}  // namespace testing

HybridConfiguration HybridConfiguration::fromValue(const Value& plist) {
  HybridConfiguration c;
  if (!plist.is_object()) return c;
  c.startPage = textOr(plist, kStartPageKey, c.startPage);
  c.wwwFolder = textOr(plist, kWWWFolderKey, c.wwwFolder);
  if (const Value* plugins = find(plist, kPluginsKey); plugins && plugins->is_object()) {
    // Entries are laid over the default map: one named "Console" replaces the built-in service,
    // others are added beside it. Values that are not strings are skipped.
    for (auto& [service, cls] : plugins->items())
      if (cls.is_string()) c.plugins[service] = cls.get<std::string>();
  }
  if (const Value* hosts = find(plist, kWhitelistKey); hosts && hosts->is_array()) {
    for (auto& h : *hosts)
      if (h.is_string()) c.whitelist.push_back(h.get<std::string>());
  }
  if (const Value* prefs = find(plist, kPreferencesKey); prefs && prefs->is_object()) c.preferences = *prefs;
  return c;
}

HybridConfiguration HybridConfiguration::load() {
  auto path = Bundle::mainBundle()->pathForResource(kFileName, kFileType);
  if (!path) {
    log::warning(kHybridRuntimeTag, "no hybrid.plist: the runtime's defaults apply");
    return {};
  }
  auto plist = PropertyList::readFile(*path);
  if (!plist) log::error(kHybridRuntimeTag, "hybrid.plist cannot be read: the runtime's defaults apply");
  // An unreadable file becomes an empty object, which leaves every default in place.
  return fromValue(plist.value_or(Value::object()));
}

bool HybridConfiguration::allowsHost(const std::string& host) const {
  for (auto& pattern : whitelist) {
    if (pattern == "*" || pattern == host) return true;
    // For "*.example.com" the base is "example.com", 11 characters. "a.example.com" has 13, ends
    // in the base and has a dot just before it, so it matches; "badexample.com" ends in the base
    // too, but has a "d" there and fails. The size test demands a character before the dot and
    // keeps the index in range. Case counts.
    if (pattern.rfind("*.", 0) == 0) {
      std::string base = pattern.substr(2);
      if (host == base) return true;
      if (host.size() > base.size() + 1 && host.compare(host.size() - base.size(), base.size(), base) == 0 &&
          host[host.size() - base.size() - 1] == '.')
        return true;
    }
  }
  return false;
}

HybridRuntime::HybridRuntime() {
  // Registered under the class name that the default plugin map gives for the console service.
  PluginRegistry::shared().registerClass<ConsolePlugin>(ConsolePlugin::kClassName);
  platform::testing::registerSingletonReset("web.runtime", [] { HybridRuntime::sharedInstance().resetForTesting(); });
}

HybridRuntime& HybridRuntime::sharedInstance() {
  static HybridRuntime* runtime = new HybridRuntime();
  return *runtime;
}

const HybridConfiguration& HybridRuntime::configuration() {
  // The returned reference holds until resetForTesting drops the configuration.
  if (!configuration_) configuration_ = HybridConfiguration::load();
  return *configuration_;
}

std::string HybridRuntime::mainHTMLPath() {
  const auto& c = configuration();
  auto path = Bundle::mainBundle()->pathForResource(c.startPage, "", c.wwwFolder);
  return path.value_or("");
}

void HybridRuntime::showSplashScreen() {
  auto window = ui::Application::sharedApplication().keyWindow();
  // A second call while a splash is up does nothing, so hideSplashScreen has a single view to
  // remove.
  if (!window || splash_) return;
  auto image = ui::Image::imageNamed(kSplashImageName);
  auto splash = ui::ImageView::initWithImage(image);
  splash->setFrame(window->bounds());
  splash->setBackgroundColor(ui::Color::whiteColor());
  splash->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Lets the splash keep covering the window when its size changes.
  splash->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
  window->addSubview(splash);
  splash_ = splash;
}

void HybridRuntime::hideSplashScreen() {
  if (!splash_) return;
  splash_->removeFromSuperview();
  splash_.reset();
}

bool HybridRuntime::isSplashScreenShown() const { return splash_ != nullptr; }

void HybridRuntime::initializeWithDelegate(std::weak_ptr<HybridRuntimeDelegate> delegate) {
  int status = kStatusReady;
  std::string message;
  // A forced answer comes first, so the configuration is not even read for it.
  if (forcedResult()) {
    status = forcedResult()->status;
    message = forcedResult()->message;
  } else if (mainHTMLPath().empty()) {
    status = kStatusNoStartPage;
    message = "The start page " + configuration().wwwFolder + "/" + configuration().startPage + " was not found.";
    log::error(kHybridRuntimeTag, message);
  }
  // Status and message are copied in, so clearing the forced result before this runs does not
  // change the answer. A delegate gone by then is skipped.
  dispatch::mainQueue().async([delegate, status, message] {
    if (auto d = delegate.lock()) d->runtimeDidInitializeStatusMessage(status, message);
  });
}

void HybridRuntime::resetForTesting() {
  hideSplashScreen();
  // The next use reads the file again.
  configuration_.reset();
  testing::clearInitResult();
}

}  // namespace platform::web
