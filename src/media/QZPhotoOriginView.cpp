/*
 * Shows one picture in a zooming scroll view and reports taps on it. loadImageWithURL puts up the
 * progress box and asks the shared adapter for the picture, naming this view as the loader. The
 * picture arrives as that call's result or later through the finish callback, and both ways lead
 * to updateIamgeView, which sets the zoom limits and the fit state. Double taps read and flip that
 * state.
 */
#include "media/QZPhotoOriginView.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZImageLoaderAdapter.h"
#include "dazarur_common/Classes/Views/QZProgressIndicatorView.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <limits>

using platform::ui::Rect;
using platform::ui::Size;

namespace {
constexpr unsigned kOriginCacheType = 4;
constexpr double kOriginProgressHeight = 72;

std::string originText(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }
}  // namespace

std::shared_ptr<QZPhotoOriginView> QZPhotoOriginView::initWithFrame(const Rect& frame) {
  // setUp hands out pointers to the view itself, so it runs once a shared pointer owns the object
  // and not in a constructor.
  auto v = std::make_shared<QZPhotoOriginView>();
  v->setFrame(frame);
  v->setUp();
  return v;
}

QZPhotoOriginView::~QZPhotoOriginView() {
  delegate_.reset();
  if (doubleTapRecognizer_) doubleTapRecognizer_.reset();
}

void QZPhotoOriginView::setUp() {
  setBackgroundColor(platform::ui::Color::blackColor());
  setUserInteractionEnabled(true);
  scrollView_ = platform::ui::ScrollView::initWithFrame(bounds());
  scrollView_->setDelegate(selfAs<QZPhotoOriginView>());
  // These limits hold until the first updateIamgeView, which has them worked out anew.
  scrollView_->setMaximumZoomScale(10.0);
  scrollView_->setMinimumZoomScale(0.05);
  scrollView_->setScrollEnabled(true);
  scrollView_->setBackgroundColor(platform::ui::Color::blackColor());
  addSubview(scrollView_);
  imageView_ = platform::ui::ImageView::initWithFrame({});
  scrollView_->addSubview(imageView_);

  // The view holds the recogniser and the recogniser holds the action, so a strong pointer here
  // would be a cycle that keeps the view alive.
  std::weak_ptr<QZPhotoOriginView> weak = selfAs<QZPhotoOriginView>();
  auto action = [weak](platform::ui::GestureRecognizer& g) {
    if (auto self = weak.lock()) self->didTapInOriginView(g);
  };
  doubleTapRecognizer_ = platform::ui::TapGestureRecognizer::init();
  doubleTapRecognizer_->setNumberOfTapsRequired(2);
  doubleTapRecognizer_->addAction(nullptr, action, "didTapInOriginView");
  auto single = platform::ui::TapGestureRecognizer::init();
  // Without this, the first tap of a double tap would already reach the delegate as a single one.
  single->requireGestureRecognizerToFail(doubleTapRecognizer_);
  single->addAction(nullptr, action, "didTapInOriginView");
  addGestureRecognizer(doubleTapRecognizer_);
  addGestureRecognizer(single);
}

void QZPhotoOriginView::showProgress() {
  // A box still up from an earlier load is reused and set back to 0. A new one is placed by the
  // bounds of that moment: 480 high gives y = (480 - 72) / 2 = 204.
  if (!progress_) {
    Size s = bounds().size;
    progress_ = QZProgressIndicatorView::initWithFrame(
        {20, (s.height - kOriginProgressHeight) / 2, s.width - 40, kOriginProgressHeight});
    progress_->activityView()->setActivityIndicatorViewStyle(platform::ui::ActivityIndicatorViewStyle::White);
    progress_->progressLabel()->setTextColor(platform::ui::Color::whiteColor());
    addSubview(progress_);
  }
  progress_->setAvtivityIndicatorStartAnimation(true);
  progress_->setProgressPercentInfo(0, originText("LOADING..."));
}

void QZPhotoOriginView::hideProgress() {
  if (!progress_) return;
  progress_->removeFromSuperview();
  progress_.reset();
}

void QZPhotoOriginView::loadImageWithURL(const std::string& url) {
  showProgress();
  auto adapter = QZDudizServicesContext::defaultContext()->getImageLoaderAdapter();
  std::shared_ptr<platform::ui::Image> image;
  if (adapter)
    image = adapter->imageWithLoaderForURLCacheTypeFromNetwork(selfAs<QZPhotoOriginView>(), url, kOriginCacheType, true);
  // With no picture yet this empties the view and leaves the progress box up; with one, the box
  // goes at once.
  updateIamgeView(image);
}

// Drops the picture alone; frame, zoom limits and tap state stay until the next updateIamgeView.
void QZPhotoOriginView::freeImage() { imageView_->setImage(nullptr); }

void QZPhotoOriginView::updateIamgeView(const std::shared_ptr<platform::ui::Image>& given) {
  // A picture without area has nothing to fit: it is shown as none.
  std::shared_ptr<platform::ui::Image> image = given;
  if (image && (image->size().width <= 0 || image->size().height <= 0)) image.reset();
  if (image) {
    hideProgress();
    doubleTap_ = true;
  }
  // Zooming leaves its scale in this transform. It has to be undone before the frame is set, or
  // the bounds that the zoom limits are worked out from would not match the picture's size.
  imageView_->setTransform(platform::ui::AffineTransform::identity());
  imageView_->setImage(image);
  Size s = scrollView_->bounds().size;
  if (!image) {
    imageView_->setFrame({});
    setMaxMinZoomScalesForCurrentBounds();
    scrollView_->setZoomScale(1.0);
    scrollView_->setScrollEnabled(true);
    return;
  }
  Size is = image->size();
  imageView_->setFrame({0, 0, is.width, is.height});
  // Above 1 when the picture is narrower or shorter than the view. In a view of 320 by 480, a
  // picture of 1280 by 960 gives max(0.25, 0.5) = 0.5 and keeps double taps on; one of 100 by 100
  // gives 4.8, which turns them off.
  double r = std::max(s.width / is.width, s.height / is.height);
  fit_ = r > 1;
  if (r > 1) {
    doubleTap_ = false;
    imageView_->setCenter({s.width / 2, s.height / 2});
  }
  // Fits the height alone: 480 / 960 = 0.5 leaves the 1280 wide picture 640 wide, so it still pans
  // sideways.
  fitScale_ = s.height / is.height;
  setMaxMinZoomScalesForCurrentBounds();
  // The largest zoom is shown first, even where the limits cross.
  double lowest = scrollView_->minimumZoomScale();
  double highest = scrollView_->maximumZoomScale();
  // For the 100 by 100 picture the limits are 3.2 and 1. Lowering the minimum to 1 lets the scroll
  // view accept 1 as its scale; the computed minimum goes back afterwards.
  scrollView_->setMinimumZoomScale(std::min(lowest, highest));
  scrollView_->setZoomScale(highest);
  scrollView_->setMinimumZoomScale(lowest);
  scrollView_->setScrollEnabled(true);
}

void QZPhotoOriginView::setMaxMinZoomScalesForCurrentBounds() {
  Size b = bounds().size;
  Size i = imageView_ ? imageView_->bounds().size : Size{};
  // Fixed limits for an empty view, since the ratios below would divide by zero.
  if (!imageView_ || i.width <= 0 || i.height <= 0) {
    scrollView_->setMinimumZoomScale(0.25);
    scrollView_->setMaximumZoomScale(1.0);
    return;
  }
  // For 1280 by 960 in 320 by 480 the minimum is min(0.25, 0.5) = 0.25, the whole picture, and the
  // maximum is max(1, 4, 2) = 4.
  scrollView_->setMinimumZoomScale(std::min(b.width / i.width, b.height / i.height));
  scrollView_->setMaximumZoomScale(std::max({1.0, i.width / b.width, i.height / b.height}));
}

void QZPhotoOriginView::didTapInOriginView(platform::ui::GestureRecognizer& recognizer) {
  auto* tap = dynamic_cast<platform::ui::TapGestureRecognizer*>(&recognizer);
  unsigned count = tap ? tap->numberOfTapsRequired() : 1;
  // Both recognisers share this handler, so the pointer tells which one fired.
  if (tap == doubleTapRecognizer_.get() && doubleTap_) {
    if (fit_) {
      fit_ = false;
      auto p = recognizer.locationInView(scrollView_.get());
      // A one-point rectangle asks for more zoom than the limits allow, so the scroll view stops
      // at its maximum around the tapped point.
      scrollView_->zoomToRectAnimated({p.x, p.y, 1, 1}, true);
    } else {
      fit_ = true;
      scrollView_->setZoomScaleAnimated(fitScale_, true);
    }
  }
  if (auto d = delegate()) d->photoOriginViewDidTapWithCount(*this, count);
}

std::shared_ptr<platform::ui::Image> QZPhotoOriginView::defaultPlaceholderImage() {
  return platform::ui::Image::imageNamed("default_image_plachloder.png");
}

std::shared_ptr<QZImageSize> QZPhotoOriginView::optimalImageSize() {
  const float most = std::numeric_limits<float>::max();
  return QZImageSize::initWithWidthHeight(most, most);
}

void QZPhotoOriginView::imageSourceLoaderDidFinishLoadCacheKeySucceed(const std::shared_ptr<platform::ui::Image>& image,
                                                                      const std::string&, bool succeed) {
  if (image && succeed) updateIamgeView(image);
}

std::string QZPhotoOriginView::progressText(float percent, const std::string& percentText,
                                            const std::string& bytesText) {
  // The margin counts a fraction just under 1 as done: 0.9995 passes, while 0.99 still shows
  // percentage and bytes.
  if (percent + 0.001f > 1) return originText("OPTIMIZING...");
  return platform::format(originText("LOAD_PROGESS_%@_%@"), {percentText, bytesText});
}

void QZPhotoOriginView::imageSourceLoaderWithCacheKeyProgressMonitor(
    const std::string&, const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  if (!progress_ || !monitor) return;
  float percent = monitor->finishedPercent();
  progress_->setProgressPercentInfo(
      percent, progressText(percent, monitor->finishedPercentAsString(), monitor->finishedBytesAsString()));
}

std::shared_ptr<platform::ui::View> QZPhotoOriginView::viewForZoomingInScrollView(platform::ui::ScrollView&) {
  return imageView_;
}

// Keeps a picture smaller than the view in its middle. Content of 320 by 240 in a 320 by 480 frame
// gives dy = 120 and the centre (160, 240); larger content gets no offset.
void QZPhotoOriginView::scrollViewDidZoom(platform::ui::ScrollView& scrollView) {
  Size frame = scrollView.frame().size;
  Size content = scrollView.contentSize();
  double dx = content.width < frame.width ? (frame.width - content.width) / 2 : 0;
  double dy = content.height < frame.height ? (frame.height - content.height) / 2 : 0;
  imageView_->setCenter({content.width / 2 + dx, content.height / 2 + dy});
}
