/*
 * Builds and loads the picture squares of a block in three layers. The block keeps the source and
 * the load flags and decides when the grid gets the source; the grid then discards its squares and
 * builds new ones; each square requests its own address and ignores an answer to an address it no
 * longer has. A tap travels back from the square's recognizer to the grid, which looks for the
 * block as its direct superview and calls that block's delegate.
 */
#include "feed/dm/QZThumbnailView2.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "media/PixvaneManager.h"
#include "media/UIImageView+PixvaneScale.h"
#include "platform/core/Url.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

#include <algorithm>

using namespace platform::ui;

namespace {
const Color kPictureGrey{239 / 255.0, 239 / 255.0, 239 / 255.0, 1};
constexpr const char* kBlockPlaceholder = "default_cell_thumbnail_bg.png";
constexpr const char* kGifType = "image/gif";

// Gives 0 for a null source as well as for a missing list, so callers that stop at 0 may use both
// afterwards without testing them again.
size_t picturesIn(const QZCompositeImageSource* source) {
  return source && source->imageSources() ? source->imageSources()->size() : 0;
}
}  // namespace

// ---- one picture ----

std::shared_ptr<QZThumbnailImageView> QZThumbnailImageView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZThumbnailImageView>();
  v->setFrame(frame);
  v->setBackgroundColor(kPictureGrey);
  // Image views ignore touches by default, and the grid hangs its tap recognizer on this one.
  v->setUserInteractionEnabled(true);
  v->setContentMode(ContentMode::ScaleAspectFill);
  v->setClipsToBounds(true);
  // Supplies playView_ and sizeLabel_, which showVideoHint and layoutSubviews use without a null
  // test.
  QZThumbnailImageView3::addVideoHintViews(*v, v->playView_, v->sizeLabel_);
  return v;
}

QZThumbnailImageView::~QZThumbnailImageView() {
  // A square that goes away stops its download; the loader holds no
  // reference back to it.
}

// Also sets the cache type to 1, replacing whatever setCacheType stored before.
void QZThumbnailImageView::setImageURL(const std::optional<std::string>& url) { setImageURLType(url, 1); }

void QZThumbnailImageView::setImageURLType(const std::optional<std::string>& url, unsigned type) {
  imageURL_ = url;
  cacheType_ = type;
  load();
}

void QZThumbnailImageView::load() {
  // setShowVideoButton only stores its flag; this call makes it visible. The flag and the
  // attachments therefore have to be set before the address.
  showVideoHint(showVideoButton_);
  auto self = std::static_pointer_cast<QZThumbnailImageView>(sharedView());
  auto url = imageURL_ ? platform::URL::URLWithString(*imageURL_) : std::nullopt;
  if (!url) {
    // No address: the square stays grey.
    UIImageView_PixvaneScale::cancelCurrentImageLoad(self);
    setImage(nullptr);
    return;
  }
  ++loadsStarted_;
  // Held weakly in the completion, so the callback does not keep a square alive that resetView has
  // thrown away.
  std::weak_ptr<QZThumbnailImageView> weak = self;
  const std::string wanted = *imageURL_;
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScaleOptionsCompleted(
      self, url, nullptr, cacheType_, ImageLoadRetryFailed | ImageLoadLowPriority,
      [weak, wanted](ImageLoadImagePtr image, std::optional<platform::Error>, std::optional<platform::URL>,
                     ImageCacheType) {
        auto square = weak.lock();
        // The square was given another address meanwhile: not this answer's.
        if (!square || !square->imageURL_ || *square->imageURL_ != wanted) return;
        square->updateThumbnail(image);
      });
}

void QZThumbnailImageView::updateThumbnail(const std::shared_ptr<Image>& image) {
  if (image) {
    // The grey backing goes only when there is a picture to cover it. For a null image
    // defaultThumbnail gives null too, so a new square whose load failed stays plain grey.
    setBackgroundColor(Color::clearColor());
    setImage(image);
  } else {
    setImage(defaultThumbnail());
  }
  setNeedsLayout();
}

std::string QZThumbnailImageView::videoSize() const {
  // Covers a missing list, an empty one and a null first entry; showVideoHint tests only for the
  // first two.
  if (!attachments_ || attachments_->empty() || !attachments_->front()) return {};
  return QZThumbnailImageView3::videoSizeText(attachments_->front()->fileSize);
}

void QZThumbnailImageView::showVideoHint(bool show) {
  playView_->setHidden(!show);
  sizeLabel_->setHidden(!show);
  if (show && attachments_ && !attachments_->empty()) sizeLabel_->setText(videoSize());
}

std::shared_ptr<QZImageSize> QZThumbnailImageView::optimalImageSize() const {
  return QZImageSize::defaultThumbnailImageSize();
}

void QZThumbnailImageView::layoutSubviews() {
  ImageView::layoutSubviews();
  const Rect b = bounds();
  playView_->setCenter(b.center());
  const std::string type = imageSource_ ? imageSource_->fileType : std::string();
  // Looks at the end of the type, so text in front of "image/gif" does no harm, but "image/GIF"
  // does not match.
  QZThumbnailImageView3::layoutGifBadge(*this, type.ends_with(kGifType));
}

// ---- the grid ----

std::shared_ptr<QZThumbnailGridView> QZThumbnailGridView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZThumbnailGridView>();
  v->setFrame(frame);
  return v;
}

void QZThumbnailGridView::setImageDataSource(const std::shared_ptr<QZCompositeImageSource>& source) {
  if (source != imageDataSource_) imageDataSource_ = source;
  resetView();
}

void QZThumbnailGridView::setStatus(const std::shared_ptr<QZStatus>& status) {
  if (status != status_) status_ = status;
  resetView();
}

Size QZThumbnailGridView::thumbnailSize() const {
  const size_t n = picturesIn(imageDataSource_.get());
  if (n == 0) return {70, 70};
  // Integer division rounds up to whole rows: 3 pictures give 5 / 3 = 1 row, 4 give 6 / 3 = 2.
  // Five pictures thus make 210 by 140.
  const double rows = static_cast<double>((n + 2) / 3);
  return {n < 4 ? 70.0 * static_cast<double>(n) : 210.0, 70 * rows};
}

void QZThumbnailGridView::resetView() {
  // This size holds until the block's next layout, which stretches the grid to the block's bounds.
  setFrame({frame().origin, thumbnailSize()});
  // The view tree holds the squares as well, so clearing the list alone would leave the old ones
  // on screen.
  for (const auto& square : imageViews_) square->removeFromSuperview();
  imageViews_.clear();
  const size_t k = std::min(picturesIn(imageDataSource_.get()), kMaxPictures);
  // Comes after the removal, so an empty source leaves an empty grid. Past this point the source
  // and its picture list are known to exist.
  if (k == 0) return;
  const auto addresses = imageDataSource_->thumbnailImageURLs();
  const bool video = status_ && status_->hasVideo();
  auto self = std::static_pointer_cast<QZThumbnailGridView>(sharedView());
  for (size_t i = 0; i < k; ++i) {
    const double side = (k == 1 || video) ? 100 : 70;
    const double column = static_cast<double>(i % 3);
    // Each step is 76 points, 70 for the square and 6 for the gap, with one more gap at the left
    // edge. Index 4 is column 1 of row 1: x = 70 + 12 = 82, y = 76.
    auto square = QZThumbnailImageView::initWithFrame(
        {column * 70 + (column + 1) * 6, static_cast<double>(i / 3) * 76, side, side});
    square->setImageSource((*imageDataSource_->imageSources())[i]);
    square->setImageDataSource(imageDataSource_);
    square->setShowVideoButton(video);
    square->setAttachments(status_ ? status_->attachments : nullptr);
    square->setCacheType(cacheType_);
    auto tap = TapGestureRecognizer::init();
    tap->addTargetAction(self, &QZThumbnailGridView::didTapOnThumbnailView, "didTapOnThumbnailView:");
    square->addGestureRecognizer(tap);
    std::optional<std::string> address;
    // The address list can be missing or shorter than the picture list. Such a square gets no
    // address and shows no picture, while the others keep their places.
    if (addresses && i < addresses->size()) address = (*addresses)[i];
    // Starts the load at once, so it has to follow the setters above: load reads the video flag
    // and the attachments.
    square->setImageURLType(address, cacheType_);
    addSubview(square);
    // Tags count from 1, and didTapOnThumbnailView takes the 1 off again: the fourth square has
    // tag 4 and is reported as index 3, its place in imageViews_.
    square->setTag(static_cast<int>(i) + 1);
    imageViews_.push_back(square);
  }
}

void QZThumbnailGridView::didTapOnThumbnailView(GestureRecognizer& tap) {
  auto square = tap.view();
  // A grid that does not sit directly in a block ignores taps, so no container may be put between
  // the two.
  auto block = std::dynamic_pointer_cast<QZThumbnailView2>(superview());
  if (!square || !block) return;
  auto d = block->delegate();
  if (!d) return;
  QZThumbnailTapInfo info;
  info.index = square->tag() - 1;
  for (const auto& v : imageViews_) info.imageViews.push_back(v);
  d->didTapOnThumbnailViewUserInfo(*block, info);
}

// ---- the block ----

std::shared_ptr<QZThumbnailView2> QZThumbnailView2::thumbnailViewWithSize(const std::shared_ptr<QZImageSize>& size) {
  auto v = std::make_shared<QZThumbnailView2>();
  // The size is only kept for thumbnailSize() to return; it sets no frame.
  v->thumbnailSize_ = size;
  v->setupThumbnailView();
  return v;
}

std::shared_ptr<QZThumbnailView2> QZThumbnailView2::thumbnailViewWithStatus(const std::shared_ptr<QZStatus>& status) {
  auto v = std::make_shared<QZThumbnailView2>();
  // Has to precede the setup, which passes the status on to the grid.
  v->status_ = status;
  v->setupThumbnailView();
  return v;
}

QZThumbnailView2::~QZThumbnailView2() { delegate_.reset(); }

void QZThumbnailView2::setupThumbnailView() {
  setClipsToBounds(true);
  thumbnailView_ = QZThumbnailGridView::initWithFrame({});
  thumbnailView_->setContentMode(ContentMode::ScaleAspectFit);
  if (status_) thumbnailView_->setStatus(status_);
  // Added first, so that the label and the activity indicator lie above the pictures.
  addSubview(thumbnailView_);
  infoLabel_ = Label::initWithFrame({});
  infoLabel_->setBackgroundColor(Color::clearColor());
  infoLabel_->setFont(Font::systemFontOfSize(14));
  infoLabel_->setAdjustsFontSizeToFitWidth(true);
  // Shrinks down to 11 points, never below.
  infoLabel_->setMinimumFontSize(11);
  infoLabel_->setTextColor(Color::blackColor());
  infoLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(infoLabel_);
  activityView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  addSubview(activityView_);
}

void QZThumbnailView2::layoutSubviews() {
  Button::layoutSubviews();
  const Rect b = bounds();
  thumbnailView_->setFrame(b);
  const Size a = activityView_->frame().size;
  // The indicator ends at the middle line and the label starts there. In a block 100 by 100 a
  // 20-point indicator sits at x 40, y 30 and the label runs from 50 to 74.
  activityView_->setFrame({(b.width() - a.width) / 2, b.height() / 2 - a.height, a.width, a.height});
  infoLabel_->setFrame({0, b.height() / 2, b.width(), 24});
}

// Compares pointers, not contents, and tells whether the source changed. Clearing loadThumbnail_
// is what lets the following setLoadThumbnail(true) get past its equality test; for the same
// source the flag is still on and nothing is rebuilt.
bool QZThumbnailView2::takeSource(const std::shared_ptr<QZCompositeImageSource>& source) {
  if (source == imageDataSource_) return false;
  imageDataSource_ = source;
  hasThumbnail_ = false;
  loadThumbnail_ = false;
  return true;
}

void QZThumbnailView2::setImageDataSource(const std::shared_ptr<QZCompositeImageSource>& source) {
  takeSource(source);
  if (imageDataSource_) setLoadThumbnail(true);
}

void QZThumbnailView2::setImageDataSourceWithType(const std::shared_ptr<QZCompositeImageSource>& source,
                                                  unsigned type) {
  // The type has to reach the grid before the rebuild below, which copies it to each square. With
  // an unchanged source a different type is ignored.
  if (takeSource(source)) thumbnailView_->setCacheType(type);
  if (imageDataSource_) setLoadThumbnail(true);
}

void QZThumbnailView2::setLoadThumbnail(bool load) {
  // Only a change counts, and only turning on rebuilds; turning off leaves the squares in place.
  // After setImageDataSourceWithNoLoading, a flag that is already on has to be turned off first
  // for the new source to load.
  if (load == loadThumbnail_) return;
  loadThumbnail_ = load;
  if (load && !hasThumbnail_) thumbnailView_->setImageDataSource(imageDataSource_);
}

// Goes round both flags, so each call rebuilds the grid and requests its pictures again.
void QZThumbnailView2::loadThumbnailFromDisk() { thumbnailView_->setImageDataSource(imageDataSource_); }

void QZThumbnailView2::setStatus(const std::shared_ptr<QZStatus>& status) {
  status_ = status;
  // Rebuilds the squares with the source the grid already has, because the play mark and the side
  // length depend on the status.
  thumbnailView_->setStatus(status);
}

bool QZThumbnailView2::hasVideo() const { return status_ && status_->hasVideo(); }

std::shared_ptr<Image> QZThumbnailView2::defaultThumbnail() const { return Image::imageNamed(kBlockPlaceholder); }

Size QZThumbnailView2::thumbnailSizeWithImageDataSourceShowAll(const QZCompositeImageSource* source, bool showAll) {
  const size_t count = picturesIn(source);
  // One picture and none are settled before showAll is looked at, so the flag matters from two
  // pictures on.
  if (count == 1) return {100, 100};
  if (count == 0) return {70, 70};
  if (!showAll) {
    auto middle = QZImageSize::defaultMiddleImageSize();
    return {middle->width(), middle->height()};
  }
  // The same limit as in resetView, so no room is reserved for squares that are not made.
  const size_t n = std::min(count, QZThumbnailGridView::kMaxPictures);
  // Two pictures need 2 × 70 + 3 × 6 = 158 points; three need 210 + 24 = 234, the width that also
  // serves for more. Five pictures are 2 × 70 + 1 × 6 = 146 high, nine are 210 + 18 = 228.
  const double width = n <= 3 ? static_cast<double>(n) * 70 + static_cast<double>(n + 1) * 6 : 234.0;
  const double height = static_cast<double>((n + 2) / 3) * 70 + static_cast<double>(n / 3) * 6;
  return {width, height};
}

Size QZThumbnailView2::thumbnailSizeWithImageDataSource(const QZCompositeImageSource* source) {
  if (picturesIn(source) == 0) return {70, 70};
  auto first = source->firstImageSource();
  if (!first) return {70, 70};
  // Looks on disk and starts no download, so the answer for one source can change from 70 by 70 to
  // the fitted size later. Sizes kept by an owner have to be asked for again then.
  auto image = PixvaneManager::sharedManager()->diskImageForURLOptions(platform::URL::URLWithString(first->thumbnail),
                                                                        ImageScaleOptionThumbnail);
  if (!image) return {70, 70};
  const Size s = image->size();
  // A picture of no size cannot be fitted; it keeps the square.
  if (!(s.width > 0) || !(s.height > 0)) return {70, 70};
  // The longer side becomes 70: a picture of 100 by 200 gives 35 by 70, one of 200 by 100 gives 70
  // by 35. Equal sides fall to the last line and give 70 by 70.
  if (s.width < s.height) return {70 * s.width / s.height, 70};
  return {70, 70 * s.height / s.width};
}
