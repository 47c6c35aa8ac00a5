#pragma once
// The base of the bridge plugins. A container makes each service's plugin
// once, from the plugin map, and calls its actions by name on the main
// thread; an action takes the invoked command and answers later through
// the command delegate.
#include "platform/core/ClassRegistry.h"
#include "platform/web/CommandDelegate.h"
#include "platform/web/InvokedCommand.h"
#include "platform/web/PluginResult.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::ui {
class ViewController;
}

namespace platform::web {

class WebView;

class Plugin : public std::enable_shared_from_this<Plugin> {
 public:
  virtual ~Plugin() = default;

  // After the plugin is given its container.
  virtual void pluginInitialize() {}
  // Before the main frame loads a new page.
  virtual void onReset() {}

  std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
  std::shared_ptr<CommandDelegate> commandDelegate() const { return commandDelegate_; }
  std::shared_ptr<WebView> webView() const { return webView_.lock(); }

  // The success-answer operation: the page's success script for the id with
  // the whole result (status, message, keep-callback), whatever its status.
  void sendOk(const std::string& callbackId, const std::shared_ptr<PluginResult>& result);

  bool hasAction(const std::string& name) const { return actions_.count(name) > 0; }
  // Runs the action named by the command; false when there is none.
  bool execute(const std::shared_ptr<InvokedCommand>& command);

  // Given by the container (or a test) before the first action.
  void setUpWith(std::weak_ptr<ui::ViewController> controller, std::shared_ptr<CommandDelegate> delegate,
                 std::weak_ptr<WebView> webView);

 protected:
  template <class P>
  void registerAction(const std::string& name, void (P::*method)(const std::shared_ptr<InvokedCommand>&)) {
    actions_[name] = [method](Plugin& plugin, const std::shared_ptr<InvokedCommand>& command) {
      (static_cast<P&>(plugin).*method)(command);
    };
  }

 private:
  std::map<std::string, std::function<void(Plugin&, const std::shared_ptr<InvokedCommand>&)>> actions_;
  std::weak_ptr<ui::ViewController> viewController_;
  std::shared_ptr<CommandDelegate> commandDelegate_;
  std::weak_ptr<WebView> webView_;
};

// Plugin classes by name, for the plugin map.
using PluginRegistry = ClassRegistry<Plugin>;

}  // namespace platform::web
