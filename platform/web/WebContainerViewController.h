#pragma once
// The web container: a controller whose view is filled by a web view that
// shows the start page, hosts the bridge (the page script's messages to
// "cordova", answered through the command delegate) and decides the page's
// navigations. The system subclasses it.
#include "platform/ui/ViewController.h"
#include "platform/web/BridgeSlices.h"
#include "platform/web/CommandDelegate.h"
#include "platform/web/Plugin.h"
#include "platform/web/WebView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::web {

class WebContainerViewController : public ui::ViewController {
 public:
  // The script message handler the page script posts its calls to.
  static constexpr const char* kBridgeHandlerName = "cordova";
  static constexpr const char* kNativeReadyScript =
      "if (window.cordova && cordova.require) { cordova.require('cordova/channel').onNativeReady.fire(); }";

  static std::shared_ptr<WebContainerViewController> init() {
    return std::make_shared<WebContainerViewController>();
  }
  WebContainerViewController();
  ~WebContainerViewController() override;

  // A path (relative ones inside the www folder) or a URL; the runtime's
  // main HTML file by default.
  const std::string& startPage() const { return startPage_; }
  void setStartPage(const std::string& page) { startPage_ = page; }

  std::shared_ptr<WebView> webView() const { return webView_; }
  std::shared_ptr<CommandDelegate> commandDelegate() const { return commandDelegate_; }
  // The service's plugin, made on first use from the plugin map; nullptr
  // when the map has no such service or its class is not registered.
  std::shared_ptr<Plugin> getCommandInstance(const std::string& service);
  const std::map<std::string, std::shared_ptr<Plugin>>& pluginObjects() const { return plugins_; }

  // Makes the web view (filling the view) and loads the start page.
  void viewDidLoad() override;

  // The order of the rules: file allow; tel to its application and deny;
  // about allow; the subclass's answer when it gives one; data allow;
  // http(s) to a whitelisted host allow; anything else is opened outside and
  // denied.
  virtual bool shouldStartLoadWithRequestNavigationType(const URLRequest& request, NavigationType type);
  // The subclass's rules between about and data.
  virtual std::optional<bool> shouldStartLoadFromSubclass(const URLRequest& request, NavigationType type) {
    return std::nullopt;
  }
  virtual void webViewDidStartLoad() {}
  virtual void webViewDidFinishLoad() {}
  virtual void webViewDidFailLoadWithError(const Error&) {}

  // One page message: `[callbackId, service, action, arguments]`.
  // Queues the page's call; runCommand answers it in a later turn.
  void handleBridgeMessage(WebView::MessageReader message);
  void runCommand(const Value& message);

 private:
  class Navigation;
  std::string startURL() const;

  std::string startPage_;
  std::shared_ptr<WebView> webView_;
  std::shared_ptr<Navigation> navigation_;
  std::shared_ptr<CommandDelegate> commandDelegate_;
  std::map<std::string, std::shared_ptr<Plugin>> plugins_;
  BridgeSlices calls_;
};

}  // namespace platform::web
