/*
 * Turns a picture set into one address, asks the shared loader for it and shows the answer in an
 * image view, with the default picture standing in until then. Setting a source or switching
 * loading on leads to startLoad, whose completion checks that the source still gives the same
 * address before the picture is shown. The static size method reads the loader's disk image for
 * the same address and scale, so a row can be measured without a view. The video marks are made
 * late and placed during layout.
 */
#include "media/QZThumbnailView.h"

#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZImageDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "media/PixvaneManager.h"
#include "platform/core/Url.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>

using platform::ui::Rect;
using platform::ui::Size;

namespace {
constexpr ImageLoadOptions kThumbnailLoadOptions = ImageLoadRetryFailed | ImageLoadLowPriority;
constexpr double kThumbnailSide = 100;

// Addresses read once: every row's height and cell ask for the same few
// again. Any thread.
class ReadAddresses {
 public:
  // Returns a copy, so the result stays valid after the lock is released, even if keep clears the
  // map.
  std::optional<platform::URL> find(const std::string& text) {
    std::lock_guard lock(mutex_);
    auto it = read_.find(text);
    return it == read_.end() ? std::nullopt : std::optional<platform::URL>(it->second);
  }
  void keep(const std::string& text, const platform::URL& url) {
    std::lock_guard lock(mutex_);
    // At 1024 entries the whole map is dropped; a lost entry only costs another parse. emplace
    // leaves an existing entry alone, so when two threads parse the same text the first result
    // stays.
    if (read_.size() >= 1024) read_.clear();
    read_.emplace(text, url);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, platform::URL> read_;
};

ReadAddresses& readAddresses() {
  // Allocated on first use and never freed, so it still exists while other statics are destroyed
  // at exit.
  static auto* r = new ReadAddresses();
  return *r;
}

// The set's thumbnail address; a plain path is a picked picture not yet sent.
std::optional<platform::URL> thumbnailAddress(const std::shared_ptr<QZImageDataSource>& source) {
  if (!source) return std::nullopt;
  auto text = source->thumbnailImageURL();
  if (!text || text->empty()) return std::nullopt;
  if (auto known = readAddresses().find(*text)) return known;
  auto url = platform::URL::URLWithString(*text);
  // Text that does not parse or has no scheme is taken as a file path: "/tmp/a.jpg" becomes a file
  // URL and is kept, while "a.jpg" becomes one that is returned without being kept.
  if (!url || !url->scheme() || url->scheme()->empty()) {
    url = platform::URL::fileURLWithPath(*text);
    // A relative path follows the working folder: read again each time.
    if (text->front() != '/') return url;
  }
  readAddresses().keep(*text, *url);
  return url;
}

}  // namespace

std::shared_ptr<QZThumbnailView> QZThumbnailView::thumbnailViewWithSize(std::shared_ptr<QZImageSize> size) {
  auto v = std::make_shared<QZThumbnailView>();
  v->thumbnailSize_ = std::move(size);
  v->buildSubviews();
  return v;
}

QZThumbnailView::~QZThumbnailView() {
  delegate_.reset();
  if (loadOperation_) loadOperation_->cancel();
}

void QZThumbnailView::buildSubviews() {
  setClipsToBounds(true);
  thumbnailView_ = platform::ui::ImageView::initWithFrame(bounds());
  thumbnailView_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  addSubview(thumbnailView_);
}

const std::shared_ptr<platform::ui::ImageView>& QZThumbnailView::playImage() const {
  if (!playImage_) mutableSelf().makeLate(&QZThumbnailView::makePlayImage);
  return playImage_;
}

const std::shared_ptr<platform::ui::Label>& QZThumbnailView::sizeLabel() const {
  if (!sizeLabel_) mutableSelf().makeLate(&QZThumbnailView::makeSizeLabel);
  return sizeLabel_;
}

// Runs a maker on behalf of the const getters. layoutSubviews calls the makers directly instead,
// because it sets the frames itself and needs no further layout.
void QZThumbnailView::makeLate(void (QZThumbnailView::*maker)()) {
  (this->*maker)();
  // Its frame comes with the next layout.
  setNeedsLayout();
}

void QZThumbnailView::makePlayImage() {
  if (playImage_) return;
  playImage_ = platform::ui::ImageView::initWithImage(platform::ui::Image::imageNamed("videoplay.png"));
  playImage_->setHidden(true);
  insertSubviewAboveSubview(playImage_, thumbnailView_);
}

void QZThumbnailView::makeSizeLabel() {
  if (sizeLabel_) return;
  sizeLabel_ = platform::ui::Label::init();
  sizeLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  sizeLabel_->setTextAlignment(platform::ui::TextAlignment::Right);
  sizeLabel_->setTextColor(platform::ui::Color::redColor());
  sizeLabel_->setFont(platform::ui::Font::systemFontOfSize(12));
  sizeLabel_->setHidden(true);
  // The label goes above the play mark if there is one. A play mark made later is inserted just
  // above the thumbnail, so the order is thumbnail, mark, label whichever is made first.
  insertSubviewAboveSubview(sizeLabel_, playImage_ ? std::static_pointer_cast<platform::ui::View>(playImage_)
                                                   : std::static_pointer_cast<platform::ui::View>(thumbnailView_));
}

Size QZThumbnailView::thumbnailSizeWithImageDataSource(const std::shared_ptr<QZImageDataSource>& source) {
  if (!source || !source->hasImageSource()) return thumbnailDefaultSize();
  auto url = thumbnailAddress(source);
  if (!url) return thumbnailDefaultSize();
  // Uses the same scale option as cacheImageType, which startLoad passes to the loader; the two
  // must agree for the measured picture to be the one shown.
  auto picture = PixvaneManager::sharedManager()->diskImageForURLOptions(url, ImageScaleOptionThumbnail);
  if (!picture) return thumbnailDefaultSize();
  Size s = picture->size();
  if (s.width <= 0 || s.height <= 0) return thumbnailDefaultSize();
  // Scales the longer side to 100 and keeps the proportions: a 300 x 400 picture gives 75 x 100, a
  // 400 x 300 one gives 100 x 75. The check above keeps zero out of the division.
  if (s.height > s.width) return {kThumbnailSide * s.width / s.height, kThumbnailSide};
  return {kThumbnailSide, kThumbnailSide * s.height / s.width};
}

void QZThumbnailView::setImageDataSource(std::shared_ptr<QZImageDataSource> source) {
  // A different source forgets the old picture and the load switch, so a later
  // setLoadThumbnail(true) counts as a change again. Setting the same source keeps both flags but
  // still starts a load.
  if (source != source_) {
    source_ = std::move(source);
    hasThumbnail_ = false;
    loadThumbnail_ = false;
  }
  if (source_) startLoad();
  else thumbnailView_->setImage(nullptr);
}

void QZThumbnailView::setLoadThumbnail(bool load) {
  if (load == loadThumbnail_) return;
  loadThumbnail_ = load;
  // Only a switch from off to on gets here, and it loads nothing if a picture has already been
  // shown for this source.
  if (load && !hasThumbnail_) startLoad();
}

void QZThumbnailView::startLoad() {
  // Puts the default picture up at once, so a reused view does not show the previous set's picture
  // while loading. hasThumbnail_ is left as it was.
  updateThumbnail(nullptr);
  ++loadsStarted_;
  auto url = thumbnailAddress(source_);
  // Held weakly so that a load under way does not keep the view alive; the view itself owns the
  // operation.
  std::weak_ptr<QZThumbnailView> weak = selfAs<QZThumbnailView>();
  loadOperation_ = PixvaneManager::sharedManager()->downloadWithURLOptionsImageScaleProgressCompleted(
      url, kThumbnailLoadOptions, cacheImageType(), nullptr,
      [weak, url](ImageLoadImagePtr image, std::optional<platform::Error>, std::optional<platform::URL> done,
                  ImageCacheType, bool) {
        auto self = weak.lock();
        // An answer counts only if the view still exists and the loader reports the very address
        // asked for. A matching answer without an image leaves the default picture showing.
        if (!self || !url || !done || !(*done == *url)) return;
        // A late answer for a set since replaced is not this view's picture.
        auto current = thumbnailAddress(self->source_);
        if (!current || !(*current == *url)) return;
        self->updateThumbnail(image);
      });
}

void QZThumbnailView::updateThumbnail(const std::shared_ptr<platform::ui::Image>& image) {
  if (image) {
    hasThumbnail_ = true;
    thumbnailView_->setImage(image);
  } else {
    thumbnailView_->setImage(defaultThumbnail());
  }
}

bool QZThumbnailView::hasVideo() const { return status_ && status_->hasVideo(); }

unsigned QZThumbnailView::cacheImageType() const { return ImageScaleOptionThumbnail; }

std::shared_ptr<platform::ui::Image> QZThumbnailView::defaultThumbnail() const {
  return platform::ui::Image::imageNamed("default_cell_thumbnail_bg.png");
}

std::shared_ptr<QZImageSize> QZThumbnailView::optimalImageSize() { return QZImageSize::defaultThumbnailImageSize(); }

void QZThumbnailView::setStatus(std::shared_ptr<QZStatus> s) {
  status_ = std::move(s);
  // The marks depend on hasVideo, which is read during layout, so a new status shows only after
  // the next pass.
  setNeedsLayout();
}

void QZThumbnailView::layoutSubviews() {
  Button::layoutSubviews();
  Size b = bounds().size;
  thumbnailView_->setFrame({0, 0, b.width, b.height});
  bool video = hasVideo();
  // Marks never made stay unmade until a video needs them.
  if (video || playImage_) {
    makePlayImage();
    // Centres the 40 x 40 mark: in a 100 x 100 view its origin is (30, 30).
    playImage_->setFrame({(b.width - 40) / 2, (b.height - 40) / 2, 40, 40});
    playImage_->setHidden(!video);
  }
  if (video && status_->attachments && !status_->attachments->empty() && status_->attachments->front()) {
    makeSizeLabel();
    sizeLabel_->setFrame({b.width - 80, b.height - 30, 60, 30});
    sizeLabel_->setHidden(false);
    char text[32];
    // Whole kilobytes, rounded down: 2560 bytes reads "2kb" and 1000 bytes "0kb". The longest
    // 64-bit number with its suffix fits the 32 characters.
    std::snprintf(text, sizeof text, "%lldkb", status_->attachments->front()->fileSize / 1024);
    sizeLabel_->setText(std::string(text));
  }
}
