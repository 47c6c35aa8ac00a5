/*
 * Plays an animated picture in a web view and steers it with page scripts. loadImageDataImageType
 * is the way in: it creates the web view when needed, loads the bytes and sets the display state
 * that the other methods test. stopGif and startGif move between playing and frozen; because the
 * freeze script answers later, a generation counter tells whether its answer still applies.
 * prepareForReuse drops the web view, while shouldCacheCell keeps it with the substitute picture.
 */
#include "media/QZGifTileViewCell.h"

#include "dazarur_common/Classes/Views/QZPhotoPreviewTileViewCell.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"

using namespace platform::ui;

namespace {
constexpr const char* kGifMimeType = "image/gif";

// The hold's timer id as the resume script wants it; nothing for an answer
// that is no id.
std::optional<std::string> intervalIdOf(const platform::Value& result) {
  if (result.is_number_integer() || result.is_number_unsigned()) return std::to_string(platform::longLongOf(result));
  // Script numbers may arrive as floating point; 7.0 has to become "7" for the resume script.
  if (result.is_number()) return std::to_string(static_cast<long long>(platform::doubleOf(result)));
  return std::nullopt;
}
}  // namespace

void QZGifTileViewCell::setUpWithIdentifier(const std::string& identifier) {
  QZTileViewCell::setUpWithIdentifier(identifier);
  showProgress_ = false;
  imageType_ = kImageTypeInitial;
}

QZGifTileViewCell::~QZGifTileViewCell() {
  // The views around it are going too: the page is only emptied.
  if (!webView_) return;
  webView_->loadHTMLStringBaseURL("", "");
  webView_->stopLoading();
  webView_->setDelegate({});
}

// Call it only while webView_ is empty, or the earlier view would stay behind in contentView. The
// frame is empty until layoutSubviews sets it.
void QZGifTileViewCell::createWebView() {
  webView_ = platform::web::WebView::initWithFrame({});
  webView_->setBackgroundColor(Color::clearColor());
  webView_->setOpaque(false);
  webView_->setDelegate(selfAs<QZGifTileViewCell>());
  contentView()->addSubview(webView_);
  auto tap = TapGestureRecognizer::init();
  tap->setNumberOfTapsRequired(1);
  tap->addTargetAction(selfAs<QZGifTileViewCell>(), &QZGifTileViewCell::didTapOnWebView, "didTapOnWebView:");
  tap->setDelegate(selfAs<QZGifTileViewCell>());
  webView_->addGestureRecognizer(tap);
}

void QZGifTileViewCell::releaseWebView() {
  if (!webView_) return;
  webView_->loadHTMLStringBaseURL("", "");
  webView_->stopLoading();
  webView_->setDelegate({});
  webView_->removeFromSuperview();
  webView_.reset();
}

void QZGifTileViewCell::loadIntoWebView(const platform::Data& data) {
  webView_->loadDataMIMETypeTextEncodingNameBaseURL(data, kGifMimeType, "", "");
}

void QZGifTileViewCell::loadImageDataImageType(const platform::Data& data, int type) {
  imageType_ = type;
  // Makes the answer to an earlier freeze stale. The timer id is dropped as well, since it belongs
  // to the page now being replaced.
  ++freezeGeneration_;
  jsIntervalID_.reset();
  if (!webView_) createWebView();
  // Only a playing picture can be pinch-zoomed and panned.
  webView_->setScalesPageToFit(type == kImageTypePlaying);
  webScrollEnabled_ = type == kImageTypePlaying;
  // Still substitutes (JPEG, PNG) go the same way: the web view reads the
  // picture's kind from its bytes.
  loadIntoWebView(data);
  if (type == kImageTypeInitial || type == kImageTypeLoading) {
    // Kept so that shouldCacheCell can put the substitute back in place of the playing picture.
    thumbGifData_ = data;
    if (showProgress_) setProgressViewWithVisible(true);
  } else {
    // The delegate is told once the data is handed over, without waiting for webViewDidFinishLoad.
    if (type == kImageTypePlaying)
      if (auto d = delegate()) d->didDisplayGifImageInGifTileViewCell(*this);
    setProgressViewWithVisible(false);
  }
  setNeedsLayout();
}

void QZGifTileViewCell::webViewDidFinishLoad(platform::web::WebView& webView) {
  std::weak_ptr<QZGifTileViewCell> weak = selfAs<QZGifTileViewCell>();
  // The answer comes later, so the cell is held weakly; only a run without error counts as fitted.
  webView.evaluateJavaScriptCompletion(kFitScript, [weak](const platform::Value&, const std::optional<platform::Error>& error) {
    if (auto self = weak.lock(); self && !error) ++self->fittedLoads_;
  });
}

void QZGifTileViewCell::stopGif() {
  if (imageType_ != kImageTypePlaying || !webView_) return;
  imageType_ = kImageTypeFrozen;
  // Say this makes the generation 6. If startGif raises it to 7 before the answer arrives, the
  // answer still carries 6, no longer matches, and its timer is cleared at once instead of being
  // stored.
  const unsigned generation = ++freezeGeneration_;
  std::weak_ptr<QZGifTileViewCell> weak = selfAs<QZGifTileViewCell>();
  std::weak_ptr<platform::web::WebView> page = webView_;
  webView_->evaluateJavaScriptCompletion(
      kFreezeScript, [weak, page, generation](const platform::Value& result, const std::optional<platform::Error>&) {
        // The freeze script ends with the setInterval call, so its result is the id needed to stop
        // that timer.
        auto id = intervalIdOf(result);
        if (!id) return;
        auto self = weak.lock();
        if (self && self->freezeGeneration_ == generation && self->imageType_ == kImageTypeFrozen) {
          self->jsIntervalID_ = id;
          return;
        }
        // Resumed (or given another picture) before the answer came: the
        // hold ends at once.
        if (auto view = page.lock()) view->evaluateJavaScriptCompletion(platform::format(kResumeScript, {*id}));
      });
}

void QZGifTileViewCell::startGif() {
  if (imageType_ != kImageTypeFrozen) return;
  // When the id has not arrived yet there is nothing to clear here; the raised generation below
  // leaves that to the callback in stopGif.
  if (jsIntervalID_ && webView_) webView_->evaluateJavaScriptCompletion(platform::format(kResumeScript, {*jsIntervalID_}));
  jsIntervalID_.reset();
  ++freezeGeneration_;
  imageType_ = kImageTypePlaying;
}

void QZGifTileViewCell::setProgressViewWithVisible(bool visible) {
  QZCircularProgressView::setVisibleOn(progressView_, *this, visible, frameForProgressView());
}

Rect QZGifTileViewCell::frameForProgressView() const { return QZCircularProgressView::pageFrame(bounds()); }

void QZGifTileViewCell::didTapOnWebView(GestureRecognizer&) {
  ++tapCount_;
  std::weak_ptr<QZGifTileViewCell> weak = selfAs<QZGifTileViewCell>();
  platform::dispatch::mainQueue().after(kTapDelay, [weak] {
    if (auto self = weak.lock()) self->handleTapGesture();
  });
}

// Each tap sets its own timer, and the first to fire takes the whole count. Taps at 0 and 0.2 s
// make it 2 at 0.3 s, so nothing is told, and the timer at 0.5 s finds 0. A lone tap finds 1 and
// is told.
void QZGifTileViewCell::handleTapGesture() {
  const unsigned count = tapCount_;
  tapCount_ = 0;
  if (count == 1)
    if (auto d = delegate()) d->didTapInGifTileViewCell(*this);
}

void QZGifTileViewCell::prepareForReuse() {
  imageType_ = kImageTypeInitial;
  // The next loadImageDataImageType creates a fresh web view, so nothing of the old page shows in
  // the reused cell.
  releaseWebView();
  ++freezeGeneration_;
  jsIntervalID_.reset();
  thumbGifData_.reset();
  setProgressViewWithVisible(false);
}

void QZGifTileViewCell::shouldCacheCell() {
  // In this state both startGif and stopGif do nothing, so the cell stays still until a picture is
  // loaded again.
  imageType_ = kImageTypeLoading;
  ++freezeGeneration_;
  // The playing picture's data goes while the page is off screen.
  if (webView_) {
    if (thumbGifData_) loadIntoWebView(*thumbGifData_);
    else webView_->loadHTMLStringBaseURL("", "");
  }
  jsIntervalID_.reset();
  setProgressViewWithVisible(false);
}

void QZGifTileViewCell::layoutSubviews() {
  QZTileViewCell::layoutSubviews();
  Size content = contentView()->bounds().size;
  if (webView_) webView_->setFrame({0, 0, content.width, content.height});
  if (progressView_) progressView_->setFrame(frameForProgressView());
}
