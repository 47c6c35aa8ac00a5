/*
 * Puts a WebKitGTK page into the view tree and translates its signals into delegate calls, message
 * handlers and script results. The widget lives in an off-screen window until the view is in a
 * window of a shown display; placeLater moves it on a later main-queue turn. While something
 * covers the page, snapshots stand in for it and are retaken after script has run. Impl holds the
 * widget and this state, and callbacks reach the view through a weak reference, so late ones do
 * nothing. Without a display the widget stays null and calls into WebKit are skipped.
 */
#include "platform/web/WebView.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Url.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui_gtk/Display.h"
#include "platform/web/Web.h"
#include "platform/web/WebKitContext.h"
#include "platform/core/Saturating.h"

#include <gtk/gtk.h>

#include <chrono>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace platform::web {

namespace {

constexpr const char* kWebViewTag = "web";
// In seconds; the longest that a synchronous evaluation keeps its caller.
constexpr double kSyncEvaluationLimit = 2.0;
// The page side of the keyboard events: an editable element gaining or
// losing the focus.
constexpr const char* kKeyboardHandler = "platformKeyboard";
// The listeners run in the capture phase, so an element that stops the event's propagation does
// not hide it from them. The try lets the page go on where the handler is absent.
constexpr const char* kKeyboardScript = R"JS((function () {
  function editable(e) {
    var t = e && e.target;
    return !!t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName || ''));
  }
  function post(shown) {
    try { window.webkit.messageHandlers.platformKeyboard.postMessage(shown); } catch (err) {}
  }
  document.addEventListener('focusin', function (e) { if (editable(e)) post(true); }, true);
  document.addEventListener('focusout', function (e) { if (editable(e)) post(false); }, true);
})();)JS";

// Only the head is read: a page's address can be a megabyte long.
std::string schemeOf(const std::string& url) {
  constexpr size_t kLongestScheme = 64;
  const size_t colon = url.find(':');
  // Without a colon near the start the address has no scheme for the callers, and they treat it as
  // one that cannot be loaded.
  if (colon == std::string::npos || colon > kLongestScheme) return std::string();
  auto parsed = URL::URLWithString(url.substr(0, colon + 1));
  return parsed && parsed->scheme() ? *parsed->scheme() : std::string();
}

// Requests that belong to other applications of the phone.
// What WebKit takes as a User-Agent value: products ("name/version") and
// comments ("(…)", nesting allowed) separated by blanks.
bool isTokenChar(char c) {
  // The cast matters because isalnum is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}
// Walks the text once, taking a blank, a comment or a product at a time. App/1.0 (X (Y)) passes;
// App/ and App;1 do not, and neither does a text that is empty or only blanks, since any stays
// false.
bool isProductList(const std::string& s) {
  size_t i = 0;
  bool any = false;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t') {
      ++i;
      continue;
    }
    if (s[i] == '(') {
      // Counts open brackets: in (a(b)) the depth goes 1, 2, 1, 0 and the loop stops on the last
      // bracket, which the step below skips.
      int depth = 0;
      for (; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c == '(') ++depth;
        else if (c == ')' && --depth == 0) break;
      }
      // The text ended inside a comment.
      if (depth != 0) return false;
      ++i;
    } else {
      const size_t start = i;
      while (i < s.size() && isTokenChar(s[i])) ++i;
      // A character that can start neither a product nor a comment, such as a semicolon; without
      // this return the outer loop would stay on it forever.
      if (i == start) return false;
      if (i < s.size() && s[i] == '/') {
        const size_t version = ++i;
        while (i < s.size() && isTokenChar(s[i])) ++i;
        // A slash has to be followed by a version.
        if (i == version) return false;
      }
      // A product ends at a blank, a bracket or the end of the text, so App/1.0; is refused at its
      // semicolon.
      if (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '(') return false;
    }
    any = true;
  }
  return any;
}
// An agent WebKit would refuse, in a form it takes: its leading product,
// then the rest as one comment (its own brackets made square).
std::string headerSafeUserAgent(const std::string& agent) {
  // A valid agent is kept unchanged. App/1.0; Phone (x) is not one: the product is App/1.0, the
  // rest becomes Phone [x], and the result is App/1.0 (Phone [x]). An empty agent would come out
  // as the default product, so callers test for empty first.
  if (isProductList(agent)) return agent;
  size_t i = 0;
  while (i < agent.size() && (isTokenChar(agent[i]) || agent[i] == '/')) ++i;
  std::string product = agent.substr(0, i), rest;
  for (char c : agent.substr(i)) {
    // Control characters are not allowed in a header, and a backslash would escape the character
    // after it, possibly the closing bracket.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') continue;
    rest += c == '(' ? '[' : c == ')' ? ']' : c;
  }
  while (!rest.empty() && (rest.front() == ';' || rest.front() == ' ')) rest.erase(rest.begin());
  // The agent began with a character no product can start with, and a comment cannot lead on its
  // own here.
  if (product.empty()) product = "Mozilla/5.0";
  std::string out = rest.empty() ? product : product + " (" + rest + ")";
  // The leading part can still be malformed: a/b/c has two slashes, so the result is empty and
  // callers fall back to WebKit's own agent.
  return isProductList(out) ? out : std::string();
}

bool isIntentScheme(const std::string& scheme) { return scheme == "tel" || scheme == "sms" || scheme == "mailto"; }

// What WebKit can show; anything else would only end on an error page.
bool isLoadableScheme(const std::string& scheme) {
  static const std::set<std::string> schemes = {"http", "https", "file", "data", "about", "blob"};
  return schemes.count(scheme) > 0;
}

// Goes through JSON text. Undefined and values without a JSON form become null, while an empty
// optional means the text was too long or did not parse. The limit counts bytes of that text, and
// 0 means no limit.
std::optional<Value> valueOf(JSCValue* value, size_t maxBytes = 0) {
  if (!value || jsc_value_is_undefined(value)) return Value(nullptr);
  char* text = jsc_value_to_json(value, 0);
  if (!text) return Value(nullptr);
  std::optional<Value> parsed;
  const size_t size = std::strlen(text);
  if (maxBytes == 0 || size <= maxBytes) parsed = json::parse(std::string_view(text, size));
  else log::warning(kWebViewTag, "WebView: refused a script message of " + std::to_string(size) + " bytes");
  g_free(text);
  return parsed;
}

Error errorOf(const GError* error) {
  // WebKit may report a failure without details; the code is then -1.
  return Error::make(WebView::kErrorDomain, error ? error->code : -1, error ? error->message : "unknown failure");
}

}  // namespace

struct WebView::Impl {
  // A plain pointer is enough, because the WebView owns this object and outlives it.
  WebView* owner = nullptr;
  GtkWidget* offscreen = nullptr;
  GtkWidget* view = nullptr;
  WebKitUserContentManager* content = nullptr;
  // Tells which parent the widget has: the display when true, the off-screen window when false.
  // Only place changes it.
  bool onDisplay = false;
  bool placePending = false;
  // WebKit reports a load as finished even after it failed; this flag keeps the delegate from
  // hearing of a finish then.
  bool failed = false;
  // A covered page's picture is taken again after the page may have
  // changed: one snapshot at a time, and one more after it when asked
  // meanwhile.
  bool snapshotRunning = false;
  bool snapshotAgain = false;
  // A name is in one of the two maps at most, as adding to one erases it from the other.
  std::map<std::string, std::function<void(const Value&)>> handlers;
  std::map<std::string, std::function<void(MessageReader)>> readers;
  std::vector<gulong> handlerSignals;

  WebKitWebView* web() const { return WEBKIT_WEB_VIEW(view); }

  std::shared_ptr<WebView> self() const {
    // Empty while the view is being constructed or destroyed, which is why the callbacks test it
    // before they go on.
    return std::static_pointer_cast<WebView>(owner->weak_from_this().lock());
  }

  // Decides navigations and new windows; FALSE leaves other decisions to WebKit. The delegate is
  // asked first and its refusal is final, while its consent still has to pass the scheme rules
  // below.
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
      return FALSE;
    auto* impl = static_cast<Impl*>(data);
    auto self = impl->self();
    if (!self) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    URLRequest r;
    // Read once: each read makes WebKit write the whole address out again,
    // and a page can make it many megabytes long.
    const char* uri = webkit_uri_request_get_uri(request);
    r.URL = uri ? uri : "";
    const char* current = webkit_web_view_get_uri(impl->web());
    // Before the first page there is no current address, so the request stands for its own
    // document.
    r.mainDocumentURL = current && *current ? current : r.URL;
    r.isMainFrame = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
    // The cast is right only as long as NavigationType keeps WebKit's numbering.
    auto navigationType = static_cast<NavigationType>(webkit_navigation_action_get_navigation_type(action));

    bool allow = true;
    if (auto d = self->delegate()) allow = d->webViewShouldStartLoadWithRequestNavigationType(*self, r, navigationType);
    std::string scheme = schemeOf(r.URL);
    // Reached only with consent: a delegate that opens a tel address itself and answers no does
    // not get it opened twice.
    if (allow && isIntentScheme(scheme)) {
      ui::Application::sharedApplication().openURL(r.URL);
      allow = false;
    } else if (allow && !isLoadableScheme(scheme)) {
      // One a bridge call: a page may make thousands.
      log::debug(kWebViewTag, "WebView: a " + scheme + ": request stays with the page");
      allow = false;
    }
    if (allow) webkit_policy_decision_use(decision);
    else webkit_policy_decision_ignore(decision);
    // The decision has been used or ignored above, so WebKit must not apply its own.
    return TRUE;
  }

  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    auto self = impl->self();
    if (!self) return;
    auto d = self->delegate();
    if (event == WEBKIT_LOAD_STARTED) {
      // A new load starts with a clear record, or an earlier failure would silence its finish.
      impl->failed = false;
      if (d) d->webViewDidStartLoad(*self);
    } else if (event == WEBKIT_LOAD_FINISHED && !impl->failed) {
      self->setNeedsDisplay();
      if (d) d->webViewDidFinishLoad(*self);
    }
  }

  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    // Set before the view is looked up, so that the finish event that follows is recognised.
    impl->failed = true;
    auto self = impl->self();
    if (!self) return FALSE;
    log::warning(kWebViewTag, std::string("WebView: load failed: ") + (error ? error->message : "?"));
    if (auto d = self->delegate()) d->webViewDidFailLoadWithError(*self, errorOf(error));
    // Lets WebKit's own handling of the failure go on.
    return FALSE;
  }

  static void onTitle(GObject*, GParamSpec*, gpointer data) {
    auto self = static_cast<Impl*>(data)->self();
    if (!self) return;
    if (auto d = self->delegate()) d->webViewDidChangeTitle(*self);
  }

  static void onProgress(GObject*, GParamSpec*, gpointer data) {
    auto self = static_cast<Impl*>(data)->self();
    if (!self) return;
    if (auto d = self->delegate()) d->webViewDidChangeProgress(*self, self->estimatedProgress());
  }

  // Hands a page's message to the reader or the handler of that name. A reader gets a function
  // that converts the value when called, a handler the converted value itself. A message without a
  // receiver is ignored.
  void deliver(const std::string& name, WebKitJavascriptResult* result) {
    if (auto r = readers.find(name); r != readers.end()) {
      // The engine's value, held until read.
      std::shared_ptr<JSCValue> held(JSC_VALUE(g_object_ref(webkit_javascript_result_get_js_value(result))), g_object_unref);
      // Copied for the same reason as the handler below: the call may replace the map's entry.
      auto fn = r->second;
      fn([held]() -> std::optional<Value> {
        // The conversion and its size check happen here, at the time of reading, so a message that
        // is queued and never read costs no parsing.
        auto value = valueOf(held.get(), WebView::kMaxScriptMessageBytes);
        if (!value) log::warning(kWebViewTag, "WebView: a script message that is not JSON or too long is dropped");
        return value;
      });
      return;
    }
    auto it = handlers.find(name);
    if (it == handlers.end()) return;
    auto value = valueOf(webkit_javascript_result_get_js_value(result), WebView::kMaxScriptMessageBytes);
    if (!value) {
      log::warning(kWebViewTag, "WebView: a script message that is not JSON or too long is dropped");
      return;
    }
    auto fn = it->second;  // the handler may replace itself
    // The handler may release the last other reference to the view; this one keeps the object
    // alive for the line after the call.
    auto keep = self();
    fn(*value);
    // The page ran script to send it (a line in its log goes out as one).
    if (keep) retakeCoveredPicture();
  }

  void connectHandler(const std::string& name);
  void place();
  void retakeCoveredPicture();
};

// While the display hides the page under something drawn over it, the
// widget draws nothing: WebKit renders the page afresh for its picture.
void WebView::Impl::retakeCoveredPicture() {
  auto owned = self();
  if (!owned || !view || !onDisplay || !ui::NativeWidgetHost::isCovered(view)) return;
  if (snapshotRunning) {
    // Requests during a running snapshot merge: five of them lead to one more snapshot, taken
    // after the running one.
    snapshotAgain = true;
    return;
  }
  snapshotRunning = true;
  webkit_web_view_get_snapshot(
      web(), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes over the heap-allocated weak reference, so it is freed on every way out.
        std::unique_ptr<std::weak_ptr<WebView>> weak(static_cast<std::weak_ptr<WebView>*>(data));
        GError* error = nullptr;
        cairo_surface_t* picture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (error) g_error_free(error);
        auto self = weak->lock();
        if (!self) {
          if (picture) cairo_surface_destroy(picture);
          return;
        }
        Impl& i = *self->impl_;
        i.snapshotRunning = false;
        // The picture is either handed to the display or destroyed; the view may have left the
        // display while WebKit was rendering.
        if (picture && i.onDisplay) ui::NativeWidgetHost::takeCoveredPicture(i.view, picture);
        else if (picture) cairo_surface_destroy(picture);
        // The flag is cleared before the new start; left set, each snapshot would ask for another
        // without end.
        if (std::exchange(i.snapshotAgain, false)) i.retakeCoveredPicture();
      },
      new std::weak_ptr<WebView>(owned));
}

namespace {
// One closure per message handler name: the signal does not pass the name.
struct HandlerLink {
  // Stays valid as long as the signal is connected, and the destructor disconnects it before the
  // Impl goes.
  WebView::Impl* impl;
  std::string name;
};
}  // namespace

// Connects first and registers second, so a message cannot arrive before there is someone to
// receive it. The closure owns the link and deletes it when the signal is disconnected.
void WebView::Impl::connectHandler(const std::string& name) {
  auto* link = new HandlerLink{this, name};
  std::string signal = "script-message-received::" + name;
  gulong id = g_signal_connect_data(
      content, signal.c_str(),
      G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* l = static_cast<HandlerLink*>(data);
        l->impl->deliver(l->name, result);
      }),
      link, [](gpointer data, GClosure*) { delete static_cast<HandlerLink*>(data); }, GConnectFlags(0));
  // Kept for the destructor, which disconnects these signals by id.
  handlerSignals.push_back(id);
  if (!webkit_user_content_manager_register_script_message_handler(content, name.c_str()))
    log::warning(kWebViewTag, "WebView: script message handler " + name + " already registered");
}

// Moves the widget to where the view's window and the display now call for it, and does nothing
// when it is there already.
void WebView::Impl::place() {
  bool wantDisplay = owner->window() && ui::NativeWidgetHost::isShown();
  if (wantDisplay == onDisplay) return;
  // Removing a widget from its container drops the container's reference; without this one it
  // would be destroyed between its two parents.
  g_object_ref(view);
  if (wantDisplay) {
    gtk_container_remove(GTK_CONTAINER(offscreen), view);
    ui::NativeWidgetHost::attach(owner->sharedView(), view);
  } else {
    ui::NativeWidgetHost::detach(view);
    // Still in the window of a display that has ended.
    if (GtkWidget* parent = gtk_widget_get_parent(view)) gtk_container_remove(GTK_CONTAINER(parent), view);
    gtk_container_add(GTK_CONTAINER(offscreen), view);
    gtk_widget_show(view);
  }
  g_object_unref(view);
  onDisplay = wantDisplay;
}

std::shared_ptr<WebView> WebView::initWithFrame(const ui::Rect& frame) {
  auto v = std::make_shared<WebView>();
  v->setFrame(frame);
  return v;
}

// Builds the page in a fixed order: content manager, widget, settings, page script and handler,
// signals, and the off-screen window last. Without a display it stops early, and the null widget
// tells the other methods to do nothing.
WebView::WebView() : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  if (!isAvailable()) {
    log::error(kWebViewTag, "WebView: no display, the web view stays empty");
    return;
  }
  Impl& i = *impl_;
  i.content = webkit_user_content_manager_new();
  // Both properties can be set only at construction, so the context and the content manager have
  // to exist by now.
  i.view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", detail::sharedContext(),
                                   "user-content-manager", i.content, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(i.web());
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  // Pages of the application read their neighbours from file URLs.
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  // An agent that cannot be brought into an accepted form is passed over, and WebKit's own stays.
  if (auto agent = UserDefaults::standardUserDefaults()->stringForKey(kUserAgentDefaultsKey); agent && !agent->empty())
    if (const std::string safe = headerSafeUserAgent(*agent); !safe.empty()) webkit_settings_set_user_agent(settings, safe.c_str());

  // Injected at the start of the document and in all frames, so the listeners are there before the
  // page's own scripts run and for fields inside frames.
  WebKitUserScript* script = webkit_user_script_new(kKeyboardScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(i.content, script);
  webkit_user_script_unref(script);
  // Has to come after the widget is made, because adding a handler returns at once without one.
  addScriptMessageHandler(kKeyboardHandler, [](const Value& shown) {
    // Anything but the boolean true counts as the keyboard being hidden.
    bool isShown = shown.is_boolean() && shown.get<bool>();
    NotificationCenter::defaultCenter().postNotification(isShown ? kKeyboardWillShowNotification
                                                                 : kKeyboardDidHideNotification);
  });

  // These signals all carry the Impl as data, which lets the destructor remove them with one call.
  g_signal_connect(i.view, "decide-policy", G_CALLBACK(Impl::onDecidePolicy), &i);
  g_signal_connect(i.view, "load-changed", G_CALLBACK(Impl::onLoadChanged), &i);
  g_signal_connect(i.view, "load-failed", G_CALLBACK(Impl::onLoadFailed), &i);
  g_signal_connect(i.view, "notify::title", G_CALLBACK(Impl::onTitle), &i);
  g_signal_connect(i.view, "notify::estimated-load-progress", G_CALLBACK(Impl::onProgress), &i);

  // Gives the page a parent to load and run in while it is not on the display.
  i.offscreen = gtk_offscreen_window_new();
  gtk_container_add(GTK_CONTAINER(i.offscreen), i.view);
  gtk_widget_show_all(i.offscreen);
}

WebView::~WebView() {
  Impl& i = *impl_;
  if (!i.view) return;
  // Nothing of WebKit may call back into this object once it is gone.
  g_signal_handlers_disconnect_by_data(i.view, &i);
  // These carry a HandlerLink as data, so the disconnection above, which matches the Impl, does
  // not find them.
  for (gulong id : i.handlerSignals) g_signal_handler_disconnect(i.content, id);
  // On the display the widget is no child of the off-screen window and has to be destroyed on its
  // own; the extra reference keeps it alive through the detach. Otherwise it goes with the
  // off-screen window.
  if (i.onDisplay) {
    g_object_ref(i.view);
    ui::NativeWidgetHost::detach(i.view);
    gtk_widget_destroy(i.view);
    g_object_unref(i.view);
  }
  gtk_widget_destroy(i.offscreen);
  // Releases the constructor's own reference; the widget held another.
  g_object_unref(i.content);
}

void* WebView::nativeWidget() const { return impl_->view; }

void WebView::setFrame(const ui::Rect& frame) {
  View::setFrame(frame);
  if (!impl_->view) return;
  // GTK needs sizes of at least 1, so an empty frame becomes 1 by 1.
  int w = std::max(1, platform::saturatingCast<int>(frame.width())), h = std::max(1, platform::saturatingCast<int>(frame.height()));
  gtk_widget_set_size_request(impl_->view, w, h);
  // Resized even while the widget is on the display, so that it fits when the page moves back.
  if (impl_->offscreen) gtk_window_resize(GTK_WINDOW(impl_->offscreen), w, h);
}

// On the next turn, where the view then is: a view taken out of its window
// and put back in the same turn (a new root controller with the old one's
// view kept below it) stays on the display, never moved to the off-screen
// window and back, which would leave the page unpainted until an input.
void WebView::placeLater() {
  Impl& i = *impl_;
  // Several moves within a turn lead to a single placement, which looks only at the final state.
  if (!i.view || i.placePending) return;
  i.placePending = true;
  std::weak_ptr<WebView> weak = selfAs<WebView>();
  dispatch::mainQueue().async([weak] {
    if (auto self = weak.lock()) {
      // Cleared before placing, so that a move caused by the placement itself can be queued again.
      self->impl_->placePending = false;
      self->impl_->place();
    }
  });
}

void WebView::didMoveToWindow() { placeLater(); }

void WebView::drawRect(ui::GraphicsContext& g, const ui::Rect& rect) {
  // The display may have come up after the view entered its window: the
  // page moves over to it once it draws (not while GTK is drawing).
  Impl& i = *impl_;
  if (i.view && !i.onDisplay && window() && ui::NativeWidgetHost::isShown()) placeLater();
  // Hidden by the display (covered, or not drawn since it came back), the
  // page shows as it last was.
  if (i.view && i.onDisplay && ui::NativeWidgetHost::drawCoveredPicture(i.view, g, bounds())) return;
  // No picture of the page to draw: a light grey area with the address stands in.
  g.setFillColor(ui::Color::colorWithWhiteAlpha(0.85, 1));
  g.fillRect(bounds());
  g.drawTextInRect(URL(), ui::Font::systemFontOfSize(12), ui::Color::darkGrayColor(), bounds().insetBy(8, 8),
                   ui::LineBreakMode::CharWrap);
}

void WebView::loadRequest(const URLRequest& request) {
  // Opened outside at once, without asking the delegate; other addresses go through onDecidePolicy
  // once WebKit starts on them.
  if (isIntentScheme(schemeOf(request.URL))) {
    ui::Application::sharedApplication().openURL(request.URL);
    return;
  }
  if (impl_->view) webkit_web_view_load_uri(impl_->web(), request.URL.c_str());
}

void WebView::loadHTMLStringBaseURL(const std::string& html, const std::string& baseURL) {
  if (impl_->view) webkit_web_view_load_html(impl_->web(), html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

void WebView::loadDataMIMETypeTextEncodingNameBaseURL(const Data& data, const std::string& mimeType,
                                                      const std::string& encoding, const std::string& baseURL) {
  if (!impl_->view) return;
  // Makes a copy, so the caller's data need not outlive the load.
  GBytes* bytes = g_bytes_new(data.bytes(), data.length());
  // Empty strings are passed as null, which makes WebKit use its defaults instead of an empty type
  // or encoding.
  webkit_web_view_load_bytes(impl_->web(), bytes, mimeType.empty() ? nullptr : mimeType.c_str(),
                             encoding.empty() ? nullptr : encoding.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
  g_bytes_unref(bytes);
}

void WebView::reload() {
  if (impl_->view) webkit_web_view_reload(impl_->web());
}
void WebView::stopLoading() {
  if (impl_->view) webkit_web_view_stop_loading(impl_->web());
}
bool WebView::canGoBack() const { return impl_->view && webkit_web_view_can_go_back(impl_->web()); }
bool WebView::canGoForward() const { return impl_->view && webkit_web_view_can_go_forward(impl_->web()); }
void WebView::goBack() {
  if (impl_->view) webkit_web_view_go_back(impl_->web());
}
void WebView::goForward() {
  if (impl_->view) webkit_web_view_go_forward(impl_->web());
}
bool WebView::isLoading() const { return impl_->view && webkit_web_view_is_loading(impl_->web()); }

std::string WebView::title() const {
  const char* t = impl_->view ? webkit_web_view_get_title(impl_->web()) : nullptr;
  return t ? t : "";
}

std::string WebView::URL() const {
  const char* u = impl_->view ? webkit_web_view_get_uri(impl_->web()) : nullptr;
  return u ? u : "";
}

double WebView::estimatedProgress() const {
  return impl_->view ? webkit_web_view_get_estimated_load_progress(impl_->web()) : 0;
}

// Runs the script and reports either a value or an error. Without a widget the completion is
// called before this returns; otherwise it comes later from the main loop.
void WebView::evaluateJavaScriptCompletion(const std::string& script, Completion completion) {
  if (!impl_->view) {
    if (completion) completion(nullptr, Error::make(kErrorDomain, -1, "no web view"));
    return;
  }
  // Script run into a covered page may change it: its picture is taken
  // again once the script has run.
  if (impl_->onDisplay && ui::NativeWidgetHost::isCovered(impl_->view)) {
    std::weak_ptr<WebView> weak = selfAs<WebView>();
    // The wrapper makes the completion non-empty even if the caller gave none, so the result is
    // awaited below. The caller's function runs first and may release the view, hence the lock
    // after it.
    completion = [weak, fn = std::move(completion)](const Value& v, const std::optional<Error>& error) {
      if (fn) fn(v, error);
      if (auto self = weak.lock()) self->impl_->retakeCoveredPicture();
    };
  }
  if (!completion) {
    // Nobody reads the result: WebKit sends none back.
    webkit_web_view_evaluate_javascript(impl_->web(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    return;
  }
  // Carried through WebKit's C callback, where the unique_ptr deletes it also on the early
  // returns.
  auto* holder = new Completion(std::move(completion));
  webkit_web_view_evaluate_javascript(
      impl_->web(), script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Completion> fn(static_cast<Completion*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        // No value means the script threw or could not run; an undefined result does give a value
        // and arrives as null.
        if (!value) {
          Error e = errorOf(error);
          if (error) g_error_free(error);
          if (*fn) (*fn)(nullptr, e);
          return;
        }
        // No size limit here, unlike for messages the page sends.
        auto parsed = valueOf(value);
        g_object_unref(value);
        if (!*fn) return;
        if (parsed) (*fn)(*parsed, std::nullopt);
        else (*fn)(nullptr, Error::make(kErrorDomain, -1, "the result is not JSON"));
      },
      holder);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  struct State {
    bool done = false;
    std::string text;
  };
  // Shared with the completion, which may still arrive after the time limit; a plain local would
  // be gone by then.
  auto state = std::make_shared<State>();
  evaluateJavaScriptCompletion(script, [state](const Value& v, const std::optional<Error>& error) {
    state->done = true;
    // The caller gets an empty string for an error, for null and for undefined.
    if (error || v.is_null()) return;
    // A string is returned without quotes, other values as JSON: 5 gives 5 and a list gives its
    // bracketed text.
    state->text = v.is_string() ? v.get<std::string>() : json::write(v).value_or("");
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSyncEvaluationLimit);
  // The result comes through the main loop, so it is turned here. Other events and callbacks run
  // during this call too, and the caller has to expect its own state to change.
  while (!state->done && std::chrono::steady_clock::now() < deadline) {
    // Does not block, so the deadline is checked again; the 1 ms pause keeps an idle wait from
    // using the processor fully.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  if (!state->done) log::warning(kWebViewTag, "WebView: a synchronous evaluation ran out of time");
  return state->text;
}

void WebView::addScriptMessageHandler(const std::string& name, std::function<void(const Value&)> handler) {
  if (!impl_->view) return;
  // One signal connection serves a name for the view's life; connecting again would deliver its
  // messages twice.
  bool fresh = !impl_->handlers.count(name) && !impl_->readers.count(name);
  // deliver looks at the readers first, so an old reader left here would hide the new handler.
  impl_->readers.erase(name);
  impl_->handlers[name] = std::move(handler);
  if (fresh) impl_->connectHandler(name);
}

void WebView::addScriptMessageReader(const std::string& name, std::function<void(MessageReader)> handler) {
  if (!impl_->view) return;
  bool fresh = !impl_->handlers.count(name) && !impl_->readers.count(name);
  // Keeps the name in one map only; the connection is shared, so switching kinds needs no new
  // registration.
  impl_->handlers.erase(name);
  impl_->readers[name] = std::move(handler);
  if (fresh) impl_->connectHandler(name);
}

// The agent in effect, which is WebKit's own when none was set.
std::string WebView::customUserAgent() const {
  if (!impl_->view) return "";
  const char* agent = webkit_settings_get_user_agent(webkit_web_view_get_settings(impl_->web()));
  return agent ? agent : "";
}

void WebView::setCustomUserAgent(const std::string& agent) {
  // Null brings back WebKit's own agent, for an empty text as well as for one with no accepted
  // form. The temporary string behind c_str() lasts until the call has returned.
  if (impl_->view)
    webkit_settings_set_user_agent(webkit_web_view_get_settings(impl_->web()),
                                   agent.empty() || headerSafeUserAgent(agent).empty() ? nullptr
                                                                                       : headerSafeUserAgent(agent).c_str());
}

void WebView::setMediaPlaybackRequiresUserAction(bool m) {
  // Stored even without a widget, so the choice can still be read back.
  mediaNeedsAction_ = m;
  if (impl_->view) webkit_settings_set_media_playback_requires_user_gesture(webkit_web_view_get_settings(impl_->web()), m);
}

}  // namespace platform::web
