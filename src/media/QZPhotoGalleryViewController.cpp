/*
 * Shows a set of pictures full screen, one per page, with a title, a save button and a zoom
 * button. A page first shows the best copy the cache holds; loadImageSourcesIfNeed then asks the
 * shared adapter for previews, and the did-finish methods match each result to a visible page by
 * cache key. While a page moves or refreshTimer_ is pending, still pictures stay blurred; the
 * timer or a late download then sharpens the centre one. currentIndex_ trails the tile view until
 * pageCheck runs, and the loading step relies on that lag.
 */
#include "media/QZPhotoGalleryViewController.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"
#include "dazarur_common/Classes/Model/V2/QZImageDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZImageLoaderAdapter.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "dazarur_common/Classes/Views/QZPhotoPreviewTileViewCell.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "media/QZPhotoOriginView.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

using namespace platform::ui;

namespace {
// The name has no extension because pathForResource takes "png" separately and the imageNamed
// calls append ".png" themselves.
constexpr const char* kPlaceholderName = "default_image_plachloder";
constexpr const char* kButtonBackgroundName = "segment_black_button_bg.png";
constexpr const char* kButtonHighlightedBackgroundName = "segment_black_button_highlighted_bg.png";
constexpr const char* kSaveIconName = "gallery_save_icon.png";
constexpr const char* kSaveIconHighlightedName = "gallery_save_icon_highlighted.png";
constexpr const char* kSaveIconDisabledName = "gallery_save_icon_disable.png";
constexpr const char* kZoomInIconName = "preview_zoomin_icon.png";
constexpr const char* kZoomOutIconName = "preview_zoomout_icon.png";
// Scheduling and cancelling the delayed button check must use this same key, or an old check would
// survive the cancel in pageCheck.
constexpr const char* kButtonCheckKey = "delaysChangeActionButtonState";
// The thumbnail's middle part stands in for the picture while it loads.
const Rect kThumbnailCrop{15, 15, 70, 70};
constexpr double kHeaderFadeSeconds = 0.25;

// Callers test the result for null before using it, so a missing adapter means no loading, saving
// or cancelling, while the pages still draw from the cache.
std::shared_ptr<QZImageLoaderAdapter> galleryAdapter() {
  return QZDudizServicesContext::defaultContext()->getImageLoaderAdapter();
}
}  // namespace

// ---- making and opening ----

std::shared_ptr<QZPhotoGalleryViewController> QZPhotoGalleryViewController::initWithNibNameBundle() {
  auto g = std::make_shared<QZPhotoGalleryViewController>();
  g->modalTransitionStyle_ = kCrossDissolveTransition;
  return g;
}

// Returns nullptr without presenting when the presenter, the image set or its big addresses are
// missing. The index is clamped to the last address: index 7 with 3 addresses opens page 2.
// Source, index and addresses are all set before presenting, because viewDidLoad sizes and
// positions the pages from them.
std::shared_ptr<QZPhotoGalleryViewController> QZPhotoGalleryViewController::presentFrom(
    const std::shared_ptr<ViewController>& presenter, const std::shared_ptr<QZImageDataSource>& imageSet,
    unsigned index) {
  if (!presenter || !imageSet) return nullptr;
  std::vector<std::string> urls = imageSet->bigImageURLs().value_or(std::vector<std::string>{});
  if (urls.empty()) return nullptr;
  auto g = initWithNibNameBundle();
  g->setImageDataSource(imageSet);
  g->setCurrentIndex(std::min<unsigned>(index, static_cast<unsigned>(urls.size() - 1)));
  g->setPhotoSourceURLs(std::move(urls));
  presenter->presentViewControllerAnimatedCompletion(g, true, nullptr);
  return g;
}

// The timer and the delayed button check are both tied to this object, so both are called off
// here. Their closures hold weak pointers as well, so one that still runs finds no gallery and
// does nothing.
QZPhotoGalleryViewController::~QZPhotoGalleryViewController() {
  if (refreshTimer_) refreshTimer_->invalidate();
  platform::cancelPreviousPerformRequests(this);
  dataSource_.reset();
}

// The static cast does no checking; it holds because the shared controller behind this object is
// the gallery itself.
std::shared_ptr<QZPhotoGalleryViewController> QZPhotoGalleryViewController::self() {
  return std::static_pointer_cast<QZPhotoGalleryViewController>(sharedController());
}

// The label is found by tag instead of being kept in a field, so this gives nullptr until
// buildHeaderBar has run, and callers must check.
std::shared_ptr<Label> QZPhotoGalleryViewController::titleLabel() const {
  return headerBar_ ? std::dynamic_pointer_cast<Label>(headerBar_->viewWithTag(kTitleLabelTag)) : nullptr;
}

std::shared_ptr<Button> QZPhotoGalleryViewController::saveButton() const {
  return headerBar_ ? std::dynamic_pointer_cast<Button>(headerBar_->viewWithTag(kSaveButtonTag)) : nullptr;
}

// ---- the screen ----

void QZPhotoGalleryViewController::loadView() {
  // The screen bounds are taken as portrait, so landscape swaps the sides: 320 by 480 becomes 480
  // by 320. The pages take their width from this view in viewDidLoad.
  Rect screen = Screen::mainScreen().bounds();
  const auto o = interfaceOrientation();
  if (o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight)
    screen.size = {screen.size.height, screen.size.width};
  auto v = View::initWithFrame(screen);
  v->setBackgroundColor(Color::blackColor());
  v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  setView(v);
}

void QZPhotoGalleryViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // When a data source is set, its answer replaces whatever image source was given before
  // presenting, even if that answer is null.
  if (auto d = dataSource()) imageDataSource_ = d->imageSourceForPhotoGalleryViewController(*this);
  const Rect b = view()->bounds();
  const unsigned pages = static_cast<unsigned>(photoSourceURLs_.size());
  // An index past the last page is read as the last page.
  if (pages > 0 && currentIndex_ >= pages) currentIndex_ = pages - 1;
  tileView_ = QZTileView::initWithFrameStyleCellWidthPaddingWidth(b, QZTileView::kStyleFullPage, b.width(),
                                                                  kPaddingWidth);
  tileView_->setBackgroundColor(Color::clearColor());
  tileView_->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(self()));
  tileView_->setDataSource(std::static_pointer_cast<QZTileViewDataSource>(self()));
  // Each page takes up its own width plus padding on both sides. With a 320 wide view and padding
  // p, page 2 starts at 2 * (320 + 2p), that is 640 + 4p. Leaving out the padding would put later
  // pages further and further off.
  if (currentIndex_ != 0 && pages != 1)
    tileView_->setContentOffset({(b.width() + 2 * kPaddingWidth) * currentIndex_, 0});
  // With no page or a single one the index goes back to 0, which also covers the empty list that
  // the clamp above skips.
  if (pages < 2) currentIndex_ = 0;
  view()->addSubview(tileView_);
  buildHeaderBar();
}

// Builds the controls once, from viewDidLoad, after the tile view has been added, so they lie over
// the pages. The title and the save button go into the bar and are found again by tag; the zoom
// button and the origin view are kept in fields.
void QZPhotoGalleryViewController::buildHeaderBar() {
  const double w = view()->bounds().width();
  headerBar_ = View::initWithFrame({0, 0, w, kHeaderBarHeight});
  headerBar_->setBackgroundColor(Color::clearColor());
  headerBar_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleBottomMargin);
  // The 240 wide title is centred by hand: in a 320 wide view it starts at (320 - 240) / 2 = 40.
  auto title = Label::initWithFrame({(w - 240) / 2, 0, 240, kHeaderBarHeight});
  auto backing = View::initWithFrame({0, 5, 50, 20});
  backing->setBackgroundColor(Color::blackColor());
  backing->setAlpha(0.6);
  backing->layer()->setCornerRadius(1);
  // The backing takes the title's centre and is added before it, so the half-transparent box lies
  // behind the text.
  backing->setCenter(title->center());
  headerBar_->addSubview(backing);
  title->setBackgroundColor(Color::clearColor());
  title->setTextAlignment(TextAlignment::Center);
  title->setTextColor(Color::whiteColor());
  title->setFont(Font::boldSystemFontOfSize(16));
  title->setTag(kTitleLabelTag);
  headerBar_->addSubview(title);

  auto me = self();
  auto save = Button::buttonWithType(ButtonType::Custom);
  // Starts disabled, like the zoom button, until delaysChangeActionButtonState or a cell's display
  // hook finds a real picture on the centre page.
  save->setEnabled(false);
  save->setTag(kSaveButtonTag);
  save->setFrame({w - 40, 5, 30, 30});
  save->setBackgroundImageForState(Image::imageNamed(kButtonBackgroundName), kControlStateNormal);
  save->setImageForState(Image::imageNamed(kSaveIconName), kControlStateNormal);
  save->setImageForState(Image::imageNamed(kSaveIconHighlightedName), kControlStateHighlighted);
  save->setImageForState(Image::imageNamed(kSaveIconDisabledName), kControlStateDisabled);
  save->addTargetActionForControlEvents(me, &QZPhotoGalleryViewController::savePhoto, kControlEventTouchUpInside,
                                        "savePhoto");
  headerBar_->addSubview(save);
  view()->addSubview(headerBar_);

  zoomButton_ = Button::buttonWithType(ButtonType::Custom);
  zoomButton_->setEnabled(false);
  zoomButton_->setTag(kZoomButtonTag);
  zoomButton_->setFrame({w - 80, 5, 30, 30});
  zoomButton_->setBackgroundImageForState(Image::imageNamed(kButtonBackgroundName), kControlStateNormal);
  zoomButton_->setBackgroundImageForState(Image::imageNamed(kButtonHighlightedBackgroundName),
                                          kControlStateHighlighted);
  zoomButton_->setImageForState(Image::imageNamed(kZoomInIconName), kControlStateNormal);
  // The gallery owns the button and the button owns this closure, so a strong pointer here would
  // form a cycle and keep the gallery alive.
  std::weak_ptr<QZPhotoGalleryViewController> weak = me;
  zoomButton_->addActionForControlEvents(
      me,
      [weak](Control&) {
        if (auto gallery = weak.lock()) gallery->showOrDismissOriginalView(gallery->zoomButton_);
      },
      kControlEventTouchUpInside, "showOrDismissOriginalView:");
  // The zoom button goes straight into the view, after the bar. showOrDismissOriginalView slides
  // the origin view in just below it, which covers the bar but leaves this button within reach for
  // closing.
  view()->addSubview(zoomButton_);

  // The origin view is made here but not yet added; having a superview is what later marks it as
  // open.
  originView_ = QZPhotoOriginView::initWithFrame(view()->bounds());
  originView_->setDelegate(std::static_pointer_cast<QZPhotoOriginViewDelegate>(me));
  updateTitle();
}

// Pages count from 0 inside and from 1 on screen: currentIndex_ 0 of 9 addresses reads "1/9".
void QZPhotoGalleryViewController::updateTitle() {
  if (auto t = titleLabel())
    t->setText(platform::format("%d/%d", {static_cast<int>(currentIndex_) + 1, static_cast<int>(photoSourceURLs_.size())}));
}

unsigned QZPhotoGalleryViewController::supportedInterfaceOrientations() const {
  // The result is a mask with one bit per allowed orientation, the bit's position being the enum
  // value.
  return (1u << static_cast<unsigned>(InterfaceOrientation::Portrait)) |
         (1u << static_cast<unsigned>(InterfaceOrientation::LandscapeLeft)) |
         (1u << static_cast<unsigned>(InterfaceOrientation::LandscapeRight));
}

void QZPhotoGalleryViewController::willRotateToInterfaceOrientation(int orientation) {
  if (tileView_) tileView_->shouldChangeToInterfaceOrientation(orientation);
}

void QZPhotoGalleryViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Needs the tile view from viewDidLoad. It brings the tile view to currentIndex_ before the
  // title is written, so both name the same page.
  tileView_->scrollToColumn(static_cast<int>(currentIndex_));
  updateTitle();
  auto& app = Application::sharedApplication();
  // The bar's state must be read before the two calls below change it. Despite its name,
  // statusBarVisible_ holds the hidden flag: true means the bar was hidden, and viewWillDisappear
  // passes it back unchanged.
  statusBarVisible_ = app.isStatusBarHidden();
  normalBarStyle_ = static_cast<int>(app.statusBarStyle());
  app.setStatusBarStyleAnimated(StatusBarStyle::LightContent, false);
  app.setStatusBarHiddenAnimated(true, false);
  platform::NotificationCenter::defaultCenter().postNotification(kModalViewShowNotification);
}

void QZPhotoGalleryViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // The load is forced because the centre page already equals currentIndex_ at opening, and an
  // unforced call would take that as nothing to do. The timer gives a cached preview its delayed
  // sharpening, just as after a swipe.
  delaysChangeActionButtonState();
  restartRefreshTimer();
  loadImageSourcesIfNeed(true);
}

void QZPhotoGalleryViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Stopped first so that no sharpening starts on a screen that is leaving; viewDidAppear starts a
  // new timer if the gallery shows again.
  cancelRefreshTimer();
  auto& app = Application::sharedApplication();
  app.setStatusBarHiddenAnimated(statusBarVisible_, false);
  app.setStatusBarStyleAnimated(static_cast<StatusBarStyle>(normalBarStyle_), false);
  platform::NotificationCenter::defaultCenter().postNotification(kModalViewHideNotification);
}

// ---- addresses and the cache ----

std::optional<std::string> QZPhotoGalleryViewController::urlAt(const std::optional<std::vector<std::string>>& list,
                                                               int index) {
  // Out-of-range pages give nullopt, including the -1 that pageIndexOf and columnOfCell return for
  // an unknown cell. The index is tested for below zero before the cast, since -1 as size_t would
  // be a huge number.
  if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return std::nullopt;
  return (*list)[static_cast<size_t>(index)];
}

std::optional<std::string> QZPhotoGalleryViewController::photoURLAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= photoSourceURLs_.size()) return std::nullopt;
  return photoSourceURLs_[static_cast<size_t>(index)];
}
std::optional<std::string> QZPhotoGalleryViewController::thumbnailURLAt(int index) const {
  return imageDataSource_ ? urlAt(imageDataSource_->thumbnailImageURLs(), index) : std::nullopt;
}
std::optional<std::string> QZPhotoGalleryViewController::middleURLAt(int index) const {
  return imageDataSource_ ? urlAt(imageDataSource_->middleImageURLs(), index) : std::nullopt;
}
std::optional<std::string> QZPhotoGalleryViewController::bigURLAt(int index) const {
  return imageDataSource_ ? urlAt(imageDataSource_->bigImageURLs(), index) : std::nullopt;
}

// The image source, when there is one, decides the key; otherwise QZCache derives it. Lookups and
// the did-finish methods both go through here, so a download finds its page only while both sides
// build keys the same way. A missing address gives nullopt, which equals no key.
std::optional<std::string> QZPhotoGalleryViewController::cacheKeyForURL(const std::optional<std::string>& url) const {
  if (!url || url->empty()) return std::nullopt;
  if (imageDataSource_) return imageDataSource_->cacheKeyForImageSourceURL(url);
  std::string key = QZCache::cacheKeyForURL(*url);
  return key.empty() ? std::nullopt : std::optional<std::string>(key);
}

std::shared_ptr<Image> QZPhotoGalleryViewController::imageForURLCacheType(const std::optional<std::string>& url,
                                                                           unsigned type) const {
  auto key = cacheKeyForURL(url);
  return key ? QZCache::sharedCache()->imageForCacheKeyImageType(*key, type) : nullptr;
}

std::optional<platform::Data> QZPhotoGalleryViewController::imageDataForURLCacheType(
    const std::optional<std::string>& url, unsigned type) const {
  auto key = cacheKeyForURL(url);
  return key ? QZCache::sharedCache()->imageDataForCacheKeyImageType(*key, type) : std::nullopt;
}

// Prefers the blurred copy and falls back to the clear one. isRawImage is set to true for the
// clear copy but is not reset otherwise, so the caller must pass it in as false.
std::shared_ptr<Image> QZPhotoGalleryViewController::blurPreviewImageForURL(const std::optional<std::string>& url,
                                                                            bool& isRawImage) const {
  if (auto blur = imageForURLCacheType(url, QZCacheImageTypeBlurredPreview)) return blur;
  auto clear = imageForURLCacheType(url, QZCacheImageTypePreview);
  if (clear) isRawImage = true;
  return clear;
}

// Animated pages need bytes rather than an image. The bundle's png files are tried first, then the
// named image is encoded again as PNG; if all of that fails the result is empty data, so callers
// always get a value.
platform::Data QZPhotoGalleryViewController::defaultPlaceholderImageData() {
  auto bundle = platform::Bundle::mainBundle();
  for (const char* name : {kPlaceholderName, "default_image_plachloder@2x"})
    if (auto path = bundle->pathForResource(name, "png"))
      if (auto data = platform::Data::dataWithContentsOfFile(*path)) return *data;
  if (auto image = Image::imageNamed(std::string(kPlaceholderName) + ".png"))
    if (auto data = PNGRepresentation(image)) return *data;
  return {};
}

std::shared_ptr<Image> QZPhotoGalleryViewController::defaultPlaceholderImage() {
  return Image::imageNamed(std::string(kPlaceholderName) + ".png");
}

std::shared_ptr<QZImageSize> QZPhotoGalleryViewController::optimalImageSize() {
  return QZImageSize::defaultPreviewImageSize();
}

// ---- pages ----

int QZPhotoGalleryViewController::pageIndexOf(const QZTileViewCell& cell) {
  // The cast is unchecked: userInfo must hold the int that tileViewCellForColumn puts there. A
  // cell without one gives -1, which matches no page.
  auto info = std::static_pointer_cast<int>(cell.userInfo());
  return info ? *info : -1;
}

unsigned QZPhotoGalleryViewController::numberOfColumnsAtTileView(QZTileView&) {
  return static_cast<unsigned>(photoSourceURLs_.size());
}

// Picks a cell by kind, then fills it from the cache alone; no download starts here. The two kinds
// use separate identifiers, and the delegate is set once, when a cell is created, while the page
// number is written on every use because a reused cell still carries its old one.
std::shared_ptr<QZTileViewCell> QZPhotoGalleryViewController::tileViewCellForColumn(QZTileView& tile, int column) {
  auto source = imageDataSource_ ? imageDataSource_->getTimeLineImageSourceAtIndex(column) : nullptr;
  auto me = self();
  if (source && source->isGifImage()) {
    auto cell = std::dynamic_pointer_cast<QZGifTileViewCell>(tile.dequeueReuseableCellWithIndentifier(kGifCellIdentifier));
    if (!cell) {
      cell = QZGifTileViewCell::initWithIdentifier(kGifCellIdentifier);
      cell->setDelegate(std::static_pointer_cast<QZGifTileViewCellDelegate>(me));
      cell->setShowProgress(true);
    }
    cell->setUserInfo(std::make_shared<int>(column));
    // Until the animation itself is there, the page shows a still: the big address's middle copy,
    // else the thumbnail. The loading type tells loadImageSourcesIfNeed that the animation is
    // still wanted.
    auto data = imageDataForURLCacheType(bigURLAt(column), QZCacheImageTypeMiddle);
    if (!data) data = imageDataForURLCacheType(thumbnailURLAt(column), QZCacheImageTypeThumbnail);
    if (data) cell->loadImageDataImageType(*data, QZGifTileViewCell::kImageTypeLoading);
    return cell;
  }
  auto cell =
      std::dynamic_pointer_cast<QZPhotoPreviewTileViewCell>(tile.dequeueReuseableCellWithIndentifier(kPhotoCellIdentifier));
  if (!cell) {
    cell = QZPhotoPreviewTileViewCell::initWithIdentifier(kPhotoCellIdentifier);
    cell->setDelegate(std::static_pointer_cast<QZPhotoTileViewCellDelegate>(me));
    cell->setShowProgress(true);
  }
  cell->setTag(column);
  cell->setUserInfo(std::make_shared<int>(column));
  bool raw = false;
  int type = QZPhotoTileViewCell::kImageTypePlaceholder;
  // Goes from best to worst: preview, middle copy, cropped thumbnail, bundled placeholder. The
  // type set with each matters later: a preview waits for refreshTimerFired to sharpen it, a real
  // one is finished, and intermediate or placeholder makes loadImageSourcesIfNeed fetch the
  // picture.
  auto image = blurPreviewImageForURL(photoURLAt(column), raw);
  if (image) {
    type = raw ? QZPhotoTileViewCell::kImageTypeReal : QZPhotoTileViewCell::kImageTypePreview;
  } else if ((image = imageForURLCacheType(middleURLAt(column), QZCacheImageTypeMiddle))) {
    type = QZPhotoTileViewCell::kImageTypeIntermediate;
  } else if (auto thumb = imageForURLCacheType(thumbnailURLAt(column), QZCacheImageTypeThumbnail)) {
    image = UIImage_QZ_Utility::imageAtRect(thumb, kThumbnailCrop);
    type = QZPhotoTileViewCell::kImageTypeIntermediate;
  }
  if (!image) {
    image = defaultPlaceholderImage();
    type = QZPhotoTileViewCell::kImageTypePlaceholder;
  }
  cell->displayImageImageType(image, type);
  return cell;
}

// visibleCells and visibleColumns are read as parallel lists: the cell at position 1 belongs to
// the column at position 1. A cell that is not visible, or has no matching column, gives -1.
int QZPhotoGalleryViewController::columnOfCell(const std::shared_ptr<QZTileViewCell>& cell) const {
  if (!cell || !tileView_) return -1;
  const auto& cells = tileView_->visibleCells();
  const auto& columns = tileView_->visibleColumns();
  auto it = std::find(cells.begin(), cells.end(), cell);
  if (it == cells.end()) return -1;
  const size_t i = static_cast<size_t>(it - cells.begin());
  return i < columns.size() ? columns[i] : -1;
}

// Searches by the page number stored in each cell. Nullptr means the page is off screen, and the
// did-finish methods then leave the drawing to tileViewCellForColumn, which reads the cache when
// the page comes up.
std::shared_ptr<QZTileViewCell> QZPhotoGalleryViewController::visibleCellForPage(int page) const {
  if (!tileView_ || page < 0) return nullptr;
  for (const auto& cell : tileView_->visibleCells())
    if (pageIndexOf(*cell) == page) return cell;
  return nullptr;
}

bool QZPhotoGalleryViewController::isCenterCell(const QZTileViewCell& cell) const {
  auto center = tileView_ ? tileView_->centerTileViewCell() : nullptr;
  return center && center.get() == &cell;
}

bool QZPhotoGalleryViewController::tileViewIsStill() const {
  return tileView_ && !tileView_->isDragging() && !tileView_->isDecelerating();
}

// ---- loading ----

void QZPhotoGalleryViewController::loadImageSourcesIfNeed(bool force) {
  // Fetches what the visible pages lack once the tile view has settled. Unless forced, it works
  // only when the centre page differs from currentIndex_, so it must run before pageCheck moves
  // that index.
  if (!tileView_) return;
  auto center = tileView_->centerTileViewCell();
  auto centerGif = std::dynamic_pointer_cast<QZGifTileViewCell>(center);
  // This comes before the early return, so a drag that falls back onto the same page still sets a
  // frozen animation going again.
  if (centerGif && centerGif->imageType() == QZGifTileViewCell::kImageTypeFrozen) centerGif->startGif();
  if (center && !force && columnOfCell(center) == static_cast<int>(currentIndex_)) return;
  // A copy: showing a substitute can run cell hooks.
  const auto cells = tileView_->visibleCells();
  for (const auto& cell : cells) {
    auto photo = std::dynamic_pointer_cast<QZPhotoTileViewCell>(cell);
    if (!photo) continue;
    const int type = photo->imageType();
    // Other types already show a preview or the real picture, so only placeholder and intermediate
    // pages ask for a download.
    if (type != QZPhotoTileViewCell::kImageTypePlaceholder && type != QZPhotoTileViewCell::kImageTypeIntermediate)
      continue;
    const int page = pageIndexOf(*photo);
    loadImageSourceForURL(photoURLAt(page), false, page);
  }
  if (centerGif && (centerGif->imageType() == QZGifTileViewCell::kImageTypeInitial ||
                    centerGif->imageType() == QZGifTileViewCell::kImageTypeLoading)) {
    const int page = pageIndexOf(*centerGif);
    // An animated page plays the picture at its middle address, cached as a preview; the big
    // address and the thumbnail only give the still shown while waiting.
    const auto w = middleURLAt(page);
    const int t = columnOfCell(center);
    auto data = imageDataForURLCacheType(bigURLAt(t), QZCacheImageTypeMiddle);
    if (!data) data = imageDataForURLCacheType(thumbnailURLAt(t), QZCacheImageTypeThumbnail);
    if (data) centerGif->loadImageDataImageType(*data, QZGifTileViewCell::kImageTypeLoading);
    // A cached animation plays at once; otherwise the download is started and
    // imageDataSourceLoaderDidFinishLoadCacheKeySucceed plays it on arrival.
    if (auto preview = imageDataForURLCacheType(w, QZCacheImageTypePreview))
      centerGif->loadImageDataImageType(*preview, QZGifTileViewCell::kImageTypePlaying);
    else
      loadImageSourceForURL(w, true, page);
  }
  // The page being left: its animated download is not wanted any more.
  if (std::dynamic_pointer_cast<QZGifTileViewCell>(tileView_->cellForColumn(static_cast<int>(currentIndex_))))
    if (auto adapter = galleryAdapter())
      if (auto w = middleURLAt(static_cast<int>(currentIndex_)))
        adapter->cancelRequestForLoaderUrl(std::static_pointer_cast<QZImageSourceLoader>(self()), *w);
}

void QZPhotoGalleryViewController::loadImageSourceForURL(const std::optional<std::string>& url, bool isGif, int page) {
  // A preview already in the cache needs no second download. An address without a key fails this
  // test and goes on to the checks below.
  if (auto key = cacheKeyForURL(url); key && QZCache::sharedCache()->hasImageForCacheKeyImageType(*key, QZCacheImageTypePreview))
    return;
  if (url && !url->empty()) {
    // No completed block is passed: the gallery registers itself as the loader, and the result
    // comes back through its did-finish methods. The 1 or 0 tells the adapter whether the picture
    // is animated.
    if (auto adapter = galleryAdapter())
      adapter->asyncLoadImageWithLoaderForURLCacheTypeImageTypeFromNetworkCompletedBlock(
          std::static_pointer_cast<QZImageSourceLoader>(self()), url, QZCacheImageTypePreview, isGif ? 1 : 0, true,
          nullptr);
    return;
  }
  // No address: the page shows its substitute for good.
  auto cell = visibleCellForPage(page);
  if (!cell) return;
  // The substitute is drawn only if the cell's kind agrees with isGif, so a still request does not
  // overwrite an animated page or the other way round.
  if (auto gif = std::dynamic_pointer_cast<QZGifTileViewCell>(cell)) {
    if (isGif) gif->loadImageDataImageType(defaultPlaceholderImageData(), QZGifTileViewCell::kImageTypeFailed);
  } else if (auto photo = std::dynamic_pointer_cast<QZPhotoTileViewCell>(cell)) {
    if (!isGif) photo->displayImageImageType(defaultPlaceholderImage(), 0);
  }
}

// The message goes into the window, so nothing is shown while the view is not loaded or is not in
// a window.
void QZPhotoGalleryViewController::showDownloadFailure() {
  auto window = isViewLoaded() ? view()->window() : nullptr;
  if (window) QZErrorDisplayView::showErrorMessageInView(kDownloadFailedMessage, window);
}

void QZPhotoGalleryViewController::showSubstituteOnPhotoPage(QZPhotoTileViewCell& cell, int page) {
  std::shared_ptr<Image> image = imageForURLCacheType(middleURLAt(page), QZCacheImageTypeMiddle);
  if (!image)
    if (auto thumb = imageForURLCacheType(thumbnailURLAt(page), QZCacheImageTypeThumbnail))
      image = UIImage_QZ_Utility::imageAtRect(thumb, kThumbnailCrop);
  if (!image) image = defaultPlaceholderImage();
  cell.displayImageImageType(image, 0);
}

void QZPhotoGalleryViewController::imageSourceLoaderDidFinishLoadCacheKeySucceed(const std::shared_ptr<Image>& image,
                                                                                 const std::string& key,
                                                                                 bool succeed) {
  // The message comes before the page search, so a failure is reported even if its page has been
  // swiped away.
  if (!succeed) showDownloadFailure();
  // The first page with that key, and only it.
  int page = -1;
  // An address without a key compares unequal to any key. If none matches, page stays -1 and
  // visibleCellForPage(-1) gives no cell, which ends the method below.
  for (size_t i = 0; i < photoSourceURLs_.size(); ++i)
    if (cacheKeyForURL(photoSourceURLs_[i]) == key) {
      page = static_cast<int>(i);
      break;
    }
  auto cell = std::dynamic_pointer_cast<QZPhotoPreviewTileViewCell>(visibleCellForPage(page));
  if (!cell) return;
  // The clear picture is shown directly only on a centre page at rest with no timer pending. In
  // other cases the blurred preview below is used, and the timer sharpens it once the page has
  // settled.
  if (succeed && tileViewIsStill() && !refreshTimer_ && image && isCenterCell(*cell)) {
    cell->displayWithClearImageImageType(image, QZPhotoTileViewCell::kImageTypeReal);
    return;
  }
  // The picture is read back from the cache here. If it is not there despite the success, control
  // falls through to the substitute.
  if (succeed) {
    bool raw = false;
    if (auto preview = blurPreviewImageForURL(photoURLAt(page), raw)) {
      cell->displayImageImageType(preview, raw ? QZPhotoTileViewCell::kImageTypeReal : QZPhotoTileViewCell::kImageTypePreview);
      return;
    }
  }
  showSubstituteOnPhotoPage(*cell, page);
}

// The counterpart for animated pages. It matches keys against the middle addresses, since those
// are what loadImageSourcesIfNeed requests for them.
void QZPhotoGalleryViewController::imageDataSourceLoaderDidFinishLoadCacheKeySucceed(
    const std::optional<platform::Data>& data, const std::string& key, bool succeed) {
  if (!succeed) showDownloadFailure();
  const auto middles = imageDataSource_ ? imageDataSource_->middleImageURLs() : std::nullopt;
  int page = -1;
  if (middles)
    for (size_t i = 0; i < middles->size() && i < photoSourceURLs_.size(); ++i)
      if (cacheKeyForURL((*middles)[i]) == key) {
        page = static_cast<int>(i);
        break;
      }
  auto cell = std::dynamic_pointer_cast<QZGifTileViewCell>(visibleCellForPage(page));
  if (!cell) return;
  if (succeed) {
    // The bytes just received are used only for a centre page at rest; otherwise the cached
    // preview is played if it can be read.
    if (tileViewIsStill() && !refreshTimer_ && data && isCenterCell(*cell)) {
      cell->loadImageDataImageType(*data, QZGifTileViewCell::kImageTypePlaying);
      return;
    }
    if (auto preview = imageDataForURLCacheType(middleURLAt(page), QZCacheImageTypePreview)) {
      cell->loadImageDataImageType(*preview, QZGifTileViewCell::kImageTypePlaying);
      return;
    }
  }
  // Reached after a failure, or after a success that left neither usable bytes nor a cached
  // preview. The failed type also keeps an unforced load from asking again, since only initial and
  // loading pages are fetched.
  auto substitute = imageDataForURLCacheType(thumbnailURLAt(page), QZCacheImageTypeThumbnail);
  cell->loadImageDataImageType(substitute ? *substitute : defaultPlaceholderImageData(), QZGifTileViewCell::kImageTypeFailed);
}

namespace {
// The centre page of that kind, when `urlOf` gives it the key, shows the
// download's progress.
template <class PageCell, class URLOf>
void showCentreProgress(const std::shared_ptr<QZTileView>& tile, const std::string& key,
                        const std::shared_ptr<QZRequestProgressMonitor>& monitor, URLOf urlOf) {
  // The cast drops a centre page of the other kind, so a still's progress cannot appear on an
  // animated page. A page without a key gives nullopt, which differs from the key and returns too;
  // the bar is made only once progress is really to be shown.
  auto cell = std::dynamic_pointer_cast<PageCell>(tile ? tile->centerTileViewCell() : nullptr);
  if (!cell || !monitor || urlOf(QZPhotoGalleryViewController::pageIndexOf(*cell)) != key) return;
  if (!cell->progressView()) cell->setProgressViewWithVisible(true);
  cell->progressView()->setProgress(monitor->finishedPercent());
}
}  // namespace

void QZPhotoGalleryViewController::imageSourceLoaderWithCacheKeyProgressMonitor(
    const std::string& key, const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  // Still pages are matched by their own address and animated ones, in the method below, by the
  // middle address, as in the did-finish methods.
  showCentreProgress<QZPhotoPreviewTileViewCell>(tileView_, key, monitor,
                                                 [this](int page) { return cacheKeyForURL(photoURLAt(page)); });
}

void QZPhotoGalleryViewController::imageDataSourceLoaderWithCacheKeyProgressMonitor(
    const std::string& key, const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  showCentreProgress<QZGifTileViewCell>(tileView_, key, monitor,
                                        [this](int page) { return cacheKeyForURL(middleURLAt(page)); });
}

// ---- sharpening and paging ----

void QZPhotoGalleryViewController::cancelRefreshTimer() {
  // Invalidating stops the timer; the reset matters as well, because a non-null refreshTimer_
  // makes the did-finish methods hold back the clear picture.
  if (refreshTimer_) refreshTimer_->invalidate();
  refreshTimer_.reset();
}

// Any earlier timer is dropped first, so at most one is pending and the delay counts from the
// latest stop. The weak pointer keeps a waiting timer from holding the gallery.
void QZPhotoGalleryViewController::restartRefreshTimer() {
  cancelRefreshTimer();
  std::weak_ptr<QZPhotoGalleryViewController> weak = self();
  refreshTimer_ = platform::Timer::scheduledTimerWithTimeInterval(kRefreshDelay, false, [weak] {
    if (auto gallery = weak.lock()) gallery->refreshTimerFired();
  });
}

void QZPhotoGalleryViewController::refreshTimerFired() {
  // Cleared before the checks, so even when nothing is sharpened now, a download finishing later
  // can show its clear picture directly.
  refreshTimer_.reset();
  if (!tileViewIsStill()) return;
  auto cell = std::dynamic_pointer_cast<QZPhotoPreviewTileViewCell>(tileView_->centerTileViewCell());
  // Only a blurred preview is sharpened. A page still on a placeholder is left to its download,
  // and one already real needs nothing.
  if (!cell || cell->imageType() != QZPhotoTileViewCell::kImageTypePreview) return;
  if (auto clear = imageForURLCacheType(photoURLAt(pageIndexOf(*cell)), QZCacheImageTypePreview))
    cell->displayWithClearImageImageType(clear, QZPhotoTileViewCell::kImageTypeReal);
}

void QZPhotoGalleryViewController::scrollViewWillBeginDragging(ScrollView&) {
  // The centre animation stops while the page moves; loadImageSourcesIfNeed starts it again if it
  // is frozen at the centre afterwards. The timer is dropped so that no sharpening happens
  // mid-swipe.
  if (auto gif = std::dynamic_pointer_cast<QZGifTileViewCell>(tileView_->centerTileViewCell())) gif->stopGif();
  cancelRefreshTimer();
}

void QZPhotoGalleryViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool decelerate) {
  // When the page will go on gliding, loading waits for scrollViewDidEndDecelerating.
  if (!decelerate) loadImageSourcesIfNeed(false);
}

void QZPhotoGalleryViewController::scrollViewDidEndDecelerating(ScrollView&) {
  // The order matters: after a swipe from page 2 to 3 the load sees centre 3 against currentIndex_
  // 2 and goes to work. With pageCheck first both would be 3, and it would return early.
  loadImageSourcesIfNeed(false);
  pageCheck();
  restartRefreshTimer();
}

void QZPhotoGalleryViewController::pageCheck() {
  const int column = columnOfCell(tileView_->centerTileViewCell());
  // A column of -1, when no centre cell can be placed, leaves the index where it was.
  if (column >= 0 && column != static_cast<int>(currentIndex_)) currentIndex_ = static_cast<unsigned>(column);
  updateTitle();
  // The earlier check is cancelled before a new one is set, so a run of quick swipes ends in one
  // button check, for the page finally reached.
  platform::cancelPreviousPerformRequests(this, kButtonCheckKey);
  std::weak_ptr<QZPhotoGalleryViewController> weak = self();
  platform::performAfterDelay(this, kButtonCheckKey, kButtonCheckDelay, [weak] {
    if (auto gallery = weak.lock()) gallery->delaysChangeActionButtonState();
  });
}

// Both buttons work only once the centre page shows its real picture or plays its animation.
// Animated pages also hide the zoom button, since showOrDismissOriginalView refuses them. With no
// centre cell the buttons stay as they are.
void QZPhotoGalleryViewController::delaysChangeActionButtonState() {
  if (!tileView_) return;
  auto center = tileView_->centerTileViewCell();
  auto save = saveButton();
  if (auto photo = std::dynamic_pointer_cast<QZPhotoPreviewTileViewCell>(center)) {
    const bool real = photo->isDisplayRealImage();
    if (save) save->setEnabled(real);
    zoomButton_->setEnabled(real);
    zoomButton_->setHidden(false);
  } else if (auto gif = std::dynamic_pointer_cast<QZGifTileViewCell>(center)) {
    const bool playing = gif->isDisplayGifImage();
    if (save) save->setEnabled(playing);
    zoomButton_->setEnabled(playing);
    zoomButton_->setHidden(true);
  }
}

// ---- delegates ----

void QZPhotoGalleryViewController::displayRealImageInPhotoTileViewCell(QZPhotoTileViewCell& cell) {
  // Neighbouring pages can finish drawing too; without this test one of them would enable the
  // buttons for a centre page that is not ready.
  if (!isCenterCell(cell)) return;
  if (auto save = saveButton()) save->setEnabled(true);
  zoomButton_->setEnabled(true);
  zoomButton_->setHidden(false);
}

void QZPhotoGalleryViewController::didDisplayGifImageInGifTileViewCell(QZGifTileViewCell& cell) {
  if (!isCenterCell(cell)) return;
  zoomButton_->setHidden(true);
  if (auto save = saveButton()) save->setEnabled(true);
  zoomButton_->setEnabled(true);
}

void QZPhotoGalleryViewController::didTapInPhotoTileViewCell(QZPhotoTileViewCell&) { dismissPhotoGalleryViewController(); }
void QZPhotoGalleryViewController::didTapInGifTileViewCell(QZGifTileViewCell&) { dismissPhotoGalleryViewController(); }

void QZPhotoGalleryViewController::photoOriginViewDidTapWithCount(QZPhotoOriginView&, unsigned count) {
  // Other tap counts are ignored here, so a double tap does not close the gallery.
  if (count == 1) dismissPhotoGalleryViewController();
}

// ---- actions ----

void QZPhotoGalleryViewController::showOrDismissOriginalView(const std::shared_ptr<Button>& button) {
  // Works as a switch, with the origin view's superview telling which way: attached means close,
  // detached means open. Animated pages are left alone.
  if (!tileView_ || std::dynamic_pointer_cast<QZGifTileViewCell>(tileView_->centerTileViewCell())) return;
  if (originView_->superview()) {
    if (button) button->setImageForState(Image::imageNamed(kZoomInIconName), kControlStateNormal);
    // The picture is freed on every close, which is why opening always loads it again for the
    // current page.
    originView_->freeImage();
    originView_->removeFromSuperview();
    // The animation holds the bar weakly, so it neither prolongs the bar's life nor touches one
    // that is gone.
    std::weak_ptr<View> bar = headerBar_;
    headerBar_->setHidden(false);
    View::animateWithDurationAnimations(kHeaderFadeSeconds, [bar] {
      if (auto b = bar.lock()) b->setAlpha(1);
    });
    return;
  }
  if (button) button->setImageForState(Image::imageNamed(kZoomOutIconName), kControlStateNormal);
  // The image source is handed over on the first opening only; later openings reuse it and change
  // just the address.
  if (!originView_->imageSource()) originView_->setImageSource(imageDataSource_);
  view()->insertSubviewBelowSubview(originView_, zoomButton_);
  originView_->loadImageWithURL(bigURLAt(static_cast<int>(currentIndex_)).value_or(""));
}

// Saves the original-size copy of the current page's big address, asking the adapter for it rather
// than taking what the cell displays. Without an adapter or an image it ends without a message.
void QZPhotoGalleryViewController::savePhoto() {
  auto adapter = galleryAdapter();
  if (!adapter) return;
  auto image = adapter->imageWithLoaderForURLCacheTypeFromNetwork(std::static_pointer_cast<QZImageSourceLoader>(self()),
                                                                  bigURLAt(static_cast<int>(currentIndex_)),
                                                                  QZCacheImageTypeOriginal, true);
  if (!image) return;
  std::weak_ptr<QZPhotoGalleryViewController> weak = self();
  platform::media::PhotoLibrary::shared()->writeImageToSavedPhotosAlbum(
      image, [weak](std::optional<std::string>, std::optional<platform::Error> error) {
        // Writing may end after the gallery has closed, so it is held weakly and looked up here.
        // The saved message appears only if there was no error and the view is still loaded.
        auto gallery = weak.lock();
        if (error || !gallery || !gallery->isViewLoaded()) return;
        QZNotificationView::defaultMessageNotificationView()->showInViewMessageType(
            gallery->view(), platform::Bundle::mainBundle()->localizedString(kSavedMessageKey), QZNotificationView::kTypeNone);
      });
}

void QZPhotoGalleryViewController::dismissPhotoGalleryViewController() {
  // The gallery takes itself off as a loader and cancels its requests before leaving, so downloads
  // for a closed screen do not run on. Taps on either kind of page and on the origin view all end
  // here.
  if (auto adapter = galleryAdapter())
    adapter->removeImageSourceLoaderCancelRequest(std::static_pointer_cast<QZImageSourceLoader>(self()), true);
  dismissViewControllerAnimatedCompletion(true, nullptr);
}
