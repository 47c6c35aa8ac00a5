#pragma once
// A table cell whose content slides sideways to uncover rows of utility
// buttons under its left or right edge. A horizontal drag on the cell (the
// touch path's pan) moves the content; letting go past half the buttons'
// width opens that side, otherwise it springs back. A tap on the content of
// an open cell closes it instead of selecting the row.
//
// States (cellState):
//   Center --drag left past half the right buttons / showRight...--> Right
//   Center --drag right past half the left buttons / showLeft...---> Left
//   Right/Left --drag back, tap on the content, hideUtility...,
//                reuse of the cell----------------------------------> Center
//   A side the delegate refuses (canSwipeToState) or that has no buttons
//   cannot be reached. Opening a side may first close the other cells of the
//   containing table (shouldHideUtilityButtonsOnSwipe).
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class GestureRecognizer;
class PanGestureRecognizer;
class TapGestureRecognizer;
class TableView;
class SwipeButtonCell;

enum class SwipeButtonCellState { Center = 0, Left = 1, Right = 2 };

class SwipeButtonCellDelegate {
 public:
  virtual ~SwipeButtonCellDelegate() = default;
  virtual void swipeableTableViewCellDidTriggerLeftUtilityButtonWithIndex(SwipeButtonCell&, int /*index*/) {}
  virtual void swipeableTableViewCellDidTriggerRightUtilityButtonWithIndex(SwipeButtonCell&, int /*index*/) {}
  // The cell settles in a new state.
  virtual void swipeableTableViewCellScrollingToState(SwipeButtonCell&, SwipeButtonCellState) {}
  // YES: opening this cell's buttons closes those of the other cells of
  // the containing table.
  virtual bool swipeableTableViewCellShouldHideUtilityButtonsOnSwipe(SwipeButtonCell&) { return false; }
  virtual bool swipeableTableViewCellCanSwipeToState(SwipeButtonCell&, SwipeButtonCellState) { return true; }
};

class SwipeButtonCell : public TableViewCell {
 public:
  using ButtonList = std::vector<std::shared_ptr<Button>>;

  static std::shared_ptr<SwipeButtonCell> initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier);
  static std::shared_ptr<SwipeButtonCell> initWithStyleReuseIdentifierContainingTableViewLeftUtilityButtonsRightUtilityButtons(
      TableViewCellStyle style, const std::string& reuseIdentifier, const std::shared_ptr<TableView>& table,
      ButtonList left, ButtonList right);
  SwipeButtonCell(TableViewCellStyle style, std::string reuseIdentifier);
  ~SwipeButtonCell() override;

  // A plain utility button: white title in the system font 15 on the colour.
  static std::shared_ptr<Button> utilityButtonWithColorTitle(const Color& color, const std::string& title);
  // Appends such a button to the list.
  static void addUtilityButtonWithColorTitle(ButtonList& buttons, const Color& color, const std::string& title);

  const ButtonList& leftUtilityButtons() const { return leftButtons_; }
  // Replaces the buttons (an open side that loses its buttons closes).
  void setLeftUtilityButtons(ButtonList buttons);
  const ButtonList& rightUtilityButtons() const { return rightButtons_; }
  void setRightUtilityButtons(ButtonList buttons);
  // Width of each utility button; 90 unless set.
  double utilityButtonWidth() const { return buttonWidth_; }
  void setUtilityButtonWidth(double w);

  std::shared_ptr<SwipeButtonCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SwipeButtonCellDelegate> d) { delegate_ = std::move(d); }
  // The table whose other cells close when this one opens (weak: the table
  // owns its cells).
  std::shared_ptr<TableView> containingTableView() const { return containingTable_.lock(); }
  void setContainingTableView(const std::shared_ptr<TableView>& table) { containingTable_ = table; }
  // Height of the buttons before the table has sized the cell.
  double cellHeight() const { return cellHeight_; }
  void setCellHeight(double h);

  SwipeButtonCellState cellState() const { return state_; }
  bool isUtilityButtonsHidden() const { return state_ == SwipeButtonCellState::Center; }
  // How far the content is moved left (negative: right).
  double swipeOffset() const { return offset_; }
  void showRightUtilityButtonsAnimated(bool animated);
  void showLeftUtilityButtonsAnimated(bool animated);
  void hideUtilityButtonsAnimated(bool animated);

  // The views holding each side's buttons (behind the content).
  const std::shared_ptr<View>& leftUtilityButtonsView() const { return leftView_; }
  const std::shared_ptr<View>& rightUtilityButtonsView() const { return rightView_; }

  void layoutSubviews() override;
  void prepareForReuse() override;
  bool gestureRecognizerShouldBegin(GestureRecognizer& g) override;

 protected:
  // Installs the drag and tap recognisers; subclasses made through
  // makeCell call it from their own set-up.
  void setUpSwipe();

 private:
  void rebuildButtons(ButtonList& buttons, const std::shared_ptr<View>& holder, bool right);
  double sideWidth(SwipeButtonCellState side) const;
  bool mayOpen(SwipeButtonCellState side);
  // Moves to a state; `notify` tells the delegate (not on reuse).
  void moveToState(SwipeButtonCellState state, bool animated, bool notify);
  void closeOtherCells();
  void placeSliders();
  void handlePan(GestureRecognizer& g);
  void handleTap(GestureRecognizer& g);
  void buttonTapped(bool right, const Button* button);

  ButtonList leftButtons_, rightButtons_;
  std::shared_ptr<View> leftView_, rightView_;
  double buttonWidth_ = 90;
  double cellHeight_ = 0;
  std::weak_ptr<SwipeButtonCellDelegate> delegate_;
  std::weak_ptr<TableView> containingTable_;
  SwipeButtonCellState state_ = SwipeButtonCellState::Center;
  double offset_ = 0;
  double dragStartOffset_ = 0;
  bool dragging_ = false;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::shared_ptr<TapGestureRecognizer> tap_;
};

namespace testing {
// Opens the side as a finished drag would (with the delegate's consent and
// its state call); false when the side cannot open.
bool simulateSwipeOpen(SwipeButtonCell& cell, SwipeButtonCellState side = SwipeButtonCellState::Right);
}  // namespace testing

}  // namespace platform::ui
