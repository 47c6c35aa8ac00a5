/*
 * Shows the items of a data source where a layout object places them, holding cells only for what
 * is visible. Each layout pass loads the counts if needed, prepares the layout if it is out of
 * date, asks it for the elements inside the bounds, recycles cells that left and asks the data
 * source for the missing ones. While the data source is being called a flag is up that holds back
 * nested layout passes and postpones reloads. Inserts, deletes and reloads are checked against the
 * new counts and then end in a full reload. Touches and simulated taps share the same highlighting
 * and selection steps.
 */
#include "platform/ui/CollectionView.h"

#include "platform/core/Log.h"
#include "platform/ui/Event.h"
#include "platform/ui/UiLog.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// Only raises a flag; the work is done by the next ensurePrepared. Several invalidations in a row
// therefore cost one preparation.
void CollectionViewLayout::invalidateLayout() {
  needsPrepare_ = true;
  if (auto cv = collectionView()) cv->setNeedsLayout();
}

std::shared_ptr<CollectionView> CollectionView::initWithFrameCollectionViewLayout(
    const Rect& frame, std::shared_ptr<CollectionViewLayout> layout) {
  auto cv = std::make_shared<CollectionView>();
  cv->setFrame(frame);
  cv->setCollectionViewLayout(std::move(layout));
  return cv;
}

CollectionView::CollectionView() { setBackgroundColor(Color::blackColor()); }

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
  detail::checkMainThread("CollectionView::setCollectionViewLayout");
  // The old link is cut before the new one is made, so a replaced layout can no longer invalidate
  // this view, and setting the same layout again still leaves it attached.
  if (layout_) layout_->collectionView_.reset();
  layout_ = std::move(layout);
  if (layout_) {
    layout_->collectionView_ = selfAs<CollectionView>();
    layout_->needsPrepare_ = true;
  }
  setNeedsLayout();
}

// The new source is not asked here: its counts are loaded by the next layout pass or count query.
void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> d) {
  dataSource_ = std::move(d);
  loaded_ = false;
  setNeedsLayout();
}

void CollectionView::setCollectionDelegate(const std::shared_ptr<CollectionViewDelegate>& d) {
  collectionDelegate_ = d;
  // The same object also serves as the delegate of the scrolling base class.
  setDelegate(d);
  if (layout_) layout_->invalidateLayout();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
  setNeedsLayout();
}

// ---- registration and dequeueing ----

void CollectionView::registerCellFactoryForReuseIdentifier(std::function<std::shared_ptr<CollectionViewCell>()> factory,
                                                           const std::string& identifier) {
  // The wrapper stamps the identifier on every new cell, because recycle() pools only cells that
  // have one; without it each cell would be dropped on leaving the screen.
  cells_.registerFactory(identifier, [factory = std::move(factory), identifier] {
    auto cell = factory();
    if (cell) cell->reuseIdentifier_ = identifier;
    return cell;
  });
}

void CollectionView::registerSupplementaryFactoryOfKindForReuseIdentifier(
    std::function<std::shared_ptr<CollectionReusableView>()> factory, const std::string& kind,
    const std::string& identifier) {
  // Supplementary views have separate pools for each kind, so the same identifier can be
  // registered under two kinds without mixing their views.
  supplementary_[kind].registerFactory(identifier, [factory = std::move(factory), identifier] {
    auto view = factory();
    if (view) view->reuseIdentifier_ = identifier;
    return view;
  });
}

// The index path plays no part in the choice. Null comes back when the pool is empty and no
// factory delivers; a data source that passes it on as its cell runs into the fatal stop in
// layoutVisibleNow.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifierForIndexPath(
    const std::string& identifier, const IndexPath&) {
  auto cell = cells_.dequeue(identifier);
  if (!cell) detail::log("CollectionView: no cell class registered for the identifier \"" + identifier + "\"");
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKindWithReuseIdentifierForIndexPath(
    const std::string& kind, const std::string& identifier, const IndexPath&) {
  auto view = supplementary_[kind].dequeue(identifier);
  if (!view)
    detail::log("CollectionView: no view class registered for the kind " + kind + " and the identifier \"" +
                identifier + "\"");
  return view;
}

// ---- counts ----

void CollectionView::loadCounts() {
  // The counts are gathered in a local list and put in place when complete. Negative answers count
  // as 0, and without a data source there are no sections, which still counts as loaded.
  auto ds = dataSource();
  inDataSourceCall_ = true;
  int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
  std::vector<int> counts(sections);
  for (int s = 0; s < sections; ++s) counts[s] = std::max(0, ds->collectionViewNumberOfItemsInSection(*this, s));
  inDataSourceCall_ = false;
  counts_ = std::move(counts);
  loaded_ = true;
  // Whatever the layout prepared was based on the old counts.
  if (layout_) layout_->needsPrepare_ = true;
}

int CollectionView::numberOfSections() {
  if (!loaded_) loadCounts();
  return static_cast<int>(counts_.size());
}

int CollectionView::numberOfItemsInSection(int section) {
  if (!loaded_) loadCounts();
  return section >= 0 && section < static_cast<int>(counts_.size()) ? counts_[section] : 0;
}

// Tests against the counts as last loaded and does not load them, so callers must see to that
// first.
bool CollectionView::exists(const IndexPath& p) const {
  return p.section >= 0 && p.section < static_cast<int>(counts_.size()) && p.row >= 0 && p.row < counts_[p.section];
}

// Counts come before the layout, as loading them marks the layout for preparation. The layout is
// asked about a bounds change only when the size differs from the one last prepared for, so plain
// scrolling, which moves just the origin, does not prepare again.
void CollectionView::ensurePrepared() {
  if (!loaded_) loadCounts();
  if (!layout_) return;
  if (!(bounds().size == preparedSize_) && layout_->shouldInvalidateLayoutForBoundsChange(bounds()))
    layout_->needsPrepare_ = true;
  if (!layout_->needsPrepare_) return;
  // Lowered before prepareLayout, so that an invalidation made during the preparation is kept for
  // the next pass.
  layout_->needsPrepare_ = false;
  preparedSize_ = bounds().size;
  layout_->prepareLayout();
  setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::reloadData() {
  detail::checkMainThread("CollectionView::reloadData");
  // Recycling now would take cells away from the layout pass that is asking for them, so the
  // reload waits for the end of layoutSubviews.
  if (inDataSourceCall_) {
    reloadPending_ = true;
    return;
  }
  // Done before the new counts are loaded, so the delegate hears of leaving cells while the old
  // counts still hold.
  recycleEverything();
  loadCounts();
  // Selection is kept by position, not by content. With items 2 and 5 selected and a new count of
  // 4, item 2 stays selected and 5 is dropped.
  for (auto it = selected_.begin(); it != selected_.end();) it = exists(*it) ? std::next(it) : selected_.erase(it);
  setNeedsLayout();
}

// ---- batch updates ----

void CollectionView::insertSections(const std::set<int>& sections) {
  // Outside a batch each of these calls is a complete update, applied at once, so the data source
  // must already hold the new data when it is made. Sections go into sets, where naming one twice
  // counts once; item paths are appended to lists as given.
  updates_.pending().insertedSections.insert(sections.begin(), sections.end());
  if (!updates_.isOpen()) applyUpdate();
}
void CollectionView::deleteSections(const std::set<int>& sections) {
  updates_.pending().deletedSections.insert(sections.begin(), sections.end());
  if (!updates_.isOpen()) applyUpdate();
}
void CollectionView::reloadSections(const std::set<int>& sections) {
  updates_.pending().reloadedSections.insert(sections.begin(), sections.end());
  if (!updates_.isOpen()) applyUpdate();
}
void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  auto& v = updates_.pending().inserted;
  v.insert(v.end(), paths.begin(), paths.end());
  if (!updates_.isOpen()) applyUpdate();
}
void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  auto& v = updates_.pending().deleted;
  v.insert(v.end(), paths.begin(), paths.end());
  if (!updates_.isOpen()) applyUpdate();
}
void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
  auto& v = updates_.pending().reloaded;
  v.insert(v.end(), paths.begin(), paths.end());
  if (!updates_.isOpen()) applyUpdate();
}

// The block may itself start batches; only the outermost end applies what they all collected. The
// data source must have its new contents by the time that block returns, since applyUpdate asks
// for the counts straight away.
void CollectionView::performBatchUpdatesCompletion(const std::function<void()>& updates,
                                                   std::function<void(bool)> completion) {
  updates_.begin();
  if (updates) updates();
  if (updates_.end() && !updates_.isOpen()) applyUpdate();
  // Called before this method returns, with no wait for an animation. For a nested batch that is
  // before the outer one has been applied.
  if (completion) completion(true);
}

void CollectionView::applyUpdate() {
  // Taken out first, so the pending update is empty again whichever way this method ends.
  BatchUpdate u = updates_.take();
  // With no counts loaded there is nothing to compare against, and a plain load shows the new data
  // anyway.
  if (!loaded_) {
    reloadData();
    return;
  }
  auto ds = dataSource();
  if (!ds) return;
  inDataSourceCall_ = true;
  int newSections = ds->numberOfSectionsInCollectionView(*this);
  // A section that had 5 items, with 2 inserted and 1 deleted, must now report 6.
  checkBatchUpdate(u, counts_, newSections,
                   [&](int s) { return ds->collectionViewNumberOfItemsInSection(*this, s); }, "item");
  // Must be lowered before reloadData, which would otherwise only be postponed.
  inDataSourceCall_ = false;
  // Paths chosen before the update may now name other items: after item 0 is deleted, path 3
  // stands for the former item 4. reloadData alone would keep such a path as long as it exists.
  selected_.clear();
  reloadData();
}

// ---- laying out what is visible ----

void CollectionView::cellDidLeave(CollectionViewCell& cell, const IndexPath& p) {
  // The cell may be waiting in a pool by now and must not come back highlighted for another item.
  cell.setHighlighted(false);
  if (auto del = collectionDelegate()) del->collectionViewDidEndDisplayingCellForItemAtIndexPath(*this, cell, p);
}

void CollectionView::recycleEverything() {
  // Copied because recycling empties the map, while the delegate still needs each path with its
  // cell. The copy also keeps alive the cells for which the pools have no room.
  std::vector<std::pair<IndexPath, std::shared_ptr<CollectionViewCell>>> leaving(cells_.visible().begin(),
                                                                                 cells_.visible().end());
  cells_.recycleAll();
  for (auto& [p, cell] : leaving) cellDidLeave(*cell, p);
  for (auto& [kind, views] : supplementary_) views.recycleAll();
}

void CollectionView::layoutSubviews() {
  // A data source that asks for visible cells from inside its callback lands here; it gets the
  // cells as they stand instead of starting a second pass within the first.
  if (inDataSourceCall_) return;
  layoutVisibleNow();
  if (reloadPending_) {
    // Cleared before the reload, which marks the view for another layout pass rather than
    // repeating this one.
    reloadPending_ = false;
    reloadData();
  }
}

void CollectionView::layoutVisibleNow() {
  ensurePrepared();
  Rect visible = bounds();
  // Follows the bounds on every pass, so the background stays in place while the content scrolls
  // over it.
  if (backgroundView_) backgroundView_->setFrame(visible);
  if (!layout_) return;
  auto attrs = layout_->layoutAttributesForElementsInRect(visible);
  std::vector<IndexPath> wanted;
  for (auto& a : attrs)
    if (a.representedElementCategory == CollectionElementCategory::Cell) wanted.push_back(a.indexPath);
  // Remembered so that the cells gone after keepOnly can be reported together with their old
  // paths.
  std::vector<std::pair<IndexPath, std::shared_ptr<CollectionViewCell>>> before(cells_.visible().begin(),
                                                                                cells_.visible().end());
  // Leaving cells go to the pools before new ones are asked for, so the data source can dequeue
  // them in this same pass. Scrolling by one row can then reuse the row that went out.
  cells_.keepOnly(wanted);
  for (auto& [p, cell] : before)
    if (!cells_.cellAt(p)) cellDidLeave(*cell, p);
  auto ds = dataSource();
  auto del = collectionDelegate();
  for (auto& a : attrs) {
    if (a.representedElementCategory != CollectionElementCategory::Cell) continue;
    auto cell = cells_.cellAt(a.indexPath);
    if (!cell) {
      if (!ds) break;
      inDataSourceCall_ = true;
      cell = ds->collectionViewCellForItemAtIndexPath(*this, a.indexPath);
      inDataSourceCall_ = false;
      if (!cell)
        log::fatal("ui", "CollectionView: the data source gave no cell for item " + std::to_string(a.indexPath.row) +
                             " in section " + std::to_string(a.indexPath.section));
      cells_.show(a.indexPath, cell);
      // The selection lives in the set of paths, not in the cells: a reused cell may still carry
      // the state of its former item, and an item selected off screen gets its look here.
      cell->setSelected(selected_.count(a.indexPath) > 0);
      if (cell->superview().get() != this) addSubview(cell);
      if (del) del->collectionViewWillDisplayCellForItemAtIndexPath(*this, *cell, a.indexPath);
    }
    // Set for cells already on screen too, as the layout may have moved them since the last pass.
    cell->setFrame(a.frame);
  }
  placeSupplementaryViews(attrs);
}

void CollectionView::placeSupplementaryViews(const std::vector<CollectionViewLayoutAttributes>& attrs) {
  std::map<std::string, std::vector<IndexPath>> wanted;
  for (auto& a : attrs)
    if (a.representedElementCategory == CollectionElementCategory::SupplementaryView)
      wanted[a.representedElementKind].push_back(a.indexPath);
  // Indexing by kind yields an empty list for a kind with nothing visible, which recycles all its
  // views.
  for (auto& [kind, views] : supplementary_) views.keepOnly(wanted[kind]);
  auto ds = dataSource();
  for (auto& a : attrs) {
    if (a.representedElementCategory != CollectionElementCategory::SupplementaryView || !ds) continue;
    auto& views = supplementary_[a.representedElementKind];
    auto view = views.cellAt(a.indexPath);
    if (!view) {
      inDataSourceCall_ = true;
      view = ds->collectionViewViewForSupplementaryElementOfKindAtIndexPath(*this, a.representedElementKind,
                                                                            a.indexPath);
      inDataSourceCall_ = false;
      // Unlike a cell, a supplementary view may be missing. Nothing is recorded for it, so the
      // data source is asked again on the next pass.
      if (!view) continue;
      views.show(a.indexPath, view);
      if (view->superview().get() != this) addSubview(view);
    }
    view->setFrame(a.frame);
  }
}

// The view may not be marked for layout while its counts or its layout are still out of date, so
// in that case a pass is run directly. Queries about visible items call this first, to answer for
// the current data.
void CollectionView::runPendingLayout() {
  layoutIfNeeded();
  if (!loaded_ || (layout_ && layout_->needsPrepare())) layoutSubviews();
}

// The cells come in index path order, which need not be their order on screen.
std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  runPendingLayout();
  std::vector<std::shared_ptr<CollectionViewCell>> out;
  for (auto& [p, c] : cells_.visible()) out.push_back(c);
  return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  runPendingLayout();
  std::vector<IndexPath> out;
  for (auto& [p, c] : cells_.visible()) out.push_back(p);
  return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& p) {
  runPendingLayout();
  return cells_.cellAt(p);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
  return cells_.pathOf(cell);
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKindAtIndexPath(
    const std::string& kind, const IndexPath& p) {
  runPendingLayout();
  // Looked up without indexing, so asking about an unknown kind does not create an empty pool for
  // it.
  auto it = supplementary_.find(kind);
  return it == supplementary_.end() ? nullptr : it->second.cellAt(p);
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& p) {
  // Also loads the counts that exists() relies on.
  ensurePrepared();
  if (!layout_ || !exists(p)) return std::nullopt;
  return layout_->layoutAttributesForItemAtIndexPath(p);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
  ensurePrepared();
  if (!layout_) return std::nullopt;
  // The layout is asked for a 1 by 1 area, which can touch a neighbour: from x 99.5 it reaches
  // into a cell starting at 100. The frame test then settles which cell really holds the point.
  for (auto& a : layout_->layoutAttributesForElementsInRect({p.x, p.y, 1, 1}))
    if (a.representedElementCategory == CollectionElementCategory::Cell && a.frame.containsPoint(p)) return a.indexPath;
  return std::nullopt;
}

void CollectionView::scrollToItemAtIndexPathAtScrollPositionAnimated(const IndexPath& p, unsigned position,
                                                                     bool animated) {
  auto attrs = layoutAttributesForItemAtIndexPath(p);
  if (!attrs) {
    detail::log("CollectionView: no item " + std::to_string(p.row) + " in section " + std::to_string(p.section) +
                " to scroll to");
    return;
  }
  Rect r = attrs->frame;
  Rect b = bounds();
  EdgeInsets in = contentInset();
  // The room between the insets is what counts as visible, so items are lined up with its edges
  // and not with those of the view.
  double visibleW = b.width() - in.left - in.right;
  double visibleH = b.height() - in.top - in.bottom;
  // Along one axis: the bits for start, middle and end, or just enough.
  auto along = [](double current, double lo, double hi, double inset, double room, bool start, bool middle,
                  bool end) {
    // For an item from 500 to 600, room 400 and no inset, start gives 500, middle 550 - 200 = 350
    // and end 600 - 400 = 200. If several bits are set, the first in this order wins.
    if (start) return lo - inset;
    if (middle) return (lo + hi) / 2 - inset - room / 2;
    if (end) return hi - inset - room;
    // Without a bit for this axis the view moves only as far as needed. The same item seen from
    // offset 0 ends past 400, giving 200; from offset 300 it is fully visible and the offset
    // stays.
    if (lo < current + inset) return lo - inset;
    if (hi > current + inset + room) return hi - inset - room;
    return current;
  };
  // The axes are settled separately, so asking for the top leaves the horizontal position to the
  // just-enough rule.
  Point target{along(b.minX(), r.minX(), r.maxX(), in.left, visibleW, position & kCollectionViewScrollPositionLeft,
                     position & kCollectionViewScrollPositionCenteredHorizontally,
                     position & kCollectionViewScrollPositionRight),
               along(b.minY(), r.minY(), r.maxY(), in.top, visibleH, position & kCollectionViewScrollPositionTop,
                     position & kCollectionViewScrollPositionCenteredVertically,
                     position & kCollectionViewScrollPositionBottom)};
  setContentOffsetAnimated(clampedOffset(target), animated);
  setNeedsLayout();
}

// ---- selection ----

void CollectionView::selectItemAtIndexPathAnimatedScrollPosition(const IndexPath& p, bool animated,
                                                                 unsigned position) {
  // exists() below reads the counts, and selecting may come before the first layout.
  if (!loaded_) loadCounts();
  if (!exists(p)) return;
  if (!allowsMultipleSelection_) {
    // Only cells on screen need changing; others take their look from the set when they are next
    // shown.
    for (auto& old : selected_)
      if (auto cell = cells_.cellAt(old)) cell->setSelected(false);
    selected_.clear();
  }
  // Selecting from code does not tell the delegate, unlike selectByUser.
  selected_.insert(p);
  if (auto cell = cells_.cellAt(p)) cell->setSelected(true);
  if (position != kCollectionViewScrollPositionNone) scrollToItemAtIndexPathAtScrollPositionAnimated(p, position, animated);
}

void CollectionView::deselectItemAtIndexPathAnimated(const IndexPath& p, bool) {
  selected_.erase(p);
  if (auto cell = cells_.cellAt(p)) cell->setSelected(false);
}

// The delegate is told even when the item has no cell on screen.
void CollectionView::setItemHighlighted(const IndexPath& p, bool h) {
  if (auto cell = cells_.cellAt(p)) cell->setHighlighted(h);
  if (auto del = collectionDelegate()) {
    if (h) del->collectionViewDidHighlightItemAtIndexPath(*this, p);
    else del->collectionViewDidUnhighlightItemAtIndexPath(*this, p);
  }
}

// With multiple selection a second tap deselects the item. With single selection it stays selected
// and the delegate hears of the selection again.
void CollectionView::selectByUser(const IndexPath& p) {
  auto del = collectionDelegate();
  if (allowsMultipleSelection_ && selected_.count(p)) {
    if (del && !del->collectionViewShouldDeselectItemAtIndexPath(*this, p)) return;
    deselectItemAtIndexPathAnimated(p, false);
    if (del) del->collectionViewDidDeselectItemAtIndexPath(*this, p);
    return;
  }
  // Asked before anything is deselected, so a refusal leaves the old selection whole.
  if (del && !del->collectionViewShouldSelectItemAtIndexPath(*this, p)) return;
  // Collected first because deselecting erases from the set being walked. With item 2 selected and
  // 5 tapped, the delegate hears that 2 was deselected and then that 5 was selected.
  std::vector<IndexPath> dropped;
  if (!allowsMultipleSelection_)
    for (auto& old : selected_)
      if (old != p) dropped.push_back(old);
  for (auto& old : dropped) {
    deselectItemAtIndexPathAnimated(old, false);
    if (del) del->collectionViewDidDeselectItemAtIndexPath(*this, old);
  }
  selected_.insert(p);
  if (auto cell = cells_.cellAt(p)) cell->setSelected(true);
  if (del) del->collectionViewDidSelectItemAtIndexPath(*this, p);
}

void CollectionView::tapItemAtIndexPath(const IndexPath& p) {
  // Brings the counts and cells up to date, so the tap is judged against current data.
  runPendingLayout();
  if (!exists(p)) {
    detail::log("CollectionView: tap on an item that does not exist");
    return;
  }
  if (!allowsSelection_) return;
  auto del = collectionDelegate();
  // Refusing the highlight refuses the whole tap, just as it does for a finger in
  // touchesBeganWithEvent.
  if (del && !del->collectionViewShouldHighlightItemAtIndexPath(*this, p)) return;
  setItemHighlighted(p, true);
  setItemHighlighted(p, false);
  selectByUser(p);
}

void CollectionView::touchesBeganWithEvent(const TouchSet& touches, const Event*) {
  touch_.release();
  if (touches.empty() || !allowsSelection_) return;
  const Point at = touches.front()->locationInView(this);
  auto item = indexPathForItemAtPoint(at);
  if (!item) return;
  auto del = collectionDelegate();
  if (del && !del->collectionViewShouldHighlightItemAtIndexPath(*this, *item)) return;
  // Reached only for an item that may be highlighted; otherwise no press is recorded and lifting
  // the finger selects nothing.
  touch_.press(at, item);
  setItemHighlighted(*item, true);
}

void CollectionView::touchesMovedWithEvent(const TouchSet& touches, const Event*) {
  if (touches.empty()) return;
  // A move of 6 across and 8 down is exactly 10 and keeps the press; 6 and 9 is about 10.8 and
  // gives it up. The press is then gone, so lifting the finger later selects nothing.
  if (auto left = touch_.moveTo(touches.front()->locationInView(this))) setItemHighlighted(*left, false);
}

void CollectionView::touchesEndedWithEvent(const TouchSet&, const Event*) {
  // The press is cleared before any delegate call, and the highlight goes before the selection
  // changes, the same order as in tapItemAtIndexPath.
  auto released = touch_.release();
  if (!released) return;
  IndexPath p = *released;
  setItemHighlighted(p, false);
  selectByUser(p);
}

void CollectionView::touchesCancelledWithEvent(const TouchSet&, const Event*) {
  // A cancelled touch takes back the highlight but leaves the selection alone.
  if (auto released = touch_.release()) setItemHighlighted(*released, false);
}

void testing::tapItemAtIndexPath(CollectionView& view, const IndexPath& p) { view.tapItemAtIndexPath(p); }

}  // namespace platform::ui
