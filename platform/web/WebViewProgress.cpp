/*
 * Passes web view events on to the proxied delegate and turns them into a load fraction for the
 * progress delegate. The proxied delegate is called first, so it has handled an event before the
 * matching progress is reported. Nothing here ties the fraction to the bar: the progress delegate
 * has to hand it to the progress view, which derives the bar's width from it.
 */
#include "platform/web/WebViewProgress.h"

#include "platform/ui/Color.h"

#include <algorithm>

namespace platform::web {

void WebViewProgress::report(double progress) {
  // Stored before the delegate is told, so progress() already gives the new value inside the
  // callback, and stays right with no delegate set.
  value_ = std::clamp(progress, 0.0, 1.0);
  if (auto d = progressDelegate()) d->webViewProgressUpdateProgress(value_);
}

bool WebViewProgress::webViewShouldStartLoadWithRequestNavigationType(WebView& w, const URLRequest& r,
                                                                      NavigationType t) {
  auto d = webViewProxyDelegate();
  return d ? d->webViewShouldStartLoadWithRequestNavigationType(w, r, t) : true;
}

void WebViewProgress::webViewDidStartLoad(WebView& w) {
  if (auto d = webViewProxyDelegate()) d->webViewDidStartLoad(w);
  // A new page starts from a small visible part of the bar.
  report(0.1);
}

void WebViewProgress::webViewDidFinishLoad(WebView& w) {
  if (auto d = webViewProxyDelegate()) d->webViewDidFinishLoad(w);
  report(1.0);
}

void WebViewProgress::webViewDidFailLoadWithError(WebView& w, const Error& e) {
  if (auto d = webViewProxyDelegate()) d->webViewDidFailLoadWithError(w, e);
  report(1.0);
}

void WebViewProgress::webViewDidChangeTitle(WebView& w) {
  if (auto d = webViewProxyDelegate()) d->webViewDidChangeTitle(w);
}

// After a start at 0.1, a report of 0.05 is dropped, 0.4 goes out and a late 0.3 is dropped.
void WebViewProgress::webViewDidChangeProgress(WebView& w, double progress) {
  if (auto d = webViewProxyDelegate()) d->webViewDidChangeProgress(w, progress);
  // Never backwards within one load; the end comes from finish or fail.
  if (progress > value_ && progress < 1.0) report(progress);
}

std::shared_ptr<WebViewProgressView> WebViewProgressView::initWithFrame(const ui::Rect& frame) {
  auto v = std::make_shared<WebViewProgressView>();
  v->setFrame(frame);
  v->setUserInteractionEnabled(false);
  v->setAutoresizingMask(ui::kAutoresizingFlexibleWidth);
  v->bar_ = ui::View::initWithFrame({0, 0, 0, frame.size.height});
  v->bar_->setAutoresizingMask(ui::kAutoresizingFlexibleWidth);
  v->bar_->setBackgroundColor(ui::Color::colorWithRedGreenBlueAlpha(76 / 255.0, 217 / 255.0, 100 / 255.0, 1));
  v->addSubview(v->bar_);
  return v;
}

void WebViewProgressView::layoutSubviews() {
  ui::View::layoutSubviews();
  // progress_ stays at 1.0 after the fade, so laying out a bar with alpha 0 would undo the zero
  // width its completion sets.
  if (bar_->alpha() > 0) bar_->setFrame({0, 0, progress_ * bounds().size.width, bounds().size.height});
}

void WebViewProgressView::setProgressAnimated(double progress, bool animated) {
  // Compared before progress_ is overwritten. In a view 320 wide, 0.1 to 0.5 animates from 32 to
  // 160, while 1.0 to 0.1 jumps back to 32.
  const bool growing = progress > progress_;
  progress_ = std::clamp(progress, 0.0, 1.0);
  const double width = progress_ * bounds().size.width, height = bounds().size.height;
  auto bar = bar_;
  auto move = [bar, width, height] { bar->setFrame({0, 0, width, height}); };
  if (animated && growing) ui::View::animateWithDurationAnimations(kBarAnimationDuration, move);
  else move();
  if (progress_ >= 1.0) {
    // A new load may begin during the fade; the completion checks progress_ again so that it does
    // not empty the new load's bar.
    ui::View::animateWithDurationDelayOptionsAnimationsCompletion(
        animated ? kBarAnimationDuration : 0, animated ? kFadeOutDelay : 0, 0, [bar] { bar->setAlpha(0); },
        [weak = std::weak_ptr<WebViewProgressView>(selfAs<WebViewProgressView>()),
         height](bool) {
          auto self = weak.lock();
          if (self && self->progress_ >= 1.0) self->bar_->setFrame({0, 0, 0, height});
        });
  } else {
    bar_->setAlpha(1);
  }
}

}  // namespace platform::web
