/*
 * Lays out one row of photo tiles with a camera button over the first place, and passes the tiles'
 * questions and changes on to the row's delegate. The factory stores the measurements and builds
 * the views; setAssets then fills the tiles and can be called again whenever the row is reused.
 * Tiles know nothing of their column, so the tag carries it: column plus one when built, minus one
 * when reported. Set showTakeButton before setAssets, which is where it takes effect.
 */
#include "media/QZImagePickerAssetCell.h"

#include "platform/ui/Color.h"

std::shared_ptr<QZImagePickerAssetCell>
QZImagePickerAssetCell::initWithStyleReuseIdentifierImageSizeNumberOfAssetsMargin(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier, platform::ui::Size size,
    unsigned count, double m) {
  auto cell = platform::ui::TableViewCell::makeCell<QZImagePickerAssetCell>(style, reuseIdentifier);
  cell->imageSize = size;
  cell->numberOfAssets = count;
  cell->margin = m;
  cell->setBackgroundColor(platform::ui::Color::clearColor());
  // Comes last because it reads the size, count and margin set above.
  cell->addAssetViews();
  return cell;
}

void QZImagePickerAssetCell::addAssetViews() {
  // Old views are taken out first, so calling this again after a change of measurements does not
  // stack a second row. The new tiles are empty until the next setAssets.
  for (auto& t : tiles_) t->removeFromSuperview();
  tiles_.clear();
  if (takeButton_) takeButton_->removeFromSuperview();
  auto self = selfAs<QZImagePickerAssetCell>();
  for (unsigned i = 0; i < numberOfAssets; ++i) {
    // Each tile starts one width and one margin after the last: with width 75 and margin 4 the
    // tiles begin at 4, 83 and 162.
    auto tile = QZImagePickerAssetView::initWithFrame(
        {margin + (imageSize.width + margin) * i, margin, imageSize.width, imageSize.height});
    tile->setAutoresizingMask(platform::ui::kAutoresizingNone);
    tile->delegate = std::static_pointer_cast<QZImagePickerAssetViewDelegate>(self);
    tile->setTag(static_cast<int>(i) + 1);
    tile->allowsMultipleSelection = allowsMultipleSelection_;
    contentView()->addSubview(tile);
    tiles_.push_back(tile);
  }
  takeButton_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
  takeButton_->setFrame({margin, margin, imageSize.width, imageSize.height});
  takeButton_->setImageForState(platform::ui::Image::imageNamed(kTakeButtonImageName), platform::ui::kControlStateNormal);
  takeButton_->setTag(kTakeButtonTag);
  // The cell owns the button and the button owns this action, so a strong pointer here would keep
  // both alive for good.
  std::weak_ptr<QZImagePickerAssetCell> weak = self;
  takeButton_->addActionForControlEvents(
      nullptr,
      [weak](platform::ui::Control&) {
        auto cell = weak.lock();
        if (!cell) return;
        if (auto d = cell->delegate.lock()) d->takePhotoBtnClicked();
      },
      platform::ui::kControlEventTouchUpInside, "takePhotoBtnClicked:");
  takeButton_->setHidden(true);
  contentView()->addSubview(takeButton_);
}

void QZImagePickerAssetCell::setAssets(std::vector<std::shared_ptr<platform::media::Asset>> assets) {
  assets_ = std::move(assets);
  // With the camera the first tile lies under the button and shows nothing.
  const unsigned first = showTakeButton ? 1 : 0;
  // With four tiles and three assets, the camera takes column 0 and assets 0 to 2 fill columns 1
  // to 3. Without the camera they fill columns 0 to 2 and column 3 is hidden.
  for (unsigned column = 0; column < tiles_.size(); ++column) {
    auto& tile = tiles_[column];
    tile->bIsCameraView = showTakeButton && column == 0;
    tile->setNeedsLayout();
    if (column < first) {
      tile->setAsset(nullptr);
      tile->setSelected(false);
      // Stays visible because the tile draws the white ground and thin border for the camera place
      // in its layoutSubviews.
      tile->setHidden(false);
      continue;
    }
    unsigned index = column - first;
    if (index < assets_.size()) {
      // The mark of a filled tile is left as it was; it changes through the select and deselect
      // methods.
      tile->setAsset(assets_[index]);
      tile->setHidden(false);
    } else {
      tile->setAsset(nullptr);
      tile->setSelected(false);
      tile->setHidden(true);
    }
  }
  if (takeButton_) {
    takeButton_->setHidden(!showTakeButton);
    contentView()->bringSubviewToFront(takeButton_);
  }
}

void QZImagePickerAssetCell::setAllowsMultipleSelection(bool allows) {
  allowsMultipleSelection_ = allows;
  // Turn this on before selecting: a tile keeps its mark hidden on setSelected(true) while its own
  // copy of the flag is false.
  for (auto& t : tiles_) t->allowsMultipleSelection = allows;
}

std::shared_ptr<QZImagePickerAssetView> QZImagePickerAssetCell::assetAtIndex(unsigned index) {
  return index < tiles_.size() ? tiles_[index] : nullptr;
}

void QZImagePickerAssetCell::selectAssetAtIndex(unsigned index) {
  if (auto t = assetAtIndex(index)) t->setSelected(true);
}

void QZImagePickerAssetCell::deselectAssetAtIndex(unsigned index) {
  if (auto t = assetAtIndex(index)) t->setSelected(false);
}

void QZImagePickerAssetCell::selectAllAssets() {
  // Hidden tiles are the places past the last asset and have nothing to mark.
  for (auto& t : tiles_)
    if (!t->isHidden()) t->setSelected(true);
}

void QZImagePickerAssetCell::deselectAllAssets() {
  for (auto& t : tiles_)
    if (!t->isHidden()) t->setSelected(false);
}

bool QZImagePickerAssetCell::assetViewCanBeSelected(QZImagePickerAssetView& view) {
  auto d = delegate.lock();
  // Without a delegate nothing can be selected. The index is the column, so with the camera shown
  // column 1 stands for assets()[0].
  return d && d->assetCellCanSelectAssetAtIndex(*this, static_cast<unsigned>(view.tag() - 1));
}

void QZImagePickerAssetCell::assetViewDidChangeSelectionState(QZImagePickerAssetView& view, bool selected) {
  if (auto d = delegate.lock())
    d->assetCellDidChangeAssetSelectionStateAtIndex(*this, selected, static_cast<unsigned>(view.tag() - 1));
}
