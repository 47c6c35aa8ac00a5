/*
 * Shows a status's pictures as rows of up to three squares, in three layers: container, grid and
 * square. A container made with a status has its grid build one square per picture, up to a limit,
 * each with a one-picture source of its own. Nothing is fetched then; setLoadThumbnail travels
 * from container to grid to squares, and each square asks the loader and takes the answer in a
 * callback. A tap goes the other way, from square to grid to the container's delegate. The static
 * size methods work out dimensions without making a view.
 */
#include "feed/layout/QZThumbnailView3.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "media/PixvaneManager.h"
#include "media/UIImageView+PixvaneScale.h"
#include "platform/core/Format.h"
#include "platform/core/Url.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {
const Color kThumbnailSquareGrey{239 / 255.0, 239 / 255.0, 239 / 255.0, 1};

size_t thumbnailPictureCount(const QZCompositeImageSource* source) {
  return source && source->imageSources() ? source->imageSources()->size() : 0;
}
}  // namespace

// ---- square ----

std::shared_ptr<QZThumbnailImageView3> QZThumbnailImageView3::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZThumbnailImageView3>();
  v->setFrame(frame);
  v->setBackgroundColor(kThumbnailSquareGrey);
  // Center draws the picture unscaled, so clipping is needed to cut off what is larger than the
  // square. Image views ignore touches by default, and the grid's tap recognizer needs them.
  v->setContentMode(ContentMode::Center);
  v->setUserInteractionEnabled(true);
  v->setClipsToBounds(true);
  return v;
}

void QZThumbnailImageView3::addVideoHintViews(ImageView& square, std::shared_ptr<ImageView>& play,
                                              std::shared_ptr<Label>& size) {
  // Both views are made hidden and handed back through the references; the caller shows them. On a
  // 100-point square the play image lands at 33.5, 33.5 and the size pill at 33, 78, which is 7
  // from the right edge and 2 from the bottom.
  const Rect frame = square.frame();
  play = ImageView::initWithImage(Image::imageNamed(kVideoPlayImage));
  play->setTag(kVideoPlayTag);
  play->setFrame({(frame.width() - 33) / 2, (frame.height() - 33) / 2, 33, 33});
  play->setHidden(true);
  square.addSubview(play);
  size = Label::initWithFrame({frame.width() - 67, frame.height() - 22, 60, 20});
  size->layer()->setCornerRadius(10);
  size->setClipsToBounds(true);
  size->setBackgroundColor(Color(0, 0, 0, 0.5));
  size->setTextColor(Color::whiteColor());
  size->setFont(Font::boldSystemFontOfSize(12));
  size->setTextAlignment(TextAlignment::Center);
  size->setHidden(true);
  square.addSubview(size);
}

void QZThumbnailImageView3::layoutGifBadge(ImageView& square, bool gif) {
  // The badge is found by its tag instead of a field, so repeated layout passes reuse one badge.
  // It is made for the first GIF and hidden, not removed, for other pictures.
  auto badge = square.viewWithTag(kGifBadgeTag);
  if (!gif) {
    if (badge) badge->setHidden(true);
    return;
  }
  const Rect b = square.bounds();
  if (!badge) {
    auto icon = Image::imageNamed(kGifBadgeImage);
    Size s = icon ? icon->size() : Size{};
    badge = ImageView::initWithImage(icon);
    badge->setTag(kGifBadgeTag);
    badge->setFrame({b.width() - s.width - 5, b.height() - s.height, s.width, s.height});
    square.addSubview(badge);
  }
  badge->setHidden(false);
}

QZThumbnailImageView3::~QZThumbnailImageView3() {
  // The loader drops answers for a view that is gone; nothing more to stop.
}

void QZThumbnailImageView3::setImageDataSource(const std::shared_ptr<QZCompositeImageSource>& source) {
  // Setting the same source again keeps the picture and the load state. A new one clears
  // loadThumbnail_, so the next setLoadThumbnail(true) counts as a change.
  if (source == imageDataSource_) return;
  imageDataSource_ = source;
  hasThumbnail_ = false;
  loadThumbnail_ = false;
  setImage(defaultThumbnail());
}

std::shared_ptr<QZImageSource> QZThumbnailImageView3::imageSource() const {
  return imageDataSource_ ? imageDataSource_->firstImageSource() : nullptr;
}

void QZThumbnailImageView3::setShowVideoButton(bool show) {
  showVideoButton_ = show;
  setNeedsLayout();
}

void QZThumbnailImageView3::setLoadThumbnail(bool load) {
  // Only a change from false to true starts a load, and only while the square has no image. After
  // a load that brought nothing, the flag has to go to false and back for another try; turning it
  // off does not stop a load under way.
  if (load == loadThumbnail_) return;
  loadThumbnail_ = load;
  if (load && !image()) loadThumbnailFromNetwork();
}

void QZThumbnailImageView3::loadThumbnailFromNetwork() { loadThumbnailFrom(true); }
void QZThumbnailImageView3::loadThumbnailFromDisk() { loadThumbnailFrom(false); }

void QZThumbnailImageView3::loadThumbnailFrom(bool network) {
  if (!imageDataSource_) return;
  const auto address = imageDataSource_->thumbnailImageURL();
  auto url = address ? platform::URL::URLWithString(*address) : std::nullopt;
  // The disk path answers at once, and a miss brings back the default picture through
  // updateThumbnail. The network path needs a valid URL and otherwise leaves the square as it is.
  if (!network) {
    updateThumbnail(PixvaneManager::sharedManager()->diskImageForURLOptions(url, ImageScaleOptionMiddle));
    return;
  }
  if (!url) return;
  ++loadsStarted_;
  auto self = std::static_pointer_cast<QZThumbnailImageView3>(sharedView());
  // The callback holds the square weakly, so a pending answer does not itself keep a removed
  // square alive.
  std::weak_ptr<QZThumbnailImageView3> weak = self;
  const std::string wanted = url->absoluteString();
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScaleOptionsCompleted(
      self, url, nullptr, ImageScaleOptionThumbnail, ImageLoadRetryFailed | ImageLoadLowPriority,
      [weak, wanted](ImageLoadImagePtr image, std::optional<platform::Error>, std::optional<platform::URL> answered,
                     ImageCacheType) {
        auto square = weak.lock();
        // An answer for a picture this square no longer shows is dropped.
        if (!square || !image || !answered || answered->absoluteString() != wanted) return;
        square->updateThumbnail(image);
      });
}

void QZThumbnailImageView3::updateThumbnail(const std::shared_ptr<Image>& image) {
  if (image) {
    // The grey is cleared so it does not show through or around the picture.
    hasThumbnail_ = true;
    setBackgroundColor(Color::clearColor());
    setImage(image);
  } else {
    setImage(defaultThumbnail());
  }
  setNeedsLayout();
}

std::string QZThumbnailImageView3::videoSizeText(long long bytes) {
  // Sizes under 1048576 bytes are cut to whole kilobytes, larger ones get two decimals: 1535 gives
  // 1KB, 1048575 gives 1023KB and 1572864 gives 1.50MB. Negative sizes count as zero.
  if (bytes < 1048576) return platform::format("%dKB", {static_cast<int>(std::max(0LL, bytes) / 1024)});
  return platform::format("%.2fMB", {static_cast<double>(bytes) / 1024.0 / 1024.0});
}

std::string QZThumbnailImageView3::videoSize() const {
  if (!attachments_ || attachments_->empty() || !attachments_->front()) return {};
  return videoSizeText(attachments_->front()->fileSize);
}

void QZThumbnailImageView3::showVideoHint(bool show) {
  // Most pictures are no video: their hint is made the first time it shows,
  // under everything else of the square as if made with it.
  if (!playView_) {
    if (!show) return;
    addVideoHintViews(*this, playView_, sizeLabel_);
    insertSubviewAtIndex(playView_, 0);
    insertSubviewAtIndex(sizeLabel_, 1);
  }
  playView_->setHidden(!show);
  sizeLabel_->setHidden(!show);
  if (show && attachments_ && !attachments_->empty()) sizeLabel_->setText(videoSize());
}

void QZThumbnailImageView3::layoutSubviews() {
  ImageView::layoutSubviews();
  // The hint is brought up to date here, so setShowVideoButton only has to ask for layout. Play
  // image and size label are made together, which is why the check on playView_ below covers both.
  showVideoHint(showVideoButton_);
  if (playView_) {
    Rect b = bounds();
    playView_->setCenter(b.center());
    sizeLabel_->setFrame({b.width() - 67, b.height() - 22, 60, 20});
  }
  auto source = imageSource();
  // The type has to end in the nine characters of image/gif, in lower case. The length test must
  // come first: for a shorter type, size() - 9 would wrap around and compare would throw.
  const bool gif = source && source->fileType.size() >= 9 &&
                   source->fileType.compare(source->fileType.size() - 9, 9, "image/gif") == 0;
  layoutGifBadge(*this, gif);
}

// ---- grid ----

std::shared_ptr<QZThumbnailGridView3> QZThumbnailGridView3::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZThumbnailGridView3>();
  v->setFrame(frame);
  return v;
}

void QZThumbnailGridView3::setStatus(const std::shared_ptr<QZStatus>& status) {
  // The check is by pointer, so a status changed in place does not rebuild the grid.
  if (status == status_) return;
  status_ = status;
  resetView();
}

Size QZThumbnailGridView3::thumbnailSize() const {
  const size_t n = status_ ? thumbnailPictureCount(status_->compositeImageSource.get()) : 0;
  if (n == 0) return {70, 70};
  // Counts squares of 70 without gaps: 2 pictures give 140 by 70, 5 give 210 by 140. Inside a
  // container this lasts until its layout sets the grid's frame to its own bounds.
  const double rows = std::ceil(static_cast<double>(n) / 3);
  return {n <= 3 ? 70.0 * static_cast<double>(n) : 210.0, 70 * rows};
}

void QZThumbnailGridView3::resetView() {
  setFrame({frame().origin, thumbnailSize()});
  // Old squares go before the status check, so a null status leaves the grid empty.
  for (const auto& square : imageViews_) square->removeFromSuperview();
  imageViews_.clear();
  if (!status_) return;
  const auto& source = status_->compositeImageSource;
  const size_t k = std::min<size_t>(thumbnailPictureCount(source.get()), kMaxSquares);
  if (k < 1) return;
  const bool video = status_->hasVideo();
  auto self = std::static_pointer_cast<QZThumbnailGridView3>(sharedView());
  for (size_t i = 0; i < k; ++i) {
    const double side = (k == 1 || video) ? 100 : 70;
    const double column = static_cast<double>(i % 3);
    // Columns and rows both advance by 76, with a 6-point margin before the first column: the
    // fifth picture, i = 4, sits in column 1 of row 1 at 82, 76.
    auto square = QZThumbnailImageView3::initWithFrame(
        {70 * column + 6 * (column + 1), 76 * static_cast<double>(i / 3), side, side});
    square->setImageDataSource(QZCompositeImageSource::initWithImageSources({(*source->imageSources())[i]}));
    square->setAttachments(status_->attachments);
    square->setShowVideoButton(video);
    auto tap = TapGestureRecognizer::init();
    tap->addTargetAction(self, &QZThumbnailGridView3::didTapOnThumbnailView, "didTapOnThumbnailView:");
    square->addGestureRecognizer(tap);
    addSubview(square);
    // Tags start at 1 because 0 is a view's default tag; didTapOnThumbnailView takes the 1 off
    // again.
    square->setTag(static_cast<int>(i) + 1);
    imageViews_.push_back(square);
  }
}

void QZThumbnailGridView3::setLoadThumbnail(bool load) {
  // Reaches only the squares that exist now. resetView makes new ones with loading off, so this
  // has to be called again after a status change.
  for (const auto& square : imageViews_) square->setLoadThumbnail(load);
}

void QZThumbnailGridView3::didTapOnThumbnailView(GestureRecognizer& tap) {
  auto square = tap.view();
  // The delegate belongs to the container, so a grid placed in any other view ignores taps. The
  // tapped square is imageViews[index], as both follow the build order.
  auto container = std::dynamic_pointer_cast<QZThumbnailView3>(superview());
  if (!square || !container) return;
  QZThumbnailTapInfo info;
  info.index = square->tag() - 1;
  for (const auto& v : imageViews_) info.imageViews.push_back(v);
  if (auto d = container->delegate()) d->didTapOnThumbnailViewUserInfo(*container, info);
}

// ---- container ----

std::shared_ptr<QZThumbnailView3> QZThumbnailView3::thumbnailViewWithStatus(const std::shared_ptr<QZStatus>& status) {
  auto v = std::make_shared<QZThumbnailView3>();
  // The status has to be set before setup, which hands it to the grid.
  v->status_ = status;
  v->setupThumbnailView();
  return v;
}

std::shared_ptr<QZThumbnailView3> QZThumbnailView3::thumbnailViewWithSize(const std::shared_ptr<QZImageSize>& size) {
  auto v = std::make_shared<QZThumbnailView3>();
  v->thumbnailSize_ = size;
  v->setupThumbnailView();
  return v;
}

void QZThumbnailView3::setupThumbnailView() {
  setClipsToBounds(true);
  thumbnailView_ = QZThumbnailGridView3::initWithFrame({});
  thumbnailView_->setContentMode(ContentMode::ScaleAspectFit);
  addSubview(thumbnailView_);
  // A container made with only a size passes null here, and the grid stays empty.
  thumbnailView_->setStatus(status_);
}

// The note and the spinner show nothing until someone asks for them: a row
// of pictures makes neither.
const std::shared_ptr<Label>& QZThumbnailView3::infoLabel() {
  if (!infoLabel_) {
    infoLabel_ = Label::initWithFrame({});
    infoLabel_->setTextAlignment(TextAlignment::Center);
    infoLabel_->setTextColor(Color::blackColor());
    infoLabel_->setFont(Font::systemFontOfSize(14));
    infoLabel_->setBackgroundColor(Color::clearColor());
    // Above the pictures, below the spinner.
    insertSubviewAboveSubview(infoLabel_, thumbnailView_);
    setNeedsLayout();
  }
  return infoLabel_;
}

const std::shared_ptr<ActivityIndicatorView>& QZThumbnailView3::activityView() {
  if (!activityView_) {
    activityView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
    addSubview(activityView_);
    setNeedsLayout();
  }
  return activityView_;
}

void QZThumbnailView3::layoutSubviews() {
  Button::layoutSubviews();
  Rect b = bounds();
  thumbnailView_->setFrame(b);
  if (activityView_) {
    Size a = activityView_->frame().size;
    // The spinner ends at the middle line and the note starts there. In a 200 by 200 container a
    // 20-point spinner sits at 90, 80 and the note at y 100.
    activityView_->setFrame({(b.width() - a.width) / 2, b.height() / 2 - a.height, a.width, a.height});
  }
  if (infoLabel_) infoLabel_->setFrame({0, b.height() / 2, b.width(), 24});
}

void QZThumbnailView3::setLoadThumbnail(bool load) { thumbnailView_->setLoadThumbnail(load); }

bool QZThumbnailView3::hasVideo() const { return status_ && status_->hasVideo(); }

std::shared_ptr<Image> QZThumbnailView3::defaultThumbnail() const {
  return Image::imageNamed("default_cell_thumbnail_bg.png");
}

Size QZThumbnailView3::thumbnailSizeWithImageDataSourceShowAll(const QZCompositeImageSource* source, bool showAll) {
  const size_t count = thumbnailPictureCount(source);
  if (count == 1) return {100, 100};
  if (!showAll && count > 0) {
    auto middle = QZImageSize::defaultMiddleImageSize();
    return {middle->width(), middle->height()};
  }
  if (!showAll || count == 0) return {70, 70};
  // Capped like the grid, so pictures without a square take no space. The size includes 6-point
  // gaps: 2 pictures give 158 by 70, 3 give 234 by 76 and 5 give 234 by 146.
  const double n = static_cast<double>(std::min<size_t>(count, QZThumbnailGridView3::kMaxSquares));
  const double rows = std::ceil(n / 3);
  return {n <= 3 ? 70 * n + 6 * (n + 1) : 234.0, 70 * rows + 6 * std::floor(n / 3)};
}

Size QZThumbnailView3::thumbnailSizeWithImageDataSource(const QZCompositeImageSource* source) {
  if (thumbnailPictureCount(source) == 0) return {70, 70};
  auto first = source->firstImageSource();
  if (!first) return {70, 70};
  auto url = platform::URL::URLWithString(first->thumbnail);
  // Only the disk cache is asked, so the size stays 70 by 70 until the thumbnail is stored there.
  auto image = PixvaneManager::sharedManager()->diskImageForURLOptions(url, ImageScaleOptionThumbnail);
  if (!image) return {70, 70};
  Size s = image->size();
  // Guards the divisions below, which fit the picture into a 70-point box: 140 by 105 gives 70 by
  // 52.5, and 50 by 100 gives 35 by 70.
  if (s.width <= 0 || s.height <= 0) return {70, 70};
  if (s.width > s.height) return {70, 70 * s.height / s.width};
  return {70 * s.width / s.height, 70};
}
