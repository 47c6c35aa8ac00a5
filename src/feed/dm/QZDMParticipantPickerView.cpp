/*
 * Arranges tiles in pages by flattening them into one list of slots and computing each place from
 * the slot number. layoutSubviews drives this: it counts the pages, sizes the scroll view and page
 * control, then lets reloadCellShouldReArrange take the slots from viewsArray and move each tile
 * to its centerWithIndex. Tiles are requested from the data source on first need and kept in
 * caches that viewsArray fills in ascending order. Taps return as notifications, are matched to a
 * participant tile by address and reach the delegate as an index, while scrolling updates the page
 * control.
 */
#include "feed/dm/QZDMParticipantPickerView.h"

#include "feed/dm/QZDMParticipantGridCellView.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {
const Color kGridBorderGrey{203 / 255.0, 203 / 255.0, 203 / 255.0, 1};
const Color kGridBackground{250 / 255.0, 250 / 255.0, 250 / 255.0, 1};
constexpr const char* kDotActive = "page_controller_dot_active";
constexpr const char* kDotNormal = "page_controller_dot_normal";
constexpr double kSideInset = 6;
}  // namespace

std::shared_ptr<QZDMParticipantPickerView> QZDMParticipantPickerView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZDMParticipantPickerView>();
  v->setFrame(frame);
  v->setClipsToBounds(true);
  v->layer()->setBorderColor(kGridBorderGrey);
  v->layer()->setBorderWidth(0.5);
  v->setBackgroundColor(kGridBackground);
  v->mainScrollerView_ = ScrollView::initWithFrame({0, 0, frame.width(), frame.height()});
  v->mainScrollerView_->setDelegate(v);
  v->mainScrollerView_->setPagingEnabled(true);
  v->mainScrollerView_->setShowsHorizontalScrollIndicator(false);
  v->mainScrollerView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  v->addSubview(v->mainScrollerView_);
  v->pageConrol_ = PageControl::initWithFrame({(frame.width() - 100) / 2, frame.height() - 10, 100, 10});
  v->pageConrol_->setCurrentPageIndicatorImage(Image::imageNamed(kDotActive));
  v->pageConrol_->setPageIndicatorImage(Image::imageNamed(kDotNormal));
  v->pageConrol_->setAutoresizingMask(kAutoresizingFlexibleTopMargin | kAutoresizingFlexibleLeftMargin |
                                      kAutoresizingFlexibleRightMargin);
  v->pageConrol_->setHidden(true);
  v->pageConrol_->setHidesForSinglePage(true);
  v->addSubview(v->pageConrol_);
  // The notification centre outlives the view, so its blocks hold the view weakly; a strong
  // pointer would keep the destructor, and with it removeObserver, from ever running.
  std::weak_ptr<QZDMParticipantPickerView> weak = v;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(v.get(), QZDMParticipantGridCellView::kAvatarTouchedNotification, {}, [weak](const platform::Notification& n) {
    if (auto self = weak.lock()) self->avatarNotification(n);
  });
  center.addObserver(v.get(), QZDMParticipantGridCellView::kShouldDeleteNotification, {}, [weak](const platform::Notification& n) {
    if (auto self = weak.lock()) self->shouldDelete(n);
  });
  return v;
}

QZDMParticipantPickerView::~QZDMParticipantPickerView() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Participants per page, not slots: 13 leaves room for both button tiles in 15 slots, and each
// disabled button gives its slot back. Without a data source there are no button tiles, hence 15.
int QZDMParticipantPickerView::realNumPerPage() {
  auto source = dataSource();
  int n = 13;
  if (!source) return n + 2;
  if (!source->addViewEnable()) ++n;
  if (!source->deleViewEnable()) ++n;
  return n;
}

int QZDMParticipantPickerView::numOfPages() {
  auto source = dataSource();
  const int count = source ? std::max(0, source->gridCount()) : 0;
  const int perPage = realNumPerPage();
  // Rounds up: with 13 per page, 13 participants give 25 / 13 = 1 page and 14 give 26 / 13 = 2. An
  // empty grid still counts as one page.
  pagesNum_ = count == 0 ? 1 : (count + perPage - 1) / perPage;
  return pagesNum_;
}

// Serves a known index from the cache without asking the data source. A new tile is appended, not
// stored at its index, so indexes must be requested in ascending order from 0 for position and
// index to agree.
std::shared_ptr<View> QZDMParticipantPickerView::gridCellView(int index) {
  if (index < 0) return nullptr;
  if (static_cast<size_t>(index) < gridViews_.size()) return gridViews_[static_cast<size_t>(index)];
  auto source = dataSource();
  auto tile = source ? source->gridCellView(index) : nullptr;
  if (!tile) return nullptr;
  mainScrollerView_->addSubview(tile);
  gridViews_.push_back(tile);
  return tile;
}

// Keeps one button tile per page, appended in page order. The data source has to return a new view
// on each call; the same view for two pages would sit in two slots and end up at the later one.
std::shared_ptr<View> QZDMParticipantPickerView::pageTile(std::vector<std::shared_ptr<View>>& cache, int page,
                                                          bool add) {
  if (page < 0) return nullptr;
  if (static_cast<size_t>(page) < cache.size()) return cache[static_cast<size_t>(page)];
  auto source = dataSource();
  auto tile = source ? (add ? source->addButtonView() : source->deleteButtonView()) : nullptr;
  if (!tile) return nullptr;
  mainScrollerView_->addSubview(tile);
  cache.push_back(tile);
  return tile;
}

std::shared_ptr<View> QZDMParticipantPickerView::addButtonView(int page) {
  return pageTile(addButtonViews_, page, true);
}

std::shared_ptr<View> QZDMParticipantPickerView::deleteButtonView(int page) {
  return pageTile(deleteButtonViews_, page, false);
}

// Builds the slot order: a page's participants, then its add and delete tiles. With both enabled
// and 14 participants, slots 0 to 12 hold the first 13, slots 13 and 14 the buttons, slot 15 the
// last participant and slots 16 and 17 the second page's buttons. Without participants the loop
// never runs, so there are no button tiles either.
std::vector<std::shared_ptr<View>> QZDMParticipantPickerView::viewsArray() {
  std::vector<std::shared_ptr<View>> slots;
  auto source = dataSource();
  if (!source) return slots;
  const int count = source->gridCount();
  const int perPage = realNumPerPage();
  int page = 0;
  for (int i = 0; i < count; ++i) {
    if (auto tile = gridCellView(i)) slots.push_back(tile);
    // A page closes when it is full or when the participants run out, so a short last page gets
    // its buttons right after its last participant.
    if ((i + 1) % perPage == 0 || i == count - 1) {
      if (source->addViewEnable())
        if (auto tile = addButtonView(page)) slots.push_back(tile);
      if (source->deleViewEnable())
        if (auto tile = deleteButtonView(page)) slots.push_back(tile);
      ++page;
    }
  }
  return slots;
}

int QZDMParticipantPickerView::realNumOfRows() {
  const int slots = static_cast<int>(viewsArray().size());
  if (slots == 0) return 0;
  // Capped at three rows, since further slots go to the next page: 7 slots need 2 rows, 18 still
  // 3.
  return std::min(kRows, (slots + kColumns - 1) / kColumns);
}

double QZDMParticipantPickerView::scrollViewHeigth() {
  auto source = dataSource();
  const double tileHeight = source ? source->boundsOfCell().height() : 0;
  // Each row takes 5 points more than its tile, plus 10 for the page control's strip: tiles 85
  // high in 3 rows give 90 * 3 + 10 = 280.
  return (tileHeight + 5) * realNumOfRows() + 10;
}

double QZDMParticipantPickerView::realHeight() {
  auto source = dataSource();
  if (!source || source->gridCount() <= 0) return 0;
  return scrollViewHeigth();
}

// Turns a slot into a centre in the scroll view's content. With W = 308 and tiles of 60 × 85 the
// gap is floor(8 / 6) = 1; slot 16 is page 1, column 1, row 0, so x = 60 + 1 + 1 + 308 + 30 = 400
// and y = 42. The column needs no page term because 15 is a multiple of 5.
Point QZDMParticipantPickerView::centerWithIndex(int slot) {
  auto source = dataSource();
  const Rect cell = source ? source->boundsOfCell() : Rect{};
  const double W = mainScrollerView_->bounds().width();
  const double w = cell.width(), h = cell.height();
  const int page = slot / kSlotsPerPage, column = slot % kColumns, row = (slot % kSlotsPerPage) / kColumns;
  const double gap = std::floor((W - kColumns * w) / 6);
  return {column * w + gap + column * gap + page * W + std::floor(w / 2), row * (h + 5) + std::floor(h / 2)};
}

// Walks the slots of all pages, not just the visible one, and tells the delegate about button
// tiles too. With rearrange false the tiles stay where they are.
void QZDMParticipantPickerView::reloadCellShouldReArrange(bool animated, bool rearrange) {
  const auto slots = viewsArray();
  auto d = delegate();
  for (size_t s = 0; s < slots.size(); ++s) {
    const auto& tile = slots[s];
    if (d) d->pickerViewWillDisplayGridView(*this, tile);
    if (!rearrange) continue;
    const Point target = centerWithIndex(static_cast<int>(s));
    // The centre takes no part in the transform: the place the tile was made at.
    const Point centre{std::floor(tile->center().x), std::floor(tile->center().y)};
    // The offset is measured from the untransformed centre and replaces the previous transform, so
    // repeated passes do not add up.
    const auto move = AffineTransform::makeTranslation(target.x - centre.x, target.y - centre.y);
    if (animated) {
      View::animateWithDurationDelayOptionsAnimationsCompletion(
          0.5, 0, kAnimationOptionCurveEaseOut, [tile, move] { tile->setTransform(move); }, nullptr);
    } else {
      tile->setTransform(move);
    }
  }
}

void QZDMParticipantPickerView::layoutSubviews() {
  View::layoutSubviews();
  const int pages = numOfPages();
  const Rect b = bounds();
  // Must come before the tiles are placed, because centerWithIndex reads the scroll view's width.
  // A view 320 wide gives pages of 308.
  mainScrollerView_->setFrame({kSideInset, 0, b.width() - 2 * kSideInset, b.height()});
  mainScrollerView_->setContentSize({mainScrollerView_->frame().width() * pages, b.height()});
  pageConrol_->setNumberOfPages(pages);
  pageConrol_->setHidden(pages < 2);
  pageConrol_->setFrame({(b.width() - 100) / 2, b.height() - 5 - 5, 100, 10});
  reloadCellShouldReArrange(false, true);
}

// Returns the participant index, which differs from the slot after the first page, or -1 for a
// tile this view does not hold, such as one from another picker.
int QZDMParticipantPickerView::tileIndexOf(const platform::Notification& notification) const {
  for (size_t i = 0; i < gridViews_.size(); ++i)
    if (notification.object.address() == gridViews_[i].get()) return static_cast<int>(i);
  return -1;
}

void QZDMParticipantPickerView::avatarNotification(const platform::Notification& notification) {
  const int index = tileIndexOf(notification);
  if (index < 0) return;
  if (auto d = delegate()) d->pickerViewDidSelectGridAtIndex(*this, index);
}

void QZDMParticipantPickerView::shouldDelete(const platform::Notification& notification) {
  const int index = tileIndexOf(notification);
  if (index < 0) return;
  if (auto d = delegate()) d->pickerViewShouldDeleteGridAtIndex(*this, index);
}

void QZDMParticipantPickerView::trackPage(ScrollView& scrollView) {
  if (&scrollView != mainScrollerView_.get()) return;
  const double W = scrollView.bounds().width();
  if (!(W > 0)) return;
  // Adding half a page makes the page change at the midpoint: with W = 308, offset 150 gives 304 /
  // 308 = 0 and offset 200 gives 354 / 308 = 1.
  pageConrol_->setCurrentPage(static_cast<int>((scrollView.contentOffset().x + std::floor(W / 2)) / W));
}

void QZDMParticipantPickerView::scrollViewDidScroll(ScrollView& scrollView) { trackPage(scrollView); }
void QZDMParticipantPickerView::scrollViewDidEndDecelerating(ScrollView& scrollView) { trackPage(scrollView); }
