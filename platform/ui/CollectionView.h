#pragma once
// Items in sections placed by a layout on a scroll view: counts asked up
// front, cells and supplementary views made only for what is visible and
// reused by identifier, selection with the delegate's say, and batch
// updates checked against the data source's counts (as the table does).
#include "platform/ui/BatchUpdate.h"
#include "platform/ui/CellReuse.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <set>

namespace platform::ui {

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
  virtual int collectionViewNumberOfItemsInSection(CollectionView&, int section) = 0;
  virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView&,
                                                                                 const IndexPath&) = 0;
  // Headers and footers; nullptr shows none.
  virtual std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
      CollectionView&, const std::string& /*kind*/, const IndexPath&) {
    return nullptr;
  }
};

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool collectionViewShouldHighlightItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
  virtual void collectionViewDidHighlightItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual void collectionViewDidUnhighlightItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
  virtual bool collectionViewShouldDeselectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
  virtual void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual void collectionViewWillDisplayCellForItemAtIndexPath(CollectionView&, CollectionViewCell&, const IndexPath&) {}
  virtual void collectionViewDidEndDisplayingCellForItemAtIndexPath(CollectionView&, CollectionViewCell&,
                                                                    const IndexPath&) {}
};

// The phone's position bits.
enum CollectionViewScrollPosition : unsigned {
  kCollectionViewScrollPositionNone = 0,
  kCollectionViewScrollPositionTop = 1 << 0,
  kCollectionViewScrollPositionCenteredVertically = 1 << 1,
  kCollectionViewScrollPositionBottom = 1 << 2,
  kCollectionViewScrollPositionLeft = 1 << 3,
  kCollectionViewScrollPositionCenteredHorizontally = 1 << 4,
  kCollectionViewScrollPositionRight = 1 << 5,
};

class CollectionView;

namespace testing {
// A user's tap on an item: highlight, should-select, select, did-select
// (or, in multiple selection, a tap on a selected item deselects it).
void tapItemAtIndexPath(CollectionView& view, const IndexPath& p);
}  // namespace testing

class CollectionView : public ScrollView {
 public:
  static std::shared_ptr<CollectionView> initWithFrameCollectionViewLayout(const Rect& frame,
                                                                          std::shared_ptr<CollectionViewLayout> layout);
  CollectionView();
  ~CollectionView() override;

  const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<CollectionViewDataSource> d);
  std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
  // Also the scroll delegate.
  void setCollectionDelegate(const std::shared_ptr<CollectionViewDelegate>& d);
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);

  // ---- cells and supplementary views ----
  template <class T = CollectionViewCell>
  void registerClassForCellWithReuseIdentifier(const std::string& identifier) {
    registerCellFactoryForReuseIdentifier([] { return CollectionReusableView::make<T>(); }, identifier);
  }
  void registerCellFactoryForReuseIdentifier(std::function<std::shared_ptr<CollectionViewCell>()> factory,
                                             const std::string& identifier);
  template <class T = CollectionReusableView>
  void registerClassForSupplementaryViewOfKindWithReuseIdentifier(const std::string& kind,
                                                                  const std::string& identifier) {
    registerSupplementaryFactoryOfKindForReuseIdentifier([] { return CollectionReusableView::make<T>(); }, kind,
                                                         identifier);
  }
  void registerSupplementaryFactoryOfKindForReuseIdentifier(
      std::function<std::shared_ptr<CollectionReusableView>()> factory, const std::string& kind,
      const std::string& identifier);
  // A pooled cell (prepared for reuse) or a new one of the registered class;
  // nullptr (logged) for an identifier nothing was registered for.
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifierForIndexPath(const std::string& identifier,
                                                                                         const IndexPath& p);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKindWithReuseIdentifierForIndexPath(
      const std::string& kind, const std::string& identifier, const IndexPath& p);

  // ---- data ----
  void reloadData();
  int numberOfSections();
  int numberOfItemsInSection(int section);
  void insertSections(const std::set<int>& sections);
  void deleteSections(const std::set<int>& sections);
  void reloadSections(const std::set<int>& sections);
  void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
  // The changes made in `updates` are checked and applied together; a
  // count that disagrees with them is a fatal stop naming the counts.
  void performBatchUpdatesCompletion(const std::function<void()>& updates, std::function<void(bool)> completion);

  // ---- lookups (a pending layout runs first) ----
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  // nullptr when the item is not on screen.
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& p);
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
  std::optional<IndexPath> indexPathForItemAtPoint(Point p);
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& p);
  // The header or footer on screen for a section, or nullptr.
  std::shared_ptr<CollectionReusableView> supplementaryViewForElementKindAtIndexPath(const std::string& kind,
                                                                                    const IndexPath& p);
  // `position` holds at most one vertical and one horizontal bit; none
  // scrolls just enough. Clamped to the content.
  void scrollToItemAtIndexPathAtScrollPositionAnimated(const IndexPath& p, unsigned position, bool animated);

  // ---- selection ----
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool a) { allowsSelection_ = a; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
  std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
  // From code: no delegate calls.
  void selectItemAtIndexPathAnimatedScrollPosition(const IndexPath& p, bool animated, unsigned position);
  void deselectItemAtIndexPathAnimated(const IndexPath& p, bool animated);

  void layoutSubviews() override;
  void touchesBeganWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesMovedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesCancelledWithEvent(const TouchSet& touches, const Event* event) override;

 private:
  friend void testing::tapItemAtIndexPath(CollectionView&, const IndexPath&);
  void tapItemAtIndexPath(const IndexPath& p);
  void loadCounts();
  void ensurePrepared();
  void layoutVisibleNow();
  void placeSupplementaryViews(const std::vector<CollectionViewLayoutAttributes>& attrs);
  void cellDidLeave(CollectionViewCell& cell, const IndexPath& p);
  void recycleEverything();
  void applyUpdate();
  bool exists(const IndexPath& p) const;
  void runPendingLayout();
  void selectByUser(const IndexPath& p);
  void setItemHighlighted(const IndexPath& p, bool h);

  std::shared_ptr<CollectionViewLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
  std::shared_ptr<View> backgroundView_;

  std::vector<int> counts_;
  bool loaded_ = false;
  bool inDataSourceCall_ = false;
  bool reloadPending_ = false;
  Size preparedSize_;
  CellReuse<CollectionViewCell> cells_;
  // Headers and footers by kind.
  std::map<std::string, CellReuse<CollectionReusableView>> supplementary_;
  BatchUpdates updates_;

  std::set<IndexPath> selected_;
  bool allowsSelection_ = true, allowsMultipleSelection_ = false;
  CellTouch touch_;
};

}  // namespace platform::ui
