/*
 * Shows picture files as pages above a toolbar and lets the user delete the current one or leave.
 * currentIndex ties the parts together: settling on a page sets it, and deletePhoto() uses it and
 * keeps it in range. When the tile view asks for a cell, a picture not yet decoded is read on a
 * background queue and comes back to the main queue, where decoded_ keeps it. Leaving goes through
 * finish(), which hands the remaining lists to the delegate.
 */
#include "feed/screens/QZPostPhotoPreviewController.h"

#include "dazarur_common/Classes/Views/QZPhotoPreviewTileViewCell.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"

#include <cmath>
#include <set>

using namespace platform::ui;

namespace {
constexpr const char* kCellIdentifier = "Cell";
constexpr const char* kRemoveAnimationKey = "remove";
}  // namespace

std::shared_ptr<QZPostPhotoPreviewController> QZPostPhotoPreviewController::init() {
  return std::make_shared<QZPostPhotoPreviewController>();
}

std::shared_ptr<Image> QZPostPhotoPreviewController::imageAtIndex(unsigned index) const {
  if (index >= cachedImageURLs_.size()) return nullptr;
  if (auto it = decoded_.find(cachedImageURLs_[index]); it != decoded_.end()) return it->second;
  return Image::imageWithContentsOfFile(cachedImageURLs_[index]);
}

// currentIndex and the picture paths must be set before the view loads, since the tile view is
// scrolled to that page at the end. In a view of 320 by 480 the toolbar takes y 420 to 480 and the
// tile view the 420 above it.
void QZPostPhotoPreviewController::viewDidLoad() {
  auto root = view();
  root->setBackgroundColor(Color::blackColor());
  Rect b = root->bounds();
  auto self = std::static_pointer_cast<QZPostPhotoPreviewController>(sharedController());
  bottomView_ = Toolbar::initWithFrame({0, b.height() - kToolbarHeight, b.width(), kToolbarHeight});
  bottomView_->setBarStyle(BarStyle::BlackTranslucent);
  bottomView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
  auto cancel = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::Cancel);
  std::weak_ptr<QZPostPhotoPreviewController> weak = self;
  cancel->setAction([weak] {
    if (auto s = weak.lock()) s->finish(false);
  }, "finish:");
  auto trash = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::Trash);
  trash->setTargetAction(self, &QZPostPhotoPreviewController::deletePhoto, "deletePhoto:");
  auto done = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::Done);
  done->setTag(kDoneTag);
  done->setAction([weak] {
    if (auto s = weak.lock()) s->finish(true);
  }, "finish:");
  bottomView_->setItems({cancel, BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FlexibleSpace), trash,
                         BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FlexibleSpace), done});
  tileView_ = QZTileView::initWithFrameStyleCellWidthPaddingWidth({0, 0, b.width(), b.height() - kToolbarHeight},
                                                                  QZTileView::kStyleGridPage, b.width(), kPadding);
  tileView_->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(self));
  tileView_->setDataSource(std::static_pointer_cast<QZTileViewDataSource>(self));
  root->addSubview(tileView_);
  root->addSubview(bottomView_);
  tileView_->scrollToColumn(static_cast<int>(currentIndex));
}

std::shared_ptr<QZTileViewCell> QZPostPhotoPreviewController::tileViewCellForColumn(QZTileView& tileView, int column) {
  auto cell = std::dynamic_pointer_cast<QZPhotoPreviewTileViewCell>(tileView.dequeueReuseableCellWithIndentifier(kCellIdentifier));
  if (!cell) cell = QZPhotoPreviewTileViewCell::initWithIdentifier(kCellIdentifier);
  if (column >= 0 && static_cast<size_t>(column) < cachedImageURLs_.size()) {
    const std::string& path = cachedImageURLs_[column];
    // The ticket is a fresh object for this fill and is later compared by address, not by text. So
    // a cell reused for another page is told apart even when both pages have the same path.
    auto ticket = std::make_shared<std::string>(path);
    cell->setUserInfo(ticket);
    if (auto it = decoded_.find(path); it != decoded_.end()) {
      cell->displayImageImageType(it->second, QZPhotoTileViewCell::kImageTypeReal);
    } else {
      cell->displayImageImageType(nullptr, QZPhotoTileViewCell::kImageTypePlaceholder);
      decodeForCell(cell, ticket);
    }
  }
  return cell;
}

void QZPostPhotoPreviewController::decodeForCell(const std::shared_ptr<QZPhotoPreviewTileViewCell>& cell,
                                                 const std::shared_ptr<std::string>& ticket) {
  // A picture is decoded off the main thread: a page's JPEG would hold the
  // screen still for a turn each time a page comes into the kept range.
  std::weak_ptr<QZPostPhotoPreviewController> weak =
      std::static_pointer_cast<QZPostPhotoPreviewController>(sharedController());
  std::weak_ptr<QZPhotoPreviewTileViewCell> weakCell = cell;
  // The file is read on the global queue, while decoded_ and the cell are touched in the inner
  // block on the main queue. The weak pointers let the preview close while a read is under way.
  platform::dispatch::globalQueue().async([weak, weakCell, ticket] {
    auto image = Image::imageWithContentsOfFile(*ticket);
    platform::dispatch::mainQueue().async([weak, weakCell, ticket, image] {
      auto self = weak.lock();
      if (!self) return;
      // The picture is kept even when its cell has moved on, for the page may come back. A file
      // that could not be read is not stored, so the next fill of that page reads it again.
      if (image) self->keepDecoded(*ticket, image);
      auto cell = weakCell.lock();
      // A cell handed to another page since then shows that one.
      if (!cell || cell->userInfo() != ticket) return;
      cell->displayImageImageType(image, QZPhotoTileViewCell::kImageTypeReal);
    });
  });
}

void QZPostPhotoPreviewController::keepDecoded(const std::string& path, const std::shared_ptr<Image>& image) {
  // Only the pictures of the pages the tile view keeps stay decoded.
  std::set<std::string> kept{path};
  if (tileView_)
    for (int column : tileView_->visibleColumns())
      if (column >= 0 && static_cast<size_t>(column) < cachedImageURLs_.size()) kept.insert(cachedImageURLs_[column]);
  // With columns 1, 2 and 3 visible and the picture of column 4 just decoded, the paths of those
  // four stay and the rest are dropped. The new path stays even if its page has left the range.
  std::erase_if(decoded_, [&](const auto& entry) { return !kept.count(entry.first); });
  decoded_[path] = image;
}

void QZPostPhotoPreviewController::scrollViewDidEndDecelerating(ScrollView&) {
  auto cell = tileView_ ? tileView_->centerTileViewCell() : nullptr;
  if (!cell) return;
  for (unsigned i = 0; i < cachedImageURLs_.size(); ++i) {
    if (tileView_->cellForColumn(static_cast<int>(i)) == cell) {
      if (i != currentIndex) currentIndex = i;
      return;
    }
  }
}

void QZPostPhotoPreviewController::finish(bool done) {
  // The delegate may let go of the controller while dismissing it, so this reference keeps it
  // alive until the call returns. After a deletion Cancel passes the shortened lists too; done is
  // what tells the two apart.
  auto keep = sharedController();
  if (auto d = delegate.lock()) d->postPhotoPreviewDoneUserInfo(*this, done, userInfo());
}

void QZPostPhotoPreviewController::deletePhoto() {
  if (currentIndex < cachedImageURLs_.size()) {
    // The animation finds the picture and the cell by currentIndex, so it has to start before the
    // path is erased.
    removeCurrentViewAnimated();
    cachedImageURLs_.erase(cachedImageURLs_.begin() + currentIndex);
    if (currentIndex < cachedAssetURLs_.size()) cachedAssetURLs_.erase(cachedAssetURLs_.begin() + currentIndex);
  }
  if (cachedImageURLs_.empty()) {
    finish(true);
    return;
  }
  // The index stays put, so the next picture moves into its place. Of three pictures, deleting
  // index 0 leaves the index at 0, while deleting index 2 leaves two pictures and moves it back to
  // 1.
  if (currentIndex >= cachedImageURLs_.size()) currentIndex = static_cast<unsigned>(cachedImageURLs_.size() - 1);
  if (tileView_) {
    // The tile view counts its columns again only when its source is set
    // after the reload: the other way round it shows no page at all.
    tileView_->reloadData();
    tileView_->setDataSource(nullptr);
    tileView_->setDataSource(std::dynamic_pointer_cast<QZTileViewDataSource>(sharedController()));
    tileView_->scrollToColumn(static_cast<int>(currentIndex));
  }
}

// Flies a copy of the current picture to the bottom right corner on a layer above the tile view,
// which deletePhoto() reloads underneath.
void QZPostPhotoPreviewController::removeCurrentViewAnimated() {
  if (!tileView_ || !isViewLoaded()) return;
  // A page deleted while the last one still flies away: that one ends now.
  // Its animation holds this controller as its delegate, and the end of the
  // next one takes only the newest page away.
  if (auto previous = std::move(transitionLayer_)) {
    previous->removeAllAnimations();
    previous->removeFromSuperlayer();
  }
  auto image = imageAtIndex(currentIndex);
  Rect t = tileView_->frame();
  Rect frame{10, t.y(), t.width() - 20, t.height()};
  auto temporary = ImageView::initWithImage(image);
  temporary->setFrame(frame);
  temporary->setContentMode(ContentMode::ScaleAspectFit);
  if (auto cell = tileView_->cellForColumn(static_cast<int>(currentIndex))) {
    for (const auto& sub : cell->subviews())
      if (sub->tag() == kImageViewTag) sub->setFrame(frame);
  }
  transitionLayer_ = temporary->layer();
  view()->layer()->addSublayer(transitionLayer_);
  auto position = BasicAnimation::animationWithKeyPath("position");
  position->fromValue = transitionLayer_->position();
  position->toValue = Point{t.width(), t.height()};
  auto bounds = BasicAnimation::animationWithKeyPath("bounds");
  bounds->fromValue = transitionLayer_->bounds();
  bounds->toValue = Rect{};
  auto opacity = BasicAnimation::animationWithKeyPath("opacity");
  opacity->fromValue = 1.0;
  opacity->toValue = 0.5;
  auto rotation = BasicAnimation::animationWithKeyPath("transform.rotation.z");
  rotation->fromValue = 2 * M_PI;
  rotation->toValue = 0.0;
  auto group = AnimationGroup::animation();
  group->animations = {position, bounds, opacity, rotation};
  // The flight starts after 0.25 s and lasts 0.5 s. The layer's own values stay unchanged, so
  // without the forward fill and the kept animation it would jump back to full size at the end,
  // before animationDidStopFinished() removes it.
  group->beginTime = mediaTime() + 0.25;
  group->duration = 0.5;
  group->fillMode = FillMode::Forwards;
  group->removedOnCompletion = false;
  group->delegate = std::dynamic_pointer_cast<AnimationDelegate>(sharedController());
  transitionLayer_->addAnimationForKey(group, kRemoveAnimationKey);
}

void QZPostPhotoPreviewController::animationDidStopFinished(Animation&, bool) {
  // A stop with no layer in flight, or with one no longer in this view, is ignored. Moving the
  // pointer out below empties transitionLayer_, so a second stop does nothing.
  if (!transitionLayer_ || !isViewLoaded() || transitionLayer_->superlayer() != view()->layer()) return;
  auto layer = std::move(transitionLayer_);
  layer->removeAllAnimations();
  layer->removeFromSuperlayer();
}
