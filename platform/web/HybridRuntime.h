#pragma once
// The hybrid runtime: its configuration (the shipped "hybrid.plist"), the
// splash screen, the web framework's start-up answer, the start page and
// the analytics logger. Main thread, except the logger.
#include "platform/core/Value.h"
#include "platform/ui/Application.h"
#include "platform/web/AnalyticsLogger.h"
#include "platform/web/ConsolePlugin.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class View;
class Window;
}  // namespace platform::ui

namespace platform::web {

// The application-delegate base of hybrid applications: it holds the window.
class HybridAppDelegate : public ui::ApplicationDelegate {
 public:
  std::shared_ptr<ui::Window> window() const override { return window_; }
  void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
  bool applicationDidFinishLaunchingWithOptions(ui::Application&, const Value&) override { return true; }

 private:
  std::shared_ptr<ui::Window> window_;
};

// Told once the web framework has started: status 0 when it is ready.
class HybridRuntimeDelegate {
 public:
  virtual ~HybridRuntimeDelegate() = default;
  virtual void runtimeDidInitializeStatusMessage(int status, const std::string& message) = 0;
};

struct HybridConfiguration {
  static constexpr const char* kFileName = "hybrid";
  static constexpr const char* kFileType = "plist";
  static constexpr const char* kStartPageKey = "StartPage";
  static constexpr const char* kWWWFolderKey = "WWWFolder";
  static constexpr const char* kPluginsKey = "Plugins";
  static constexpr const char* kWhitelistKey = "Whitelist";
  static constexpr const char* kPreferencesKey = "Preferences";

  std::string startPage = "index.html";
  std::string wwwFolder = "www";
  // Service name of the page → plugin class name in the registry.
  // The page script's own console service is there unless the map names another.
  std::map<std::string, std::string> plugins{{ConsolePlugin::kServiceName, ConsolePlugin::kClassName}};
  // Host names; "*" stands for any host, "*.example.com" for its subdomains
  // and itself.
  std::vector<std::string> whitelist;
  Value preferences = Value::object();

  // From the main bundle; the defaults above when the file is missing.
  static HybridConfiguration load();
  static HybridConfiguration fromValue(const Value& plist);
  bool allowsHost(const std::string& host) const;
};

class HybridRuntime {
 public:
  static constexpr int kStatusReady = 0;
  static constexpr int kStatusNoStartPage = 1;
  static constexpr const char* kSplashImageName = "Default";

  static HybridRuntime& sharedInstance();

  // The "Default" image over the key window until the start page has loaded.
  void showSplashScreen();
  void hideSplashScreen();
  bool isSplashScreenShown() const;

  // The answer comes on a later turn of the main loop.
  void initializeWithDelegate(std::weak_ptr<HybridRuntimeDelegate> delegate);

  // The start page inside the www folder of the resources; "" when it is missing.
  std::string mainHTMLPath();
  // Read once, on first use.
  const HybridConfiguration& configuration();
  AnalyticsLogger& analytics() { return AnalyticsLogger::shared(); }

  void resetForTesting();

 private:
  HybridRuntime();
  std::optional<HybridConfiguration> configuration_;
  std::shared_ptr<ui::View> splash_;
};

namespace testing {
// Forces the next start-up answers (tests); `clearInitResult` goes back to the real one.
void setInitResult(int status, const std::string& message);
void clearInitResult();
}  // namespace testing

}  // namespace platform::web
