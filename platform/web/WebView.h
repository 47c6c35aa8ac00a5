#pragma once
// A view showing a web page in a WebKitGTK web view: in the display's
// window when there is one on screen, otherwise in an off-screen GTK window
// sized to the view's frame. Main thread only.
#include "platform/core/Data.h"
#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::web {

class WebView;

// Posted on the main thread when an editable element of a page loses the
// focus: the on-screen keyboard of the phone would have gone.
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";

// The phone's navigation types, numbers kept.
enum class NavigationType { LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4,
                            Other = 5 };

struct URLRequest {
  std::string URL;
  // The URL of the page that the request loads into (the main frame's).
  std::string mainDocumentURL;
  bool isMainFrame = true;
};

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // False leaves the request alone.
  virtual bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const URLRequest&, NavigationType) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView&) {}
  virtual void webViewDidFinishLoad(WebView&) {}
  virtual void webViewDidFailLoadWithError(WebView&, const Error&) {}
  virtual void webViewDidChangeTitle(WebView&) {}
  virtual void webViewDidChangeProgress(WebView&, double /*progress*/) {}
};

class WebView : public ui::View {
 public:
  // The user default that overrides WebKit's user agent for new views.
  static constexpr const char* kUserAgentDefaultsKey = "UserAgent";
  static constexpr const char* kErrorDomain = "WebKitErrorDomain";
  // A script message (a plugin call and its arguments) longer than this, as
  // JSON, is refused before it is parsed.
  static constexpr size_t kMaxScriptMessageBytes = 64 * 1024;

  // Without a display the view is inert (logged) and loads nothing.
  static std::shared_ptr<WebView> initWithFrame(const ui::Rect& frame);
  WebView();
  ~WebView() override;

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> d) { delegate_ = std::move(d); }

  // A tel, sms or mailto request goes to the application as an intent.
  void loadRequest(const URLRequest& request);
  void loadHTMLStringBaseURL(const std::string& html, const std::string& baseURL);
  void loadDataMIMETypeTextEncodingNameBaseURL(const Data& data, const std::string& mimeType,
                                               const std::string& encoding, const std::string& baseURL);
  void reload();
  void stopLoading();
  bool canGoBack() const;
  bool canGoForward() const;
  void goBack();
  void goForward();
  bool isLoading() const;
  std::string title() const;
  std::string URL() const;
  double estimatedProgress() const;

  // Asynchronous; the result arrives as JSON (undefined as null).
  using Completion = std::function<void(const Value& result, const std::optional<Error>& error)>;
  void evaluateJavaScriptCompletion(const std::string& script, Completion completion = nullptr);
  // Iterates the main context until the result arrives (2 s at most), so
  // other sources run inside it: only for short reads such as the title,
  // never from a timer, web or bridge callback. "" on failure.
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

  // Messages a page posts with window.webkit.messageHandlers.<name>, as
  // JSON values, on the main thread.
  void addScriptMessageHandler(const std::string& name, std::function<void(const Value&)> handler);
  // As addScriptMessageHandler, but the message is read (from the engine's
  // value to JSON) only when the reader is called, on the main thread: the
  // engine hands a flood of messages over hundreds in one dispatch, and a
  // handler that queues them leaves the reading to later turns. The reader
  // gives nothing for a message that is not JSON or too long.
  using MessageReader = std::function<std::optional<Value>()>;
  void addScriptMessageReader(const std::string& name, std::function<void(MessageReader)> handler);

  std::string customUserAgent() const;
  void setCustomUserAgent(const std::string& agent);
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool s) { scalesPageToFit_ = s; }
  bool mediaPlaybackRequiresUserAction() const { return mediaNeedsAction_; }
  void setMediaPlaybackRequiresUserAction(bool m);

  // The GtkWidget* of the page (tests, the display).
  void* nativeWidget() const;

  void setFrame(const ui::Rect& frame) override;
  void didMoveToWindow() override;
  // Snapshots of our own drawing show a grey placeholder with the URL.
  void drawRect(ui::GraphicsContext& g, const ui::Rect& rect) override;

  struct Impl;

 private:
  // Moves the page to the display or off it on the next turn.
  void placeLater();
  std::weak_ptr<WebViewDelegate> delegate_;
  std::unique_ptr<Impl> impl_;
  bool scalesPageToFit_ = false;
  bool mediaNeedsAction_ = false;
};

}  // namespace platform::web
