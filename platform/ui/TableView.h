#pragma once
// Rows in sections on a scroll view: heights asked up front, cells made only
// for the visible rows in the layout pass and reused by identifier, batch
// updates checked against the data source's counts, selection, swipe to
// delete and the section index.
#include "platform/ui/BatchUpdate.h"
#include "platform/ui/CellReuse.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::ui {

class TableView;
class Button;

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewRowAnimation { Fade = 0, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView&) { return 1; }
  virtual int tableViewNumberOfRowsInSection(TableView&, int section) = 0;
  virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
  virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int) { return std::nullopt; }
  virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView&, int) { return std::nullopt; }
  // Rows are editable only where this says so.
  virtual bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
  virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
  virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
  virtual int tableViewSectionForSectionIndexTitleAtIndex(TableView&, const std::string&, int index) { return index; }
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // nullopt: the table's rowHeight.
  virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
  virtual std::optional<double> tableViewHeightForHeaderInSection(TableView&, int) { return std::nullopt; }
  virtual std::optional<double> tableViewHeightForFooterInSection(TableView&, int) { return std::nullopt; }
  virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, int) { return nullptr; }
  virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, int) { return nullptr; }
  virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
  virtual bool tableViewShouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
  // nullopt refuses the selection; another path selects that row instead.
  virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& p) { return p; }
  virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
    return TableViewCellEditingStyle::Delete;
  }
  virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                                const IndexPath&) {
    return std::nullopt;
  }
  virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
};

namespace testing {
// A user's tap on a row: highlight, will-select, select, did-select.
void tapRowAtIndexPath(TableView& table, const IndexPath& p);
// The left swipe on an editable row: shows the delete button.
void swipeToDelete(TableView& table, const IndexPath& p);
}  // namespace testing

// The index title that the index draws as a search mark.
inline constexpr const char* kIndexSearchTitle = "{search}";

class TableView : public ScrollView {
 public:
  static std::shared_ptr<TableView> initWithFrameStyle(const Rect& frame, TableViewStyle style);
  static std::shared_ptr<TableView> initWithFrame(const Rect& frame) {
    return initWithFrameStyle(frame, TableViewStyle::Plain);
  }
  explicit TableView(TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;

  TableViewStyle style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<TableViewDataSource> d);
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
  // Also the scroll delegate.
  void setTableDelegate(const std::shared_ptr<TableViewDelegate>& d);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h) { rowHeight_ = h; }
  double sectionHeaderHeight() const { return headerHeight_; }
  void setSectionHeaderHeight(double h) { headerHeight_ = h; }
  double sectionFooterHeight() const { return footerHeight_; }
  void setSectionFooterHeight(double h) { footerHeight_ = h; }
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle s);
  const Color& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& c) { separatorColor_ = c; }
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets i) { separatorInset_ = i; }
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> v);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> v);
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);

  // ---- data ----
  void reloadData();
  void reloadSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation a);
  void insertSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation a);
  void deleteSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation a);
  void insertRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation a);
  void deleteRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation a);
  void reloadRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation a);
  void beginUpdates();
  // Checks every section's count against the changes; a mismatch is a
  // fatal stop naming the counts.
  void endUpdates();

  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRowsInSection(int section) const;

  // ---- cells ----
  void registerCellFactoryForReuseIdentifier(std::function<std::shared_ptr<TableViewCell>()> factory,
                                             const std::string& identifier);
  // A pooled cell (prepared for reuse), a new one from a registered
  // factory, or nullptr.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // These run a pending layout pass first.
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  // The cells off screen waiting to be reused.
  size_t pooledCellCount() const { return cells_.pooledCount(); }
  std::vector<IndexPath> indexPathsForVisibleRows();
  // nullptr when the row is off screen.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& p);
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
  std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
  std::vector<IndexPath> indexPathsForRowsInRect(const Rect& r) const;
  Rect rectForRowAtIndexPath(const IndexPath& p) const;
  Rect rectForSection(int section) const;
  Rect rectForHeaderInSection(int section) const;
  Rect rectForFooterInSection(int section) const;
  std::shared_ptr<View> headerViewForSection(int section) const;

  void scrollToRowAtIndexPathAtScrollPositionAnimated(const IndexPath& p, TableViewScrollPosition pos, bool animated);

  // ---- selection ----
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool a) { allowsSelection_ = a; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
  // While editing, the rows take taps only when one of these is set (both
  // off at first); the multiple one also makes taps toggle rows in and out
  // of the selection then. Outside editing the two above rule.
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool a) { allowsSelectionDuringEditing_ = a; }
  bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
  void setAllowsMultipleSelectionDuringEditing(bool a) { allowsMultipleSelectionDuringEditing_ = a; }
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }
  // Programmatic: no delegate calls, as on the phone.
  void selectRowAtIndexPathAnimatedScrollPosition(const IndexPath& p, bool animated, TableViewScrollPosition pos);
  void deselectRowAtIndexPathAnimated(const IndexPath& p, bool animated);

  // ---- editing ----
  bool isEditing() const { return editing_; }
  // Entering or leaving editing deselects every row (no delegate calls).
  void setEditingAnimated(bool editing, bool animated);
  // The row showing the delete button, if any.
  std::optional<IndexPath> indexPathShowingDeleteConfirmation() const { return swipedRow_; }
  std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }
  // A tap on that button: the data source commits the deletion.
  void tapDeleteConfirmation();

  // ---- section index (the right 15 points) ----
  std::vector<std::string> sectionIndexTitles() const { return indexTitles_; }
  void tapSectionIndexTitle(int index);

  void layoutSubviews() override;
  void touchesBeganWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesMovedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesEndedWithEvent(const TouchSet& touches, const Event* event) override;
  void touchesCancelledWithEvent(const TouchSet& touches, const Event* event) override;

 protected:
  void contentOffsetDidChange() override;

 private:
  friend void testing::tapRowAtIndexPath(TableView&, const IndexPath&);
  friend void testing::swipeToDelete(TableView&, const IndexPath&);
  void tapRowAtIndexPath(const IndexPath& p);
  void swipeToDelete(const IndexPath& p);
  struct SectionInfo {
    double header = 0, footer = 0;
    std::vector<double> rows;
    // Each row's bottom below the section's header: a row's place is looked
    // up, not added up over the rows above it.
    std::vector<double> ends;
    double top = 0;  // header's y
    std::optional<std::string> headerTitle, footerTitle;
  };
  void rebuildModel();
  // The rows' bottoms from `first` on, after their heights changed.
  static void sumRowsFrom(SectionInfo& section, size_t first);
  // The sections' places, the footer view's and the content size, from the
  // rows' heights.
  void placeSections();
  // An update of rows (inserted, deleted, reloaded anywhere) is applied to
  // the model and the cells on screen as it is: the rows that stay keep
  // their heights and cells, moved to their new places. False for an update
  // of sections or one out of range, which reloads everything.
  bool applyInPlace(const BatchUpdate& u, const std::vector<int>& oldCounts);
  void layoutCellsNow();
  void recycleAllCells();
  // Resets a cell that left the screen.
  void cellDidLeave(TableViewCell& cell);
  void placeHeadersAndFooters(const Rect& visible);
  void placeSectionIndex(const Rect& visible);
  std::shared_ptr<View> makeSectionView(int section, bool header);
  void applyUpdate();
  double contentHeight() const;
  void hideDeleteConfirmation();
  void selectByUser(const IndexPath& p);
  // What the current mode allows.
  bool selectsNow() const;
  bool selectsManyNow() const;
  void setRowHighlighted(const IndexPath& p, bool h);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> tableDelegate_;
  double rowHeight_ = 44, headerHeight_, footerHeight_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  std::shared_ptr<View> tableHeaderView_, tableFooterView_, backgroundView_;

  std::vector<SectionInfo> sections_;
  bool loaded_ = false;
  bool inDataSourceCall_ = false;
  // Laying out the cells: a delegate that asks for the visible rows from
  // tableView:willDisplayCell: gets them as they are, without another layout
  // pass that would lay the cells out again from inside this one.
  bool layingOutCells_ = false;
  bool reloadPending_ = false;
  CellReuse<TableViewCell> cells_;
  std::map<const TableViewCell*, std::shared_ptr<View>> separators_;
  std::map<int, std::shared_ptr<View>> headerViews_, footerViews_;
  BatchUpdates updates_;

  std::set<IndexPath> selected_;
  bool allowsSelection_ = true, allowsMultipleSelection_ = false;
  bool allowsSelectionDuringEditing_ = false, allowsMultipleSelectionDuringEditing_ = false;
  CellTouch touch_;

  bool editing_ = false;
  std::optional<IndexPath> swipedRow_;
  std::shared_ptr<Button> deleteButton_;
  std::vector<std::string> indexTitles_;
  std::shared_ptr<View> indexView_;
};

}  // namespace platform::ui
