/*
 * Shows either a four-column grid of picked photos with an add button or a single video panel, in
 * one view that sets its own height. setAssetURLs and the video thumbnail setters each clear what
 * the other mode drew and then rebuild. Photos come from lookups that may answer late, so a
 * generation counter shared by both modes decides whether an answer still belongs on screen. Taps
 * and deletions go to the delegate, which is held weakly.
 */
#include "media/QZImagePostPreviewView.h"

#include "platform/core/Dispatch.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::ui::Rect;

std::shared_ptr<QZImagePostPreviewView> QZImagePostPreviewView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZImagePostPreviewView>();
  v->setFrame(frame);
  v->setUserInteractionEnabled(true);
  return v;
}

// Rebuilds the whole grid on each call, even for an unchanged list; nothing is compared.
void QZImagePostPreviewView::setAssetURLs(const std::vector<std::string>& urls) {
  assetURLs_ = urls;
  setupView();
}

void QZImagePostPreviewView::removeImageTiles() {
  // Works on a copy of the child list, as removing a child changes the original. Just the direct
  // image views go: the add button and the video panel are other kinds of view and stay.
  auto children = subviews();
  for (const auto& child : children)
    if (std::dynamic_pointer_cast<platform::ui::ImageView>(child)) child->removeFromSuperview();
}

void QZImagePostPreviewView::setupView() {
  const size_t count = assetURLs_.size();
  // The add button takes up a slot in the height only when there are photos.
  const size_t extra = showAddedButton_ && count > 0 ? 1 : 0;
  // Rounds up to full rows of four: 4 photos and the button give (5 + 3) / 4 = 2, 4 photos alone
  // give 7 / 4 = 1, and no photos give 0.
  const size_t rows = (count + extra + 3) / 4;
  Rect f = frame();
  f.size.height = static_cast<double>(rows) * kTileStep;
  setFrame(f);
  if (auto panel = viewWithTag(kVideoPanelTag)) panel->removeFromSuperview();
  removeImageTiles();
  // Comes after the new height is set, because the button is placed from the bottom of the frame.
  setAddButton();
  // Each rebuild takes a new number; answers to earlier requests carry an older one and are
  // dropped. Otherwise a slow lookup could put a photo of the old list into the new grid.
  const unsigned long long generation = ++generation_;
  std::weak_ptr<QZImagePostPreviewView> weak = selfAs<QZImagePostPreviewView>();
  for (size_t i = 0; i < count; ++i) {
    // Answers may come in any order, so i fixes the place. A failed lookup leaves its place empty,
    // and later tiles do not move up.
    platform::media::PhotoLibrary::shared()->assetForURLResultBlockFailureBlock(
        assetURLs_[i],
        [weak, generation, i](std::shared_ptr<platform::media::Asset> asset) {
          auto self = weak.lock();
          if (!self || self->generation_ != generation) return;
          // A missing asset still gets a tile, without a picture, so its place can be tapped.
          if (!asset) return self->addImageTile(i, nullptr);
          if (auto cached = asset->cachedThumbnail()) return self->addImageTile(i, cached);
          // A picture not seen yet is decoded off the main thread: nine at
          // once would hold the screen still.
          platform::dispatch::globalQueue().async([weak, generation, i, asset] {
            auto made = asset->thumbnail();
            // Returns to main for the view work and tests the generation again, since a rebuild
            // may have happened during the decoding.
            platform::dispatch::mainQueue().async([weak, generation, i, made] {
              auto self = weak.lock();
              if (self && self->generation_ == generation) self->addImageTile(i, made);
            });
          });
        },
        [](const platform::Error&) {});
  }
  setNeedsLayout();
}

void QZImagePostPreviewView::addImageTile(size_t index, const std::shared_ptr<platform::ui::Image>& image) {
  // Four tiles to a row: index 5 lands in column 1 of row 1, so x and y are both kTileStep +
  // kTileMargin.
  auto tile = platform::ui::ImageView::initWithFrame(
      Rect{static_cast<double>(index % 4) * kTileStep + kTileMargin,
           static_cast<double>(index / 4) * kTileStep + kTileMargin, kTileSize, kTileSize});
  tile->setImage(image);
  // The tag carries the index to the tap handler, which takes the base off again: index 5 goes in
  // as kImageTagBase + 5 and comes out as 5.
  tile->setTag(kImageTagBase + static_cast<int>(index));
  tile->setUserInteractionEnabled(true);
  tile->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  tile->setClipsToBounds(true);
  auto tap = platform::ui::TapGestureRecognizer::init();
  std::weak_ptr<QZImagePostPreviewView> weak = selfAs<QZImagePostPreviewView>();
  // The tile holds the recognizer and with it this action, so a strong pointer back to the tile
  // would be a cycle.
  std::weak_ptr<platform::ui::ImageView> weakTile = tile;
  tap->addAction(nullptr,
                 [weak, weakTile](platform::ui::GestureRecognizer&) {
                   auto self = weak.lock();
                   auto t = weakTile.lock();
                   if (!self || !t) return;
                   if (auto d = self->delegate.lock())
                     d->imagePostPreviewDidTapAtIndex(*self, static_cast<unsigned>(t->tag() - kImageTagBase));
                 },
                 "imageDidTapped:");
  tile->addGestureRecognizer(tap);
  addSubview(tile);
}

void QZImagePostPreviewView::setAddButton() {
  // Created and added once; later calls just move it and show or hide it.
  if (!addButton_) {
    addButton_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
    addButton_->setImageForState(platform::ui::Image::imageNamed(kAddImageName), platform::ui::kControlStateNormal);
    addButton_->setTag(kAddButtonTag);
    std::weak_ptr<QZImagePostPreviewView> weak = selfAs<QZImagePostPreviewView>();
    addButton_->addActionForControlEvents(
        nullptr,
        [weak](platform::ui::Control&) {
          auto self = weak.lock();
          if (!self) return;
          if (auto d = self->delegate.lock()) d->imagePostPreviewDidTapAddedButton(*self, true);
        },
        platform::ui::kControlEventTouchUpInside, "addButtonTapped:");
    addSubview(addButton_);
  }
  const size_t count = assetURLs_.size();
  // The slot after the last photo: 5 photos put it in column 1, and 4 photos put it in column 0 of
  // the extra row that setupView counted for it.
  addButton_->setFrame(Rect{static_cast<double>(count % 4) * kTileStep + kTileMargin, frame().size.height - kTileSize,
                            kTileSize, kTileSize});
  addButton_->setHidden(!showAddedButton_);
}

void QZImagePostPreviewView::setVideoThumbnailWithSize(const std::shared_ptr<platform::ui::Image>& thumbnail,
                                                       const std::string& size) {
  // Stored first, because setVideoThumbnail builds the panel at once and reads it. The text stays
  // for later calls that pass only a thumbnail.
  videoSize_ = size;
  setVideoThumbnail(thumbnail);
}

void QZImagePostPreviewView::setVideoThumbnail(const std::shared_ptr<platform::ui::Image>& thumbnail) {
  videoThumbnail_ = thumbnail;
  setupVideoThumbnailView();
}

void QZImagePostPreviewView::setupVideoThumbnailView() {
  using platform::ui::Color;
  Rect f = frame();
  f.size.height = 112;
  setFrame(f);
  removeImageTiles();
  // Answers still on their way belong to the pictures just removed.
  ++generation_;
  // The flag stays off after this, so a later setupView neither counts nor shows the add button
  // unless it is set again.
  showAddedButton_ = false;
  setAddButton();
  if (auto old = viewWithTag(kVideoPanelTag)) old->removeFromSuperview();

  const double width = bounds().size.width;
  // Centred at a fixed width of 300: in a view 320 wide it starts at 10.
  auto panel = platform::ui::View::initWithFrame(Rect{(width - 300) / 2, 8, 300, 86});
  panel->setBackgroundColor(Color::colorWithWhiteAlpha(237.0 / 255, 1));
  panel->setTag(kVideoPanelTag);
  const double panelWidth = panel->bounds().size.width, panelHeight = panel->bounds().size.height;

  // Stops 50 points short of the panel's right edge, so a tap on the far right does not count as
  // one on the video.
  auto tapArea = platform::ui::View::initWithFrame(Rect{0, 0, panelWidth - 50, panelHeight});
  tapArea->setUserInteractionEnabled(true);
  panel->addSubview(tapArea);

  auto thumb = platform::ui::ImageView::initWithFrame(Rect{8, 8, 70, 70});
  thumb->layer()->setBorderColor(Color::blackColor());
  thumb->layer()->setBorderWidth(1);
  thumb->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  thumb->setClipsToBounds(true);
  thumb->setImage(videoThumbnail_);
  // Centred in the 70 point thumbnail: (70 - 33) / 2 leaves 18.5 on each side.
  auto play = platform::ui::ImageView::initWithFrame(Rect{(70 - 33) / 2.0, (70 - 33) / 2.0, 33, 33});
  play->setImage(platform::ui::Image::imageNamed(kPlayImageName));
  thumb->addSubview(play);
  panel->addSubview(thumb);

  // Without a size text neither label is made, the hint included.
  if (!videoSize_.empty()) {
    auto sizeLabel = platform::ui::Label::initWithFrame(Rect{90, 35, 80, 20});
    sizeLabel->setFont(platform::ui::Font::systemFontOfSize(16));
    sizeLabel->setTextColor(Color::blackColor());
    sizeLabel->setBackgroundColor(Color::clearColor());
    sizeLabel->setText(videoSize_);
    panel->addSubview(sizeLabel);
    auto hint = platform::ui::Label::initWithFrame(Rect{90, 55, 80, 20});
    hint->setFont(platform::ui::Font::systemFontOfSize(16));
    hint->setTextColor(Color::colorWithWhiteAlpha(50.0 / 255, 1));
    hint->setBackgroundColor(Color::clearColor());
    hint->setText(kVideoHintText);
    panel->addSubview(hint);
  }

  auto remove = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
  remove->setImageForState(platform::ui::Image::imageNamed(kDeleteImageName), platform::ui::kControlStateNormal);
  remove->setFrame(Rect{width - 80, (panelHeight - 50) / 2, 50, 50});
  std::weak_ptr<QZImagePostPreviewView> weak = selfAs<QZImagePostPreviewView>();
  std::weak_ptr<platform::ui::View> weakPanel = panel;
  remove->addActionForControlEvents(
      nullptr,
      [weak, weakPanel](platform::ui::Control&) {
        // The panel goes first and needs no delegate for it; the delegate then hears of a panel
        // already gone. It is held weakly because it owns this button and so the action.
        if (auto p = weakPanel.lock()) p->removeFromSuperview();
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate.lock()) d->deleteButtonClicked();
      },
      platform::ui::kControlEventTouchUpInside, "deleteButtonClicked");
  // Added after the tap area, so it lies on top where they meet: at a view width of 320 the button
  // starts at 240 and the tap area ends at 250.
  panel->addSubview(remove);

  // The delegate is asked while the panel is being built, so it has to be set before the
  // thumbnail. This tap stays tied to that delegate, while the other handlers look up the current
  // one when they fire.
  if (auto d = delegate.lock(); d && d->implementsVideoThumbnailDidTapped()) {
    auto tap = platform::ui::TapGestureRecognizer::init();
    std::weak_ptr<QZImagePostPreviewViewDelegate> weakDelegate = d;
    tap->addAction(nullptr,
                   [weakDelegate](platform::ui::GestureRecognizer&) {
                     if (auto dd = weakDelegate.lock()) dd->videoThumbnailDidTapped();
                   },
                   "videoThumbnailDidTapped");
    tapArea->addGestureRecognizer(tap);
  }
  addSubview(panel);
  setNeedsLayout();
}
