#pragma once
// A horizontally paged scroll view over a long row of columns that keeps
// only the cells near the current position alive: style 1 (full page) the
// current page and one neighbour on each side, style 2 (grid page) the
// columns in view and one more on each side. Cells leaving the kept range go
// to a reuse store of one spare cell per identifier.
//
// A page is `cellWidth` + 2 × `paddingWidth` wide; a page width of 0 (or a
// data source with no columns) shows nothing.
#include "dazarur_common/Classes/Views/QZTileViewCell.h"
#include "platform/ui/ScrollView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QZTileView;

class QZTileViewDataSource {
 public:
  virtual ~QZTileViewDataSource() = default;
  virtual unsigned numberOfColumnsAtTileView(QZTileView& tileView) = 0;
  // Normally a dequeued cell, or a new one with that identifier.
  virtual std::shared_ptr<QZTileViewCell> tileViewCellForColumn(QZTileView& tileView, int column) = 0;
};

class QZTileView : public platform::ui::ScrollView {
 public:
  enum Style { kStyleFullPage = 1, kStyleGridPage = 2 };

  static std::shared_ptr<QZTileView> initWithFrame(const platform::ui::Rect& frame);
  // The frame is widened by the padding on both sides, so that one page of
  // the scroll view is exactly one page width.
  static std::shared_ptr<QZTileView> initWithFrameStyleCellWidthPaddingWidth(const platform::ui::Rect& frame,
                                                                             int style, double cellWidth,
                                                                             double paddingWidth);

  std::shared_ptr<QZTileViewDataSource> dataSource() const { return dataSource_.lock(); }
  // The current source again changes nothing; a new one re-counts while no
  // columns are known.
  void setDataSource(const std::shared_ptr<QZTileViewDataSource>& dataSource);
  void resetStageContentSize();

  int style() const { return style_; }
  int numberOfColumns() const { return numberOfColumns_; }
  const platform::ui::Rect& visibleBounds() const { return visibleBounds_; }
  double cellWidth() const { return cellWidth_; }
  double paddingWidth() const { return paddingWidth_; }
  void setPaddingWidth(double padding) { paddingWidth_ = padding; }
  double pageWidth() const { return cellWidth_ + 2 * paddingWidth_; }

  std::shared_ptr<QZTileViewCell> dequeueReuseableCellWithIndentifier(const std::string& identifier);
  void enqueueReuseableCell(const std::shared_ptr<QZTileViewCell>& cell);
  std::shared_ptr<QZTileViewCell> cellForColumn(int column) const;
  const std::vector<int>& visibleColumns() const { return visibleColumns_; }
  const std::vector<std::shared_ptr<QZTileViewCell>>& visibleCells() const { return visibleCells_; }
  std::shared_ptr<QZTileViewCell> centerTileViewCell() const;
  bool isVisibleCellAtColumn(int column) const;
  double offsetXForCellWithColumn(int column) const;
  bool isLeftColumn(int column) const { return column == 0; }
  bool isRightColumn(int column) const { return column + 1 == numberOfColumns_; }
  int previousColumnRelativeWithColumn(int column) const { return isLeftColumn(column) ? -1 : column - 1; }
  int nextColumnRelativeWithColumn(int column) const { return isRightColumn(column) ? -1 : column + 1; }
  void scrollToColumn(int column);
  void reloadData();
  // Orientation values 3 and 4 are landscape.
  void shouldChangeToInterfaceOrientation(int orientation);

  void removeTileCellAtIndex(unsigned index);
  void clearUpTileCellFromVisibleQueueAtHead(bool head);
  void loadVisibleTileCellWithColumnAtHeadOffsetX(int column, bool head, double offsetX);
  void displayFullPageTileCells();
  void displayGridPageTileCells();
  void shouldChangeCellsVisible();
  void changeVisibleTileCellFrame();
  void displayTileCellsUsedInLowVersion();

  void layoutSubviews() override;

  // The spare cells kept, by identifier (for checks).
  const std::map<std::string, std::shared_ptr<QZTileViewCell>>& reuseableTileCells() const {
    return reuseableTileCells_;
  }

 private:
  // The fill passes run only over a real page and a known column range.
  bool canFill() const;
  void fillForStyle();

  std::weak_ptr<QZTileViewDataSource> dataSource_;
  int style_ = kStyleFullPage;
  int numberOfColumns_ = 0;
  platform::ui::Rect visibleBounds_;
  std::vector<int> visibleColumns_;
  std::vector<std::shared_ptr<QZTileViewCell>> visibleCells_;
  std::map<std::string, std::shared_ptr<QZTileViewCell>> reuseableTileCells_;
  double cellWidth_ = 0;
  double paddingWidth_ = 0;
};
