/*
 * Builds the expression grid and keeps its scroll view and page control in step. Setting a data
 * source sizes the content and builds the first two pages; further pages are built through
 * loadScrollViewWithPage as the current page changes. Page control taps and finger scrolling both
 * change the page, and pageControlUsed_ keeps the scroll callbacks from overriding a tap. Cell
 * taps and left swipes go to the delegate. Data source and delegate are held weakly, so their
 * owner must keep them alive.
 */
#include "dazarur_common/Classes/Views/QZExpressionView.h"

#include "dazarur_common/Classes/Views/QZExpressionViewDefaultDataSource.h"
#include "foundation/UIDevice+Additions.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/core/Saturating.h"

#include <cmath>

using namespace platform::ui;

// ---- cells ---------------------------------------------------------------------

std::shared_ptr<QZExpressionCellView> QZExpressionCellView::initWithFrame(const Rect& frame) {
  auto c = std::make_shared<QZExpressionCellView>();
  c->setFrame(frame);
  return c;
}

std::shared_ptr<QZExpressionNoteView> QZExpressionNoteView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZExpressionNoteView>();
  v->setFrame(frame);
  // The frame is set before this point because the background picture takes its size from
  // bounds().
  v->setBackgroundColor(Color::clearColor());
  v->background_ = ImageView::initWithFrame(v->bounds());
  v->addSubview(v->background_);
  v->content_ = ImageView::initWithFrame({});
  v->addSubview(v->content_);
  return v;
}

std::shared_ptr<Image> QZExpressionNoteView::image() const { return content_->image(); }

void QZExpressionNoteView::setImage(std::shared_ptr<Image> image) {
  // Compared by pointer, so setting the same image object again costs no redraw.
  if (image == content_->image()) return;
  content_->setImage(std::move(image));
  content_->setNeedsDisplay();
}

// ---- the grid --------------------------------------------------------------------

std::shared_ptr<QZExpressionView> QZExpressionView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZExpressionView>();
  v->setFrame(frame);
  // Runs after setFrame because setUp measures bounds(), and outside the constructor because
  // selfAs needs a view that is already owned by a shared_ptr.
  v->setUp();
  return v;
}

void QZExpressionView::setUp() {
  pageControlUsed_ = false;
  double w = bounds().width(), h = bounds().height();
  // The page control gets the bottom 16 points: a grid 216 high leaves 200 for the scroll view and
  // puts the control at y = 200.
  scrollView_ = QZBaseScrollView::initWithFrame({0, 0, w, h - kPageControlHeight});
  scrollView_->setDelegate(selfAs<QZExpressionView>());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setScrollEnabled(true);
  scrollView_->setPagingEnabled(true);
  addSubview(scrollView_);

  pageControl_ = PageControl::initWithFrame({0, h - kPageControlHeight, w, kPageControlHeight});
  // Page control tint colours exist only from iOS 6 on, hence the version check.
  if (UIDevice_Additions::isAboveiOSVersion(6.0f)) {
    pageControl_->setPageIndicatorTintColor(Color::lightGrayColor());
    pageControl_->setCurrentPageIndicatorTintColor(Color::darkGrayColor());
  }
  pageControl_->addTargetActionForControlEvents(selfAs<QZExpressionView>(), &QZExpressionView::pageControlValueChange,
                                                kControlEventValueChanged, "pageControlValueChange:");
  addSubview(pageControl_);

  noteView_ = QZExpressionNoteView::initWithFrame({});

  auto swipe = SwipeGestureRecognizer::init();
  swipe->setDirection(kSwipeGestureRecognizerDirectionLeft);
  swipe->addTargetAction(selfAs<QZExpressionView>(), &QZExpressionView::swipe, "swipe:");
  addGestureRecognizer(swipe);
}

void QZExpressionView::setDatasource(const std::shared_ptr<QZExpressionViewDataSource>& d) {
  // Setting the current data source again does nothing, so the page the user is on is kept.
  if (d == datasource()) return;
  datasource_ = d;
  configScrollViewAndPageControl();
}

unsigned QZExpressionView::pageCount() {
  auto d = datasource();
  // An expired or unset data source counts as zero pages, and the other questions below likewise
  // answer zero or empty, so callers need no null check of their own.
  return d ? d->numberOfPagesInExpressionView(this) : 0;
}

unsigned QZExpressionView::rowCountOfPage(unsigned page) {
  auto d = datasource();
  return d ? d->expressionViewNumberOfRowsInPage(this, page) : 0;
}

unsigned QZExpressionView::columnCountInRowOfPage(unsigned row, unsigned page) {
  auto d = datasource();
  return d ? d->expressionViewNumberOfColumnsInRowOfPage(this, row, page) : 0;
}

std::shared_ptr<Image> QZExpressionView::imageForExpressionViewPosition(QZExpressionViewPosition p) {
  auto d = datasource();
  return d ? d->expressionViewImageForPosition(this, p) : nullptr;
}

std::optional<std::string> QZExpressionView::titleForExpressionViewPosition(QZExpressionViewPosition p) {
  auto d = datasource();
  return d ? d->expressionViewTitleForPosition(this, p) : std::nullopt;
}

void QZExpressionView::configScrollViewAndPageControl() {
  unsigned pages = pageCount();
  if (pages == 0) return;
  Rect sf = scrollView_->frame();
  // The width of all pages side by side makes paging stop at each one: 2 pages of 320 give a
  // content width of 640.
  scrollView_->setContentSize({sf.width() * pages, sf.height()});
  loadScrollViewWithPage(0);
  // The neighbour is built ahead so that it is already there when the first drag uncovers it.
  if (pages >= 2) loadScrollViewWithPage(1);
  pageControl_->setNumberOfPages(static_cast<int>(pages));
  pageControl_->setCurrentPage(0);
}

void QZExpressionView::loadScrollViewWithPage(int page) {
  // -1 reads as a huge unsigned page, past the last.
  unsigned p = static_cast<unsigned>(page);
  if (p >= pageCount()) return;
  auto v = viewForPage(p);
  // Pages are cached and loaded again on later page changes, so one that is already in the scroll
  // view is not added twice.
  if (!v->superview()) scrollView_->addSubview(v);
}

std::shared_ptr<View> QZExpressionView::viewForPage(unsigned page) {
  if (page < pages_.size() && pages_[page]) return pages_[page];
  double w = bounds().width(), h = bounds().height();
  auto view = View::initWithFrame({page * w, 0, w, h});
  // Growing the list leaves nullptr for pages skipped over, which the check at the top reads as
  // not built yet.
  if (pages_.size() <= page) pages_.resize(page + 1);
  // Stored before the cells are made, so a page with no rows is cached too, as an empty view.
  pages_[page] = view;

  unsigned rows = rowCountOfPage(page);
  if (rows == 0) return view;
  // Rows share the height above the page control: 216 high with 2 rows gives (216 - 16) / 2 = 100
  // each. The zero row check above also guards this division.
  double rowHeight = (h - kPageControlHeight) / rows;
  // The kind of data source decides the look: the default set shows bare pictures, any other gets
  // a caption under each.
  bool captioned = !std::dynamic_pointer_cast<QZExpressionViewDefaultDataSource>(datasource());
  for (unsigned r = 0; r < rows; ++r) {
    unsigned columns = columnCountInRowOfPage(r, page);
    if (columns == 0) continue;
    // Computed per row, since the data source may give rows different column counts; 320 wide with
    // 4 columns gives 80 per cell.
    double columnWidth = w / columns;
    for (unsigned c = 0; c < columns; ++c) {
      QZExpressionViewPosition pos{page, r, c};
      auto image = imageForExpressionViewPosition(pos);
      auto title = titleForExpressionViewPosition(pos);
      // Skipping leaves a gap: later cells keep their places because x comes from the column
      // number, not from how many cells were made.
      if (!image) continue;
      auto cell = QZExpressionCellView::initWithFrame({c * columnWidth, r * rowHeight, columnWidth, rowHeight});
      // The position stored here is what buttonTouchUpInside later reports to the delegate.
      cell->setCellPosition(pos);
      cell->setImageForState(image, kControlStateNormal);
      if (captioned) {
        cell->imageView()->setContentMode(ContentMode::ScaleAspectFit);
        cell->setImageEdgeInsets({5, 13, 13, 13});
        // Fixed geometry, as wide as a cell when 4 columns share 320 points; it does not follow
        // columnWidth.
        auto caption = Label::initWithFrame({0, 58, 80, 30});
        caption->setText(title.value_or(""));
        caption->setFont(Font::systemFontOfSize(12));
        caption->setTextAlignment(TextAlignment::Center);
        caption->setTextColor(Color(123 / 255.0, 126 / 255.0, 131 / 255.0, 1));
        caption->setBackgroundColor(Color::clearColor());
        cell->addSubview(caption);
      }
      auto self = selfAs<QZExpressionView>();
      cell->addTargetActionForControlEvents(self, &QZExpressionView::buttonTouchDown, kControlEventTouchDown,
                                            "buttonTouchDown:");
      cell->addTargetActionForControlEvents(self, &QZExpressionView::buttonTouchUpInside, kControlEventTouchUpInside,
                                            "buttonTouchUpInside:");
      view->addSubview(cell);
    }
  }
  return view;
}

void QZExpressionView::buttonTouchDown(Control&) {}

void QZExpressionView::buttonTouchUpInside(Control& cell) {
  auto* c = dynamic_cast<QZExpressionCellView*>(&cell);
  if (!c) return;
  if (auto d = delegate()) d->expressionViewDidTapOnPostion(*this, c->cellPosition());
}

void QZExpressionView::pageControlValueChange(Control&) {
  int p = pageControl_->currentPage();
  // The target page and both neighbours are built before the scroll starts, so the animation does
  // not run into an empty page. Out of range neighbours are ignored.
  loadScrollViewWithPage(p - 1);
  loadScrollViewWithPage(p);
  loadScrollViewWithPage(p + 1);
  Rect sf = scrollView_->frame();
  scrollView_->scrollRectToVisibleAnimated({sf.width() * p, 0, sf.width(), sf.height()}, true);
  // The animation passes through in-between offsets. Without this flag, going from page 0 to 1
  // would compute page 0 at the start and set the control back. A new drag or the end of
  // deceleration clears it.
  pageControlUsed_ = true;
}

void QZExpressionView::swipe(GestureRecognizer& recognizer) {
  auto* s = dynamic_cast<SwipeGestureRecognizer*>(&recognizer);
  // The direction is a bit mask, so it is tested with & rather than compared.
  if (!s || !(s->direction() & kSwipeGestureRecognizerDirectionLeft)) return;
  if (auto d = delegate()) d->expressionViewDidSwipeLeft(*this);
}

void QZExpressionView::scrollViewDidScroll(ScrollView& sv) {
  if (pageControlUsed_) return;
  double width = sv.frame().width();
  if (width <= 0) return;
  // Rounds to the page filling more than half the view. With width 320, x = 159 gives floor(-1 /
  // 320) + 1 = 0 and x = 160 gives floor(0) + 1 = 1, so the page changes at the midpoint.
  int page = platform::saturatingCast<int>(std::floor((sv.contentOffset().x - width / 2) / width)) + 1;
  // This callback runs many times during one drag; the loading below is done only when the page
  // changes.
  if (page == pageControl_->currentPage()) return;
  pageControl_->setCurrentPage(page);
  loadScrollViewWithPage(page - 1);
  loadScrollViewWithPage(page);
  loadScrollViewWithPage(page + 1);
}

void QZExpressionView::scrollViewWillBeginDragging(ScrollView&) { pageControlUsed_ = false; }

void QZExpressionView::scrollViewDidEndDecelerating(ScrollView&) { pageControlUsed_ = false; }
