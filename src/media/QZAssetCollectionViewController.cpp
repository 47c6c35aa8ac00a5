/*
 * Shows one album as a grid of tiles, optionally led by a camera tile, with a strip of thumbnails
 * for the current picks. The grid reads assets_, refilled on every appearance, while
 * selectedAssets_ holds the picks in the order they were made, and the strip mirrors it. Grid
 * taps, strip taps and new photos all change that list. done commits it to oldSelectedAssets_ and
 * hands it to the delegate; cancel goes back to the last committed list. Views must exist before
 * the selection changes, because updateDoneButton uses them unchecked.
 */
#include "media/QZAssetCollectionViewController.h"

#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "foundation/UIDevice+Additions.h"
#include "media/QZImagePickerController.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes a grey level from 0 to 255 and scales it to the 0 to 1 range of the colour call, so 237
// becomes about 0.93.
platform::ui::Color assetGridGrey(int level) { return platform::ui::Color::colorWithWhiteAlpha(level / 255.0, 1); }

}  // namespace

std::shared_ptr<QZAssetCollectionViewController> QZAssetCollectionViewController::init() {
  auto c = std::make_shared<QZAssetCollectionViewController>();
  // The views are built at once, so the callers' setters find them.
  c->view();
  return c;
}

QZAssetCollectionViewController::QZAssetCollectionViewController() {
  showTakeButton = UIDevice_Additions::isAboveiOSVersion(6.0f);
}

void QZAssetCollectionViewController::loadView() {
  ViewController::loadView();
  setupView();
}

void QZAssetCollectionViewController::setupView() {
  using namespace platform::ui;
  auto self = std::static_pointer_cast<QZAssetCollectionViewController>(sharedController());
  const double H = Screen::mainScreen().bounds().height();
  const double S = Application::sharedApplication().statusBarFrame().height();
  const double W = view()->bounds().width();

  tableView_ = TableView::initWithFrameStyle(view()->bounds(), TableViewStyle::Plain);
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  tableView_->setBackgroundColor(assetGridGrey(237));
  // The bottom inset equals the strip plus the bar, both of which lie over the table, so the last
  // row can be scrolled clear of them. The scroll indicator gets the same inset to match.
  tableView_->setContentInset({0, 0, kStripHeight + kBarHeight, 0});
  tableView_->setScrollIndicatorInsets({0, 0, kStripHeight + kBarHeight, 0});
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self));
  view()->addSubview(tableView_);

  previewView_ = ScrollView::initWithFrame({0, H - kStripHeight - 44 - S, W, kStripHeight});
  previewView_->setBackgroundColor(assetGridGrey(237));
  previewView_->setContentSize(previewView_->frame().size);
  view()->addSubview(previewView_);

  // The bar's lower edge falls 17 points below the top of the strip, since its y is the strip's y
  // less kBarHeight plus 17. The two views therefore overlap, and the order of the
  // bringSubviewToFront calls below decides that the bar covers the strip.
  bottomBar_ = View::initWithFrame({0, H - kBarHeight - kStripHeight - 44 + 17 - S, W, kBarHeight});
  bottomBar_->setBackgroundColor(Color::whiteColor());
  bottomBar_->setTag(kBottomBarTag);
  auto line = View::initWithFrame({0, kBarHeight - 0.5, W, 0.5});
  line->setBackgroundColor(assetGridGrey(174));
  bottomBar_->addSubview(line);
  hintLabel_ = Label::initWithFrame({20, (kBarHeight - 32) / 2, 180, 32});
  hintLabel_->setFont(Font::boldSystemFontOfSize(18));
  hintLabel_->setTextAlignment(TextAlignment::Left);
  hintLabel_->setBackgroundColor(Color::clearColor());
  hintLabel_->setTextColor(assetGridGrey(62));
  // Shown only until the first updateDoneButton call, which rewrites the text from kCounterFormat.
  hintLabel_->setText("0/9");
  bottomBar_->addSubview(hintLabel_);
  doneButton_ = Button::buttonWithType(ButtonType::Custom);
  doneButton_->setFrame({W - 70 - 8, (kBarHeight - 30) / 2, 70, 30});
  // The caps are half the image's width and height, so only the middle is stretched and the
  // corners keep their shape. If the image can't be loaded, the button simply has no background.
  if (auto bg = Image::imageNamed(kDoneBackgroundName))
    doneButton_->setBackgroundImageForState(
        bg->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(bg->size().width / 2),
                                                         static_cast<int>(bg->size().height / 2)),
        kControlStateNormal);
  doneButton_->titleLabel()->setFont(Font::boldSystemFontOfSize(18));
  doneButton_->setTitleForState(std::string(kDoneTitle), kControlStateNormal);
  doneButton_->setEnabled(false);
  doneButton_->addTargetActionForControlEvents(self, &QZAssetCollectionViewController::done,
                                               kControlEventTouchUpInside, "done");
  bottomBar_->addSubview(doneButton_);
  view()->addSubview(bottomBar_);
  view()->bringSubviewToFront(previewView_);
  view()->bringSubviewToFront(bottomBar_);

  std::vector<std::shared_ptr<BarButtonItem>> left;
  auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  // A negative fixed space pulls the back button towards the screen edge, past the default margin
  // of the navigation bar.
  space->setWidth(UIDevice_Additions::isAboveiOSVersion(7.0f) ? -15 : -5);
  left.push_back(space);
  auto back = Button::buttonWithType(ButtonType::Custom);
  back->setImageForState(Image::imageNamed(kBackImageName), kControlStateNormal);
  back->setImageForState(Image::imageNamed(kBackHighlightedImageName), kControlStateHighlighted);
  back->sizeToFit();
  back->addTargetActionForControlEvents(self, &QZAssetCollectionViewController::goBack, kControlEventTouchUpInside,
                                        "goBack:");
  left.push_back(BarButtonItem::initWithCustomView(back));
  navigationItem()->setLeftBarButtonItems(left);
  updateRightBarButtonItem();
  // Run last because the setter needs bottomBar_ and previewView_ to exist. It applies the stored
  // mode to the new views, hiding both in single selection.
  setAllowsMultipleSelection(allowsMultipleSelection_);
}

void QZAssetCollectionViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // As in UIKit, 0 keeps the view from extending under the bars. The strip and bar positions in
  // setupView already subtract 44 and the status bar height, so they count on this.
  setEdgesForExtendedLayout(0);
}

void QZAssetCollectionViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  reloadData();
}

void QZAssetCollectionViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
}

void QZAssetCollectionViewController::setShowsCancelButton(bool shows) {
  showsCancelButton_ = shows;
  updateRightBarButtonItem();
}

void QZAssetCollectionViewController::updateRightBarButtonItem() {
  if (!showsCancelButton_) {
    navigationItem()->setRightBarButtonItems({});
    return;
  }
  // The button block holds the controller weakly, since the controller owns the navigation item
  // that shows the button and a strong capture could keep both alive for good.
  std::weak_ptr<QZAssetCollectionViewController> weak =
      std::static_pointer_cast<QZAssetCollectionViewController>(sharedController());
  navigationItem()->setRightBarButtonItems(QZImagePickerController::cancelBarButtonItems([weak] {
    if (auto self = weak.lock()) self->cancel();
  }));
}

// May be called before or after the views are built: the flag is stored either way, and setupView
// calls this again once the bar and strip exist.
void QZAssetCollectionViewController::setAllowsMultipleSelection(bool allows) {
  allowsMultipleSelection_ = allows;
  if (bottomBar_) bottomBar_->setHidden(!allows);
  if (previewView_) previewView_->setHidden(!allows);
  updateRightBarButtonItem();
}

// The urls are matched against assets_, so before the first load nothing is found yet. The raised
// flag makes the next reloadData try again, and as long as it stays up each reload rebuilds the
// picks from these urls.
void QZAssetCollectionViewController::setSelectedAssetUrls(std::vector<std::string> urls) {
  selectedAssetUrls_ = std::move(urls);
  shouldReloadSelected_ = true;
  reloadSelectedAsset();
}

// ------------------------------------------------------------------ geometry

double QZAssetCollectionViewController::gridWidth() const {
  // Asking for view() would load it, so the screen width stands in until that has happened. The
  // const_cast is there because view() is not const.
  if (!isViewLoaded()) return platform::ui::Screen::mainScreen().bounds().width();
  return const_cast<QZAssetCollectionViewController*>(this)->view()->bounds().width();
}

unsigned QZAssetCollectionViewController::numberOfColumns() const {
  double w = gridWidth();
  // The fraction is cut off, so a width of 320 with 75 point images gives 4 columns. The floor of
  // 1 matters because other methods divide by this number.
  return std::max(1u, static_cast<unsigned>(w / imageSize.width));
}

// Shares the leftover width among n + 1 gaps, one on each side of every column, and rounds to a
// whole point. With a width of 320 and 4 images of 75 points, that is 20 / 5 = 4.
double QZAssetCollectionViewController::margin() const {
  double w = gridWidth();
  unsigned n = numberOfColumns();
  return std::round((w - imageSize.width * n) / (n + 1));
}

// The camera tile takes the first grid position and pushes each asset along by one. With 4
// columns, asset 3 sits at position 4 and so in row 1; without the camera tile it stays in row 0.
platform::ui::IndexPath QZAssetCollectionViewController::indexPathOfAssetIndex(size_t k) const {
  size_t p = showTakeButton ? k + 1 : k;
  return platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(p / numberOfColumns()), 0);
}

// Compares urls rather than pointers, so separate Asset objects for the same photo match. A result
// equal to assets_.size() means not found, and callers must check for it before indexing.
size_t QZAssetCollectionViewController::indexOfAsset(const platform::media::Asset& asset) const {
  for (size_t k = 0; k < assets_.size(); ++k)
    if (assets_[k]->url() == asset.url()) return k;
  return assets_.size();
}

int QZAssetCollectionViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
  unsigned n = numberOfColumns();
  size_t count = assets_.size();
  // Both forms round up, the first also counting the camera tile. With 4 columns and the camera, 7
  // assets fill 8 positions and give 11 / 4 = 2 rows, while 8 assets give 3. An empty album still
  // has one row for the camera.
  return static_cast<int>(showTakeButton ? (count + n) / n : (count + n - 1) / n);
}

std::optional<double> QZAssetCollectionViewController::tableViewHeightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return imageSize.height + margin();
}

std::shared_ptr<platform::ui::TableViewCell> QZAssetCollectionViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
  unsigned n = numberOfColumns();
  auto cell = std::dynamic_pointer_cast<QZImagePickerAssetCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  // A recycled cell keeps the image size, column count, margin and selection mode it was created
  // with; only its tiles and their selected marks are refreshed below.
  if (!cell) {
    cell = QZImagePickerAssetCell::initWithStyleReuseIdentifierImageSizeNumberOfAssetsMargin(
        platform::ui::TableViewCellStyle::Default, kCellIdentifier, imageSize, n, margin());
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    cell->delegate = std::static_pointer_cast<QZImagePickerAssetCellDelegate>(
        std::static_pointer_cast<QZAssetCollectionViewController>(sharedController()));
    cell->setAllowsMultipleSelection(allowsMultipleSelection_);
  }
  const bool camera = showTakeButton && indexPath.row == 0;
  // s is the index in assets_ of the row's first asset. With 4 columns and the camera tile, row 0
  // starts at 0 and holds 3 assets, so row 1 starts at 4 - 1 = 3.
  long s = static_cast<long>(indexPath.row) * n;
  if (showTakeButton && indexPath.row > 0) s -= 1;
  long length = std::min<long>(n, static_cast<long>(assets_.size()) - s);
  // The camera tile uses one place, so a full first row gives up an asset. A shorter row already
  // has room and keeps its length: 3 assets in 4 columns all stay beside the camera.
  if (camera && length == static_cast<long>(n)) length = n - 1;
  std::vector<std::shared_ptr<platform::media::Asset>> rowAssets;
  for (long k = s; k < s + std::max(0L, length); ++k) rowAssets.push_back(assets_[static_cast<size_t>(k)]);
  cell->showTakeButton = camera;
  cell->setAssets(rowAssets);
  const unsigned first = camera ? 1 : 0;
  for (size_t i = 0; i < rowAssets.size(); ++i) {
    const auto& asset = rowAssets[i];
    // An asset's index can change when the album is reloaded, so a strip thumbnail gets its tag
    // (index + 1) and row renewed here. deselectTapped uses both to find the tile again.
    if (auto thumb = thumbnailForURL(asset->url())) {
      thumb->setTag(static_cast<int>(s + static_cast<long>(i)) + 1);
      thumb->cellIndexPath = indexPath;
    }
    // Set for selected and unselected assets alike, because a recycled cell may still carry the
    // marks of its previous row.
    if (auto tile = cell->assetAtIndex(first + static_cast<unsigned>(i))) tile->setSelected(isSelectedAsset(asset->url()));
  }
  return cell;
}

// ------------------------------------------------------------------ loading

void QZAssetCollectionViewController::reloadData() {
  assets_.clear();
  if (assetsGroup) {
    assetsGroup->enumerateAssets(false, [this](std::shared_ptr<platform::media::Asset> a, long, bool&) {
      // Null entries are dropped, so the rest of the class can dereference the members of assets_
      // without checking.
      if (a) assets_.push_back(std::move(a));
    });
  }
  // Turns the group's order around, so the asset enumerated last comes first in the grid.
  std::reverse(assets_.begin(), assets_.end());
  tableView_->reloadData();
  reloadSelectedAsset();
}

// Rebuilds picks and strip from selectedAssetUrls_, in the order of those urls and not of the
// grid. Urls that aren't in the album are skipped. With the flag down it returns at once and
// leaves the current picks alone.
void QZAssetCollectionViewController::reloadSelectedAsset() {
  if (!shouldReloadSelected_ || !previewView_) return;
  selectedAssets_.clear();
  for (auto& v : previewThumbnails()) v->removeFromSuperview();
  // Called before the early return, so the counter and button show an empty selection even when
  // there is nothing to restore.
  updateDoneButton();
  if (assets_.empty() || selectedAssetUrls_.empty()) return;
  previewView_->setContentSize(previewView_->frame().size);
  for (const auto& url : selectedAssetUrls_) {
    for (size_t k = 0; k < assets_.size(); ++k) {
      if (assets_[k]->url() != url) continue;
      // The push must come before the strip call, which derives the thumbnail's position from the
      // size of selectedAssets_.
      selectedAssets_.push_back(assets_[k]);
      addToPreviewViewAtIndexPathWithTag(assets_[k], indexPathOfAssetIndex(k), static_cast<int>(k) + 1);
      break;
    }
  }
  updateDoneButton();
}

// ------------------------------------------------------------------ selection

bool QZAssetCollectionViewController::isSelectedAsset(const std::string& url) const {
  return std::any_of(selectedAssets_.begin(), selectedAssets_.end(), [&](const auto& a) { return a->url() == url; });
}

bool QZAssetCollectionViewController::isInOldSelectedAssets(const std::string& url) const {
  return std::any_of(oldSelectedAssets_.begin(), oldSelectedAssets_.end(),
                     [&](const auto& a) { return a->url() == url; });
}

void QZAssetCollectionViewController::removeSelectedAssetWithURL(const std::string& url) {
  auto it = std::find_if(selectedAssets_.begin(), selectedAssets_.end(), [&](const auto& a) { return a->url() == url; });
  if (it != selectedAssets_.end()) selectedAssets_.erase(it);
}

bool QZAssetCollectionViewController::assetCellCanSelectAssetAtIndex(QZImagePickerAssetCell& cell, unsigned index) {
  if (!allowsMultipleSelection_ || !limitsMaximumNumberOfSelection) return true;
  // With a maximum of 9, the ninth pick passes because 8 < 9, and a tenth is refused with the
  // message.
  if (selectedAssets_.size() < maximumNumberOfSelection) return true;
  auto tile = cell.assetAtIndex(index);
  if (tile && tile->selected()) return false;
  QZErrorDisplayView::showErrorMessageInView(kLimitMessage, view());
  return false;
}

void QZAssetCollectionViewController::assetCellDidChangeAssetSelectionStateAtIndex(QZImagePickerAssetCell& cell,
                                                                                   bool selected, unsigned index) {
  auto path = tableView_->indexPathForCell(&cell);
  if (!path) return;
  // Turns row and column back into an index in assets_, the reverse of indexPathOfAssetIndex. With
  // 4 columns and the camera tile, row 1 column 0 gives 4 - 1 = 3. The camera tile itself gives -1
  // and is dropped by the range check.
  long k = static_cast<long>(path->row) * numberOfColumns() + index;
  if (showTakeButton) k -= 1;
  if (k < 0 || k >= static_cast<long>(assets_.size())) return;
  auto asset = assets_[static_cast<size_t>(k)];
  // In single selection a tap is the final answer: the asset goes straight to the delegate and
  // selectedAssets_ is not touched.
  if (!allowsMultipleSelection_) {
    if (auto d = delegate.lock()) d->assetCollectionViewControllerDidFinishPickingAsset(*this, asset);
    return;
  }
  if (selected) {
    if (!isSelectedAsset(asset->url())) {
      selectedAssets_.push_back(asset);
      addToPreviewViewAtIndexPathWithTag(asset, *path, static_cast<int>(k) + 1);
    }
  } else if (isSelectedAsset(asset->url())) {
    // The strip goes first, because removePreviewView works out the new content width from a list
    // that still contains this asset.
    removePreviewView(asset->url());
    removeSelectedAssetWithURL(asset->url());
  }
  updateDoneButton();
}

void QZAssetCollectionViewController::updateDoneButton() {
  const size_t count = selectedAssets_.size();
  // Without a minimum, at least one pick is needed. With one, the count is compared with it
  // directly, so a minimum of 0 enables the button for an empty selection.
  bool enabled = limitsMinimumNumberOfSelection ? count >= minimumNumberOfSelection : count >= 1;
  doneButton_->setEnabled(enabled);
  hintLabel_->setText(platform::format(kCounterFormat, {static_cast<int>(count)}));
  scrollViewToLast();
}

// ------------------------------------------------------------------ the strip

std::vector<std::shared_ptr<QZAssetImageView>> QZAssetCollectionViewController::previewThumbnails() const {
  std::vector<std::shared_ptr<QZAssetImageView>> out;
  if (!previewView_) return out;
  for (auto& v : previewView_->subviews())
    if (auto t = std::dynamic_pointer_cast<QZAssetImageView>(v)) out.push_back(t);
  // Sorted by x, so the result follows what is seen in the strip and not the order in which the
  // views were added, which resetPreview can change.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
  return out;
}

std::shared_ptr<QZAssetImageView> QZAssetCollectionViewController::thumbnailForURL(const std::string& url) const {
  for (auto& t : previewThumbnails())
    if (t->assetURL == url) return t;
  return nullptr;
}

void QZAssetCollectionViewController::addToPreviewViewAtIndexPathWithTag(
    const std::shared_ptr<platform::media::Asset>& asset, const platform::ui::IndexPath& indexPath, int tag) {
  // The asset is already in selectedAssets_, so c is its position counted from 1. The first
  // thumbnail lands at x = 5 and the second at 10 + kThumbSize.
  const double c = static_cast<double>(selectedAssets_.size());
  auto thumb = QZAssetImageView::initWithFrame(
      {5 * c + kThumbSize * (c - 1), (kStripHeight - kThumbSize) / 2 + 8, kThumbSize, kThumbSize});
  thumb->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  thumb->setClipsToBounds(true);
  thumb->assetURL = asset->url();
  thumb->cellIndexPath = indexPath;
  thumb->setTag(tag);
  if (auto cached = asset->cachedThumbnail()) {
    thumb->setImage(cached);
  } else {
    // The thumbnail is loaded off the main thread, and the image is set back on it, as views
    // require. The weak reference lets a view that was removed in the meantime go, and its image
    // is then dropped.
    std::weak_ptr<QZAssetImageView> weakThumb = thumb;
    platform::dispatch::globalQueue(platform::dispatch::Priority::High).async([weakThumb, asset] {
      auto image = asset->thumbnail();
      platform::dispatch::mainQueue().async([weakThumb, image] {
        if (auto t = weakThumb.lock()) t->setImage(image);
      });
    });
  }
  thumb->setUserInteractionEnabled(true);
  auto tap = platform::ui::TapGestureRecognizer::init();
  std::weak_ptr<QZAssetCollectionViewController> weak =
      std::static_pointer_cast<QZAssetCollectionViewController>(sharedController());
  std::weak_ptr<QZAssetImageView> weakThumb = thumb;
  tap->addAction(
      nullptr,
      [weak, weakThumb](platform::ui::GestureRecognizer&) {
        auto self = weak.lock();
        auto t = weakThumb.lock();
        if (self && t) self->deselectTapped(*t);
      },
      "deselectTapped:");
  thumb->addGestureRecognizer(tap);
  previewView_->addSubview(thumb);
  previewView_->setContentSize({kThumbPitch * c, 60});
  // Remembers thumbnails that are not part of the committed selection, so resetPreview can take
  // them out again.
  if (!isInOldSelectedAssets(asset->url())) addedPreviews_.push_back(thumb);
}

void QZAssetCollectionViewController::removePreviewView(const std::string& url) {
  auto thumb = thumbnailForURL(url);
  if (!thumb) return;
  const double x = thumb->frame().x();
  // Closes the gap by moving everything to the right of the removed thumbnail one pitch to the
  // left.
  for (auto& t : previewThumbnails()) {
    if (t->frame().x() <= x) continue;
    auto f = t->frame();
    f.origin.x -= kThumbPitch;
    t->setFrame(f);
  }
  // A committed thumbnail is kept aside when it leaves the strip, so a cancel can put the same
  // view back. The search prevents a second entry for it.
  if (isInOldSelectedAssets(url) &&
      std::find(removedPreviews_.begin(), removedPreviews_.end(), thumb) == removedPreviews_.end())
    removedPreviews_.push_back(thumb);
  thumb->removeFromSuperview();
  // One less than the list, as the asset is still in it: removing one of 3 picks leaves a width of
  // 2 pitches.
  double count = selectedAssets_.empty() ? 0 : static_cast<double>(selectedAssets_.size() - 1);
  previewView_->setContentSize({kThumbPitch * count, 60});
}

void QZAssetCollectionViewController::deselectTapped(QZAssetImageView& thumbnail) {
  // The view is retained and its url copied before the strip lets go of it, since both are needed
  // until the end.
  auto keep = std::static_pointer_cast<QZAssetImageView>(thumbnail.sharedView());
  const std::string url = thumbnail.assetURL;
  // The tile is unmarked only if its row has a cell at the moment. A row that is off screen gets
  // the right mark when tableViewCellForRowAtIndexPath builds it.
  if (auto cell = std::dynamic_pointer_cast<QZImagePickerAssetCell>(tableView_->cellForRowAtIndexPath(thumbnail.cellIndexPath))) {
    unsigned n = numberOfColumns();
    // The tag is the asset index + 1, which equals the grid position when the camera tile is
    // shown. With 4 columns, asset 3 has tag 4 and column 0. Without the camera tile the 1 is
    // taken off first, giving column 3.
    unsigned column = showTakeButton ? static_cast<unsigned>(thumbnail.tag()) % n
                                     : static_cast<unsigned>(thumbnail.tag() - 1) % n;
    cell->deselectAssetAtIndex(column);
  }
  removePreviewView(url);
  removeSelectedAssetWithURL(url);
  updateDoneButton();
}

// Undoes the strip changes made since the last commit. Thumbnails set aside must be back in the
// strip before the layout loop, because thumbnailForURL searches only the strip.
void QZAssetCollectionViewController::resetPreview() {
  for (auto& t : addedPreviews_) t->removeFromSuperview();
  for (auto& t : removedPreviews_)
    if (!t->superview()) previewView_->addSubview(t);
  // Laid out again in the committed order, so nothing overlaps.
  double x = 0;
  for (const auto& asset : oldSelectedAssets_) {
    if (auto t = thumbnailForURL(asset->url())) {
      x += 5;
      auto f = t->frame();
      f.origin.x = x;
      t->setFrame(f);
      x += kThumbSize;
    }
  }
  previewView_->setContentSize({kThumbPitch * static_cast<double>(oldSelectedAssets_.size()), 60});
}

void QZAssetCollectionViewController::scrollViewToLast() {
  auto size = previewView_->contentSize();
  // Brings the last 60 points of the content into view, so the newest thumbnail shows: a content
  // width of 200 scrolls to the stretch from 140 to 200.
  previewView_->scrollRectToVisibleAnimated({size.width - 60, 0, 60, size.height}, true);
}

// ------------------------------------------------------------------ ends

void QZAssetCollectionViewController::done() {
  platform::ui::ProgressHud::showHudAddedToAnimated(view(), true);
  // The lists are copied and emptied here on main; only the copy travels to
  // the queue where the album list builds the records.
  oldSelectedAssets_ = selectedAssets_;
  auto picked = selectedAssets_;
  addedPreviews_.clear();
  removedPreviews_.clear();
  auto self = std::static_pointer_cast<QZAssetCollectionViewController>(sharedController());
  // The strong capture keeps the controller alive until the work ends. The delegate is called on a
  // background queue, so its implementation must move to the main queue for anything that touches
  // views.
  platform::dispatch::globalQueue().async([self, picked = std::move(picked)]() mutable {
    if (auto d = self->delegate.lock()) d->assetCollectionViewControllerDidFinishPickingAssets(*self, std::move(picked));
    platform::dispatch::mainQueue().async([self] {
      // An empty table has no row 0 to scroll to.
      if (self->tableView_->numberOfRowsInSection(0) > 0)
        self->tableView_->scrollToRowAtIndexPathAtScrollPositionAnimated(
            platform::ui::IndexPath::indexPathForRowInSection(0, 0), platform::ui::TableViewScrollPosition::Top, true);
      // After a photo is taken, two huds can be up, one from
      // imagePickerControllerDidFinishPickingImage and one from here, hence the call that hides
      // all of them.
      platform::ui::ProgressHud::hideAllHudsForViewAnimated(self->view(), false);
    });
  });
}

void QZAssetCollectionViewController::cancel() {
  // Must run before selectedAssets_ is replaced, as it walks the current picks to find the
  // thumbnails that were never committed.
  for (const auto& asset : selectedAssets_)
    if (!isInOldSelectedAssets(asset->url()))
      if (auto t = thumbnailForURL(asset->url())) t->removeFromSuperview();
  selectedAssets_ = oldSelectedAssets_;
  resetPreview();
  if (auto d = delegate.lock()) d->assetCollectionViewControllerDidCancel(*this);
  addedPreviews_.clear();
  removedPreviews_.clear();
}

void QZAssetCollectionViewController::goBack() {
  // Leaves the picks neither committed nor reverted. With the flag down, a later appearance
  // reloads the grid but keeps them instead of rebuilding from the urls.
  shouldReloadSelected_ = false;
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QZAssetCollectionViewController::takePhotoBtnClicked() {
  if (selectedAssets_.size() >= maximumNumberOfSelection) return;
  // viewWillAppear reloads the grid when the camera closes, and the lowered flag keeps that reload
  // from replacing the current picks.
  shouldReloadSelected_ = false;
  QZImagePickerController::presentCamera(std::static_pointer_cast<QZAssetCollectionViewController>(sharedController()));
}

void QZAssetCollectionViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    platform::media::ImagePickerController& camera, const platform::media::PickerInfo& info) {
  camera.dismissViewControllerAnimatedCompletion(true, nullptr);
  imagePickerControllerDidFinishPickingImage(info.imageForKey(platform::media::kPickerOriginalImage));
}

void QZAssetCollectionViewController::imagePickerControllerDidFinishPickingImage(
    std::shared_ptr<platform::ui::Image> image) {
  platform::ui::ProgressHud::showHudAddedToAnimated(view(), true);
  auto library = assetsLibrary ? assetsLibrary : platform::media::PhotoLibrary::shared();
  std::weak_ptr<QZAssetCollectionViewController> weak =
      std::static_pointer_cast<QZAssetCollectionViewController>(sharedController());
  // Saving and looking up the asset are two asynchronous steps. The block holds the library so
  // that it lasts until the second one, but holds the controller weakly, so nothing more happens
  // if that is gone. Each failure hides the hud, which would otherwise keep covering the view.
  library->writeImageToSavedPhotosAlbum(
      std::move(image), [weak, library](std::optional<std::string> url, std::optional<platform::Error>) {
        auto self = weak.lock();
        if (!self) return;
        if (!url) {
          platform::ui::ProgressHud::hideHudForViewAnimated(self->view(), true);
          return;
        }
        library->assetForURLResultBlockFailureBlock(
            *url,
            [weak](std::shared_ptr<platform::media::Asset> asset) {
              if (auto self = weak.lock()) self->finishWithTakenAsset(std::move(asset));
            },
            [weak](const platform::Error&) {
              if (auto self = weak.lock()) platform::ui::ProgressHud::hideHudForViewAnimated(self->view(), true);
            });
      });
}

void QZAssetCollectionViewController::finishWithTakenAsset(std::shared_ptr<platform::media::Asset> asset) {
  if (!asset) {
    platform::ui::ProgressHud::hideHudForViewAnimated(view(), true);
    return;
  }
  // The new asset joins the group before the picks are passed on, so the album already contains it
  // when the delegate is told.
  if (assetsGroup) assetsGroup->addAsset(*asset);
  selectedAssets_.push_back(asset);
  if (allowsMultipleSelection_) {
    // Taking a photo in multiple selection also finishes the picking: the earlier picks are
    // committed and sent together with the new one, which comes last.
    done();
  } else if (auto d = delegate.lock()) {
    d->assetCollectionViewControllerDidFinishPickingAsset(*this, asset);
  }
  platform::ui::ProgressHud::hideHudForViewAnimated(view(), true);
}
