/*
 * Looks up a command's method name among the registered actions, runs the match, and passes
 * answers on to the command delegate. setUpWith has to come first, because sendOk without a
 * delegate only logs.
 */
#include "platform/web/Plugin.h"

#include "platform/core/Log.h"

namespace platform::web {

void Plugin::sendOk(const std::string& callbackId, const std::shared_ptr<PluginResult>& result) {
  if (commandDelegate_) commandDelegate_->sendSuccessAnswerCallbackId(result, callbackId);
  else log::warning("web.bridge", "a plugin without a container cannot answer");
}

bool Plugin::execute(const std::shared_ptr<InvokedCommand>& command) {
  auto it = command ? actions_.find(command->methodName()) : actions_.end();
  if (it == actions_.end()) return false;
  // The entry is copied, so the running function stays valid even if the action registers its own
  // name again.
  auto action = it->second;
  action(*this, command);
  return true;
}

void Plugin::setUpWith(std::weak_ptr<ui::ViewController> controller, std::shared_ptr<CommandDelegate> delegate,
                       std::weak_ptr<WebView> webView) {
  viewController_ = std::move(controller);
  commandDelegate_ = std::move(delegate);
  webView_ = std::move(webView);
}

}  // namespace platform::web
