/*
 * Shows photos as side-by-side zoomable pages, with button bars and an optional thumbnail grid on
 * top. The count and the photos come from a fixed list or the delegate and stay cached until
 * reloadData. The current index is the shared state: scrolling, arrows and grid cells change it,
 * then tilePages keeps pages for it and its neighbours and updateNavigation brings title and
 * buttons into line. A new page shows the picture at hand or starts loadPicture, whose callbacks
 * fill both cache and page. The index may be set before the view loads; performLayout applies it
 * later.
 */
#include "platform/media/PhotoBrowser.h"

#include "platform/ui/NavigationController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

const char* const kPhotoBrowserPhotoLoadedNotification = "PhotoBrowserPhotoLoaded";

namespace {
constexpr double kBrowserPagePadding = 10;  // gap between pages, half on each side
// Seconds a first tap waits for a second one before it toggles the controls.
constexpr double kBrowserTapDelay = 0.2;
constexpr double kBrowserToolbarHeight = 44;
constexpr double kBrowserSwipeDismissDistance = 100;
// Names the delayed toggle, so a second tap can cancel just that request.
constexpr const char* kBrowserTapKey = "photoBrowserToggleControls";
constexpr double kBrowserTopBarHeight = 64;
constexpr const char* kBrowserDoneTitle = "完成";

// Built on first use, so it can be set during static initialisation too. Until one is set it is
// empty, and loadPicture then leaves the placeholder in place.
PhotoLoader& defaultPhotoLoader() {
  static PhotoLoader loader;
  return loader;
}
}  // namespace

// Serves browsers without a loader of their own, from their next load on.
void PhotoBrowser::setDefaultPhotoLoader(PhotoLoader loader) { defaultPhotoLoader() = std::move(loader); }

Photo Photo::photoWithImage(std::shared_ptr<ui::Image> image) {
  Photo p;
  p.image = std::move(image);
  return p;
}

// A placeholder also suppresses the thumbnail load; see loadPicture.
Photo Photo::photoWithUrl(const std::string& url, std::shared_ptr<ui::Image> placeholder, const std::string& thumbnailUrl) {
  Photo p;
  p.url = url;
  p.placeholder = std::move(placeholder);
  p.thumbnailUrl = thumbnailUrl;
  return p;
}

// ---- page ----

std::shared_ptr<PhotoZoomingPage> PhotoZoomingPage::initWithFrame(const ui::Rect& frame) {
  // The page is its own scroll delegate. That takes a shared pointer to it, which does not exist
  // yet inside the constructor.
  auto page = std::make_shared<PhotoZoomingPage>();
  page->setFrame(frame);
  page->setDelegate(page);
  return page;
}

PhotoZoomingPage::PhotoZoomingPage() {
  imageView_ = ui::ImageView::init();
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  setBackgroundColor(ui::Color::blackColor());
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
}

// Fits the picture to the page and sets the zoom limits around that fit. A 1000x500 picture in a
// 400x800 page has fits 0.4 and 1.6, so it shows at 0.4 and zooms up to 1.2. A null image empties
// the page.
void PhotoZoomingPage::displayImage(std::shared_ptr<ui::Image> image, bool zoomToFill) {
  if (!imageView_->superview()) addSubview(imageView_);
  // Back to scale 1 first, because the frame and content size set below are the picture's unzoomed
  // size.
  setMaximumZoomScale(1);
  setMinimumZoomScale(1);
  setZoomScale(1);
  setContentSize({0, 0});
  imageView_->setImage(image);
  if (!image) return;
  const ui::Size size = image->size(), bounds = this->bounds().size;
  imageView_->setFrame({0, 0, size.width, size.height});
  setContentSize(size);
  // Without a real size on both sides there is no fit to compute; the divisions below would be by
  // zero.
  if (size.width <= 0 || size.height <= 0 || bounds.width <= 0 || bounds.height <= 0) return;
  const double fitX = bounds.width / size.width, fitY = bounds.height / size.height;
  double fit = std::min(fitX, fitY);
  // A picture nearly as tall as the screen fills it, cut at the sides.
  if (zoomToFill && std::abs(fitX - fitY) / std::max(fitX, fitY) < 0.2) fit = std::max(fitX, fitY);
  fitScale_ = fit;
  setMinimumZoomScale(fit);
  // Three times the fit, but at least the picture's own size: a fit of 0.2 would give 0.6 and is
  // raised to 1.
  setMaximumZoomScale(std::max(fit * 3, 1.0));
  setZoomScale(fit);
  setNeedsLayout();
}

// Zooms back to the fit when zoomed in, otherwise to twice the fit around the point.
void PhotoZoomingPage::toggleZoomAtPoint(ui::Point p) {
  if (!hasImage()) return;
  // The small margin keeps rounding in the zoom scale from counting as zoomed in.
  if (zoomScale() > fitScale_ + 1e-6) {
    setZoomScaleAnimated(fitScale_, true);
    return;
  }
  const double target = std::min(maximumZoomScale(), fitScale_ * 2);
  // The scroll view zooms to a rectangle of its content as now drawn; the
  // point is in the page's own coordinates, which follow its scrolling.
  const ui::Size b = bounds().size;
  // The part of the visible area that will fill the page at the target scale. From 0.4 to 0.8, k
  // is 0.5, so a 400 wide page zooms to a 200 wide strip centred on the point.
  const double k = zoomScale() / target, w = b.width * k, h = b.height * k;
  zoomToRectAnimated({p.x - w / 2, p.y - h / 2, w, h}, true);
}

void PhotoZoomingPage::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Centre the picture while it is smaller than the page.
  const ui::Size b = bounds().size;
  // A 300 wide picture in a 400 wide page starts at 50. One wider than the page starts at 0, so
  // scrolling reaches its left edge.
  ui::Rect f = imageView_->frame();
  f.origin.x = f.size.width < b.width ? std::floor((b.width - f.size.width) / 2) : 0;
  f.origin.y = f.size.height < b.height ? std::floor((b.height - f.size.height) / 2) : 0;
  if (!(f == imageView_->frame())) imageView_->setFrame(f);
}

// ---- browser ----

std::shared_ptr<PhotoBrowser> PhotoBrowser::initWithDelegate(std::weak_ptr<PhotoBrowserDelegate> delegate) {
  auto b = std::make_shared<PhotoBrowser>();
  b->delegate_ = std::move(delegate);
  return b;
}

// An empty list still counts as a list: the count is then 0 and no delegate is asked.
std::shared_ptr<PhotoBrowser> PhotoBrowser::initWithPhotos(std::vector<Photo> photos) {
  auto b = std::make_shared<PhotoBrowser>();
  b->fixedPhotos_ = std::move(photos);
  return b;
}

PhotoBrowser::PhotoBrowser() { setHidesBottomBarWhenPushed(true); }

// Delayed requests are filed under this object's address, so they must go before the address can
// be reused.
PhotoBrowser::~PhotoBrowser() { cancelPreviousPerformRequests(this); }

// Asks once and keeps the answer, 0 included. The photo cache gets its size in the same step, so
// an index below the count is valid in photos_.
unsigned PhotoBrowser::numberOfPhotos() {
  if (!count_) {
    if (fixedPhotos_) count_ = static_cast<unsigned>(fixedPhotos_->size());
    else if (auto d = delegate()) count_ = d->numberOfPhotosInPhotoBrowser(*this);
    else count_ = 0;
    photos_.assign(*count_, std::nullopt);
  }
  return *count_;
}

// Returns a copy of the cached photo, fetched on first request. Pictures loaded later are written
// to photos_, not to copies handed out before. A slot that stays empty is asked for again next
// time.
std::optional<Photo> PhotoBrowser::photoAtIndex(unsigned index) {
  if (index >= numberOfPhotos()) return std::nullopt;
  if (!photos_[index]) {
    if (fixedPhotos_) photos_[index] = (*fixedPhotos_)[index];
    else if (auto d = delegate()) photos_[index] = d->photoBrowserPhotoAtIndex(*this, index);
  }
  return photos_[index];
}

// Drops the cached photos along with pictures loaded into them, and moves the index into the new
// range: index 9 with 4 photos left becomes 3.
void PhotoBrowser::reloadData() {
  count_.reset();
  photos_.clear();
  const unsigned n = numberOfPhotos();
  if (n == 0) currentIndex_ = 0;
  else currentIndex_ = std::min(currentIndex_, n - 1);
  // tilePages keeps pages by index alone, so old pages would go on showing the old photos if they
  // stayed.
  for (const auto& page : pages_) page->removeFromSuperview();
  pages_.clear();
  if (isViewLoaded()) performLayout();
}

void PhotoBrowser::setCurrentPhotoIndex(unsigned index) {
  const unsigned n = numberOfPhotos();
  currentIndex_ = n == 0 ? 0 : std::min(index, n - 1);
  if (!isViewLoaded()) return;
  // Moving the offset can call scrollViewDidScroll; the flag keeps it from changing the index and
  // tiling halfway through.
  layingOut_ = true;
  pagingScrollView_->setContentOffset({frameForPageAtIndex(currentIndex_).origin.x - kBrowserPagePadding, 0});
  layingOut_ = false;
  tilePages();
  updateNavigation();
}

void PhotoBrowser::showNextPhotoAnimated(bool) {
  // Adding on the left also holds for an empty list, where count minus one would wrap round.
  if (currentIndex_ + 1 < numberOfPhotos()) setCurrentPhotoIndex(currentIndex_ + 1);
}

void PhotoBrowser::showPreviousPhotoAnimated(bool) {
  if (currentIndex_ > 0) setCurrentPhotoIndex(currentIndex_ - 1);
}

// A 400 wide view has a 420 wide paging view starting at -10. Page 2 then lies at 850 and is 400
// wide; at offset 840 it covers the view exactly. Needs the paging view to exist.
ui::Rect PhotoBrowser::frameForPageAtIndex(unsigned index) const {
  const ui::Size b = pagingScrollView_->bounds().size;
  return {b.width * index + kBrowserPagePadding, 0, b.width - 2 * kBrowserPagePadding, b.height};
}

void PhotoBrowser::loadView() {
  auto root = ui::View::initWithFrame(fullScreenFrame());
  root->setBackgroundColor(ui::Color::blackColor());
  // The paging view sticks out by the padding on both sides; clipping keeps that inside the root.
  root->setClipsToBounds(true);
  setView(root);
}

void PhotoBrowser::viewDidLoad() {
  const ui::Rect b = view()->bounds();
  pagingScrollView_ = ui::ScrollView::initWithFrame({-kBrowserPagePadding, 0, b.size.width + 2 * kBrowserPagePadding, b.size.height});
  pagingScrollView_->setPagingEnabled(true);
  pagingScrollView_->setBackgroundColor(ui::Color::blackColor());
  pagingScrollView_->setShowsHorizontalScrollIndicator(false);
  pagingScrollView_->setShowsVerticalScrollIndicator(false);
  pagingScrollView_->setDelegate(std::static_pointer_cast<PhotoBrowser>(sharedController()));
  view()->addSubview(pagingScrollView_);

  auto self = std::static_pointer_cast<PhotoBrowser>(sharedController());
  auto tap = ui::TapGestureRecognizer::init();
  tap->addTargetAction(self, &PhotoBrowser::pageTapped, "handleSingleTap:");
  pagingScrollView_->addGestureRecognizer(tap);
  // Read once, at load: switching it on later adds no recogniser, while switching it off later is
  // honoured in swipePanned.
  if (enableSwipeToDismiss) {
    auto pan = ui::PanGestureRecognizer::init();
    pan->addTargetAction(self, &PhotoBrowser::swipePanned, "panGestureRecognized:");
    view()->addGestureRecognizer(pan);
  }

  toolbar_ = ui::View::initWithFrame({0, b.size.height - kBrowserToolbarHeight, b.size.width, kBrowserToolbarHeight});
  toolbar_->setBackgroundColor(ui::Color::colorWithWhiteAlpha(0, 0.6));
  view()->addSubview(toolbar_);
  auto makeButton = [&](const std::string& title, double x, void (PhotoBrowser::*method)(), const char* name) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({x, 0, 44, kBrowserToolbarHeight});
    button->setTitleForState(title, ui::kControlStateNormal);
    button->setTitleColorForState(ui::Color::whiteColor(), ui::kControlStateNormal);
    button->addTargetActionForControlEvents(self, method, ui::kControlEventTouchUpInside, name);
    toolbar_->addSubview(button);
    return button;
  };
  // The arrows sit 16 points either side of the centre: in a 400 wide view they span 140 to 184
  // and 216 to 260.
  previousButton_ = makeButton("‹", b.size.width / 2 - 60, &PhotoBrowser::showPreviousPhotoAnimatedTap, "gotoPreviousPage");
  nextButton_ = makeButton("›", b.size.width / 2 + 16, &PhotoBrowser::showNextPhotoAnimatedTap, "gotoNextPage");
  actionButton_ = makeButton("…", b.size.width - 50, &PhotoBrowser::actionButtonPressed, "actionButtonPressed:");
  selectionButton_ = makeButton("○", 6, &PhotoBrowser::selectionButtonPressed, "selectedButtonTapped:");

  topBar_ = ui::View::initWithFrame({0, 0, b.size.width, kBrowserTopBarHeight});
  topBar_->setBackgroundColor(ui::Color::colorWithWhiteAlpha(0, 0.6));
  topBar_->setHidden(true);
  view()->addSubview(topBar_);
  // Title and done button take the lower 44 points of the bar, leaving the top 20 free.
  const double barTop = kBrowserTopBarHeight - 44;
  topTitle_ = ui::Label::initWithFrame({70, barTop, b.size.width - 140, 44});
  topTitle_->setTextColor(ui::Color::whiteColor());
  topTitle_->setFont(ui::Font::boldSystemFontOfSize(17));
  topTitle_->setTextAlignment(ui::TextAlignment::Center);
  topBar_->addSubview(topTitle_);
  doneButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  doneButton_->setFrame({b.size.width - 64, barTop, 56, 44});
  doneButton_->setTitleForState(kBrowserDoneTitle, ui::kControlStateNormal);
  doneButton_->setTitleColorForState(ui::Color::whiteColor(), ui::kControlStateNormal);
  doneButton_->addTargetActionForControlEvents(self, &PhotoBrowser::doneButtonPressed, ui::kControlEventTouchUpInside,
                                               "doneButtonPressed:");
  topBar_->addSubview(doneButton_);
  // Must follow the building of all bars: updateNavigation checks for the toolbar alone, then uses
  // the top bar and its title as well.
  performLayout();
  // Added last, so the grid covers pages that are already laid out and appear at once when it
  // goes.
  if (startOnGrid && enableGrid) showGrid(false);
}

void PhotoBrowser::showPreviousPhotoAnimatedTap() { showPreviousPhotoAnimated(true); }
void PhotoBrowser::showNextPhotoAnimatedTap() { showNextPhotoAnimated(true); }

void PhotoBrowser::viewWillAppear(bool) {
  // Controls hidden before the browser was covered stay hidden when it returns.
  if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(controlsHidden_, false);
  updateNavigation();
}

void PhotoBrowser::viewWillDisappear(bool) {
  // A toggle still waiting would otherwise fire after leaving, and with the flag left set the
  // first tap on return would count as a second one.
  cancelPreviousPerformRequests(this);
  tapPending_ = false;
  if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(false, false);
}

// Sizes the paging view to one width per photo and moves it to the current index, with scroll
// callbacks ignored until both are set.
void PhotoBrowser::performLayout() {
  const unsigned n = numberOfPhotos();
  const ui::Size b = pagingScrollView_->bounds().size;
  layingOut_ = true;
  pagingScrollView_->setContentSize({b.width * n, b.height});
  pagingScrollView_->setContentOffset({b.width * currentIndex_, 0});
  layingOut_ = false;
  tilePages();
  updateNavigation();
}

void PhotoBrowser::configurePage(PhotoZoomingPage& page, unsigned index) {
  // Set before any load starts, because the callbacks compare it to decide whether the picture
  // still belongs to this page.
  page.setIndex(index);
  page.setFrame(frameForPageAtIndex(index));
  auto photo = photoAtIndex(index);
  if (!photo) {
    page.displayImage(nullptr, zoomPhotosToFill);
    return;
  }
  if (photo->image) {
    page.displayImage(photo->image, zoomPhotosToFill);
    return;
  }
  page.displayImage(photo->placeholder, zoomPhotosToFill);
  loadPicture(page, index, *photo);
}

// The thumbnail first (unless a placeholder stands in), then the picture
// itself; a thumbnail arriving after the picture is dropped.
void PhotoBrowser::loadPicture(PhotoZoomingPage& page, unsigned index, const Photo& photo) {
  const PhotoLoader& loader = loader_ ? loader_ : defaultPhotoLoader();
  // The origin address stands in when the photo has no other.
  const std::string& full = photo.url.empty() ? photo.originUrl : photo.url;
  if (!loader || full.empty()) return;
  // A load may finish after the browser or the page is gone, so the callbacks keep neither alive.
  std::weak_ptr<PhotoBrowser> weakSelf = std::static_pointer_cast<PhotoBrowser>(sharedController());
  std::weak_ptr<PhotoZoomingPage> weakPage = std::static_pointer_cast<PhotoZoomingPage>(page.sharedView());
  // A thumbnail at the same address as the picture would just be the same load twice.
  if (!photo.placeholder && !photo.thumbnailUrl.empty() && photo.thumbnailUrl != full) {
    Photo thumbnail;
    thumbnail.url = photo.thumbnailUrl;
    loader(thumbnail, [weakSelf, weakPage, index](std::shared_ptr<ui::Image> image) {
      auto self = weakSelf.lock();
      auto page = weakPage.lock();
      if (!self || !image || !page || page->index() != index || page->hasImage()) return;
      // The picture may have reached the cache without being on this page.
      if (index < self->photos_.size() && self->photos_[index] && self->photos_[index]->image) return;
      page->displayImage(image, self->zoomPhotosToFill);
    });
  }
  Photo picture = photo;
  picture.url = full;
  loader(picture, [weakSelf, weakPage, index](std::shared_ptr<ui::Image> image) {
    auto self = weakSelf.lock();
    if (!self || !image) return;
    // Kept even when the page has been tiled away, so coming back shows the picture without
    // another load.
    if (index < self->photos_.size() && self->photos_[index]) self->photos_[index]->image = image;
    if (auto page = weakPage.lock(); page && page->index() == index) page->displayImage(image, self->zoomPhotosToFill);
    NotificationCenter::defaultCenter().postNotification(kPhotoBrowserPhotoLoadedNotification, self);
  });
}

void PhotoBrowser::tilePages() {
  const unsigned n = numberOfPhotos();
  // Handled first, since count minus one below would wrap round at zero.
  if (n == 0) {
    for (const auto& page : pages_) page->removeFromSuperview();
    pages_.clear();
    return;
  }
  // The current page and its neighbours, cut at the ends: with 5 photos, index 0 gives 0 to 1,
  // index 2 gives 1 to 3, index 4 gives 3 to 4.
  const unsigned first = currentIndex_ > 0 ? currentIndex_ - 1 : 0, last = std::min(n - 1, currentIndex_ + 1);
  // Pages out of range go; the missing ones are made.
  std::vector<std::shared_ptr<PhotoZoomingPage>> kept;
  // Pages still in range stay as they are and so keep their zoom and running loads.
  for (const auto& page : pages_) {
    if (page->index() < first || page->index() > last) page->removeFromSuperview();
    else kept.push_back(page);
  }
  pages_ = kept;
  for (unsigned i = first; i <= last; ++i) {
    if (pageDisplayedAtIndex(i)) continue;
    auto page = PhotoZoomingPage::initWithFrame(frameForPageAtIndex(i));
    pagingScrollView_->addSubview(page);
    configurePage(*page, i);
    pages_.push_back(page);
  }
}

// nullptr for a photo that has no page at the moment.
std::shared_ptr<PhotoZoomingPage> PhotoBrowser::pageDisplayedAtIndex(unsigned index) const {
  for (const auto& page : pages_)
    if (page->index() == index) return page;
  return nullptr;
}

void PhotoBrowser::updateNavigation() {
  const unsigned n = numberOfPhotos();
  if (n > 1) setTitle(std::to_string(currentIndex_ + 1) + " / " + std::to_string(n));
  else setTitle("");
  // The title above can be set before the view loads; the controls below exist from viewDidLoad
  // on.
  if (!toolbar_) return;
  previousButton_->setHidden(!displayNavArrows);
  nextButton_->setHidden(!displayNavArrows);
  previousButton_->setEnabled(currentIndex_ > 0);
  nextButton_->setEnabled(currentIndex_ + 1 < n);
  actionButton_->setHidden(!displayActionButton);
  selectionButton_->setHidden(!displaySelectionButtons);
  selectionButton_->setSelected(isPhotoSelectedAtIndex(currentIndex_));
  selectionButton_->setTitleForState(selectionButton_->isSelected() ? "●" : "○", ui::kControlStateNormal);
  toolbar_->setHidden(controlsHidden_ || (!displayNavArrows && !displayActionButton && !displaySelectionButtons));
  topTitle_->setText(title());
  // Stands in for a navigation bar, so it stays hidden when there is a navigation controller.
  topBar_->setHidden(controlsHidden_ || navigationController() != nullptr);
  // Runs on each refresh, toggled controls and changed selections included, so the delegate can
  // hear the same index several times in a row.
  if (auto d = delegate(); d && n > 0) d->photoBrowserDidDisplayPhotoAtIndex(*this, currentIndex_);
}

void PhotoBrowser::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (layingOut_ || &scrollView != pagingScrollView_.get()) return;
  const double width = scrollView.bounds().size.width;
  const unsigned n = numberOfPhotos();
  if (width <= 0 || n == 0) return;
  // The page changes at the halfway point: with a width of 420, offset 209 is still page 0 and 210
  // is page 1.
  double page = std::floor((scrollView.contentOffset().x + width / 2) / width);
  // Dragging past an end gives a page outside the range. Clamping comes before the cast, as a
  // negative double has no defined unsigned value.
  unsigned index = static_cast<unsigned>(std::clamp(page, 0.0, static_cast<double>(n - 1)));
  if (index == currentIndex_) return;
  currentIndex_ = index;
  tilePages();
  updateNavigation();
}

void PhotoBrowser::setControlsHiddenAnimated(bool hidden, bool animated) {
  // Overrides a request to hide, whoever makes it.
  if (alwaysShowControls) hidden = false;
  controlsHidden_ = hidden;
  if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(hidden, animated);
  updateNavigation();
}

// Tells single from double taps. The first tap schedules the toggle and sets tapPending_; a second
// within the delay cancels it and zooms instead. The point is in the paging view's coordinates.
void PhotoBrowser::handleTapAtPoint(ui::Point p) {
  if (tapPending_) {
    // The second tap of a double tap zooms and keeps the controls as they are.
    tapPending_ = false;
    cancelPreviousPerformRequests(this, kBrowserTapKey);
    if (auto page = pageDisplayedAtIndex(currentIndex_)) {
      ui::Point inPage = pagingScrollView_->convertPointToView(p, page.get());
      page->toggleZoomAtPoint(inPage);
    }
    return;
  }
  tapPending_ = true;
  std::weak_ptr<PhotoBrowser> weak = std::static_pointer_cast<PhotoBrowser>(sharedController());
  performAfterDelay(this, kBrowserTapKey, kBrowserTapDelay, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->tapPending_ = false;
    self->setControlsHiddenAnimated(!self->controlsHidden_, true);
  });
}

void PhotoBrowser::pageTapped(ui::GestureRecognizer& g) {
  if (g.state() != ui::GestureRecognizerState::Ended) return;
  handleTapAtPoint(g.locationInView(pagingScrollView_.get()));
}

// Dismisses on a finished drag, up or down, of at least 100 points that is no more sideways than
// vertical: (30, 120) dismisses, (130, 120) does not.
void PhotoBrowser::swipePanned(ui::GestureRecognizer& g) {
  if (!enableSwipeToDismiss || g.state() != ui::GestureRecognizerState::Ended) return;
  // The cast relies on this action being attached to a pan recogniser, as viewDidLoad does.
  auto& pan = static_cast<ui::PanGestureRecognizer&>(g);
  const ui::Point t = pan.translationInView(view().get());
  if (std::abs(t.y) < kBrowserSwipeDismissDistance || std::abs(t.y) < std::abs(t.x)) return;
  // Pops while on top of the stack, so that another controller is not popped in its place.
  if (auto nav = navigationController(); nav && nav->topViewController().get() == this) nav->popViewControllerAnimated(true);
  else if (presentingViewController()) dismissViewControllerAnimatedCompletion(true, nullptr);
}

void PhotoBrowser::doneButtonPressed() {
  if (presentingViewController()) dismissViewControllerAnimatedCompletion(true, nullptr);
}

void PhotoBrowser::actionButtonPressed() {
  if (auto d = delegate()) d->photoBrowserActionButtonPressedForPhotoAtIndex(*this, currentIndex_);
}

// Selected when either the delegate or the browser's own set says so. Removing an index from the
// set is thus not enough while the delegate still reports it.
bool PhotoBrowser::isPhotoSelectedAtIndex(unsigned index) {
  if (auto d = delegate()) return d->photoBrowserIsPhotoSelectedAtIndex(*this, index) || selected_.count(index);
  return selected_.count(index) > 0;
}

void PhotoBrowser::setPhotoSelectedAtIndex(unsigned index, bool selected) {
  if (selected) selected_.insert(index);
  else selected_.erase(index);
  // The delegate hears of the change before the refresh, which asks it again for the selection
  // state.
  if (auto d = delegate()) d->photoBrowserPhotoAtIndexSelectedChanged(*this, index, selected);
  updateNavigation();
}

void PhotoBrowser::selectionButtonPressed() { setPhotoSelectedAtIndex(currentIndex_, !isPhotoSelectedAtIndex(currentIndex_)); }

void PhotoBrowser::showGrid(bool) {
  // A grid already up is left alone, so its cells are not built twice.
  if (!enableGrid || gridView_ || !isViewLoaded()) return;
  // Four thumbnails a row; a tap on one shows its page.
  const ui::Rect b = view()->bounds();
  auto grid = ui::ScrollView::initWithFrame(b);
  grid->setBackgroundColor(ui::Color::blackColor());
  // Five gaps of 2 points around four cells: a 400 wide view gives cells of 97, at 2, 101, 200 and
  // 299.
  const double side = std::floor((b.size.width - 5 * 2) / 4);
  const unsigned n = numberOfPhotos();
  auto self = std::static_pointer_cast<PhotoBrowser>(sharedController());
  for (unsigned i = 0; i < n; ++i) {
    auto cell = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cell->setFrame({2 + (i % 4) * (side + 2), 2 + (i / 4) * (side + 2), side, side});
    cell->setTag(static_cast<int>(i));
    // Asks for each photo at once, unlike the paging. No load starts here: a cell shows the
    // picture or placeholder already at hand, or stays blank.
    if (auto photo = photoAtIndex(i)) cell->setImageForState(photo->image ? photo->image : photo->placeholder, ui::kControlStateNormal);
    // The browser holds the grid and the grid its cells, so a strong pointer in the action would
    // keep them all alive in a ring.
    std::weak_ptr<PhotoBrowser> weak = self;
    cell->addActionForControlEvents(self, [weak](ui::Control& c) {
      if (auto s = weak.lock()) {
        s->hideGrid();
        s->setCurrentPhotoIndex(static_cast<unsigned>(c.tag()));
      }
    }, ui::kControlEventTouchUpInside, "gridCellTapped:");
    grid->addSubview(cell);
  }
  // Rows are rounded up: 5 photos give (5 + 3) / 4 = 2 rows, so with cells of 97 the height is
  // 200.
  grid->setContentSize({b.size.width, 2 + ((n + 3) / 4) * (side + 2)});
  gridView_ = grid;
  view()->addSubview(grid);
}

void PhotoBrowser::hideGrid() {
  if (!gridView_) return;
  gridView_->removeFromSuperview();
  // Clearing it lets showGrid build a new grid, with the pictures loaded by then.
  gridView_ = nullptr;
}

}  // namespace platform::media
