/*
 * Shows columns side by side in a paging scroll view while holding cells just for those near the
 * current offset. On layout, a fill pass moves cells out of range to the reuse pool and asks the
 * data source for absent ones; shouldChangeCellsVisible then hides or shows what is held.
 * visibleCells_ and visibleColumns_ are parallel: entry i of one belongs to entry i of the other,
 * so both must change together. Filling needs a column count, which resetStageContentSize takes
 * from the data source.
 */
#include "dazarur_common/Classes/Views/QZTileView.h"

#include "platform/ui/Screen.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

std::shared_ptr<QZTileView> QZTileView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZTileView>();
  v->setFrame(frame);
  v->setPagingEnabled(true);
  v->setShowsHorizontalScrollIndicator(false);
  v->setShowsVerticalScrollIndicator(false);
  v->setContentOffset({0, 0});
  v->style_ = kStyleFullPage;
  v->numberOfColumns_ = 0;
  v->visibleBounds_ = frame;
  return v;
}

std::shared_ptr<QZTileView> QZTileView::initWithFrameStyleCellWidthPaddingWidth(const Rect& frame, int style,
                                                                                double cellWidth,
                                                                                double paddingWidth) {
  // The scroll view is widened by the padding on both sides: a frame at x 0, 320 wide, with
  // padding 10 becomes x -10, 340 wide. visibleBounds_ is set back to the requested frame below.
  auto v = initWithFrame({frame.x() - paddingWidth, frame.y(), frame.width() + 2 * paddingWidth, frame.height()});
  v->style_ = style;
  v->cellWidth_ = cellWidth;
  v->paddingWidth_ = paddingWidth;
  v->visibleBounds_ = frame;
  return v;
}

void QZTileView::setDataSource(const std::shared_ptr<QZTileViewDataSource>& dataSource) {
  if (dataSource == dataSource_.lock()) return;
  dataSource_ = dataSource;
  // The new source is asked for its count here only while no count is known.
  if (numberOfColumns_ < 1) resetStageContentSize();
}

void QZTileView::resetStageContentSize() {
  auto source = dataSource();
  if (source) numberOfColumns_ = static_cast<int>(source->numberOfColumnsAtTileView(*this));
  // Without a source the content width falls to 0, while numberOfColumns_ keeps its value.
  double width = source ? numberOfColumns_ * pageWidth() : 0;
  setContentSize({width, visibleBounds_.height()});
}

std::shared_ptr<QZTileViewCell> QZTileView::dequeueReuseableCellWithIndentifier(const std::string& identifier) {
  if (reuseableTileCells_.empty()) return nullptr;
  auto it = reuseableTileCells_.find(identifier);
  if (it == reuseableTileCells_.end()) return nullptr;
  auto cell = it->second;
  // The cell leaves the pool before it is handed out, so this entry cannot serve two columns at
  // once.
  reuseableTileCells_.erase(it);
  cell->prepareForReuse();
  return cell;
}

void QZTileView::enqueueReuseableCell(const std::shared_ptr<QZTileViewCell>& cell) {
  if (!cell) return;
  reuseableTileCells_.emplace(cell->identifier(), cell);
}

std::shared_ptr<QZTileViewCell> QZTileView::cellForColumn(int column) const {
  if (column < 0 || column >= numberOfColumns_) return nullptr;
  auto it = std::find(visibleColumns_.begin(), visibleColumns_.end(), column);
  return it == visibleColumns_.end() ? nullptr : visibleCells_[it - visibleColumns_.begin()];
}

std::shared_ptr<QZTileViewCell> QZTileView::centerTileViewCell() const {
  double x = contentOffset().x;
  // Takes the first held cell that starts past the offset. With pages of 340 and padding 10,
  // offset 340 passes over the cell at 10 and gives the one at 350.
  for (const auto& cell : visibleCells_) {
    if (cell->frame().x() > x) return cell;
  }
  return nullptr;
}

bool QZTileView::isVisibleCellAtColumn(int column) const {
  return std::find(visibleColumns_.begin(), visibleColumns_.end(), column) != visibleColumns_.end();
}

double QZTileView::offsetXForCellWithColumn(int column) const {
  // Column -1 gives 0 instead of an offset one page to the left of the start.
  if (column == -1) return 0;
  return column * pageWidth();
}

void QZTileView::scrollToColumn(int column) {
  setContentOffset({column * pageWidth(), contentOffset().y});
  // Filling at once, without waiting for a layout pass, lets callers find the cells as soon as
  // this returns.
  fillForStyle();
  shouldChangeCellsVisible();
}

void QZTileView::reloadData() {
  for (auto& cell : visibleCells_) cell->removeFromSuperview();
  visibleColumns_.clear();
  visibleCells_.clear();
  // Emptying the pool as well keeps cells from before the reload from being dequeued again.
  reuseableTileCells_.clear();
  numberOfColumns_ = 0;
  setContentOffset({0, 0});
  setNeedsLayout();
}

void QZTileView::shouldChangeToInterfaceOrientation(int orientation) {
  bool landscape = orientation == 3 || orientation == 4;
  // The current page must be worked out with the old page width, before the sizes change. At
  // offset 680 with pages of 340, k is 2; if pages become 500 wide, the offset is restored to
  // 1000.
  double p = pageWidth();
  int k = p > 0 ? platform::saturatingCast<int>(contentOffset().x / p) : 0;
  Size screen = Screen::mainScreen().bounds().size;
  Size page;
  Point origin;
  if (style_ != kStyleGridPage) {
    page = landscape ? Size{screen.height, screen.width} : screen;
    origin = {-paddingWidth_, frame().y()};
    cellWidth_ = page.width;
  } else {
    page = {landscape ? screen.height : screen.width, visibleBounds_.height()};
    origin = {-paddingWidth_, 0};
  }
  visibleBounds_.size = page;
  p = pageWidth();
  setContentSize({numberOfColumns_ * p, visibleBounds_.height()});
  setContentOffset({k * p, 0});
  setFrame({origin, {page.width + 2 * paddingWidth_, page.height}});
  changeVisibleTileCellFrame();
  shouldChangeCellsVisible();
}

void QZTileView::removeTileCellAtIndex(unsigned index) {
  if (index >= visibleCells_.size()) return;
  // This copy keeps the cell alive while it moves from the lists to the pool.
  auto cell = visibleCells_[index];
  visibleColumns_.erase(visibleColumns_.begin() + index);
  cell->removeFromSuperview();
  enqueueReuseableCell(cell);
  visibleCells_.erase(visibleCells_.begin() + index);
}

void QZTileView::clearUpTileCellFromVisibleQueueAtHead(bool head) {
  if (visibleCells_.empty()) return;
  removeTileCellAtIndex(head ? 0 : static_cast<unsigned>(visibleCells_.size() - 1));
}

void QZTileView::loadVisibleTileCellWithColumnAtHeadOffsetX(int column, bool head, double offsetX) {
  auto source = dataSource();
  if (!source) return;
  auto cell = source->tileViewCellForColumn(*this, column);
  // A source that answers nothing leaves the column out rather than break
  // the pairing of cells and columns.
  if (!cell) return;
  cell->setFrame({offsetX, 0, cellWidth_, visibleBounds_.height()});
  // A new cell starts hidden, and shouldChangeCellsVisible reveals it if it is in view. A
  // neighbour loaded ahead of time thus stays hidden without a shouldCacheCell call.
  cell->setHidden(true);
  addSubview(cell);
  if (head) {
    visibleCells_.insert(visibleCells_.begin(), cell);
    visibleColumns_.insert(visibleColumns_.begin(), column);
  } else {
    visibleCells_.push_back(cell);
    visibleColumns_.push_back(column);
  }
}

bool QZTileView::canFill() const {
  if (pageWidth() <= 0 || numberOfColumns_ <= 0) return false;
  double x = contentOffset().x;
  // Nothing is filled while the view is pulled beyond either end of the content; the 0.1 allows
  // for small rounding errors.
  return x > -0.1 && x < contentSize().width + 0.1;
}

void QZTileView::displayFullPageTileCells() {
  if (!canFill()) return;
  double p = pageWidth();
  // Adding half a page picks the nearest page: with pages of 340, offset 160 gives column 0 and
  // offset 200 gives column 1.
  int c = platform::saturatingCast<int>((contentOffset().x + p / 2) / p);
  if (c >= numberOfColumns_ || c < 0) return;
  int lo = isLeftColumn(c) ? c : c - 1;
  int hi = isRightColumn(c) ? c : c + 1;
  if (!visibleColumns_.empty()) {
    if (visibleColumns_.front() == lo && visibleColumns_.back() == hi) return;
    // Keep the cells of columns c - 1 to c + 1.
    double left = c * p - p, right = c * p + 2 * p;
    // Going backwards keeps the indexes still to be visited valid after a removal. For column 2
    // and pages of 340 the range is 340 to 1360, so a cell at 350 stays and one at 1370 goes.
    for (size_t i = visibleCells_.size(); i-- > 0;) {
      double x = visibleCells_[i]->frame().x();
      if (x < left || x >= right) removeTileCellAtIndex(static_cast<unsigned>(i));
    }
  }
  bool hasLo = isVisibleCellAtColumn(lo), hasC = isVisibleCellAtColumn(c), hasHi = isVisibleCellAtColumn(hi);
  double x0 = c * p + paddingWidth_;
  if (!hasC) loadVisibleTileCellWithColumnAtHeadOffsetX(c, isRightColumn(c) || hasHi, x0);
  // At the leftmost column lo equals c, so this test avoids loading c twice; the next line does
  // the same for hi at the rightmost.
  if (!isLeftColumn(c) && !hasLo) loadVisibleTileCellWithColumnAtHeadOffsetX(lo, true, x0 - p);
  if (!isRightColumn(c) && !hasHi) loadVisibleTileCellWithColumnAtHeadOffsetX(hi, false, x0 + p);
}

void QZTileView::displayGridPageTileCells() {
  if (!canFill()) return;
  double p = pageWidth();
  double x = contentOffset().x, fw = frame().width();
  int c = platform::saturatingCast<int>(x / p);
  int lo = isLeftColumn(c) ? c : c - 1;
  // The last column of which any part shows, then one more. A view exactly
  // some pages wide ends at a page's edge: the page after it is not in view.
  int last = platform::saturatingCast<int>(std::ceil((x + fw) / p - 1e-9)) - 1;
  // With pages of 100, a frame 300 wide and offset 100, last is 3 and hi is 4, or less if the
  // columns end sooner.
  int hi = std::min(std::max(last, c) + 1, numberOfColumns_ - 1);
  // Cells are kept and loaded by the same range, so a pass that found them
  // all in place adds none, and asks for no further pass.
  for (size_t i = visibleColumns_.size(); i-- > 0;)
    if (visibleColumns_[i] < lo || visibleColumns_[i] > hi) removeTileCellAtIndex(static_cast<unsigned>(i));
  if (visibleColumns_.empty()) {
    for (int k = lo; k <= hi; ++k) loadVisibleTileCellWithColumnAtHeadOffsetX(k, false, k * p + paddingWidth_);
    return;
  }
  int h = visibleColumns_.front(), t = visibleColumns_.back();
  // The kept columns are treated as an unbroken run, so just its ends grow. With 2 to 4 kept and a
  // range of 1 to 5, column 1 goes to the head and 5 to the tail. Counting down here keeps head
  // inserts in ascending order.
  for (int k = h - 1; k >= lo; --k) loadVisibleTileCellWithColumnAtHeadOffsetX(k, true, k * p + paddingWidth_);
  for (int k = t + 1; k <= hi; ++k) loadVisibleTileCellWithColumnAtHeadOffsetX(k, false, k * p + paddingWidth_);
}

void QZTileView::shouldChangeCellsVisible() {
  double ox = contentOffset().x, fw = frame().width();
  // A copy: a cell's hook may change the queue.
  auto cells = visibleCells_;
  for (const auto& cell : cells) {
    Rect f = cell->frame();
    double r = f.x() - ox;
    // r is the cell's left edge relative to the offset. At offset 340 in a frame 340 wide, with
    // padding 10 and cells 320 wide, the cell at 10 gives -330 + 320 + 10 = 0 and is hidden, the
    // one at 350 shows, and the one at 690 lies past 680 and is hidden.
    bool hidden = r + f.width() + paddingWidth_ < 0.01 || f.x() > ox + fw;
    if (cell->isHidden() == hidden) continue;
    cell->setHidden(hidden);
    // The hook runs only on the change from shown to hidden, not on each pass.
    if (hidden) cell->shouldCacheCell();
  }
}

void QZTileView::changeVisibleTileCellFrame() {
  // Only the first held column sets the start; the other cells follow by their place in the list.
  // With column 2 first, pages of 500 and padding 10, x starts at 1010.
  double x = paddingWidth_ + (visibleColumns_.empty() ? 0 : visibleColumns_.front() * pageWidth());
  for (auto& cell : visibleCells_) {
    cell->setFrame({x, 0, cellWidth_, visibleBounds_.height()});
    x += cell->frame().width() + 2 * paddingWidth_;
  }
}

void QZTileView::displayTileCellsUsedInLowVersion() {
  // The full-page fill is used here whatever style_ says.
  displayFullPageTileCells();
  shouldChangeCellsVisible();
}

void QZTileView::fillForStyle() {
  if (style_ == kStyleGridPage) displayGridPageTileCells();
  else displayFullPageTileCells();
}

void QZTileView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // The fill comes before the visibility pass, so that newly loaded cells are judged in the same
  // layout.
  fillForStyle();
  shouldChangeCellsVisible();
}
