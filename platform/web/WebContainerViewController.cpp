/*
 * Fills the controller's view with a web view, loads the start page and runs the page's bridge
 * calls on plugins. A message is first queued by handleBridgeMessage; runCommand then finds or
 * makes the plugin and executes the action, whose answer goes back as script through
 * WebCommandDelegate. Navigation relays the web view's load events and questions to the
 * controller. These helpers refer back weakly, because the controller owns the web view, the queue
 * and Navigation.
 */
#include "platform/web/WebContainerViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/Url.h"
#include "platform/ui/Application.h"
#include "platform/web/HybridRuntime.h"

namespace platform::web {

namespace {
constexpr const char* kWebContainerViewControllerTag = "web.container";

// Answers go into the container's web view.
class WebCommandDelegate : public CommandDelegate {
 public:
  explicit WebCommandDelegate(std::weak_ptr<WebView> webView) : webView_(std::move(webView)) {}

 protected:
  // An answer that comes after the web view is gone is dropped.
  void deliver(const std::optional<Answer>&, const std::string& script) override {
    if (auto view = webView_.lock()) view->evaluateJavaScriptCompletion(script);
  }

 private:
  std::weak_ptr<WebView> webView_;
};
}  // namespace

// The web view's delegate, held by the container, calling back into it.
class WebContainerViewController::Navigation : public WebViewDelegate {
 public:
  explicit Navigation(std::weak_ptr<WebContainerViewController> owner) : owner_(std::move(owner)) {}

  bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const URLRequest& r, NavigationType t) override {
    auto owner = owner_.lock();
    // With its controller gone the page may not navigate any more.
    if (!owner) return false;
    return owner->shouldStartLoadWithRequestNavigationType(r, t);
  }
  void webViewDidStartLoad(WebView&) override {
    auto owner = owner_.lock();
    if (!owner) return;
    // A new page: what plugins kept for the old one is of no use.
    for (auto& [name, plugin] : owner->plugins_) plugin->onReset();
    // The subclass hears of the load after the plugins have been reset.
    owner->webViewDidStartLoad();
  }
  void webViewDidFinishLoad(WebView& view) override {
    // The page script waits for this before it fires deviceready.
    view.evaluateJavaScriptCompletion(kNativeReadyScript);
    HybridRuntime::sharedInstance().hideSplashScreen();
    if (auto owner = owner_.lock()) owner->webViewDidFinishLoad();
  }
  void webViewDidFailLoadWithError(WebView&, const Error& error) override {
    if (auto owner = owner_.lock()) owner->webViewDidFailLoadWithError(error);
  }

 private:
  std::weak_ptr<WebContainerViewController> owner_;
};

WebContainerViewController::WebContainerViewController() = default;
WebContainerViewController::~WebContainerViewController() = default;

// Resolves the page in three ways: a URL is returned as it is, an absolute path becomes a file
// URL, and a relative one such as index.html is first looked up in the www folder. Empty means
// there is nothing to load.
std::string WebContainerViewController::startURL() const {
  std::string page = startPage_.empty() ? HybridRuntime::sharedInstance().mainHTMLPath() : startPage_;
  if (page.empty()) return "";
  if (auto url = URL::URLWithString(page); url && url->scheme() && url->scheme()->size() > 1) return page;
  if (page.front() != '/') {
    const auto& c = HybridRuntime::sharedInstance().configuration();
    auto found = Bundle::mainBundle()->pathForResource(page, "", c.wwwFolder);
    if (!found) return "";
    page = *found;
  }
  return URL::fileURLWithPath(page).absoluteString();
}

void WebContainerViewController::viewDidLoad() {
  auto self = std::static_pointer_cast<WebContainerViewController>(sharedController());
  webView_ = WebView::initWithFrame(view()->bounds());
  webView_->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
  navigation_ = std::make_shared<Navigation>(self);
  // The delegate and the bridge reader are in place before loadRequest, so the first page's events
  // and calls find them.
  webView_->setDelegate(navigation_);
  commandDelegate_ = std::make_shared<WebCommandDelegate>(webView_);
  // The web view keeps this reader and the container keeps the web view; a strong capture would
  // hold both alive for good.
  std::weak_ptr<WebContainerViewController> weak = self;
  webView_->addScriptMessageReader(kBridgeHandlerName, [weak](WebView::MessageReader message) {
    if (auto owner = weak.lock()) owner->handleBridgeMessage(std::move(message));
  });
  view()->addSubview(webView_);
  std::string url = startURL();
  if (url.empty()) {
    log::error(kWebContainerViewControllerTag, "no start page to load");
    return;
  }
  webView_->loadRequest({url, url, true});
}

std::shared_ptr<Plugin> WebContainerViewController::getCommandInstance(const std::string& service) {
  if (auto it = plugins_.find(service); it != plugins_.end()) return it->second;
  const auto& map = HybridRuntime::sharedInstance().configuration().plugins;
  auto entry = map.find(service);
  // A miss is not remembered, so the next call for the service looks again.
  if (entry == map.end()) return nullptr;
  auto plugin = PluginRegistry::shared().make(entry->second);
  if (!plugin) {
    log::error(kWebContainerViewControllerTag, "the plugin class " + entry->second + " is not registered");
    return nullptr;
  }
  // Comes before pluginInitialize, so that the plugin can already use its controller, delegate and
  // web view there.
  plugin->setUpWith(std::static_pointer_cast<ui::ViewController>(sharedController()), commandDelegate_, webView_);
  plugin->pluginInitialize();
  plugins_[service] = plugin;
  return plugin;
}

void WebContainerViewController::handleBridgeMessage(WebView::MessageReader message) {
  std::weak_ptr<WebContainerViewController> weak =
      std::static_pointer_cast<WebContainerViewController>(sharedController());
  // The message is moved in unread; the page's value is turned into JSON only when the queue
  // reaches this call.
  calls_.push([weak, message = std::move(message)] {
    auto owner = weak.lock();
    if (!owner) return;
    if (auto read = message()) owner->runCommand(*read);
  });
}

// Only the two failures are answered here, with status 2 for a missing plugin and 7 for a missing
// action. After a successful execute the answer is left to the action.
void WebContainerViewController::runCommand(const Value& message) {
  auto command = InvokedCommand::commandFromJson(message);
  if (!command) {
    log::warning(kWebContainerViewControllerTag, "a bridge message that is not a command is dropped");
    return;
  }
  auto plugin = getCommandInstance(command->className());
  if (!plugin) {
    log::warning(kWebContainerViewControllerTag, "no plugin for the service " + command->className());
    commandDelegate_->sendPluginResultCallbackId(
        PluginResult::resultWithStatus(CommandStatus::ClassNotFoundException), command->callbackId());
    return;
  }
  if (!plugin->execute(command)) {
    log::warning(kWebContainerViewControllerTag, "no action " + command->methodName() + " in " + command->className());
    commandDelegate_->sendPluginResultCallbackId(PluginResult::resultWithStatus(CommandStatus::InvalidAction),
                                                 command->callbackId());
  }
}

bool WebContainerViewController::shouldStartLoadWithRequestNavigationType(const URLRequest& request,
                                                                          NavigationType type) {
  auto url = URL::URLWithString(request.URL);
  // An address that does not parse gives an empty scheme, which matches none of the fixed rules
  // and ends at the last one unless the subclass decides.
  std::string scheme = url && url->scheme() ? *url->scheme() : "";
  if (scheme == "file") return true;
  if (scheme == "tel") {
    ui::Application::sharedApplication().openURL(request.URL);
    return false;
  }
  if (scheme == "about") return true;
  // The subclass can overrule the data and host rules below, but not file, tel or about above; an
  // empty optional passes the decision on.
  if (auto answer = shouldStartLoadFromSubclass(request, type)) return *answer;
  if (scheme == "data") return true;
  if ((scheme == "http" || scheme == "https") && url->host() &&
      HybridRuntime::sharedInstance().configuration().allowsHost(*url->host()))
    return true;
  ui::Application::sharedApplication().openURL(request.URL);
  return false;
}

}  // namespace platform::web
