/*
 * Shows one web page and answers the calls the page makes through addresses with the bridge
 * scheme. A plain page loads its address at once, while the public-account and light-app types
 * first ask a server for a token or an address. A bridge call is caught as a navigation, queued
 * with the address of the page that made it, parsed, checked for origin and sign-in, and
 * dispatched by name. Answers go back as script run in the page. A picker's answer waits on a
 * saved callback id and origin, because further calls can arrive while the picker is open.
 */
#include "web/QZWebViewController.h"

#include "auth/QZAboutViewController.h"
#include "auth/QZGestureSettingViewController.h"
#include "auth/QZLinkInviteConfig.h"
#include "contacts/JXPersonDetailViewController.h"
#include "contacts/QZChooseOrganizationViewController.h"
#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/MessageNewsDataModel.h"
#include "lorvist_common/net/MessageShareNewsDataModel.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/NSString+Scheme.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "media/FileModel.h"
#include "media/DocumentFileModel.h"
#include "media/JXFileDetailViewController.h"
#include "media/JXMyFilesViewController.h"
#include "module/DIVadovOduZedorida.h"
#include "module/JXBaseLogic.h"
#include "module/JXTimelineViewController.h"
#include "module/ModuleFrameLinks.h"
#include "module/QZLeftTeamMenuViewController.h"
#include "module/QZNavigationController2.h"
#include "platform/core/Bundle.h"
#include "platform/core/Data.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"
#include "platform/core/Url.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/ComposerHandOff.h"
#include "platform/device/Device.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/web/Web.h"
#include "web/JXShareManager.h"
#include "web/QZBridgeOrigins.h"
#include "web/QZUserHelper.h"

#include <algorithm>
#include <map>
#include <mutex>

using platform::Value;
namespace ui = platform::ui;
namespace web = platform::web;

namespace {

constexpr const char* kWebTag = "QZWebViewController";
// A bridge address carries its arguments percent-encoded; a longer one is
// refused before it is decoded or parsed.
constexpr size_t kMaxBridgeAddressBytes = 32 * 1024;
// What a name and a callback id can take; only this much of a refused
// address is read, to answer it.
constexpr size_t kBridgeHeadBytes = 256;
// A page's title shows in the navigation bar's one line.
constexpr size_t kMaxPageTitleUnits = 256;

std::string webPageTitle(const std::string& text) { return platform::text::composedPrefix16(text, kMaxPageTitleUnits); }

// The page's own title, cut in the page: however long the page makes it,
// only this much is handed over. Twice what the bar shows, so that the cut
// to whole characters is still made here (a character of 256 units would be
// needed to tell the two apart); a surrogate left alone by the cut is dropped.
const std::string& webPageTitleScript() {
  // Built once and kept. With a limit of 256 the page hands over at most 512 units; if unit 512 is
  // the first half of a surrogate pair, its partner was cut off, so 511 come back.
  static const std::string script = [] {
    const std::string units = std::to_string(2 * kMaxPageTitleUnits);
    return "(function () { var t = String(document.title); if (t.length > " + units + ") { t = t.substring(0, " + units +
           "); if (/[\\uD800-\\uDBFF]$/.test(t)) t = t.slice(0, -1); } return t; })()";
  }();
  return script;
}

// Argument values by key; a value of another type counts as missing.
std::optional<std::string> webTextArg(const Value& args, const char* key) {
  const Value* v = platform::find(args, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}
std::optional<bool> webBoolArg(const Value& args, const char* key) {
  const Value* v = platform::find(args, key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

// The flag and the code travel as the texts "false" and "1", not as a JSON boolean and number, so
// a page has to compare them as text. webSuccess does the same with "true".
Value webFailure(const std::string& error) { return {{"success", "false"}, {"error", error}, {"errorCode", "1"}}; }
Value webSuccess(const Value& data) { return {{"success", "true"}, {"data", data}}; }

// The screens a page may open by the name of their class: the About screen
// and the gesture-lock set-up.
std::map<std::string, QZWebViewController::ScreenMaker>& localFunctionTable() {
  // One table for the whole process. It is made on first use, and registerLocalFunction adds to it
  // or replaces an entry, so a change is seen by every screen of this class.
  static std::map<std::string, QZWebViewController::ScreenMaker> table = {
      {"QZAboutViewController", [] { return std::static_pointer_cast<ui::ViewController>(QZAboutViewController::init()); }},
      {"QZGestureSettingViewController",
       [] { return std::static_pointer_cast<ui::ViewController>(QZGestureSettingViewController::init()); }},
  };
  return table;
}

// Whether the user agent is registered in this process (a test's fresh
// defaults register it again).
bool& userAgentRegistered() {
  static bool registered = false;
  return registered;
}
// The lambda runs while the program's static objects are set up, which registers the reset without
// any call from this class. The constant exists only to make that happen.
[[maybe_unused]] const bool webUserAgentResetRegistered = [] {
  platform::testing::registerSingletonReset("QZWebViewController.userAgent", [] { userAgentRegistered() = false; });
  return true;
}();

bool webStartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

// ---- making ----

std::shared_ptr<QZWebViewController> QZWebViewController::initWithUrlString(const std::string& url) {
  // The user agent goes into the defaults here, before this screen has a web view; the view itself
  // is made later, in viewDidLoad.
  initialize();
  auto page = std::shared_ptr<QZWebViewController>(new QZWebViewController);
  page->setHidesBottomBarWhenPushed(true);
  if (url.empty()) return page;
  page->url_ = webStartsWith(url, "www.") ? "http://" + url : url;
  page->webUrl_ = page->url_;
  return page;
}

std::shared_ptr<QZWebViewController> QZWebViewController::initWithUrlStringAppId(const std::string& url,
                                                                                const std::string& appId) {
  auto page = initWithUrlString(url);
  // An empty app id leaves the page with the type it was made with, so it then loads like any page
  // from initWithUrlString.
  if (!appId.empty()) {
    page->type_ = kLightApp;
    page->appId_ = appId;
  }
  return page;
}

std::shared_ptr<QZWebViewController> QZWebViewController::initWithUrlStringPubAccIdMenuId(const std::string& url,
                                                                                         const std::string& pubAccId,
                                                                                         const std::string& menuId) {
  auto page = initWithUrlString(url);
  if (!pubAccId.empty()) {
    page->type_ = kPublicAccountPage;
    page->pubAccId_ = pubAccId;
  }
  // Kept whether or not there is an account id, but only the public-account request in loadRequest
  // sends it.
  if (!menuId.empty()) page->menuId_ = menuId;
  return page;
}

QZWebViewController::~QZWebViewController() {
  tellRefusalCounts();
  dropPageAlert();
  // The web view and the proxy may be held elsewhere and outlive this screen. With their delegates
  // cleared they have no one here left to report to.
  if (webView_) webView_->setDelegate({});
  if (progressProxy_) {
    progressProxy_->setWebViewProxyDelegate({});
    progressProxy_->setProgressDelegate({});
  }
}

std::shared_ptr<QZWebViewController> QZWebViewController::self() {
  return std::static_pointer_cast<QZWebViewController>(sharedController());
}

std::string QZWebViewController::userAgentWithDefault(const std::string& defaultAgent) {
  auto& device = platform::device::Device::currentDevice();
  return platform::format(kUserAgentFormat,
                          {device.systemName(), device.systemVersion(), UIDevice_Additions::platform(), defaultAgent});
}

void QZWebViewController::initialize() {
  if (userAgentRegistered()) return;
  // Set before the agent is read, so an empty agent is not asked for again in this process; the
  // defaults then stay as they are.
  userAgentRegistered() = true;
  // WebKit's agent comes from its settings: no page is made and nothing waits.
  const std::string agent = web::defaultUserAgent();
  if (agent.empty()) return;
  platform::UserDefaults::standardUserDefaults()->registerDefaults(Value{{kUserAgentKey, userAgentWithDefault(agent)}});
}

void QZWebViewController::registerLocalFunction(const std::string& name, ScreenMaker maker) {
  localFunctionTable()[name] = std::move(maker);
}

bool QZWebViewController::canLoadUrl() const {
  // A light app needs only its id, because the server can supply the address. A public-account
  // page needs both an address to open and the account the token is asked for.
  switch (type_) {
    case kPlainPage: return !url_.empty();
    case kPublicAccountPage: return !url_.empty() && !pubAccId_.empty();
    case kLightApp: return !appId_.empty();
    default: return false;
  }
}

// ---- the view ----

void QZWebViewController::makeWebView(const ui::Rect& frame) {
  // viewDidLoad can call this twice, so an earlier view is detached and taken out first. The new
  // view is neither given a delegate nor added to the screen here; the caller does both.
  if (webView_) {
    webView_->setDelegate({});
    webView_->removeFromSuperview();
  }
  webView_ = web::WebView::initWithFrame(frame);
  webView_->setScalesPageToFit(true);
  webView_->setMediaPlaybackRequiresUserAction(false);
}

void QZWebViewController::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::whiteColor());
  // With nothing to load the screen shows only the placeholder. The web view, the progress view
  // and the right button are then not made here, which is why the other methods test them before
  // use.
  if (!canLoadUrl()) {
    setBackgroud(true);
    return;
  }
  setupRightBarButtonItem();
  const auto b = view()->bounds();
  const double screenHeight = ui::Screen::mainScreen().bounds().size.height;
  const double screenWidth = ui::Screen::mainScreen().bounds().size.width;
  makeWebView({0, 0, b.size.width, screenHeight - 64});
  // The report page replaces the web view just made. From version 7.0 on, a band of 20 points
  // stays on top and the page starts below it: a screen 568 high gives a web view at 20 with a
  // height of 548. On earlier versions the page fills the whole view.
  if (title() == kReportTitle) {
    if (platform::device::Device::currentDevice().systemVersionFloat() >= 7.0) {
      reportBand_ = ui::View::initWithFrame({0, 0, screenWidth, 20});
      reportBand_->setBackgroundColor(ui::Color::colorWithPatternImage(ui::Image::imageNamed("nav_bar_bg")));
      view()->addSubview(reportBand_);
      makeWebView({0, 20, b.size.width, screenHeight - 20});
    } else {
      makeWebView(b);
    }
  }
  view()->addSubview(webView_);
  progressProxy_ = web::WebViewProgress::init();
  // The web view reports to the proxy, and the proxy passes page events and progress on to this
  // screen. The chain has to be complete before loadRequest at the end, or the first navigation
  // would start with no one listening.
  webView_->setDelegate(progressProxy_);
  progressProxy_->setWebViewProxyDelegate(self());
  progressProxy_->setProgressDelegate(self());
  progressView_ = web::WebViewProgressView::initWithFrame({0, 42, b.size.width, kProgressBarHeight});
  progressView_->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleTopMargin);
  loadRequest();
}

void QZWebViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Each appearance sets the bar back to the back button alone. A close button shown earlier is
  // gone after returning from another screen, until the next step back inside the page.
  showBackOnly();
  // The navigation bar is shared by all screens of the stack, so the progress view is put on it
  // only while this screen shows; viewWillDisappear takes it off again.
  if (progressView_)
    if (auto nav = navigationController()) nav->navigationBar()->addSubview(progressView_);
}

void QZWebViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  dropPageAlert();
  view()->endEditing(true);
  if (progressView_) progressView_->removeFromSuperview();
}

void QZWebViewController::showBackOnly() {
  if (!backButton_) {
    backButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backButton_->setFrame({0, 0, 50, 50});
    backButton_->setImageForState(ui::Image::imageNamed("navigationItem_back.png"), ui::kControlStateNormal);
    backButton_->setImageForState(ui::Image::imageNamed("navigationItem_back_hl.png"), ui::kControlStateHighlighted);
    backButton_->addTargetActionForControlEvents(self(), &QZWebViewController::back, ui::kControlEventTouchUpInside,
                                                 "back:");
  }
  navigationItem()->setLeftBarButtonItems({ui::BarButtonItem::initWithCustomView(backButton_)});
}

// Uses backButton_ without making it: showBackOnly must have run, as it does when the screen
// appears. The method is reached from back, the action of that button.
void QZWebViewController::showBackAndClose() {
  if (!closeButton_) {
    closeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    closeButton_->setFrame({0, 0, 40, 50});
    closeButton_->setTitleForState(kCloseTitle, ui::kControlStateNormal);
    closeButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(18));
    closeButton_->addTargetActionForControlEvents(self(), &QZWebViewController::close, ui::kControlEventTouchUpInside,
                                                  "close:");
  }
  auto space = ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FixedSpace);
  // A negative width pulls the buttons 18 points towards the left edge from version 7.0 on;
  // earlier versions get a space of no width.
  space->setWidth(platform::device::Device::currentDevice().systemVersionFloat() >= 7.0 ? -18 : 0);
  navigationItem()->setLeftBarButtonItems(
      {space, ui::BarButtonItem::initWithCustomView(backButton_), ui::BarButtonItem::initWithCustomView(closeButton_)});
}

// The placeholder is built on the first showing and then only hidden or shown. Showing it also
// completes the progress bar and hides the right button; hiding it does not bring either of them
// back.
void QZWebViewController::setBackgroud(bool show) {
  if (!show) {
    if (backgroundView_) backgroundView_->setHidden(true);
    return;
  }
  if (!backgroundView_) {
    const auto b = view()->bounds();
    backgroundView_ = ui::View::initWithFrame(b);
    backgroundView_->setBackgroundColor(ui::Color::clearColor());
    auto cloud = ui::ImageView::initWithImage(ui::Image::imageNamed("cloud"));
    auto size = cloud->frame().size;
    cloud->setFrame({(b.size.width - size.width) / 2, 137.5, size.width, size.height});
    backgroundView_->addSubview(cloud);
    // The text stands 15 points below the picture: with a picture 80 high, at 137.5 + 80 + 15 =
    // 232.5.
    auto label = ui::Label::initWithFrame({0, 137.5 + size.height + 15, b.size.width, 38});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFontOfSize(15));
    label->setTextColor(ui::Color::colorWithRedGreenBlueAlpha(109 / 255.0, 109 / 255.0, 109 / 255.0, 1));
    label->setBackgroundColor(ui::Color::clearColor());
    label->setText(kNotInCloud);
    backgroundView_->addSubview(label);
    view()->addSubview(backgroundView_);
  }
  backgroundView_->setHidden(false);
  if (progressView_) progressView_->setProgressAnimated(1.0, false);
  if (rightButton_) rightButton_->setHidden(true);
}

// ---- navigation-bar actions ----

void QZWebViewController::back() {
  // The page's own history comes first, then a running invitation, and only then does the screen
  // leave. After a step back in the history the close button appears, so the user can leave
  // without going through every earlier page.
  if (webView_ && webView_->canGoBack()) {
    webView_->goBack();
    showBackAndClose();
    return;
  }
  if (QZLinkInviteConfig::sharedInstance()->isExistInvite()) {
    auto nav = navigationController();
    std::shared_ptr<ui::ViewController> shown = nav ? std::static_pointer_cast<ui::ViewController>(nav) : sharedController();
    // Where there is a navigation controller it is the one to dismiss, since it holds this screen.
    // The invitation is cancelled in the completion, once the dismissal is over.
    shown->dismissViewControllerAnimatedCompletion(true, [] { QZLinkInviteConfig::sharedInstance()->cancelInvite(); });
    return;
  }
  dismissSelf();
}

void QZWebViewController::close() { dismissSelf(); }

// With no navigation controller the screen is dismissed if something presented it, and otherwise
// stays. As the only screen of a stack it takes the whole navigation controller away, because a
// stack's root cannot be popped; with two or more screens on the stack the top one is popped.
void QZWebViewController::dismissSelf() {
  auto nav = navigationController();
  if (!nav) {
    if (presentingViewController()) dismissViewControllerAnimatedCompletion(true, nullptr);
    return;
  }
  if (nav->viewControllers().size() == 1) nav->dismissViewControllerAnimatedCompletion(true, nullptr);
  else nav->popViewControllerAnimated(true);
}

// ---- loading ----

void QZWebViewController::loadAddress(const std::string& address) {
  if (!webView_) return;
  // For the two types whose loading goes through a server, the address opened is remembered, and
  // pageMayCall offers it to the origin check. It is set before the load starts, so the page's
  // first bridge call already finds it. A plain page records nothing here.
  if (type_ == kPublicAccountPage || type_ == kLightApp) openedAddress_ = address;
  webView_->loadRequest({address, address, true});
}

void QZWebViewController::loadRequest() {
  auto user = PUXConfig::sharedConfig()->user();
  const std::string token = user ? user->token().value_or("") : "";
  // Only the plain page loads at once. The other two types send a request and return, and the page
  // loads when getPubAccTokenDidReceivedResult or getLightAppURLDidReceivedResult gets the answer.
  // The clients are made on first use and kept in members for later requests. Signed out, the
  // token goes as an empty string.
  switch (type_) {
    case kPlainPage: loadAddress(webUrl_); break;
    case kPublicAccountPage:
      if (!openClient_)
        openClient_ = JXOpenSystemClient::initWithTargetAction(
            self(), puxAction(self(), &QZWebViewController::getPubAccTokenDidReceivedResult,
                              "getPubAccTokenDidReceived:result:"));
      openClient_->getPubAccTokenWithOpenTokenPubAccIdDeviceIdMenuIdOpenId(
          token, pubAccId_, UIDevice_Additions::uniqueDeviceIdentifier(), menuId_,
          user ? user->oId().value_or("") : std::string());
      break;
    case kLightApp:
      if (!tesselClient_)
        tesselClient_ = TesselClient::initWithTargetAction(
            self(), puxAction(self(), &QZWebViewController::getLightAppURLDidReceivedResult,
                              "getLightAppURLDidReceived:result:"));
      tesselClient_->getLightAppURLWithMidAppidOpenTokenUrlParam(user ? user->eid().value_or("") : std::string(), appId_,
                                                                  token, url_);
      break;
    default: break;
  }
}

void QZWebViewController::getPubAccTokenDidReceivedResult(const std::shared_ptr<JXOpenSystemClient>&,
                                                          const PUXConnectResult& result) {
  const bool ok = result.envelope && result.envelope->success() && result.envelope->data().is_object();
  // Without a usable token the page still opens, at its own address and with none of the
  // parameters added below.
  if (!ok) {
    web::WebsiteData::removeAllCachedResponses();
    loadAddress(webUrl_);
    return;
  }
  const Value& data = result.envelope->data();
  // Takes the number as an integer, a fraction or text: 12, 12.0 and "12" all give 12. A missing
  // key or a value of another type gives 0.
  auto int64At = [&](const char* key) -> long long {
    const Value* v = platform::find(data, key);
    if (!v) return 0;
    if (v->is_number_integer()) return v->get<long long>();
    if (v->is_number_float()) return static_cast<long long>(v->get<double>());
    if (v->is_string()) return std::strtoll(v->get<std::string>().c_str(), nullptr, 10);
    return 0;
  };
  auto user = PUXConfig::sharedConfig()->user();
  // Each value is percent-encoded: a token or id holding "&", "=" or "#"
  // would otherwise change the page's parameters.
  auto enc = [](const std::string& s) { return platform::text::percentEncode(s, platform::text::kQueryValueAllowed); };
  // The nonce and the timestamp need no encoding, since to_string yields only digits and perhaps a
  // minus sign. A token "a&b" goes out as "a%26b" and so stays one value.
  const std::string params =
      "opentoken=" + enc(webTextArg(data, "opentoken").value_or("")) + "&nonce=" + std::to_string(int64At("nonce")) +
      "&timestamp=" + std::to_string(int64At("timestamp")) + "&openid=" +
      enc(user ? user->oId().value_or("") : std::string()) + "&eid=" + enc(PUXSetting::sharedSetting()->cust3gNo) +
      "&pubaccid=" + enc(pubAccId_);
  loadAddress(NSString_Scheme::addParams(url_, params));
}

void QZWebViewController::getLightAppURLDidReceivedResult(const std::shared_ptr<TesselClient>&,
                                                          const PUXConnectResult& result) {
  // Stays empty for every kind of failure: no envelope, a refused request, data that is not an
  // object, or an "url" that is missing or not text.
  std::string answered;
  if (result.envelope && result.envelope->success() && result.envelope->data().is_object())
    answered = webTextArg(result.envelope->data(), "url").value_or("");
  if (!answered.empty()) {
    // The answer becomes the page's own address only if none was given. An address given at the
    // start stays in url_ and webUrl_, although the answered one is what loads now.
    if (url_.empty()) {
      url_ = answered;
      webUrl_ = answered;
    }
    web::WebsiteData::removeAllCachedResponses();
    loadAddress(answered);
    return;
  }
  // No address came back: the page's own address is the fallback, and without one the placeholder
  // shows.
  if (url_.empty()) setBackgroud(true);
  else loadAddress(webUrl_);
}

bool QZWebViewController::webViewShouldStartLoadWithRequestNavigationType(web::WebView&, const web::URLRequest& r,
                                                                          web::NavigationType) {
  if (webStartsWith(r.URL, kBridgeScheme)) {
    // Answered in a later turn, for the page that made it (a flood of calls
    // comes faster than the answers are made).
    std::weak_ptr<QZWebViewController> weak = self();
    // The page address is read now, while the asking page is still the current one. Read when the
    // queue gets to the call, it could name a page loaded since, and the origin check would judge
    // the wrong page. A call still queued when the screen has gone does nothing.
    bridgeCalls_.push([weak, address = r.URL, page = currentPageAddress()] {
      if (auto screen = weak.lock()) screen->executeJSBridge(address, page);
    });
    return true;
  }
  if (title() == kReportTitle) {
    // The address of the main document is the one compared, or the request's own where that is
    // empty. When its path is kReportBackPath the report page is done: the web view is detached,
    // the screen closes, and false stops the navigation.
    auto main = platform::URL::URLWithString(r.mainDocumentURL.empty() ? r.URL : r.mainDocumentURL);
    if (main && main->path() == kReportBackPath) {
      if (webView_) {
        webView_->setDelegate({});
        webView_->removeFromSuperview();
      }
      dismissViewControllerAnimatedCompletion(true, nullptr);
      return false;
    }
  }
  return true;
}

void QZWebViewController::webViewDidFinishLoad(web::WebView& w) {
  // Another page: what the last one had refused is told.
  tellRefusalCounts();
  // A title set by the opener, or by the page through the bridge, wins over the document's own.
  if (!navigationItem()->title().empty() || !title().empty()) return;
  // The page's title is read once it has loaded (an asynchronous read), no
  // more of it than the bar can take.
  std::weak_ptr<QZWebViewController> weak = self();
  w.evaluateJavaScriptCompletion(webPageTitleScript(), [weak](const Value& v, const std::optional<platform::Error>&) {
    auto page = weak.lock();
    // Both titles are tested again, because the read is asynchronous and setWebViewTitle may have
    // set one in the meantime.
    if (page && v.is_string() && page->title().empty() && page->navigationItem()->title().empty())
      page->setTitle(webPageTitle(v.get<std::string>()));
  });
}

void QZWebViewController::webViewProgressUpdateProgress(double progress) {
  if (progressView_) progressView_->setProgressAnimated(progress, true);
}

// ---- the bridge ----

std::optional<QZWebViewController::BridgeCall> QZWebViewController::parseBridgeCall(const std::string& address) {
  if (!webStartsWith(address, kBridgeScheme)) return std::nullopt;
  // The pieces are the scheme, the name, the callback id and the arguments. The fourth piece also
  // ends at a colon, so colons inside the JSON have to arrive as %3A. With a scheme "s", the call
  // "s:chat:7:%7B%22a%22%3A1%7D" has the name "chat", the id 7 and the arguments {"a":1}.
  std::vector<std::string> pieces;
  size_t start = 0;
  while (pieces.size() < 4) {
    const size_t colon = address.find(':', start);
    if (colon == std::string::npos) {
      pieces.push_back(address.substr(start));
      break;
    }
    pieces.push_back(address.substr(start, colon - start));
    start = colon + 1;
  }
  // The colon after the id is required even without arguments: "s:close:3" is no call, while
  // "s:close:3:" is one with an empty fourth piece.
  if (pieces.size() < 4) return std::nullopt;
  BridgeCall call;
  call.name = pieces[1];
  // A leading number, else 0; out of range clamps.
  const std::string& id = pieces[2];
  size_t i = 0;
  bool negative = false;
  if (i < id.size() && (id[i] == '-' || id[i] == '+')) negative = id[i++] == '-';
  long long value = 0;
  bool digits = false;
  for (; i < id.size() && id[i] >= '0' && id[i] <= '9'; ++i) {
    digits = true;
    // Digits stop counting once the value has reached 10000000000. That is far beyond 32 bits, so
    // the clamp below gives the right end of the range, and the long long cannot overflow however
    // many digits come. "99999999999999" stops at 99999999999 and becomes 2147483647; "-12x" gives
    // -12.
    if (value < 10000000000LL) value = value * 10 + (id[i] - '0');
  }
  if (digits) {
    if (negative) value = -value;
    call.callbackId = static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
  }
  // The arguments may be absent. If they do not decode, do not parse, nest too deeply or are not
  // an object, args stays unset and the call still goes through with its name and id.
  if (auto decoded = platform::text::percentDecode(pieces[3]); decoded && !decoded->empty()) {
    platform::json::ParseOptions options;
    options.maxDepth = 64;
    if (auto parsed = platform::json::parse(*decoded, options); parsed && parsed->is_object()) call.args = *parsed;
  }
  return call;
}

bool QZWebViewController::isOpenToEveryPage(const std::string& name) {
  // Names are compared exactly. A known call that is not in this list has to pass pageMayCall, so
  // a newly added one is tied to the page's origin until its name is put here.
  static const char* const open[] = {"hideOptionMenu", "showOptionMenu", "hideWebViewTitle", "setWebViewTitle",
                                     "getNetworkType", "close",          "socialShare",      "pushToDoPage"};
  for (const char* n : open)
    if (name == n) return true;
  return false;
}

bool QZWebViewController::readsAccountData(const std::string& name) {
  // getPersonInfo answers for itself (no user, or an invitation's openId),
  // and joining from an invitation comes before any sign-in.
  static const char* const account[] = {"personInfo", "chat",      "selectPerson", "share",       "switchCompany",
                                        "selectFile", "showFile",  "selectOrg",    "selectDepts", "localFunction"};
  for (const char* n : account)
    if (name == n) return true;
  return false;
}

bool QZWebViewController::isSignedIn() {
  const auto& user = PUXConfig::sharedConfig()->user();
  // A user record alone is not enough; a missing or empty token counts as signed out.
  return user && user->token() && !user->token()->empty();
}

std::string QZWebViewController::currentPageAddress() const { return webView_ ? webView_->URL() : std::string(); }

bool QZWebViewController::pageMayCall(const std::string& pageAddress) const {
  std::vector<std::string> opened;
  // The remembered address goes to isAllowed beside the page's own. Without one, as for a plain
  // page, the decision rests on the page address and the rules of QZBridgeOrigins alone.
  if (!openedAddress_.empty()) opened.push_back(openedAddress_);
  return QZBridgeOrigins::isAllowed(pageAddress, opened);
}

void QZWebViewController::executeJSBridge(const std::string& address, const std::optional<std::string>& pageAddress) {
  // The page can be answered only if the name and the id, with the colon after the id, lie within
  // the first 256 bytes. Otherwise the shortened text has fewer than four pieces, and the call is
  // dropped with no more than the log entry.
  if (address.size() > kMaxBridgeAddressBytes) {
    tellRefusal(platform::log::Level::Warning, "a bridge call of more than " + std::to_string(kMaxBridgeAddressBytes) + " bytes",
                "refused a bridge call of " + std::to_string(address.size()) + " bytes");
    // The name and the callback id come first: the page is told, and the
    // arguments are never decoded.
    if (auto head = parseBridgeCall(address.substr(0, kBridgeHeadBytes)))
      returnResultArgs(head->callbackId, webFailure(kBadArguments));
    return;
  }
  auto call = parseBridgeCall(address);
  // Without four pieces there is no callback id to rely on, so nothing is answered.
  if (!call) return;
  // Set before the dispatch, because the origin check and beginPickerCall both read it. A call
  // that comes without a page address counts as made by the current page.
  callingPage_ = pageAddress.value_or(currentPageAddress());
  handleCallCallbackIdArgs(call->name, call->callbackId, call->args);
}

// The first refusal of a kind is written at the given level and the later ones only as debug
// lines, so a flood of calls does not fill the log. After 500 refusals of one kind there is one
// entry at that level, 499 debug lines, and a closing line from tellRefusalCounts that says 500.
void QZWebViewController::tellRefusal(platform::log::Level level, const std::string& kind, const std::string& line) {
  if (refusals_[kind]++ == 0) platform::log::write(level, kWebTag, line + "; more of the kind on this page are counted");
  else platform::log::debug(kWebTag, line);
}

void QZWebViewController::tellRefusalCounts() {
  for (const auto& [kind, count] : refusals_)
    platform::log::info(kWebTag, "refused " + std::to_string(count) + (count == 1 ? " call: " : " calls: ") + kind);
  // Cleared so that the next page starts from zero and its first refusal of a kind is written at
  // full level again.
  refusals_.clear();
}

namespace {

// The answer's JSON as a script may hold it.
std::string webAnswerJson(const Value& answer) {
  // An answer that cannot be written as JSON goes out as an empty object, which keeps the script
  // well formed.
  std::string json = platform::json::write(answer, platform::json::Style::Pretty).value_or("{}");
  // U+2028 and U+2029 end a line in a script; written as escapes the text
  // stays one expression.
  std::string escaped;
  escaped.reserve(json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    // In UTF-8 the two characters are the bytes E2 80 A8 and E2 80 A9. The bound makes sure that
    // three bytes are left to look at; adding 2 here and 1 in the loop then steps over all of
    // them.
    if (i + 2 < json.size() && static_cast<unsigned char>(json[i]) == 0xE2 &&
        static_cast<unsigned char>(json[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(json[i + 2]) == 0xA8 || static_cast<unsigned char>(json[i + 2]) == 0xA9)) {
      escaped += static_cast<unsigned char>(json[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
      continue;
    }
    escaped += json[i];
  }
  return escaped;
}

}  // namespace

std::string QZWebViewController::answerScript(int callbackId, const Value& answer) {
  return platform::format(kAnswerFormat, {callbackId, webAnswerJson(answer)});
}

void QZWebViewController::refuseCall(int callbackId) {
  // A page of another origin may call thousands of times: the refusal's
  // text is made once.
  static const std::string refusal = webAnswerJson(webFailure(kNotAllowed));
  deliverAnswerScript(platform::format(kAnswerFormat, {callbackId, refusal}));
}

void QZWebViewController::returnResultArgs(int callbackId, const Value& answer) {
  deliverAnswerScript(answerScript(callbackId, answer));
}

void QZWebViewController::deliverAnswerScript(const std::string& script) {
  // The observer gets the script first, and gets it even when there is no web view to run it.
  if (answerObserver_) answerObserver_(script);
  // WebKit's evaluation is itself queued: the page runs the answer after the
  // current work, and nothing here waits for it.
  if (webView_) webView_->evaluateJavaScriptCompletion(script, nullptr);
}

void QZWebViewController::answerFailure(int callbackId, const std::string& error) {
  returnResultArgs(callbackId, webFailure(error));
}

void QZWebViewController::handleCallCallbackIdArgs(const std::string& name, int callbackId,
                                                   const std::optional<Value>& givenArgs) {
  // Kept for beginPickerCall, which the picker handlers reach without being passed the id. The
  // next call overwrites it.
  callbackId_ = callbackId;
  // Arguments that are missing or not an object become an empty object, so the handlers can look
  // up keys without testing for that.
  const Value args = givenArgs && givenArgs->is_object() ? *givenArgs : Value::object();
  static const char* const known[] = {
      "hideOptionMenu", "showOptionMenu", "hideWebViewTitle", "setWebViewTitle", "gotoApp",    "getPersonInfo",
      "getNetworkType", "share",          "switchCompany",    "personInfo",      "chat",       "close",
      "selectPerson",   "fetchAvatar",    "joinBandCallback", "socialShare",     "localFunction", "selectFile",
      "showFile",       "selectOrg",      "selectPic",        "selectDepts",     "pushToDoPage"};
  bool isKnown = false;
  for (const char* n : known) isKnown = isKnown || name == n;
  // An unknown name gets no answer and no log entry. The refusals below use the name as a key in
  // refusals_, so only names from the list above can get in there, and a page cannot make the map
  // grow with invented ones.
  if (!isKnown) return;
  // The origin is checked before the sign-in, so a page of another origin gets the same refusal
  // whether or not someone is signed in.
  if (!isOpenToEveryPage(name) && !pageMayCall(callingPage_)) {
    tellRefusal(platform::log::Level::Info, "\"" + name + "\" for a page of another origin",
                "refused \"" + name + "\" for a page of another origin");
    refuseCall(callbackId);
    return;
  }
  // Signed out (the token refused, the sign-in screen up): a page still
  // open, or one reached from the sign-in screen, sees nothing of the
  // account that was signed in, and opens none of its choosers.
  if (readsAccountData(name) && !isSignedIn()) {
    tellRefusal(platform::log::Level::Info, "\"" + name + "\" while no one is signed in",
                "refused \"" + name + "\" while no one is signed in");
    refuseCall(callbackId);
    return;
  }
  if (name == "hideOptionMenu") {
    if (rightButton_) rightButton_->setHidden(true);
  } else if (name == "showOptionMenu") {
    if (rightButton_) rightButton_->setHidden(false);
  } else if (name == "hideWebViewTitle") {
    setTitle("");
  } else if (name == "setWebViewTitle") {
    // A title that is missing or not text leaves the present one standing; an empty text clears
    // it.
    if (auto newTitle = webTextArg(args, "title")) setTitle(webPageTitle(*newTitle));
  } else if (name == "gotoApp") {
    callGotoApp(callbackId, args);
  } else if (name == "getPersonInfo") {
    callGetPersonInfo(callbackId);
  } else if (name == "getNetworkType") {
    callGetNetworkType(callbackId);
  } else if (name == "share") {
    callShare(callbackId, args);
  } else if (name == "switchCompany") {
    callSwitchCompany(callbackId, args);
  } else if (name == "personInfo" || name == "chat") {
    lookUpPerson(webTextArg(args, "openId").value_or(""), callbackId, name == "chat");
  } else if (name == "close") {
    dismissSelf();
  } else if (name == "selectPerson") {
    callSelectPerson(args);
  } else if (name == "fetchAvatar" || name == "selectPic") {
    if (name == "selectPic") selectPictureNotAllowEdit_ = true;
    // Must come before the sheet opens: it saves the callback id and the origin that the picture's
    // answer will need much later.
    beginPickerCall();
    takePhoto();
  } else if (name == "joinBandCallback") {
    callJoinBandCallback(callbackId, args);
  } else if (name == "localFunction") {
    callLocalFunction(args);
  } else if (name == "selectFile") {
    callSelectFile();
  } else if (name == "showFile") {
    callShowFile(args);
  } else if (name == "selectOrg") {
    callSelectOrg(args, QZChooseOrganizationViewController::kSelectOrg);
  } else if (name == "selectDepts") {
    callSelectOrg(args, QZChooseOrganizationViewController::kSelectDepts);
  }
  // "socialShare" and "pushToDoPage": no effect.
}

void QZWebViewController::callGotoApp(int cb, const Value& args) {
  const std::string data = webTextArg(args, "data").value_or("");
  // Failures of this call carry an empty "data" besides the usual fields.
  auto failed = [&](const char* error) {
    Value answer = webFailure(error);
    answer["data"] = "";
    returnResultArgs(cb, answer);
  };
  if (data.empty()) return failed("参数错误");
  const std::string escaped = platform::text::percentEncode(data, platform::text::kLegacyEscape);
  auto url = platform::URL::URLWithString(escaped);
  // Never a file: a page does not open the device's files as another application.
  const bool isFile = url && url->scheme() && platform::text::lowercase(*url->scheme()) == "file";
  auto& app = ui::Application::sharedApplication();
  // Opening the application sends no answer. The page hears back only if "data" is missing, or if
  // the address cannot be opened and names no download.
  if (!isFile && app.canOpenURL(escaped)) {
    app.openURL(escaped);
    return;
  }
  // The address may carry a download address after "url=". If it does, the user is asked, and the
  // rest happens in alertViewClickedButtonAtIndex, which finds the address in appUrl_. The page
  // gets no answer about the choice.
  if (escaped.find("url=") == std::string::npos) return failed("无法打开应用或应用未安装");
  appUrl_ = escaped;
  appAlert_ = ui::AlertView::initWithTitleMessage("提醒", "您尚未安装此应用，是否下载安装？", self(), std::string(kCancelTitle),
                                                  {"确定"});
  appAlert_->show();
}

// The page's question goes with the page: left up, it would ask over the
// screen that comes next (the sign-in screen after a refused session).
void QZWebViewController::dropPageAlert() {
  // Moved out first, so appAlert_ is already empty should the dismissal call back into this
  // screen. The alert is closed with its cancel index, the one that opens nothing.
  if (auto alert = std::move(appAlert_)) alert->dismissWithClickedButtonIndexAnimated(alert->cancelButtonIndex(), false);
}

void QZWebViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Only the alert now pending counts; a tap from one already replaced or dropped is ignored.
  if (appAlert_.get() != &alert) return;
  appAlert_.reset();
  if (index == alert.cancelButtonIndex()) return;
  const size_t at = appUrl_.find("url=");
  if (at == std::string::npos) return;
  // Takes what follows the first "url=", up to the next "&": "x?url=D&name=n" gives "D".
  std::string download = appUrl_.substr(at + 4);
  if (auto amp = download.find('&'); amp != std::string::npos) download = download.substr(0, amp);
  if (download.empty()) return;
  // Only a web page: the download part is never a file or another scheme.
  auto url = platform::URL::URLWithString(download);
  if (!url || !url->scheme()) return;
  const std::string scheme = platform::text::lowercase(*url->scheme());
  if (scheme != "http" && scheme != "https") return;
  ui::Application::sharedApplication().openURL(download);
}

void QZWebViewController::callGetPersonInfo(int cb) {
  auto config = PUXConfig::sharedConfig();
  auto user = config->user();
  // There are three outcomes in order: the signed-in user's data, the openId alone for someone who
  // comes from an invitation, or a failure.
  if (user && !user->token().value_or("").empty()) {
    Value data = Value::object();
    // Empty or absent values are left out rather than sent as empty text, so a page has to expect
    // missing keys. Only gender is sent in every case.
    auto put = [&](const char* key, const std::optional<std::string>& v) {
      if (v && !v->empty()) data[key] = *v;
    };
    put("email", user->emails());
    put("eid", user->eid());
    put("bizId", user->bizId());
    put("name", user->name());
    put("photoUrl", user->photoUrl());
    data["gender"] = user->gender();
    put("openId", user->oId());
    if (!config->loginUser.empty()) data["userName"] = config->loginUser;
    returnResultArgs(cb, webSuccess(data));
    return;
  }
  auto invite = QZLinkInviteConfig::sharedInstance();
  if (invite->isExistInvite() && !invite->openId().value_or("").empty()) {
    returnResultArgs(cb, webSuccess(Value{{"openId", *invite->openId()}}));
    return;
  }
  answerFailure(cb, "用户信息为空");
}

void QZWebViewController::callGetNetworkType(int cb) {
  // This text stays if the status is none of the three below, and the page receives it exactly as
  // spelled. Any mobile connection is reported as "edge", whatever its speed.
  std::string type = "unknow";
  switch (platform::net::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus()) {
    case platform::net::ReachableViaWiFi: type = "wifi"; break;
    case platform::net::ReachableViaWWAN: type = "edge"; break;
    case platform::net::NotReachable: type = "fail"; break;
  }
  returnResultArgs(cb, webSuccess(Value{{"network_type", type}}));
}

void QZWebViewController::callShare(int cb, const Value& args) {
  // Only a failure is answered here; when the share is accepted this method sends nothing.
  if (!JXShareManager::shareWithDictionary(args)) answerFailure(cb, kBadArguments);
}

void QZWebViewController::switchToCompany(const std::string& eid, int cb) {
  // The callers dismiss this screen before the switch begins, so it may be gone when the result
  // comes. The weak pointer then lets the failure go unanswered. A successful switch is not
  // answered either.
  std::weak_ptr<QZWebViewController> weak = self();
  auto module = DIVadovOduZedorida::getAppDelegate();
  if (!module) return;
  module->changeToCompanyFinished(eid, [weak, cb](bool success) {
    if (success) return;
    if (auto page = weak.lock()) page->answerFailure(cb, "切换失败");
  });
}

void QZWebViewController::callSwitchCompany(int cb, const Value& args) {
  const std::string eid = webTextArg(args, "eid").value_or("");
  if (eid.empty()) return answerFailure(cb, kBadArguments);
  dismissSelf();
  switchToCompany(eid, cb);
}

void QZWebViewController::callJoinBandCallback(int cb, const Value& args) {
  const bool success = webBoolArg(args, "success").value_or(false);
  const Value* code = platform::find(args, "errorCode");
  // Only a JSON integer counts; the text "2050" does not match.
  const bool code2050 = code && code->is_number_integer() && code->get<long long>() == 2050;
  auto user = PUXConfig::sharedConfig()->user();
  // With no one signed in the page belongs to the invitation: the screen closes, and the
  // invitation is finished on success or code 2050 and cancelled otherwise. The completion
  // captures the outcome as a plain value, because args is only a reference and may be gone by
  // then.
  if (!user || user->token().value_or("").empty()) {
    auto nav = navigationController();
    std::shared_ptr<ui::ViewController> shown = nav ? std::static_pointer_cast<ui::ViewController>(nav) : sharedController();
    const bool finished = success || code2050;
    shown->dismissViewControllerAnimatedCompletion(true, [finished] {
      if (finished) QZLinkInviteConfig::sharedInstance()->inviteFinished();
      else QZLinkInviteConfig::sharedInstance()->cancelInvite();
    });
    return;
  }
  if (success) {
    // The id may come as text or as an integer, so "123" and 123 both give "123". Any other type
    // leaves it empty and counts as bad arguments.
    std::string eid;
    const Value* data = platform::find(args, "data");
    const Value* v = data && data->is_object() ? platform::find(*data, "eId") : nullptr;
    if (v && v->is_string()) eid = v->get<std::string>();
    else if (v && v->is_number_integer()) eid = std::to_string(v->get<long long>());
    if (eid.empty()) {
      // Answered before the screen is dismissed, while the page is still there to receive it.
      answerFailure(cb, kBadArguments);
      dismissSelf();
      return;
    }
    dismissSelf();
    switchToCompany(eid, cb);
    return;
  }
  dismissSelf();
  // After this code the left menu opens with its network list. If the side menu is of another
  // class the cast gives null, and the menu is only presented.
  if (code2050) {
    ModuleFrameLinks::presentLeftMenu();
    auto module = DIVadovOduZedorida::getAppDelegate();
    if (auto menu = module ? std::dynamic_pointer_cast<QZLeftTeamMenuViewController>(module->sideMenuViewController()) : nullptr)
      menu->showNetWorkList();
  }
}

void QZWebViewController::lookUpPerson(const std::string& oid, int cb, bool chat) {
  // One helper serves all look-ups of this screen and holds a single pending completion, so a
  // second call made before the answer replaces the first one's. Only failures are answered to the
  // page; success shows itself as the pushed chat or detail screen.
  if (!userHelper_) userHelper_ = QZUserHelper::init();
  std::weak_ptr<QZWebViewController> weak = self();
  userHelper_->exchangePersonWithOidCompletion(
      oid, [weak, cb, chat](bool success, const QZUserHelper::Persons& persons, const std::string& error) {
        auto page = weak.lock();
        if (!page) return;
        if (!success || persons.empty() || !persons.front()) return page->answerFailure(cb, error);
        const auto& person = persons.front();
        std::shared_ptr<ui::ViewController> screen;
        if (chat) screen = JXChatViewController::initWithParticipant(person);
        else screen = JXPersonDetailViewController::initWithSimplePersonWith(person, person->isPublicAccount());
        screen->setHidesBottomBarWhenPushed(true);
        if (auto nav = page->navigationController()) nav->pushViewControllerAnimated(screen, true);
      });
}

void QZWebViewController::holdFunctionScreen(std::shared_ptr<ui::ViewController> screen) {
  functionViewController_ = std::move(screen);
}

// A screen a page opened is let go once it has closed (dismissed, or popped
// off its stack), so the page can open one again. It is looked at when the
// next call comes: the page's own appearance runs before the closed screen
// has left its presenter or stack.
bool QZWebViewController::functionScreenIsOpen() {
  // A reference to the member itself, not a copy, so it must not be used after the reset further
  // down.
  const auto& screen = functionViewController_;
  if (!screen) return false;
  bool open = screen->presentingViewController() != nullptr;
  if (!open)
    if (auto nav = screen->navigationController()) {
      const auto stack = nav->viewControllers();
      open = std::find(stack.begin(), stack.end(), screen) != stack.end();
    }
  if (!open) functionViewController_.reset();
  return open;
}

void QZWebViewController::callLocalFunction(const Value& args) {
  // While a screen opened by the page is still up, another request is dropped without an answer.
  // This keeps repeated calls from stacking screens.
  if (functionScreenIsOpen()) return;
  const std::string name = webTextArg(args, "name").value_or("");
  if (name.empty() || name == "signin" || name == "invite") return;
  if (name == "createChat") {
    auto chooser = JXChooseContentViewController::initWithType(0);
    chooser->setDelegate(self());
    auto nav = QZNavigationController2::initWithRootViewController(chooser);
    // The navigation controller is held, not the chooser, because it is the one presented and
    // functionScreenIsOpen looks for a presenter.
    holdFunctionScreen(nav);
    presentViewControllerAnimatedCompletion(nav, true, nullptr);
    return;
  }
  auto it = localFunctionTable().find(name);
  // A name without an entry, or with an empty maker, opens nothing and is not answered; the page
  // cannot reach any class outside the table.
  if (it == localFunctionTable().end() || !it->second) return;
  auto screen = it->second();
  if (!screen) return;
  // Held as it is for a push. With "switch" set to "present" the navigation controller made around
  // it takes its place, since that is what gets the presenter.
  holdFunctionScreen(screen);
  if (webTextArg(args, "switch").value_or("") == "present") {
    auto nav = QZNavigationController2::initWithRootViewController(screen);
    holdFunctionScreen(nav);
    presentViewControllerAnimatedCompletion(nav, true, nullptr);
  } else if (auto nav = navigationController()) {
    nav->pushViewControllerAnimated(screen, true);
  }
}

void QZWebViewController::callSelectPerson(const Value& args) {
  beginPickerCall();
  // "isMulti" has to be a JSON boolean; the text "true" counts as missing and gives false.
  auto chooser = JXChooseContentViewController::initWithTypeIsMult(5, webBoolArg(args, "isMulti").value_or(false));
  chooser->setDelegate(self());
  presentViewControllerAnimatedCompletion(QZNavigationController2::initWithRootViewController(chooser), true, nullptr);
}

void QZWebViewController::callSelectFile() {
  if (functionScreenIsOpen()) return;
  // Comes after the test for an open screen on purpose: a dropped call must not take over the
  // callback id of the picker still showing.
  beginPickerCall();
  auto files = JXMyFilesViewController::initWithDelegateSourceType({}, 0);
  files->setHidesBottomBarWhenPushed(true);
  files->setFromJSBridge(true);
  files->setFromViewController(self());
  files->setJSBridgeDelegate(std::static_pointer_cast<JXMyFilesViewControllerJSBridgeDelegate>(self()));
  holdFunctionScreen(files);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(files, true);
}

void QZWebViewController::callShowFile(const Value& args) {
  if (functionScreenIsOpen()) return;
  Value record = Value::object();
  // Pairs the page's names with the keys FileModel is given: a "fileSize" of 2048 is stored as
  // "length" 2048. Only text and numbers are copied; anything else is left out of the record.
  static const std::pair<const char*, const char*> keys[] = {
      {"fileId", "id"}, {"fileName", "fileName"}, {"fileTime", "uploadDate"}, {"fileExt", "fileExt"}, {"fileSize", "length"}};
  for (const auto& [from, to] : keys)
    if (const Value* v = platform::find(args, from); v && (v->is_string() || v->is_number())) record[to] = *v;
  auto file = FileModel::initWithDictionary(record);
  auto detail = JXFileDetailViewController::initWithFile(file);
  detail->setHidesBottomBarWhenPushed(true);
  detail->setIsFromJSBridge(true);
  auto nav = QZNavigationController2::initWithRootViewController(detail);
  holdFunctionScreen(nav);
  presentViewControllerAnimatedCompletion(nav, true, nullptr);
}

void QZWebViewController::callSelectOrg(const Value& args, int mode) {
  if (functionScreenIsOpen()) return;
  beginPickerCall();
  auto chooser = QZChooseOrganizationViewController::initWithOrgIdIsForCurrentUser("", false);
  chooser->blockCurrentUser = true;
  chooser->adduserType = "组织架构";
  chooser->JSBridgeType = mode;
  chooser->isMult = webBoolArg(args, "isMulti").value_or(false);
  chooser->setJSBridgeDelegate(self());
  // Only the department choice takes the two lists. Blacklist entries that are not text are
  // skipped, while the whitelist is passed on as it came, or as an empty array when it is missing
  // or no array.
  if (mode == QZChooseOrganizationViewController::kSelectDepts) {
    const Value* black = platform::find(args, "blacklist");
    const Value* white = platform::find(args, "whitelist");
    if (black && black->is_array())
      for (const Value& id : *black)
        if (id.is_string()) chooser->blackList.push_back(id.get<std::string>());
    chooser->setWhiteList(white && white->is_array() ? *white : Value::array());
  }
  holdFunctionScreen(chooser);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(chooser, true);
}

// ---- picker answers ----

void QZWebViewController::beginPickerCall() {
  // Both values are copied because later calls overwrite callbackId_ and callingPage_ while the
  // picker is open. There is one place for a pending pick, so a new picker call replaces an
  // earlier one that has not been answered.
  pickerCallbackId_ = callbackId_;
  pickerOrigin_ = QZBridgeOrigins::originOf(callingPage_).value_or("");
}

void QZWebViewController::answerPicker(const Value& answer) {
  if (!pickerCallbackId_) return;
  const int cb = *pickerCallbackId_;
  // Cleared before the origin is compared, so each pick is answered at most once. A dropped answer
  // is gone for good, even if the page comes back later. An empty saved origin matches no page.
  pickerCallbackId_.reset();
  // The page that asked is gone: its answer would reach another site.
  if (pickerOrigin_.empty() || QZBridgeOrigins::originOf(currentPageAddress()).value_or("") != pickerOrigin_) {
    platform::log::info(kWebTag, "a picker's answer dropped: the page left the origin that asked");
    return;
  }
  returnResultArgs(cb, answer);
}

Value QZWebViewController::dictionaryWithPerson(const PersonSimpleDataModel& person) {
  return {{"personId", person.personId()}, {"personName", person.personName()}, {"avatarUrl", person.photoUrl()}};
}

void QZWebViewController::chooseContentViewPersons(JXChooseContentViewController&,
                                                   const JXChooseContentViewControllerDelegate::Persons& persons) {
  Value entries = Value::array();
  // Null entries are skipped; if nothing is left, the page is told that the choice failed instead
  // of getting an empty list.
  for (const auto& p : persons)
    if (p) entries.push_back(dictionaryWithPerson(*p));
  if (entries.empty()) answerPicker(webFailure("选人失败"));
  else answerPicker(webSuccess(Value{{"persons", entries}}));
}

void QZWebViewController::cancelChoosePerson() { answerPicker(webFailure("取消选人")); }

void QZWebViewController::setupTabBeforetimelineToChat() {
  auto module = DIVadovOduZedorida::getAppDelegate();
  if (module && module->JX()) module->JX()->setupTabBeforetimelineToChat();
}

void QZWebViewController::chooseContentViewGroup(JXChooseContentViewController&, const std::shared_ptr<GroupDataModel>& group) {
  // The tabs are set up before the timeline screen is asked to open the chat;
  // chooseContentViewPerson keeps the same order. If the module or its timeline screen is missing,
  // nothing opens.
  setupTabBeforetimelineToChat();
  auto module = DIVadovOduZedorida::getAppDelegate();
  if (module && module->timelineViewController()) module->timelineViewController()->toChatViewControllerWithGroup(group);
}

void QZWebViewController::chooseContentViewPerson(JXChooseContentViewController&,
                                                  const std::shared_ptr<PersonSimpleDataModel>& person) {
  setupTabBeforetimelineToChat();
  auto module = DIVadovOduZedorida::getAppDelegate();
  if (module && module->timelineViewController()) module->timelineViewController()->toChatViewControllerWithPerson(person);
}

std::optional<bool> QZWebViewController::selectOrgArray(const Departments& departments) {
  answerPicker(selectOrgAnswer(departments));
  return true;
}

std::optional<bool> QZWebViewController::selectDeptsArray(const Departments& departments) {
  answerPicker(selectDeptsAnswer(departments));
  return true;
}

void QZWebViewController::theSelectedFiles(const std::vector<std::shared_ptr<DocumentFileModel>>& files) {
  // The keys are the ones callShowFile reads, so a page can hand an entry back to "showFile". The
  // size goes as text. Unlike a choice of persons, an empty list is still a success, with an empty
  // "files".
  Value entries = Value::array();
  for (const auto& f : files) {
    if (!f) continue;
    entries.push_back({{"fileId", f->fileId.value_or("")},
                       {"fileName", f->fileName.value_or("")},
                       {"fileExt", f->fileExt.value_or("")},
                       {"fileTime", f->timeText()},
                       {"fileSize", std::to_string(f->length)}});
  }
  answerPicker(webSuccess(Value{{"files", entries}}));
}

// ---- pictures ----

void QZWebViewController::takePhoto() {
  auto bundle = platform::Bundle::mainBundle();
  // A tap is told apart by its title: jsBridgeActionWithTitle compares it with kAlbumTitle and
  // kCameraTitle. The localized texts therefore have to equal those constants for the buttons to
  // act.
  std::vector<std::string> buttons = {bundle->localizedString("PHOTO_ALBUMS")};
  if (platform::media::ImagePickerController::isSourceTypeAvailable(platform::media::ImagePickerSourceType::Camera))
    buttons.push_back(bundle->localizedString("TAKE_PHOTO"));
  sheet_ = ui::ActionSheet::initWithTitle("", self(), std::nullopt, std::nullopt, buttons);
  // Cancel is added last and its index then told to the sheet: 1 without a camera, 2 with one.
  sheet_->setCancelButtonIndex(sheet_->addButtonWithTitle(bundle->localizedString("CANCEL")));
  sheet_->showInView(view());
}

bool QZWebViewController::jsBridgeActionWithTitle(const std::string& title) {
  if (title == kAlbumTitle) {
    presentImagePickerController(false);
    return true;
  }
  if (title == kCameraTitle) {
    presentImagePickerController(true);
    return true;
  }
  return false;
}

void QZWebViewController::presentImagePickerController(bool camera) {
  auto picker = platform::media::ImagePickerController::init();
  picker->setDelegate(self());
  picker->setAllowsEditing(false);
  picker->setSourceType(camera ? platform::media::ImagePickerSourceType::Camera
                               : platform::media::ImagePickerSourceType::PhotoLibrary);
  if (auto nav = navigationController()) nav->presentViewControllerAnimatedCompletion(picker, true, nullptr);
  else presentViewControllerAnimatedCompletion(picker, true, nullptr);
}

std::string QZWebViewController::pictureFileData(const std::shared_ptr<ui::Image>& image) {
  // Low quality keeps the text short, as base64 turns every 3 bytes into 4 characters. An empty
  // string means that the encoding failed, and the answer then becomes a failure.
  auto jpeg = ui::JPEGRepresentation(image, 0.2);
  return jpeg ? jpeg->base64(true) : std::string();
}

void QZWebViewController::imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::ImagePickerController& picker,
                                                                             const platform::media::PickerInfo& info) {
  auto image = info.editedImage ? info.editedImage : info.originalImage;
  // The answer goes once the picker has closed and the picture is encoded
  // (off the main thread), whichever comes last.
  struct Pending {
    bool closed = false, encoded = false;
    std::string data;
  };
  auto pending = std::make_shared<Pending>();
  std::weak_ptr<QZWebViewController> weak = self();
  auto sendIfReady = [weak, pending, hasImage = image != nullptr] {
    // Runs once after the closing and once after the encoding. The first run stops here, and the
    // second finds both flags set and sends the one answer.
    if (!pending->closed || !pending->encoded) return;
    auto page = weak.lock();
    if (!page) return;
    if (!hasImage || pending->data.empty()) page->answerPicker(webFailure("选择照片失败"));
    else page->answerPicker(webSuccess(Value{{"fileExt", "png"}, {"fileData", pending->data}}));
  };
  if (image) {
    platform::dispatch::globalQueue().async([image, pending, sendIfReady] {
      std::string data = pictureFileData(image);
      // The result goes back to the main queue before pending is written. The worker thread never
      // touches the flags, so they need no lock.
      platform::dispatch::mainQueue().async([pending, sendIfReady, data = std::move(data)]() mutable {
        pending->data = std::move(data);
        pending->encoded = true;
        sendIfReady();
      });
    });
  } else {
    // There is nothing to encode, so only the closing is waited for; the answer is then a failure.
    pending->encoded = true;
  }
  auto done = [pending, sendIfReady] {
    pending->closed = true;
    sendIfReady();
  };
  dismissPresented(picker.presentingViewController(), done);
}

void QZWebViewController::dismissPresented(const std::shared_ptr<ui::ViewController>& presenter,
                                           std::function<void()> done) {
  // Nothing is presented any more, so there is no dismissal to wait for. done still has to run,
  // because the picture's answer depends on it.
  if (!presenter || !presenter->presentedViewController()) {
    if (done) done();
    return;
  }
  // A pick while the picker still slides in: it closes once it is shown.
  if (presenter->isTransitioning()) {
    std::weak_ptr<ui::ViewController> weak = presenter;
    // Tried again after kTransitionRetry, as often as the transition lasts. The presenter is held
    // weakly, so waiting does not keep it alive; if it goes away meanwhile, done runs all the same
    // and the answer is not lost.
    platform::dispatch::mainQueue().after(kTransitionRetry, [weak, done = std::move(done)]() mutable {
      if (auto p = weak.lock()) dismissPresented(p, std::move(done));
      else if (done) done();
    });
    return;
  }
  presenter->dismissViewControllerAnimatedCompletion(true, std::move(done));
}

void QZWebViewController::imagePickerControllerDidCancel(platform::media::ImagePickerController& picker) {
  // A cancelled pick has nothing to encode, so it is answered at once, without waiting for the
  // picker to close.
  answerPicker(webFailure("取消选择照片"));
  dismissPresented(picker.presentingViewController(), nullptr);
}

// ---- share menu ----

void QZWebViewController::setupRightBarButtonItem() {
  // Runs once, from viewDidLoad, so person_ and shareNews_ have to be set before the view loads. A
  // person who does not allow sharing gets no button.
  if (!person_ || !person_->share()) return;
  rightButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  rightButton_->setFrame({0, 0, 50, 50});
  if (shareNews_) {
    rightButton_->setBackgroundImageForState(ui::Image::imageNamed("status_detail_navigationbar_more"),
                                             ui::kControlStateNormal);
    rightButton_->setBackgroundImageForState(ui::Image::imageNamed("status_detail_navigationbar_more_hl"),
                                             ui::kControlStateHighlighted);
    rightButton_->addTargetActionForControlEvents(self(), &QZWebViewController::showShareActionSheet,
                                                  ui::kControlEventTouchUpInside, "showShareActionSheet");
  } else {
    rightButton_->setBackgroundImageForState(ui::Image::imageNamed("head_btn_link.png"), ui::kControlStateNormal);
    rightButton_->setBackgroundImageForState(ui::Image::imageNamed("head_btn_link_press.png"),
                                             ui::kControlStateHighlighted);
  }
  navigationItem()->setRightBarButtonItem(ui::BarButtonItem::initWithCustomView(rightButton_));
}

void QZWebViewController::showShareActionSheet() {
  sheet_ = ui::ActionSheet::initWithTitle(kShareSheetTitle, self(), std::string(kCancelTitle), std::nullopt,
                                          {kForwardTitle, kOpenInBrowserTitle});
  sheet_->showInView(view());
}

bool QZWebViewController::shareActionWithTitle(const std::string& title) {
  if (title == kForwardTitle) {
    forwardToCnversation();
    return true;
  }
  if (title == kOpenInBrowserTitle) {
    geturltoweb();
    return true;
  }
  return false;
}

void QZWebViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // An index outside the buttons, such as a negative one, has no title to look up.
  if (index < 0 || index >= sheet.numberOfButtons()) return;
  const std::string title = sheet.buttonTitleAtIndex(index);
  // Both sheets report here. The share titles are tried first and then the picture titles; a title
  // neither method knows, such as cancel, does nothing.
  if (!shareActionWithTitle(title)) jsBridgeActionWithTitle(title);
}

void QZWebViewController::actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int) {
  auto module = DIVadovOduZedorida::getAppDelegate();
  if (module && module->window()) module->window()->makeKeyAndVisible();
}

Value QZWebViewController::forwardPayload() const {
  Value payload{{"shareType", 3}};
  // Empty values are left out, so the payload holds only what the person and the message really
  // have.
  auto put = [&](const char* key, const std::string& v) {
    if (!v.empty()) payload[key] = v;
  };
  if (person_) {
    put("appName", person_->personName());
    put("thumbURL", person_->photoUrl());
  }
  std::string title, text, link;
  // The casts pick out the two message classes that can be forwarded. With another class, or no
  // message, the three texts stay empty and their keys are left out.
  if (auto news = std::dynamic_pointer_cast<MessageNewsEachDataModel>(shareNews_)) {
    title = news->title(), text = news->text(), link = news->url();
  } else if (auto share = std::dynamic_pointer_cast<MessageShareNewsDataModel>(shareNews_)) {
    title = share->title(), text = share->content(), link = share->webpageUrl();
  }
  // More than 39 characters: the first 38 and "...".
  if (platform::text::length16(text) > 39) text = platform::text::substring16(text, 0, 38) + "...";
  put("title", title);
  put("content", text);
  put("webpageUrl", link);
  return payload;
}

void QZWebViewController::forwardToCnversation() {
  JXShareManager::shareWithDictionaryAndChooseContentType(forwardPayload(), 4);
}

void QZWebViewController::geturltoweb() {
  // The address came with the page or the message (outside input): only a
  // web page goes to the browser. Where nothing takes it (another scheme,
  // or no browser on the desktop) the user is told, as a call or a mail is.
  platform::device::openWebPage(webUrl_, [](bool opened) {
    // The callback captures nothing and the alert is given no delegate, so it can run after this
    // screen has gone.
    if (!opened) ui::AlertView::initWithTitleMessage("", kNoBrowserMessage, {}, std::string(kNoBrowserButton), {})->show();
  });
}
