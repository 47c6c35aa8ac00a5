#pragma once
// The load-progress proxy of a web view: it takes the web view's delegate
// place, hands every delegate message on to the web view's real delegate and
// tells its progress delegate how far the page has loaded, from 0.0 to 1.0
// (1.0 once the main frame finished or failed). WebViewProgressView is the
// thin bar that shows it. Main thread only.
#include "platform/ui/View.h"
#include "platform/web/WebView.h"

#include <memory>

namespace platform::web {

class WebViewProgressDelegate {
 public:
  virtual ~WebViewProgressDelegate() = default;
  virtual void webViewProgressUpdateProgress(double progress) = 0;
};

class WebViewProgress : public WebViewDelegate {
 public:
  static std::shared_ptr<WebViewProgress> init() { return std::make_shared<WebViewProgress>(); }

  std::shared_ptr<WebViewDelegate> webViewProxyDelegate() const { return proxy_.lock(); }
  void setWebViewProxyDelegate(std::weak_ptr<WebViewDelegate> d) { proxy_ = std::move(d); }
  std::shared_ptr<WebViewProgressDelegate> progressDelegate() const { return progress_.lock(); }
  void setProgressDelegate(std::weak_ptr<WebViewProgressDelegate> d) { progress_ = std::move(d); }
  double progress() const { return value_; }
  void reset() { report(0); }

  bool webViewShouldStartLoadWithRequestNavigationType(WebView& w, const URLRequest& r, NavigationType t) override;
  void webViewDidStartLoad(WebView& w) override;
  void webViewDidFinishLoad(WebView& w) override;
  void webViewDidFailLoadWithError(WebView& w, const Error& e) override;
  void webViewDidChangeTitle(WebView& w) override;
  void webViewDidChangeProgress(WebView& w, double progress) override;

 private:
  void report(double progress);
  std::weak_ptr<WebViewDelegate> proxy_;
  std::weak_ptr<WebViewProgressDelegate> progress_;
  double value_ = 0;
};

// A bar across the view's width, as high as the view: the filled part shows
// the progress; at 1.0 it fades out, and a new load shows it again.
class WebViewProgressView : public ui::View {
 public:
  static std::shared_ptr<WebViewProgressView> initWithFrame(const ui::Rect& frame);
  double progress() const { return progress_; }
  void setProgress(double progress) { setProgressAnimated(progress, false); }
  void setProgressAnimated(double progress, bool animated);
  const std::shared_ptr<ui::View>& progressBarView() const { return bar_; }
  void layoutSubviews() override;

  static constexpr double kBarAnimationDuration = 0.27;
  static constexpr double kFadeOutDelay = 0.1;

 private:
  std::shared_ptr<ui::View> bar_;
  double progress_ = 0;
};

}  // namespace platform::web
